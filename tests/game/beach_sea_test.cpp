// On the beach stage a punched role often flies out over the water. What it lands on there must
// lie under the sea's surface, or it lies on the water as on a floor.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "gameplay_support.h"

namespace {

constexpr float kSeaSurface = 0.025f;  // the beach set's sea: 5 cm thick, centred on the sand's level
constexpr float kHalfSunk = 0.1f;      // a lying torso (15 cm round) sits this far under it at least
constexpr float kNothing = -1e9f;

template <typename... Numbers>
std::string said(const char* f, Numbers... n) {
  char buf[160];
  std::snprintf(buf, sizeof buf, f, static_cast<double>(n)...);
  return buf;
}

bool isBeach(engine::SceneObject& level) {
  for (engine::Transform* c : level.transform().children())
    if (auto* r = c->object().getComponent<engine::MeshRenderer>(); r && r->mesh && r->mesh->name == "set_beach")
      return true;
  return false;
}

float floorUnder(engine::Engine& e, float x, float z) {
  auto hit = engine::Physics::raycast(e, {{x, 5, z}, {0, -1, 0}}, 20);
  return hit ? hit->point.y : kNothing;
}

std::vector<int> beachLevels() {
  game::testing::GameplayScene s;
  s.start(1);
  std::vector<int> out;
  int n = 0;
  for (engine::Transform* level : s.t("/LevelRoot").children()) {
    ++n;
    if (isBeach(level->object())) out.push_back(n);
  }
  return out;
}

}  // namespace

TEST(BeachSea, WhatFallsInTheSeaSinksInAndTheBeachStaysSand) {
  const std::vector<int> beaches = beachLevels();
  EXPECT_GE(beaches.size(), 5u) << "the beach levels are found by their set";
  std::vector<std::string> faults;
  for (int n : beaches) {
    game::testing::GameplayScene s;
    s.start(n);
    s.choose();
    std::string at = "Level_" + std::to_string(n) + ": ";
    for (float x : {-5.0f, 0.0f, 5.0f})
      for (float z : {14.0f, 20.0f, 30.0f, 40.0f}) {
        float y = floorUnder(s.h.e(), x, z);
        if (y == kNothing)
          faults.push_back(at + said("out at sea (%.0f, %.0f) nothing holds a body: it falls for ever", x, z));
        else if (y > kSeaSurface - kHalfSunk)
          faults.push_back(at + said("out at sea (%.0f, %.0f) a body rests at y %.3f, on the water", x, z, y));
      }
    // The sand in front of the shore is still the floor at its own level.
    if (float y = floorUnder(s.h.e(), -6.0f, 12.0f); y < -0.01f || y > 0.01f)
      faults.push_back(at + said("the sand before the shore (%.0f, %.0f) is at y %.3f", -6, 12, y));
  }
  std::string all;
  for (auto& f : faults) all += "  " + f + "\n";
  EXPECT_TRUE(faults.empty()) << all;
}
