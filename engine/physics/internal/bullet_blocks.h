#pragma once
// Bullet's allocations (its objects and arrays, through its aligned-allocator hook) recycled by
// size: a role going limp leaves the world and comes back into it as a dynamic body, which frees
// and allocates its parts' broadphase proxies and tree nodes, and the broadphase moves proxies
// between its trees as bodies settle; those come from blocks given back instead of the heap.
// Blocks up to 512 bytes are kept in 16-byte steps and never given back; larger ones (arrays,
// pools) go to the heap and back. The hook is process-wide inside Bullet, so it is installed
// before main, before Bullet allocates anything; not under the address sanitizer.
#include <cstddef>

namespace engine {

// How many blocks Bullet has taken from the heap for recycling; for tests.
std::size_t bulletBlocksFromHeap();
// Whether the recycling hook is in (not under the address sanitizer).
bool bulletBlocksRecycled();
// At least `count` blocks of `size` bytes kept free (sizes up to 512), made now.
void reserveBulletBlocks(std::size_t size, std::size_t count);

}  // namespace engine
