// Bullet's blocks are recycled by size: proxies made again for bodies that leave the world and come
// back take the blocks the last ones gave back, and nothing Bullet asks for is misaligned.
#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

#include "engine/physics/internal/bullet_blocks.h"

namespace engine::test {
namespace {

TEST(BulletBlocks, ProxiesMadeAgainTakeTheBlocksGivenBackAndEveryBlockIsAligned) {
  if (!bulletBlocksRecycled()) GTEST_SKIP() << "Bullet's own allocator under the address sanitizer";
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  auto cycle = [&] {
    std::vector<btBroadphaseProxy*> proxies;
    for (int i = 0; i < 40; ++i) {
      btVector3 at(static_cast<float>(i % 8), 0, static_cast<float>(i / 8));
      proxies.push_back(broadphase.createProxy(at, at + btVector3(1.5f, 1, 1.5f), BOX_SHAPE_PROXYTYPE, nullptr, 1, -1,
                                               &dispatcher));
    }
    broadphase.calculateOverlappingPairs(&dispatcher);
    for (btBroadphaseProxy* p : proxies) broadphase.destroyProxy(p, &dispatcher);
  };
  cycle();
  std::size_t warm = bulletBlocksFromHeap();
  for (int i = 0; i < 10; ++i) cycle();
  EXPECT_EQ(bulletBlocksFromHeap(), warm);

  for (int alignment : {1, 16, 64, 128}) {
    for (std::size_t size : {std::size_t{8}, std::size_t{200}, std::size_t{5000}}) {
      void* p = btAlignedAlloc(size, alignment);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % static_cast<std::uintptr_t>(alignment < 16 ? 16 : alignment), 0u)
          << size << " bytes aligned " << alignment;
      btAlignedFree(p);
    }
  }
}

}  // namespace
}  // namespace engine::test
