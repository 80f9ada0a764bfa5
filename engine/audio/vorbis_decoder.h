#pragma once
// OGG Vorbis decoding through stb_vorbis.
#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/decoded_audio.h"

namespace engine {

// Throws std::runtime_error mentioning `label` (the file) when the stream cannot be decoded or
// has more than two channels.
DecodedAudio decodeVorbis(std::span<const std::uint8_t> bytes, const std::string& label);

}  // namespace engine
