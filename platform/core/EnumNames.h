// Names of an enumeration's values, from a table in declaration order.
#pragma once

#include <cstddef>

namespace Platform {

// The name of `value` in `names`, which lists one name per value 0, 1, 2, ... in order;
// `fallback` for a value the table does not reach.
template <class E, size_t N>
constexpr const char* EnumName(E value, const char* const (&names)[N], const char* fallback) {
    const auto i = static_cast<size_t>(value);
    return i < N ? names[i] : fallback;
}

}  // namespace Platform
