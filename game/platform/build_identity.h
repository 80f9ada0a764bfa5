#pragma once
// The build's identity values for the host project files. Only the project-file rewriting tool
// reads them; the game itself never does. Placeholders until a real build fills them in.
#include <string>

namespace game {

struct AndroidMainfestConfig {
  static inline std::string companeName = "placeholder";
  static inline std::string productName = "placeholder";
  static inline std::string packageName = "placeholder";
  static inline std::string umentKey = "placeholder";  // analytics app key
  static inline std::string chinese_productName = "placeholder";
  static inline std::string chinese_packageName = "com.placeholder.game";
  static inline std::string chinese_umentKey = "placeholder";
};

}  // namespace game
