/*
 * Gives native code a JNI environment for the calling thread and looks up static Java methods
 * through it. The VM must be stored with setJavaVM first; getEnv then reads it, and
 * findStaticMethod builds on getEnv. Lookups that throw in Java pass through clearException, which
 * logs the throwable and leaves none pending.
 */
#include "engine/platform/JavaBridge.h"

#include <atomic>
#include <string>

#include "engine/core/Log.h"

namespace reef {

namespace {

constexpr const char* kTag = "JavaBridge";
constexpr jint kVersion = JNI_VERSION_1_4;

// Set once by the load hook, read from whichever thread calls into Java.
std::atomic<JavaVM*>& vmSlot() {
  static std::atomic<JavaVM*> vm{nullptr};
  return vm;
}

// The throwable's toString(), for the log; a describe that throws itself is cleared.
std::string describe(JNIEnv* env, jthrowable thrown) {
  if (thrown == nullptr) return "unknown";
  const LocalRef<jclass> objectClass(env, env->FindClass("java/lang/Object"));
  const jmethodID toString =
      objectClass ? env->GetMethodID(objectClass.get(), "toString", "()Ljava/lang/String;") : nullptr;
  // GetMethodID must not run with an exception pending, so a failed FindClass skips it and both
  // failures are cleared here.
  if (env->ExceptionCheck() || toString == nullptr) {
    env->ExceptionClear();
    return "unknown";
  }
  const LocalRef<jstring> text(env, static_cast<jstring>(env->CallObjectMethod(thrown, toString)));
  if (env->ExceptionCheck() || !text) {
    env->ExceptionClear();
    return "unknown";
  }
  const char* const chars = env->GetStringUTFChars(text.get(), nullptr);
  if (chars == nullptr) {
    env->ExceptionClear();
    return "unknown";
  }
  std::string result(chars);
  // The characters belong to the JVM until released, so they are copied into the result first.
  env->ReleaseStringUTFChars(text.get(), chars);
  return result;
}

}  // namespace

void JavaBridge::setJavaVM(JavaVM* vm) { vmSlot().store(vm); }

JavaVM* JavaBridge::getJavaVM() { return vmSlot().load(); }

JNIEnv* JavaBridge::getEnv() {
  JavaVM* const vm = getJavaVM();
  if (vm == nullptr) {
    logWarn(kTag, "no Java VM in this process");
    return nullptr;
  }
  void* env = nullptr;
  const jint state = vm->GetEnv(&env, kVersion);
  // A thread that is already attached gets its own environment back; only JNI_EDETACHED goes on to
  // attach.
  if (state == JNI_OK) return static_cast<JNIEnv*>(env);
  if (state != JNI_EDETACHED) {
    logError(kTag, "the Java VM refused JNI 1.4 (GetEnv %d)", static_cast<int>(state));
    return nullptr;
  }
  if (vm->AttachCurrentThreadAsDaemon(&env, nullptr) != JNI_OK) {
    logError(kTag, "cannot attach this thread to the Java VM");
    return nullptr;
  }
  logInfo(kTag, "attached a native thread to the Java VM");
  return static_cast<JNIEnv*>(env);
}

std::optional<StaticMethod> JavaBridge::findStaticMethod(const char* className, const char* methodName,
                                                         const char* signature) {
  if (className == nullptr || methodName == nullptr || signature == nullptr) {
    logError(kTag, "static method lookup without a class, name or signature");
    return std::nullopt;
  }
  JNIEnv* const env = getEnv();
  if (env == nullptr) {
    logWarn(kTag, "no Java environment: %s.%s%s not looked up", className, methodName, signature);
    return std::nullopt;
  }
  // A missing class or method throws on the Java side; it must not stay pending.
  LocalRef<jclass> classRef(env, env->FindClass(className));
  if (clearException(env, className) || !classRef) {
    logError(kTag, "class %s not found", className);
    return std::nullopt;
  }
  // A method ID is looked up against a class, so this runs only once the class is known to be
  // found.
  const jmethodID method = env->GetStaticMethodID(classRef.get(), methodName, signature);
  if (clearException(env, methodName) || method == nullptr) {
    logError(kTag, "static method %s.%s%s not found", className, methodName, signature);
    return std::nullopt;
  }
  // The class reference moves into the record and so outlives this function; the environment
  // beside it belongs to the calling thread, so the record must not be handed to another.
  return StaticMethod{env, std::move(classRef), method};
}

bool JavaBridge::clearException(JNIEnv* env, const char* what) {
  if (env == nullptr || !env->ExceptionCheck()) return false;
  // Fetched before the clear, after which ExceptionOccurred would return null. The clear in turn
  // comes before describe, whose JNI calls are not allowed while an exception is pending.
  LocalRef<jthrowable> thrown(env, env->ExceptionOccurred());
  env->ExceptionClear();
  logWarn(kTag, "Java exception in %s (cleared): %s", what != nullptr ? what : "a call",
          describe(env, thrown.get()).c_str());
  return true;
}

}  // namespace reef
