#include "alloc_counter.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> allocations{0};

void* counted(std::size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}

// Bullet allocates its objects and arrays through its own hooks, not operator new.
void* bulletAlloc(std::size_t n) { return counted(n); }
void* bulletAlignedAlloc(std::size_t n, int alignment) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  std::size_t a = alignment < static_cast<int>(sizeof(void*)) ? sizeof(void*) : static_cast<std::size_t>(alignment);
  void* p = nullptr;
  return posix_memalign(&p, a, n ? n : 1) == 0 ? p : nullptr;
}
void bulletFree(void* p) { std::free(p); }

// Before main, so that no Bullet block is allocated by one allocator and freed by the other.
const bool hooked = [] {
  btAlignedAllocSetCustom(&bulletAlloc, &bulletFree);
  btAlignedAllocSetCustomAligned(&bulletAlignedAlloc, &bulletFree);
  return true;
}();
}  // namespace

namespace bench {
std::size_t allocationCount() { return allocations.load(std::memory_order_relaxed); }
}  // namespace bench

void* operator new(std::size_t n) {
  if (void* p = counted(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
