#pragma once
// Weak handles to scene objects and components. A handle reads empty once its target has been
// destroyed, so game code never holds a dangling pointer.
#include <memory>
#include <stdexcept>
#include <string>

namespace engine {

// Raised when game code reaches through an empty handle. The engine boundary catches it and
// logs one error line, as it does for every failure escaping a lifecycle call; a handle that
// raises it gives its own address, so that the boundary can name the field it is (and the
// component, object and file that hold it).
struct NullReferenceError : std::runtime_error {
  static constexpr const char* kText = "NullReferenceException: Object reference not set to an instance of an object";
  explicit NullReferenceError(const std::string& what = kText) : std::runtime_error(what) {}
  NullReferenceError(const void* handle, bool targetDestroyed)
      : std::runtime_error(kText), handle(handle), targetDestroyed(targetDestroyed) {}

  const void* handle = nullptr;  // the empty handle, when it raised this itself
  bool targetDestroyed = false;  // it was set, and its target has been destroyed since
};

// Base of everything a handle can point at: a life token that dies with the object.
class Lifetime {
 public:
  Lifetime() : token_(std::make_shared<char>(0)) {}
  Lifetime(const Lifetime&) : token_(std::make_shared<char>(0)) {}
  Lifetime& operator=(const Lifetime&) { return *this; }
  virtual ~Lifetime() = default;
  std::weak_ptr<char> lifeToken() const { return token_; }

 private:
  std::shared_ptr<char> token_;
};

template <typename T>
class Ref {
 public:
  using element_type = T;
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target) {
    if (target) life_ = static_cast<const Lifetime*>(target)->lifeToken();
  }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

  T* get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const {
    T* p = get();
    if (!p) throw NullReferenceError(this, ptr_ != nullptr);
    return p;
  }
  T& operator*() const { return *operator->(); }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { *this = Ref(); }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<char> life_;
};

}  // namespace engine
