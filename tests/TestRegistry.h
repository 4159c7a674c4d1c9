// The type registry a test program (or benchmark) builds once and shares.
#pragma once

#include "platform/core/TypeRegistry.h"

namespace TestKit {

// A registry filled once, on first use, by each of `Registers` in turn.
template <void (&... Registers)(Platform::TypeRegistry&)>
const Platform::TypeRegistry& SharedRegistry() {
    static const Platform::TypeRegistry registry = [] {
        Platform::TypeRegistry r;
        (Registers(r), ...);
        return r;
    }();
    return registry;
}

}  // namespace TestKit
