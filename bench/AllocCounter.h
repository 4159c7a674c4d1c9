#pragma once

#include <cstdint>

namespace comicstage_bench {

// Heap allocations (operator new calls) made by the whole program so far.
uint64_t AllocationCount();

}  // namespace comicstage_bench
