#include "engine/net/web_downloads.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "engine/content/content_store.h"
#include "engine/net/ca_bundle.h"
#include "engine/net/picture_decoder.h"

namespace engine {

struct DownloadJob {
  // Shared with the list of finished downloads, which then keeps it without a copy.
  std::shared_ptr<const std::string> address;
  bool fromContent = false;  // read through the content's files, not fetched
  std::weak_ptr<DownloadCore> core;
  std::atomic<bool> cancelled{false};
  // Written by the worker; read by the main thread once the job is in the core's done list.
  std::vector<std::uint8_t> body;
  std::size_t cap = 0;
  bool tooLarge = false;
  std::string error;
  std::shared_ptr<Texture> texture;  // the placeholder after a failure
  std::shared_ptr<Sprite> sprite;    // made here too, so the hand-off only moves pointers
  CURL* easy = nullptr;
  char curlError[CURL_ERROR_SIZE] = {};
  // Main thread only.
  bool handedOver = false;
};

struct DownloadCore {
  DownloadLimits limits;
  const std::string caBundle = findCaBundle();
  const ContentFiles* files = nullptr;
  PictureDecoder decode;
  std::mutex mutex;
  std::deque<std::shared_ptr<DownloadJob>> queue;
  std::vector<std::shared_ptr<DownloadJob>> done;
  bool stopping = false;
  CURLM* multi = nullptr;
  std::thread worker;
  // Worker only: the pictures it made, for the budget of pictures held.
  std::vector<std::weak_ptr<Texture>> made;

  ~DownloadCore() {
    if (multi) curl_multi_cleanup(multi);
  }
  void wake() { curl_multi_wakeup(multi); }
  void run();
  void begin(DownloadJob& job);
  void end(DownloadJob& job, CURLcode result);
  void readContent(DownloadJob& job);
  // Decodes into the job, unless the pictures still held leave no room for one more.
  void decodeInto(DownloadJob& job, std::span<const std::uint8_t> bytes);
  // The job's picture (or the placeholder) and its sprite, before it goes to the done list.
  void finish(DownloadJob& job);
};

namespace {

std::once_flag curlInit;

// libcurl calls this for each piece of the body. Returning less than it was given makes the
// transfer fail, which is how both a cancel and an oversized body stop it.
std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& job = *static_cast<DownloadJob*>(user);
  std::size_t n = size * count;
  if (job.cancelled) return 0;
  // Tested before appending, so the body never grows past the cap: with a cap of 100 and 90 bytes
  // stored, a piece of 10 fits and one of 11 aborts.
  if (job.body.size() + n > job.cap) {
    job.tooLarge = true;
    return 0;  // aborts the transfer
  }
  job.body.insert(job.body.end(), data, data + n);
  return n;
}

std::string stemOf(const std::string& address) {
  // The query is cut off first, because it may itself contain slashes.
  std::string path = address.substr(0, address.find_first_of("?#"));
  std::size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.find('.');
  // A leading dot is kept, so ".png" stays as it is and does not become an empty name.
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name.empty() ? std::string("download") : name;
}

// The scheme is compared case-blind, as libcurl does; libcurl's own protocol list below is the
// second fence.
bool isWebAddress(std::string_view address) {
  auto startsWith = [&](std::string_view scheme) {
    if (address.size() <= scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(address[i])) != scheme[i]) return false;
    return true;
  };
  return startsWith("http://") || startsWith("https://");
}

}  // namespace

void DownloadCore::begin(DownloadJob& job) {
  CURL* e = curl_easy_init();
  if (!e) {
    job.error = "cannot start a transfer";
    return;
  }
  job.easy = e;
  job.cap = limits.maxBytes;
  curl_easy_setopt(e, CURLOPT_URL, job.address->c_str());
  curl_easy_setopt(e, CURLOPT_PRIVATE, &job);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, job.curlError);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(limits.maxRedirects));
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectSeconds * 1000));
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalSeconds * 1000));
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, writeBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &job);
  if (!caBundle.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, caBundle.c_str());
  curl_multi_add_handle(multi, e);
}

void DownloadCore::end(DownloadJob& job, CURLcode result) {
  long status = 0;
  curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &status);
  curl_multi_remove_handle(multi, job.easy);
  curl_easy_cleanup(job.easy);
  job.easy = nullptr;
  if (job.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
    job.error = "larger than " + std::to_string(limits.maxBytes) + " bytes";
  } else if (result == CURLE_OPERATION_TIMEDOUT) {
    job.error = "timed out";
  } else if (result != CURLE_OK) {
    job.error = job.curlError[0] ? job.curlError : curl_easy_strerror(result);
  } else if (status >= 400) {
    job.error = "HTTP " + std::to_string(status);
  } else {
    decodeInto(job, job.body);
  }
  job.body = {};
  job.body.shrink_to_fit();
}

void DownloadCore::readContent(DownloadJob& job) {
  std::string path = job.address->substr(std::string_view(kContentScheme).size());
  // Called without the lock: the main thread hands results over while a picture decodes.
  try {
    if (!files) throw std::runtime_error("the run has no content");
    std::vector<std::uint8_t> bytes = files->read(files->contentPath(path));
    if (bytes.size() > limits.maxBytes) throw std::runtime_error("larger than " + std::to_string(limits.maxBytes) + " bytes");
    decodeInto(job, bytes);
  } catch (const std::exception& e) {
    job.error = e.what();
  }
}

void DownloadCore::decodeInto(DownloadJob& job, std::span<const std::uint8_t> bytes) {
  std::size_t held = 0;
  std::erase_if(made, [&](const std::weak_ptr<Texture>& w) {
    auto t = w.lock();
    if (t) held += t->rgba().size();
    return !t;
  });
  if (held + kMaxShownPictureBytes > limits.heldPictureBytes) {
    job.error = "over the memory budget for downloaded pictures (" + std::to_string(held) + " of " +
                std::to_string(limits.heldPictureBytes) + " bytes held)";
    return;
  }
  try {
    job.texture = decode(bytes, stemOf(*job.address));
    made.push_back(job.texture);
  } catch (const std::exception& e) {
    job.error = e.what();
  }
}

void DownloadCore::finish(DownloadJob& job) {
  if (job.cancelled) return;
  if (!job.error.empty()) job.texture = WebDownloads::placeholder();
  job.sprite = Sprite::wholeTexture(job.texture);
}

void DownloadCore::run() {
  std::vector<std::shared_ptr<DownloadJob>> running;
  for (;;) {
    std::vector<std::shared_ptr<DownloadJob>> finishedNow, starting;
    {
      std::lock_guard lock(mutex);
      if (stopping) break;
      while (static_cast<int>(running.size() + starting.size()) < limits.maxRunning && !queue.empty()) {
        auto job = std::move(queue.front());
        queue.pop_front();
        if (!job->cancelled) starting.push_back(std::move(job));
      }
    }
    for (auto& job : starting) {
      if (job->fromContent) {
        readContent(*job);
        finishedNow.push_back(std::move(job));
      } else if (!isWebAddress(*job->address)) {
        job->error = "not an http or https address";
        finishedNow.push_back(std::move(job));
      } else {
        begin(*job);
        if (job->easy) running.push_back(std::move(job));
        else finishedNow.push_back(std::move(job));
      }
    }
    for (auto it = running.begin(); it != running.end();) {
      if ((*it)->cancelled) {
        curl_multi_remove_handle(multi, (*it)->easy);
        curl_easy_cleanup((*it)->easy);
        (*it)->easy = nullptr;
        it = running.erase(it);
      } else {
        ++it;
      }
    }
    int still = 0;
    curl_multi_perform(multi, &still);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      DownloadJob* raw = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
      CURLcode result = msg->data.result;
      auto it = std::find_if(running.begin(), running.end(), [&](auto& j) { return j.get() == raw; });
      if (it == running.end()) continue;
      end(**it, result);
      finishedNow.push_back(std::move(*it));
      running.erase(it);
    }
    if (!finishedNow.empty()) {
      for (auto& j : finishedNow) finish(*j);
      std::lock_guard lock(mutex);
      for (auto& j : finishedNow) done.push_back(std::move(j));
      continue;  // room for queued ones at once
    }
    curl_multi_poll(multi, nullptr, 0, 200, nullptr);
  }
  for (auto& j : running) {
    curl_multi_remove_handle(multi, j->easy);
    curl_easy_cleanup(j->easy);
    j->easy = nullptr;
  }
}

// ---------------------------------------------------------------- handle

WebDownload& WebDownload::operator=(WebDownload&& o) noexcept {
  if (this != &o) {
    // The old download loses its only handle here, so it is cancelled first. The self-check keeps
    // a handle from cancelling its own job.
    cancel();
    job_ = std::move(o.job_);
  }
  return *this;
}

WebDownload::~WebDownload() { cancel(); }

bool WebDownload::isDone() const { return job_ && job_->handedOver; }
bool WebDownload::ok() const { return isDone() && job_->error.empty(); }
const std::string& WebDownload::address() const {
  static const std::string none;
  return job_ ? *job_->address : none;
}
const std::shared_ptr<Texture>& WebDownload::texture() const {
  static const std::shared_ptr<Texture> none;
  return isDone() ? job_->texture : none;
}
const std::shared_ptr<Sprite>& WebDownload::sprite() const {
  static const std::shared_ptr<Sprite> none;
  return isDone() ? job_->sprite : none;
}
const std::string& WebDownload::error() const {
  static const std::string none;
  return isDone() ? job_->error : none;
}

// Has no effect on an empty handle or after the result was handed over. A cancelled job is never
// handed over, so isDone() stays false for it.
void WebDownload::cancel() {
  if (!job_ || job_->handedOver || job_->cancelled) return;
  job_->cancelled = true;
  if (auto core = job_->core.lock()) core->wake();
}

WaitUntil WebDownload::operator co_await() const& {
  // Captures the handle by address, so the handle must stay in place while a routine waits on it.
  // An empty handle does not wait at all.
  return WaitUntil{[this] { return !job_ || isDone(); }};
}

// ---------------------------------------------------------------- the run's downloads

WebDownloads::WebDownloads(Log& log, DownloadLimits limits, const ContentFiles* files, PictureDecoder decode)
    : log_(log), limits_(limits) {
  std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  core_ = std::make_shared<DownloadCore>();
  core_->limits = limits_;
  core_->files = files;
  core_->decode = decode ? std::move(decode) : PictureDecoder(decodePicture);
  core_->multi = curl_multi_init();
  if (!core_->multi) throw std::runtime_error("web downloads: cannot start libcurl");
  finished_.reserve(kKeptFinished);
  core_->worker = std::thread([core = core_.get()] { core->run(); });
}

WebDownloads::~WebDownloads() {
  {
    std::lock_guard lock(core_->mutex);
    core_->stopping = true;
  }
  core_->wake();
  core_->worker.join();
}

WebDownloads& WebDownloads::install(Engine& engine, DownloadLimits limits) {
  // Limits passed to a later call are ignored; the first installation keeps its own.
  if (auto* d = engine.system<WebDownloads>()) return *d;
  return engine.addSystem(std::make_unique<WebDownloads>(engine.log(), limits, &engine.content().files()));
}

WebDownloads& WebDownloads::require(Engine& engine) {
  auto* d = engine.system<WebDownloads>();
  if (!d) throw std::logic_error("no web downloads: the run has none installed");
  return *d;
}

WebDownload WebDownloads::get(std::string address) { return start(std::move(address), false); }

WebDownload WebDownloads::getContent(std::string_view contentPath) {
  return start(kContentScheme + std::string(contentPath), true);
}

WebDownload WebDownloads::start(std::string address, bool fromContent) {
  auto job = std::make_shared<DownloadJob>();
  job->address = std::make_shared<const std::string>(std::move(address));
  job->fromContent = fromContent;
  job->core = core_;
  waiting_.push_back(job);
  {
    std::lock_guard lock(core_->mutex);
    core_->queue.push_back(job);
  }
  core_->wake();
  return WebDownload(std::move(job));
}

std::size_t WebDownloads::pending() const {
  return static_cast<std::size_t>(
      std::count_if(waiting_.begin(), waiting_.end(), [](auto& j) { return !j->cancelled && !j->handedOver; }));
}

void WebDownloads::onInput() {
  {
    std::lock_guard lock(core_->mutex);
    handingOver_.swap(core_->done);  // both lists keep their room: no allocation either side
  }
  for (auto& job : handingOver_) {
    if (job->cancelled) continue;
    if (!job->error.empty()) log_.warningf("download {0} failed: {1}", *job->address, job->error);
    job->handedOver = true;
    if (finished_.size() < kKeptFinished) {
      finished_.push_back({job->address, job->error.empty(), job->texture->width(), job->texture->height()});
    } else {
      finished_[finishedCount_ % kKeptFinished] = {job->address, job->error.empty(), job->texture->width(),
                                                   job->texture->height()};
    }
    ++finishedCount_;
  }
  handingOver_.clear();
  std::erase_if(waiting_, [](auto& j) { return j->cancelled || j->handedOver; });
}

std::vector<FinishedDownload> WebDownloads::finished() const {
  std::vector<FinishedDownload> list;
  list.reserve(finished_.size());
  std::size_t oldest = finished_.size() < kKeptFinished ? 0 : finishedCount_ % kKeptFinished;
  for (std::size_t i = 0; i < finished_.size(); ++i) {
    const FinishedRecord& r = finished_[(oldest + i) % finished_.size()];
    list.push_back({*r.address, r.ok, r.width, r.height});
  }
  return list;
}

std::shared_ptr<Texture> WebDownloads::placeholder() {
  constexpr int kSide = 8;
  std::vector<std::uint8_t> rgba(kSide * kSide * 4);
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = rgba[i + 1] = rgba[i + 2] = 200;
    rgba[i + 3] = 255;
  }
  return std::make_shared<Texture>("placeholder", kSide, kSide, std::move(rgba));
}

}  // namespace engine
