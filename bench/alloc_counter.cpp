#include "alloc_counter.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>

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
thread_local bool tracing = false;
thread_local bool inTrace = false;

// One line per frame of the caller's stack, "file+offset", for addr2line; written straight to
// the descriptor, since anything that allocates here would come back through this counter.
void traceStack() {
  inTrace = true;
  void* frames[32];
  int n = backtrace(frames, 32);
  char line[512];
  write(2, "alloc-trace\n", 12);
  for (int i = 2; i < n; ++i) {
    Dl_info info{};
    if (!dladdr(frames[i], &info) || !info.dli_fname) continue;
    auto offset = reinterpret_cast<char*>(frames[i]) - static_cast<char*>(info.dli_fbase) - 1;
    int len = std::snprintf(line, sizeof line, "  %s+0x%tx\n", info.dli_fname, offset);
    if (len > 0) write(2, line, static_cast<std::size_t>(len) < sizeof line ? len : sizeof line - 1);
  }
  inTrace = false;
}

void count() {
  allocations.fetch_add(1, std::memory_order_relaxed);
  ++threadAllocations;
  if (tracing && !inTrace) traceStack();
}
}  // namespace

namespace bench {
std::size_t allocationCount() { return allocations.load(std::memory_order_relaxed); }
std::size_t threadAllocationCount() { return threadAllocations; }
void traceThreadAllocations(bool on) {
  if (on) {
    // The unwinder loads itself on its first use, which allocates: do that before tracing.
    void* frame[1];
    inTrace = true;
    backtrace(frame, 1);
    inTrace = false;
  }
  tracing = on;
}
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
