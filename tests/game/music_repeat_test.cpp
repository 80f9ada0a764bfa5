// The music loops as a player hears them, looped for three minutes: no passage of 2 s comes back
// sample for sample, at any distance (the loop's own end included).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace {

constexpr double kListenSeconds = 180;
constexpr double kPassageSeconds = 2;
constexpr std::size_t kBlock = 441;  // 20 ms at 22050 Hz: anchors every block

// The first repeat found: a passage at `first` that comes again `lag` samples later.
struct Repeat {
  std::size_t first = 0, lag = 0;
};

std::optional<Repeat> firstRepeat(const std::vector<std::int16_t>& x, std::size_t passage) {
  constexpr std::uint64_t kBase = 1000003;
  std::uint64_t top = 1;  // kBase^(kBlock-1)
  for (std::size_t i = 1; i < kBlock; ++i) top *= kBase;
  auto value = [&](std::size_t i) { return static_cast<std::uint64_t>(static_cast<std::uint16_t>(x[i])); };
  // Every 2 s passage holds a whole anchor block; a repeat of it repeats that block. Silent blocks
  // are left out: silence coming back is not a passage heard again.
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> anchors;
  std::uint64_t h = 0;
  for (std::size_t q = 0; q + kBlock <= x.size(); ++q) {
    if (q == 0) {
      for (std::size_t i = 0; i < kBlock; ++i) h = h * kBase + value(i);
    } else {
      h = (h - value(q - 1) * top) * kBase + value(q + kBlock - 1);
    }
    if (auto it = anchors.find(h); it != anchors.end()) {
      for (std::size_t p : it->second) {
        std::size_t lag = q - p;
        if (!std::equal(x.begin() + p, x.begin() + p + kBlock, x.begin() + q)) continue;
        std::size_t start = p, end = p + kBlock;
        while (start > 0 && x[start - 1] == x[start - 1 + lag]) --start;
        while (end + lag < x.size() && x[end] == x[end + lag]) ++end;
        if (end - start >= passage) return Repeat{start, lag};
      }
    }
    if (q % kBlock == 0) {
      bool silent = std::all_of(x.begin() + q, x.begin() + q + kBlock, [](std::int16_t s) { return s == 0; });
      if (!silent) anchors[h].push_back(q);
    }
  }
  return std::nullopt;
}

TEST(MusicLoops, NoTwoSecondPassageComesBackWithinThreeMinutes) {
  for (const char* name : {"bgm", "levelBgm", "resultBgm"}) {
    SCOPED_TRACE(name);
    auto clip = engine::loadAudioClip(std::filesystem::path(KA_CONTENT_DIR) / "audio" / (std::string(name) + ".wav"));
    ASSERT_TRUE(clip);
    ASSERT_EQ(clip->channels(), 1);
    const std::vector<std::int16_t>& loop = clip->samples();
    auto rate = static_cast<std::size_t>(clip->sampleRate());
    std::vector<std::int16_t> heard;
    std::size_t length = static_cast<std::size_t>((kListenSeconds + kPassageSeconds) * static_cast<double>(rate));
    while (heard.size() < length)
      heard.insert(heard.end(), loop.begin(), loop.begin() + std::min(loop.size(), length - heard.size()));
    auto repeat = firstRepeat(heard, static_cast<std::size_t>(kPassageSeconds * static_cast<double>(rate)));
    EXPECT_FALSE(repeat) << "the passage at " << static_cast<double>(repeat->first) / static_cast<double>(rate)
                         << " s comes again " << static_cast<double>(repeat->lag) / static_cast<double>(rate)
                         << " s later (the loop is " << static_cast<double>(loop.size()) / static_cast<double>(rate)
                         << " s)";
  }
}

}  // namespace
