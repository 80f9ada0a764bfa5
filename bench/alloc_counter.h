#pragma once
// Counts heap allocations made by the benchmark process, Bullet's own included, so a benchmark
// can show that steady frames allocate nothing.
#include <cstddef>

namespace bench {
std::size_t allocationCount();
}
