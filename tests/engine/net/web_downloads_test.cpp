/*
 * Runs WebDownloads against an HTTP server started inside the test and checks what a caller gets:
 * pictures become RGBA textures, failures become an 8 by 8 placeholder plus one warning. The
 * served images are encoded on the fly from generated pixels. The fixture owns an engine and a log
 * sink; each test installs the service before asking for a download, then runs engine frames until
 * the result is handed over. Later tests cover the limits on time, running downloads and kept
 * history, and the cancelling of downloads whose awaiting routine goes away.
 */
#include "engine/net/web_downloads.h"

#include <gtest/gtest.h>
#include <webp/encode.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/net/local_http_server.h"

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
    // Clearing here makes the warning count belong to this download alone.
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
    if (c.ok) {
      EXPECT_EQ(warnings(), 0);
    } else {
      ASSERT_EQ(warnings(), 1);
      EXPECT_NE(log.lines.back().text.find(address), std::string::npos) << log.lines.back().text;
      EXPECT_NE(log.lines.back().text.find(c.reason), std::string::npos) << log.lines.back().text;
    }
  }
  // Failed downloads are listed as finished too, so all eight cases count.
  EXPECT_EQ(downloads.finished().size(), std::size(cases));
  EXPECT_EQ(downloads.pending(), 0u);
}

TEST_F(DownloadTest, RefusedConnectionAndFileAddresses) {
  std::string closed;
  {
    // The server is gone at the end of this block, which leaves an address where nothing listens.
    LocalHttpServer gone(testSite());
    closed = gone.address() + "/p.png";
  }
  // The process id in the name keeps test processes running side by side off each other's file.
  auto file = std::filesystem::temp_directory_path() / ("download_test_" + std::to_string(::getpid()) + ".png");
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // requested.
  std::ofstream(file, std::ios::binary) << png(6, 7);
  auto& downloads = install();
  WebDownload refused = downloads.get(closed);
  WebDownload local = downloads.get("file://" + file.string());
  WebDownload noScheme = downloads.get("gopher://127.0.0.1/x");
  runUntil([&] { return refused.isDone() && local.isDone() && noScheme.isDone(); });
  // Removed ahead of the assertions, because a failing ASSERT returns from the test at once.
  std::filesystem::remove(file);
  ASSERT_TRUE(refused.isDone());
  EXPECT_FALSE(refused.ok());
  EXPECT_NE(refused.error().find("Couldn't connect"), std::string::npos) << refused.error();
  EXPECT_TRUE(log.contains(LogLevel::Warning, "download " + closed + " failed: " + refused.error()));
  ASSERT_TRUE(local.ok()) << local.error();
  EXPECT_EQ(local.texture()->width(), 6);
  EXPECT_EQ(local.texture()->height(), 7);
  EXPECT_FALSE(noScheme.ok());
  EXPECT_EQ(warnings(), 2);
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
