/*
 * Describes the running game as one JSON object. toJson() walks the kSections table and lets each
 * row's function write the value for its key, reading live state from the engine, the scene, the
 * player and the host services in the context. The section functions share nothing but the
 * JsonWriter they are given, so each must leave exactly one complete value in it. String values
 * and fractional numbers go through StateDump::text() and StateDump::number(), which replace what
 * JSON cannot carry.
 */
#include "StateDump.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "DesktopServices.h"
#include "app/CommonGlobal.h"
#include "combat/CannonWidget.h"
#include "engine/audio/Audio.h"
#include "engine/platform/Files.h"
#include "engine/platform/OutputFile.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "fish/FishLogic.h"
#include "game/GameScene.h"
#include "player/Player.h"
#include "ui/CommonDialog.h"
#include "ui/CommonScene.h"
#include "ui/LoadingLayer.h"

namespace {

using Section = void (*)(JsonWriter&, const DumpContext&);

void frame(JsonWriter& out, const DumpContext&) { out.Uint64(reef::Engine::get().getFrameCount()); }

void scene(JsonWriter& out, const DumpContext&) {
  const reef::Scene* const running = reef::Engine::get().getRunningScene();
  if (running == nullptr) {
    out.Null();
  } else {
    StateDump::text(out, running->typeName());
  }
}

void design(JsonWriter& out, const DumpContext&) {
  const reef::Size size = reef::Engine::get().getDesignResolution();
  out.StartObject();
  out.Key("width");
  StateDump::number(out, size.width);
  out.Key("height");
  StateDump::number(out, size.height);
  out.Key("searchPaths");
  out.StartArray();
  for (const std::string& path : reef::Files::get().searchPaths()) StateDump::text(out, path);
  out.EndArray();
  out.EndObject();
}

void visible(JsonWriter& out, const DumpContext&) {
  const reef::Size size = reef::Engine::get().getVisibleSize();
  out.StartObject();
  out.Key("width");
  StateDump::number(out, size.width);
  out.Key("height");
  StateDump::number(out, size.height);
  out.EndObject();
}

void player(JsonWriter& out, const DumpContext&) {
  const Player* const p = CommonGlobal::getInstance()->getPlayer();
  out.StartObject();
  out.Key("gold");
  out.Int64(p->getGold());
  out.Key("diamonds");
  out.Int64(p->getDiamond());
  out.Key("goldShown");
  StateDump::text(out, p->getGoldString());
  out.Key("diamondsShown");
  StateDump::text(out, p->getDiamondString());
  out.Key("catches");
  out.StartObject();
  for (const auto& entry : *p->getRankList()) {
    out.Key(entry.first.c_str());
    out.Int(entry.second);
  }
  out.EndObject();
  out.EndObject();
}

// Shared by the two payment lists of the host section; the flag is what makes them differ, since
// only "payments" carries notifyUrl.
void payments(JsonWriter& out, const DesktopServices& services, bool withNotifyUrl) {
  out.StartArray();
  for (const DesktopServices::Payment& pay : services.payments()) {
    out.StartObject();
    out.Key("orderId");
    StateDump::text(out, pay.orderId);
    out.Key("price");
    out.Int(pay.price);
    out.Key("name");
    StateDump::text(out, pay.name);
    out.Key("id");
    out.Int(pay.id);
    if (withNotifyUrl) {
      out.Key("notifyUrl");
      StateDump::text(out, pay.notifyUrl);
    }
    out.Key("type");
    out.Int(pay.type);
    out.EndObject();
  }
  out.EndArray();
}

void spends(JsonWriter& out, const DesktopServices& services) {
  out.StartArray();
  for (const int points : services.pointSpends()) out.Int(points);
  out.EndArray();
}

void host(JsonWriter& out, const DumpContext& context) {
  out.StartObject();
  // Without services the section is an empty object, so a path such as host.ads finds nothing
  // instead of an empty list.
  if (const DesktopServices* const services = context.services) {
    out.Key("ads");
    out.StartArray();
    for (const int type : services->ads()) out.Int(type);
    out.EndArray();
    out.Key("payments");
    payments(out, *services, true);
    out.Key("pointQueries");
    out.Int(services->pointQueries());
    out.Key("pointSpends");
    spends(out, *services);
    // The purchase flow's view of the same requests, under the names store tests read.
    out.Key("pays");
    payments(out, *services, false);
    out.Key("queries");
    out.Int(services->pointQueries());
    out.Key("spends");
    spends(out, *services);
  }
  out.EndObject();
}

// Whether the waiting overlay is up; asking never builds it.
void loading(JsonWriter& out, const DumpContext&) { out.Bool(LoadingLayer::isShownNow()); }

// The cannon of the fishing screen: level, barrel rotation and the plate's text.
void cannonSection(JsonWriter& out, const GameScene& screen) {
  // Null when the screen has no cannon. A cannon without a barrel reports rotation 0 and one
  // without a price label an empty price, so the keys are there either way.
  const CannonWidget* const cannon = screen.getCannon();
  if (cannon == nullptr) {
    out.Null();
    return;
  }
  out.StartObject();
  out.Key("level");
  out.Int(cannon->getLevel());
  out.Key("rotation");
  StateDump::number(out, cannon->getBarrel() ? cannon->getBarrel()->getRotation() : 0.0f);
  out.Key("price");
  StateDump::text(out, cannon->getPriceLabel() ? cannon->getPriceLabel()->getString() : "");
  out.EndObject();
}

// A sound as the game named it, without the asset root it was resolved under.
std::string soundName(const std::string& path) {
  // With the root "/data/assets", "/data/assets/sound/a.mp3" becomes "sound/a.mp3": the loop drops
  // the slashes left after the root. A path that does not start with the root comes back as it is.
  const std::string& root = reef::Files::get().assetRoot();
  if (!root.empty() && path.compare(0, root.size(), root) == 0) {
    std::size_t from = root.size();
    while (from < path.size() && path[from] == '/') ++from;
    return path.substr(from);
  }
  return path;
}

void audio(JsonWriter& out, const DumpContext&) {
  const reef::AudioRecord& record = reef::Audio::get().record();
  out.StartObject();
  out.Key("music");
  StateDump::text(out, record.musicState);
  out.Key("track");
  StateDump::text(out, soundName(record.track));
  out.Key("effects");
  out.Int(record.effectCount);
  // The record keeps fewer files than the dump shows; its call log reaches further back.
  std::vector<std::string> last;
  const std::string prefix = "playEffect ";
  // Reads the log from its newest end and stops at ten effects; calls of other kinds are passed
  // over and do not count. The list is turned round again when written, so lastEffects runs from
  // oldest to newest.
  for (auto call = record.calls.rbegin(); call != record.calls.rend() && last.size() < 10; ++call) {
    if (call->compare(0, prefix.size(), prefix) != 0) continue;
    std::string path = call->substr(prefix.size());
    const std::size_t options = path.find(" pitch ");
    // The pitch part goes first, with all that follows it, so a " loop" that stood before it is
    // now at the end and can be cut. "playEffect a.mp3 loop pitch 2" ends as "a.mp3".
    if (options != std::string::npos) path.resize(options);
    if (path.size() > 5 && path.compare(path.size() - 5, 5, " loop") == 0) path.resize(path.size() - 5);
    last.push_back(soundName(path));
  }
  out.Key("lastEffects");
  out.StartArray();
  for (auto file = last.rbegin(); file != last.rend(); ++file) StateDump::text(out, *file);
  out.EndArray();
  out.EndObject();
}

// Writes one node without its children. x and y are the anchor point in world coordinates, not the
// node's position in its parent; w and h are the untransformed content size, so on a scaled node
// they differ from the span of box.
void node(JsonWriter& out, const reef::Node& n) {
  const reef::Size& size = n.getContentSize();
  const reef::Vec2& anchor = n.getAnchorPoint();
  // The anchor is a fraction of the size: 0.5, 0.5 on a 100 by 40 node is the local point 50, 20,
  // which the transform then carries to the world.
  const reef::Vec2 at = n.nodeToWorldTransform().apply(reef::Vec2(anchor.x * size.width, anchor.y * size.height));
  const reef::Rect box = n.worldBoundingBox();
  reef::NodeInfo info;
  n.describe(info);

  out.StartObject();
  out.Key("type");
  StateDump::text(out, n.typeName());
  out.Key("name");
  StateDump::text(out, n.getName());
  out.Key("tag");
  out.Int(n.getTag());
  out.Key("x");
  StateDump::number(out, at.x);
  out.Key("y");
  StateDump::number(out, at.y);
  out.Key("w");
  StateDump::number(out, size.width);
  out.Key("h");
  StateDump::number(out, size.height);
  out.Key("box");
  out.StartArray();
  for (const float edge : {box.minX(), box.minY(), box.maxX(), box.maxY()}) StateDump::number(out, edge);
  out.EndArray();
  if (!info.text.empty()) {
    out.Key("text");
    StateDump::text(out, info.text);
  }
  if (!info.picture.empty()) {
    out.Key("picture");
    StateDump::text(out, info.picture);
  }
  // A negative value leaves the key out, so a reader can tell a node without this state from one
  // that is disabled, which has 0.
  if (info.enabled >= 0) {
    out.Key("enabled");
    out.Bool(info.enabled != 0);
  }
  out.EndObject();
}

// Draw order, as Node::visit walks it: children below z 0, the node, the rest.
void visitVisible(JsonWriter& out, const reef::Node& n) {
  // A hidden node takes its whole subtree with it, even children that are marked visible
  // themselves.
  if (!n.isVisible()) return;
  const auto& children = n.getChildren();
  std::size_t i = 0;
  // Stops at the first child with z 0 or more, so it counts on the children being sorted by z; the
  // second loop goes on from the same index, and each child is visited once.
  for (; i < children.size() && children[i]->getZOrder() < 0; ++i) visitVisible(out, *children[i]);
  node(out, n);
  for (; i < children.size(); ++i) visitVisible(out, *children[i]);
}

void nodes(JsonWriter& out, const DumpContext&) {
  out.StartArray();
  if (const reef::Scene* const running = reef::Engine::get().getRunningScene()) visitVisible(out, *running);
  out.EndArray();
}

// Counts direct children only, matched by exact type name, so a derived class that reports its own
// name is left out.
int countChildren(const reef::Node& parent, const char* type) {
  int count = 0;
  for (const reef::Node* child : parent.getChildren()) count += child->typeName() == type ? 1 : 0;
  return count;
}

// The fishing screen; null on every other screen.
void game(JsonWriter& out, const DumpContext&) {
  GameScene* const scene = dynamic_cast<GameScene*>(reef::Engine::get().getRunningScene());
  if (scene == nullptr) {
    out.Null();
    return;
  }
  out.StartObject();
  out.Key("roomId");
  out.Int(scene->getRoomModel()->roomId);
  out.Key("rate");
  out.Int(scene->getRoomModel()->rate);
  out.Key("cannonLevel");
  out.Int(scene->getCannonLevel());
  out.Key("fish");
  out.Uint64(scene->getFishRegistry().size());
  out.Key("bullets");
  out.Int(countChildren(*scene, "BulletWidget"));
  out.Key("nets");
  out.Int(countChildren(*scene, "NetWidget"));
  out.Key("waveActive");
  out.Bool(FishLogic::waveActive);
  out.Key("groupTimer");
  StateDump::number(out, scene->getFishLogic().getGroupTimer());
  out.Key("cannon");
  cannonSection(out, *scene);
  out.EndObject();
}

// The running screen's open windows, bottom to top.
void stack(JsonWriter& out, const DumpContext&) {
  out.StartArray();
  // On a screen that is no CommonScene the array is empty, not null, so stack.length is 0 there.
  if (const auto* const scene = dynamic_cast<const CommonScene*>(reef::Engine::get().getRunningScene())) {
    for (const CommonScene::LayerEntry& entry : scene->getLayerStack()) {
      out.StartObject();
      out.Key("kind");
      out.Int(entry.kind);
      out.Key("window");
      StateDump::text(out, entry.node->typeName());
      out.EndObject();
    }
  }
  out.EndArray();
}

struct SectionRow {
  const char* key;
  Section write;
};

// The dump's sections in key order. `nodes` is the big one and stays last.
// Every open dialog, bottom to top (the scene's draw order).
void dialogs(JsonWriter& out, const DumpContext&) {
  out.StartArray();
  if (const reef::Scene* const running = reef::Engine::get().getRunningScene()) {
    // Looks at direct children only, and lists a hidden dialog too, which nodes leaves out.
    for (const reef::Node* child : running->getChildren()) {
      const auto* const dialog = dynamic_cast<const CommonDialog*>(child);
      if (dialog == nullptr) continue;
      out.StartObject();
      out.Key("tag");
      out.Int(dialog->getTag());
      out.Key("title");
      StateDump::text(out, dialog->getTitle());
      out.Key("message");
      StateDump::text(out, dialog->getMessage());
      out.Key("buttons");
      out.StartArray();
      for (const std::string& title : dialog->getButtonTitles()) StateDump::text(out, title);
      out.EndArray();
      out.EndObject();
    }
  }
  out.EndArray();
}

// A key here is the first segment of an expect path, so renaming one breaks the scripts that use
// it. A new section needs a function of the Section form and a row.
const SectionRow kSections[] = {
    {"frame", frame},   {"scene", scene}, {"design", design},   {"visible", visible},
    {"player", player}, {"host", host},   {"loading", loading}, {"game", game},
    {"audio", audio},   {"stack", stack}, {"dialogs", dialogs}, {"nodes", nodes},
};

// Length of the valid UTF-8 sequence at text[i], 0 if there is none.
std::size_t validSequence(const std::string& text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  uint32_t code = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid; this also keeps the loop below from
  // reading past the end.
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  static const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // The right shape is not enough. C0 80 decodes to 0, below the 0x80 a two-byte sequence must
  // reach, and ED A0 80 to 0xD800, a surrogate; both are refused.
  if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

// JSON has no NaN or infinity, so those become null. Whole values print as integers, 960 and not
// 960.0, and -0.0 as 0; below 1e15 a double holds them exactly and they fit int64_t.
void StateDump::number(JsonWriter& out, double value) {
  if (!std::isfinite(value)) {
    out.Null();
  } else if (value == std::floor(value) && std::fabs(value) < 1e15) {
    out.Int64(static_cast<int64_t>(value));
  } else {
    out.Double(value);
  }
}

// Each byte that starts no valid sequence becomes one U+FFFD and the scan moves on by that byte
// alone, so intact text after it survives. The length is passed along because value may hold zero
// bytes.
void StateDump::text(JsonWriter& out, const std::string& value) {
  std::string clean;
  clean.reserve(value.size());
  for (std::size_t i = 0; i < value.size();) {
    const std::size_t length = validSequence(value, i);
    if (length == 0) {
      clean += "\xEF\xBF\xBD";
      ++i;
    } else {
      clean.append(value, i, length);
      i += length;
    }
  }
  out.String(clean.c_str(), static_cast<rapidjson::SizeType>(clean.size()));
}

std::string StateDump::toJson() const {
  rapidjson::StringBuffer buffer;
  JsonWriter out(buffer);
  // Design points need no more; fewer digits keep dumps of repeatable runs comparable.
  out.SetMaxDecimalPlaces(3);
  out.StartObject();
  for (const SectionRow& row : kSections) {
    out.Key(row.key);
    row.write(out, context_);
  }
  out.EndObject();
  return std::string(buffer.GetString(), buffer.GetSize());
}

bool StateDump::write(const std::string& file, std::string& error) const {
  if (reef::OutputFile::write(file, toJson() + "\n", error)) return true;
  error = "dump: " + error;
  return false;
}
