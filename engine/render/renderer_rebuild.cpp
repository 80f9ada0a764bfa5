// The renderer on a new GL context: every GPU object made again from what it kept.
#include "engine/render/canvas_pass.h"
#include "engine/render/depth_target.h"
#include "engine/render/effect_pass.h"
#include "engine/render/gl.h"
#include "engine/render/gl_context.h"
#include "engine/render/mesh_pass.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"

namespace engine {

void Renderer::rebuildGpuObjects() {
  context_.makeCurrent();
  MeshPass::MeshTable meshes = meshes_->releaseMeshes();
  // Every old object goes before any new one is made: their names mean nothing in the new
  // context, and deleting them there must not reach a name that a new object has been given.
  dropGpuObjects();
  // Deleting a program the new context never made is an error GL records; nothing went wrong.
  while (glGetError() != GL_NO_ERROR) {
  }
  makeGpuObjects();
  meshes_->restoreMeshes(std::move(meshes));
  shadowed_ = false;
}

}  // namespace engine
