// The content store's loads by address: worker threads, the hand-off in request order, handles,
// counting and unloading, scene loads that swap at the scene-load point, and every bad input as
// a failed handle naming the address and the reason.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "engine/content/content_store.h"
#include "engine/scene/engine.h"
#include "engine/scene/transform.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;
const fs::path kStore = KA_TEST_DATA "/store";

// An engine on the test store with lockstep content. The tests rely on an ordinary load being
// handed over in the first frame after its request, so they can count frames instead of waiting on
// the workers.
struct Store : ::testing::Test {
  Engine e{EngineConfig{.contentRoot = kStore, .lockstepContent = true}};
  ContentStore& store() { return e.content(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) e.frame(1.0 / 60);
  }
};

TEST_F(Store, DecodesOnAWorkerAndHandsOverOnTheMainThreadInTheNextFrame) {
  std::thread::id decodedOn;
  // The decoder runs on a worker and writes to a local of the test. That holds because the test
  // reads decodedOn only after the handle is done, and no json load is left running when the test
  // returns.
  store().addKind<nlohmann::json>("json", [&](const ContentFiles& f, const std::string& file, const std::string&) {
    decodedOn = std::this_thread::get_id();
    return std::shared_ptr<void>(std::make_shared<nlohmann::json>(nlohmann::json::parse(f.readText(file))));
  });
  auto h = store().loadAsset<nlohmann::json>("Data/three");
  EXPECT_FALSE(h.isDone());
  EXPECT_EQ(store().pendingCount(), 1);
  std::thread::id calledOn;
  // The load is not done yet, so the callback is kept and runs inside the next frame, on the
  // thread that calls it.
  h.onCompleted([&] { calledOn = std::this_thread::get_id(); });
  frames(1);
  ASSERT_TRUE(h.isDone());
  EXPECT_EQ(h.status(), LoadStatus::Succeeded);
  EXPECT_EQ((*h.result())["value"], 3);
  EXPECT_NE(decodedOn, std::this_thread::get_id());
  EXPECT_EQ(calledOn, std::this_thread::get_id());
  EXPECT_EQ(store().pendingCount(), 0);
  // A finished load counts as held until its handle is released, while pendingCount covers only
  // those not yet handed over.
  EXPECT_EQ(store().heldCount(), 1);
  // A callback given to a finished handle runs at once.
  int late = 0;
  h.onCompleted([&] { ++late; });
  EXPECT_EQ(late, 1);
  h.release();
  EXPECT_FALSE(h.isValid());
  EXPECT_EQ(h.result(), nullptr);
  EXPECT_EQ(store().heldCount(), 0);
  h.release();  // a second release does nothing
  EXPECT_EQ(store().heldCount(), 0);
}

TEST_F(Store, CompletionsComeInRequestOrderAndOnlyADelayReordersThem) {
  std::vector<std::string> order;
  // The callback keeps its own copy of the handle, because the one returned by loadAsset is a
  // temporary that is gone by the time the load completes.
  auto track = [&](const LoadHandle& h) { h.onCompleted([&, h] { order.push_back(h.address()); }); };
  // Data/three is json, so asking for it as a Texture fails. It still completes in its turn: order
  // follows the requests, not the outcome.
  for (const char* a : {"Pictures/two.png", "Pictures/one.png", "Data/three"}) track(store().loadAsset<Texture>(a));
  frames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"Pictures/two.png", "Pictures/one.png", "Data/three"}));

  order.clear();
  // A delay of 2 adds two frames to the usual one: the second picture arrives in frame 1, nothing
  // in frame 2 and the delayed one in frame 3.
  store().delayAddress("Pictures/one.png", 2);
  track(store().loadAsset<Texture>("Pictures/one.png"));
  track(store().loadAsset<Texture>("Pictures/two.png"));
  frames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"Pictures/two.png"}));
  frames(1);
  EXPECT_EQ(order.size(), 1u);
  frames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"Pictures/two.png", "Pictures/one.png"}));
}

TEST_F(Store, AssetsAreCountedByTheirHandlesAndStayAliveWhileAReceiverHoldsThem) {
  auto a = store().loadAsset<Texture>("Pictures/one.png");
  auto b = store().loadAsset<Texture>("Pictures/one.png");
  frames(1);
  ASSERT_TRUE(a.succeeded() && b.succeeded());
  EXPECT_EQ(a.result(), b.result());  // one asset for both
  EXPECT_EQ(a.result()->name(), "one");
  // Counts assets, not handles: two handles on one address make 1, and it stays 1 until the last
  // of them is released.
  EXPECT_EQ(store().loadedAssetCount(), 1);
  // Watches the texture without owning it, so it shows when the last owner lets go.
  std::weak_ptr<Texture> weak = a.result();
  std::shared_ptr<Texture> receiver = a.result();
  a.release();
  EXPECT_EQ(store().loadedAssetCount(), 1);
  EXPECT_TRUE(b.result());
  b.release();
  EXPECT_EQ(store().loadedAssetCount(), 0);  // unloaded from the store...
  EXPECT_FALSE(weak.expired());              // ...but the receiver still holds it
  receiver.reset();
  EXPECT_TRUE(weak.expired());
  // Loading again reads it afresh.
  auto c = store().loadAsset<Texture>("Pictures/one.png");
  frames(1);
  EXPECT_TRUE(c.succeeded());
  c.release();
  EXPECT_EQ(store().heldCount(), 0);
}

TEST_F(Store, InstantLoadsAreDoneWhenRequested) {
  store().instantAddress("Pictures/two.png");
  auto h = store().loadAsset<Texture>("Pictures/two.png");
  EXPECT_TRUE(h.isDone());
  EXPECT_TRUE(h.succeeded()) << h.error();
  h.release();
}

TEST_F(Store, LabelsGiveTheirLocationsAndAssetsInTheCatalogsOrder) {
  auto locations = store().loadLocations("pictures");
  std::vector<std::string> each;
  // The callback is given each asset of the label; names are gathered here to check that they
  // follow the catalog's order.
  auto all = store().loadAssets<Texture>("good", [&](const std::shared_ptr<Texture>& t) { each.push_back(t->name()); });
  frames(1);
  ASSERT_TRUE(locations.succeeded());
  std::vector<std::string> keys;
  for (const ResourceLocation& l : *locations.result()) keys.push_back(l.primaryKey);
  // The broken picture is listed too, because asking for locations does not decode the files.
  EXPECT_EQ(keys, (std::vector<std::string>{"Pictures/one.png", "Pictures/broken.png", "Pictures/two.png"}));
  ASSERT_TRUE(all.succeeded());
  EXPECT_EQ(each, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(all.result()->size(), 2u);
  EXPECT_EQ(store().heldCount(), 4);  // the two lists and the label's two assets
  // Releasing the list also releases the assets it loaded, so the two counts can reach zero below.
  all.release();
  locations.release();
  EXPECT_EQ(store().heldCount(), 0);
  EXPECT_EQ(store().loadedAssetCount(), 0);

  // A label that exists with no entries succeeds with an empty list, unlike an unknown label,
  // which fails.
  auto empty = store().loadLocations("empty");
  frames(1);
  EXPECT_TRUE(empty.succeeded());
  EXPECT_TRUE(empty.result()->empty());
}

// Records how far its routine has got, and keeps the handle as a member so that the test can
// release it afterwards.
class Waiter : public Component {
 public:
  std::vector<std::string> seen;
  AssetHandle<Texture> handle;
  // The address is taken by value: a coroutine keeps a copy of such a parameter across its
  // suspension, where a reference could dangle.
  Routine Wait(std::string address) {
    handle = engine().content().loadAsset<Texture>(address);
    seen.push_back("asked");
    // Waits for completion, not success, so the outcome has to be checked after it.
    co_await handle;
    seen.push_back(handle.succeeded() ? "loaded " + handle.result()->name() : "failed");
  }
};

TEST_F(Store, ARoutineWaitsForALoadWithCoAwait) {
  Waiter& w = e.createObject("W").addComponent<Waiter>();
  w.startRoutine(w.Wait("Pictures/two.png"));
  // startRoutine runs the body up to its first wait straight away, before any frame.
  EXPECT_EQ(w.seen, (std::vector<std::string>{"asked"}));
  frames(1);
  EXPECT_EQ(w.seen, (std::vector<std::string>{"asked", "loaded two"}));
  w.handle.release();
}

TEST_F(Store, ASceneLoadGrowsItsFractionSwapsAtTheSceneLoadPointAndIsDoneAtTheNextHandOff) {
  e.createObject("Old");
  auto h = store().loadScene("Scenes/Stage");
  std::vector<float> fractions;
  int frame = 0;
  // The limit makes a load that never finishes fail at the assertion below instead of hanging the
  // test.
  while (!h.isDone() && frame < 20) {
    fractions.push_back(h.percentComplete());
    // Sampled before the frame, so the check after it fires once, in the very frame that brought
    // the new scene in.
    bool swapped = e.find("Stage") != nullptr;
    frames(1);
    ++frame;
    if (!swapped && e.find("Stage")) {
      // Swapped at this frame's end; the handle is done at the next hand-off.
      EXPECT_FALSE(h.isDone());
      EXPECT_EQ(e.find("Old"), nullptr);
    }
  }
  ASSERT_TRUE(h.isDone());
  EXPECT_TRUE(h.succeeded()) << h.error();
  EXPECT_EQ(fractions.front(), 0.0f);
  int rising = 0;
  // The fraction may stand still but must not fall. Only rises to a value below 1 are counted, so
  // a jump straight from 0 to 1 would give none.
  for (std::size_t i = 1; i < fractions.size(); ++i) {
    EXPECT_GE(fractions[i], fractions[i - 1]);
    if (fractions[i] > fractions[i - 1] && fractions[i] < 1) ++rising;
  }
  EXPECT_GE(rising, 2) << "the fraction grows as the files and the picture arrive";
  ASSERT_NE(e.find("Stage"), nullptr);
  EXPECT_NE(e.findPath("/Stage/Holder/InnerMarker"), nullptr);
  EXPECT_EQ(e.activeScene().name, "Stage");
  EXPECT_EQ(h.result()->handle, e.activeScene().handle);

  // A second load in a row replaces it; the unload of the first then finds nothing to unload.
  auto next = store().loadScene("Scenes/Other");
  frames(5);
  ASSERT_TRUE(next.succeeded());
  EXPECT_EQ(e.find("Stage"), nullptr);
  // Stage went when Other replaced it, so its handle no longer names a loaded scene and the unload
  // fails.
  auto unload = store().unloadScene(h);
  frames(1);
  EXPECT_EQ(unload.status(), LoadStatus::Failed);
  auto unloadNext = store().unloadScene(next);
  frames(2);
  EXPECT_TRUE(unloadNext.succeeded());
  EXPECT_EQ(e.find("Other"), nullptr);
}

TEST_F(Store, AnInstantSceneLoadIsDoneAtOnceButSwapsAtTheSceneLoadPoint) {
  store().instantAddress("Scenes/Other");
  auto h = store().loadScene("Scenes/Other");
  // Done does not mean the objects exist: the old scene stays until the frame reaches its
  // scene-load point.
  EXPECT_TRUE(h.isDone());
  EXPECT_EQ(e.find("Other"), nullptr);
  frames(1);
  EXPECT_NE(e.find("Other"), nullptr);
}

// Each case starts a load that must end as Failed with the expected text in its error. The loads
// are lambdas, so each starts only when the loop reaches it, and their typed handles are all held
// as a plain LoadHandle.
TEST_F(Store, BadInputIsAFailedHandleNamingTheAddressAndTheReason) {
  // This picture decodes normally, so the failure can only come from the injected reason.
  store().failAddress("Pictures/two.png", "made to fail");
  struct Case {
    std::function<LoadHandle()> load;
    std::string expected;
  } cases[] = {
      {[&] { return store().loadAsset<Texture>("Pictures/none.png"); }, "Pictures/none.png: no such address in the catalog"},
      {[&] { return store().loadLocations("nolabel"); }, "nolabel: no such label in the catalog"},
      {[&] { return store().loadAssets<Texture>("nolabel", nullptr); }, "nolabel: no such label in the catalog"},
      {[&] { return store().loadAsset<Texture>("Pictures/broken.png"); }, "Pictures/broken.png: cannot read image"},
      {[&] { return store().loadAssets<Texture>("pictures", nullptr); }, "pictures: Pictures/broken.png: cannot read image"},
      {[&] { return store().loadAsset<Texture>("Pictures/two.png"); }, "Pictures/two.png: made to fail"},
      {[&] { return store().loadAsset<Sprite>("Pictures/one.png"); }, "Pictures/one.png: a texture, not the kind of asset asked for"},
      {[&] { return store().loadAsset<Texture>("Scenes/Stage"); }, "Scenes/Stage: a scene is not loaded as an asset"},
      {[&] { return store().loadScene("Data/three"); }, "Data/three: a json, not a scene"},
      {[&] { return store().loadScene("Scenes/Broken"); }, "Scenes/Broken: " + (kStore / "prefabs/nowhere.json").string() + ": no such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    LoadHandle h = c.load();
    // Scene loads take several frames, so every case gets enough for the slowest.
    frames(4);
    ASSERT_TRUE(h.isDone());
    EXPECT_EQ(h.status(), LoadStatus::Failed);
    EXPECT_NE(h.error().find(c.expected), std::string::npos) << h.error();
    h.release();
  }
  // Failed loads leave nothing behind once released, even for the label whose one.png can be read.
  EXPECT_EQ(store().heldCount(), 0);
  EXPECT_EQ(store().loadedAssetCount(), 0);
}

// A bad content root does not stop the engine from being built. The fault appears in each load's
// error, after the address that was asked for.
TEST(StoreSources, ABadCatalogOrANonArchiveFailsEveryLoadWithItsReason) {
  fs::path dir = fs::temp_directory_path() / ("ka_store_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "fake.zip") << "not a zip";
  // The catalog parses, but its one entry names a file that was not written.
  std::ofstream(dir / "catalog.json") << R"({"addresses": {"A": {"file": "missing.png", "kind": "texture"}}})";
  struct Case {
    fs::path root;
    std::string expected;
  } cases[] = {
      {dir / "fake.zip", "fake.zip: not a folder or a zip archive"},
      {dir, "catalog.json: addresses.A: no file missing.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.root.string());
    // Built inside the loop, so each engine is gone before the folder is removed.
    Engine e{EngineConfig{.contentRoot = c.root, .lockstepContent = true}};
    auto h = e.content().loadAsset<Texture>("A");
    e.frame(1.0 / 60);
    EXPECT_EQ(h.status(), LoadStatus::Failed);
    EXPECT_NE(h.error().find("A: "), std::string::npos);
    EXPECT_NE(h.error().find(c.expected), std::string::npos) << h.error();
  }
  fs::remove_all(dir);
}

// Ends engines while scene and label loads may still be queued, decoding or waiting for hand-off.
// Lockstep is left out here, so the workers run at their own pace, and twenty rounds vary where
// the shutdown catches them.
TEST(StoreThreads, AnEngineEndingWithLoadsInFlightJoinsItsWorkersAndItsHandlesOutliveIt) {
  for (int run = 0; run < 20; ++run) {
    // Declared outside the engine's block, so the handles are still there after the engine and its
    // store are destroyed.
    std::vector<LoadHandle> handles;
    {
      Engine e{EngineConfig{.contentRoot = kStore}};
      for (int i = 0; i < 8; ++i) {
        handles.push_back(e.content().loadScene("Scenes/Stage"));
        handles.push_back(e.content().loadAssets<Texture>("good", nullptr));
      }
      // Odd rounds run one frame first, so some loads may already be handed over; even rounds end
      // with none.
      if (run % 2) e.frame(1.0 / 60);
    }
    for (const LoadHandle& h : handles) {
      // Releasing must work with the store gone, and must still leave the handle invalid.
      h.release();
      EXPECT_FALSE(h.isValid());
    }
  }
}

}  // namespace
}  // namespace engine::test
