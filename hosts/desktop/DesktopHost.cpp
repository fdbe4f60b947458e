/*
 * Sets up the engine's singletons from the parsed options, starts the game on them, and takes both
 * down again. prepare comes first, because launch builds on the folders, overrides and host
 * services it puts in place. launch then brings up the first screen and, given a room, swaps in
 * that room's scene. logSummary reads the running scene and belongs before shutdown, which the
 * destructor also reaches; down_ lets that work happen once.
 */
#include "DesktopHost.h"

#include <filesystem>
#include <system_error>

#include "app/CommonGlobal.h"
#include "app/FishApplication.h"
#include "app/HostServices.h"
#include "data/RoomListModel.h"
#include "engine/core/Clock.h"
#include "engine/core/Language.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/platform/Files.h"
#include "engine/platform/Store.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "game/GameScene.h"
#include "player/Player.h"

namespace {
constexpr const char* kTag = "fishgame";
}  // namespace

DesktopHost::DesktopHost() = default;

DesktopHost::~DesktopHost() { shutdown(); }

bool DesktopHost::prepare(const HostOptions& options, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(options.dataDir, ec);
  // A failed create keeps its reason in ec, since the short circuit skips the second call. If the
  // path simply is not a folder, ec stays clear and the message carries no system text.
  if (ec || !std::filesystem::is_directory(options.dataDir, ec)) {
    error = "cannot use the data folder " + options.dataDir + (ec ? ": " + ec.message() : "");
    return false;
  }
  reef::Files& files = reef::Files::get();
  // This has to precede the store's opening, which asks for a path inside the writable folder.
  files.setWritableFolder(options.dataDir);
  // A store that cannot be opened leaves the values in memory; the run goes on.
  reef::Store::get().open(files.writablePath(kStoreFile));

  if (options.assetsDir.empty()) {
    reef::logWarn(kTag, "no asset folder found; pass --assets DIR (pictures and tables will be missing)");
  } else {
    files.setAssetRoot(options.assetsDir);
  }
  // Seed, language and date are set here, ahead of launch, so the game's startup code already sees
  // them. An empty lang matches neither test and leaves the device language alone.
  if (options.seedGiven) reef::Random::seed(options.seed);
  if (options.lang == "en") reef::overrideDeviceLanguage(reef::Language::English);
  if (options.lang == "zh") reef::overrideDeviceLanguage(reef::Language::Chinese);
  if (!options.date.empty()) reef::Clock::overrideToday(options.date);

  reef::Engine::get().setFrameSize(options.frameSize);
  const DesktopServices::PayAnswer pay = options.hostPay == "fail"    ? DesktopServices::PayAnswer::Fail
                                         : options.hostPay == "never" ? DesktopServices::PayAnswer::Never
                                                                      : DesktopServices::PayAnswer::Success;
  services_.configure(pay, options.hostDelay, options.hostPoints);
  HostServices::install(&services_);
  services_.start();
  return true;
}

void DesktopHost::launch(int64_t roomId) {
  app_ = std::make_unique<FishApplication>();
  reef::Engine& engine = reef::Engine::get();
  app_->initContextAttributes(engine.contextAttributes());
  app_->applicationDidFinishLaunching();
  if (roomId >= 0) enterRoom(roomId);
}

void DesktopHost::enterRoom(int64_t roomId) {
  for (const RoomModel& room : RoomListModel::getInstance()->room_model_list()) {
    if (room.roomId != roomId) continue;
    GameScene* const game = GameScene::create();
    if (game == nullptr) {
      reef::logError(kTag, "--room %lld: the fishing screen could not be built", static_cast<long long>(roomId));
      return;
    }
    // The scene gets its room before it is handed to the engine, so it never runs without one.
    game->setRoomModel(room);
    reef::Engine::get().replaceScene(game);
    return;
  }
  reef::logError(kTag, "--room %lld: no such room; staying on the start screen", static_cast<long long>(roomId));
}

void DesktopHost::logSummary() const {
  const reef::Engine& engine = reef::Engine::get();
  const reef::Scene* const scene = engine.getRunningScene();
  const Player* const player = CommonGlobal::getInstance()->getPlayer();
  reef::logInfo(kTag, "%llu frames; scene %s; gold %s, diamonds %s",
                static_cast<unsigned long long>(engine.getFrameCount()),
                scene != nullptr ? scene->typeName().c_str() : "none", player->getGoldString().c_str(),
                player->getDiamondString().c_str());
}

void DesktopHost::shutdown() {
  if (down_) return;
  down_ = true;
  // Screens and windows go first, while the input, timers and store they touch still exist.
  reef::Engine::get().reset();
  reef::FramePool::drain();
  // The services are installed as a plain pointer to a member of this object, so the pointer is
  // withdrawn before that member is destroyed.
  HostServices::install(nullptr);
  reef::Store::get().flush();
  reef::Store::get().close();
  app_.reset();
}
