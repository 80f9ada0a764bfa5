#include "alloc_counter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

// The program's own malloc family stands in front of the C library's (the executable's symbols
// come first for every shared library it loads) and hands each call to glibc's real allocator:
// operator new, Bullet's allocator and every library's malloc come through here.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {
std::atomic<std::size_t> allocations{0};
thread_local std::size_t threadAllocations = 0;
void count() {
  allocations.fetch_add(1, std::memory_order_relaxed);
  ++threadAllocations;
}
}  // namespace

namespace bench {
std::size_t allocationCount() { return allocations.load(std::memory_order_relaxed); }
std::size_t threadAllocationCount() { return threadAllocations; }
}  // namespace bench

extern "C" {
void* malloc(std::size_t n) {
  count();
  return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
  count();
  return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
  count();
  return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
void* memalign(std::size_t alignment, std::size_t n) {
  count();
  return __libc_memalign(alignment, n);
}
void* aligned_alloc(std::size_t alignment, std::size_t n) {
  count();
  return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t n) {
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
  count();
  void* p = __libc_memalign(alignment, n);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
void* valloc(std::size_t n) {
  count();
  return __libc_memalign(4096, n);
}
}
