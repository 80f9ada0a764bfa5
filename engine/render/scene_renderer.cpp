#include "engine/render/scene_renderer.h"

#include <algorithm>
#include <functional>

#include "engine/render/renderer.h"
#include "engine/scene/camera.h"
#include "engine/scene/engine.h"
#include "engine/scene/environment.h"
#include "engine/scene/screen_orientation.h"

namespace engine {

namespace {

// Serves as both the sweep interval and the age limit. A material last used in frame 601 has age
// 599 at the sweep of frame 1200 and stays; at frame 1800 its age is 1199 and it goes.
constexpr long kMaterialIdleFrames = 600;

// The golden ratio's fraction in a std::size_t's width: the 64-bit constant would be cut to its low
// half on a 32-bit build.
constexpr std::size_t kGoldenFraction = sizeof(std::size_t) >= 8 ? static_cast<std::size_t>(0x9e3779b97f4a7c15ull) : 0x9e3779b9u;
std::size_t mix(std::size_t h, std::size_t v) { return h ^ (v + kGoldenFraction + (h << 6) + (h >> 2)); }
std::size_t hashFloat(float f) { return std::hash<float>()(f); }

MeshData makeShape(MeshShape shape, float radius, float height) {
  // Unit proportions, scaled per instance by MeshRenderer::shapeMatrix; capsules are exact.
  switch (shape) {
    case MeshShape::Box: return makeBox();
    case MeshShape::Sphere: return makeSphere(0.5f);
    // A capsule is at least as tall as its two caps: radius 0.5 with height 0.6 is built 1.0 tall.
    case MeshShape::Capsule: return makeCapsule(radius, std::max(height, 2 * radius));
    case MeshShape::Cylinder: return makeCylinder(0.5f, 1.0f);
    case MeshShape::Plane: return makePlane();
    case MeshShape::Quad: return makeQuad();
  }
  // Reached only by a shape value that matches none of the cases.
  return makeBox();
}

}  // namespace

// Hash only fields that operator== compares, or equal keys could land in different buckets and the
// mesh would be uploaded twice.
std::size_t SceneRenderer::MeshKeyHash::operator()(const MeshKey& k) const {
  std::size_t h = static_cast<std::size_t>(k.shape);
  h = mix(h, std::hash<const void*>()(k.asset));
  h = mix(h, hashFloat(k.radius));
  return mix(h, hashFloat(k.height));
}

std::size_t SceneRenderer::MaterialKeyHash::operator()(const MaterialKey& k) const {
  std::size_t h = hashFloat(k.color.r);
  h = mix(h, hashFloat(k.color.g));
  h = mix(h, hashFloat(k.color.b));
  h = mix(h, hashFloat(k.color.a));
  h = mix(h, std::hash<const void*>()(k.texture));
  h = mix(h, static_cast<std::size_t>(k.pattern));
  // Only the alpha of the pattern colour is hashed. Keys that differ just in its red, green or
  // blue collide, and operator== still tells them apart.
  h = mix(h, hashFloat(k.patternColor.a));
  h = mix(h, hashFloat(k.patternScale));
  h = mix(h, hashFloat(k.contactFade));
  return mix(h, k.lit ? 1 : 0);
}

SceneRenderer::SceneRenderer(Renderer& renderer) : renderer_(renderer) {}

// Calls into the Renderer to release the meshes, so this object must be destroyed first.
SceneRenderer::~SceneRenderer() {
  for (auto& [key, entry] : meshes_)
    if (entry.id.isValid()) renderer_.removeMesh(entry.id);
}

void SceneRenderer::addLayer(SceneLayer& layer) { layers_.push_back(&layer); }

// Takes out every entry of this layer; one that was never added changes nothing.
void SceneRenderer::removeLayer(SceneLayer& layer) {
  layers_.erase(std::remove(layers_.begin(), layers_.end(), &layer), layers_.end());
}

RenderStats SceneRenderer::stats() const { return renderer_.stats(); }

void SceneRenderer::render(Engine& engine) {
  gather(engine);
  renderer_.setOrientation(engine.statics<ScreenSettings>().orientation);
  renderer_.setPortraitAspects(engine.statics<ScreenSettings>().portrait);
  renderer_.render(list_);
}

void SceneRenderer::gather(Engine& engine) {
  ++frame_;
  if (frame_ % kMaterialIdleFrames == 0) sweepMaterials();
  list_.clear();
  engine_ = &engine;

  // Ambient light: a run starts from its environment; later changes show once refreshed.
  Environment& env = engine.statics<Environment>();
  if (&engine != ambientEngine_ || env.ambientRefreshRequests != ambientSeen_) {
    ambientEngine_ = &engine;
    ambientSeen_ = env.ambientRefreshRequests;
    ambient_ = {env.skyColor, env.groundColor};
  }
  list_.ambient = ambient_;
  list_.light = DirectionalLight{};
  list_.shadows = shadowSettings;
  // Canvas units are the game's screen pixels, the space touches and the canvas camera use.
  const Input& input = engine.input();
  list_.canvasSize = {static_cast<float>(input.screenWidth), static_cast<float>(input.screenHeight)};

  Camera* cam = Camera::main(engine);
  if (cam) {
    Transform& t = cam->transform();
    list_.camera.position = t.position();
    list_.camera.rotation = t.rotation();
    list_.camera.fovY = cam->verticalFieldOfView();
    list_.camera.nearZ = cam->nearClipPlane;
    list_.camera.farZ = cam->farClipPlane;
    list_.clearColor = cam->backgroundColor;
    list_.depthTexture = cam->depthTextureMode == DepthTextureMode::Depth;
  } else {
    list_.depthTexture = false;
    // Nothing looks at the scene: only the canvas shows, over black.
    list_.camera = ViewCamera{};
    list_.clearColor = {0, 0, 0, 1};
  }

  lightFound_ = false;
  if (cam) {
    for (const auto& scene : engine.scenes())
      if (!scene->persistent)
        for (SceneObject* root : scene->roots) gatherObject(*root);
    for (const auto& scene : engine.scenes())
      if (scene->persistent)
        for (SceneObject* root : scene->roots) gatherObject(*root);
  }

  for (SceneLayer* layer : layers_) layer->gather(engine, list_, renderer_);
  engine_ = nullptr;
}

// Visits an object before its children. An inactive object, or one about to be destroyed, hides
// its whole subtree, while a disabled component is skipped alone.
void SceneRenderer::gatherObject(SceneObject& object) {
  if (!object.activeSelf() || object.destroyPending()) return;
  for (const auto& c : object.components()) {
    if (!c->isActiveAndEnabled()) continue;
    if (auto* r = dynamic_cast<const MeshRenderer*>(c.get())) {
      addRenderer(*r);
    } else if (auto* light = dynamic_cast<const Light*>(c.get())) {
      // Negative intensity counts as 0. The intensity is folded into the colour: red 0.5 at
      // intensity 3 gives 1.5.
      float i = std::max(light->intensity, 0.0f);
      Color color{light->color.r * i, light->color.g * i, light->color.b * i, 1};
      if (light->kind == LightKind::Point) {
        if (i > 0 && light->range > 0) list_.addPointLight({light->transform().position(), color, light->range});
      } else if (!lightFound_) {
        // Claimed whatever the intensity, so a first directional light turned down to 0 still
        // keeps later ones from becoming the sun.
        lightFound_ = true;
        list_.light.direction = light->transform().forward();
        list_.light.color = color;
      }
    }
  }
  for (Transform* child : object.transform().children()) gatherObject(child->object());
}

// The mesh is asked for first, so a renderer that cannot be drawn adds no material to the cache.
void SceneRenderer::addRenderer(const MeshRenderer& r) {
  MeshId mesh = meshFor(r);
  if (!mesh.isValid()) return;
  list_.addMesh(mesh, materialFor(r), r.worldMatrix(), r.castShadows);
}

// The key holds only what changes the geometry. Content meshes are told apart by asset address,
// and shapes other than capsules leave radius and height at 0, so all boxes share one mesh
// whatever their size.
MeshId SceneRenderer::meshFor(const MeshRenderer& r) {
  MeshKey key;
  if (r.mesh) {
    key.asset = r.mesh.get();
  } else {
    key.shape = r.shape;
    if (r.shape == MeshShape::Capsule) {
      // Radii of zero or below all become 0.001, which keeps the capsule from collapsing and lets
      // them share a key.
      key.radius = std::max(r.radius, 0.001f);
      key.height = r.height;
    }
  }
  auto it = meshes_.find(key);
  if (it != meshes_.end()) {
    MeshEntry& e = it->second;
    // A content mesh whose file object is gone may share its address with a new one.
    bool stale = key.asset && e.asset.lock().get() != key.asset;
    // The weak pointer gives null once the first asset has died, even if a new one sits at the
    // same address. The old mesh is then released and a new one uploaded below.
    if (!stale) return e.id;
    if (e.id.isValid()) renderer_.removeMesh(e.id);
    meshes_.erase(it);
  }
  MeshEntry entry;
  try {
    if (r.mesh) {
      // Set before the upload: if addMesh throws, the entry still knows its asset and is not taken
      // for stale and retried every frame.
      entry.asset = r.mesh;
      entry.id = renderer_.addMesh(r.mesh->data, r.mesh->name);
    } else {
      entry.id = renderer_.addMesh(makeShape(key.shape, key.radius, key.height), enumName(key.shape));
    }
  } catch (const std::exception& e) {
    // The failed entry goes into the cache too, so the error is logged once and later frames just
    // get its id back.
    entry.failed = true;
    if (engine_) engine_->log().error(std::string("mesh of ") + r.object().path() + " cannot be drawn: " + e.what());
  }
  meshes_.emplace(key, std::move(entry));
  return meshes_.at(key).id;
}

// The key repeats every field that goes into the Material; a field added to one must be added to
// the other, or renderers that look different would share a material.
const Material& SceneRenderer::materialFor(const MeshRenderer& r) {
  MaterialKey key{r.color, r.texture.get(), r.lit, r.pattern, r.patternColor, r.patternScale, r.contactFade};
  auto it = materials_.find(key);
  if (it == materials_.end()) {
    MaterialEntry entry;
    entry.material = std::make_unique<Material>(Material{.color = r.color,
                                                         .texture = r.texture,
                                                         .lit = r.lit,
                                                         .pattern = r.pattern,
                                                         .patternColor = r.patternColor,
                                                         .patternScale = r.patternScale,
                                                         .contactFade = r.contactFade});
    it = materials_.emplace(key, std::move(entry)).first;
  }
  // Stamped on hits as well as on new entries, since the sweep judges by this alone.
  it->second.lastUsed = frame_;
  return *it->second.material;
}

void SceneRenderer::sweepMaterials() {
  // Colours that scripts animate would otherwise pile up; the list is empty while this runs.
  for (auto it = materials_.begin(); it != materials_.end();) {
    // A material drawn in the previous frame has age 1 here, so the sweep never takes one in
    // steady use.
    if (frame_ - it->second.lastUsed > kMaterialIdleFrames)
      it = materials_.erase(it);
    else
      ++it;
  }
}

}  // namespace engine
