#pragma once

#include <cstdint>

namespace qm::bench {

// Heap allocations made by the process so far. Benchmarks linked with the counting allocator
// (qm_benchmark(... COUNT_ALLOCATIONS ...)) replace every global operator new to count them.
uint64_t AllocationCount();

}  // namespace qm::bench
