#pragma once
// A small canvas world for the interface tests: an engine with the canvas installed, a probe
// component whose operations record what buttons call, and scenes written inline.
#include <memory>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/install_ui.h"

namespace engine::ui::testing {

struct Calls {
  std::vector<std::string> lines;
};

// Records its operations into the run's Calls.
class Probe : public Component {
 public:
  std::string label;
  void Ping() { record("Ping"); }
  void Say(const std::string& word) { record("Say " + word); }
  void Fail() { throw std::runtime_error("probe " + label + " failed"); }
  void record(const std::string& what) { engine().statics<Calls>().lines.push_back(label + ": " + what); }

  template <typename V>
  void fields(V& v) {
    v("label", label);
  }
};

struct UiWorld {
  std::unique_ptr<Engine> e;
  CaptureSink log;

  explicit UiWorld(int screenW = 1080, int screenH = 1920) {
    e = std::make_unique<Engine>(EngineConfig{.contentRoot = KA_TEST_DATA});
    e->log().addSink(&log);
    e->input().screenWidth = screenW;
    e->input().screenHeight = screenH;
    installUi(*e);
    e->registry().add<Probe>("Probe").op("Ping", &Probe::Ping).op("Say", &Probe::Say).op("Fail", &Probe::Fail);
  }

  // Builds a scene file's objects into the active scene and wakes them.
  void build(const std::string& json) {
    SceneDocument doc = SceneLoader::parseText(json, "inline.json");
    SceneLoader::build(*e, doc, e->activeScene(), nullptr);
  }
  SceneObject& at(const std::string& path) {
    SceneObject* o = e->findPath(path);
    if (!o) throw std::runtime_error("no object at " + path);
    return *o;
  }
  template <typename T>
  T& get(const std::string& path) {
    T* c = at(path).getComponent<T>();
    if (!c) throw std::runtime_error("no such component at " + path);
    return *c;
  }
  // One frame with one touch.
  void touch(TouchPhase phase, float x, float y) {
    Touch t;
    t.phase = phase;
    t.position = {x, y};
    e->input().queueTouch(t);
    e->frame(1.0 / 60);
  }
  void tap(float x, float y) {
    touch(TouchPhase::Began, x, y);
    touch(TouchPhase::Ended, x, y);
  }
  std::vector<std::string>& calls() { return e->statics<Calls>().lines; }
};

}  // namespace engine::ui::testing
