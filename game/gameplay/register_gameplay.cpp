#include "engine/animation/animator.h"
#include "engine/physics/physics.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/canvas.h"
#include "game/game_types.h"
#include "game/gameplay/camera_shake.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/grid_depth_fix.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/level_punch_tally.h"
#include "game/gameplay/level_props.h"
#include "game/gameplay/result_punches.h"
#include "game/gameplay/level_scripts.h"
#include "game/gameplay/level_triggers.h"
#include "game/gameplay/light_behavior_auto.h"
#include "game/gameplay/low_gravity.h"
#include "game/gameplay/new_behaviour_script.h"
#include "game/gameplay/role.h"
#include "game/gameplay/shuttle_prop.h"
#include "game/gameplay/wooden_box.h"
#include "game/gameplay/tap_hint.h"
#include "game/ui/game_page.h"
#include "game/ui/level_page.h"
#include "game/ui/result_panel.h"
#include "game/ui/setting_panel.h"

namespace game {

namespace {
// Accepts an optional sign followed by at least one digit and nothing else: "-3" and "+12" pass,
// while "", "-" and "1.5" do not.
bool isInteger(const std::string& s) {
  if (s.empty()) return false;
  std::size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
  if (i == s.size()) return false;
  for (; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}
}  // namespace

void registerGameplayTypes(engine::TypeRegistry& r) {
  using engine::OpArgs;
  r.add<GameManager_ZAP>("GameManager_ZAP")
      .required({"levelRoot", "levelPage", "gamePage", "punch", "fist", "stick"})
      .op("roleGotHit", &GameManager_ZAP::roleGotHit)
      .op("JudgeEnd", &GameManager_ZAP::JudgeEnd)
      .op("Skilp", &GameManager_ZAP::Skilp)
      .op("StartGame", &GameManager_ZAP::StartGame)
      .op("fistReturnBack", &GameManager_ZAP::fistReturnBack)
      .op("ShowAim", &GameManager_ZAP::ShowAim)
      .op("HideAim", &GameManager_ZAP::HideAim);

  r.add<LightBehaviorAuto>("LightBehaviorAuto").op("DestroyParent", &LightBehaviorAuto::DestroyParent);
  r.add<GridDepthFix>("GridDepthFix");
  r.add<TapHint>("TapHint");
  r.add<LevelPunchTally>("LevelPunchTally");
  r.add<ResultPunches>("ResultPunches");
  r.add<NewBehaviourScript>("NewBehaviourScript");
  r.add<LevelManager>("LevelManager").op("GameStart", [](LevelManager& l, const OpArgs&) { l.GameStart(); });
  r.add<Level_15, LevelManager>("Level_15").op("ResetAniArg", &Level_15::ResetAniArg);
  r.add<Level_16, LevelManager>("Level_16").op("ResetAniArg", &Level_16::ResetAniArg);
  r.add<Level_20, LevelManager>("Level_20");

  r.add<BaseTriggerEvents>("BaseTriggerEvents").op("Trigger", [](BaseTriggerEvents& t, const OpArgs&) {
    t.Trigger(emptyArgs());
  });
  r.add<LevelTrigger_7, BaseTriggerEvents>("LevelTrigger_7");
  r.add<LevelTrigger_18, BaseTriggerEvents>("LevelTrigger_18");
  r.add<SlidingDoorTrigger, BaseTriggerEvents>("SlidingDoorTrigger");
  r.add<LowGravity>("LowGravity");
  r.add<ShuttleProp>("ShuttleProp");
  r.add<Level11_Role_RotateAni>("Level11_Role_RotateAni");
  r.add<Level12_Role_RotateAni1>("Level12_Role_RotateAni1");
  r.add<Level_12_Role>("Level_12_Role");

  r.add<Role>("Role")
      .op("EnableRagdoll", [](Role& role, const OpArgs& a) { role.EnableRagdoll(a.boolOr(0, true)); })
      .op("StopAllTweens", &Role::StopAllTweens)
      .op("DisableRagdollCollisions", &Role::DisableRagdollCollisions);
  r.add<RagdollCollisionForward>("RagdollCollisionForward");

  r.add<CameraShake>("CameraShake")
      .op("StartPresetShake",
          [](CameraShake& c, const OpArgs& a) {
            if (!a.has(0)) throw engine::OperationError("StartPresetShake needs a preset name or index");
            if (isInteger(a.str(0))) {
              c.StartPresetShake(a.intOr(0, 0));
            } else {
              c.StartPresetShake(a.str(0));
            }
          })
      .op("StopShake", &CameraShake::StopShake)
      .op("TestLightShake", &CameraShake::TestLightShake)
      .op("TestHeavyShake", &CameraShake::TestHeavyShake)
      .op("TestStopShake", &CameraShake::TestStopShake);

  r.add<WoodenBox>("WoodenBox")
      .op("Break", &WoodenBox::Break)
      .op("SimpleBreak", &WoodenBox::SimpleBreak);
}

}  // namespace game
