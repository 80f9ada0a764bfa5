// RigPose preview: draws the role controller's poses on a block figure with the reference rig
// proportions and writes a PNG, so a pose author can see what each pose value looks like.
//
//   pose_preview OUT.png [--time T] [--pose NAME] [--turn H V] [--content DIR]
//
// Without --pose it draws a sheet of every pose; with it, one large figure. --turn blends
// chest and head towards (H, V) as a role does when it turns to a fallen neighbour.
// Build with tools/pose_preview.sh; runs headless on SDL's offscreen driver.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/animation/humanoid_bones.h"
#include "engine/math/parse_number.h"
#include "engine/render/gl_context.h"
#include "engine/render/mesh_data.h"
#include "engine/render/renderer.h"
#include "engine/scene/engine.h"

using namespace engine;

namespace {

// What the command line asks for. Only out has no usable default; h and v count only when turn is
// set.
struct Options {
  std::string out;
  std::string content = "content";
  std::string pose;
  float time = 0.3f;
  bool turn = false;
  float h = 0, v = 0;
};

// A block per bone, in the bone's own frame: centre and size.
struct Block {
  HumanBone bone;
  Vec3 centre, size;
  int material;  // 0 body, 1 skin, 2 legs, 3 marker
};

// Limb blocks hang from their joint, with the centre half a length down: a thigh 0.45 long is
// centred at -0.225 and ends at -0.45, where buildFigure puts the shin. These numbers and the
// offsets there must change together. The feet have no bone of their own and hang on the lower
// legs.
const Block kBlocks[] = {
    {HumanBone::Hips, {0, 0, 0}, {0.34f, 0.16f, 0.2f}, 2},
    {HumanBone::Spine, {0, 0.15f, 0}, {0.3f, 0.3f, 0.18f}, 0},
    {HumanBone::Chest, {0, 0.17f, 0}, {0.46f, 0.36f, 0.22f}, 0},
    {HumanBone::Head, {0, 0.16f, 0}, {0.24f, 0.28f, 0.24f}, 1},
    {HumanBone::Head, {0, 0.17f, 0.13f}, {0.06f, 0.06f, 0.06f}, 3},  // the nose shows where it looks
    {HumanBone::UpperArm_L, {0, -0.15f, 0}, {0.1f, 0.3f, 0.1f}, 0},
    {HumanBone::UpperArm_R, {0, -0.15f, 0}, {0.1f, 0.3f, 0.1f}, 0},
    {HumanBone::LowerArm_L, {0, -0.16f, 0}, {0.09f, 0.32f, 0.09f}, 1},
    {HumanBone::LowerArm_R, {0, -0.16f, 0}, {0.09f, 0.32f, 0.09f}, 1},
    {HumanBone::UpperLeg_L, {0, -0.225f, 0}, {0.14f, 0.45f, 0.14f}, 2},
    {HumanBone::UpperLeg_R, {0, -0.225f, 0}, {0.14f, 0.45f, 0.14f}, 2},
    {HumanBone::LowerLeg_L, {0, -0.225f, 0}, {0.12f, 0.45f, 0.12f}, 2},
    {HumanBone::LowerLeg_R, {0, -0.225f, 0}, {0.12f, 0.45f, 0.12f}, 2},
    {HumanBone::LowerLeg_L, {0, -0.45f, 0.06f}, {0.12f, 0.06f, 0.24f}, 3},
    {HumanBone::LowerLeg_R, {0, -0.45f, 0.06f}, {0.12f, 0.06f, 0.24f}, 3},
};

// The reference rig: hips 1 unit up, thigh and shin 0.45, arm segments 0.3.
Animator& buildFigure(Engine& e, const std::shared_ptr<AnimatorController>& controller, Vec3 at, float yaw) {
  SceneObject& root = e.createObject("Role");
  root.transform().setLocalPosition(at);
  root.transform().setLocalEulerAngles({0, yaw, 0});
  // Makes one bone object at offset p in its parent's frame and returns its transform, so calls
  // can nest: the inner call makes the upper arm, which becomes the parent of the lower arm.
  auto add = [&](HumanBone b, Transform* parent, Vec3 p) {
    SceneObject& o = e.createObject(std::string(humanBoneName(b)), parent);
    o.transform().setLocalPosition(p);
    return &o.transform();
  };
  Transform* hips = add(HumanBone::Hips, &root.transform(), {0, 1, 0});
  Transform* spine = add(HumanBone::Spine, hips, {0, 0.08f, 0});
  Transform* chest = add(HumanBone::Chest, spine, {0, 0.3f, 0});
  add(HumanBone::Head, chest, {0, 0.36f, 0});
  add(HumanBone::LowerArm_L, add(HumanBone::UpperArm_L, chest, {-0.29f, 0.32f, 0}), {0, -0.3f, 0});
  add(HumanBone::LowerArm_R, add(HumanBone::UpperArm_R, chest, {0.29f, 0.32f, 0}), {0, -0.3f, 0});
  add(HumanBone::LowerLeg_L, add(HumanBone::UpperLeg_L, hips, {-0.1f, -0.04f, 0}), {0, -0.45f, 0});
  add(HumanBone::LowerLeg_R, add(HumanBone::UpperLeg_R, hips, {0.1f, -0.04f, 0}), {0, -0.45f, 0});
  Animator& a = root.addComponent<Animator>();
  a.controller = controller;
  return a;
}

// Returns 2 so that main can pass it on as the exit code, distinct from 1 for a failure while
// running.
int usage() {
  std::fprintf(stderr, "usage: pose_preview OUT.png [--time T] [--pose NAME] [--turn H V] [--content DIR]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--time") {
      const char* v = next();
      if (!v) return usage();
      auto t = engine::parseFloat(v);
      if (!t) return usage();
      opt.time = *t;
    } else if (a == "--pose") {
      const char* v = next();
      if (!v) return usage();
      opt.pose = v;
    } else if (a == "--content") {
      const char* v = next();
      if (!v) return usage();
      opt.content = v;
    } else if (a == "--turn") {
      const char* h = next();
      const char* v = next();
      if (!h || !v) return usage();
      opt.turn = true;
      auto hv = engine::parseFloat(h), vv = engine::parseFloat(v);
      if (!hv || !vv) return usage();
      opt.h = *hv;
      opt.v = *vv;
    } else if (!a.empty() && a[0] != '-' && opt.out.empty()) {
      opt.out = a;
    } else {
      return usage();
    }
  }
  if (opt.out.empty()) return usage();

  try {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Engine e{EngineConfig{.contentRoot = opt.content}};
    auto controller = AssetTraits<AnimatorController>::load(e, "role");

    std::vector<const RigPose*> poses;
    for (const RigPose& p : controller->poses())
      if (opt.pose.empty() || p.name == opt.pose) poses.push_back(&p);
    std::sort(poses.begin(), poses.end(), [](const RigPose* a, const RigPose* b) { return a->value < b->value; });
    if (poses.empty()) {
      std::fprintf(stderr, "no pose named %s\n", opt.pose.c_str());
      return 1;
    }

    const bool sheet = opt.pose.empty();
    const int cols = sheet ? 4 : 1;
    const float dx = 2.3f, dy = 2.75f;
    const int rows = static_cast<int>((poses.size() + cols - 1) / cols);
    std::vector<Animator*> figures;
    std::vector<Vec3> feet;
    for (std::size_t i = 0; i < poses.size(); ++i) {
      int c = static_cast<int>(i) % cols, r = static_cast<int>(i) / cols;
      Vec3 at{(c - (cols - 1) * 0.5f) * dx, ((rows - 1) * 0.5f - r) * dy - 1.0f, 0};
      Animator& a = buildFigure(e, controller, at, 180 + 30);
      a.setInteger("arg", poses[i]->value);
      if (opt.turn) {
        a.setBool("blendSwitch", true);
        a.setFloat("horizontal", opt.h);
        a.setFloat("vertical", opt.v);
      }
      a.evaluate(0);  // takes the pose at once
      // Small steps so that the turn blend (a rate, not a jump) has arrived too.
      for (float t = 0; t < opt.time - 1e-6f; t += 0.01f) a.evaluate(std::min(0.01f, opt.time - t));
      if (opt.turn && opt.time < 0.3f)
        for (int k = 0; k < 30; ++k) a.evaluate(0.01f);
      figures.push_back(&a);
      feet.push_back(at);
    }

    GlContextDef def;
    def.mode = ContextMode::Headless;
    def.width = 720;
    def.height = 1280;
    GlContext context(def);
    // Run from the source tree (pose_preview.sh): the content's font by its path there.
    Renderer renderer(context, RendererSettings{.font = {.key = "content/fonts/wqy-microhei.ttc",
                                                         .file = "content/fonts/wqy-microhei.ttc", .bytes = nullptr}});
    MeshId box = renderer.addMesh(makeBox(), "box");
    Material materials[4] = {{Color{0.25f, 0.45f, 0.85f, 1}}, {Color{0.95f, 0.78f, 0.62f, 1}},
                             {Color{0.2f, 0.22f, 0.3f, 1}}, {Color{0.9f, 0.2f, 0.2f, 1}}};
    Material floor{Color{0.55f, 0.6f, 0.55f, 1}};

    RenderList list;
    list.clearColor = {0.93f, 0.93f, 0.9f, 1};
    float height = rows * dy + 0.6f;
    float distance = sheet ? 60.0f : 9.0f;
    list.camera.fovY = 2 * std::atan(height * 0.5f / distance) * kRadToDeg;
    if (!sheet) list.camera.fovY = 30;
    list.camera.position = {0, sheet ? 0.0f : 0.2f, -distance};
    list.camera.farZ = 200;
    list.canvasSize = {540, 960};
    for (std::size_t i = 0; i < figures.size(); ++i) {
      for (const Block& b : kBlocks) {
        Transform* t = figures[i]->bone(b.bone);
        if (!t) continue;
        list.addMesh(box, materials[b.material], t->localToWorld() * Mat4::trs(b.centre, Quat::identity(), b.size));
      }
      list.addMesh(box, floor, Mat4::trs(feet[i] + Vec3{0, -0.03f, 0}, Quat::identity(), {1.9f, 0.06f, 1.2f}));
    }
    if (sheet) {
      TextStyle style;
      style.size = 15;
      style.color = {0.1f, 0.1f, 0.1f, 1};
      style.hAlign = HAlign::Center;
      float cellW = 540.0f / cols, cellH = 960.0f * dy / height;
      float top = 960.0f * (0.5f + (rows * dy * 0.5f) / height);
      for (std::size_t i = 0; i < poses.size(); ++i) {
        int c = static_cast<int>(i) % cols, r = static_cast<int>(i) / cols;
        std::string label = std::to_string(poses[i]->value) + " " + poses[i]->name;
        list.drawText(label, Rect{c * cellW, top - (r + 1) * cellH + 2, cellW, 18}, style);
      }
    }
    renderer.render(list);
    renderer.saveScreenshot(opt.out);
    std::printf("wrote %s (%zu poses at %.2f s)\n", opt.out.c_str(), poses.size(), opt.time);
    return 0;
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "pose_preview: %s\n", ex.what());
    return 1;
  }
}
