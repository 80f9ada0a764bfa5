#pragma once
// OGG Vorbis decoding through libvorbisfile.
#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/decoded_audio.h"

namespace engine {

// Far above any clip of the game (long music included): a stream that decodes to more is
// refused, so a forged or endless stream costs bounded time and memory.
inline constexpr double kMaxVorbisSeconds = 15 * 60;
inline constexpr std::size_t kMaxVorbisFileBytes = 64u << 20;

// Throws std::runtime_error mentioning `label` (the file) when the stream cannot be decoded, has
// more than two channels, or is longer than kMaxVorbisSeconds.
DecodedAudio decodeVorbis(std::span<const std::uint8_t> bytes, const std::string& label);

}  // namespace engine
