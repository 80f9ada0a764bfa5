#include "engine/physics/physics_system.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <typeinfo>

#include "engine/content/content_store.h"
#include "engine/physics/joints.h"
#include "engine/physics/world_settings.h"
#include "engine/scene/transform.h"

namespace engine {

namespace {

// Transforms round-trip through matrices: allow for the float noise of reading back a pose we
// wrote, but catch every move made on purpose.
bool poseMoved(Vec3 p, Quat q, Vec3 lastP, Quat lastQ) {
  // The same pose read back: a rotation composed through the hierarchy is unit only to a few
  // ulps, so its dot with itself can fall below the threshold below, and a body resting awake
  // would be teleported (and woken, its sleep clock reset) by its own pose.
  if (p.exactlyEquals(lastP) && q.x == lastQ.x && q.y == lastQ.y && q.z == lastQ.z && q.w == lastQ.w) return false;
  if ((p - lastP).sqrMagnitude() > 1e-10f) return true;
  return std::fabs(dot(q, lastQ)) < 1.0f - 1e-7f;
}

// 0 for a root, 1 for its child, and so on. writeBack sorts by this to reach parents before
// children.
int depthOf(const Transform& t) {
  int d = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
  return d;
}

// Casts back to exactly the type that userDataFor stored. Going straight to Rigidbody or Collider
// would skip the check of which kind of component owns the body.
Component* ownerOf(const PhysicsWorld& w, BodyId id) {
  return reinterpret_cast<Component*>(static_cast<uintptr_t>(w.userData(id)));
}

// Takes a Component& so that the conversion to the base happens before the address becomes a
// number.
uint64_t userDataFor(Component& c) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&c)); }

// Keeps the order of the rest and does nothing when the item is absent. It searches the whole
// list, which is acceptable for the short dirty lists.
template <typename T>
void eraseFrom(std::vector<T*>& list, T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}

}  // namespace

// One side of a contact, translated from body and shape to components and objects. The object
// pointers are plain, so a Side must be resolved again after handlers have run.
struct PhysicsSystem::Side {
  Ref<Component> collider;
  Ref<Component> rigidbody;
  SceneObject* bodyObject = nullptr;
  SceneObject* colliderObject = nullptr;
};

namespace {
// The content's settings, read before the world (and so Bullet's pools) is made.
PhysicsWorldDef worldDefOf(Engine& engine) {
  std::string error;
  PhysicsWorldDef def = worldDefFromContent(engine.content().files(), {}, error);
  if (!error.empty()) engine.log().error(error);
  return def;
}
}  // namespace

PhysicsSystem::PhysicsSystem(Engine& engine) : engine_(engine), world_(worldDefOf(engine)) {
  world_.setMisuseReporter([this](const std::string& what) { engine_.log().error(what); });
  bodies_.reserve(64);
  colliders_.reserve(64);
  dirtyBodies_.reserve(64);
  dirtyColliders_.reserve(64);
  writeBack_.reserve(256);
  contacts_.reserve(static_cast<std::size_t>(std::max(world_.contactPoolSize(), 64)));
}

PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem& PhysicsSystem::of(Engine& engine) {
  if (PhysicsSystem* s = engine.system<PhysicsSystem>()) return *s;
  return engine.addSystem(std::make_unique<PhysicsSystem>(engine));
}

PhysicsSystem* PhysicsSystem::find(const Engine& engine) { return engine.system<PhysicsSystem>(); }

void installPhysics(Engine& engine) { PhysicsSystem::of(engine); }

// ------------------------------------------------------------------ registration of components

void PhysicsSystem::addBody(Rigidbody& rb) {
  // Registering twice is harmless. Nothing is built here: the body waits in dirtyBodies_ until the
  // next sync.
  auto& l = rb.link_;
  if (l.registered) return;
  l.registered = true;
  l.index = bodies_.size();
  bodies_.push_back(&rb);
  markBodyDirty(rb);
  // A body above it may have carried this object's colliders until now.
  if (Transform* parent = rb.transform().parent())
    for (Transform* t = parent; t; t = t->parent())
      if (Rigidbody* above = t->object().getComponent<Rigidbody>(); above && above->link_.registered) {
        markBodyDirty(*above);
        // Only the nearest body above is marked, since gathering does not go past a child object
        // with an enabled Rigidbody.
        break;
      }
}

void PhysicsSystem::removeBody(Rigidbody& rb) {
  auto& l = rb.link_;
  if (!l.registered) return;
  // Swap-remove keeps removal cheap; indices follow.
  std::size_t i = l.index;
  // Removing index 1 of 4 puts the body from slot 3 into slot 1 and sets its index to 1. When the
  // removed body is the last one it is assigned to itself, which does no harm.
  bodies_[i] = bodies_.back();
  bodies_[i]->link_.index = i;
  bodies_.pop_back();
  l.registered = false;
  if (l.dirty) {
    // The dirty list holds plain pointers, so an entry left behind would outlive its component.
    eraseFrom(dirtyBodies_, &rb);
    l.dirty = false;
  }
  // The colliders it carried find their new owner (another body, or none: static).
  for (auto& ref : l.shapes)
    if (Collider* c = ref.get()) colliderChanged(*c);
  // colliderChanged above only queues the colliders. They get a static body or a new carrier at
  // the next sync, after this body has gone.
  destroyBody(rb);
}

// The flag keeps a waiting body from being listed twice. An unregistered body is ignored, so it
// cannot slip into the list after removeBody.
void PhysicsSystem::markBodyDirty(Rigidbody& rb) {
  auto& l = rb.link_;
  if (!l.registered || l.dirty) return;
  l.dirty = true;
  dirtyBodies_.push_back(&rb);
}

// Syncs everything that is pending, not only rb, so other bodies, static colliders and joints may
// be made here too.
BodyId PhysicsSystem::buildBodyNow(Rigidbody& rb) {
  // Colliders waiting to be sorted may belong to it.
  sync();
  return rb.bodyId();
}

// Also the way a collider gets registered: the first call puts it into colliders_. One marked gone
// is turned away, so a late call cannot bring it back into either list.
void PhysicsSystem::colliderChanged(Collider& c) {
  auto& l = c.link_;
  if (l.gone) return;
  if (!l.registered) {
    l.registered = true;
    l.index = colliders_.size();
    colliders_.push_back(&c);
  }
  if (!l.dirty) {
    l.dirty = true;
    dirtyColliders_.push_back(&c);
  }
}

void PhysicsSystem::removeCollider(Collider& c) {
  auto& l = c.link_;
  if (l.registered) {
    std::size_t i = l.index;
    colliders_[i] = colliders_.back();
    colliders_[i]->link_.index = i;
    colliders_.pop_back();
    l.registered = false;
  }
  if (l.dirty) {
    eraseFrom(dirtyColliders_, &c);
    l.dirty = false;
  }
  // A collider has either a static body of its own or a place in a Rigidbody's body. Both are
  // dealt with, since which one applies may have changed since the last sync.
  destroyStatic(c);
  if (Rigidbody* rb = c.attachedRigidbody()) {
    // Slot i of rl.shapes is shape i of the body, because buildBody fills both in the same order.
    auto& rl = rb->link_;
    // Out of reach of rays and contacts at once; the body drops the shape at its rebuild.
    for (std::size_t i = 0; i < rl.shapes.size(); ++i)
      if (rl.shapes[i].get() == &c && !rl.body.isNull()) world_.setShapeEnabled(rl.body, static_cast<int>(i), false);
    markBodyDirty(*rb);
  }
}

// Can be called again for a registered joint: it is not listed twice, but the joints are still
// looked at in the next sync.
void PhysicsSystem::addJoint(Joint& j) {
  auto& l = j.link_;
  if (!l.registered) {
    l.registered = true;
    l.index = joints_.size();
    joints_.push_back(&j);
  }
  jointsDirty_ = true;
}

void PhysicsSystem::removeJoint(Joint& j) {
  auto& l = j.link_;
  if (l.registered) {
    std::size_t i = l.index;
    joints_[i] = joints_.back();
    joints_[i]->link_.index = i;
    joints_.pop_back();
    l.registered = false;
  }
  // The joint may already have gone together with one of its bodies, so the handle is checked
  // first.
  if (world_.isValid(l.joint)) world_.destroyJoint(l.joint);
  l.joint = {};
  l.own = {};
  l.other = {};
}

// ------------------------------------------------------------------ building

void PhysicsSystem::buildGuarded(Component& part, const char* what, const std::function<void()>& build) {
  // A part that cannot be built is logged with its object's path and what it is; the others go on.
  engine_.guarded([&] {
    try {
      build();
    } catch (const std::exception& e) {
      throw std::runtime_error(part.object().path() + ": " + what + ": " + e.what());
    }
  });
}

void PhysicsSystem::sync() {
  // Colliders first: they may send bodies to be rebuilt.
  for (std::size_t i = 0; i < dirtyColliders_.size(); ++i) {
    Collider* c = dirtyColliders_[i];
    c->link_.dirty = false;
    buildGuarded(*c, "collider", [&] { syncCollider(*c); });
  }
  dirtyColliders_.clear();
  for (std::size_t i = 0; i < dirtyBodies_.size(); ++i) {
    Rigidbody* rb = dirtyBodies_[i];
    rb->link_.dirty = false;
    buildGuarded(*rb, "Rigidbody", [&] { buildBody(*rb); });
  }
  dirtyBodies_.clear();
  if (jointsDirty_) {
    jointsDirty_ = false;
    syncJoints();
  }
}

// Sorts a collider into one of two states: with no Rigidbody to carry it, it has a static body
// while it is on and none while it is off; otherwise it is a shape of the carrier's body.
void PhysicsSystem::syncCollider(Collider& c) {
  bool on = c.isActiveAndEnabled();
  Rigidbody* owner = c.attachedRigidbody();
  if (!owner) {
    if (on && c.link_.staticBody.isNull()) buildStatic(c);
    if (!on) destroyStatic(c);
    return;
  }
  // Now carried by a body, it must not stay behind as a static one as well, or it would be in the
  // world twice.
  destroyStatic(c);
  auto& l = owner->link_;
  if (!l.registered || l.dirty) return;  // no body, or one about to be built anyway
  for (std::size_t i = 0; i < l.shapes.size(); ++i) {
    if (l.shapes[i].get() == &c && !l.body.isNull()) {
      // The body already has this shape, so switching it on or off needs no rebuild, and velocity
      // and joints are kept.
      world_.setShapeEnabled(l.body, static_cast<int>(i), on);
      return;
    }
  }
  // The body was built without this collider. Shapes are only gathered in buildBody, so it has to
  // be rebuilt.
  markBodyDirty(*owner);
}

void PhysicsSystem::buildBody(Rigidbody& rb) {
  auto& l = rb.link_;
  if (!l.registered) return;
  Vec3 velocity = l.pendingVelocity;
  Vec3 angular = l.pendingAngularVelocity;
  bool keepVelocity = l.hasPendingVelocity;
  if (!l.body.isNull() && world_.isValid(l.body)) {
    velocity = world_.linearVelocity(l.body);
    angular = world_.angularVelocity(l.body);
    keepVelocity = true;
  }
  destroyBody(rb);
  l.hasPendingVelocity = false;
  l.pendingVelocity = {};
  l.pendingAngularVelocity = {};

  // The colliders of its object and of children without a body of their own.
  l.shapes.clear();
  auto gather = [&](auto&& self, SceneObject& o, bool own) -> void {
    if (!own)
      for (Rigidbody* other : o.getComponents<Rigidbody>())
        if (other->enabled()) return;
    for (Collider* c : o.getComponents<Collider>())
      if (!c->link_.gone) l.shapes.emplace_back(c);
    for (Transform* child : o.transform().children()) self(self, child->object(), false);
  };
  gather(gather, rb.object(), true);

  Transform& t = rb.transform();
  Vec3 position = t.position();
  Quat rotation = t.rotation();
  Quat toBody = rotation.inverse();
  BodyDef def{.position = position,
              .rotation = rotation,
              .mass = rb.mass_,
              .kinematic = rb.isKinematic_,
              .linearDamping = dampingFromDrag(rb.drag_, engine_.time().fixedDeltaTime),
              .angularDamping = dampingFromDrag(rb.angularDrag_, engine_.time().fixedDeltaTime),
              .ccd = rb.collisionDetectionMode_ != CollisionDetectionMode::Discrete,
              .useGravity = rb.useGravity_,
              .layer = rb.object().layer(),
              .userData = userDataFor(rb),
              .shapes = {},
              .name = rb.object().path()};
  def.shapes.reserve(l.shapes.size());
  for (auto& ref : l.shapes) {
    Collider& c = *ref.get();
    destroyStatic(c);
    ShapeDef s = c.localShape();
    const Transform& ct = c.transform();
    if (&ct != &t) {
      Quat cr = ct.rotation();
      s.offset = toBody * (ct.position() + cr * s.offset - position);
      s.rotation = toBody * cr * s.rotation;
    }
    s.enabled = c.isActiveAndEnabled();
    def.shapes.push_back(s);
  }
  l.placeholderShape = def.shapes.empty();
  if (l.placeholderShape) {
    // A body without colliders still moves; a small disabled sphere gives it inertia.
    ShapeDef s = ShapeDef::sphere(0.1f);
    s.enabled = false;
    def.shapes.push_back(s);
  }
  l.body = world_.createBody(def);
  l.depth = depthOf(t);
  l.lastPosition = position;
  l.lastRotation = rotation;
  l.lastScale = t.lossyScale();
  if (keepVelocity && !rb.isKinematic_) {
    world_.setLinearVelocity(l.body, velocity);
    world_.setAngularVelocity(l.body, angular);
  }
  jointsDirty_ = true;
}

void PhysicsSystem::destroyBody(Rigidbody& rb) {
  auto& l = rb.link_;
  if (l.body.isNull()) return;
  world_.destroyBody(l.body);  // its joints go with it
  l.body = {};
  jointsDirty_ = true;
}

void PhysicsSystem::buildStatic(Collider& c) {
  auto& l = c.link_;
  destroyStatic(c);
  Transform& t = c.transform();
  BodyDef def{.position = t.position(),
              .rotation = t.rotation(),
              .mass = 0,
              .layer = c.object().layer(),
              .userData = userDataFor(c),
              .shapes = {c.localShape()},
              .name = c.object().path()};
  l.staticBody = world_.createBody(def);
  l.lastPosition = def.position;
  l.lastRotation = def.rotation;
  l.lastScale = t.lossyScale();
}

void PhysicsSystem::destroyStatic(Collider& c) {
  auto& l = c.link_;
  if (l.staticBody.isNull()) return;
  world_.destroyBody(l.staticBody);
  l.staticBody = {};
}

void PhysicsSystem::syncJoints() {
  for (Joint* j : joints_) {
    auto& l = j->link_;
    BodyId own, other;
    if (Rigidbody* rb = j->getComponent<Rigidbody>()) own = rb->bodyId();
    if (Rigidbody* rb = j->connectedBody.get()) other = rb->bodyId();
    bool live = world_.isValid(l.joint);
    if (live && l.own == own && l.other == other) continue;
    if (live) world_.destroyJoint(l.joint);
    l.joint = {};
    l.own = own;
    l.other = other;
    if (own.isNull() || other.isNull() || own == other || !j->isActiveAndEnabled()) continue;
    buildGuarded(*j, "joint", [&] { l.joint = j->build(*this, own, other); });
  }
}

// ------------------------------------------------------------------ the step

void PhysicsSystem::onFixedStep() {
  sync();
  pushTransforms();
  world_.step(engine_.time().fixedDeltaTime);
  if (!saidPoolsOverflowed_ && world_.poolsOverflowed()) {
    saidPoolsOverflowed_ = true;
    engine_.log().warningf("physics: more touching pairs than Bullet's pools of {0} hold; the rest come from the heap "
                           "in every step",
                           world_.contactPoolSize());
  }
  writeBack();
  deliverContacts();
}

void PhysicsSystem::pushTransforms() {
  for (Rigidbody* rb : bodies_) {
    auto& l = rb->link_;
    if (l.body.isNull()) continue;
    int layer = rb->object().layer();
    if (world_.layer(l.body) != layer) world_.setLayer(l.body, layer);
    const Transform& t = rb->transform();
    Vec3 p = t.position();
    Quat q = t.rotation();
    // A kinematic body gets a target at each step, moved or not. A dynamic one is placed only when
    // its transform differs from the last known pose; otherwise the simulation keeps control of
    // it.
    if (world_.isKinematic(l.body)) {
      world_.setKinematicTarget(l.body, p, q);
    } else if (poseMoved(p, q, l.lastPosition, l.lastRotation)) {
      world_.setPose(l.body, p, q);  // moved by code: a teleport
    }
    l.lastPosition = p;
    l.lastRotation = q;
    // This step still runs with the shapes of the old scale.
    if (!t.lossyScale().exactlyEquals(l.lastScale)) markBodyDirty(*rb);  // rebuilt at the next sync
  }
  for (Collider* c : colliders_) {
    auto& l = c->link_;
    if (l.staticBody.isNull()) continue;
    int layer = c->object().layer();
    if (world_.layer(l.staticBody) != layer) world_.setLayer(l.staticBody, layer);
    const Transform& t = c->transform();
    if (!t.lossyScale().exactlyEquals(l.lastScale)) {
      // Static bodies are rebuilt at once, and buildStatic records pose and scale, so nothing is
      // left to do for this collider.
      engine_.guarded([&] { buildStatic(*c); });
      continue;
    }
    Vec3 p = t.position();
    Quat q = t.rotation();
    if (poseMoved(p, q, l.lastPosition, l.lastRotation)) {
      world_.setPose(l.staticBody, p, q);
      l.lastPosition = p;
      l.lastRotation = q;
    }
  }
}

void PhysicsSystem::writeBack() {
  // A number for this pass: a link whose writtenAt equals it was written during this pass, so no
  // marks need clearing.
  ++writeBacks_;
  writeBack_.clear();
  writeBack_.reserve(world_.movedBodies().capacity());
  for (BodyId id : world_.movedBodies()) {
    Rigidbody* rb = rigidbodyOf(id);
    if (!rb) continue;
    auto& l = rb->link_;
    Pose p = world_.pose(id);
    // `moved` is settled here, before any transform is written, against the pose last exchanged
    // with the transform.
    writeBack_.push_back({l.depth, rb, p, poseMoved(p.position, p.rotation, l.lastPosition, l.lastRotation)});
  }
  // Parents first: setting a parent's pose moves its children's transforms.
  std::sort(writeBack_.begin(), writeBack_.end(), [](const PoseToWrite& a, const PoseToWrite& b) { return a.depth < b.depth; });
  // Awake is not moved: a body resting awake keeps the pose its transform already has, unless a
  // body above it was written and so carried it along.
  auto carried = [this](const Transform& t) {
    // Relies on the sort: bodies above have been written and stamped by the time a child is asked
    // about.
    for (const Transform* p = t.parent(); p; p = p->parent())
      if (const Rigidbody* above = p->object().getComponent<Rigidbody>(); above && above->link_.writtenAt == writeBacks_)
        return true;
    return false;
  };
  for (const PoseToWrite& w : writeBack_) {
    auto& l = w.body->link_;
    Transform& t = w.body->transform();
    // If a parent body was written, a child body resting on its own has been dragged along with
    // the transform and must be put back at its own pose.
    if (!w.moved && !carried(t)) continue;
    t.setPositionAndRotation(w.pose.position, w.pose.rotation);
    // Read back from the transform instead of copied from w.pose, so that rounding under a parent
    // does not look like a move by code at the next step.
    l.lastPosition = t.position();
    l.lastRotation = t.rotation();
    l.writtenAt = writeBacks_;
  }
}

Rigidbody* PhysicsSystem::rigidbodyOf(BodyId id) const {
  if (!world_.isValid(id)) return nullptr;
  // Rigidbody is final: the exact type is the cheap test (bodies of colliders are owned by those).
  Component* owner = ownerOf(world_, id);
  return owner && typeid(*owner) == typeid(Rigidbody) ? static_cast<Rigidbody*>(owner) : nullptr;
}

// For a collider's own static body the index does not matter. For a Rigidbody it picks from the
// gathered list: with two shapes, 1 gives the second and 2 gives null.
Collider* PhysicsSystem::colliderOf(BodyId id, int shapeIndex) const {
  if (!world_.isValid(id)) return nullptr;
  Component* owner = ownerOf(world_, id);
  if (auto* c = dynamic_cast<Collider*>(owner)) return c;
  if (auto* rb = dynamic_cast<Rigidbody*>(owner)) {
    auto& shapes = rb->link_.shapes;
    if (shapeIndex >= 0 && static_cast<std::size_t>(shapeIndex) < shapes.size()) {
      Collider* c = shapes[shapeIndex].get();
      return c && !c->link_.gone ? c : nullptr;
    }
  }
  return nullptr;
}

// False when the body has gone or either object is about to be destroyed; the contact is then
// dropped. Without a collider the body's own object stands in for the collider's.
bool PhysicsSystem::resolve(BodyId id, int shape, Side& out) const {
  if (!world_.isValid(id)) return false;
  Component* owner = ownerOf(world_, id);
  Collider* c = colliderOf(id, shape);
  auto* rb = dynamic_cast<Rigidbody*>(owner);
  out.collider = Ref<Component>(c);
  out.rigidbody = Ref<Component>(rb);
  out.bodyObject = &owner->object();
  out.colliderObject = c ? &c->object() : out.bodyObject;
  return !out.bodyObject->destroyPending() && !out.colliderObject->destroyPending();
}

void PhysicsSystem::deliverContacts() {
  const auto& begun = world_.contactsBegun();
  if (begun.empty()) return;
  // Our own copy: handlers may change the world.
  contacts_.reserve(begun.capacity());
  contacts_.assign(begun.begin(), begun.end());
  Side a, b;
  for (const ContactEvent& e : contacts_) {
    if (!resolve(e.a, e.shapeA, a) || !resolve(e.b, e.shapeB, b)) continue;
    deliver(a, b, e.point, e.normal, e.relativeVelocity);
    // The first side's handlers may have switched off or destroyed either side.
    if (!resolve(e.a, e.shapeA, a) || !resolve(e.b, e.shapeB, b)) continue;
    // The second side sees the contact from its own end: a normal of (0,1,0) becomes (0,-1,0), and
    // the relative velocity turns round too.
    deliver(b, a, e.point, -e.normal, -e.relativeVelocity);
  }
}

void PhysicsSystem::deliver(const Side& self, const Side& other, Vec3 point, Vec3 normal, Vec3 relativeVelocity) {
  Collision collision{.collider = other.collider,
                      .rigidbody = other.rigidbody,
                      .otherObject = other.colliderObject,
                      .point = point,
                      .normal = normal,
                      .relativeVelocity = relativeVelocity};
  auto callAll = [&](SceneObject* o) {
    // Notices when a handler destroys the object. It is tested first below, before o is used for
    // the other two checks.
    Ref<SceneObject> alive(o);
    // Index, do not iterate: a handler may add components.
    for (std::size_t i = 0; i < o->components().size(); ++i) {
      if (!alive || o->destroyPending() || !o->activeInHierarchy()) return;
      Component* c = o->components()[i].get();
      if (!c->awoken()) continue;
      engine_.guarded(*c, [&] { c->onCollisionEnter(collision); });
    }
  };
  callAll(self.bodyObject);
  // With a collider on a child, the body's object hears first and then the child. When both are
  // the same object, its components are called once.
  if (self.colliderObject != self.bodyObject) callAll(self.colliderObject);
}

// ------------------------------------------------------------------ queries

std::optional<RaycastHit> PhysicsSystem::raycast(const Ray& ray, float maxDistance, uint32_t layerMask) {
  // Pending builds are done first, so a collider just added can be hit. Transforms are not pushed
  // here: an existing body is met where the world last had it.
  sync();
  std::optional<RayHit> hit = world_.raycast(ray.origin, ray.direction, maxDistance, layerMask);
  if (!hit) return std::nullopt;
  Collider* c = colliderOf(hit->body, hit->shapeIndex);
  // A hit with no collider behind it counts as a miss; the ray is not continued beyond it.
  if (!c) return std::nullopt;
  return RaycastHit{.collider = Ref<Collider>(c),
                    .rigidbody = Ref<Rigidbody>(rigidbodyOf(hit->body)),
                    .point = hit->point,
                    .normal = hit->normal,
                    .distance = hit->distance,
                    .transform = &c->transform()};
}

std::optional<RaycastHit> Physics::raycast(Engine& engine, const Ray& ray, float maxDistance, uint32_t layerMask) {
  return PhysicsSystem::of(engine).raycast(ray, maxDistance, layerMask);
}

void Physics::ignoreLayerCollision(Engine& engine, int layerA, int layerB, bool ignore) {
  // The flag is turned round: ignoring a pair of layers means they do not collide.
  PhysicsSystem::of(engine).world().setLayersCollide(layerA, layerB, !ignore);
}

void Physics::setGravity(Engine& engine, Vec3 gravity) { PhysicsSystem::of(engine).world().setGravity(gravity); }

Vec3 Physics::gravity(Engine& engine) { return PhysicsSystem::of(engine).world().gravity(); }

}  // namespace engine
