#pragma once
// The small components that tag interface parts for the language manager: translate a subtree
// once or on every activation, carry an element's own words and picture for the other language,
// or show an object in one language only.
#include <memory>
#include <string>

#include "engine/content/content_store.h"
#include "engine/scene/engine.h"

namespace game {

// Translates its own subtree once, before the first frame (or earlier: translateShownTags).
class TranslateObject : public engine::Component {
 public:
  void start() override;
  void TranslateNow();
  template <typename V>
  void fields(V&) {}

 private:
  bool translated_ = false;
};

// Translates its own subtree on every activation (its own object carries a text label).
class TranslateObject_enable : public engine::Component {
 public:
  void onEnable() override;
  template <typename V>
  void fields(V&) {}
};

// The element's own text and picture for the other language than the authored one.
class ItemTransalte : public engine::Component {
 public:
  std::string transstr;
  std::shared_ptr<engine::Sprite> trancsprite;

  void start() override;
  void TranslateNow();
  template <typename V>
  void fields(V& v) {
    v("transstr", transstr);
    v("trancsprite", trancsprite);
  }

 private:
  bool translated_ = false;
};

// A panel shown for the first time in a frame's update would be drawn once untranslated: its tags
// act before their first frame, which is the next one. This lets the tags of the shown subtree
// that have not acted yet act now, the root first and then down the subtree, as their starts would,
// so the panel's first frame is in the player's language. Nothing happens without a language
// manager (the tags then act as they would have).
void translateShownTags(engine::SceneObject& root);

enum class showType { chinese_show = 0, english_show = 1 };

// Shows its object only in Chinese, or only in English; checked before the first frame and on
// every activation.
class Chinese_show : public engine::Component {
 public:
  showType chinaShow = showType::chinese_show;

  void start() override;
  void onEnable() override;
  template <typename V>
  void fields(V& v) {
    v("chinaShow", chinaShow);
  }

 private:
  void apply();
};

}  // namespace game

namespace engine {

template <>
struct EnumNames<game::showType> {
  static constexpr std::pair<game::showType, const char*> entries[] = {{game::showType::chinese_show, "chinese_show"},
                                                                       {game::showType::english_show, "english_show"}};
};

}  // namespace engine
