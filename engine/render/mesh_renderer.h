#pragma once
// Scene visuals: a mesh drawn at its object's transform, and the scene's sun.
//
// A MeshRenderer in a scene or prefab file, every field optional:
//
//   { "type": "MeshRenderer",
//     "shape": "capsule",        // box | sphere | capsule | cylinder | plane | quad (default box)
//     "mesh": "crate",           // a content mesh, content/meshes/crate.json; replaces the shape
//     "radius": 0.15,            // sphere, capsule, cylinder (default 0.5)
//     "height": 0.6,             // capsule (end to end, at least 2 x radius), cylinder (default 1)
//     "size": [1, 1, 1],         // box: edge lengths; plane: x and z; quad: x and y;
//                                // the others and content meshes: a scale on top
//     "offset": [0, 0.3, 0],     // the shape's centre in the object's local space
//     "color": [0.9, 0.3, 0.2, 1] or "#e64d33",
//     "texture": "wood",         // content/sprites/wood.png, multiplied by the colour
//     "lit": true,               // false: drawn in its colour as is
//     "castShadows": true,       // casts the sun's shadow (every lit surface receives it)
//     "pattern": "grid",         // none | grid | checker: lines or squares in world x-z
//     "patternColor": "#00000040", "patternScale": 0.5,   // its colour (alpha blends), cell in m
//     "contactFade": 0.3 }       // m: pattern and texture fade out where objects meet it
//
// "contactFade" reads the camera's depth texture, so it shows only on a camera whose
// "depthTextureMode" is "depth" (GridDepthFix turns it on); a stage floor is the place for it:
//   {"type": "MeshRenderer", "shape": "plane", "size": [12, 12], "color": "#8fb573",
//    "pattern": "grid", "patternColor": "#ffffff55", "patternScale": 0.5, "contactFade": 0.35}
//
// Shapes are centred on the object's pivot (plus offset), y up; the object's own scale applies
// on top. Renderers with the same shape parameters and the same look (colour, texture, "lit",
// pattern) draw in one instanced call, so give look-alike parts identical values.
//
// Lights. The first active directional Light is the sun: its transform's forward is the way
// the light travels. Point lights (up to RenderList::kMaxPointLights at once, the first found)
// light what lies within their range, fading to nothing at its edge:
//
//   { "type": "Light", "kind": "directional", "color": [1, 0.96, 0.9, 1], "intensity": 1 }
//   { "type": "Light", "kind": "point", "color": "#ffd080", "intensity": 2, "range": 4 }
//
// The sun's shadows fall from every renderer with "castShadows" onto every lit renderer.
#include <memory>
#include <string>

#include "engine/content/texture.h"
#include "engine/math/rect.h"
#include "engine/render/material.h"
#include "engine/render/mesh_data.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"

namespace engine {

class TypeRegistry;

enum class MeshShape { Box, Sphere, Capsule, Cylinder, Plane, Quad };

template <>
struct EnumNames<SurfacePattern> {
  static constexpr std::pair<SurfacePattern, const char*> entries[] = {
      {SurfacePattern::None, "none"}, {SurfacePattern::Grid, "grid"}, {SurfacePattern::Checker, "checker"}};
};

template <>
struct EnumNames<MeshShape> {
  static constexpr std::pair<MeshShape, const char*> entries[] = {
      {MeshShape::Box, "box"},           {MeshShape::Sphere, "sphere"}, {MeshShape::Capsule, "capsule"},
      {MeshShape::Cylinder, "cylinder"}, {MeshShape::Plane, "plane"},   {MeshShape::Quad, "quad"}};
};

// A mesh file of the content folder, parsed once per run.
struct MeshAsset {
  std::string name;
  MeshData data;
};

template <>
struct AssetTraits<MeshAsset> {
  // content/meshes/NAME.json; throws MeshFormatError or std::runtime_error naming the file.
  static std::shared_ptr<MeshAsset> load(Engine& engine, const std::string& name);
  static std::string name(const MeshAsset& m) { return m.name; }
};

class MeshRenderer : public Component {
 public:
  MeshShape shape = MeshShape::Box;
  std::shared_ptr<MeshAsset> mesh;  // set: drawn instead of the shape
  float radius = 0.5f;
  float height = 1.0f;
  Vec3 size = Vec3::one();
  Vec3 offset = Vec3::zero();
  Color color;
  std::shared_ptr<Texture> texture;
  bool lit = true;
  bool castShadows = true;
  SurfacePattern pattern = SurfacePattern::None;
  Color patternColor{0, 0, 0, 0.25f};
  float patternScale = 1;
  float contactFade = 0;

  // The shape's own placement inside the object: offset, then the shape's scale.
  Mat4 shapeMatrix() const;
  // The whole world matrix: the object's transform times shapeMatrix().
  Mat4 worldMatrix() const;

  template <typename V>
  void fields(V& v) {
    v("shape", shape);
    v("mesh", mesh);
    v("radius", radius);
    v("height", height);
    v("size", size);
    v("offset", offset);
    v("color", color);
    v("texture", texture);
    v("lit", lit);
    v("castShadows", castShadows);
    v("pattern", pattern);
    v("patternColor", patternColor);
    v("patternScale", patternScale);
    v("contactFade", contactFade);
  }
};

enum class LightKind { Directional, Point };

template <>
struct EnumNames<LightKind> {
  static constexpr std::pair<LightKind, const char*> entries[] = {{LightKind::Directional, "directional"},
                                                                  {LightKind::Point, "point"}};
};

class Light : public Component {
 public:
  LightKind kind = LightKind::Directional;
  Color color{1, 0.96f, 0.9f, 1};
  float intensity = 1;
  float range = 10;  // point lights: the distance at which they have faded out

  template <typename V>
  void fields(V& v) {
    v("kind", kind);
    v("color", color);
    v("intensity", intensity);
    v("range", range);
  }
};

// Registers MeshRenderer and Light.
void registerRenderTypes(TypeRegistry& r);
// Meshes that scene files name are decoded ahead of a built-in scene's build, on the content's
// workers (ContentStore::gatherAhead).
void installMeshAssets(Engine& engine);

}  // namespace engine
