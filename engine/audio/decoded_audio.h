#pragma once
// What a decoder hands back before it becomes a clip.
#include <cstdint>
#include <vector>

namespace engine {

struct DecodedAudio {
  int channels = 0;
  int sampleRate = 0;
  std::vector<std::int16_t> samples;  // interleaved
};

}  // namespace engine
