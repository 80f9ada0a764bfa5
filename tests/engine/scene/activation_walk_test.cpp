/*
 * Changes the hierarchy from inside a lifecycle callback, while the engine is still walking a
 * parent's children, and checks that no sibling misses or repeats a wake-up or a sleep. Stage
 * builds the tree, a test hangs one of the kChanges on the first child, and flipping the parent's
 * active flag starts the walk. Counter tallies its callbacks in a map kept in the engine's
 * statics, and Stage reads the same map afterwards. The hook has to be in place before the flip,
 * since it fires on the first matching callback.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "scene_test_support.h"

using namespace engine;
using namespace engine::testing;

namespace {

// Counts its wake-ups and sleeps, and runs a hook at one of them.
using Counts = std::map<std::string, int>;

class Counter : public Component {
 public:
  std::function<void(Counter&)> onAwake, onEnabled, onDisabled;
  void awake() override {
    // The exchange empties the member before the call, so a hook that sets off further callbacks
    // on this same object cannot run twice.
    if (onAwake) std::exchange(onAwake, nullptr)(*this);
  }
  void onEnable() override {
    // Counted before the hook runs, under the object's name, so the tally outlives the component
    // and names within a stage must differ.
    ++engine().statics<Counts>()[name() + ".enable"];
    if (onEnabled) std::exchange(onEnabled, nullptr)(*this);
  }
  void onDisable() override {
    ++engine().statics<Counts>()[name() + ".disable"];
    if (onDisabled) std::exchange(onDisabled, nullptr)(*this);
  }
};

struct Stage {
  Engine e;
  // Bound to a map inside e, so e has to be declared, and thus built, before it.
  Counts& counts = e.statics<Counts>();
  SceneObject* parent = nullptr;
  SceneObject* elsewhere = nullptr;
  std::vector<SceneObject*> kids;
  std::vector<std::string> destroyed;

  Stage() { e.registry().add<Counter>("Counter"); }

  // P with children A, B, C (each with a counter), and an active root Elsewhere.
  void build(bool parentActive) {
    elsewhere = &e.createObject("Elsewhere");
    parent = &e.createObject("P");
    // Set before the children exist: under an inactive parent no counter wakes during the build,
    // which leaves time to install an awake hook.
    parent->setActive(parentActive);
    for (const char* n : {"A", "B", "C"}) {
      SceneObject& k = e.createObject(n, &parent->transform());
      k.addComponent<Counter>();
      kids.push_back(&k);
    }
  }
  Counter& counter(int i) { return *kids[i]->getComponent<Counter>(); }

  // Every object of the test that is active now was woken once more than it was put to sleep, and
  // every inactive one as often.
  void expectBalanced(int sleepsBefore = 0) {
    for (SceneObject* k : kids) {
      int on = counts[k->name() + ".enable"];
      int off = counts[k->name() + ".disable"];
      if (k->activeInHierarchy()) {
        EXPECT_EQ(on, 1 + sleepsBefore) << k->name() << " is active: woken exactly once";
        EXPECT_EQ(off, sleepsBefore) << k->name();
      } else {
        EXPECT_EQ(on, off) << k->name() << " is inactive: put to sleep as often as woken";
      }
    }
    for (const std::string& name : destroyed) {
      EXPECT_EQ(counts[name + ".enable"], 1) << name;
      EXPECT_LE(counts[name + ".disable"], 1) << name << " put to sleep once, when it goes";
    }
  }
};

using Hook = std::function<void(Stage&, Counter&)>;
struct Case {
  const char* what;
  Hook hook;
};

const Case kChanges[] = {
    {"moves itself to an active root", [](Stage& t, Counter& c) { c.transform().setParent(&t.elsewhere->transform()); }},
    {"moves itself to the scene's roots", [](Stage&, Counter& c) { c.transform().setParent(nullptr); }},
    {"destroys itself", [](Stage& t, Counter& c) {
       // Destruction waits for the end of the frame, so c.name() is still readable below; the
       // pointer must leave kids now, because it would dangle later.
       t.e.destroy(&c.object());
       std::erase(t.kids, &c.object());
       t.destroyed.push_back(c.name());
     }},
    {"moves its next sibling away", [](Stage& t, Counter&) { t.kids[1]->transform().setParent(&t.elsewhere->transform()); }},
    {"adds a sibling", [](Stage& t, Counter&) {
       SceneObject& d = t.e.createObject("D", &t.parent->transform());
       d.addComponent<Counter>();
       t.kids.push_back(&d);
     }},
    {"puts its next sibling first", [](Stage& t, Counter&) { t.kids[1]->transform().setSiblingIndex(0); }},
};

TEST(ActivationWalk, HierarchyChangesDuringWakeUpSkipNoSibling) {
  for (const Case& c : kChanges) {
    for (const char* moment : {"awake", "enable"}) {
      SCOPED_TRACE(std::string(c.what) + " in " + moment);
      Stage t;
      t.build(false);
      Hook hook = c.hook;
      auto run = [&t, hook](Counter& self) { hook(t, self); };
      if (std::string(moment) == "awake")
        t.counter(0).onAwake = run;
      else
        t.counter(0).onEnabled = run;
      t.parent->setActive(true);
      t.expectBalanced();
      // The frame carries out the deferred destruction, and the second check shows that it brings
      // no late or repeated wake-up.
      t.e.frame(0.02);
      t.expectBalanced();
    }
  }
}

TEST(ActivationWalk, HierarchyChangesDuringSleepSkipNoSibling) {
  for (const Case& c : kChanges) {
    SCOPED_TRACE(c.what);
    Stage t;
    t.build(true);
    Hook hook = c.hook;
    t.counter(0).onDisabled = [&t, hook](Counter& self) { hook(t, self); };
    t.parent->setActive(false);
    for (SceneObject* k : t.kids) {
      int on = t.counts[k->name() + ".enable"], off = t.counts[k->name() + ".disable"];
      // Only the difference is fixed here: a first child that moves to the active root has slept
      // once and must be woken again, so 2 - 1 = 1, while a D added under the sleeping parent
      // gives 0 - 0 = 0.
      EXPECT_EQ(on - off, k->activeInHierarchy() ? 1 : 0) << k->name();
      EXPECT_LE(off, 1) << k->name() << " put to sleep at most once";
    }
  }
}

}  // namespace
