/*
 * Carries the game's requests to static Java methods through JNI, and turns Java strings into C
 * strings and back. Requests without an answer go through callVoid and text queries through
 * callText; both look the method up by class, name and signature, and clear a pending exception
 * after the call. Built without JNI, the requests are only logged and the text queries return
 * null. The folder listing at the end works the same in either build.
 */
#include "app/jniUtil.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "engine/core/Log.h"

#if REEF_HAVE_JNI
#include "engine/platform/JavaBridge.h"
#endif

namespace {

constexpr const char* kTag = "jniUtil";

constexpr const char* kActivity = "org/brenvoe/cpp/AppActivity";
constexpr const char* kDeviceUtils = "com/zu/game/utils/JniUtils";
constexpr const char* kHardwareUtils = "org/brenvoe/cpp/JniUtils";
// Must match the order in which pay() hands its arguments to callVoid: String, int, String, int,
// String, int, with no result.
constexpr const char* kPaySignature = "(Ljava/lang/String;ILjava/lang/String;ILjava/lang/String;I)V";
constexpr const char* kIntSignature = "(I)V";
constexpr const char* kVoidSignature = "()V";
constexpr const char* kTextSignature = "()Ljava/lang/String;";
constexpr const char* kCharset = "utf-8";

#if REEF_HAVE_JNI

// Whether JNI's own constructor reads the text as we mean it: it takes modified UTF-8, so
// anything else (a four-byte sequence, a broken or overlong one, an encoded surrogate)
// would arrive mangled or, under checked JNI, abort the VM.
bool isModifiedUtf8Safe(const char* text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p != 0) {
    const unsigned char lead = *p;
    if (lead < 0x80) {
      ++p;
      continue;
    }
    int length = 0;
    unsigned int codepoint = 0;
    // The bytes C3 A9 show the decoding: C3 masked with E0 is C0, so the length is 2 and the lead
    // gives 3; the second byte adds 0x29, and 3 << 6 | 0x29 is 0xE9.
    if ((lead & 0xE0) == 0xC0) {
      length = 2;
      codepoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      codepoint = lead & 0x0F;
    } else {
      return false;
    }
    for (int i = 1; i < length; ++i) {
      // A text cut off inside a sequence fails here on its terminating zero, so the scan does not
      // run past the end.
      if ((p[i] & 0xC0) != 0x80) return false;
      codepoint = (codepoint << 6) | (p[i] & 0x3F);
    }
    // C1 81 would decode to 0x41, which fits in one byte, so it is refused as overlong.
    if ((length == 2 && codepoint < 0x80) || (length == 3 && codepoint < 0x800)) return false;
    // ED A0 80 decodes to 0xD800, the first surrogate, and is refused.
    if (codepoint >= 0xD800 && codepoint <= 0xDFFF) return false;
    p += length;
  }
  return true;
}

// A method argument: JNI's constructor where it reads the text right, else the charset one.
reef::LocalRef<jstring> argument(JNIEnv* env, const char* text) {
  if (text == nullptr) return {};
  if (isModifiedUtf8Safe(text)) return reef::LocalRef<jstring>(env, env->NewStringUTF(text));
  reef::logDebug(kTag, "text outside modified UTF-8: built through the utf-8 charset");
  return reef::LocalRef<jstring>(env, str2jstring(env, text));
}

// Looks the method up and calls it; a missing one is logged and the call skipped.
template <class... Args>
void callVoid(const char* method, const char* signature, const char* what, Args... args) {
  std::optional<reef::StaticMethod> found = reef::JavaBridge::findStaticMethod(kActivity, method, signature);
  if (!found) {
    reef::logWarn(kTag, "%s: no Java method, skipped", what);
    return;
  }
  reef::logInfo(kTag, "%s", what);
  // The arguments travel as C varargs, which nothing checks against the signature, so callers must
  // pass JNI types in signature order.
  found->env->CallStaticVoidMethod(found->classRef.get(), found->methodId, args...);
  reef::JavaBridge::clearException(found->env, method);
}

// The result is a malloc'ed copy that the caller must free. Null means that the method is missing,
// that it threw, or that jstringTostring had no text to give.
char* callText(const char* className, const char* method) {
  std::optional<reef::StaticMethod> found = reef::JavaBridge::findStaticMethod(className, method, kTextSignature);
  if (!found) {
    reef::logWarn(kTag, "%s.%s missing: no text", className, method);
    return nullptr;
  }
  JNIEnv* const env = found->env;
  reef::LocalRef<jobject> answer(env, env->CallStaticObjectMethod(found->classRef.get(), found->methodId));
  // The exception has to go before jstringTostring runs, since most JNI functions may not be
  // called while one is pending.
  if (reef::JavaBridge::clearException(env, method)) return nullptr;
  return jstringTostring(env, static_cast<jstring>(answer.get()));
}

#endif

}  // namespace

#if REEF_HAVE_JNI

void jniUtil::pay(const char* orderId, int price, const char* name, int id, const char* notifyUrl, int type) {
  JNIEnv* const env = reef::JavaBridge::getEnv();
  if (env == nullptr) {
    reef::logWarn(kTag, "pay: no Java environment, order %s skipped", orderId != nullptr ? orderId : "(null)");
    return;
  }
  // These references stay in scope until the Java call is over, because callVoid receives only the
  // raw handles.
  const reef::LocalRef<jstring> order = argument(env, orderId);
  const reef::LocalRef<jstring> item = argument(env, name);
  const reef::LocalRef<jstring> url = argument(env, notifyUrl);
  char what[160];
  // A long order id is cut to fit the buffer. That shortens only the log line; Java receives the
  // full id through order.
  std::snprintf(what, sizeof what, "pay(order %s, price %d, item %d, type %d)", orderId != nullptr ? orderId : "(null)",
                price, id, type);
  callVoid("pay", kPaySignature, what, order.get(), static_cast<jint>(price), item.get(), static_cast<jint>(id),
           url.get(), static_cast<jint>(type));
}

void jniUtil::showAd(int type) {
  char what[32];
  std::snprintf(what, sizeof what, "showAd(%d)", type);
  callVoid("showAd", kIntSignature, what, static_cast<jint>(type));
}

void jniUtil::spendPoint(int points) {
  char what[32];
  std::snprintf(what, sizeof what, "spendPoint(%d)", points);
  callVoid("spendPoint", kIntSignature, what, static_cast<jint>(points));
}

void jniUtil::queryPoint() { callVoid("queryPoint", kVoidSignature, "queryPoint()"); }

char* jniUtil::getDeviceName() { return callText(kDeviceUtils, "androidGetDeviceName"); }

char* jniUtil::androidGetPackageName() { return callText(kActivity, "androidGetPackageName"); }

char* jniUtil::androidGetUniqueStr() { return callText(kHardwareUtils, "androidGetHardwareNum"); }

// Has Java encode the string with getBytes("utf-8"), which yields standard UTF-8 rather than JNI's
// modified form. The caller frees the result with free(). Each JNI step is checked and its
// exception cleared before the next one, and a failure returns null.
char* jstringTostring(JNIEnv* env, jstring text) {
  if (env == nullptr || text == nullptr) return nullptr;
  const reef::LocalRef<jclass> stringClass(env, env->FindClass("java/lang/String"));
  if (reef::JavaBridge::clearException(env, "java/lang/String") || !stringClass) return nullptr;
  const jmethodID getBytes = env->GetMethodID(stringClass.get(), "getBytes", "(Ljava/lang/String;)[B");
  if (reef::JavaBridge::clearException(env, "String.getBytes") || getBytes == nullptr) return nullptr;
  const reef::LocalRef<jstring> charset(env, env->NewStringUTF(kCharset));
  if (reef::JavaBridge::clearException(env, kCharset) || !charset) return nullptr;
  const reef::LocalRef<jbyteArray> bytes(env,
                                         static_cast<jbyteArray>(env->CallObjectMethod(text, getBytes, charset.get())));
  if (reef::JavaBridge::clearException(env, "String.getBytes") || !bytes) return nullptr;
  const jsize length = env->GetArrayLength(bytes.get());
  // An empty string also answers null, so callers cannot tell it from a failure.
  if (length <= 0) return nullptr;
  jbyte* const elements = env->GetByteArrayElements(bytes.get(), nullptr);
  if (elements == nullptr) {
    // The failed call may have left an exception pending, which must not leak into the next JNI
    // call.
    reef::JavaBridge::clearException(env, "GetByteArrayElements");
    return nullptr;
  }
  // Java's byte array carries no terminator, so 5 bytes of text take 6 here, the last one set to
  // zero.
  char* const copy = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
  if (copy != nullptr) {
    std::memcpy(copy, elements, static_cast<size_t>(length));
    copy[length] = '\0';
  } else {
    reef::logError(kTag, "out of memory for a %d-byte Java text", static_cast<int>(length));
  }
  // Nothing was changed: no copy back.
  env->ReleaseByteArrayElements(bytes.get(), elements, JNI_ABORT);
  return copy;
}

// Passes the raw bytes to Java's String(byte[], String) constructor, whose decoder also takes the
// four-byte sequences that isModifiedUtf8Safe refuses. Returns a local reference that the caller
// must release, or null on null input or a failed step.
jstring str2jstring(JNIEnv* env, const char* text) {
  if (env == nullptr || text == nullptr) return nullptr;
  const reef::LocalRef<jclass> stringClass(env, env->FindClass("java/lang/String"));
  if (reef::JavaBridge::clearException(env, "java/lang/String") || !stringClass) return nullptr;
  const jmethodID init = env->GetMethodID(stringClass.get(), "<init>", "([BLjava/lang/String;)V");
  if (reef::JavaBridge::clearException(env, "String(byte[], String)") || init == nullptr) return nullptr;
  const size_t length = std::strlen(text);
  // Sized without the terminating zero, which would otherwise become a character of the Java
  // string.
  const reef::LocalRef<jbyteArray> bytes(env, env->NewByteArray(static_cast<jsize>(length)));
  if (reef::JavaBridge::clearException(env, "NewByteArray") || !bytes) return nullptr;
  env->SetByteArrayRegion(bytes.get(), 0, static_cast<jsize>(length), reinterpret_cast<const jbyte*>(text));
  const reef::LocalRef<jstring> charset(env, env->NewStringUTF(kCharset));
  if (reef::JavaBridge::clearException(env, kCharset) || !charset) return nullptr;
  reef::LocalRef<jstring> made(
      env, static_cast<jstring>(env->NewObject(stringClass.get(), init, bytes.get(), charset.get())));
  if (reef::JavaBridge::clearException(env, "String(byte[], String)")) return nullptr;
  // release() gives the reference up to the caller; a plain get() would return a handle that made
  // deletes on the way out.
  return made.release();
}

jstring stoJstring(JNIEnv* env, const char* text) { return str2jstring(env, text); }

#else  // no JDK at build time: nobody on the other side

void jniUtil::pay(const char* orderId, int price, const char*, int id, const char*, int type) {
  reef::logWarn(kTag, "no Java host: pay(order %s, price %d, item %d, type %d) skipped",
                orderId != nullptr ? orderId : "(null)", price, id, type);
}

void jniUtil::showAd(int type) { reef::logWarn(kTag, "no Java host: showAd(%d) skipped", type); }

void jniUtil::spendPoint(int points) { reef::logWarn(kTag, "no Java host: spendPoint(%d) skipped", points); }

void jniUtil::queryPoint() { reef::logWarn(kTag, "no Java host: queryPoint skipped"); }

// Null is also what the JNI build answers for a failed query, so callers need a single check for
// both builds.
char* jniUtil::getDeviceName() { return nullptr; }

char* jniUtil::androidGetPackageName() { return nullptr; }

char* jniUtil::androidGetUniqueStr() { return nullptr; }

#endif

std::vector<std::string> androidPrintDirFileNames(const char* dir) {
  reef::logInfo(kTag, "no asset manager on this platform: \"%s\" lists nothing", dir != nullptr ? dir : "");
  return {};
}

// Returns bare names without the folder, in the order readdir gives them, which is not sorted.
// Subfolders are not descended into. A folder that cannot be opened gives an empty list, just as
// an empty one does.
std::vector<std::string> FileHelper::getFilesNameFromFolder(std::string dir) {
  std::vector<std::string> names;
  DIR* const folder = opendir(dir.c_str());
  if (folder == nullptr) {
    reef::logWarn(kTag, "cannot open directory: %s", dir.c_str());
    std::fprintf(stderr, "cannot open directory: %s\n", dir.c_str());
    return names;
  }
  // Each entry is looked at by its joined path, so no chdir is needed (the old way left a
  // nested folder's parent as the whole process's working directory).
  const std::string prefix = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  while (const dirent* const entry = readdir(folder)) {
    const std::string name = entry->d_name;
    struct stat info;
    // stat follows symbolic links: a link to a folder counts as a folder, and a link whose target
    // is gone fails here and is skipped.
    if (stat((prefix + name).c_str(), &info) != 0) continue;
    // This test also drops the "." and ".." entries, since both are directories.
    if (!S_ISDIR(info.st_mode)) names.push_back(name);
  }
  closedir(folder);
  return names;
}
