/*
 * Turns the names that scene files use into shared audio objects. Each load goes through the
 * content cache under the name it was given, and the lambda passed along builds the object. A
 * group load first loads its mixer the same way, so all groups of one mixer name read the same
 * volumes.
 */
#include "engine/audio/audio_assets.h"

#include <stdexcept>
#include <system_error>

#include "engine/content/content_store.h"
#include "engine/scene/engine.h"

namespace engine {

// A group without a mixer gives the bare group name, such as "SFX", which the group loader refuses
// because it has no slash.
std::string AudioMixerGroup::name() const {
  std::string group(audioGroupName(this->group));
  return mixer ? mixer->name() + "/" + group : group;
}

std::shared_ptr<AudioClip> AssetTraits<AudioClip>::load(Engine& engine, const std::string& name) {
  if (name.empty()) throw std::invalid_argument("an audio clip needs a name");
  ContentStore& content = engine.content();
  return content.cached<AudioClip>(name, [&]() -> std::shared_ptr<AudioClip> {
    ContentFiles& files = content.files();
    // The order matters: when both files exist, the WAV is taken.
    for (const char* extension : {".wav", ".ogg"}) {
      std::string file = content.resolve("audio/" + name + extension);
      if (files.exists(file)) return loadAudioClipFromContent(files, file, name);
    }
    throw std::runtime_error("no audio clip " + name + " (audio/" + name + ".wav or .ogg) in " +
                             content.root().string());
  });
}

std::shared_ptr<AudioMixerAsset> AssetTraits<AudioMixerAsset>::load(Engine& engine, const std::string& name) {
  if (name.empty()) throw std::invalid_argument("an audio mixer needs a name");
  return engine.content().cached<AudioMixerAsset>(name, [&] { return std::make_shared<AudioMixerAsset>(name); });
}

std::shared_ptr<AudioMixerGroup> AssetTraits<AudioMixerGroup>::load(Engine& engine, const std::string& name) {
  // The last slash splits the name, so "A/B/SFX" means group SFX of mixer "A/B".
  auto slash = name.rfind('/');
  std::optional<AudioGroup> group =
      slash == std::string::npos ? std::nullopt : audioGroupFromName(std::string_view(name).substr(slash + 1));
  // A name without a slash leaves the group empty; "/SFX" is caught by slash == 0.
  if (slash == 0 || !group) {
    throw std::invalid_argument("an audio mixer group is written MIXER/GROUP with GROUP one of Master, BGM, SFX, UI: " +
                                name);
  }
  std::shared_ptr<AudioMixerAsset> mixer = AssetTraits<AudioMixerAsset>::load(engine, name.substr(0, slash));
  // Cached, so every source routed to "MainMixer/SFX" holds the same group.
  return engine.content().cached<AudioMixerGroup>(name, [&] {
    return std::make_shared<AudioMixerGroup>(AudioMixerGroup{mixer, *group});
  });
}

}  // namespace engine
