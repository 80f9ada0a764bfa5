/*
 * Turns JSON text into a checked AnimatorController and computes pose channels at a given time.
 * Both load functions read a file and pass its text to parse, which fills a new controller section
 * by section and throws at the first entry it can't accept, so callers get a complete controller
 * or an exception. The small readers above parse check one value each and carry the file name and
 * the entry's path along for the message. After loading, findPose and poseFor select a pose by its
 * integer value, and PoseChannel::at gives its motion.
 */
#include "engine/animation/animator_controller.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/content/content_store.h"
#include "engine/scene/engine.h"

namespace engine {

namespace {

using json = nlohmann::json;

constexpr float kTwoPi = 6.283185307179586f;

// Being noreturn, it lets callers use a value straight after the check that guards it, as parse
// does with an optional bone.
[[noreturn]] void fail(const std::string& file, const std::string& where, const std::string& what) {
  throw AnimatorControllerError("animator controller " + file + ": " + where + ": " + what);
}

// The finite check comes after narrowing to float, so 1e39, which fits a double but not a float,
// is refused too.
float number(const json& j, const std::string& file, const std::string& where) {
  if (!j.is_number()) fail(file, where, "expected a number");
  float v = j.get<float>();
  if (!std::isfinite(v)) fail(file, where, "expected a finite number");
  return v;
}

Vec3 vec3(const json& j, const std::string& file, const std::string& where) {
  if (!j.is_array() || j.size() != 3) fail(file, where, "expected [x, y, z]");
  return {number(j[0], file, where), number(j[1], file, where), number(j[2], file, where)};
}

// One number for all three axes, or one per axis.
Vec3 perAxis(const json& j, const std::string& file, const std::string& where) {
  // A single 0.5 becomes {0.5, 0.5, 0.5}; anything else must be an array of exactly three numbers.
  if (j.is_number()) {
    float v = number(j, file, where);
    return {v, v, v};
  }
  return vec3(j, file, where);
}

// baseKey is the one key that differs between uses: "offset" for hips, "rotation" for bones. The
// wrong one of the two is therefore an unknown key. Absent keys keep the channel's defaults, and
// even an empty object marks the channel as used.
PoseChannel channel(const json& j, const char* baseKey, const std::string& file, const std::string& where) {
  if (!j.is_object()) fail(file, where, "expected an object");
  PoseChannel c;
  c.used = true;
  for (auto& [key, value] : j.items()) {
    std::string at = where + "." + key;
    if (key == baseKey) c.base = vec3(value, file, at);
    else if (key == "amplitude") c.amplitude = vec3(value, file, at);
    else if (key == "frequency") c.frequency = perAxis(value, file, at);
    else if (key == "phase") c.phase = perAxis(value, file, at);
    else if (key == "spin") c.spin = vec3(value, file, at);
    else fail(file, at, "unknown key");
  }
  return c;
}

}  // namespace

// Each axis is computed on its own from the absolute time t, with no state kept between calls.
// With base -8, amplitude 3, frequency 0.5, phase 0 and no spin, t = 0.5 gives -8 + 3 · sin(2π ·
// 0.25) = -5.
Vec3 PoseChannel::at(float t) const {
  auto axis = [&](float base_, float amp, float freq, float ph, float sp) {
    float v = base_ + sp * t;
    if (amp != 0) v += amp * std::sin(kTwoPi * (freq * t + ph));
    return v;
  };
  return {axis(base.x, amplitude.x, frequency.x, phase.x, spin.x), axis(base.y, amplitude.y, frequency.y, phase.y, spin.y),
          axis(base.z, amplitude.z, frequency.z, phase.z, spin.z)};
}

std::shared_ptr<AnimatorController> AnimatorController::parse(const std::string& text, const std::string& name) {
  json doc;
  try {
    // The last two arguments make the parser throw on bad input and skip comments, so controller
    // files may contain comments.
    doc = json::parse(text, nullptr, true, true);
  } catch (const json::exception& e) {  // out_of_range too: a number like 1e400
    fail(name, "file", e.what());
  }
  if (!doc.is_object()) fail(name, "file", "expected an object");

  // Optional sections overwrite the member defaults of this object; whatever the file leaves out
  // keeps them.
  auto c = std::make_shared<AnimatorController>();
  c->name_ = name;

  if (auto it = doc.find("parameters"); it != doc.end()) {
    if (!it->is_object()) fail(name, "parameters", "expected an object");
    for (auto& [key, value] : it->items()) {
      if (!value.is_string() || value.get<std::string>().empty()) fail(name, "parameters." + key, "expected a name");
      std::string n = value.get<std::string>();
      if (key == "pose") c->params_.pose = n;
      else if (key == "turn") c->params_.turn = n;
      else if (key == "horizontal") c->params_.horizontal = n;
      else if (key == "vertical") c->params_.vertical = n;
      else fail(name, "parameters." + key, "unknown key");
    }
  }
  if (auto it = doc.find("transition"); it != doc.end()) {
    // Zero is accepted; only negative times are refused.
    c->transition_ = number(*it, name, "transition");
    if (c->transition_ < 0) fail(name, "transition", "must not be negative");
  }
  if (auto it = doc.find("turn"); it != doc.end()) {
    if (!it->is_object()) fail(name, "turn", "expected an object");
    for (auto& [key, value] : it->items()) {
      std::string at = "turn." + key;
      // The value is read before the key is matched, so an unknown key holding a string is
      // reported as "expected a number".
      float v = number(value, name, at);
      if (key == "duration") c->turn_.duration = v;
      else if (key == "yaw") c->turn_.yaw = v;
      else if (key == "pitch") c->turn_.pitch = v;
      else if (key == "chest") c->turn_.chestShare = v;
      else if (key == "head") c->turn_.headShare = v;
      else fail(name, at, "unknown key");
    }
    if (c->turn_.duration < 0) fail(name, "turn.duration", "must not be negative");
  }

  auto poses = doc.find("poses");
  // At least one pose is required because defaultPose() indexes poses_ without a check.
  if (poses == doc.end() || !poses->is_object() || poses->empty()) fail(name, "poses", "expected an object with at least one pose");
  // The JSON object keeps its keys sorted, so poses_ ends up ordered by name, not in the order of
  // the file.
  for (auto& [poseName, pj] : poses->items()) {
    std::string where = "poses." + poseName;
    if (!pj.is_object()) fail(name, where, "expected an object");
    RigPose p;
    p.name = poseName;
    auto value = pj.find("value");
    // A number written with a fraction, such as 1.0, is not an integer to the parser and is
    // refused.
    if (value == pj.end() || !value->is_number_integer()) fail(name, where + ".value", "expected an integer selector value");
    p.value = value->get<int>();
    // Selector values must be unique: findPose returns the first match, so a second pose with the
    // same value could never be selected.
    for (const RigPose& other : c->poses_)
      if (other.value == p.value) fail(name, where + ".value", "the value " + std::to_string(p.value) + " is taken by " + other.name);
    for (auto& [key, item] : pj.items()) {
      // Already read above; without this skip it would end in the unknown key branch.
      if (key == "value") continue;
      if (key == "hips") {
        // This moves the hips' position. A "Hips" entry under "bones" is a separate channel that
        // rotates them.
        p.hips = channel(item, "offset", name, where + ".hips");
      } else if (key == "bones") {
        if (!item.is_object()) fail(name, where + ".bones", "expected an object");
        for (auto& [boneName, bj] : item.items()) {
          // The match is exact and case-sensitive, so "head" is refused where "Head" is found.
          auto bone = humanBoneByName(boneName);
          if (!bone) fail(name, where + ".bones." + boneName, "no such bone");
          p.bones[static_cast<int>(*bone)] = channel(bj, "rotation", name, where + ".bones." + boneName);
        }
      } else {
        fail(name, where + "." + key, "unknown key");
      }
    }
    c->poses_.push_back(std::move(p));
  }

  // A file without "default" must have a pose called "Idle", or the search below fails.
  std::string defaultName = "Idle";
  if (auto it = doc.find("default"); it != doc.end()) {
    if (!it->is_string()) fail(name, "default", "expected a pose name");
    defaultName = it->get<std::string>();
  }
  bool found = false;
  for (std::size_t i = 0; i < c->poses_.size(); ++i) {
    if (c->poses_[i].name == defaultName) {
      c->defaultIndex_ = i;
      found = true;
    }
  }
  if (!found) fail(name, "default", "no pose named " + defaultName);
  return c;
}

// The text goes to parse unchanged, and name serves only as the controller's name and in messages;
// it need not match the file.
std::shared_ptr<AnimatorController> AnimatorController::load(const std::filesystem::path& file, const std::string& name) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw AnimatorControllerError("animator controller " + name + ": cannot read " + file.string());
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    return parse(ss.str(), name);
  } catch (const AnimatorControllerError& e) {
    // Errors name the file, not only the controller, so a broken file is found at once.
    throw AnimatorControllerError(file.string() + ": " + e.what());
  }
}

const RigPose* AnimatorController::findPose(int value) const {
  for (const RigPose& p : poses_)
    if (p.value == value) return &p;
  return nullptr;
}

// The reference points into poses_, so it is valid only as long as the controller lives.
const RigPose& AnimatorController::poseFor(int value) const {
  const RigPose* p = findPose(value);
  return p ? *p : defaultPose();
}

// Resolving, reading and parsing all happen inside the function handed to the store's cache, with
// the asset name as the key.
std::shared_ptr<AnimatorController> AssetTraits<AnimatorController>::load(Engine& engine, const std::string& name) {
  ContentStore& store = engine.content();
  return store.cached<AnimatorController>(
      name, [&] {
        std::string file = store.resolve("animation/" + name + ".json");
        std::string text;
        try {
          text = store.files().readText(file);
        } catch (const std::exception& e) {
          // Read errors of other types are rethrown as AnimatorControllerError, so they look like
          // parse errors to the caller. The resolve call stands outside the try, and what it
          // throws passes through as it is.
          throw AnimatorControllerError("animator controller " + name + ": " + e.what());
        }
        try {
          return AnimatorController::parse(text, name);
        } catch (const AnimatorControllerError& e) {
          // Errors name the file, not only the controller, so a broken file is found at once.
          throw AnimatorControllerError(store.files().describe(file) + ": " + e.what());
        }
      });
}

}  // namespace engine
