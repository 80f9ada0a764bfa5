// Scenario commands for the physical side of a session: the random seed, taps on the screen and
// on objects, and what transforms, bodies and animators look like.
//   seed N             seeds the run's shared random generator
//   load-scene NAME    loads a built-in scene now (instead of `boot`), then runs one frame of 0 s
//   tap X Y            one frame with the first touch beginning at (X, Y), one with it ending there
//   tap-object /PATH   taps the screen point of the object's aim point
//   screen /PATH       "screen /PATH = (x, y)": the screen point of the aim point
//   transform /PATH    world position, world Euler angles, local scale
//   body /PATH         the object's rigid body: kinematic, mass, speed
//   anim /PATH         the object's animator: enabled and its parameters
#include <cstdint>
#include <string>
#include <vector>

#include "app/scenario.h"
#include "engine/animation/animator.h"
#include "engine/math/parse_number.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/camera.h"
#include "engine/scene/fields.h"

namespace app {

namespace {

void expectArgs(const std::vector<std::string>& a, std::size_t n, const char* usage) {
  if (a.size() != n) throw ScenarioError(std::string("usage: ") + usage);
}

float parseFloat(const std::string& s, const char* what) {
  if (auto v = engine::parseFloat(s)) return *v;
  throw ScenarioError(std::string("not a number for ") + what + ": " + s);
}

std::uint32_t parseSeed(const std::string& s) {
  try {
    std::size_t used = 0;
    unsigned long long v = std::stoull(s, &used);
    if (used != s.size() || s.front() == '-' || v > UINT32_MAX) throw std::invalid_argument(s);
    return static_cast<std::uint32_t>(v);
  } catch (const std::exception&) {
    throw ScenarioError("not a seed (0 to 4294967295): " + s);
  }
}

std::string fmtBool(bool b) { return b ? "true" : "false"; }

std::string fmtVec(engine::Vec3 v) { return engine::formatFloats({v.x, v.y, v.z}); }

void frameWithTouch(ScenarioSession& s, engine::TouchPhase phase, engine::Vec2 at) {
  engine::Touch touch;
  touch.phase = phase;
  touch.position = at;
  s.engine().input().queueTouch(touch);
  s.engine().frame(1.0 / 60);
}

void tap(ScenarioSession& s, engine::Vec2 at) {
  frameWithTouch(s, engine::TouchPhase::Began, at);
  frameWithTouch(s, engine::TouchPhase::Ended, at);
}

// Where one would aim at an object: the middle of its (and its descendants') active colliders,
// or its position when it has none.
engine::Vec3 aimPoint(engine::SceneObject& o) {
  bool any = false;
  engine::Bounds b;
  for (engine::Collider* c : o.getComponentsInChildren<engine::Collider>()) {
    if (!c->isActiveAndEnabled()) continue;
    if (!any) {
      b = c->bounds();
      any = true;
    } else {
      b.encapsulate(c->bounds());
    }
  }
  return any ? b.center : o.transform().position();
}

engine::Vec2 screenPointOf(ScenarioSession& s, const std::string& path) {
  engine::SceneObject& o = s.objectAt(path);
  engine::Camera* camera = engine::Camera::main(s.engine());
  if (!camera) throw ScenarioError("no main camera");
  engine::Vec3 p = camera->worldToScreenPoint(aimPoint(o));
  if (!(p.z > 0)) throw ScenarioError(path + " is behind the main camera");
  return {p.x, p.y};
}

}  // namespace

void addPhysicsCommands(CommandTable& t) {
  t["seed"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    expectArgs(a, 1, "seed N");
    s.engine().random().seed(parseSeed(a[0]));
  };
  t["tap"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    expectArgs(a, 2, "tap X Y");
    tap(s, {parseFloat(a[0], "X"), parseFloat(a[1], "Y")});
  };
  t["tap-object"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    expectArgs(a, 1, "tap-object /PATH");
    tap(s, screenPointOf(s, a[0]));
  };
  t["screen"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    expectArgs(a, 1, "screen /PATH");
    engine::Vec2 p = screenPointOf(s, a[0]);
    s.print("screen " + a[0] + " = (" + engine::formatFloat(p.x) + ", " + engine::formatFloat(p.y) + ")");
  };
  t["transform"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    expectArgs(a, 1, "transform /PATH");
    engine::Transform& tr = s.objectAt(a[0]).transform();
    s.print("transform " + a[0] + " position=" + fmtVec(tr.position()) + " euler=" + fmtVec(tr.eulerAngles()) +
            " scale=" + fmtVec(tr.localScale()));
  };
  t["body"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    expectArgs(a, 1, "body /PATH");
    auto* rb = s.objectAt(a[0]).getComponent<engine::Rigidbody>();
    if (!rb) throw ScenarioError("no Rigidbody at " + a[0]);
    s.print("body " + a[0] + " kinematic=" + fmtBool(rb->isKinematic()) + " mass=" + engine::formatFloat(rb->mass()) +
            " speed=" + engine::formatFloat(rb->speed()));
  };
  t["anim"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    expectArgs(a, 1, "anim /PATH");
    auto* anim = s.objectAt(a[0]).getComponent<engine::Animator>();
    if (!anim) throw ScenarioError("no Animator at " + a[0]);
    // The parameters the game drives, by the names its controller gives them.
    engine::AnimatorParameterNames names = anim->controller ? anim->controller->parameterNames()
                                                            : engine::AnimatorParameterNames{};
    std::string line = "anim " + a[0] + " enabled=" + fmtBool(anim->enabled()) + " " + names.pose + "=" +
                       std::to_string(anim->getInteger(names.pose)) + " " + names.turn + "=" +
                       fmtBool(anim->getBool(names.turn)) + " " + names.horizontal + "=" +
                       engine::formatFloat(anim->getFloat(names.horizontal)) + " " + names.vertical + "=" +
                       engine::formatFloat(anim->getFloat(names.vertical));
    // Then every other parameter that has been set, in the order it was first set.
    anim->forEachParameter([&](std::string_view name, char kind, int i, float f, bool b) {
      if ((kind == 'i' && name == names.pose) || (kind == 'b' && name == names.turn) ||
          (kind == 'f' && (name == names.horizontal || name == names.vertical)))
        return;
      line += ' ';
      line += name;
      line += '=';
      line += kind == 'i' ? std::to_string(i) : kind == 'f' ? engine::formatFloat(f) : fmtBool(b);
    });
    s.print(line);
  };
}

}  // namespace app
