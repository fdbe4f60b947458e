// The library's load hook: the Java VM goes to the engine's bridge and the analytics kit,
// and the game's host requests start going to the Java app.
#include <jni.h>

#include "JniHostServices.h"
#include "app/Analytics.h"
#include "app/HostServices.h"
#include "engine/core/Log.h"
#include "engine/platform/JavaBridge.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
  reef::JavaBridge::setJavaVM(vm);
  Analytics::getInstance().setJavaVM(vm);
  HostServices::install(&JniHostServices::getInstance());
  reef::logInfo("main", "game library loaded into the Java VM");
  return JNI_VERSION_1_4;
}
