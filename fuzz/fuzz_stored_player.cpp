// The player's stored values and the online-reward record as a damaged or edited store
// would hand them back. Input: up to four fields separated by 0x01 (gold, diamonds, catch
// counts, rewards); a first byte with its low bit set stores them as they are, otherwise
// scrambled the way the game writes them. Then the game reads them and plays on: a catch,
// a purchase-sized credit, a reward claim.
#include <vector>

#include "FuzzSupport.h"
#include "app/CommonGlobal.h"
#include "data/OnlineModel.h"
#include "engine/core/Clock.h"
#include "engine/core/Object.h"
#include "engine/platform/Store.h"
#include "engine/scene/Engine.h"
#include "player/OnlineRewardsLogic.h"
#include "player/Player.h"
#include "services/StringUtil.h"

namespace {

const char* const kKeys[] = {Player::kGoldKey, Player::kDiamondKey, Player::kRankListKey,
                             OnlineRewardsLogic::kStoreKey};

void prepare() {
  fuzz::quietLogs();
  reef::Store::get().close();  // memory only: the fuzzer must not wear out a disk
  reef::Clock::overrideToday("2015-06-01");
  OnlineModel::getInstance();
  OnlineModel::models.clear();
  for (int i = 0; i < OnlineRewardsLogic::kStepCount; ++i) {
    OnlineModel step;
    rapidjson::Document row;
    const std::string json = "{\"id\":" + std::to_string(i) + ",\"min\":0,\"gold\":1000000}";
    row.Parse(json.c_str());
    step.setJsonValue(row);
    OnlineModel::models[i] = step;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (prepare(), true);
  (void)ready;
  if (size == 0) return 0;
  const bool raw = (data[0] & 1) != 0;
  std::vector<std::string> fields;
  StringUtil::split(fuzz::asText(data + 1, size - 1), "\x01", fields);

  reef::Store& store = reef::Store::get();
  store.close();
  for (size_t i = 0; i < fields.size() && i < 4; ++i) {
    store.setString(kKeys[i], raw ? fields[i] : StringUtil::xorEncodeString(fields[i]));
  }

  Player player;
  (void)player.getGoldString();
  (void)player.getDiamondString();
  player.killOneFish(Player::kFirstSpecialKind);
  player.addGold(1000000000);
  player.addDiamond(1000000000);
  Player again;  // what the next launch reads back
  if (again.getGold() != player.getGold()) std::abort();

  // The rewards credit the one global player: give it the stored gold first.
  Player* const global = CommonGlobal::getInstance()->getPlayer();
  global->setGold(player.getGold());
  reef::Handle<OnlineRewardsLogic> logic = reef::spawn<OnlineRewardsLogic>();
  logic->enterWithoutParent();
  logic->init();
  (void)logic->getCurrentCountDown();
  const std::vector<int> statuses = logic->getCurrentStatus();
  if (statuses.size() != static_cast<size_t>(OnlineRewardsLogic::kStepCount)) std::abort();
  for (int step = 0; step < OnlineRewardsLogic::kStepCount; ++step) logic->getRewards(step);
  logic.reset();
  reef::Engine::get().reset();
  reef::FramePool::drain();
  return 0;
}
