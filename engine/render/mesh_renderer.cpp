/*
 * Turns a mesh name into parsed mesh data, and a renderer's shape settings into a world matrix.
 * One reader serves both ways in, the load by name and the ahead-of-time decoding registered with
 * the content store, so the two give the same asset and fail with the same errors.
 */
#include "engine/render/mesh_renderer.h"

#include <algorithm>

#include "engine/content/content_store.h"
#include "engine/scene/engine.h"
#include "engine/scene/type_registry.h"

namespace engine {

namespace {

std::shared_ptr<MeshAsset> readMeshAsset(const ContentFiles& files, const std::string& file, const std::string& name) {
  auto asset = std::make_shared<MeshAsset>();
  asset->name = name;
  std::string text;
  try {
    text = files.readText(file);
  } catch (const std::exception& e) {
    // A failed read keeps its message but leaves as a MeshFormatError.
    throw MeshFormatError(e.what());
  }
  asset->data = parseMeshJson(text, files.describe(file));
  return asset;
}

}  // namespace

std::shared_ptr<MeshAsset> AssetTraits<MeshAsset>::load(Engine& engine, const std::string& name) {
  ContentStore& content = engine.content();
  std::string file = content.resolve("meshes/" + name + ".json");
  return content.cached<MeshAsset>(name, [&] { return readMeshAsset(content.files(), file, name); });
}

void installMeshAssets(Engine& engine) {
  engine.content().addAheadAssets<MeshAsset>(
      "meshes", {".json"}, [](const ContentFiles& files, const std::string& file, const std::string& name) {
        return std::shared_ptr<void>(readMeshAsset(files, file, name));
      });
}

Mat4 MeshRenderer::shapeMatrix() const {
  // Generated shapes are made once in unit proportions (see SceneRenderer) and scaled here,
  // except capsules, whose round ends would squash: those are made per radius and height.
  Vec3 s = size;
  if (!mesh) {
    // A sphere of radius 0.15 and size 1 scales its unit shape by 0.3, the diameter; a negative
    // radius counts as 0.
    float d = 2 * std::max(radius, 0.0f);
    switch (shape) {
      case MeshShape::Sphere: s = s * d; break;
      case MeshShape::Cylinder: s = {s.x * d, s.y * std::max(height, 0.0f), s.z * d}; break;
      default: break;
    }
  }
  // The scale applies first, so the offset is not stretched by the size.
  return Mat4::translation(offset) * Mat4::scaling(s);
}

Mat4 MeshRenderer::worldMatrix() const { return transform().localToWorld() * shapeMatrix(); }

void registerRenderTypes(TypeRegistry& r) {
  r.add<MeshRenderer>("MeshRenderer");
  r.add<Light>("Light");
}

}  // namespace engine
