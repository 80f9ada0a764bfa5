#pragma once
// The interface canvas drawn over the 3-D scene: every active graphic below the active root
// canvases, the lowest sorting order first, each canvas in hierarchy order (later siblings on
// top). Images draw their sprite (a button's swapped sprite while it has one) or their
// rectangle in their colour, raw images their texture's uv rect, text labels their string; all
// in the colour a button's transition tints them with. The children of a scroll content are
// clipped to its viewport (the content's parent rectangle).
//
// Canvas units of the list are screen pixels (see SceneRenderer), so a rectangle lands where
// the pointer handling sees it. It lives beside the renderer rather than in it: the renderer
// knows no interface types.
#include <cstdint>

#include "engine/render/scene_renderer.h"

namespace engine {

class SceneObject;
namespace ui {
struct CanvasCamera;
struct ContentFonts;
}

class CanvasLayer final : public SceneLayer {
 public:
  void gather(Engine& engine, RenderList& list, Renderer& renderer) override;

 private:
  void drawTree(SceneObject& object, const ui::CanvasCamera& camera, RenderList& list);
  const ui::ContentFonts* fonts_ = nullptr;  // this frame's
};

}  // namespace engine
