/*
 * Checks how an Animator turns its named parameters into bone transforms, and how controller files
 * are read and refused. The fixture tests set parameters on a built rig, step the engine in fixed
 * frames and compare the bones with angles worked out from a small controller text. The
 * RoleController tests load real content by name, directly and through a scene, and the parser
 * tests feed in broken text. Timing matters: the first pose is taken at once and later ones blend
 * over 0.2 s, so a test has to step past the blend before it compares settled values.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "animation_test_support.h"
#include "engine/animation/animation_types.h"
#include "engine/animation/animator.h"
#include "engine/scene/scene_loader.h"

using namespace engine;
using namespace engine::testing;

namespace {

// Idle is the pose that values without one of their own fall back to. Wave swings around a fixed
// rotation, Sit also lowers the hips and Spin keeps turning them, so swing, offset and spin are
// each covered. The turn is shared out as 0.4 to the chest and 0.6 to the head: a yaw of 60° gives
// 24° and 36°.
const char* kTestController = R"({
  "transition": 0.2,
  "turn": { "duration": 0.3, "yaw": 60, "pitch": -40, "chest": 0.4, "head": 0.6 },
  "poses": {
    "Idle": { "value": 0 },
    "Wave": { "value": 4, "bones": { "UpperArm_R": { "rotation": [0, 0, 150], "amplitude": [0, 0, 20], "frequency": 1 } } },
    "Sit":  { "value": 9, "hips": { "offset": [0, -0.5, 0] },
              "bones": { "UpperLeg_L": { "rotation": [-90, 0, 0] }, "UpperLeg_R": { "rotation": [-90, 0, 0] },
                         "LowerLeg_L": { "rotation": [90, 0, 0] } } },
    "Spin": { "value": 17, "bones": { "Hips": { "spin": [0, 360, 0] } } }
  }
})";

// The 0.2 s transition is ten of these frames and the 0.3 s turn is fifteen.
constexpr float kFrame = 0.02f;

// The member order matters: the rig is built inside e, and anim refers into the rig.
struct AnimatorTest : ::testing::Test {
  Engine e;
  TestRig rig = buildRig(e, AnimatorController::parse(kTestController, "test"));
  Animator& anim = *rig.animator;

  void run(float seconds) {
    // Rounding keeps a quotient that falls just below a whole number from losing a frame: 0.3 s
    // has to give 15 steps, not 14.
    int n = static_cast<int>(std::lround(seconds / kFrame));
    for (int i = 0; i < n; ++i) e.frame(kFrame);
  }
  Quat rot(HumanBone b) const { return rig.bone(b).localRotation(); }
};

TEST_F(AnimatorTest, ParametersByNameAndKindUnknownReadZero) {
  EXPECT_EQ(anim.getInteger("arg"), 0);
  EXPECT_EQ(anim.getFloat("horizontal"), 0);
  EXPECT_FALSE(anim.getBool("blendSwitch"));

  anim.setInteger("arg", 27);
  anim.setFloat("horizontal", -0.5f);
  anim.setBool("blendSwitch", true);
  anim.setInteger("arg", 19);  // overwrites, does not add a second one
  EXPECT_EQ(anim.getInteger("arg"), 19);
  EXPECT_FLOAT_EQ(anim.getFloat("horizontal"), -0.5f);
  EXPECT_TRUE(anim.getBool("blendSwitch"));
  // Each kind has its own names.
  EXPECT_EQ(anim.getFloat("arg"), 0);
  EXPECT_FALSE(anim.getBool("arg"));
  EXPECT_EQ(anim.getInteger("horizontal"), 0);
}

TEST_F(AnimatorTest, WritesTheRigWhileEnabledAndNothingWhileDisabled) {
  anim.setInteger("arg", 9);
  e.frame(kFrame);  // the first pose is taken at once
  EXPECT_EQ(rot(HumanBone::UpperLeg_L), Quat::euler(-90, 0, 0));
  EXPECT_EQ(rig.bone(HumanBone::Hips).localPosition(), Vec3(0, 0.5f, 0));

  anim.setEnabled(false);
  // The bones are moved by hand while the animator is off. If it still wrote the rig, the 25
  // frames below would overwrite these values.
  rig.bone(HumanBone::UpperLeg_L).setLocalRotation(Quat::euler(0, 0, 45));
  rig.bone(HumanBone::Hips).setLocalPosition({3, 2, 1});
  anim.setInteger("arg", 0);
  run(0.5f);
  EXPECT_EQ(rot(HumanBone::UpperLeg_L), Quat::euler(0, 0, 45));
  EXPECT_EQ(rig.bone(HumanBone::Hips).localPosition(), Vec3(3, 2, 1));

  anim.setInteger("arg", 9);
  anim.setEnabled(true);
  // One frame is a tenth of the transition, so the leg must still be far from its seated angle.
  e.frame(kFrame);
  // Back from a ragdoll it blends from where the bones were left, it does not snap.
  EXPECT_GT(angleBetween(rot(HumanBone::UpperLeg_L), Quat::euler(-90, 0, 0)), 20);
  run(0.2f);
  EXPECT_EQ(rot(HumanBone::UpperLeg_L), Quat::euler(-90, 0, 0));
  EXPECT_EQ(rig.bone(HumanBone::Hips).localPosition(), Vec3(0, 0.5f, 0));
}

// For a value without a pose the two getters differ: with 999 currentPose gives Idle, while
// currentSelector still reports 999.
TEST_F(AnimatorTest, SelectorPicksThePoseAndValuesWithoutOneHoldIdle) {
  struct Case {
    int arg;
    const char* pose;
  };
  for (Case c : {Case{4, "Wave"}, Case{9, "Sit"}, Case{999, "Idle"}, Case{0, "Idle"}, Case{-3, "Idle"}, Case{17, "Spin"}}) {
    anim.setInteger("arg", c.arg);
    // This outlasts the 0.2 s transition, so each case has settled before it is compared and
    // leaves nothing half blended for the next.
    run(0.3f);
    ASSERT_NE(anim.currentPose(), nullptr);
    EXPECT_EQ(anim.currentPose()->name, c.pose) << "arg " << c.arg;
    EXPECT_EQ(anim.currentSelector(), c.arg);
    bool sitting = std::string(c.pose) == "Sit";
    EXPECT_EQ(rot(HumanBone::UpperLeg_R), sitting ? Quat::euler(-90, 0, 0) : Quat::identity()) << "arg " << c.arg;
    EXPECT_EQ(rig.bone(HumanBone::Hips).localPosition(), Vec3(0, sitting ? 0.5f : 1.0f, 0)) << "arg " << c.arg;
  }
}

// The offset is scaled by the height at which the hips rest. Sit's -0.5 becomes -0.4 for hips at
// 0.8, which leaves 0.4; unscaled it would leave 0.3.
TEST_F(AnimatorTest, HipsOffsetsScaleWithTheRigsHipsHeight) {
  rig.bone(HumanBone::Hips).setLocalPosition({0, 0.8f, 0});  // a shorter rig, before it binds
  anim.setInteger("arg", 9);
  e.frame(kFrame);
  EXPECT_EQ(rig.bone(HumanBone::Hips).localPosition(), Vec3(0, 0.4f, 0));
}

TEST_F(AnimatorTest, ANewPoseBlendsInOverTheTransitionAndBack) {
  // Without this frame Sit would be the first pose and would be taken at once, with no blend to
  // measure.
  e.frame(kFrame);  // idle
  anim.setInteger("arg", 9);
  run(0.1f);
  // Half of the transition has passed. The bounds only ask for a state clearly between the ends,
  // 0° and 90° for the leg and 1 and 0.5 for the hips, so they do not tie the test to one blend
  // curve.
  float half = angleBetween(rot(HumanBone::UpperLeg_L), Quat::identity());
  EXPECT_GT(half, 15);
  EXPECT_LT(half, 75);
  float hipsHalf = rig.bone(HumanBone::Hips).localPosition().y;
  EXPECT_GT(hipsHalf, 0.55f);
  EXPECT_LT(hipsHalf, 0.95f);
  run(0.1f);
  EXPECT_EQ(rot(HumanBone::UpperLeg_L), Quat::euler(-90, 0, 0));

  anim.setInteger("arg", 999);  // no such pose: back to idle, blended as well
  e.frame(kFrame);
  EXPECT_GT(angleBetween(rot(HumanBone::UpperLeg_L), Quat::identity()), 60);
  run(0.2f);
  EXPECT_EQ(rot(HumanBone::UpperLeg_L), Quat::identity());
  EXPECT_EQ(rig.bone(HumanBone::Hips).localPosition(), Vec3(0, 1, 0));
}

TEST_F(AnimatorTest, MovingPosesMove) {
  anim.setInteger("arg", 4);
  run(0.26f);
  Quat a = rot(HumanBone::UpperArm_R);
  // At one swing per second, 0.5 s is half a cycle. The two samples lie near opposite ends of the
  // ±20° swing, up to 40° apart, so the limit of 30° leaves some room.
  run(0.5f);
  EXPECT_GT(angleBetween(a, rot(HumanBone::UpperArm_R)), 30) << "a wave of ±20° half a cycle apart";

  anim.setInteger("arg", 17);
  // This lets the blend from Wave finish, so that only the spin moves the hips between the two
  // samples.
  run(0.4f);
  Quat s = rot(HumanBone::Hips);
  // 0.24 s at 360° per second is 86.4°. The step stays below 180°, beyond which the angle between
  // two rotations would shrink again.
  run(0.24f);
  EXPECT_NEAR(angleBetween(s, rot(HumanBone::Hips)), 86.4f, 0.5f) << "360° per second";
}

TEST_F(AnimatorTest, TurnBlendsChestAndHeadTowardsTheDirectionAndBack) {
  e.frame(kFrame);
  anim.setFloat("horizontal", 1);
  anim.setFloat("vertical", 0);
  anim.setBool("blendSwitch", true);
  // Just under half of the 0.3 s turn, so the chest must be on its way but short of its full 24°.
  run(0.14f);
  float partial = angleBetween(rot(HumanBone::Chest), Quat::identity());
  EXPECT_GT(partial, 2);
  EXPECT_LT(partial, 22);
  run(0.2f);
  // The full turn of 60° is split 24° and 36°. The head hangs below the chest, so the two add up
  // again in its world direction.
  EXPECT_EQ(rot(HumanBone::Chest), Quat::euler(0, 24, 0));
  EXPECT_EQ(rot(HumanBone::Head), Quat::euler(0, 36, 0));
  // Horizontal 1 is the role's right (+x): the head now looks 60° that way.
  Vec3 look = rig.bone(HumanBone::Head).forward();
  EXPECT_NEAR(look.x, std::sin(60 * kDegToRad), 1e-3f);
  EXPECT_NEAR(look.z, std::cos(60 * kDegToRad), 1e-3f);

  anim.setFloat("horizontal", 0);
  anim.setFloat("vertical", 1);
  // The switch stays on and only the direction changes. Looking up by the full 40° would give a
  // forward y of about 0.64, so 0.5 is reached before the new direction has fully settled.
  run(0.1f);
  EXPECT_GT(rig.bone(HumanBone::Head).forward().y, 0.5f) << "vertical 1 looks up by 40°";

  anim.setBool("blendSwitch", false);
  run(0.1f);
  EXPECT_GT(angleBetween(rot(HumanBone::Head), Quat::identity()), 2);
  // Together with the 0.1 s above this makes 0.32 s, just past the 0.3 s the turn needs to fade
  // out completely.
  run(0.22f);
  EXPECT_EQ(rot(HumanBone::Chest), Quat::identity());
  EXPECT_EQ(rot(HumanBone::Head), Quat::identity());
  EXPECT_EQ(anim.turnWeight(), 0);
}

TEST_F(AnimatorTest, ACloneOfAPosedRigKeepsTheRestPose) {
  registerAnimationTypes(e.registry());
  anim.setInteger("arg", 9);
  e.frame(kFrame);
  // The source is sitting when it is copied, with its hips at 0.5. If the clone took that as its
  // rest height, the offset would be applied a second time and the hips would end lower.
  SceneObject& copy = e.instantiate(*rig.root);
  Animator& copied = *copy.getComponent<Animator>();
  EXPECT_EQ(copied.getInteger("arg"), 0) << "parameters are run-time state: they start fresh";
  copied.setInteger("arg", 9);
  e.frame(kFrame);
  Transform* hips = copy.transform().find("Hips");
  ASSERT_NE(hips, nullptr);
  EXPECT_EQ(hips->localPosition(), Vec3(0, 0.5f, 0)) << "offset from the original rest, not the posed copy";
  EXPECT_EQ(copy.getComponent<Animator>()->bone(HumanBone::Hips), hips) << "the clone poses its own bones";
}

TEST(AnimatorWithoutController, WritesNothing) {
  Engine e;
  TestRig rig = buildRig(e, nullptr);
  // A rotation that differs from the rest pose, so that even a plain reset of the bone would be
  // noticed.
  rig.bone(HumanBone::Head).setLocalRotation(Quat::euler(10, 0, 0));
  e.frame(kFrame);
  EXPECT_EQ(rig.bone(HumanBone::Head).localRotation(), Quat::euler(10, 0, 0));
}

TEST(AnimatorControllerFile, MalformedControllersNameTheEntry) {
  struct Case {
    const char* text;
    const char* mentions;
  };
  // Each text is paired with the words its error must contain, mostly the path to the entry at
  // fault. Unknown bones and unknown keys are refused, not skipped. When two poses share a value,
  // the second one is named. A set without Idle fails because it has no default.
  const Case cases[] = {
      {"{", "file"},
      {R"({"poses": {}})", "poses"},
      {R"({"poses": {"Idle": {}}})", "poses.Idle.value"},
      {R"({"poses": {"Idle": {"value": 0, "bones": {"Tail": {"rotation": [0, 0, 0]}}}}})", "poses.Idle.bones.Tail"},
      {R"({"poses": {"Idle": {"value": 0, "bones": {"Head": {"rotation": [0, 0]}}}}})", "poses.Idle.bones.Head.rotation"},
      {R"({"poses": {"Idle": {"value": 0}, "Other": {"value": 0}}})", "poses.Other.value"},
      {R"({"poses": {"Stand": {"value": 0}}})", "default"},
      {R"({"transition": -1, "poses": {"Idle": {"value": 0}}})", "transition"},
      {R"({"poses": {"Idle": {"value": 0, "hips": {"offset": [0, 0, 0], "wobble": 1}}}})", "poses.Idle.hips.wobble"},
  };
  for (const Case& c : cases) {
    try {
      // The second argument is the name of the source, and each error must mention it as well.
      AnimatorController::parse(c.text, "broken");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const AnimatorControllerError& err) {
      EXPECT_NE(std::string(err.what()).find(c.mentions), std::string::npos) << err.what();
      EXPECT_NE(std::string(err.what()).find("broken"), std::string::npos) << err.what();
    }
  }
}

// The role controller shipped with the game.
struct RoleController : ::testing::Test {
  Engine e{EngineConfig{.contentRoot = KA_CONTENT_DIR}};
};

TEST_F(RoleController, HasAPoseForEveryRolePoseValueEachOfThemDistinct) {
  // The position in this list is the pose value, so the order has to match the values in the
  // controller: names[9] is the pose found for 9.
  const char* names[] = {"Idle",       "Tiaoxin",       "ZuoKaojianYouDoutui", "ZuoZhanli",  "Wobble",    "JieShou",
                         "CesuoToukan", "KouJiao",      "DanShouFuWoChen",     "Cesuo",      "ZuoZuoGoushou", "Zhenyinvshen",
                         "Qidao",      "Sikao",         "Houkongfan",          "CemianNaqiang", "Qiche",   "Xuanzhuan",
                         "Diao",       "Zhandaogui",    "Dadishu",             "JinjiDuli",  "Shuiluohan", "Juepigu",
                         "Bangqiu",    "Niaoji",        "Dangqiuqian",         "Bazhang"};
  auto c = AssetTraits<AnimatorController>::load(e, "role");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->poses().size(), 28u);
  EXPECT_EQ(c->defaultPose().name, "Idle");
  // Comparing addresses shows that the fallback is the default pose itself, not an equal copy.
  EXPECT_EQ(&c->poseFor(999), &c->defaultPose());
  for (int v = 0; v < 28; ++v) {
    const RigPose* p = c->findPose(v);
    ASSERT_NE(p, nullptr) << v;
    EXPECT_EQ(p->name, names[v]);
  }
  // Recognisably different: any two poses differ somewhere by a clear angle or hips offset
  // within the first second.
  auto difference = [](const RigPose& a, const RigPose& b) {
    // Keeps the largest difference over all bones and four moments. Moving poses can agree at one
    // moment, so a single sample would not be enough.
    float most = 0;
    for (float t : {0.0f, 0.25f, 0.5f, 0.75f}) {
      for (std::size_t i = 0; i < kHumanBoneCount; ++i)
        most = std::max(most, angleBetween(a.boneRotation(HumanBone(i), t), b.boneRotation(HumanBone(i), t)));
      // Brings distances onto the scale of degrees: hips offsets 0.3 apart count as 30, above the
      // limit of 25 used below.
      most = std::max(most, 100 * distance(a.hipsOffset(t), b.hipsOffset(t)));
    }
    return most;
  };
  // Starting b at a + 1 compares each of the 378 pairs once and no pose with itself.
  for (int a = 0; a < 28; ++a)
    for (int b = a + 1; b < 28; ++b)
      EXPECT_GT(difference(*c->findPose(a), *c->findPose(b)), 25) << names[a] << " vs " << names[b];
  // Cached per run: every rig shares one.
  EXPECT_EQ(AssetTraits<AnimatorController>::load(e, "role"), c);
}

// The controller field of a scene file holds a name, which building the scene resolves to a loaded
// controller. A name that cannot be resolved makes the whole build fail.
TEST_F(RoleController, SceneFilesNameTheControllerAndRefuseAMissingOne) {
  registerAnimationTypes(e.registry());
  auto doc = SceneLoader::parseText(R"({"name": "Role", "components": [{"type": "Animator", "controller": "role"}]})", "role_test.json");
  auto roots = SceneLoader::build(e, doc, e.activeScene(), nullptr);
  ASSERT_EQ(roots.size(), 1u);
  Animator* a = roots[0]->getComponent<Animator>();
  ASSERT_NE(a, nullptr);
  ASSERT_TRUE(a->controller);
  EXPECT_EQ(a->controller->name(), "role");

  auto bad = SceneLoader::parseText(R"({"name": "Role2", "components": [{"type": "Animator", "controller": "nope"}]})", "bad_role.json");
  try {
    SceneLoader::build(e, bad, e.activeScene(), nullptr);
    ADD_FAILURE() << "a missing controller was accepted";
  } catch (const SceneFileError& err) {
    EXPECT_NE(std::string(err.what()).find("controller"), std::string::npos) << err.what();
  }
  EXPECT_EQ(e.find("Role2"), nullptr) << "nothing of the refused file is left";
}

// A number out of every range is the parser's own error, and a scene that names the broken
// file says which file it is, not only which scene refers to it.
TEST(AnimatorControllerFile, AnOutOfRangeNumberIsRefusedNamingTheFile) {
  // The process id keeps test processes that run at the same time out of each other's directory.
  const auto root = std::filesystem::temp_directory_path() / ("ka_anim_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "animation");
  const std::string text = R"({"transition": 1e400, "poses": {"Idle": {"value": 0}}})";
  // The stream is a temporary, so the file is written out and closed at the end of this statement,
  // before the engine reads it.
  std::ofstream(root / "animation" / "huge.json") << text;

  // 1e400 does not fit in a double, whose largest value is about 1.8e308. The failure must come
  // out as the parser's own error type.
  EXPECT_THROW(AnimatorController::parse(text, "huge"), AnimatorControllerError);
  Engine e{EngineConfig{.contentRoot = root}};
  registerAnimationTypes(e.registry());
  auto doc = SceneLoader::parseText(R"({"name": "Role", "components": [{"type": "Animator", "controller": "huge"}]})",
                                    "stage.json");
  try {
    SceneLoader::build(e, doc, e.activeScene(), nullptr);
    ADD_FAILURE() << "accepted";
  } catch (const SceneFileError& err) {
    const std::string what = err.what();
    // Searching backwards from position 0 can only match at the start, so this checks the prefix:
    // scene file, object path, component, field.
    EXPECT_EQ(what.rfind("stage.json: /Role: Animator: field 'controller': ", 0), 0u) << what;
    EXPECT_NE(what.find((root / "animation" / "huge.json").string()), std::string::npos) << what;
  }
  std::filesystem::remove_all(root);
}

}  // namespace
