/*
 * Fills a lobby room from its JSON row and builds the text for its gold limits. The range text and
 * the id lists are broken into numbers while reading, so later code need not parse them.
 */
#include "data/RoomModel.h"

#include <cstdlib>

#include "data/TableReader.h"
#include "services/NumberText.h"
#include "services/StringUtil.h"
#include "services/TextUtils.h"

namespace {

// "1|2|3": every piece by atoi, an empty piece giving 0; an absent key gives no list.
void readIdList(const rapidjson::Value& row, const char* key, std::vector<int>& list, const std::string& fileName) {
  const auto it = row.FindMember(key);
  if (it == row.MemberEnd()) return;
  std::string text;
  TableReader::readString(row, key, text, fileName);
  // A value that is not a string leaves the list as it was.
  if (!it->value.IsString()) return;
  std::vector<std::string> pieces;
  StringUtil::split(text, "|", pieces);
  // Pieces are appended to what the list holds, so setJsonValue() expects a fresh room; a second
  // call on the same one would lengthen its lists.
  for (const std::string& piece : pieces) list.push_back(std::atoi(piece.c_str()));
}

}  // namespace

std::string RoomModel::getLimitString() const {
  const std::string label = TextUtils::getInstance()->getLocalString("configs/text.property", "lobby_room_limit", true);
  // Only -1 means no upper limit. Limits of 500 and -1 show ">" and 500 after the label, while 0
  // and 500 show both numbers.
  if (goldenLimitMax == -1) return label + ">" + NumberText::grouped(goldenLimitMin);
  // An en dash: a hyphen shrinks to a dot on the small cards.
  return label + NumberText::grouped(goldenLimitMin) + "\u2013" + NumberText::grouped(goldenLimitMax);
}

void RoomModel::setJsonValue(const rapidjson::Value& row, const std::string& fileName) {
  TableReader::readInt(row, "roomId", roomId, fileName);
  TableReader::readString(row, "name", name, fileName);
  TableReader::readString(row, "nameCn", nameCn, fileName);
  TableReader::readInt(row, "rate", rate, fileName);
  TableReader::readInt(row, "state", state, fileName);
  TableReader::readString(row, "picture", picture, fileName);
  TableReader::readString(row, "goldenLimit", goldenLimit, fileName);
  // Splits the text read just above, so the two lines must keep this order.
  TableReader::splitRange(goldenLimit, goldenLimitMin, goldenLimitMax);
  TableReader::readDouble(row, "lessProfitRate", lessProfitRate, fileName);
  TableReader::readDouble(row, "normalProfitRate", normalProfitRate, fileName);
  TableReader::readDouble(row, "maxProfitRate", maxProfitRate, fileName);
  readIdList(row, "betterys", betterys, fileName);
  readIdList(row, "fishId", fishId, fileName);
  readIdList(row, "fishCollectIds", fishCollectIds, fileName);
}
