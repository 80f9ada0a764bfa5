#include "engine/physics/internal/body_shapes.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "engine/physics/internal/bullet_math.h"

namespace engine {

namespace {

// Bullet's default collision margin, reduced for small boxes so the margin never eats the box.
constexpr float kBoxMargin = 0.04f;

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Throws std::invalid_argument naming the shape's index.
void validate(const ShapeDef& s, size_t i) {
  auto fail = [i](const char* what) {
    throw std::invalid_argument(fmt::format("physics shape {}: {}", i, what));
  };
  if (!finite(s.offset)) fail("offset is not finite");
  switch (s.type) {
    case ShapeType::Box:
      // Written as !(x > 0) so that NaN is refused too, since every comparison with NaN is false.
      // The separate finite check catches infinity.
      if (!(s.halfExtents.x > 0 && s.halfExtents.y > 0 && s.halfExtents.z > 0) || !finite(s.halfExtents))
        fail("box half extents must be positive");
      break;
    case ShapeType::Sphere:
      if (!(s.radius > 0) || !std::isfinite(s.radius)) fail("sphere radius must be positive");
      break;
    case ShapeType::Capsule:
      if (!(s.radius > 0) || !std::isfinite(s.radius)) fail("capsule radius must be positive");
      if (!(s.height >= 0) || !std::isfinite(s.height)) fail("capsule height must not be negative");
      break;
  }
}

std::unique_ptr<btCollisionShape> makeShape(const ShapeDef& s) {
  switch (s.type) {
    case ShapeType::Box: {
      auto box = std::make_unique<btBoxShape>(toBt(s.halfExtents));
      float smallest = std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
      // A smallest half extent of 0.1 gives a margin of 0.025; from 0.16 upwards the usual 0.04
      // applies.
      box->setMargin(std::min(kBoxMargin, 0.25f * smallest));
      return box;
    }
    case ShapeType::Sphere:
      return std::make_unique<btSphereShape>(s.radius);
    case ShapeType::Capsule:
      return std::make_unique<btCapsuleShape>(s.radius, s.height);
  }
  return nullptr;
}

float volume(const ShapeDef& s) {
  constexpr float pi = std::numbers::pi_v<float>;
  switch (s.type) {
    case ShapeType::Box:
      return 8.0f * s.halfExtents.x * s.halfExtents.y * s.halfExtents.z;
    case ShapeType::Sphere:
      return 4.0f / 3.0f * pi * s.radius * s.radius * s.radius;
    case ShapeType::Capsule:
      // The height is that of the cylinder between the two half spheres. At height 0 the formula
      // gives the volume of a sphere.
      return pi * s.radius * s.radius * (s.height + 4.0f / 3.0f * s.radius);
  }
  return 0;
}

// The radius of the largest ball that fits inside the shape around its centre.
float innerRadius(const ShapeDef& s) {
  if (s.type == ShapeType::Box) return std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
  return s.radius;
}

}  // namespace

bool BodyShapes::anyEnabled() const {
  return std::any_of(defs.begin(), defs.end(), [](const ShapeDef& d) { return d.enabled; });
}

// Needs a compound, so it must not be called for a body of one shape. The children are only
// referenced; `shapes` keeps owning them.
void BodyShapes::rebuildCompound() {
  while (compound->getNumChildShapes() > 0) compound->removeChildShapeByIndex(compound->getNumChildShapes() - 1);
  btTransform toCom = localCom.inverse();
  for (size_t i = 0; i < defs.size(); ++i) {
    // Disabled shapes are skipped, so child indices can differ from definition indices: with the
    // second of three disabled, child 1 is definition 2. The index in the shape's user pointer
    // still holds.
    if (defs[i].enabled) compound->addChildShape(toCom * toBt(defs[i].offset, defs[i].rotation), shapes[i].get());
  }
}

BodyShapes buildBodyShapes(const std::vector<ShapeDef>& defs) {
  if (defs.empty()) throw std::invalid_argument("a physics body needs at least one shape");
  BodyShapes out;
  out.defs = defs;
  out.infos.resize(defs.size());
  out.innerRadius = innerRadius(defs[0]);
  for (size_t i = 0; i < defs.size(); ++i) {
    validate(defs[i], i);
    out.shapes.push_back(makeShape(defs[i]));
    const PhysicsMaterial& m = defs[i].material;
    out.infos[i] = {static_cast<int>(i), shapeFriction(m), std::clamp(m.bounciness, 0.0f, 1.0f)};
    out.shapes[i]->setUserPointer(&out.infos[i]);
    out.innerRadius = std::min(out.innerRadius, innerRadius(defs[i]));
  }

  if (defs.size() == 1) {
    // A single shape is its own body: the centre of mass is the shape's centre.
    out.localCom = toBt(defs[0].offset, defs[0].rotation);
    out.shapes[0]->calculateLocalInertia(1.0f, out.inertiaPerKg);
    return out;
  }

  // Several shapes: a compound, with the mass spread by volume and the body's centre-of-mass
  // frame at the principal axes.
  out.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(defs.size()));
  std::vector<btScalar> masses(defs.size());
  float totalVolume = 0;
  for (const ShapeDef& d : defs) totalVolume += volume(d);
  for (size_t i = 0; i < defs.size(); ++i) {
    out.compound->addChildShape(toBt(defs[i].offset, defs[i].rotation), out.shapes[i].get());
    masses[i] = volume(defs[i]) / totalVolume;
  }
  btTransform principal;
  out.compound->calculatePrincipalAxisTransform(masses.data(), principal, out.inertiaPerKg);
  out.localCom = principal;
  out.rebuildCompound();
  if (!out.anyEnabled()) {
    // Nothing enabled: keep every child so the compound still has bounds; the body is filtered
    // out of collisions anyway.
    btTransform toCom = principal.inverse();
    for (size_t i = 0; i < defs.size(); ++i)
      out.compound->addChildShape(toCom * toBt(defs[i].offset, defs[i].rotation), out.shapes[i].get());
  }
  return out;
}

}  // namespace engine
