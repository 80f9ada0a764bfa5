#include "game/platform/demo_panel.h"

#include "engine/prefs/pref_store.h"
#include "engine/scene/screen_orientation.h"
#include "game/platform/ad_manager.h"

namespace game {

namespace {

ADManager& ads() {
  ADManager* a = ADManager::_instance();
  if (!a) throw engine::NullReferenceError();
  return *a;
}

}  // namespace

void Demo::showCount() { goodnum->text = std::to_string(engine().prefs().getInt(kRewardPref, 0)); }

void Demo::awake() {
  engine().statics<engine::ScreenSettings>().orientation = engine::ScreenOrientation::AutoRotation;
  showCount();
}

void Demo::start() {
  invoke("hide", 2);
  invoke("show", 4);
  ads().enterGame();
}

void Demo::hide() { menu->setActive(false); }

void Demo::show() {
  menu->setActive(true);
  ads().gameOver();
}

void Demo::showInsert() { ads().showInsert(); }
void Demo::showInsertid(const std::string& id) { ads().showInsertId(id); }
void Demo::showInsertSize() { ads().showInsertCloseSize(50); }
void Demo::showInsertVideo() { ads().showFullScreenVideo(); }

void Demo::showVideo() {
  // The reward may come after the panel is gone; the counter is kept all the same.
  engine::Ref<Demo> self(this);
  engine::Engine* e = &engine();
  ads().showVideo(
      [self, e] {
        e->log().info("这里写获得奖励的方法");
        e->prefs().setInt(kRewardPref, e->prefs().getInt(kRewardPref, 0) + 1);
        if (Demo* d = self.get()) d->showCount();
      },
      nullptr);
}

void Demo::showBanner() {
  engine::Engine* e = &engine();
  ads().showBanner([e] { e->log().info("=onclose=="); });
}

void Demo::hideBanner() { ads().hideBanner(); }
void Demo::showNative() { ads().showNative(30, 10, 40); }
void Demo::hidNative() { ads().hideNative(); }
void Demo::showNativeImg() { nativeImg->setActive(true); }
void Demo::nativeImageBtnClicked() { ads().nativeImageBtnClicked(); }
void Demo::onEvent() { ads().onEvent("enterGame"); }
void Demo::adaction() { ads().sendAdAction("1"); }
void Demo::haoping() { ads().haoping(); }
void Demo::slts() { ads().showslts(16, ""); }
void Demo::more() { ads().more(); }
void Demo::yszc() { ads().yizc(); }
void Demo::exitgame() { ads().exitGame(); }

void Demo::enterGameCenter() {
  engine::Engine* e = &engine();
  ads().enterVivoGameCenter([e] { e->log().info("获得奖励"); });
}

}  // namespace game
