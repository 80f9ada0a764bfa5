#include "engine/physics/internal/bullet_blocks.h"

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace engine {

namespace {

constexpr std::size_t kStep = 16;
constexpr std::size_t kLargest = 512;
constexpr std::size_t kHeader = 16;  // keeps the block 16-byte aligned after it
constexpr std::uint32_t kFromHeap = 0xffffffffu;

// Just before every block Bullet gets: its size step, or kFromHeap with the distance back to
// what malloc gave.
struct Header {
  std::uint32_t slot;
  std::uint32_t offset;
};

struct FreeBlock {
  FreeBlock* next;
};

struct Blocks {
  std::mutex mutex;
  std::array<FreeBlock*, kLargest / kStep> free{};
  std::atomic<std::size_t> fromHeap{0};
};

Blocks& blocks() {
  static Blocks* b = new Blocks;  // never destroyed: Bullet may free during exit
  return *b;
}

Header* headerOf(void* block) { return reinterpret_cast<Header*>(static_cast<char*>(block) - sizeof(Header)); }

void* allocateBlockFromHeap(std::uint32_t slot) {
  // malloc promises only 8 bytes of alignment on a 32-bit system; the block after the header
  // must have 16 (the size is a multiple of 16, as aligned_alloc wants).
  char* raw = static_cast<char*>(std::aligned_alloc(kHeader, kHeader + (slot + 1) * kStep));
  if (!raw) return nullptr;
  blocks().fromHeap.fetch_add(1, std::memory_order_relaxed);
  void* block = raw + kHeader;
  *headerOf(block) = {slot, static_cast<std::uint32_t>(kHeader)};
  return block;
}

void* allocateBlock(std::size_t size, int alignment) {
  Blocks& b = blocks();
  if (alignment <= static_cast<int>(kHeader) && size <= kLargest) {
    std::uint32_t slot = static_cast<std::uint32_t>(size == 0 ? 0 : (size + kStep - 1) / kStep - 1);
    {
      std::lock_guard lock(b.mutex);
      if (FreeBlock* f = b.free[slot]) {
        b.free[slot] = f->next;
        return f;
      }
    }
    return allocateBlockFromHeap(slot);
  }
  std::size_t align = alignment < static_cast<int>(kHeader) ? kHeader : static_cast<std::size_t>(alignment);
  char* raw = static_cast<char*>(std::malloc(size + align + kHeader));
  if (!raw) return nullptr;
  auto at = reinterpret_cast<std::uintptr_t>(raw + kHeader);
  char* block = reinterpret_cast<char*>((at + align - 1) & ~(static_cast<std::uintptr_t>(align) - 1));
  *headerOf(block) = {kFromHeap, static_cast<std::uint32_t>(block - raw)};
  return block;
}

void freeBlock(void* block) {
  if (!block) return;
  Header h = *headerOf(block);
  if (h.slot == kFromHeap) {
    std::free(static_cast<char*>(block) - h.offset);
    return;
  }
  Blocks& b = blocks();
  std::lock_guard lock(b.mutex);
  auto* f = static_cast<FreeBlock*>(block);
  f->next = b.free[h.slot];
  b.free[h.slot] = f;
}

}  // namespace

void reserveBulletBlocks(std::size_t size, std::size_t count) {
  if (!bulletBlocksRecycled() || size == 0 || size > kLargest) return;
  std::uint32_t slot = static_cast<std::uint32_t>((size + kStep - 1) / kStep - 1);
  Blocks& b = blocks();
  std::size_t have = 0;
  {
    std::lock_guard lock(b.mutex);
    for (FreeBlock* f = b.free[slot]; f && have < count; f = f->next) ++have;
  }
  for (; have < count; ++have) freeBlock(allocateBlockFromHeap(slot));
}

namespace {

#if defined(__SANITIZE_ADDRESS__)
const bool installed = false;
#else
const bool installed = [] {
  btAlignedAllocSetCustomAligned(&allocateBlock, &freeBlock);
  return true;
}();
#endif

}  // namespace

std::size_t bulletBlocksFromHeap() { return blocks().fromHeap.load(std::memory_order_relaxed); }
bool bulletBlocksRecycled() { return installed; }

}  // namespace engine
