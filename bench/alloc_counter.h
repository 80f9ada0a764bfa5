#pragma once
// Counts every heap allocation the benchmark process makes, on any thread and through any
// library (the standard library's, Bullet's, fmt's, OpenAL's, the C library's own), so that a
// benchmark can show what a frame really allocates.
#include <cstddef>

namespace bench {
// Every thread's.
std::size_t allocationCount();
// The calling thread's alone: what a frame on the main thread allocates, apart from the content's
// workers reading and decoding beside it.
std::size_t threadAllocationCount();
// While on, every allocation of the calling thread writes its call stack to stderr ("alloc-trace"
// and one "file+offset" line per frame; scripts/alloc-trace turns them into names).
void traceThreadAllocations(bool on);
}
