#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <stdexcept>

#include <LinearMath/btPoolAllocator.h>

#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/capsule_contacts.h"
#include "engine/physics/internal/island_sizing.h"
#include "engine/physics/internal/bullet_blocks.h"
#include "engine/physics/internal/material_mixing.h"
#include "engine/physics/internal/physics_world_impl.h"

namespace engine {

namespace {
// Pairs the broadphase table holds before it first grows: a pile of 48 ragdolls on a floor.
constexpr int kPairsAhead = 4096;
// A contact holds a body up when its normal is within 60 degrees of straight up: a floor, a
// ledge, a slope; not a wall, whatever leans on it.
constexpr float kLeastUpwardNormal = 0.5f;
}  // namespace

// Bullet multiplies velocity by (1 - damping)^dt at each step; this picks the damping that makes
// the factor 1 / (1 + drag * dt). With drag 1 and dt 0.02 it is 1 - 1.02^-50, about 0.63, and
// 0.37^0.02 gives back about 0.98, which is 1 / 1.02.
float dampingFromDrag(float drag, float fixedDt) {
  // Written as negated comparisons so that NaN also ends up as no damping.
  if (!(drag > 0) || !(fixedDt > 0)) return 0;
  float d = 1.0f - std::pow(1.0f + drag * fixedDt, -1.0f / fixedDt);
  return d < 0 ? 0 : (d > 1 ? 1 : d);
}

bool LayerPairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  // Both sides must accept each other. A body with group 0 fails here against everything.
  if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0) return false;
  if ((p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) return false;
  auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
  auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
  // With no dynamic body in the pair there is nothing to push apart.
  if (o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject()) return false;
  // Bodies linked by a joint that turned their collisions off.
  return o0->checkCollideWith(o1) && o1->checkCollideWith(o0);
}

namespace {
template <typename Record, typename Id>
void reportStale(const std::function<void(const std::string&)>& misuse, std::vector<Slot<Record>>& slots, Id id,
                 const char* kind) {
  if (!misuse) return;
  if (id.index1 == 0 || id.index1 > slots.size()) {
    misuse(std::string("physics: an operation was given a ") + (id.index1 == 0 ? "null " : "bad ") + kind + " handle");
    return;
  }
  Slot<Record>& s = slots[id.index1 - 1];
  if (s.reportedGeneration == id.generation) return;
  s.reportedGeneration = id.generation;
  const std::string& name = s.generation == id.generation + 1 ? s.lastName : std::string();
  misuse(std::string("physics: a stale ") + kind + " handle was used (" + (name.empty() ? "destroyed" : name + ", destroyed") + ")");
}
}  // namespace

BodyRecord* PhysicsWorld::Impl::expect(BodyId id) const {
  BodyRecord* r = find(id);
  if (!r) reportStale(misuse, const_cast<std::vector<Slot<BodyRecord>>&>(bodies), id, "body");
  return r;
}

const JointRecord* PhysicsWorld::Impl::expect(JointId id) const {
  const JointRecord* j = find(id);
  if (!j) reportStale(misuse, const_cast<std::vector<Slot<JointRecord>>&>(joints), id, "joint");
  return j;
}

void PhysicsWorld::setMisuseReporter(std::function<void(const std::string&)> report) { impl_->misuse = std::move(report); }

void PhysicsWorld::Impl::addToWorld(BodyRecord& r) {
  // A body that does not collide is still added, so that it keeps moving, but with group and mask
  // 0 it pairs with nothing.
  int group = 0;
  int mask = 0;
  if (r.collides()) {
    group = static_cast<int>(CollisionLayers::bit(r.layer));
    mask = static_cast<int>(layers.mask(r.layer));
  }
  world->addRigidBody(r.rb.get(), group, mask);
}

// Bullet takes group and mask when a body is added, and removing it drops its old pairs, so the
// new filter applies to all of them.
void PhysicsWorld::Impl::readd(BodyRecord& r) {
  world->removeRigidBody(r.rb.get());
  addToWorld(r);
}

void PhysicsWorld::Impl::reserveForSize() {
  // A body in a pile touches the floor and a few others.
  const std::size_t pairs = 4 * static_cast<std::size_t>(liveBodies);
  // With 10 bodies this counts on 40 pairs, and so on 80 manifolds.
  solver->reserve(liveBodies, liveJoints);
  dispatcher->reserve(static_cast<int>(2 * pairs));  // predictive contacts have their own
  reserveIslands(*world->getSimulationIslandManager(), liveBodies, static_cast<int>(2 * pairs));
  contacts.reserve(pairs);
  // Grows to twice the need, so that it is not repeated for each new body: room for 64 is enough
  // up to 64 bodies, and the 65th asks for 130.
  if (begun.capacity() < static_cast<std::size_t>(liveBodies)) begun.reserve(2 * static_cast<std::size_t>(liveBodies));
  if (moved.capacity() < static_cast<std::size_t>(liveBodies)) moved.reserve(2 * static_cast<std::size_t>(liveBodies));
}

void PhysicsWorld::Impl::preTick(btDynamicsWorld* bw, btScalar) {
  auto& w = *static_cast<Impl*>(bw->getWorldUserInfo());
  // Entries are slot numbers counted from 1, hence the subtraction below.
  for (uint32_t index1 : w.pendingForces) {
    BodyRecord* r = w.bodies[index1 - 1].record.get();
    // The body may have been destroyed since, or the slot may hold another one without a stored
    // force.
    if (!r || !r->hasPendingForce) continue;
    if (r->isDynamic()) {
      r->rb->applyCentralForce(r->pendingForce);
      r->rb->applyTorque(r->pendingTorque);
    }
    // Cleared for bodies that are not dynamic as well, so a force does not wait until the body
    // becomes dynamic.
    r->pendingForce.setZero();
    r->pendingTorque.setZero();
    r->hasPendingForce = false;
  }
  w.pendingForces.clear();
  for (Slot<BodyRecord>& s : w.bodies) {
    if (!s.record || s.record->isStatic) continue;
    // Taken before the solver runs, so the velocities from before the impact are still known once
    // contacts have changed them.
    s.record->stepStartLinearVelocity = s.record->rb->getLinearVelocity();
    s.record->stepStartAngularVelocity = s.record->rb->getAngularVelocity();
  }
}

void PhysicsWorld::Impl::postTick(btDynamicsWorld* bw, btScalar) {
  auto& w = *static_cast<Impl*>(bw->getWorldUserInfo());
  w.contacts.update(*w.dispatcher, w.begun);
}

PhysicsWorld::PhysicsWorld(const PhysicsWorldDef& def) : impl_(std::make_unique<Impl>()) {
  // Bullet's blocks are recycled from before main (bullet_blocks.h); naming them here links them in.
  (void)bulletBlocksRecycled();
  installMaterialMixing();
  Impl& w = *impl_;
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = std::max(def.contactPoolSize, 1);
  pools.m_defaultMaxCollisionAlgorithmPoolSize = std::max(def.contactPoolSize, 1);
  w.config = std::make_unique<btDefaultCollisionConfiguration>(pools);
  w.dispatcher = std::make_unique<CollisionDispatcher>(w.config.get());
  installCapsuleContacts(*w.dispatcher);
  w.pairCache = std::make_unique<PairCache>(kPairsAhead);
  w.broadphase = std::make_unique<btDbvtBroadphase>(w.pairCache.get());
  w.solver = std::make_unique<ConstraintSolver>();
  w.world = std::make_unique<DynamicsWorld>(w.dispatcher.get(), w.broadphase.get(), w.solver.get(), w.config.get(),
                                            &w.pairFilter);
  w.world->getPairCache()->setOverlapFilterCallback(&w.pairFilter);
  w.world->setInternalTickCallback(&Impl::preTick, &w, true);
  w.world->setInternalTickCallback(&Impl::postTick, &w, false);
  // Sleeping and static bodies keep their bounds; whatever moves them updates them.
  w.world->setForceUpdateAllAabbs(false);
  // Islands are solved one by one as they come, not gathered into batches: Bullet's batch lists
  // are out of reach and would grow in play.
  w.world->getSolverInfo().m_minimumSolverBatchSize = 1;
  // Contacts begun in one step: at most one per pair the pools hold.
  w.begun.reserve(static_cast<std::size_t>(std::max(def.contactPoolSize, 64)));
  w.moved.reserve(256);
  w.pendingForces.reserve(64);
  setGravity(def.gravity);
  setSolverIterations(def.solverIterations);
  setSolverPasses(def.solverPasses);
  if (def.bodyRoom > 0) {
    auto bodies = static_cast<std::size_t>(def.bodyRoom);
    reserveBulletBlocks(sizeof(btDbvtProxy), bodies);
    // A tree of n leaves has 2n - 1 nodes, and a body moves between the two trees as it settles.
    reserveBulletBlocks(sizeof(btDbvtNode), 4 * bodies);
    w.world->reserveBodies(def.bodyRoom);
    // Both trees' stacks for the pair search when a body's bounds change.
    for (btDbvt& tree : w.broadphase->m_sets) tree.m_stkStack.reserve(2 * def.bodyRoom);
  }
}

PhysicsWorld::~PhysicsWorld() {
  Impl& w = *impl_;
  // Joints go before bodies, because a constraint refers to the bodies it connects.
  for (Slot<JointRecord>& s : w.joints) {
    if (s.record) w.world->removeConstraint(s.record->constraint.get());
  }
  w.joints.clear();
  for (Slot<BodyRecord>& s : w.bodies) {
    if (s.record) w.world->removeRigidBody(s.record->rb.get());
  }
  w.bodies.clear();
}

void PhysicsWorld::setGravity(Vec3 g) {
  Impl& w = *impl_;
  w.gravity = g;
  w.world->setGravity(toBt(g));
  // Bullet only passes new gravity to awake bodies and turns it into a force with the mass of
  // the moment; give it to every dynamic body, and wake it: what rested under the old pull
  // need not rest under the new one.
  for (Slot<BodyRecord>& s : w.bodies) {
    if (!s.record || !s.record->isDynamic() || !s.record->useGravity) continue;
    s.record->rb->setGravity(toBt(g));
    s.record->rb->activate(true);
  }
}

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::setSolverIterations(int iterations) {
  if (iterations < 1) throw std::invalid_argument("physics solver iterations must be at least 1");
  impl_->world->getSolverInfo().m_numIterations = iterations;
}

int PhysicsWorld::solverIterations() const { return impl_->world->getSolverInfo().m_numIterations; }

void PhysicsWorld::setSolverPasses(SolverPasses passes) { impl_->solver->setOwnPasses(passes == SolverPasses::Engine); }

SolverPasses PhysicsWorld::solverPasses() const {
  return impl_->solver->ownPasses() ? SolverPasses::Engine : SolverPasses::Bullet;
}

PhysicsStats PhysicsWorld::stats() const {
  const ConstraintSolver& s = *impl_->solver;
  return {.islandsOnEnginePasses = s.groupsOnOwnRows(),
          .islandsFellBackToBullet = s.groupsOnBulletsRows(),
          .islandsOnBulletSolver = s.groupsOnStockSolver()};
}

void PhysicsWorld::step(float fixedDt) {
  if (!(fixedDt > 0) || !std::isfinite(fixedDt)) throw std::invalid_argument("physics step needs a positive time");
  Impl& w = *impl_;
  // Cleared at the start and not after use, so the results can be read until the next step.
  w.begun.clear();
  w.moved.clear();
  // maxSubSteps 0: exactly one internal step of fixedDt, no accumulator of Bullet's own.
  w.world->stepSimulation(fixedDt, 0, fixedDt);
}

bool PhysicsWorld::poolsOverflowed() const {
  const Impl& w = *impl_;
  const btPoolAllocator* manifolds = w.dispatcher->getInternalManifoldPool();
  const btPoolAllocator* algorithms = w.config->getCollisionAlgorithmPool();
  // A full algorithm pool is taken as over: Bullet does not count what it put on the heap.
  return w.dispatcher->getNumManifolds() > manifolds->getMaxCount() || algorithms->getFreeCount() == 0;
}

int PhysicsWorld::contactPoolSize() const { return impl_->dispatcher->getInternalManifoldPool()->getMaxCount(); }

const std::vector<ContactEvent>& PhysicsWorld::contactsBegun() const { return impl_->begun; }
const std::vector<BodyId>& PhysicsWorld::movedBodies() const { return impl_->moved; }
bool PhysicsWorld::restsOnSomethingElse(std::span<const BodyId> group) const {
  auto inGroup = [group](const BodyRecord* r) {
    return std::any_of(group.begin(), group.end(), [r](BodyId id) { return id == r->id; });
  };
  for (const ContactTracker::Touch& t : impl_->contacts.touches()) {
    const auto* a = static_cast<const BodyRecord*>(t.manifold->getBody0()->getUserPointer());
    const auto* b = static_cast<const BodyRecord*>(t.manifold->getBody1()->getUserPointer());
    if (!a || !b) continue;
    bool hasA = inGroup(a);
    if (hasA == inGroup(b)) continue;
    const BodyRecord& other = hasA ? *b : *a;
    if (other.isDynamic()) {
      int state = other.rb->getActivationState();
      if (state != ISLAND_SLEEPING && state != WANTS_DEACTIVATION) continue;
    }
    // The normal points from b to a: it must push the group's body up, not only sideways.
    float up = t.manifold->getContactPoint(t.point).m_normalWorldOnB.y();
    if ((hasA ? up : -up) > kLeastUpwardNormal) return true;
  }
  return false;
}

// Reads the manifolds left by the last step and gives one entry per manifold, so two bodies can
// appear more than once.
std::vector<PhysicsWorld::StaticOverlap> PhysicsWorld::staticOverlaps() const {
  const Impl& w = *impl_;
  std::vector<StaticOverlap> out;
  for (int m = 0; m < w.dispatcher->getNumManifolds(); ++m) {
    const btPersistentManifold* manifold = w.dispatcher->getManifoldByIndexInternal(m);
    if (w.world->isPredictive(manifold)) continue;  // a sweep's guess, not a contact
    const auto* a = static_cast<const BodyRecord*>(manifold->getBody0()->getUserPointer());
    const auto* b = static_cast<const BodyRecord*>(manifold->getBody1()->getUserPointer());
    if (!a || !b) continue;
    // Puts the static body second whichever way round Bullet stored the pair. Pairs other than
    // dynamic against static are dropped next.
    if (a->isStatic) std::swap(a, b);
    if (!a->isDynamic() || !b->isStatic) continue;
    float depth = 0;
    // Bullet's distance is negative when shapes overlap: -0.02 gives a depth of 0.02. Points still
    // apart leave the depth at 0, and the pair is listed all the same.
    for (int p = 0; p < manifold->getNumContacts(); ++p) depth = std::max(depth, -manifold->getContactPoint(p).getDistance());
    if (manifold->getNumContacts() > 0) out.push_back({a->id, b->id, depth});
  }
  return out;
}

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
  if (!CollisionLayers::isValid(a) || !CollisionLayers::isValid(b))
    throw std::invalid_argument("physics layers are 0..31");
  Impl& w = *impl_;
  // Stops here when nothing changes, which spares all bodies on these layers from being entered
  // again.
  if (w.layers.collide(a, b) == collide) return;
  w.layers.setCollide(a, b, collide);
  // Pairs are filtered when they are made: re-enter the affected bodies.
  for (Slot<BodyRecord>& s : w.bodies) {
    if (s.record && (s.record->layer == a || s.record->layer == b)) w.readd(*s.record);
  }
}

bool PhysicsWorld::layersCollide(int a, int b) const {
  if (!CollisionLayers::isValid(a) || !CollisionLayers::isValid(b))
    throw std::invalid_argument("physics layers are 0..31");
  return impl_->layers.collide(a, b);
}

}  // namespace engine
