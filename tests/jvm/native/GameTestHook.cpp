// TEST HOOK, for the JVM contract test only (natives of the test's
// org.quobrin.game.fish.testhook.GameTestHook; the app never declares them). It lets a plain
// JVM run the real game in-process with no window: launch on a null renderer, step frames,
// start the purchase flows the store and the lobby start, and read back what the game did.
#include <jni.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/CommonGlobal.h"
#include "app/FishApplication.h"
#include "app/jniUtil.h"
#include "data/ShopModel.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/platform/Files.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/Store.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "player/BridgeUtils.h"
#include "player/Player.h"
#include "services/BaseHttpObject.h"
#include "services/CommonMsgHandler.h"
#include "services/Signal.h"
#include "ui/CommonDialog.h"

namespace {

constexpr const char* kTag = "GameTestHook";
constexpr float kStep = 1.0f / 60.0f;

// Hears every result the screens would hear, as (event id, result code) pairs.
class ResultRecorder : public has_slots {
 public:
  void heard(BaseHttpObject* record) {
    if (record == nullptr) return;
    results.push_back(record->eventId);
    results.push_back(record->resultCode);
  }
  std::vector<jint> results;
};

struct Session {
  std::unique_ptr<FishApplication> app;
  ResultRecorder recorder;
};

std::unique_ptr<Session>& session() {
  static std::unique_ptr<Session> current;
  return current;
}

struct FreeText {
  void operator()(char* text) const { std::free(text); }
};
using Text = std::unique_ptr<char, FreeText>;

std::string toString(JNIEnv* env, jstring text) {
  const Text bytes(jstringTostring(env, text));
  return bytes ? std::string(bytes.get()) : std::string();
}

// A String[] of the texts; a null entry stays null.
jobjectArray toJavaArray(JNIEnv* env, const std::vector<const char*>& texts) {
  const reef::LocalRef<jclass> stringClass(env, env->FindClass("java/lang/String"));
  if (reef::JavaBridge::clearException(env, "java/lang/String") || !stringClass) return nullptr;
  reef::LocalRef<jobjectArray> array(env,
                                     env->NewObjectArray(static_cast<jsize>(texts.size()), stringClass.get(), nullptr));
  if (reef::JavaBridge::clearException(env, "NewObjectArray") || !array) return nullptr;
  for (size_t i = 0; i < texts.size(); ++i) {
    const reef::LocalRef<jstring> text(env, str2jstring(env, texts[i]));
    env->SetObjectArrayElement(array.get(), static_cast<jsize>(i), text.get());
  }
  return array.release();
}

void shutDown() {
  std::unique_ptr<Session>& current = session();
  if (!current) return;
  CommonMsgHandler::sharedMsgHandler()->resultSignal.disconnect(&current->recorder);
  // Screens go while the store and timers they touch still exist, as on the desktop.
  reef::Engine::get().reset();
  reef::FramePool::drain();
  reef::Store::get().flush();
  reef::Store::get().close();
  current.reset();
}

}  // namespace

extern "C" {

// Launches the game the way the desktop host does, headless: assets from assetRoot, the
// store in dataDir, a frame of width x height pixels. False (logged) when dataDir is unusable.
JNIEXPORT jboolean JNICALL Java_org_quobrin_game_fish_testhook_GameTestHook_start(JNIEnv* env, jclass,
                                                                                  jstring assetRoot, jstring dataDir,
                                                                                  jint width, jint height) {
  shutDown();
  const std::string assets = toString(env, assetRoot);
  const std::string data = toString(env, dataDir);
  std::error_code ec;
  std::filesystem::create_directories(data, ec);
  if (data.empty() || !std::filesystem::is_directory(data, ec)) {
    reef::logError(kTag, "cannot use the data folder \"%s\"", data.c_str());
    return JNI_FALSE;
  }
  reef::Files& files = reef::Files::get();
  files.setWritableFolder(data);
  reef::Store::get().open(files.writablePath("fishgame.db"));
  files.setAssetRoot(assets);

  reef::Engine& engine = reef::Engine::get();
  engine.setFrameSize(reef::Size{static_cast<float>(width), static_cast<float>(height)});
  engine.setRenderer(nullptr);
  engine.setRendering(false);

  std::unique_ptr<Session>& current = session();
  current = std::make_unique<Session>();
  CommonMsgHandler::sharedMsgHandler()->resultSignal.connect(&current->recorder, &ResultRecorder::heard);
  current->app = std::make_unique<FishApplication>();
  current->app->initContextAttributes(engine.contextAttributes());
  current->app->applicationDidFinishLaunching();
  return engine.getRunningScene() != nullptr ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_org_quobrin_game_fish_testhook_GameTestHook_runFrames(JNIEnv*, jclass, jint count) {
  reef::Engine& engine = reef::Engine::get();
  for (jint i = 0; i < count && !engine.isEnded(); ++i) engine.frame(kStep);
}

JNIEXPORT void JNICALL Java_org_quobrin_game_fish_testhook_GameTestHook_stop(JNIEnv*, jclass) { shutDown(); }

// The store's purchase of one shop row, with the row's fields given here.
JNIEXPORT void JNICALL Java_org_quobrin_game_fish_testhook_GameTestHook_startPurchase(JNIEnv* env, jclass, jint id,
                                                                                      jstring name, jint rmb,
                                                                                      jint type) {
  const std::string nameEn = toString(env, name);
  rapidjson::Document row(rapidjson::kObjectType);
  rapidjson::Document::AllocatorType& allocator = row.GetAllocator();
  row.AddMember("id", id, allocator);
  row.AddMember("rmb", rmb, allocator);
  row.AddMember("type", type, allocator);
  row.AddMember("name_en", rapidjson::Value(nameEn.c_str(), static_cast<rapidjson::SizeType>(nameEn.size()), allocator),
                allocator);
  ShopModel item;
  item.setJsonValue(row, "test row");
  BridgeUtils::getInstance()->pay(item);
}

JNIEXPORT void JNICALL Java_org_quobrin_game_fish_testhook_GameTestHook_queryPoint(JNIEnv*, jclass) {
  BridgeUtils::getInstance()->queryPoint();
}

JNIEXPORT void JNICALL Java_org_quobrin_game_fish_testhook_GameTestHook_spendPoint(JNIEnv*, jclass, jint points) {
  BridgeUtils::getInstance()->spendPoint(points);
}

JNIEXPORT jlong JNICALL Java_org_quobrin_game_fish_testhook_GameTestHook_gold(JNIEnv*, jclass) {
  return static_cast<jlong>(CommonGlobal::getInstance()->getPlayer()->getGold());
}

JNIEXPORT jlong JNICALL Java_org_quobrin_game_fish_testhook_GameTestHook_diamonds(JNIEnv*, jclass) {
  return static_cast<jlong>(CommonGlobal::getInstance()->getPlayer()->getDiamond());
}

JNIEXPORT jint JNICALL Java_org_quobrin_game_fish_testhook_GameTestHook_points(JNIEnv*, jclass) {
  return static_cast<jint>(CommonGlobal::getInstance()->getPlayer()->points);
}

JNIEXPORT jboolean JNICALL Java_org_quobrin_game_fish_testhook_GameTestHook_paymentInProgress(JNIEnv*, jclass) {
  return BridgeUtils::getInstance()->isPaymentInProgress() ? JNI_TRUE : JNI_FALSE;
}

// The app going to the background and coming back, as the engine reports it.
JNIEXPORT void JNICALL Java_org_quobrin_game_fish_testhook_GameTestHook_enterBackground(JNIEnv*, jclass) {
  if (session()) session()->app->applicationDidEnterBackground();
}

JNIEXPORT void JNICALL Java_org_quobrin_game_fish_testhook_GameTestHook_enterForeground(JNIEnv*, jclass) {
  if (session()) session()->app->applicationWillEnterForeground();
}

// The (event id, result code) pairs delivered to the screens since the last call.
JNIEXPORT jintArray JNICALL Java_org_quobrin_game_fish_testhook_GameTestHook_takeResults(JNIEnv* env, jclass) {
  std::vector<jint> results;
  if (session()) std::swap(results, session()->recorder.results);
  reef::LocalRef<jintArray> array(env, env->NewIntArray(static_cast<jsize>(results.size())));
  if (reef::JavaBridge::clearException(env, "NewIntArray") || !array) return nullptr;
  env->SetIntArrayRegion(array.get(), 0, static_cast<jsize>(results.size()), results.data());
  return array.release();
}

// The messages of the dialogs open on the running screen, bottom to top.
JNIEXPORT jobjectArray JNICALL Java_org_quobrin_game_fish_testhook_GameTestHook_dialogMessages(JNIEnv* env, jclass) {
  std::vector<const char*> messages;
  if (const reef::Scene* const running = reef::Engine::get().getRunningScene()) {
    for (const reef::Node* child : running->getChildren()) {
      if (const auto* const dialog = dynamic_cast<const CommonDialog*>(child)) {
        messages.push_back(dialog->getMessage().c_str());
      }
    }
  }
  return toJavaArray(env, messages);
}

// The localized text of a key, to compare dialog messages with.
JNIEXPORT jstring JNICALL Java_org_quobrin_game_fish_testhook_GameTestHook_localText(JNIEnv* env, jclass, jstring key) {
  return str2jstring(env, CommonDialog::text(toString(env, key)).c_str());
}

// The three text queries no screen asks: device name, package name, hardware number.
JNIEXPORT jobjectArray JNICALL Java_org_quobrin_game_fish_testhook_GameTestHook_hostTexts(JNIEnv* env, jclass) {
  const Text device(jniUtil::getDeviceName());
  const Text package(jniUtil::androidGetPackageName());
  const Text hardware(jniUtil::androidGetUniqueStr());
  return toJavaArray(env, {device.get(), package.get(), hardware.get()});
}

}  // extern "C"
