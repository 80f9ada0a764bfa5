#include "game/gameplay/game_manager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <fmt/format.h>

#include "engine/scene/environment.h"
#include "engine/time/routine_frames.h"
#include "game/audio/audio_manager.h"
#include "game/core/data_manager.h"
#include "game/core/event_manager.h"
#include "game/core/event_name.h"
#include "game/data/local_data_manager.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/punch_rest_place.h"
#include "game/localization/translate_tags.h"
#include "game/platform/ad_manager.h"
#include "game/ui/game_page.h"
#include "game/ui/level_page.h"
#include "game/ui/result_panel.h"
#include "game/ui/setting_panel.h"

namespace game {

using engine::Transform;
using engine::Vec3;

namespace {
// An unset reference is passed over, so callers need not check for a page the scene leaves out.
void setActive(const engine::Ref<Transform>& t, bool active) {
  if (t) t->object().setActive(active);
}
template <typename C>
void setActive(const engine::Ref<C>& c, bool active) {
  if (c) c->object().setActive(active);
}
}  // namespace

void GameManager_ZAP::awake() {
  engine().statics<engine::Environment>().requestAmbientRefresh();
  // Runs before the subscriptions, so no bus event reaches a handler here until the level, role
  // list and pages are set up.
  Init();
  EventManager_ZAP& bus = EventManager_ZAP::Instance();
  bus.On(EventName::CHOOSE_LEVEL, Handler::of(this, "OnChooseLevel", &GameManager_ZAP::OnChooseLevel));
  bus.On(EventName::BACK_TO_LEVELPAGE, Handler::of(this, "OnBackToLevelPage", &GameManager_ZAP::OnBackToLevelPage));
  bus.On(EventName::OPEN_SETTING_PANEL, Handler::of(this, "OnOpenSettingPanel", &GameManager_ZAP::OnOpenSettingPanel));
  bus.On(EventName::CLOSE_SETTING_PANEL,
         Handler::of(this, "OnCloseSettingPanel", &GameManager_ZAP::OnCloseSettingPanel));
  bus.On(EventName::NEXT_LEVEL, Handler::of(this, "OnNextLevel", &GameManager_ZAP::OnNextLevel));
  bus.On(EventName::ROLE_COLLIDE, Handler::of(this, "OnRoleCollider", &GameManager_ZAP::OnRoleCollider));
}

void GameManager_ZAP::onDestroy() {
  EventManager_ZAP* bus = EventManager_ZAP::Existing();
  if (!bus) return;
  bus->Off(EventName::CHOOSE_LEVEL, Handler::of(this, "OnChooseLevel", &GameManager_ZAP::OnChooseLevel));
  bus->Off(EventName::BACK_TO_LEVELPAGE, Handler::of(this, "OnBackToLevelPage", &GameManager_ZAP::OnBackToLevelPage));
  bus->Off(EventName::OPEN_SETTING_PANEL,
           Handler::of(this, "OnOpenSettingPanel", &GameManager_ZAP::OnOpenSettingPanel));
  bus->Off(EventName::CLOSE_SETTING_PANEL,
           Handler::of(this, "OnCloseSettingPanel", &GameManager_ZAP::OnCloseSettingPanel));
  bus->Off(EventName::NEXT_LEVEL, Handler::of(this, "OnNextLevel", &GameManager_ZAP::OnNextLevel));
  bus->Off(EventName::ROLE_COLLIDE, Handler::of(this, "OnRoleCollider", &GameManager_ZAP::OnRoleCollider));
}

// Turns a stored id counted from 1 into a child index that wraps round. With 12 levels, id 12
// gives 11, 13 gives 0, 0 gives 11 and -1 gives 10. Without levels the result is -1, which
// ActivateLevel takes as "none".
int GameManager_ZAP::LevelIndexOf(int levelId) const {
  int count = levelRoot ? levelRoot->childCount() : 0;
  if (count == 0) return -1;
  // The non-negative remainder: a failed read (-1) or a stored 0 still lands on a level. In
  // 64 bits, so that every stored id, the smallest too, maps inside the level root.
  std::int64_t r = (static_cast<std::int64_t>(levelId) - 1) % count;
  return static_cast<int>(r < 0 ? r + count : r);
}

void GameManager_ZAP::ActivateLevel(int index) {
  if (index < 0) {
    curLevelManager = nullptr;
    return;
  }
  Transform* level = levelRoot->child(index);
  if (static_cast<std::size_t>(index) >= levelActivated_.size()) levelActivated_.resize(index + 1, false);
  // A level played before comes back as it was authored: roles in their poses, props whole,
  // its script at its start. Its place among the levels stays, so ids keep choosing it.
  if (levelActivated_[index]) level = RebuildLevel(*level);
  levelActivated_[index] = true;
  curLevelManager = level->object().getComponent<LevelManager>();
  level->object().setActive(true);
}

Transform* GameManager_ZAP::RebuildLevel(Transform& level) {
  // A level made in code has no file to come back from; it plays on as it was left.
  if (level.object().prefabFile().empty()) return &level;
  try {
    return &engine().rebuildFromPrefab(level.object()).transform();
  } catch (const std::exception& e) {
    engine().log().error(std::string("level ") + level.object().name() + " cannot be rebuilt: " + e.what());
    return &level;
  }
}

void GameManager_ZAP::Init() {
  for (Transform* level : levelRoot->children()) level->object().setActive(false);
  levelActivated_.assign(levelRoot->childCount(), false);
  int id = LocalDataManager_ZAP::Instance().GetLastLevelId();
  if (id != -1) playingId_ = id;
  ActivateLevel(LevelIndexOf(id));
  RefillRoles();
  initLength = engine::distance(fist->position(), stick->position());
  initFistPosition = fist->position();
  if (engine::Camera* cam = engine::Camera::main(engine())) {
    Vec3 inView = cam->transform().rotation().inverse() * (fist->position() - cam->transform().position());
    gloveBelowView_ = -inView.y;
  }
  KeepPunchRestBelowTheView();
  setActive(levelPage, true);
  setActive(gamePage, false);
  setActive(settingPanel, false);
  setActive(resultPanel, false);
  setActive(resultNode, false);
  levelPage->Init(levelRoot->childCount());
  setActive(aimIcon, false);
}

void GameManager_ZAP::KeepPunchRestBelowTheView() {
  engine::Camera* cam = engine::Camera::main(engine());
  if (!cam || !punch) return;
  float drop = punchRestDrop(*cam, gloveBelowView_);
  if (drop == punchRestDrop_) return;
  // The assembly rides on the camera, so its local up is the view's.
  Vec3 p = punch->localPosition();
  punch->setLocalPosition({p.x, p.y - (drop - punchRestDrop_), p.z});
  punchRestDrop_ = drop;
}

// Lists the roles by object name, because the collide events carry names. Empty role slots are
// skipped, and rolesFilledFor_ is set even when there is no level.
void GameManager_ZAP::RefillRoles() {
  DataManager_ZAP& data = DataManager_ZAP::Instance();
  data.curLevelRoles.clear();
  rolesFilledFor_ = curLevelManager;
  if (!curLevelManager) return;
  for (const auto& role : curLevelManager->roles) {
    if (!role) continue;
    const std::string& n = role->object().name();
    data.curLevelRoles.push_back(n);
    engine().log().info("当前关卡角色：" + n);
  }
}

namespace {
// Effects of one kind showing at once, at most, in the busiest level: a punch shows one, and a
// chain of falls a few more within an effect's life.
constexpr std::size_t kEffectsMadeAhead = 4;
// Events emitted from inside handlers of others, beyond the one depth a hit on each role adds.
constexpr std::size_t kEventDepthsBeyondRoles = 4;
constexpr std::size_t kRoutinesBeyondRoles = 12;
constexpr std::size_t kLargestRoutineFrame = 512;
}  // namespace

void GameManager_ZAP::MakeRoomForLevel() {
  DataManager_ZAP& data = DataManager_ZAP::Instance();
  std::size_t roles = data.curLevelRoles.size();
  data.colliderPairRoom.makeRoom(data.filteredColliderSeqsMap, roles);
  MakeEffectsAhead(hitRoleEffects, hitRoleEffectPool, nullptr);
  MakeEffectsAhead(hitObjectEffects, hitObjectEffectPool, effectsRoot.get());
  // A role's fall can bring down the next within the same hit: a depth of hits each.
  while (hitScratch_.size() < roles + 1) hitScratch_.emplace_back();
  for (HitScratch& s : hitScratch_) {
    s.standing.reserve(roles);
    s.args.reserve(2);
  }
  shakeArgs_.reserve(2);
  EventManager_ZAP::Instance().MakeRoom(roles + kEventDepthsBeyondRoles);
  // A turn back to idle for each role, a sound's return for each voice, an effect's recycle.
  engine::reserveRoutineFrames(2 * roles + kRoutinesBeyondRoles, kLargestRoutineFrame);
  if (AudioManager_ZAP* audio = AudioManager_ZAP::Instance()) audio->MakeRoomForLevel();
}

void GameManager_ZAP::MakeEffectsAhead(const engine::Ref<engine::SceneObject>& templ,
                                       RecycleQueue<engine::Ref<engine::SceneObject>>& pool, engine::Transform* parent) {
  if (!templ) return;  // told when an effect is first wanted
  pool.reserve(kEffectsMadeAhead);
  while (pool.size() < kEffectsMadeAhead) {
    engine::SceneObject& fx = engine().instantiate(*templ);
    if (parent) fx.transform().setParent(parent, true);
    pool.push_back(&fx);
  }
}

void GameManager_ZAP::update() {
  KeepPunchRestBelowTheView();
  PunchController();
  JudgeEnd();
}

void GameManager_ZAP::OnChooseLevel(const ValueArray&) {
  // After a finished level the list still describes that level; start the active one afresh.
  if (rolesFilledFor_ != curLevelManager) RefillRoles();
  DataManager_ZAP& data = DataManager_ZAP::Instance();
  gamePage->SetEnemyCount(static_cast<int>(data.curLevelRoles.size()));
  data.isInGamePage = true;
  setActive(levelPage, false);
  setActive(resultPanel, false);
  setActive(gamePage, true);
  MakeRoomForLevel();
  curLevelManager->GameStart();
  invoke("StartGame", 0);
}

void GameManager_ZAP::OnNextLevel(const ValueArray&) {
  setActive(resultPanel, false);
  setActive(resultNode, false);
  setActive(gamePage, true);
  RefillRoles();
  DataManager_ZAP& data = DataManager_ZAP::Instance();
  gamePage->SetEnemyCount(static_cast<int>(data.curLevelRoles.size()));
  data.isInGamePage = true;
  MakeRoomForLevel();
  curLevelManager->GameStart();
  invoke("StartGame", 0);
}

void GameManager_ZAP::OnBackToLevelPage(const ValueArray&) {
  engine().log().info("返回关卡选择");
  DataManager_ZAP::Instance().isInGamePage = false;
  setActive(levelPage, true);
  setActive(gamePage, false);
  setActive(resultPanel, false);
  setActive(resultNode, false);
  isStartGame = false;
  // Play stops here as on the result: a marker left showing would wait on the level page.
  HideAim();
}

void GameManager_ZAP::OnOpenSettingPanel(const ValueArray&) {
  PlayEffect(AudioName::BTN);
  // Between the win and the result the panel stays shut, though the button still sounds.
  if (!isHitAllTheRole) setActive(settingPanel, true);
}

void GameManager_ZAP::OnCloseSettingPanel(const ValueArray&) { setActive(settingPanel, false); }

void GameManager_ZAP::OnRoleCollider(const ValueArray& parameters) {
  if (parameters.size() != 2 || !isString(parameters[0]) || !isString(parameters[1])) return;
  // Copies: the handlers below may emit and the caller's array must stay as it was.
  std::string first = std::get<std::string>(parameters[0]);
  std::string second = std::get<std::string>(parameters[1]);
  roleGotHit(first);
  roleGotHit(second);
}

void GameManager_ZAP::roleGotHit(const std::string& roleName) {
  DataManager_ZAP& data = DataManager_ZAP::Instance();
  auto& roles = data.curLevelRoles;
  if (roles.empty()) {
    engine().log().info("角色全部击倒");
    return;
  }
  auto it = std::find(roles.begin(), roles.end(), roleName);
  if (it != roles.end()) {
    Transform* fallen = nullptr;
    if (curLevelManager) {
      for (const auto& r : curLevelManager->roles)
        if (r && r->object().name() == roleName) {
          fallen = r.get();
          break;
        }
    }
    roles.erase(it);
    if (!roles.empty()) PlayEffect(AudioName::ROLE_EN);
    engine::Vec3 where = fallen ? fallen->position() : engine::Vec3{};
    // Emit for a copy: a turning role must not change the list being walked. The copy and the
    // events' arguments are kept between hits, one set per hit in progress (a handler may bring
    // another role down), so that a hit in play allocates nothing once warm.
    if (hitDepth_ == static_cast<int>(hitScratch_.size())) hitScratch_.emplace_back();
    HitScratch& scratch = hitScratch_[static_cast<std::size_t>(hitDepth_)];
    ++hitDepth_;
    struct Leave {
      int& depth;
      ~Leave() { --depth; }
    } leave{hitDepth_};
    scratch.standing.assign(roles.begin(), roles.end());
    for (const std::string& name : scratch.standing) {
      scratch.args.clear();
      scratch.args.emplace_back(name);
      scratch.args.emplace_back(where);
      EventManager_ZAP::Instance().Emit(EventName::ROLE_TURN, scratch.args);
    }
    scratch.args.clear();
    scratch.args.emplace_back(roleName);
    EventManager_ZAP::Instance().Emit(EventName::ROLE_DOWN, scratch.args);
  }
  gamePage->SetEnemyCount(static_cast<int>(roles.size()));
  if (roles.empty()) {
    isHitAllTheRole = true;
    gameTime = 0;
    engine().log().info("游戏通关");
  }
}

void GameManager_ZAP::JudgeEnd() {
  if (!isHitAllTheRole) return;
  gameTime += time().deltaTime;
  if (gameTime < delayTime) return;
  isHitAllTheRole = false;
  gameTime = 0;
  isStartGame = false;
  if (curLevelManager) curLevelManager->object().setActive(false);
  setActive(gamePage, false);
  setActive(resultNode, true);
  setActive(resultPanel, true);
  // Shown in this frame's update, its first frame would be drawn before its tags translate it.
  if (resultPanel) translateShownTags(resultPanel->object());
  setActive(aimIcon, false);
  punch->setLocalPosition({0.1326f, -1.258f, 0.8f});
  punch->setLocalRotation(engine::Quat::euler(-30, -0.624f, -0.026f));
  punchRestDrop_ = 0;
  KeepPunchRestBelowTheView();
  int newId = LocalDataManager_ZAP::Instance().UpdateLastLevelId();
  if (newId == -1) newId = PlayOnUnsaved(playingId_);
  playingId_ = newId;
  if (curLevelManager) curLevelManager->object().setActive(false);
  ActivateLevel(LevelIndexOf(newId));
}

// The store could not save the win (its failure line is logged): the failed update's -1 would
// send the player back to the level before the last. The next level comes from the id this run
// holds instead, and the player is told once that the progress is not kept.
int GameManager_ZAP::PlayOnUnsaved(int wonId) {
  LocalDataManager_ZAP& store = LocalDataManager_ZAP::Instance();
  int won = wonId > 0 ? wonId : std::max(store.lastId, 0);
  int next = won == std::numeric_limits<int>::max() ? won : won + 1;
  store.lastId = next;
  if (!store.unsavedProgressTold) {
    store.unsavedProgressTold = true;
    // "Progress could not be saved: playing on with level {0}; it will not be kept."
    engine().log().warning(fmt::format("进度未能保存：继续第{0}关，本次进度不会保留", next));
  }
  return next;
}

void GameManager_ZAP::Skilp() {
  ADManager* ads = ADManager::_instance();
  if (!ads) throw engine::NullReferenceError();
  // The callback raises the same flag as the last hit, so JudgeEnd ends the level in the usual
  // way. It holds a Ref and tests it, because the manager may be gone by the time the callback
  // runs.
  ads->showVideo(
      [self = engine::Ref<GameManager_ZAP>(this)] {
        if (!self) return;
        self->engine().log().info("diaoyong-----------------------");
        self->isHitAllTheRole = true;
      },
      nullptr);
}

void GameManager_ZAP::StartGame() { isStartGame = true; }

}  // namespace game
