#include "engine/audio/audio_system.h"

#include <algorithm>
#include <stdexcept>

#include "engine/audio/audio_source.h"
#include "engine/audio/null_audio_device.h"
#include "engine/content/content_store.h"
#include "engine/scene/engine.h"

namespace engine {

// A null device is replaced, so sources can use device() unchecked.
AudioSystem::AudioSystem(Engine& engine, std::unique_ptr<AudioDevice> device)
    : engine_(engine), device_(device ? std::move(device) : std::make_unique<NullAudioDevice>()) {}

// Sources may outlive the system; clearing system_ keeps their destructors from calling into it.
AudioSystem::~AudioSystem() {
  for (AudioSource* s : sources_) {
    s->detachVoice();
    s->system_ = nullptr;
  }
}

void AudioSystem::setDevice(std::unique_ptr<AudioDevice> device) {
  if (!device) throw std::invalid_argument("the audio system needs a device");
  // Voice ids belong to the old device, so they are destroyed before it is replaced. Attaching
  // then restarts each playing source at its current position.
  for (AudioSource* s : sources_) s->detachVoice();
  device_ = std::move(device);
  for (AudioSource* s : sources_) s->attachVoice(*this);
}

void AudioSystem::add(AudioSource& source) {
  if (source.system_ == this) return;
  sources_.push_back(&source);
  source.attachVoice(*this);
}

void AudioSystem::remove(AudioSource& source) {
  if (source.system_ != this) return;
  source.detachVoice();
  source.system_ = nullptr;
  std::erase(sources_, &source);
}

void AudioSystem::onFrameEnd() {
  double dt = engine_.time().deltaTime;
  // Sources go first, so gains they push are in place when the device advances by the same time.
  for (AudioSource* s : sources_) s->advance(dt);
  device_->advance(dt);
}

void installAudio(Engine& engine) {
  if (engine.system<AudioSystem>()) return;
  engine.registry().add<AudioSource>("AudioSource");
  engine.addSystem(std::make_unique<AudioSystem>(engine, std::make_unique<NullAudioDevice>()));
  // Clips by address, and the clips that scene files name, decoded on the content's workers.
  auto decode = [](const ContentFiles& files, const std::string& file, const std::string& name) {
    return std::shared_ptr<void>(loadAudioClipFromContent(files, file, name));
  };
  engine.content().addKind<AudioClip>("audio", decode);
  engine.content().markReloadable<AudioClip>();
  engine.content().addNamedAssets<AudioClip>("audio", {".wav", ".ogg"}, decode);
}

void captureAudioTo(Engine& engine, const std::filesystem::path& file) {
  AudioSystem* system = engine.system<AudioSystem>();
  if (!system) throw std::runtime_error("this run has no audio system to capture");
  // The device is opened before setDevice runs, so if that throws, the current one stays in use.
  system->setDevice(openAudioDevice({.headless = true, .captureFile = file}, engine.log()));
}

}  // namespace engine
