// The WAV decoder on any bytes.
#include <cstdlib>
#include <span>
#include <stdexcept>

#include "engine/audio/wav_reader.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    engine::DecodedAudio a = engine::decodeWav(std::span(data, size), "fuzz.wav");
    // Samples must fill whole frames: 5 samples on 2 channels leave remainder 1 and abort. Testing
    // channels first keeps the modulo from dividing by zero.
    if (a.channels < 1 || a.channels > 2 || a.sampleRate <= 0 || a.samples.size() % a.channels != 0) std::abort();
  } catch (const std::runtime_error&) {
  }
  return 0;
}
