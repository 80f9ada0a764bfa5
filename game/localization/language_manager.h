#pragma once
// The language manager: one live instance kept across scene loads. The interface is authored in
// one language (English unless `isChinese`); when the display language (Chinese in domestic
// mode, English otherwise) differs, tagged parts have their texts rewritten through the
// translation table, get the manager's font, and have images and button sprites swapped for the
// replacements loaded from the built-in resource folders.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/content_store.h"
#include "engine/scene/engine.h"
#include "engine/ui/font_asset.h"

namespace engine::ui {
class Image;
}

namespace game {

class LanguageManager : public engine::Component {
 public:
  // Language types.
  static constexpr int kChinese = 1;
  static constexpr int kEnglish = 2;
  // Where replacement pictures come from, in this order.
  static constexpr const char* kResourceFolders[] = {"chinese/Textures", "chinese/Textures/LevelIcon", "chinese/UI 2.0",
                                                     "chinese/UI 2.0/2.0"};

  int languagType = 1;
  bool isChinese = false;
  std::shared_ptr<engine::ui::FontAsset> font;
  bool printTextArrr = false;
  std::vector<std::shared_ptr<engine::Sprite>> spriteArr;
  std::map<std::string, std::shared_ptr<engine::Sprite>> ht;

  template <typename V>
  void fields(V& v) {
    v("languagType", languagType);
    v("isChinese", isChinese);
    v("font", font);
    v("printTextArrr", printTextArrr);
  }

  // The live manager, or none.
  static LanguageManager* _instance();
  // The table column the interface is authored in: 2 until a manager with isChinese comes.
  static int& changeType();
  // 1 in domestic mode, 2 otherwise; stores the domestic flag (1 or 0) into the live manager's
  // languagType first. Needs a live ad manager and language manager (a NullReferenceError).
  static int getLanguageType();

  void awake() override;

  std::string getLanguageText(const std::string& str);
  void changeText();
  void changeTextPart(engine::SceneObject& gopart);
  void changeEnglishImage(engine::ui::Image& img);
};

}  // namespace game
