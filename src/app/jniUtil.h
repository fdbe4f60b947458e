#pragma once
// The game's calls into the Java host (built only where JNI exists: src/app/jni/), and the
// folder listings that go with the bridge, which work on every platform.
#include <string>
#include <vector>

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
