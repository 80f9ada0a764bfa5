#include "engine/content/load_handle.h"

#include "engine/content/load_queue.h"

namespace engine {

const std::string& LoadHandle::error() const {
  static const std::string none;
  return isValid() ? op_->error : none;
}

const std::string& LoadHandle::address() const {
  static const std::string none;
  return op_ ? op_->address : none;
}

void LoadHandle::onCompleted(std::function<void()> fn) const {
  if (!isValid() || !fn) return;
  if (op_->done) {
    fn();
  } else {
    op_->callbacks.push_back(std::move(fn));
  }
}

void LoadHandle::release() const {
  if (!isValid()) return;
  if (op_->queue) {
    op_->queue->release(*op_);
  } else {
    op_->released = true;
    op_->result.reset();
  }
}

void LoadHandle::await_suspend(Routine::Handle h) const {
  std::shared_ptr<LoadOperation> op = op_;
  WaitUntil{[op] { return op->released || op->done; }}.await_suspend(h);
}

}  // namespace engine
