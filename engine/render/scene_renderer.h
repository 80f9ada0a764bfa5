#pragma once
// The bridge from a running engine to a frame: walks the active objects of the loaded scenes
// and fills a RenderList with what they show, then draws it.
//
// - the camera: Camera::main (the first active camera tagged "MainCamera"), its pose, field of
//   view, clip planes and background colour; without one no 3-D object shows, over black;
// - the camera's depth texture mode: "depth" draws the depth texture that contactFade reads;
// - the sun: the first active directional Light, and its shadow map; point lights: the first
//   RenderList::kMaxPointLights active ones with some light to give;
// - ambient light: the run's Environment, taken when first seen and again whenever a refresh
//   has been requested since (Environment::requestAmbientRefresh);
// - every active MeshRenderer with its world matrix; look-alike renderers share one mesh and
//   one material, so the renderer draws them in one instanced call;
// - canvas units: the engine's screen size in pixels (Input::screenWidth x screenHeight);
// - layers added by the caller (the interface canvas, particles, host overlays), in order.
//
// Meshes and materials are made on first sight and reused; in steady play a frame allocates
// nothing (the list keeps its storage between frames).
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh_id.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_list.h"
#include "engine/render/render_stats.h"

namespace engine {

class Engine;
class Renderer;

// A contribution to the frame from outside the render subsystem (the canvas, particles, the
// host's stand-ins): called after the 3-D scene was gathered, in the order the layers were added.
class SceneLayer {
 public:
  virtual ~SceneLayer() = default;
  virtual void gather(Engine& engine, RenderList& list, Renderer& renderer) = 0;
};

class SceneRenderer {
 public:
  explicit SceneRenderer(Renderer& renderer);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Not owned; must outlive this renderer or be removed first.
  void addLayer(SceneLayer& layer);
  void removeLayer(SceneLayer& layer);

  // Fills list() from the engine (clearing what it held).
  void gather(Engine& engine);
  // gather, then draw.
  void render(Engine& engine);

  const RenderList& list() const { return list_; }
  // The sun's shadow map settings every gathered frame starts from (benchmarks switch it off).
  SunShadows shadowSettings;
  RenderStats stats() const;
  Renderer& renderer() { return renderer_; }

  // What the cache holds: distinct meshes and materials made so far (for tests of batching).
  std::size_t meshCount() const { return meshes_.size(); }
  std::size_t materialCount() const { return materials_.size(); }

 private:
  struct MeshKey {
    MeshShape shape = MeshShape::Box;
    const MeshAsset* asset = nullptr;
    float radius = 0, height = 0;  // capsules only
    bool operator==(const MeshKey&) const = default;
  };
  struct MeshKeyHash {
    std::size_t operator()(const MeshKey& k) const;
  };
  struct MeshEntry {
    MeshId id;
    std::weak_ptr<const MeshAsset> asset;  // content meshes: the file it was made from
    bool failed = false;                    // a mesh that would not upload is not tried again
  };
  struct MaterialKey {
    Color color;
    const Texture* texture = nullptr;
    bool lit = true;
    SurfacePattern pattern = SurfacePattern::None;
    Color patternColor;
    float patternScale = 1;
    float contactFade = 0;
    bool operator==(const MaterialKey&) const = default;
  };
  struct MaterialKeyHash {
    std::size_t operator()(const MaterialKey& k) const;
  };
  struct MaterialEntry {
    std::unique_ptr<Material> material;
    long lastUsed = 0;
  };

  void gatherObject(SceneObject& object);
  void addRenderer(const MeshRenderer& r);
  MeshId meshFor(const MeshRenderer& r);
  const Material& materialFor(const MeshRenderer& r);
  void sweepMaterials();

  Renderer& renderer_;
  RenderList list_;
  std::vector<SceneLayer*> layers_;
  std::unordered_map<MeshKey, MeshEntry, MeshKeyHash> meshes_;
  std::unordered_map<MaterialKey, MaterialEntry, MaterialKeyHash> materials_;
  Engine* engine_ = nullptr;         // during gather only
  const Engine* ambientEngine_ = nullptr;
  int ambientSeen_ = 0;
  HemisphereAmbient ambient_;
  bool lightFound_ = false;
  long frame_ = 0;
};

}  // namespace engine
