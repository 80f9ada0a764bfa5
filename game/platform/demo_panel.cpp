/*
 * Drives the ad test panel: nearly every button method forwards to the live ad manager with fixed
 * sample values, and ADManager::live throws when there is none. Rewards are counted in the
 * preferences, and the label is redrawn from there.
 */
#include "game/platform/demo_panel.h"

#include "engine/prefs/pref_store.h"
#include "engine/scene/screen_orientation.h"
#include "game/platform/ad_manager.h"

namespace game {

void Demo::showCount() { goodnum->text = std::to_string(engine().prefs().getInt(kRewardPref, 0)); }

void Demo::awake() {
  engine().statics<engine::ScreenSettings>().orientation = engine::ScreenOrientation::AutoRotation;
  showCount();
}

void Demo::start() {
  // Both delays count from here, so the menu is hidden from 2 s to 4 s. The strings must match the
  // method names.
  invoke("hide", 2);
  invoke("show", 4);
  ADManager::live().enterGame();
}

void Demo::hide() { menu->setActive(false); }

void Demo::show() {
  menu->setActive(true);
  ADManager::live().gameOver();
}

// This button and the next two share the manager's interstitial spacing, so pressing them in quick
// succession can send just one request.
void Demo::showInsert() { ADManager::live().showInsert(); }
void Demo::showInsertid(const std::string& id) { ADManager::live().showInsertId(id); }
void Demo::showInsertSize() { ADManager::live().showInsertCloseSize(50); }
void Demo::showInsertVideo() { ADManager::live().showFullScreenVideo(); }

void Demo::showVideo() {
  // The reward may come after the panel is gone; the counter is kept all the same.
  engine::Ref<Demo> self(this);
  // Captured as a pointer so that the reward can reach the log and the preferences without going
  // through the panel.
  engine::Engine* e = &engine();
  ADManager::live().showVideo(
      [self, e] {
        e->log().info("这里写获得奖励的方法");
        // Stored before the panel is looked up: a count of 4 becomes 5 even if no label is left to
        // show it.
        e->prefs().setInt(kRewardPref, e->prefs().getInt(kRewardPref, 0) + 1);
        if (Demo* d = self.get()) d->showCount();
      },
      nullptr);
}

void Demo::showBanner() {
  // Only the engine is captured, so the close callback does not depend on this panel.
  engine::Engine* e = &engine();
  ADManager::live().showBanner([e] { e->log().info("=onclose=="); });
}

void Demo::hideBanner() { ADManager::live().hideBanner(); }
void Demo::showNative() { ADManager::live().showNative(30, 10, 40); }
void Demo::hidNative() { ADManager::live().hideNative(); }
void Demo::showNativeImg() { nativeImg->setActive(true); }
void Demo::nativeImageBtnClicked() { ADManager::live().nativeImageBtnClicked(); }
void Demo::onEvent() { ADManager::live().onEvent("enterGame"); }
void Demo::adaction() { ADManager::live().sendAdAction("1"); }
void Demo::haoping() { ADManager::live().haoping(); }
void Demo::slts() { ADManager::live().showslts(16, ""); }
void Demo::more() { ADManager::live().more(); }
void Demo::yszc() { ADManager::live().yizc(); }
void Demo::exitgame() { ADManager::live().exitGame(); }

void Demo::enterGameCenter() {
  engine::Engine* e = &engine();
  ADManager::live().enterVivoGameCenter([e] { e->log().info("获得奖励"); });
}

}  // namespace game
