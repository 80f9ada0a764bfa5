#include "raw_bullet_ragdolls.h"

#include <cmath>

#include "role_ragdoll_reference.h"

namespace bench {

namespace {

constexpr float kMass = kReferenceMass;
constexpr float kDrag = kReferenceDrag;
constexpr float kAngularDrag = kReferenceAngularDrag;
// The role's parts have no friction and floors 0.6; the game averages the two (0.3), Bullet
// multiplies them, so the parts get 0.5 here for the same 0.3 against the floor.
constexpr float kPartFriction = 0.5f;
constexpr float kFloorFriction = 0.6f;

// Bullet damping that slows a body like the game's drag does (1 / (1 + drag * dt) per step).
float damping(float drag, float dt) { return 1.0f - std::pow(1.0f + drag * dt, -1.0f / dt); }

// The arguments become the columns, while btMatrix3x3 takes its elements row by row, hence the
// interleaving.
btMatrix3x3 basis(btVector3 x, btVector3 y, btVector3 z) {
  return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

btVector3 vec(const float (&v)[3]) { return btVector3(v[0], v[1], v[2]); }

btMatrix3x3 axesOf(ReferenceAxes a) {
  switch (a) {
    case ReferenceAxes::HingeX: return basis({0, 0, -1}, {0, 1, 0}, {1, 0, 0});
    case ReferenceAxes::TwistUp: return basis({0, 1, 0}, {0, 0, 1}, {1, 0, 0});
    case ReferenceAxes::TwistDown: break;
  }
  return basis({0, -1, 0}, {0, 0, -1}, {1, 0, 0});
}

static_assert(kReferenceBodies == RawBulletRagdolls::kBodiesPerRagdoll);
static_assert(kReferenceJoints == RawBulletRagdolls::kJointsPerRagdoll);

constexpr float kDegToRad = 0.017453292519943295f;

}  // namespace

// Rows of eight, centred on x when full: role 0 stands at x = -4.2, role 7 at 4.2, and role 8
// starts the next row at z = 1.5.
std::vector<RolePlacement> roleGrid(int n) {
  std::vector<RolePlacement> out;
  for (int i = 0; i < n; ++i) out.push_back({(static_cast<float>(i % 8) - 3.5f) * 1.2f, static_cast<float>(i / 8) * 1.5f});
  return out;
}

RawBulletRagdolls::RawBulletRagdolls(const std::vector<RolePlacement>& roles, RawCcd ccd, float fixedDt, int solverIterations)
    : dt_(fixedDt) {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  world_->setGravity(btVector3(0, -9.81f, 0));
  world_->getSolverInfo().m_numIterations = solverIterations;

  // A floor 40 m square and 1 m thick, its top at y = 0.
  floorShape_ = std::make_unique<btBoxShape>(btVector3(20, 0.5f, 20));
  // Zero mass makes the body static, and without a motion state it takes its place from the start
  // transform.
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, floorShape_.get());
  info.m_startWorldTransform.setOrigin(btVector3(0, -0.5f, 4));
  info.m_friction = kFloorFriction;
  floor_ = std::make_unique<btRigidBody>(info);
  world_->addRigidBody(floor_.get());

  bodies_.reserve(roles.size() * kBodiesPerRagdoll);
  for (RolePlacement at : roles) addRagdoll(at, ccd);
}

RawBulletRagdolls::~RawBulletRagdolls() {
  for (auto& j : joints_) world_->removeConstraint(j.get());
  for (Body& b : bodies_) world_->removeRigidBody(b.rb.get());
  world_->removeRigidBody(floor_.get());
}

void RawBulletRagdolls::addRagdoll(RolePlacement at, RawCcd ccd) {
  const btVector3 root(at.x, 0, at.z);
  const std::size_t first = bodies_.size();
  for (const ReferencePart& p : kReferenceParts) {
    Body b;
    switch (p.shape) {
      case ReferenceShape::Sphere: b.shape = std::make_unique<btSphereShape>(p.radius); break;
      case ReferenceShape::CapsuleX: b.shape = std::make_unique<btCapsuleShapeX>(p.radius, p.height); break;
      case ReferenceShape::CapsuleY: b.shape = std::make_unique<btCapsuleShape>(p.radius, p.height); break;
    }
    b.standing = btTransform(btMatrix3x3::getIdentity(), root + vec(p.centre));
    b.motion = std::make_unique<btDefaultMotionState>(b.standing);
    btVector3 inertia;
    b.shape->calculateLocalInertia(kMass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(kMass, b.motion.get(), b.shape.get(), inertia);
    info.m_linearDamping = damping(kDrag, dt_);
    info.m_angularDamping = damping(kAngularDrag, dt_);
    info.m_linearSleepingThreshold = 0.8f;
    info.m_angularSleepingThreshold = 1.0f;
    info.m_friction = kPartFriction;
    b.rb = std::make_unique<btRigidBody>(info);
    if (ccd.enabled) {
      b.rb->setCcdMotionThreshold(ccd.motionPerThickness * 2 * p.radius);
      b.rb->setCcdSweptSphereRadius(ccd.sweptRadiusPerRadius * p.radius);
    }
    world_->addRigidBody(b.rb.get());
    bodies_.push_back(std::move(b));
  }
  for (const ReferenceJoint& j : kReferenceJointDefs) {
    btRigidBody& own = *bodies_[first + j.own].rb;
    btRigidBody& other = *bodies_[first + j.other].rb;
    btTransform pivot(axesOf(j.axes), root + vec(j.pivot));
    btTransform frameOwn = own.getCenterOfMassTransform().inverse() * pivot;
    btTransform frameOther = other.getCenterOfMassTransform().inverse() * pivot;
    std::unique_ptr<btTypedConstraint> c;
    if (j.hinge) {
      auto h = std::make_unique<btHingeConstraint>(own, other, frameOwn, frameOther);
      h->setLimit(j.a * kDegToRad, j.b * kDegToRad);
      c = std::move(h);
    } else {
      auto t = std::make_unique<btConeTwistConstraint>(own, other, frameOwn, frameOther);
      t->setLimit(j.a * kDegToRad, j.b * kDegToRad, j.c * kDegToRad);
      c = std::move(t);
    }
    world_->addConstraint(c.get(), true);
    joints_.push_back(std::move(c));
  }
}

void RawBulletRagdolls::standUp() {
  for (Body& b : bodies_) {
    b.rb->setWorldTransform(b.standing);
    // Bullet derives motion states from the interpolation transform, so a stale one would bring
    // the old pose back.
    b.rb->setInterpolationWorldTransform(b.standing);
    b.motion->setWorldTransform(b.standing);
    b.rb->setLinearVelocity(btVector3(0, 0, 0));
    b.rb->setAngularVelocity(btVector3(0, 0, 0));
    b.rb->clearForces();
    b.rb->activate(true);
  }
}

// Impulses do not wake a sleeping body, so call this while the ragdolls are active, as they are
// after standUp.
void RawBulletRagdolls::punch(btVector3 impulse) {
  for (std::size_t i = 0; i < bodies_.size(); i += kBodiesPerRagdoll) {
    bodies_[i + kSpine].rb->applyCentralImpulse(impulse);
    bodies_[i + kHips].rb->applyCentralImpulse(0.6f * impulse);
  }
}

// Adds to the velocity directly, so mass plays no part. The sideways sign flips from body to body,
// which twists the ragdolls instead of carrying them along, while the vertical part stays the same
// for all.
void RawBulletRagdolls::kick(btVector3 v) {
  float s = 1;
  for (Body& b : bodies_) {
    b.rb->activate(true);
    b.rb->setLinearVelocity(b.rb->getLinearVelocity() + btVector3(s * v.x(), v.y(), s * v.z()));
    s = -s;
  }
}

}  // namespace bench
