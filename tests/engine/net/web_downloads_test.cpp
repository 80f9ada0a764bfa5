#include "engine/net/web_downloads.h"

#include <gtest/gtest.h>
#include <webp/encode.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <sys/stat.h>

#include <atomic>

#include "engine/content/content_files.h"
#include "engine/net/local_http_server.h"
#include "engine/net/picture_decoder.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

using namespace engine;

namespace {

// Fills the buffer with a repeating byte pattern: the cast keeps i * 37 modulo 256, so byte 7 is
// 259 - 256 = 3.
std::vector<std::uint8_t> pixels(int w, int h) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 37);
  // Every fourth byte is alpha; 255 overwrites the pattern there and makes the picture opaque.
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return rgba;
}

// The stb writer may deliver its output in several pieces, so each call appends to the string
// passed as context.
void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::string*>(context);
  out->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

std::string png(int w, int h) {
  std::string out;
  auto rgba = pixels(w, h);
  // The last argument is the row stride in bytes: a picture 3 wide has rows of 12.
  stbi_write_png_to_func(appendBytes, &out, w, h, 4, rgba.data(), w * 4);
  return out;
}

std::string jpeg(int w, int h) {
  std::string out;
  auto rgba = pixels(w, h);
  // JPEG is lossy and has no alpha, so the served picture can be compared by size but not byte for
  // byte.
  stbi_write_jpg_to_func(appendBytes, &out, w, h, 4, rgba.data(), 90);
  return out;
}

std::string webp(int w, int h) {
  auto rgba = pixels(w, h);
  std::uint8_t* data = nullptr;
  // The encoder allocates the output itself, so the bytes are copied into the string before
  // WebPFree releases them.
  std::size_t size = WebPEncodeLosslessRGBA(rgba.data(), w, h, w * 4, &data);
  std::string out(reinterpret_cast<const char*>(data), size);
  WebPFree(data);
  return out;
}

// The pictures and misbehaviours the downloads meet on the web.
LocalHttpServer::Handler testSite() {
  return [](const std::string& path) -> std::optional<HttpReply> {
    if (path == "/p.png") return HttpReply{200, "image/png", png(3, 2), {}};
    if (path == "/p.jpg") return HttpReply{200, "image/jpeg", jpeg(4, 4), {}};
    if (path == "/p.webp") return HttpReply{200, "image/webp", webp(5, 3), {}};
    if (path == "/moved") return HttpReply{302, "text/plain", "", {{"Location", "/p.png"}}};
    // Redirects to itself, so following it ends only when the client gives up.
    if (path == "/loop") return HttpReply{302, "text/plain", "", {{"Location", "/loop"}}};
    // 8388609 bytes, one more than the 8388608 named in the expected warning.
    if (path == "/big") return HttpReply{200, "image/png", std::string((8u << 20) + 1, 'x'), {}};
    if (path == "/junk") return HttpReply{200, "image/png", "these bytes are no picture", {}};
    if (path == "/silent") return std::nullopt;
    return HttpReply{404, "text/plain", "not found", {}};
  };
}

// Its routine sets resumed only after the co_await returns, so a cancelled download leaves the
// flag false and the texture empty.
class Waiter : public Component {
 public:
  WebDownload* seen = nullptr;
  bool resumed = false;
  std::shared_ptr<Texture> texture;
  // The address is taken by value, so the coroutine frame holds its own copy and not a reference
  // to the caller's temporary.
  Routine Fetch(std::string address) {
    WebDownload d = WebDownloads::require(engine()).get(std::move(address));
    co_await d;
    resumed = true;
    texture = d.texture();
  }
};

// The sink is declared before the engine that points to it. Members are destroyed in reverse
// order, so the engine goes first and can still log while it shuts down.
struct DownloadTest : ::testing::Test {
  CaptureSink log;
  Engine e;
  DownloadTest() { e.log().addSink(&log); }

  WebDownloads& install(DownloadLimits limits = {}) { return WebDownloads::install(e, limits); }

  // Frames of real time until the download is handed over (or `seconds` pass).
  void runUntil(const std::function<bool()>& done, double seconds = 10) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
      e.frame(1.0 / 60);
      // Leaves the server and the transfer real time to progress between frames.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  int warnings() const {
    int n = 0;
    for (auto& l : log.lines) n += l.level == LogLevel::Warning;
    return n;
  }
};

// One address and its outcome. Failed cases expect the placeholder's 8 by 8 size; reason is read
// only for them.
struct Case {
  const char* path;
  bool ok;
  int w, h;
  const char* reason;  // a part of the warning
};

TEST_F(DownloadTest, PicturesDecodeAndFailuresYieldThePlaceholderWithOneWarning) {
  LocalHttpServer site(testSite());
  auto& downloads = install();
  const Case cases[] = {
      {"/p.png", true, 3, 2, ""},
      {"/p.jpg", true, 4, 4, ""},
      {"/p.webp", true, 5, 3, ""},
      {"/moved", true, 3, 2, ""},
      {"/missing", false, 8, 8, "HTTP 404"},
      {"/big", false, 8, 8, "larger than 8388608 bytes"},
      {"/junk", false, 8, 8, "no picture"},
      {"/loop", false, 8, 8, "redirect"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    log.clear();
    std::string address = site.address() + c.path;
    WebDownload d = downloads.get(address);
    runUntil([&] { return d.isDone(); });
    ASSERT_TRUE(d.isDone());
    EXPECT_EQ(d.ok(), c.ok) << d.error();
    ASSERT_TRUE(d.texture());
    EXPECT_EQ(d.texture()->width(), c.w);
    EXPECT_EQ(d.texture()->height(), c.h);
    EXPECT_EQ(d.texture()->rgba().size(), static_cast<std::size_t>(c.w) * c.h * 4);
    ASSERT_TRUE(d.sprite());  // the whole picture, the placeholder's too
    EXPECT_EQ(d.sprite()->texture(), d.texture());
    EXPECT_EQ(d.sprite()->rect().width, static_cast<float>(c.w));
    if (c.ok) {
      EXPECT_EQ(warnings(), 0);
    } else {
      ASSERT_EQ(warnings(), 1);
      EXPECT_NE(log.lines.back().text.find(address), std::string::npos) << log.lines.back().text;
      EXPECT_NE(log.lines.back().text.find(c.reason), std::string::npos) << log.lines.back().text;
    }
  }
  EXPECT_EQ(downloads.finished().size(), std::size(cases));
  EXPECT_EQ(downloads.pending(), 0u);
}

// Only the web is fetched: an address from outside that names this machine's files, a device, a
// pipe or the game's content fails at once, without being opened (a pipe or a terminal device
// would hold the worker, and so every later download and the game's exit, for good).
TEST_F(DownloadTest, OnlyHttpAndHttpsAddressesAreFetched) {
  LocalHttpServer site(testSite());
  std::string closed;
  {
    LocalHttpServer gone(testSite());
    closed = gone.address() + "/p.png";
  }
  auto dir = std::filesystem::temp_directory_path() / ("download_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "p.png", std::ios::binary) << png(6, 7);
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  auto& downloads = install();
  const std::string refusedAddresses[] = {
      "file://" + (dir / "p.png").string(),
      "FILE://" + (dir / "p.png").string(),
      "file://localhost" + (dir / "p.png").string(),
      "file://" + (dir / "fifo").string(),
      "file:///dev/ptmx",
      "content://ad_assets/native_button.png",
      site.address().substr(std::string("http://").size()) + "/p.png",  // no scheme: libcurl would guess http
      "gopher://127.0.0.1/x",
  };
  std::vector<WebDownload> refused;
  for (const std::string& a : refusedAddresses) refused.push_back(downloads.get(a));
  WebDownload upper = downloads.get("HTTP" + site.address().substr(4) + "/p.png");
  WebDownload gone = downloads.get(closed);
  runUntil([&] { return downloads.pending() == 0; });
  std::filesystem::remove_all(dir);
  ASSERT_EQ(downloads.pending(), 0u) << "a download is stuck";
  for (const WebDownload& d : refused) {
    SCOPED_TRACE(d.address());
    EXPECT_EQ(d.error(), "not an http or https address");
    EXPECT_TRUE(log.contains(LogLevel::Warning, "download " + d.address() + " failed: not an http or https address"));
  }
  EXPECT_TRUE(upper.ok()) << upper.error();
  EXPECT_NE(gone.error().find("Couldn't connect"), std::string::npos) << gone.error();
  EXPECT_EQ(warnings(), static_cast<int>(std::size(refusedAddresses)) + 1);
}

// The game's own pictures come from its content files; a pipe among them is not read.
TEST(ContentDownloads, TheGamesOwnPicturesComeFromTheContentAndAPipeThereIsNotOpened) {
  auto dir = std::filesystem::temp_directory_path() / ("download_content_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "ad_assets");
  std::ofstream(dir / "ad_assets" / "b.png", std::ios::binary) << png(6, 7);
  ASSERT_EQ(::mkfifo((dir / "ad_assets" / "fifo.png").c_str(), 0600), 0);
  Log log;
  ContentFiles files({dir});
  WebDownloads downloads(log, {}, &files);
  WebDownload picture = downloads.getContent("ad_assets/b.png");
  WebDownload pipe = downloads.getContent("ad_assets/fifo.png");
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (downloads.pending() > 0 && std::chrono::steady_clock::now() < end) {
    downloads.onInput();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(picture.ok()) << picture.error();
  EXPECT_EQ(picture.address(), "content://ad_assets/b.png");
  EXPECT_EQ(picture.texture()->width(), 6);
  ASSERT_TRUE(pipe.isDone());
  EXPECT_NE(pipe.error().find("not a file"), std::string::npos) << pipe.error();
}

// The pictures still held (and finished ones not yet taken) have a budget: past it a download
// fails instead of decoding, until pictures are let go.
TEST(ContentDownloads, PicturesPastTheBudgetOfPicturesHeldFailUntilSomeAreLetGo) {
  auto dir = std::filesystem::temp_directory_path() / ("download_budget_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "p.png", std::ios::binary) << png(6, 7);
  Log log;
  ContentFiles files({dir});
  WebDownloads downloads(log, {.heldPictureBytes = kMaxShownPictureBytes + 100}, &files);
  auto fetch = [&] {
    WebDownload d = downloads.getContent("p.png");
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!d.isDone() && std::chrono::steady_clock::now() < end) {
      downloads.onInput();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return d;
  };
  WebDownload first = fetch();
  ASSERT_TRUE(first.ok()) << first.error();
  std::shared_ptr<Texture> kept = first.texture();
  WebDownload second = fetch();
  EXPECT_FALSE(second.ok());
  EXPECT_NE(second.error().find("over the memory budget for downloaded pictures (168 of"), std::string::npos)
      << second.error();
  first = WebDownload();
  kept.reset();
  WebDownload third = fetch();
  EXPECT_TRUE(third.ok()) << third.error();
  std::filesystem::remove_all(dir);
}

// The worker decodes without the lock the main thread takes: asking for a download and taking
// the finished ones never waits for a picture being decoded.
TEST(ContentDownloads, AskingAndHandingOverNeverWaitOnADecode) {
  auto dir = std::filesystem::temp_directory_path() / ("download_lock_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "p.png", std::ios::binary) << png(4, 4);
  std::atomic<bool> decoding{false}, mainDone{false}, sawMainWhileDecoding{false};
  PictureDecoder held = [&](std::span<const std::uint8_t> bytes, std::string name) {
    if (!decoding.exchange(true)) {
      auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (!mainDone && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      sawMainWhileDecoding = mainDone.load();
    }
    return decodePicture(bytes, std::move(name));
  };
  Log log;
  ContentFiles files({dir});
  WebDownloads downloads(log, {}, &files, held);
  WebDownload first = downloads.getContent("p.png");
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!decoding && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(decoding);
  WebDownload second = downloads.getContent("p.png");
  downloads.onInput();
  mainDone = true;
  until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (downloads.pending() > 0 && std::chrono::steady_clock::now() < until) {
    downloads.onInput();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::filesystem::remove_all(dir);
  EXPECT_TRUE(sawMainWhileDecoding) << "the main thread waited for the decode";
  EXPECT_TRUE(first.ok()) << first.error();
  EXPECT_TRUE(second.ok()) << second.error();
}

// A long run keeps a window of its latest finished downloads, not every one.
TEST_F(DownloadTest, OnlyTheLatestFinishedDownloadsAreKept) {
  auto& downloads = install();
  // With 44 more than the window holds, downloads 0 to 43 drop out and number 44 becomes the
  // oldest one kept.
  const std::size_t n = WebDownloads::kKeptFinished + 44;
  std::vector<WebDownload> all;
  for (std::size_t i = 0; i < n; ++i) all.push_back(downloads.get("gopher://127.0.0.1/" + std::to_string(i)));
  runUntil([&] { return downloads.pending() == 0; });
  ASSERT_EQ(downloads.pending(), 0u);
  EXPECT_EQ(downloads.finishedCount(), n);
  ASSERT_EQ(downloads.finished().size(), WebDownloads::kKeptFinished);
  EXPECT_EQ(downloads.finished().front().address, "gopher://127.0.0.1/44");
  EXPECT_EQ(downloads.finished().back().address, "gopher://127.0.0.1/" + std::to_string(n - 1));
}

TEST_F(DownloadTest, ASilentServerTimesOutWithoutHoldingAFrameAndQueuedOnesWait) {
  LocalHttpServer site(testSite());
  // With one running slot the picture must wait until the silent request hits its 0.5 s total
  // limit.
  auto& downloads = install({.connectSeconds = 1, .totalSeconds = 0.5, .maxRunning = 1});
  WebDownload silent = downloads.get(site.address() + "/silent");
  WebDownload queued = downloads.get(site.address() + "/p.png");
  double slowestFrame = 0;
  auto start = std::chrono::steady_clock::now();
  while (!queued.isDone() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
    auto t0 = std::chrono::steady_clock::now();
    e.frame(1.0 / 60);
    // Times only the frame call, not the sleep. The bound checked below is half the timeout, so a
    // frame that blocked until the timeout would exceed it.
    slowestFrame = std::max(slowestFrame, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    if (!silent.isDone()) {
      EXPECT_FALSE(queued.isDone()) << "ran past the one running download";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(silent.isDone());
  EXPECT_EQ(silent.error(), "timed out");
  EXPECT_TRUE(queued.ok()) << queued.error();
  // A frame only takes finished results: it never waits for the network.
  EXPECT_LT(slowestFrame, 0.25);
}

TEST_F(DownloadTest, DestroyingTheObjectOfTheAwaitingRoutineCancelsItsDownload) {
  LocalHttpServer site(testSite());
  auto& downloads = install();
  auto& waiter = e.createObject("W").addComponent<Waiter>();
  waiter.startRoutine(waiter.Fetch(site.address() + "/silent"));
  e.frame(1.0 / 60);
  EXPECT_EQ(downloads.pending(), 1u);
  e.destroy(&waiter.object());
  // Pending is checked after one more frame, which gives the destruction time to take effect.
  e.frame(1.0 / 60);
  EXPECT_EQ(downloads.pending(), 0u);
  // The condition never holds, so frames run for the full 0.3 s and a late result would show up.
  runUntil([] { return false; }, 0.3);
  EXPECT_TRUE(downloads.finished().empty());
  EXPECT_EQ(warnings(), 0);
}

TEST_F(DownloadTest, AnAwaitingRoutineResumesWithTheTextureAndDeactivationCancels) {
  LocalHttpServer site(testSite());
  auto& downloads = install();
  auto& done = e.createObject("A").addComponent<Waiter>();
  done.startRoutine(done.Fetch(site.address() + "/p.webp"));
  auto& stopped = e.createObject("B").addComponent<Waiter>();
  stopped.startRoutine(stopped.Fetch(site.address() + "/silent"));
  // Deactivated before any frame has run. Its server never answers, so the final pending count of
  // zero comes from the cancellation.
  stopped.object().setActive(false);
  runUntil([&] { return done.resumed; });
  ASSERT_TRUE(done.resumed);
  ASSERT_TRUE(done.texture);
  EXPECT_EQ(done.texture->width(), 5);
  EXPECT_FALSE(stopped.resumed);
  EXPECT_EQ(downloads.pending(), 0u);
}

}  // namespace
