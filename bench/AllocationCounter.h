// Heap allocations counted by a replaced global operator new, for the benchmarks that promise
// frames without allocations. Include it in exactly one file of a benchmark program.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

// The counting operator new pairs with free(); GCC cannot see that the pair matches.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

inline std::atomic<long> allocations{0};

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
