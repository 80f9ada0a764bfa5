#pragma once
// The game's own persisted data: the level to play next and the two audio switches.
// Failures of the preference store never reach the callers: each operation logs one error
// line and returns its fallback.
#include "game/core/singleton.h"

namespace game {

struct LocaDataKey_ZAP {
  static constexpr const char* GameData_ZAP = "GameData_ZAP";
  static constexpr const char* LastLevelID = "LastLevelID";
  static constexpr const char* SoundSwitch = "SoundSwitch";
  static constexpr const char* MusicSwitch = "MusicSwitch";
};

class LocalDataManager_ZAP : public Singleton_ZAP<LocalDataManager_ZAP> {
 public:
  int lastId = 0;
  // Set once the player has been told that a win could not be saved (said once a run).
  bool unsavedProgressTold = false;

  void Init();
  int GetLastLevelId();
  int UpdateLastLevelId();
  bool GetSoundSwitch();
  void SetSoundSwitch(bool value);
  bool GetBGMusicSwitch();
  void SetBGMusicSwitch(bool value);
  void Clear();
  // Room in the store for the switches' defaults, so a first read in play allocates nothing.
  void MakeRoomForSwitches();

  template <typename V>
  void fields(V& v) {
    v("lastId", lastId);
  }

 private:
  bool readSwitch(const char* key);
  void writeSwitch(const char* key, bool value);
};

}  // namespace game
