#pragma once
// Handles of the content store's loads. A handle is a small value that several copies may share;
// it refers to one load until released. After release (through any copy) the handle is invalid:
// it reads as not done with no result, and a second release does nothing.
//
// Completion callbacks run on the main thread when the store hands the load over (see
// LoadQueue); one registered on a handle that is already done runs at once, inside
// onCompleted. A routine waits for a load with `co_await handle;` and then reads its status.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/time/routine.h"

namespace engine {

class ContentStore;
class LoadQueue;

enum class LoadStatus { None, Succeeded, Failed };

// The state of one load, shared by its handles and the store. Main thread only.
struct LoadOperation {
  int id = 0;
  std::string address;
  LoadQueue* queue = nullptr;  // none once the store is gone
  bool done = false;
  bool released = false;
  LoadStatus status = LoadStatus::None;
  std::string error;
  float progress = 0;
  std::shared_ptr<void> result;
  std::type_index resultType = std::type_index(typeid(void));
  std::vector<std::function<void()>> callbacks;
};

class LoadHandle {
 public:
  LoadHandle() = default;
  explicit LoadHandle(std::shared_ptr<LoadOperation> op) : op_(std::move(op)) {}

  bool isValid() const { return op_ && !op_->released; }
  bool isDone() const { return isValid() && op_->done; }
  // 0 to 1; 1 once done.
  float percentComplete() const { return isValid() ? (op_->done ? 1.0f : op_->progress) : 0.0f; }
  LoadStatus status() const { return isValid() ? op_->status : LoadStatus::None; }
  bool succeeded() const { return status() == LoadStatus::Succeeded; }
  // The failure's message, naming the address and the reason; empty unless failed.
  const std::string& error() const;
  const std::string& address() const;

  // Runs fn once the load is done (at once when it already is). Nothing for an invalid handle.
  void onCompleted(std::function<void()> fn) const;
  // Gives the load back to the store: the asset is unloaded when no other handle holds it.
  void release() const;

  bool operator==(const LoadHandle& o) const { return op_ == o.op_; }

  // co_await: resumes in the routine phase of the frame in which the load is done.
  bool await_ready() const { return !isValid() || op_->done; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}

 protected:
  friend class ContentStore;
  std::shared_ptr<LoadOperation> op_;
};

// A load whose result is an asset (or a list of them) of type T.
template <typename T>
class AssetHandle : public LoadHandle {
 public:
  AssetHandle() = default;
  explicit AssetHandle(std::shared_ptr<LoadOperation> op) : LoadHandle(std::move(op)) {}
  // The loaded asset; empty unless the load succeeded and the handle is valid.
  std::shared_ptr<T> result() const {
    if (!isValid() || op_->status != LoadStatus::Succeeded) return nullptr;
    return std::static_pointer_cast<T>(op_->result);
  }
};

// A place an asset is loaded from: its address and the file behind it.
struct ResourceLocation {
  std::string primaryKey;  // the address
  std::string file;
  std::string kind;
};
using LocationsHandle = AssetHandle<std::vector<ResourceLocation>>;

// A scene loaded by address; its result is the scene's handle number in the engine.
struct LoadedScene {
  int handle = 0;
  std::string name;
};
using SceneHandle = AssetHandle<LoadedScene>;

}  // namespace engine
