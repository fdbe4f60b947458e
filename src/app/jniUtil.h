#pragma once
// The game's calls into the Java host, and the text conversions at that boundary. Each call
// looks its static method up again, so a host that loads its classes late still works; a
// class or method that cannot be found is logged and the call skipped. Where no JDK was
// found at build time the calls only log. The folder listings work on every platform.
#include <string>
#include <vector>

#if REEF_HAVE_JNI
#include <jni.h>
#endif

class jniUtil {
 public:
  // The three texts go to Java as new Java strings; a null text goes as null.
  static void pay(const char* orderId, int price, const char* name, int id, const char* notifyUrl, int type);
  static void showAd(int type);
  static void spendPoint(int points);
  static void queryPoint();

  // Newly allocated with malloc (the caller frees), or null when the method is missing,
  // throws, or answers null or an empty text.
  static char* getDeviceName();
  static char* androidGetPackageName();
  static char* androidGetUniqueStr();
};

#if REEF_HAVE_JNI
// Java string -> UTF-8 (through String.getBytes("utf-8")), newly allocated with malloc and
// zero-terminated; null for a null reference, an empty string or a failed conversion.
char* jstringTostring(JNIEnv* env, jstring text);
// Zero-terminated UTF-8 -> a new Java string (local reference), through the String(byte[],
// String) constructor so any byte sequence converts; null for a null text.
jstring str2jstring(JNIEnv* env, const char* text);
jstring stoJstring(JNIEnv* env, const char* text);
#endif

// Names of the entries of an asset folder as the Android asset manager lists them. On
// desktop there is no asset manager: an empty list, with a log line.
std::vector<std::string> androidPrintDirFileNames(const char* dir);

class FileHelper {
 public:
  // Names of the entries of a file-system folder that are not folders, in the order the
  // system lists them. The process's working directory is never touched. A folder that
  // cannot be opened yields an empty list and the line "cannot open directory: <dir>".
  static std::vector<std::string> getFilesNameFromFolder(std::string dir);
};
