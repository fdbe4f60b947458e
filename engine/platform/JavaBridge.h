#pragma once
// The Java side of the process, where there is one: the VM handed over by the library's
// load hook, the calling thread's environment, and static-method lookups. Built only where
// jni.h exists (REEF_HAVE_JNI).
#include <jni.h>

#include <optional>
#include <utility>

namespace reef {

// Owns one JNI local reference and deletes it when it goes, so a long native call (a
// frame loop entered from Java) does not fill the local-reference table.
template <class T>
class LocalRef {
 public:
  LocalRef() = default;
  LocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
  ~LocalRef() { reset(); }
  LocalRef(LocalRef&& other) noexcept : env_(other.env_), ref_(std::exchange(other.ref_, nullptr)) {}
  LocalRef& operator=(LocalRef&& other) noexcept {
    if (this != &other) {
      reset();
      env_ = other.env_;
      ref_ = std::exchange(other.ref_, nullptr);
    }
    return *this;
  }
  LocalRef(const LocalRef&) = delete;
  LocalRef& operator=(const LocalRef&) = delete;

  T get() const { return ref_; }
  explicit operator bool() const { return ref_ != nullptr; }
  // Gives the reference up (to return it to Java, which then owns it).
  T release() { return std::exchange(ref_, nullptr); }
  void reset() {
    if (ref_ != nullptr && env_ != nullptr) env_->DeleteLocalRef(ref_);
    ref_ = nullptr;
  }

 private:
  JNIEnv* env_ = nullptr;
  T ref_ = nullptr;
};

// What a lookup found: valid on the calling thread, for as long as the record lives.
struct StaticMethod {
  JNIEnv* env = nullptr;
  LocalRef<jclass> classRef;
  jmethodID methodId = nullptr;
};

class JavaBridge {
 public:
  // From the load hook; nullptr forgets the VM (tests).
  static void setJavaVM(JavaVM* vm);
  static JavaVM* getJavaVM();

  // The calling thread's environment, attaching the thread (as a daemon, so it never holds
  // the VM open) when it is not attached yet; nullptr, logged, with no VM.
  static JNIEnv* getEnv();

  // The class and its static method, or nothing with a log line naming what is missing.
  // A failed lookup leaves no Java exception pending.
  static std::optional<StaticMethod> findStaticMethod(const char* className, const char* methodName,
                                                      const char* signature);

  // Logs and clears a pending Java exception (thrown by a call just made); true if there
  // was one. Later JNI calls are undefined while one is pending.
  static bool clearException(JNIEnv* env, const char* what);
};

}  // namespace reef
