// A transform keeps its world-to-local matrix between uses: whatever moves it, or anything above
// it, the matrix and the points turned by it are those of the transform as it stands.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "engine/scene/engine.h"
#include "engine/scene/transform.h"

namespace engine {
namespace {

bool sameBits(const Mat4& a, const Mat4& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; }
bool sameBits(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

struct Chain {
  Engine e;
  SceneObject& root = e.createObject("Root");
  SceneObject& mid = e.createObject("Mid", &root.transform());
  SceneObject& leaf = e.createObject("Leaf", &mid.transform());
  SceneObject& other = e.createObject("Other");

  Chain() {
    root.transform().setLocalPosition({1, 2, 3});
    root.transform().setLocalRotation(Quat::euler(10, 20, 30));
    mid.transform().setLocalPosition({0, 0.5f, 0});
    mid.transform().setLocalScale({1, 2, 1});
    leaf.transform().setLocalPosition({0.2f, 0.1f, -0.3f});
    other.transform().setLocalPosition({-4, 0, 1});
  }
};

TEST(TransformInverse, FollowsEveryChangeOfTheTransformAndAnythingAboveIt) {
  const std::pair<const char*, std::function<void(Chain&)>> changes[] = {
      {"nothing", [](Chain&) {}},
      {"the root moves", [](Chain& c) { c.root.transform().setLocalPosition({5, -1, 0}); }},
      {"the root turns", [](Chain& c) { c.root.transform().setLocalRotation(Quat::euler(0, 90, 0)); }},
      {"the middle grows", [](Chain& c) { c.mid.transform().setLocalScale({3, 1, 0.5f}); }},
      {"the leaf is set in the world", [](Chain& c) { c.leaf.transform().setPositionAndRotation({7, 8, 9}, Quat::euler(45, 0, 0)); }},
      {"the leaf moves to another parent", [](Chain& c) { c.leaf.transform().setParent(&c.other.transform(), false); }},
      {"the other parent moves after the leaf joined it", [](Chain& c) {
         c.leaf.transform().setParent(&c.other.transform(), false);
         c.leaf.transform().worldToLocal();
         c.other.transform().setLocalPosition({0, 3, 0});
       }},
  };
  const Vec3 point{0.7f, -1.3f, 2.1f};
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    Chain c;
    // Every matrix asked for once before the change, so a kept one would be stale after it.
    for (SceneObject* o : {&c.root, &c.mid, &c.leaf}) o->transform().worldToLocal();
    change(c);
    for (SceneObject* o : {&c.root, &c.mid, &c.leaf}) {
      const Transform& t = o->transform();
      Mat4 fresh = t.localToWorld().inverse();
      EXPECT_TRUE(sameBits(t.worldToLocal(), fresh)) << o->name();
      EXPECT_TRUE(sameBits(t.inverseTransformPoint(point), fresh.transformPoint(point))) << o->name();
    }
  }
}

}  // namespace
}  // namespace engine
