/*
 * Chooses the device for a run. Capture is tested before headless, so a headless run can still
 * record.
 */
#include "engine/audio/audio_device.h"

#include <stdexcept>

#include "engine/audio/null_audio_device.h"
#include "engine/audio/openal_audio_device.h"
#include "engine/log/log.h"

namespace engine {

AudioDevice::~AudioDevice() = default;

std::unique_ptr<AudioDevice> openAudioDevice(const AudioDeviceOptions& options, Log& log) {
  if (options.captureFile) return OpenALAudioDevice::openLoopback(*options.captureFile, &log);
  if (options.headless) return std::make_unique<NullAudioDevice>();
  // Only a std::runtime_error from opening the output falls back to silence; a failed capture
  // above reaches the caller.
  try {
    return OpenALAudioDevice::openOutput(options.outputDevice, &log);
  } catch (const std::runtime_error& e) {
    log.warningf("Audio: {}; playing without sound", e.what());
    return std::make_unique<NullAudioDevice>();
  }
}

}  // namespace engine
