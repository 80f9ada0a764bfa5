#pragma once
// Web downloads into textures. One worker thread drives libcurl's multi interface and decodes the
// pictures (PNG, JPEG, WebP); the main thread only takes finished results, at the start of each
// frame (the engine's input phase), so a routine awaiting a download resumes on the main thread
// in the routine phase of that frame. A slow or silent server never holds a frame up.
//
//   WebDownload d = WebDownloads::require(engine).get(address);
//   co_await d;                       // inside a timed routine
//   image->sprite = d.sprite();
//
// Only http and https addresses are fetched: an address from outside (a host's ad reply) never
// reads this machine's files or the game's content. The game's own pictures come through
// getContent(), read from the content's files (a folder or its archive).
//
// A failure (refused, timed out, an HTTP error, too large, not a picture) yields a small
// placeholder texture and one warning naming the address and the reason. Dropping the handle
// (as stopping or destroying the routine that holds it does) cancels the download; the engine's
// end stops every download still running.
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <string>
#include <vector>

#include "engine/content/texture.h"
#include "engine/scene/engine.h"
#include "engine/time/routine.h"

namespace engine {

struct DownloadLimits {
  double connectSeconds = 3;
  double totalSeconds = 5;
  std::size_t maxBytes = 8u << 20;
  int maxRedirects = 3;
  int maxRunning = 4;  // the rest wait in a queue, in request order
  // The pixels of downloaded pictures still in use (and finished ones not yet taken) together:
  // past it a download fails instead of decoding. Eight pictures of the largest shown size.
  std::size_t heldPictureBytes = 32u << 20;
};

class ContentFiles;
struct DownloadJob;

// Bytes to a texture; throws std::runtime_error saying why the bytes are no picture.
using PictureDecoder = std::function<std::shared_ptr<Texture>(std::span<const std::uint8_t>, std::string name)>;

inline constexpr const char* kContentScheme = "content://";
struct DownloadCore;

// One requested download. Move-only; dropping it before it is done cancels it.
class WebDownload {
 public:
  WebDownload() = default;
  explicit WebDownload(std::shared_ptr<DownloadJob> job) : job_(std::move(job)) {}
  WebDownload(WebDownload&&) noexcept = default;
  WebDownload& operator=(WebDownload&& o) noexcept;
  WebDownload(const WebDownload&) = delete;
  WebDownload& operator=(const WebDownload&) = delete;
  ~WebDownload();

  // True once the result is handed to the main thread (also for a failure).
  bool isDone() const;
  bool ok() const;
  const std::string& address() const;
  // The picture, or the placeholder after a failure; empty until done.
  const std::shared_ptr<Texture>& texture() const;
  // A sprite of the whole of that picture, pivot at the centre (made with it, off the main
  // thread); empty until done.
  const std::shared_ptr<Sprite>& sprite() const;
  // Why it failed; empty when it did not.
  const std::string& error() const;
  void cancel();

  // Awaitable from a timed routine.
  WaitUntil operator co_await() const&;

 private:
  std::shared_ptr<DownloadJob> job_;
};

// A download of the run that has finished, for tools that list them.
struct FinishedDownload {
  std::string address;
  bool ok = false;
  int width = 0, height = 0;
};

class WebDownloads final : public EngineSystem {
 public:
  // `files` serves getContent() (none: those fail). `decode` turns bytes into a texture; it runs
  // on the worker, outside any lock the main thread takes.
  explicit WebDownloads(Log& log, DownloadLimits limits = {}, const ContentFiles* files = nullptr,
                        PictureDecoder decode = {});
  ~WebDownloads() override;

  // Adds the downloads to a run (or takes the ones there).
  static WebDownloads& install(Engine& engine, DownloadLimits limits = {});
  // The run's downloads; a std::logic_error when the run has none.
  static WebDownloads& require(Engine& engine);

  // Starts (or queues) a download of an http or https address. Any other address (file:, a
  // content:// one, one with no scheme) fails without being opened.
  WebDownload get(std::string address);
  // A picture of the run's own content ("ad_assets/x.png"), read through the content store's
  // files; its address reads "content://ad_assets/x.png".
  WebDownload getContent(std::string_view contentPath);

  // Requested and not yet handed over (cancelled ones excluded).
  std::size_t pending() const;
  // The most recent downloads handed over (at most kKeptFinished), in the order they finished,
  // and how many were handed over in all: a long run does not pile them up.
  static constexpr std::size_t kKeptFinished = 256;
  std::vector<FinishedDownload> finished() const;
  std::size_t finishedCount() const { return finishedCount_; }
  const DownloadLimits& limits() const { return limits_; }

  // Start of the frame: the results finished since the last frame, in the order they finished.
  void onInput() override;

  // The texture a failed download yields.
  static std::shared_ptr<Texture> placeholder();

 private:
  WebDownload start(std::string address, bool fromContent);

  Log& log_;
  DownloadLimits limits_;
  std::shared_ptr<DownloadCore> core_;
  std::vector<std::shared_ptr<DownloadJob>> waiting_;  // requested, not yet handed over
  std::vector<std::shared_ptr<DownloadJob>> handingOver_;
  // The hand-off writes into room made ahead: the finished ones, a ring of kKeptFinished.
  struct FinishedRecord {
    std::shared_ptr<const std::string> address;
    bool ok = false;
    int width = 0, height = 0;
  };
  std::vector<FinishedRecord> finished_;
  std::size_t finishedCount_ = 0;
};

}  // namespace engine
