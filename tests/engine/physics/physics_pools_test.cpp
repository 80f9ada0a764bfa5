// Bullet's contact pools: a world says when a step needed more than they hold (the rest came from
// the heap), and the simulation is the same either way.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/content_files.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/world_settings.h"
#include "tests/engine/physics/test_ragdoll.h"

namespace engine {
namespace {

constexpr float kDt = 0.02f;

struct Pile {
  PhysicsWorld world;
  std::vector<BodyId> boxes;
  explicit Pile(int poolSize) : world(PhysicsWorldDef{.contactPoolSize = poolSize}) {
    test::makeFloor(world);
    for (int i = 0; i < 10; ++i)
      boxes.push_back(world.createBody(
          {.position = {0.9f * static_cast<float>(i % 5), 0.5f, 0.9f * static_cast<float>(i / 5)},
           .shapes = {ShapeDef::box({0.5f, 0.5f, 0.5f})}}));
  }
};

TEST(PhysicsPools, AStepBeyondThePoolsIsToldAndSimulatesTheSame) {
  Pile small(4), ample(PhysicsWorldDef{}.contactPoolSize);
  EXPECT_EQ(small.world.contactPoolSize(), 4);
  EXPECT_EQ(ample.world.contactPoolSize(), 4096);
  for (int i = 0; i < 30; ++i) {
    small.world.step(kDt);
    ample.world.step(kDt);
  }
  EXPECT_TRUE(small.world.poolsOverflowed());
  EXPECT_FALSE(ample.world.poolsOverflowed());
  for (std::size_t i = 0; i < small.boxes.size(); ++i) {
    EXPECT_EQ(small.world.position(small.boxes[i]).x, ample.world.position(ample.boxes[i]).x) << i;
    EXPECT_EQ(small.world.position(small.boxes[i]).y, ample.world.position(ample.boxes[i]).y) << i;
  }
}

// The pools' size comes from the content's physics/world.json, before the world is made.
TEST(PhysicsPools, TheContentSetsThePoolSizeAndABadSettingNamesItsField) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("ka_world_settings_" + std::to_string(::getpid()));
  struct Case {
    const char* text;  // nullptr: no file
    int pool;
    const char* error;  // a part of the error; empty: none
  };
  const Case cases[] = {
      {nullptr, 4096, ""},
      {"// sized for the levels\n{\"contactPoolSize\": 300}", 300, ""},
      {"{}", 4096, ""},
      {"{\"contactPoolSize\": 0}", 4096, "world.json: field 'contactPoolSize' must be a whole number from 1 to 65536"},
      {"{\"contactPoolSize\": 1.5}", 4096, "field 'contactPoolSize'"},
      {"{\"contactPoolSize\": 70000}", 4096, "field 'contactPoolSize'"},
      {"[1024]", 4096, "world.json: not an object"},
      {"{\"contactPoolSize\": 300, \"bodyRoom\": -1}", 4096, "field 'bodyRoom'"},
      {"{\"contactPoolSize\": ", 4096, "world.json: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "no file");
    fs::remove_all(dir);
    fs::create_directories(dir / "physics");
    if (c.text) std::ofstream(dir / kWorldSettingsFile) << c.text;
    ContentFiles files({dir});
    std::string error;
    PhysicsWorldDef def = worldDefFromContent(files, {}, error);
    EXPECT_EQ(def.contactPoolSize, c.pool);
    if (*c.error) EXPECT_NE(error.find(c.error), std::string::npos) << error;
    else EXPECT_EQ(error, "");
    EXPECT_EQ(PhysicsWorld(def).contactPoolSize(), c.pool);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace engine
