// The preference file as the store finds it on disk: whatever it holds, the store opens,
// logs at most one line, and what it then writes reads back the same.
#include <cstdlib>
#include <map>

#include "engine/log/log.h"
#include "engine/prefs/file_pref_store.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  const fs::path dir = fuzz::scratchDir() / "prefs";
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  const fs::path file = dir / "prefs.json";
  fuzz::writeFile(file, data, size);

  engine::Log log;
  engine::CaptureSink capture;
  log.addSink(&capture);
  engine::FilePrefStore store(file, log);
  if (capture.lines.size() > 1) std::abort();
  auto entries = store.entries();
  std::map<std::string, int> want(entries.begin(), entries.end());
  store.setInt("fuzz-check", 1);
  want["fuzz-check"] = 1;
  engine::FilePrefStore again(file, log);
  auto read = again.entries();
  if (std::map<std::string, int>(read.begin(), read.end()) != want) std::abort();
  return 0;
}
