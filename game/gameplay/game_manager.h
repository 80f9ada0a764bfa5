#pragma once
// The level scene's controller: which level is active, the pages, the standing roles, the win
// and the next level. The punch mechanic is the other half of this component.
#include <deque>
#include <string>
#include <vector>

#include "engine/scene/engine.h"
#include "game/core/recycle_queue.h"
#include "game/core/value_array.h"

namespace game {

// Declared and not included, as this header uses these types just as Ref arguments; code that
// reaches into them includes their headers.
class LevelManager;
class LevelPage_ZAP;
class GamePage_ZAP;
class ResultPanel;
class SettingPanel;
}  // namespace game

namespace engine::ui {
class Canvas;
}

namespace game {

class GameManager_ZAP : public engine::Component {
 public:
  // Scene-set.
  engine::Ref<LevelPage_ZAP> levelPage;
  engine::Ref<GamePage_ZAP> gamePage;
  engine::Ref<ResultPanel> resultPanel;
  engine::Ref<SettingPanel> settingPanel;
  engine::Ref<engine::Transform> resultNode;
  engine::Ref<engine::Transform> levelRoot;
  engine::Ref<engine::Transform> punch;
  engine::Ref<engine::Transform> fist;
  engine::Ref<engine::Transform> stick;
  engine::Ref<engine::Transform> aimIcon;
  // The punch mechanic's scene-set parts.
  engine::Ref<engine::ui::Canvas> uiCanvas;
  engine::Ref<engine::Transform> mainCamera;
  int clickableLayer = 1;
  engine::Ref<engine::SceneObject> hitRoleEffects;
  engine::Ref<engine::SceneObject> hitObjectEffects;
  engine::Ref<engine::Transform> effectsRoot;
  // Fixed by the constructor.
  float maxHitRange = 15;
  float maxAimRange = 5;
  engine::Vec3 aimOffset{0, 1, 0};
  float knockbackForce = 15;
  float upwardForce = 15;
  // Inactive effect instances, oldest first.
  RecycleQueue<engine::Ref<engine::SceneObject>> hitRoleEffectPool;
  RecycleQueue<engine::Ref<engine::SceneObject>> hitObjectEffectPool;

  // Raised by StartGame; lowered when the result shows and on the way back to the level page.
  bool isStartGame = false;
  engine::Vec3 initFistPosition;
  float initLength = 0;
  // Null when the level root has no children. From the result on it is already the next level.
  engine::Ref<LevelManager> curLevelManager;
  // Raised when the last role falls or by the callback of Skilp, and lowered by JudgeEnd.
  bool isHitAllTheRole = false;
  // Seconds between the win and the result; gameTime counts up to it.
  float delayTime = 3;
  float gameTime = 0;

  void awake() override;
  void update() override;
  void onDestroy() override;

  void roleGotHit(const std::string& roleName);
  void JudgeEnd();
  void Skilp();
  void StartGame();

  // The punch half runs here, before JudgeEnd, every frame.
  void PunchController();
  void ShowAim();
  void HideAim();
  void Extend(float length, engine::Vec3 extendDirection, float offsetY, float offsetZ);
  void fistReturnBack();
  // Lowers the waiting assembly as far as this screen's bottom edge needs (punch_rest_place.h);
  // checked every frame, since a window can change shape.
  void KeepPunchRestBelowTheView();
  void HandleClick(engine::SceneObject& clickedObject, engine::Vec3 hitPos);
  void ShowHitRoleEffect(engine::Vec3 pos);
  void ShowHitObjectEffect(engine::Vec3 pos);
  engine::SceneObject* GetHitRoleEffect();
  engine::SceneObject* GetHitObjectEffect();

  // The ranges, forces and effect pools are not listed, so scene data does not set them.
  template <typename V>
  void fields(V& v) {
    v("levelPage", levelPage);
    v("gamePage", gamePage);
    v("resultPanel", resultPanel);
    v("settingPanel", settingPanel);
    v("resultNode", resultNode);
    v("levelRoot", levelRoot);
    v("punch", punch);
    v("fist", fist);
    v("stick", stick);
    v("aimIcon", aimIcon);
    v("uiCanvas", uiCanvas);
    v("mainCamera", mainCamera);
    v("clickableLayer", clickableLayer);
    v("hitRoleEffects", hitRoleEffects);
    v("hitObjectEffects", hitObjectEffects);
    v("effectsRoot", effectsRoot);
    v("isStartGame", isStartGame);
    // Init() overwrites this, initLength and curLevelManager, whatever the scene gives.
    v("initFistPosition", initFistPosition);
    v("initLength", initLength);
    v("curLevelManager", curLevelManager);
    v("isHitAllTheRole", isHitAllTheRole);
    v("delayTime", delayTime);
    v("gameTime", gameTime);
  }

 private:
  int playingId_ = 0;  // the id of the level in play, as far as this run knows
  void Init();
  void RefillRoles();
  // What the level's punches, hits and sounds take in play, made on the way into it.
  void MakeRoomForLevel();
  void MakeEffectsAhead(const engine::Ref<engine::SceneObject>& templ, RecycleQueue<engine::Ref<engine::SceneObject>>& pool,
                        engine::Transform* parent);
  int LevelIndexOf(int levelId) const;
  void ActivateLevel(int index);
  engine::Transform* RebuildLevel(engine::Transform& level);
  int PlayOnUnsaved(int wonId);

  void OnChooseLevel(const ValueArray& parameters);
  void OnNextLevel(const ValueArray& parameters);
  void OnBackToLevelPage(const ValueArray& parameters);
  void OnOpenSettingPanel(const ValueArray& parameters);
  void OnCloseSettingPanel(const ValueArray& parameters);
  void OnRoleCollider(const ValueArray& parameters);

  engine::Routine WaitAndRecycle(engine::Ref<engine::SceneObject> effects,
                                 RecycleQueue<engine::Ref<engine::SceneObject>>* pool);
  engine::SceneObject* TakeEffect(const engine::Ref<engine::SceneObject>& templ,
                                  RecycleQueue<engine::Ref<engine::SceneObject>>& pool);

  struct HitScratch {
    std::vector<std::string> standing;
    ValueArray args;
  };
  std::deque<HitScratch> hitScratch_;  // by depth of hits in progress; a deque keeps them in place
  int hitDepth_ = 0;
  ValueArray shakeArgs_;

  // The level whose roles curLevelRoles was last filled with.
  engine::Ref<LevelManager> rolesFilledFor_;
  // By level index: activated since the scene was built, so played (or being played) once.
  std::vector<bool> levelActivated_;
  // How far the glove sits below the view's axis at rest, and how far the assembly now waits
  // below its pose.
  float gloveBelowView_ = 0;
  float punchRestDrop_ = 0;
};

}  // namespace game
