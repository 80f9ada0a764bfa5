#pragma once
// A component that writes its lifecycle calls into a shared journal.
#include <string>
#include <vector>

#include "engine/scene/engine.h"

namespace engine::testing {

struct Journal {
  std::vector<std::string> lines;
  void add(const std::string& s) { lines.push_back(s); }
};

class Probe : public Component {
 public:
  Probe() = default;
  Probe(Journal* j, std::string l) : journal(j), label(std::move(l)) {}
  Journal* journal = nullptr;
  std::string label;
  Ref<Transform> target;
  Ref<Probe> peer;
  int counter = 0;

  template <typename V>
  void fields(V& v) {
    v("label", label);
    v("target", target);
    v("peer", peer);
    v("counter", counter);
  }
  void awake() override { log("awake"); }
  void onEnable() override { log("enable"); }
  void start() override { log("start"); }
  void update() override { log("update"); }
  void onDisable() override { log("disable"); }
  void onDestroy() override { log("destroy"); }
  void Ping() { log("ping"); }
  void Fail() { throw std::runtime_error("probe failed"); }
  // Reaches through its handle field, as game code does.
  void PingPeer() { peer->Ping(); }
  // An empty handle of its own making, none of its fields.
  void FailEmpty() { throw NullReferenceError(); }

 private:
  void log(const char* what) {
    if (journal) journal->add(label + "." + what);
  }
};

inline void registerProbe(Engine& e) {
  e.registry()
      .add<Probe>("Probe")
      .op("Ping", &Probe::Ping)
      .op("Fail", &Probe::Fail)
      .op("PingPeer", &Probe::PingPeer)
      .op("FailEmpty", &Probe::FailEmpty);
}

}  // namespace engine::testing
