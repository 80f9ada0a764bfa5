#pragma once
// RIFF/WAVE decoding by hand: PCM 8/16-bit and 32-bit float, mono or stereo.
#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/decoded_audio.h"

namespace engine {

// Throws std::runtime_error mentioning `label` (the file) for anything truncated, malformed or
// unsupported. Never reads outside `bytes`.
DecodedAudio decodeWav(std::span<const std::uint8_t> bytes, const std::string& label);

}  // namespace engine
