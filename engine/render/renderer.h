#pragma once
// Draws a RenderList into the window of a GlContext: first the depth-only passes (the sun's
// shadow map, the camera's depth texture when asked for), then the lit 3-D scene inside a 9:16
// viewport with black bars around it, then particles and the canvas on top.
// Destroy the Renderer before its GlContext.
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/content/font_data.h"
#include "engine/render/image.h"
#include "engine/render/mesh_data.h"
#include "engine/render/mesh_id.h"
#include "engine/render/pass_timer.h"
#include "engine/render/render_list.h"
#include "engine/render/render_stats.h"
#include "engine/render/viewport.h"

namespace engine {

class GlContext;
class Log;
class Font;
class FontSet;
class MeshPass;
class EffectPass;
class CanvasPass;
class TextureCache;
class TextLayout;
class DepthTarget;

struct RendererSettings {
  // The font texts that name none are drawn in: the content's (ui::FontAsset::contentDefault),
  // read through the content's files. Required.
  FontData font;
  Log* log = nullptr;              // where texture problems are reported
  int maxGlyphPages = 4;           // past this the glyph atlas is rebuilt between frames
};

class Renderer {
 public:
  // Throws when a shader does not build (ShaderError) or the font cannot be opened (FontError).
  explicit Renderer(GlContext& context, RendererSettings settings = {});
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Uploads a mesh; throws std::invalid_argument when the data does not fit together.
  MeshId addMesh(const MeshData& data, std::string_view name = "mesh");
  void removeMesh(MeshId id);
  bool hasMesh(MeshId id) const;

  void render(const RenderList& list);

  // The GL context was lost and a new one is current (a phone's app sent to the background; the
  // GL suite's tests): every GPU object is made again from what the renderer kept (meshes from
  // their data, textures from their pixels, fonts' atlases from their glyphs, shaders from their
  // sources; the shadow map and the depth texture anew). Mesh ids stay valid.
  void rebuildGpuObjects();
  // Only the bars and the clear colour: the cheapest possible frame.
  void renderClearOnly(Color clearColor);

  RenderStats stats() const { return stats_; }
  // Benchmarks: time each pass of the frames to come. The GPU is waited for after each one, so
  // the frame as a whole gets a little slower.
  void setPassTiming(bool on);
  const PassTimes& passTimes() const { return passTimes_; }
  // Benchmarks: the lit pass leaves out the meshes (by the name they were added with) that this
  // says yes to, to weigh what drawing them costs; empty: none. Not kept across a lost context.
  void setLeftOut(std::function<bool(std::string_view)> leftOut);
  // The last frame's 9:16 area in window pixels (origin bottom-left).
  PixelRect viewport() const { return viewport_; }
  // The orientation the next frames are drawn for (where the game's area lies in the window).
  void setOrientation(ScreenOrientation orientation) { orientation_ = orientation; }
  void setPortraitAspects(PortraitAspects aspects) { portrait_ = aspects; }

  // Size of laid-out text in canvas units, the same layout that drawText uses (with the same
  // font and fallback as its style names).
  Vec2 measureText(std::string_view utf8, float size, float maxWidth = 0, const FontData* font = nullptr,
                   const FontData* fallback = nullptr);
  // The default font.
  Font& font();
  FontSet& fonts() { return *fonts_; }

  // The current frame (before swap) as an image of the whole window.
  Image readPixels();
  void saveScreenshot(const std::filesystem::path& file);

 private:
  void makeGpuObjects();
  // Deletes every GPU object the passes hold (the context must be current).
  void dropGpuObjects();
  void beginFrame(Color clearColor);
  void drawDepthPasses(const RenderList& list, float aspect, const Mat4& viewProj);

  GlContext& context_;
  RendererSettings settings_;
  std::unique_ptr<FontSet> fonts_;
  std::unique_ptr<TextureCache> textures_;
  std::unique_ptr<MeshPass> meshes_;
  std::unique_ptr<EffectPass> effects_;
  std::unique_ptr<CanvasPass> canvas_;
  std::unique_ptr<TextLayout> measure_;
  std::unique_ptr<DepthTarget> shadowMap_;
  std::unique_ptr<DepthTarget> cameraDepth_;
  Mat4 lightViewProj_;
  float shadowTexel_ = 0;
  Vec4 shadowRect_;
  bool shadowed_ = false;
  RenderStats stats_;
  PassTimer timer_;
  PassTimes passTimes_;
  PixelRect viewport_;
  ScreenOrientation orientation_ = ScreenOrientation::Portrait;
  PortraitAspects portrait_;
  int frame_ = 0;
};

}  // namespace engine
