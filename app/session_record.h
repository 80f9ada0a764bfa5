#pragma once
// A window session written down as a scenario file, one command a line, as it is played: the
// seed, the preferences, market and host answers the game started from, then per frame its time step, its
// first touch and the host callbacks delivered in it. `knockabout --headless --replay RECORD`
// plays it back exactly and prints the digest that the window wrote at its end. Each frame's lines
// reach the file at once, so a record of a session that crashed plays up to its last frame.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.h"

namespace app {

struct SessionStart {
  std::string gameVersion{};
  std::string contentDigest{};
  std::uint32_t seed = 0;
  int screenWidth = 0, screenHeight = 0;
  std::map<std::string, std::int32_t> prefs{};  // what the store held before boot
  // The host's answers to its two queries, when the window's host answers from settings.
  std::optional<std::int32_t> adType{}, language{};
  // The ad manager's market when the command line set it (--market): CN or EN.
  std::optional<std::string> market{};
  // How the window's host answered rewarded videos ("complete after 3 s"): its answers are in
  // the record as the callbacks they posted, so this is written for the reader only.
  std::optional<std::string> videoAnswer{};
  std::string firstScene = "Boot";  // the built-in scene the session opened first
};

struct RecordedCallback {
  std::string method;
  std::optional<std::string> arg;
};

class SessionRecorder {
 public:
  // Starts the record at `file` (its folder is made); throws std::runtime_error when it cannot
  // be written.
  SessionRecorder(std::filesystem::path file, const SessionStart& start);

  const std::filesystem::path& file() const { return file_; }
  // One frame as the game played it. `screenWidth/Height` is the screen it played on.
  void frame(double dt, int screenWidth, int screenHeight, const std::vector<RecordedCallback>& delivered,
             const std::optional<engine::Touch>& firstTouch);
  // The back key was pressed before the frame about to be written.
  void backKey() { writeLine("back"); }
  // The closing digest ("# digest HASH" for the reader, then the command that prints it again).
  void finish(std::string_view digest);
  bool finished() const { return finished_; }
  // The record so far with the digest of this moment, as a file of its own (a bug report).
  void saveCopy(const std::filesystem::path& copy, std::string_view digest) const;

 private:
  void writeLine(const std::string& line);

  std::filesystem::path file_;
  std::ofstream out_;
  int screenWidth_ = 0, screenHeight_ = 0;
  bool finished_ = false;
};

// Text that reads back as exactly the same number (shortest round trip).
std::string exactNumber(double value);
std::string exactNumber(float value);

// Where a window keeps its session records: `folder`/session-DATE.scn; the oldest are removed so
// that at most `keep` stay. The file name of a new record of now.
std::filesystem::path newSessionRecordFile(const std::filesystem::path& folder, std::size_t keep);
// A name with the date for a saved copy: `folder`/report-DATE.scn (never an existing file).
std::filesystem::path newReportFile(const std::filesystem::path& folder);

// The records' version facts: this build's game version, and a digest of the content the run
// reads (every file under a folder, by relative path and bytes; or one archive file).
std::string gameVersion();
std::string contentDigest(const std::filesystem::path& contentRoot);

}  // namespace app
