#pragma once
// A perspective camera: looks along its transform's +z. The screen is the engine's screen size
// in pixels, counted from the bottom-left corner.
#include "engine/math/mat4.h"
#include "engine/math/rect.h"
#include "engine/scene/engine.h"
#include "engine/scene/fields.h"

namespace engine {

// What the camera renders besides its picture: Depth gives materials the scene's depth to read.
enum class DepthTextureMode { None, Depth };

template <>
struct EnumNames<DepthTextureMode> {
  static constexpr std::pair<DepthTextureMode, const char*> entries[] = {{DepthTextureMode::None, "none"},
                                                                         {DepthTextureMode::Depth, "depth"}};
};

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color backgroundColor{0.49f, 0.70f, 0.93f, 1};
  DepthTextureMode depthTextureMode = DepthTextureMode::None;

  // The first active camera on an object tagged "MainCamera".
  static Camera* main(const Engine& e);

  float aspect() const;
  // Screens are framed for 9:16 at their narrowest: on a taller one (9:21) the vertical field of
  // view widens so that a 9:16 frame's width still shows, and the sides of a level stay on screen.
  static constexpr float kNarrowestFramedAspect = 9.0f / 16.0f;
  // fieldOfView, or wider on a screen narrower than 9:16; degrees.
  float verticalFieldOfView() const;
  Vec2 screenSize() const;
  Mat4 viewMatrix() const;
  Mat4 projectionMatrix() const;
  // From the camera through a screen point (pixels), as a unit ray.
  Ray screenPointToRay(Vec2 screenPoint) const;
  // Pixels from the bottom-left corner; z is the distance along the camera's forward axis.
  Vec3 worldToScreenPoint(Vec3 world) const;

  template <typename V>
  void fields(V& v) {
    v("fieldOfView", fieldOfView);
    v("nearClipPlane", nearClipPlane);
    v("farClipPlane", farClipPlane);
    v("backgroundColor", backgroundColor);
    v("depthTextureMode", depthTextureMode);
  }

 private:
  float tanHalfVerticalFov() const;
};

}  // namespace engine
