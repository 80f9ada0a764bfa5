/*
 * Gives components their shortcuts to the object and engine they belong to. Timed work is handed
 * to the engine's scheduler with the component as its owner, and changes of the enabled flag go to
 * the engine, which decides on the callbacks. Apart from setEnabled(), these calls need an
 * attached component.
 */
#include "engine/scene/component.h"

#include "engine/scene/engine.h"

namespace engine {

Transform& Component::transform() const { return object_->transform(); }
Engine& Component::engine() const { return object_->engine(); }
const Time& Component::time() const { return object_->engine().time(); }
const std::string& Component::name() const { return object_->name(); }

std::string_view Component::typeName() const {
  // The type recorded on attachment or cloning comes first; the registry is asked only when there
  // is none.
  if (type_) return type_->name;
  if (const TypeInfo* t = engine().registry().of(*this)) return t->name;
  return "Component";
}

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before attachment only the flag changes, and the engine reads it when the component is
  // attached.
  if (object_ && !destroyed_) engine().onComponentEnabledChanged(*this);
}

RoutineHandle Component::startRoutine(Routine routine) { return engine().scheduler().start(*this, std::move(routine)); }

void Component::stopRoutine(RoutineHandle& handle) {
  // A handle started by another component stops nothing here, but the caller's handle is cleared
  // either way.
  if (handle.owner == serial_) engine().scheduler().stop(handle);
  handle = {};
}

void Component::stopAllRoutines() { engine().scheduler().stopAll(*this); }

void Component::invoke(std::string_view operation, double delaySeconds) {
  engine().scheduler().invoke(*this, operation, delaySeconds);
}

void Component::invokeRepeating(std::string_view operation, double delaySeconds, double rateSeconds) {
  engine().scheduler().invoke(*this, operation, delaySeconds, rateSeconds);
}

void Component::cancelInvoke(std::string_view operation) { engine().scheduler().cancelInvoke(*this, operation); }
void Component::cancelInvoke() { engine().scheduler().cancelAllInvokes(*this); }
bool Component::isInvoking(std::string_view operation) const {
  return engine().scheduler().isInvoking(*this, operation);
}

}  // namespace engine
