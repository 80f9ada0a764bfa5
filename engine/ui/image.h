#pragma once
// Pictures on the canvas: a sprite (Image) or a whole texture (RawImage), tinted by the colour.
// Without a sprite or texture an image draws its rectangle in its colour.
#include <memory>

#include "engine/content/content_store.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

class Image : public Graphic {
 public:
  std::shared_ptr<Sprite> sprite;

  // What is drawn: a button's swapped sprite while it has one, else `sprite`.
  const std::shared_ptr<Sprite>& activeSprite() const { return overrideSprite_ ? overrideSprite_ : sprite; }
  void setOverrideSprite(std::shared_ptr<Sprite> s) { overrideSprite_ = std::move(s); }
  const std::shared_ptr<Sprite>& overrideSprite() const { return overrideSprite_; }

  // Resizes the rectangle to the sprite's size in pixels (one canvas unit per pixel). The
  // anchors close up at their midpoint, so the size no longer follows the parent and the
  // picture stays where it was anchored. Nothing happens without a sprite.
  void setNativeSize();

  template <typename V>
  void fields(V& v) {
    Graphic::fields(v);
    v("sprite", sprite);
  }

 private:
  std::shared_ptr<Sprite> overrideSprite_;
};

class RawImage : public Graphic {
 public:
  std::shared_ptr<Texture> texture;
  // The part of the texture shown, in fractions of it, (0, 0) its bottom-left.
  Rect uvRect{0, 0, 1, 1};

  template <typename V>
  void fields(V& v) {
    Graphic::fields(v);
    v("texture", texture);
    v("uvRect", uvRect);
  }
};

}  // namespace engine::ui
