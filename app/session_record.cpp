#include "app/session_record.h"

#include "app/scenario_quoting.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>
#include <stdexcept>

#include "game_version.h"
#ifndef KA_GAME_VERSION
#define KA_GAME_VERSION "unknown"
#endif

namespace app {

namespace fs = std::filesystem;

namespace {

// to_chars without a precision gives the fewest digits that read back to the same value, and
// ignores the locale. The type has to stay as it came: 0.1f is written as 0.1, but the same value
// widened to double would need 0.10000000149011612.
template <typename T>
std::string shortest(T value) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : fmt::format("{}", value);
}

std::string dateStamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

// A free name: NAME-DATE.scn, then NAME-DATE-2.scn, ...
fs::path freeName(const fs::path& folder, const std::string& stem) {
  fs::path file = folder / (stem + ".scn");
  for (int n = 2; fs::exists(file); ++n) file = folder / fmt::format("{}-{}.scn", stem, n);
  return file;
}

// FNV-1a: xor the byte in first, then multiply. The running hash is passed by reference so that
// several calls chain into one digest, as if their bytes were one stream.
void fnv(std::uint64_t& hash, const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    hash ^= p[i];
    hash *= 1099511628211ull;
  }
}

void hashFile(std::uint64_t& hash, const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // The last block is usually short and fails the read, yet its bytes still count through gcount.
  // A file of 20000 bytes is hashed as 16384 and then 3616.
  char buf[1 << 14];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) fnv(hash, buf, static_cast<std::size_t>(in.gcount()));
}

}  // namespace

std::string exactNumber(double value) { return shortest(value); }
std::string exactNumber(float value) { return shortest(value); }

SessionRecorder::SessionRecorder(fs::path file, const SessionStart& start) : file_(std::move(file)) {
  std::error_code ec;
  if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
  out_.open(file_, std::ios::out | std::ios::trunc);
  if (!out_) throw std::runtime_error("cannot write the session record " + file_.string());
  writeLine("# A Knockabout session as it was played. Play it back headless with");
  writeLine("#   knockabout --headless --replay " + scenarioArgument(file_.string()));
  writeLine("# or watch it with  knockabout --replay FILE  (Space pauses, Right steps a frame).");
  writeLine(fmt::format("record {} {}", scenarioArgument(start.gameVersion), scenarioArgument(start.contentDigest)));
  writeLine(fmt::format("seed {}", start.seed));
  writeLine(fmt::format("resize {} {}", start.screenWidth, start.screenHeight));
  screenWidth_ = start.screenWidth;
  screenHeight_ = start.screenHeight;
  if (!start.prefs.empty()) {
    std::string line = "prefs";
    for (const auto& [key, value] : start.prefs) line += fmt::format(" {}={}", key, value);
    writeLine(line);
  }
  if (start.adType) writeLine(fmt::format("host ggtype {}", *start.adType));
  if (start.language) writeLine(fmt::format("host language {}", *start.language));
  if (start.market) writeLine("market " + scenarioArgument(*start.market));
  if (start.videoAnswer) writeLine("# videos were answered: " + *start.videoAnswer + " (the answers follow as posts)");
  // A session opened on another scene (--scene) plays back from that scene.
  writeLine(start.firstScene == "Boot" ? std::string("boot") : "load-scene " + start.firstScene);
  out_.flush();
}

void SessionRecorder::writeLine(const std::string& line) { out_ << line << '\n'; }

void SessionRecorder::frame(double dt, int screenWidth, int screenHeight, const std::vector<RecordedCallback>& delivered,
                            const std::optional<engine::Touch>& firstTouch) {
  // Frames after finish are dropped, which keeps the digest command the last one in the file.
  if (finished_) return;
  if (screenWidth != screenWidth_ || screenHeight != screenHeight_) {
    screenWidth_ = screenWidth;
    screenHeight_ = screenHeight;
    writeLine(fmt::format("resize {} {}", screenWidth, screenHeight));
  }
  // The callbacks and any resize go before the step line, so that playback has them in place when
  // it runs that frame.
  for (const RecordedCallback& c : delivered)
    writeLine(c.arg ? fmt::format("post {} {}", scenarioArgument(c.method), scenarioArgument(*c.arg))
                    : fmt::format("post {}", scenarioArgument(c.method)));
  std::string step = "step " + exactNumber(dt);
  if (firstTouch)
    step += fmt::format(" {} {} {}", engine::touchPhaseName(firstTouch->phase), exactNumber(firstTouch->position.x),
                        exactNumber(firstTouch->position.y));
  writeLine(step);
  out_.flush();
}

void SessionRecorder::finish(std::string_view digest) {
  // A second call does nothing, so callers may finish on several exit paths without writing two
  // digests.
  if (finished_) return;
  writeLine(fmt::format("# the window's digest: {}", digest));
  writeLine("digest");
  out_.flush();
  finished_ = true;
}

void SessionRecorder::saveCopy(const fs::path& copy, std::string_view digest) const {
  std::error_code ec;
  if (copy.has_parent_path()) fs::create_directories(copy.parent_path(), ec);
  // This copies the file on disk, not the stream's buffer. It is complete only because the
  // constructor and frame flush what they write.
  fs::copy_file(file_, copy, fs::copy_options::overwrite_existing, ec);
  if (ec) throw std::runtime_error("cannot copy the session record to " + copy.string() + ": " + ec.message());
  std::ofstream out(copy, std::ios::app);
  out << fmt::format("# the window's digest when this copy was saved: {}\ndigest\n", digest);
  if (!out) throw std::runtime_error("cannot write " + copy.string());
}

// Removes old session records first, then names the new one; the file itself is not created here.
// Only regular .scn files whose names start with "session-" are candidates, so reports saved in
// the same folder are left alone. A keep of 0 turns the removal off.
fs::path newSessionRecordFile(const fs::path& folder, std::size_t keep) {
  std::error_code ec;
  std::vector<fs::path> old;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const fs::path& p = entry.path();
    if (entry.is_regular_file() && p.extension() == ".scn" && p.filename().string().starts_with("session-"))
      old.push_back(p);
  }
  // Names carry the date, so their order is their age; the new one makes keep.
  std::sort(old.begin(), old.end());
  // With keep 3 and three old records, one goes and two stay, leaving room for the new one. An
  // entry leaves the list even if its file could not be removed, so the loop ends.
  while (keep > 0 && old.size() >= keep) {
    fs::remove(old.front(), ec);
    old.erase(old.begin());
  }
  return freeName(folder, "session-" + dateStamp());
}

fs::path newReportFile(const fs::path& folder) { return freeName(folder, "report-" + dateStamp()); }

std::string gameVersion() { return KA_GAME_VERSION; }

std::string contentDigest(const fs::path& contentRoot) {
  std::uint64_t hash = 14695981039346656037ull;
  std::error_code ec;
  if (fs::is_regular_file(contentRoot, ec)) {
    hashFile(hash, contentRoot);
  } else {
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(contentRoot, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (it->is_regular_file()) files.push_back(fs::relative(it->path(), contentRoot));
    // Directory order is unspecified, so the paths are sorted to give the same digest for the same
    // tree on each run.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
      std::string name = f.generic_string();
      // The extra byte is the string's closing zero. It marks where the name ends and the content
      // begins, so that name "ab" with content "c" differs from name "a" with content "bc".
      fnv(hash, name.data(), name.size() + 1);
      hashFile(hash, contentRoot / f);
    }
  }
  return fmt::format("{:016x}", hash);
}

}  // namespace app
