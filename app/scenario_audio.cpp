// The runner's audio: what the audio manager's sources do, and its mixer's volumes.
#include <string>

#include "app/scenario.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/fields.h"
#include "game/audio/audio_manager.h"

namespace app {

namespace {

std::string describe(int index, const engine::AudioSource& s, bool pooled) {
  const char* state = engine::enumName(s.state());
  return "audio " + std::to_string(index) + " clip=" + (s.clip() ? s.clip()->name() : std::string("none")) +
         " group=" + (s.outputGroup() ? std::string(engine::audioGroupName(s.outputGroup()->group)) : "none") +
         " volume=" + engine::formatFloat(s.volume()) + " pitch=" + engine::formatFloat(s.pitch()) +
         " loop=" + (s.loop() ? "true" : "false") + " state=" + state + " pooled=" + (pooled ? "true" : "false");
}

}  // namespace

void addAudioCommands(CommandTable& t) {
  // audio: every source of the audio manager (its own, then the pool's in creation order) and
  // which one plays the current music.
  t["audio"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    if (!a.empty()) throw ScenarioError("usage: audio");
    game::AudioManager_ZAP* m = game::AudioManager_ZAP::Instance();
    if (!m) throw ScenarioError("no audio manager");
    std::vector<engine::AudioSource*> sources = m->object().getComponents<engine::AudioSource>();
    for (engine::AudioSource* p : m->pooledSources()) sources.push_back(p);
    std::string current = "none";
    for (std::size_t i = 0; i < sources.size(); ++i) {
      s.print(describe(static_cast<int>(i), *sources[i], m->isIdle(*sources[i])));
      if (m->currentBGM == sources[i]) current = std::to_string(i);
    }
    s.print("audio current=" + current);
  };
  // mixer: the audio manager's mixer, each exposed parameter with its value in decibels.
  t["mixer"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    if (!a.empty()) throw ScenarioError("usage: mixer");
    game::AudioManager_ZAP* m = game::AudioManager_ZAP::Instance();
    if (!m) throw ScenarioError("no audio manager");
    if (!m->audioMixer) throw ScenarioError("the audio manager has no mixer");
    const engine::AudioMixer& mixer = m->audioMixer->mixer();
    for (std::string_view name : engine::AudioMixer::parameterNames()) {
      float dB = 0;
      mixer.getFloat(name, dB);
      s.print("mixer " + std::string(name) + " = " + engine::formatFloat(dB) + " dB");
    }
  };
}

}  // namespace app
