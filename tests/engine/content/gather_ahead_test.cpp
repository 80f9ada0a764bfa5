// A built-in scene's prefab files and named assets, gathered on the workers before its build:
// what the build then asks for is already there, a fault is reported by the build exactly as
// it was without gathering, and each load reads the files as they are on disk then.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <future>

#include <unistd.h>

#include "engine/content/content_store.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/transform.h"
#include "tests/support/finish_within.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

class Pictured : public Component {
 public:
  std::shared_ptr<Sprite> sprite;
  std::string word;
  template <typename V>
  void fields(V& v) {
    v("sprite", sprite);
    v("word", word);
  }
};

struct GatherAhead : ::testing::Test {
  fs::path root = fs::temp_directory_path() / ("ka_gather_" + std::to_string(::getpid()));

  GatherAhead() {
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "prefabs");
    fs::create_directories(root / "sprites");
    fs::copy_file(KA_TEST_DATA "/store/sprites/tick.png", root / "sprites/good.png");
    fs::copy_file(KA_TEST_DATA "/store/sprites/tick.png", root / "sprites/deep.png");
    write("sprites/bad.png", "not a picture");
    write("prefabs/inner.json", R"({"name": "Inner", "components": [{"type": "Pictured", "sprite": "deep"}]})");
    write("prefabs/outer.json", R"({"name": "Outer", "components": [{"type": "Pictured", "word": "good"}],
                                    "children": [{"prefab": "prefabs/inner.json"}]})");
    write("scenes/Ahead.json", R"({"objects": [{"name": "Top", "components": [{"type": "Pictured", "sprite": "good"}],
                                                "children": [{"prefab": "prefabs/outer.json"}]}]})");
  }
  ~GatherAhead() override { fs::remove_all(root); }

  void write(const std::string& file, const std::string& text) { std::ofstream(root / file) << text; }

  std::unique_ptr<Engine> engine() {
    auto e = std::make_unique<Engine>(EngineConfig{.contentRoot = root});
    e->registry().add<Pictured>("Pictured");
    return e;
  }

  // The message of the build's fault: with the files gathered ahead (loadSceneNow), or built
  // straight from the scene file as before.
  std::string fault(bool gathered) {
    auto e = engine();
    try {
      if (gathered) {
        e->loadSceneNow("Faulty");
      } else {
        SceneLoader::build(*e, SceneLoader::parse(*e, "scenes/Faulty.json"), e->activeScene(), nullptr);
      }
    } catch (const std::exception& ex) {
      return ex.what();
    }
    return "(no fault)";
  }
};

// A kind of asset that no field asks for: only the gathering can have decoded it.
struct Note {
  std::string text;
};

TEST_F(GatherAhead, DecodesWhatTheSceneAndItsNestedPrefabsNameBeforeTheBuild) {
  fs::create_directories(root / "notes");
  for (const char* n : {"good", "deep", "unnamed"}) write(std::string("notes/") + n + ".txt", n);
  auto e = engine();
  e->content().addAheadAssets<Note>("notes", {".txt"}, [](const ContentFiles& f, const std::string& file, const std::string&) {
    return std::shared_ptr<void>(std::make_shared<Note>(Note{f.readText(file)}));
  });
  e->loadSceneNow("Ahead");
  auto cached = [&](const char* name) {
    bool decodedNow = false;
    auto note = e->content().cached<Note>(name, [&] {
      decodedNow = true;
      return std::make_shared<Note>();
    });
    return decodedNow ? std::string("(not ahead)") : note->text;
  };
  // Named in the scene (in a field that is no sprite) and two prefabs down; a note no file names
  // is left alone.
  EXPECT_EQ(cached("good"), "good");
  EXPECT_EQ(cached("deep"), "deep");
  EXPECT_EQ(cached("unnamed"), "(not ahead)");
  // The build takes the sprites' pictures decoded ahead.
  auto good = e->content().texture("good");
  EXPECT_EQ(e->findPath("/Top")->getComponent<Pictured>()->sprite->texture(), good);
  EXPECT_EQ(e->findPath("/Top/Outer/Inner")->getComponent<Pictured>()->sprite->texture(), e->content().texture("deep"));
}

TEST_F(GatherAhead, AFaultIsReportedByTheBuildAsItWasWithoutGathering) {
  struct Case {
    const char* what;
    const char* scene;
    const char* inMessage;
  };
  const Case cases[] = {
      {"a broken picture two prefabs down",
       R"({"objects": [{"name": "Top", "children": [{"prefab": "prefabs/outer.json", "overrides": {"Inner": {"components": [{"type": "Pictured", "sprite": "bad"}]}}}]}]})",
       "bad"},
      {"a broken picture in the scene", R"({"objects": [{"name": "Top", "components": [{"type": "Pictured", "sprite": "bad"}]}]})",
       "/Top"},
      {"a prefab that is no JSON", R"({"objects": [{"name": "Top", "children": [{"prefab": "prefabs/broken.json"}]}]})",
       "broken.json"},
      {"a prefab that is not there", R"({"objects": [{"name": "Top", "children": [{"prefab": "prefabs/none.json"}]}]})",
       "none.json"},
  };
  write("prefabs/broken.json", "{ not json");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write("scenes/Faulty.json", c.scene);
    std::string before = fault(false);
    EXPECT_NE(before, "(no fault)");
    EXPECT_NE(before.find(c.inMessage), std::string::npos) << before;
    EXPECT_EQ(fault(true), before);
  }
}

TEST_F(GatherAhead, EachLoadReadsThePrefabFilesAsTheyAreNow) {
  auto e = engine();
  e->loadSceneNow("Ahead");
  EXPECT_TRUE(e->findPath("/Top/Outer/Inner"));
  // Edited in the content folder while the game runs: the next load builds the new file.
  write("prefabs/inner.json", R"({"name": "Renamed", "components": [{"type": "Pictured", "sprite": "deep"}]})");
  e->loadSceneNow("Ahead");
  EXPECT_FALSE(e->findPath("/Top/Outer/Inner"));
  EXPECT_TRUE(e->findPath("/Top/Outer/Renamed"));
}

TEST_F(GatherAhead, DoesNotWaitForWorkersBusyWithOtherLoads) {
  // Both workers held by loads by address whose decoding waits until the scene is built.
  write("catalog.json", R"({"addresses": {"SlowA": {"file": "notes/a.json", "kind": "json"},
                                          "SlowB": {"file": "notes/b.json", "kind": "json"}}})");
  fs::create_directories(root / "notes");
  write("notes/a.json", R"("a")");
  write("notes/b.json", R"("b")");
  auto e = engine();
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> holding{0};
  e->content().addKind<nlohmann::json>("json", [&holding, released](const ContentFiles& f, const std::string& file,
                                                                     const std::string&) {
    ++holding;
    released.wait();
    return std::shared_ptr<void>(std::make_shared<nlohmann::json>(nlohmann::json::parse(f.readText(file))));
  });
  auto a = e->content().loadAsset<nlohmann::json>("SlowA");
  auto b = e->content().loadAsset<nlohmann::json>("SlowB");
  for (int i = 0; i < 400 && holding < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(holding, 2) << "the loads by address did not both start: " << a.error();
  test_support::finishWithin(std::chrono::seconds(10), "a built-in scene's load beside busy workers",
                             [&] { e->loadSceneNow("Ahead"); });
  EXPECT_TRUE(e->findPath("/Top/Outer/Inner"));
  release.set_value();
  for (int i = 0; i < 200 && !(a.isDone() && b.isDone()); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    e->frame(1.0 / 60);
  }
  ASSERT_TRUE(a.isDone() && b.isDone());
  EXPECT_EQ(*a.result(), "a");
}

}  // namespace
}  // namespace engine::test
