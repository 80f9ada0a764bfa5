#pragma once
// Content addresses and labels the game loads by.
#include <string>

namespace game::ZAP {

struct AddressalePaths {
  static inline const std::string LevelScene = "ZAP/Scenes/LevelScene";
  static inline const std::string AudioPrefix = "Assets/Audios/";
  static inline const std::string LevelSprPrefix = "Assets/Texture/ZAP/LeveImages/";
};

struct AALabels {
  static inline const std::string LevelSpr = "levelSpr";
};

}  // namespace game::ZAP
