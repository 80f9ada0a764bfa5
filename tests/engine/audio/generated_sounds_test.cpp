// The sounds tools/gen_sounds.py writes into content/audio: present, decodable, audible, and the
// music loops seamless.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/audio_clip.h"
#include "tests/engine/audio/audio_test_support.h"

namespace engine {
namespace {

std::shared_ptr<AudioClip> load(const char* name) {
  return loadAudioClip(std::filesystem::path(KA_CONTENT_DIR) / "audio" / (std::string(name) + ".wav"));
}

int peak(const AudioClip& clip) {
  int p = 0;
  for (std::int16_t s : clip.samples()) p = std::max(p, std::abs(static_cast<int>(s)));
  return p;
}

TEST(GeneratedSounds, EffectsAreShortAudibleAndUnclipped) {
  for (const char* name : {"hitRole", "fly", "hitGround", "btn", "woodenboxbroken", "btntrigger", "en"}) {
    SCOPED_TRACE(name);
    auto clip = load(name);
    EXPECT_EQ(clip->name(), name);
    EXPECT_GT(clip->length(), 0.03f);
    EXPECT_LT(clip->length(), 1.5f);
    EXPECT_GT(peak(*clip), 16000);
    EXPECT_LT(peak(*clip), 32767);
    // Starts and ends in silence, so no effect clicks.
    EXPECT_LT(std::abs(clip->samples().front()), 200);
    EXPECT_LT(std::abs(clip->samples().back()), 200);
  }
}

TEST(GeneratedSounds, MusicLoopsMeetThemselvesWithoutAClick) {
  struct Loop {
    const char* name;
    int bpm;
  };
  std::vector<std::vector<std::int16_t>> seen;
  for (Loop loop : {Loop{"bgm", 120}, Loop{"levelBgm", 140}, Loop{"resultBgm", 100}}) {
    SCOPED_TRACE(loop.name);
    auto clip = load(loop.name);
    // Long enough that no passage is heard again within three minutes (the game's music test
    // checks that sample by sample); short enough to stay under 10 MB.
    EXPECT_GE(clip->length(), 182.0f);
    EXPECT_LE(clip->length(), 225.0f);
    EXPECT_GT(testing::rms(*clip), 0.05);
    // A whole number of beats.
    double samplesPerBeat = clip->sampleRate() * 60.0 / loop.bpm;
    double beats = static_cast<double>(clip->frameCount()) / samplesPerBeat;
    EXPECT_NEAR(beats, std::round(beats), 1e-9);
    // The jump from the last sample back to the first is no bigger than a normal step.
    const auto& s = clip->samples();
    EXPECT_LT(std::abs(s.front()), 50);
    EXPECT_LT(std::abs(s.back() - s.front()), 100);
    for (const auto& other : seen) EXPECT_NE(other, s) << "two loops are the same";
    seen.push_back(s);
  }
}

}  // namespace
}  // namespace engine
