#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/render/canvas_pass.h"
#include "engine/render/depth_target.h"
#include "engine/render/effect_pass.h"
#include "engine/render/font.h"
#include "engine/render/font_set.h"
#include "engine/render/gl.h"
#include "engine/render/gl_context.h"
#include "engine/render/mesh_pass.h"
#include "engine/render/sun_shadow.h"
#include "engine/render/text_layout.h"
#include "engine/render/texture_cache.h"

namespace engine {

Renderer::Renderer(GlContext& context, RendererSettings settings) : context_(context), settings_(std::move(settings)) {
  context_.makeCurrent();
  if (settings_.font.file.empty() && !settings_.font.bytes) throw FontError("the renderer was given no default font");
  fonts_ = std::make_unique<FontSet>(settings_.font, settings_.log);
  measure_ = std::make_unique<TextLayout>();
  makeGpuObjects();
}

void Renderer::makeGpuObjects() {
  textures_ = std::make_unique<TextureCache>(settings_.log);
  meshes_ = std::make_unique<MeshPass>();
  effects_ = std::make_unique<EffectPass>();
  canvas_ = std::make_unique<CanvasPass>();
  shadowMap_ = std::make_unique<DepthTarget>(true);
  cameraDepth_ = std::make_unique<DepthTarget>(false);
}

Renderer::~Renderer() {
  // GL objects go while the context is still current.
  context_.makeCurrent();
  dropGpuObjects();
}

void Renderer::dropGpuObjects() {
  canvas_.reset();
  cameraDepth_.reset();
  shadowMap_.reset();
  effects_.reset();
  meshes_.reset();
  textures_.reset();
}

MeshId Renderer::addMesh(const MeshData& data, std::string_view name) { return meshes_->add(data, name); }
void Renderer::removeMesh(MeshId id) { meshes_->remove(id); }
bool Renderer::hasMesh(MeshId id) const { return meshes_->contains(id); }

void Renderer::setPassTiming(bool on) { timer_.setEnabled(on); }
void Renderer::setLeftOut(std::function<bool(std::string_view)> leftOut) { meshes_->setLeftOut(std::move(leftOut)); }

void Renderer::beginFrame(Color clear) {
  int w = 0, h = 0;
  context_.drawableSize(w, h);
  viewport_ = screenArea(w, h, orientation_, portrait_);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, w, h);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClearDepthf(1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  glScissor(viewport_.x, viewport_.y, viewport_.width, viewport_.height);
  glViewport(viewport_.x, viewport_.y, viewport_.width, viewport_.height);
  glClearColor(clear.r, clear.g, clear.b, 1);
  glClear(GL_COLOR_BUFFER_BIT);
}

void Renderer::renderClearOnly(Color clearColor) {
  context_.makeCurrent();
  stats_ = {};
  beginFrame(clearColor);
}

void Renderer::render(const RenderList& list) {
  context_.makeCurrent();
  // Between frames: forget GPU copies of textures nobody holds, cap the glyph atlas.
  if (++frame_ % 60 == 0) textures_->sweep();
  fonts_->trim(settings_.maxGlyphPages);
  stats_ = {};
  passTimes_ = {};
  timer_.start();
  int w = 0, h = 0;
  context_.drawableSize(w, h);
  viewport_ = screenArea(w, h, orientation_, portrait_);
  if (viewport_.width <= 0 || viewport_.height <= 0) {
    beginFrame(list.clearColor);
    return;
  }

  float aspect = static_cast<float>(viewport_.width) / viewport_.height;
  Mat4 viewProj = list.camera.projection(aspect) * list.camera.view();
  meshes_->prepare(list);
  drawDepthPasses(list, aspect, viewProj);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  beginFrame(list.clearColor);
  timer_.lap(passTimes_.clear);

  // Opaque meshes. Faces wind clockwise seen from the front (left-handed).
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  LitPassInputs inputs;
  inputs.viewport = viewport_;
  if (shadowed_) {
    inputs.shadowMap = shadowMap_->texture();
    inputs.lightViewProj = lightViewProj_;
    inputs.shadowTexel = shadowTexel_;
    inputs.shadowRect = shadowRect_;
  }
  if (list.depthTexture && meshes_->readsDepth()) inputs.depthTexture = cameraDepth_->texture();
  meshes_->draw(list, viewProj, inputs, *textures_, stats_);
  timer_.lap(passTimes_.opaque);

  // Blended effects over the scene: depth-tested, leaving depth untouched.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  effects_->drawParticles(list, viewProj, stats_);
  timer_.lap(passTimes_.particles);

  // Canvas on top.
  glDisable(GL_DEPTH_TEST);
  canvas_->draw(list, viewport_, *textures_, fonts_.get(), stats_);
  timer_.lap(passTimes_.canvas);

  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void Renderer::drawDepthPasses(const RenderList& list, float aspect, const Mat4& viewProj) {
  shadowed_ = false;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  if (list.shadows.enabled && meshes_->hasCasters()) {
    SunShadowView sun = fitSunShadow(list, aspect, *meshes_);
    if (sun.valid) {
      int size = std::clamp(list.shadows.mapSize, 16, 4096);
      shadowMap_->begin(size, size, sun.drawn);
      // Both faces, pushed back by their slope: open shapes (quads, planes) cast too, and lit
      // faces do not shadow themselves.
      glDisable(GL_CULL_FACE);
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(1.5f, 3.0f);
      meshes_->drawDepth(MeshPass::DepthSet::ShadowCasters, sun.viewProj, stats_.shadowDrawCalls,
                         stats_.shadowTriangles);
      glDisable(GL_POLYGON_OFFSET_FILL);
      timer_.lap(passTimes_.shadowMap);
      lightViewProj_ = sun.viewProj;
      // Lookups further than one tap's reach from the casters' texels are lit.
      int reach = SunShadowView::kTapReach;
      float texel = 1.0f / static_cast<float>(size);
      shadowRect_ = {static_cast<float>(sun.drawn.x0 + reach) * texel, static_cast<float>(sun.drawn.y0 + reach) * texel,
                     static_cast<float>(sun.drawn.x1 - reach) * texel, static_cast<float>(sun.drawn.y1 - reach) * texel};
      shadowTexel_ = sun.texelWorld;
      shadowed_ = true;
    }
  }
  if (list.depthTexture && meshes_->readsDepth()) {
    cameraDepth_->begin(viewport_.width, viewport_.height);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    int triangles = 0;
    meshes_->drawDepth(MeshPass::DepthSet::CameraDepth, viewProj, stats_.depthDrawCalls, triangles);
    timer_.lap(passTimes_.cameraDepth);
  }
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

Font& Renderer::font() { return fonts_->at(0); }

Vec2 Renderer::measureText(std::string_view utf8, float size, float maxWidth, const FontData* font,
                           const FontData* fallback) {
  if (utf8.empty()) return {0, 0};
  int primary = fonts_->slot(font), second = fallback ? fonts_->slot(fallback) : -1;
  // A fallback that lands in the primary's slot could add no glyphs, so the layout is given none.
  Font* other = second >= 0 && second != primary ? &fonts_->at(second) : nullptr;
  measure_->layout(fonts_->at(primary), other, utf8, Font::clampPixelSize(size), maxWidth);
  return measure_->size();
}

Image Renderer::readPixels() {
  context_.makeCurrent();
  int w = 0, h = 0;
  context_.drawableSize(w, h);
  return readFramebuffer(0, 0, w, h);
}

void Renderer::saveScreenshot(const std::filesystem::path& file) { writePng(readPixels(), file); }

}  // namespace engine
