#pragma once

#include <cstdint>
#include <vector>

namespace Platform {

// The index of a slot of `slots` (a vector or a deque) for a new entry: the one freed last
// (its index taken off `freed`), else a new value-initialised one at the end. Tables of
// reusable slots keep their indexes stable this way.
template <class Slots>
uint32_t TakeFreeSlot(Slots& slots, std::vector<uint32_t>& freed) {
    if (!freed.empty()) {
        const uint32_t index = freed.back();
        freed.pop_back();
        return index;
    }
    slots.emplace_back();
    return static_cast<uint32_t>(slots.size() - 1);
}

}  // namespace Platform
