/*
 * Turns one JSON row into a fish kind and makes the random draws that depend on it. setJsonValue()
 * keeps each range both as text and as two integer bounds, and the draw methods use only the
 * bounds.
 */
#include "data/FishModel.h"

#include "data/TableReader.h"
#include "engine/core/Random.h"

namespace {

// Seconds, a little over three years, so a countdown started with it does not run out in play.
constexpr int kNeverSpawns = 100000000;

int nextTime(int low, int high) {
  // Only 0 for both bounds switches spawning off; a range such as 0_5 is still drawn and may give
  // 0.
  if (low == 0 && high == 0) return kNeverSpawns;
  return reef::Random::between(low, high);
}

}  // namespace

int FishModel::getNextCreateTime() const { return nextTime(appearIntervalMin, appearIntervalMax); }

int FishModel::getNextTeamCreateTime() const { return nextTime(appearTeamIntervalMin, appearTeamIntervalMax); }

// No special case as for the times: two zero bounds simply mean a team of zero.
int FishModel::getNextTeamNum() const { return reef::Random::between(teamLimitMin, teamLimitMax); }

bool FishModel::isKill() const {
  const double draw = static_cast<double>(reef::Random::unit());
  // With 0.25, draws below 0.25 catch the fish. The strict comparison makes 0 never catch, and 1
  // always catches because the draw stays below 1.
  return defeatProbability > draw;
}

int FishModel::getKillRate() const { return reef::Random::between(rateMin, rateMax); }

void FishModel::setJsonValue(const rapidjson::Value& row, const std::string& fileName) {
  TableReader::readDouble(row, "defeatRang", defeatRang, fileName);
  TableReader::readString(row, "lessUseBullet", lessUseBullet, fileName);
  TableReader::readString(row, "appearInterval", appearInterval, fileName);
  // Each split must follow the read of its text, since it works on the field just filled.
  TableReader::splitRange(appearInterval, appearIntervalMin, appearIntervalMax);
  TableReader::readDouble(row, "speed", speed, fileName);
  TableReader::readDouble(row, "defeatProbability", defeatProbability, fileName);
  TableReader::readInt(row, "reslId", reslId, fileName);
  TableReader::readString(row, "teamLimit", teamLimit, fileName);
  TableReader::splitRange(teamLimit, teamLimitMin, teamLimitMax);
  TableReader::readString(row, "appearTeamInterval", appearTeamInterval, fileName);
  TableReader::splitRange(appearTeamInterval, appearTeamIntervalMin, appearTeamIntervalMax);
  TableReader::readString(row, "intro", intro, fileName);
  TableReader::readDouble(row, "version", version, fileName);
  TableReader::readInt(row, "id", id, fileName);
  TableReader::readString(row, "rate", rate, fileName);
  TableReader::splitRange(rate, rateMin, rateMax);
  TableReader::readDouble(row, "explosion", explosion, fileName);
  TableReader::readString(row, "name", name, fileName);
  TableReader::readDouble(row, "hitProbability", hitProbability, fileName);
  TableReader::readString(row, "delivery", delivery, fileName);
  TableReader::readInt(row, "Number", Number, fileName);
  TableReader::readString(row, "glodPicture", glodPicture, fileName);
}
