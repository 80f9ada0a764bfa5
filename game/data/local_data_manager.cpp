#include "game/data/local_data_manager.h"

#include <fmt/format.h>

#include <limits>

#include "engine/prefs/pref_store.h"
#include "game/core/base_data.h"

namespace game {

namespace {
template <typename Fn, typename R>
R guardedStore(engine::Engine& e, const char* prefix, R fallback, Fn&& fn) {
  try {
    return fn();
  } catch (const std::exception& ex) {
    e.log().error(std::string(prefix) + ex.what());
    return fallback;
  }
}
}  // namespace

void LocalDataManager_ZAP::Init() { lastId = GetLastLevelId(); }

int LocalDataManager_ZAP::GetLastLevelId() {
  return guardedStore(engine(), "获取关卡ID失败: ", -1, [&] {
    engine::PrefStore& prefs = engine().prefs();
    int value = prefs.getInt(LocaDataKey_ZAP::LastLevelID, -1);
    if (value == -1) {
      // A fresh store (the first run, or after Clear) has no level id yet: that is no fault and
      // gets no warning. A -1 that was stored is one.
      if (prefs.hasKey(LocaDataKey_ZAP::LastLevelID))
        engine().log().warning(fmt::format("无效的关卡ID: {0}，重置为默认值", value));
      value = BaseData_ZAP::initLevelId;
      prefs.setInt(LocaDataKey_ZAP::LastLevelID, value);
    }
    lastId = value;
    return value;
  });
}

int LocalDataManager_ZAP::UpdateLastLevelId() {
  return guardedStore(engine(), "更新关卡ID失败: ", -1, [&] {
    int current = GetLastLevelId();
    // A failed read has been logged already; store nothing on top of it.
    if (current == -1) return -1;
    // The last id stays the last: no wrap to negative ids, no progress going back.
    int next = current == std::numeric_limits<int>::max() ? current : current + 1;
    engine().prefs().setInt(LocaDataKey_ZAP::LastLevelID, next);
    lastId = next;
    return next;
  });
}

bool LocalDataManager_ZAP::readSwitch(const char* key) {
  engine::PrefStore& prefs = engine().prefs();
  int value = prefs.getInt(key, -1);
  if (value != -1) return value == 1;
  prefs.setInt(key, 1);
  return true;
}

void LocalDataManager_ZAP::writeSwitch(const char* key, bool value) { engine().prefs().setInt(key, value ? 1 : 0); }

bool LocalDataManager_ZAP::GetSoundSwitch() {
  return guardedStore(engine(), "获取音效开关失败: ", false, [&] { return readSwitch(LocaDataKey_ZAP::SoundSwitch); });
}

void LocalDataManager_ZAP::SetSoundSwitch(bool value) {
  guardedStore(engine(), "设置音效开关失败: ", 0, [&] {
    writeSwitch(LocaDataKey_ZAP::SoundSwitch, value);
    return 0;
  });
}

bool LocalDataManager_ZAP::GetBGMusicSwitch() {
  return guardedStore(engine(), "获取背景音乐开关失败: ", false,
                      [&] { return readSwitch(LocaDataKey_ZAP::MusicSwitch); });
}

void LocalDataManager_ZAP::SetBGMusicSwitch(bool value) {
  guardedStore(engine(), "设置背景音乐开关失败: ", 0, [&] {
    writeSwitch(LocaDataKey_ZAP::MusicSwitch, value);
    return 0;
  });
}

void LocalDataManager_ZAP::MakeRoomForSwitches() {
  engine::PrefStore& prefs = engine().prefs();
  prefs.makeRoomFor(LocaDataKey_ZAP::SoundSwitch);
  prefs.makeRoomFor(LocaDataKey_ZAP::MusicSwitch);
}

void LocalDataManager_ZAP::Clear() {
  // The store's failures never reach its callers; this one has no line of its own, so it
  // follows the pattern of the others.
  guardedStore(engine(), "清除数据失败: ", 0, [&] {
    engine().prefs().deleteAll();
    return 0;
  });
}

}  // namespace game
