#pragma once
// The object model: intrusive reference counting plus a per-frame pool.
//
// A factory (make / spawn) hands out an object owned by the current frame: the frame pool
// drops that reference when the frame ends, so the object dies then unless something kept
// it (a parent node, a running action, a Handle). Destruction happens inside release(),
// so its order is the order in which the last references go.
#include <cstddef>
#include <utility>

namespace reef {

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  void retain() { ++refs_; }
  void release();
  // Gives one reference to the frame pool; returns this for chaining.
  Object* autorelease();
  int referenceCount() const { return refs_; }

 public:
  Object() = default;
  virtual ~Object() = default;

 private:
  int refs_ = 1;
};

// The pool of frame-owned references, drained by the engine loop at the end of each frame.
class FramePool {
 public:
  static void add(Object* object);
  static void drain();
  static std::size_t size();
};

// A strong reference that retains on copy and releases when it goes.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(T* p) : p_(p) {
    if (p_) p_->retain();
  }  // NOLINT: implicit on purpose
  Handle(const Handle& o) : Handle(o.p_) {}
  Handle(Handle&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  ~Handle() { reset(); }
  Handle& operator=(Handle o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }

  void reset() {
    if (p_) {
      T* const old = p_;
      p_ = nullptr;
      old->release();
    }
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

// new T(ctorArgs...), frame-owned, not initialised: the caller sets it up and runs init().
// If that fails the caller just returns nullptr; the pool frees the object at frame end.
template <class T, class... A>
T* spawn(A&&... ctorArgs) {
  T* const object = new T(std::forward<A>(ctorArgs)...);
  object->autorelease();
  return object;
}

// Two-phase creation: construct, init(initArgs...), hand to the frame. nullptr if init fails.
template <class T, class... A>
T* make(A&&... initArgs) {
  T* const object = spawn<T>();
  return object->init(std::forward<A>(initArgs)...) ? object : nullptr;
}

// For the rare owner that keeps an object for the whole process (service singletons):
// the caller holds the only reference and never gives it to the frame.
template <class T, class... A>
T* construct(A&&... ctorArgs) {
  return new T(std::forward<A>(ctorArgs)...);
}

}  // namespace reef
