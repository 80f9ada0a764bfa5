#include "engine/host/host_bridge.h"

namespace engine {

// The host goes first: one that answers from threads of its own stops posting before the queue
// it posts into is gone.
HostBridge::~HostBridge() { host_.reset(); }

HostBridge& HostBridge::install(Engine& engine, std::unique_ptr<Host> host) {
  HostBridge* bridge = find(engine);
  if (!bridge) bridge = &engine.addSystem(std::make_unique<HostBridge>(engine));
  bridge->setHost(std::move(host));
  return *bridge;
}

HostBridge& HostBridge::require(Engine& engine) {
  HostBridge* bridge = find(engine);
  if (!bridge) throw HostError("no host application: the run has no host bridge");
  return *bridge;
}

void HostBridge::setHost(std::unique_ptr<Host> host) {
  host_ = std::move(host);
  if (host_) host_->attach(*this);
}

Host& HostBridge::hostOrThrow(std::string_view method) {
  if (!host_) throw HostError("no host application: cannot call " + std::string(method));
  return *host_;
}

namespace {
void fnv(std::uint64_t& hash, const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    hash ^= p[i];
    hash *= 1099511628211ull;
  }
}
void fnvText(std::uint64_t& hash, std::string_view text) {
  fnv(hash, text.data(), text.size());
  fnv(hash, "", 1);  // a separator, so that "ab","c" and "a","bc" differ
}
}  // namespace

void HostBridge::count(std::string_view className, std::string_view method, std::initializer_list<HostArg> args) {
  ++tally_.count;
  fnvText(tally_.hash, className);
  fnvText(tally_.hash, method);
  for (const HostArg& a : args) {
    if (a.isString()) {
      fnvText(tally_.hash, "s");
      fnvText(tally_.hash, a.str());
    } else if (a.isInt()) {
      std::int32_t v = a.i32();
      fnvText(tally_.hash, "i");
      fnv(tally_.hash, &v, sizeof v);
    } else {
      fnvText(tally_.hash, a.boolean() ? "t" : "f");
    }
  }
  auto it = tally_.byMethod.find(method);
  if (it == tally_.byMethod.end()) it = tally_.byMethod.emplace(std::string(method), 0).first;
  ++it->second;
}

void HostBridge::callStatic(std::string_view className, std::string_view method, std::initializer_list<HostArg> args) {
  Host& h = hostOrThrow(method);
  count(className, method, args);
  // Written into the last call's room: a call in play (a banner's refresh) allocates nothing.
  call_.className.assign(className);
  call_.method.assign(method);
  call_.args.assign(args);
  h.callStatic(call_);
}

std::int32_t HostBridge::callActivityInt(std::string_view method) {
  Host& h = hostOrThrow(method);
  count("activity", method, {});
  return h.callActivityInt(method);
}

void HostBridge::post(std::string method, std::optional<std::string> arg) {
  std::lock_guard lock(queueLock_);
  queue_.push_back({std::move(method), std::move(arg)});
}

std::size_t HostBridge::pendingCallbacks() const {
  std::lock_guard lock(queueLock_);
  return queue_.size();
}

bool HostBridge::deliver(std::string_view method, const std::optional<std::string>& arg) {
  SceneObject* receiver = receiver_.empty() ? nullptr : engine_.find(receiver_);
  if (!receiver) {
    engine_.log().warningf("host callback {}: no active object named {}", method, receiver_);
    return false;
  }
  OpArgs args = arg ? OpArgs{*arg} : OpArgs{};
  // Every component of the receiver that has the method gets the call, as a message would;
  // indexed, since a callback may add components.
  bool received = false;
  const auto& components = receiver->components();
  for (std::size_t i = 0; i < components.size(); ++i) {
    Component* c = components[i].get();
    const TypeInfo* type = engine_.registry().of(*c);
    const Operation* op = type ? type->findOperation(method) : nullptr;
    if (!op) continue;
    received = true;
    Ref<Component> alive(c);
    engine_.guarded([&] {
      if (alive) (*op)(*c, args);
    });
  }
  if (!received) engine_.log().warningf("host callback {}: {} has no method {}", method, receiver_, method);
  return received;
}

void HostBridge::onInput() {
  if (host_) engine_.guarded([&] { host_->update(engine_.time().unscaledDeltaTime); });
  // Callbacks posted while these run wait for the next frame.
  draining_.clear();
  {
    std::lock_guard lock(queueLock_);
    if (queue_.empty()) return;
    std::swap(draining_, queue_);
  }
  for (Pending& p : draining_) {
    if (observer_) observer_(p.method, p.arg);
    deliver(p.method, p.arg);
  }
  draining_.clear();
}

}  // namespace engine
