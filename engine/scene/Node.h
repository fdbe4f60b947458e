#pragma once
// The scene-graph node: a tree with z-order, transform, lifecycle, timers and actions.
//
// Coordinates are design points with the origin at the bottom left. Rotation is in degrees,
// clockwise. Children are kept in draw order: by z-order, ties in the order they were added.
// A node's timers and actions run only while it is running (in the running scene, or marked
// running without a parent) and not paused.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "engine/physics/Body.h"

namespace reef {

class Action;
class ContactWorld;
class Renderer;

// What the state dump shows of a node beyond its geometry.
struct NodeInfo {
  std::string picture;  // file or frame name it shows
  std::string text;     // label text
  int enabled = -1;     // 0/1 for controls, -1 where it does not apply
};

class Node : public Object {
 public:
  using TimerFn = std::function<void(float)>;
  static constexpr unsigned kForever = UINT_MAX;

  static Node* create();
  virtual bool init();

  // --- tree ---
  void addChild(Node* child);
  void addChild(Node* child, int zOrder);
  void addChild(Node* child, int zOrder, int tag);
  void addChild(Node* child, int zOrder, const std::string& name);
  void removeChild(Node* child, bool cleanup = true);
  void removeAllChildren(bool cleanup = true);
  void removeFromParent(bool cleanup = true);
  Node* getParent() const { return parent_; }
  const std::vector<Node*>& getChildren() const { return children_; }
  Node* getChildByTag(int tag) const;
  Node* getChildByName(const std::string& name) const;
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  const std::string& getName() const { return name_; }
  void setName(const std::string& name) { name_ = name; }
  int getZOrder() const { return z_; }
  void setZOrder(int z);

  // --- geometry ---
  const Vec2& getPosition() const { return position_; }
  virtual void setPosition(const Vec2& p) { position_ = p; }
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  const Vec2& getAnchorPoint() const { return anchor_; }
  void setAnchorPoint(const Vec2& a) { anchor_ = a; }
  const Size& getContentSize() const { return size_; }
  virtual void setContentSize(const Size& s) { size_ = s; }
  float getRotation() const { return rotation_; }
  void setRotation(float degrees) { rotation_ = degrees; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  float getScale() const { return scaleX_; }
  void setScale(float s) { scaleX_ = scaleY_ = s; }
  void setScaleX(float s) { scaleX_ = s; }
  void setScaleY(float s) { scaleY_ = s; }
  bool isVisible() const { return visible_; }
  void setVisible(bool v) { visible_ = v; }
  uint8_t getOpacity() const { return opacity_; }
  virtual void setOpacity(uint8_t o) { opacity_ = o; }
  const Rgb& getColor() const { return color_; }
  virtual void setColor(const Rgb& c) { color_ = c; }
  BlendMode getBlendMode() const { return blend_; }
  void setBlendMode(BlendMode m) { blend_ = m; }

  Transform nodeToParentTransform() const;
  Transform nodeToWorldTransform() const;
  Vec2 convertToNodeSpace(const Vec2& world) const;
  Vec2 convertToWorldSpace(const Vec2& local) const;
  Rect getBoundingBox() const;  // in the parent's space
  Rect worldBoundingBox() const;
  // Visible on screen: this node and every ancestor visible.
  bool isVisibleInTree() const;

  // --- lifecycle ---
  virtual void onEnter();
  virtual void onEnterTransitionDidFinish();
  virtual void onExit();
  // Stops actions and timers of this node and its subtree.
  virtual void cleanup();
  bool isRunning() const { return running_; }
  // For nodes that live outside every scene but need their timers (service singletons).
  void enterWithoutParent();
  void exitWithoutParent();

  // --- timers ---
  // Fires fn(dt) every `interval` seconds (0: every frame), first after `delay` if given;
  // `repeat` more times after the first, or forever. dt is the time since it last fired.
  // Scheduling a key again replaces it.
  void schedule(const std::string& key, TimerFn fn, float interval, unsigned repeat = kForever, float delay = 0.0f);
  void scheduleOnce(const std::string& key, TimerFn fn, float delay);
  void unschedule(const std::string& key);
  bool isScheduled(const std::string& key) const;
  void unscheduleAllTimers();
  void scheduleUpdate();
  void unscheduleUpdate();
  virtual void update(float /*dt*/) {}
  // Pauses timers and actions of this node only.
  void pause();
  void resume();
  bool isPaused() const { return paused_; }
  bool isTicking() const { return running_ && !paused_; }

  // --- actions ---
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  Action* getActionByTag(int tag) const;
  int getNumberOfRunningActions() const;

  // --- physics ---
  void setBody(Body* body);
  Body* getBody() const { return body_.get(); }
  // The contact world held by this very node (a scene with physics), else nullptr. A body
  // entering asks its ancestors this, which is cheaper than casting each one to a scene.
  virtual ContactWorld* ownContactWorld() const { return nullptr; }

  // --- drawing and inspection ---
  // Draws the subtree: children below z 0, this node, the rest. Skipped when invisible.
  virtual void visit(Renderer& renderer, const Transform& parentWorld, float parentAlpha);
  // Draws this node alone; `alpha` is the product of the ancestors' and own opacity, 0..1.
  virtual void draw(Renderer& /*renderer*/, const Transform& /*world*/, float /*alpha*/) {}
  virtual void describe(NodeInfo& /*info*/) const {}
  // The node's own class name, without namespace (for the state dump).
  std::string typeName() const;

 public:
  // Public so that a node can also be a by-value member of its owner (which then never
  // hands it to anyone else); everything else comes from the factories.
  Node() = default;
  ~Node() override;

 private:
  friend class ActionRunner;
  friend class Timers;

  void insertChild(Node* child);
  // Its transform to the parent is the identity (see nodeToWorldTransform).
  bool isIdentity() const;
  // Where the child sits in children_ (sorted by z_ then arrival_), or children_.size() if
  // it is not there.
  std::size_t slotOf(const Node* child) const;

  Node* parent_ = nullptr;
  Vec2 position_;
  Vec2 anchor_;
  Size size_;
  float rotation_ = 0.0f;
  float scaleX_ = 1.0f;
  float scaleY_ = 1.0f;
  int z_ = 0;
  std::vector<Node*> children_;
  // When this node last joined a parent's children (process-wide count): with z_ it orders
  // the siblings, so a removal finds its child by binary search among thousands.
  std::uint64_t arrival_ = 0;
  // Tickets of this node's running actions and live timers, oldest first, and of its
  // per-frame update (0: none); kept by the action runner and the timers.
  std::vector<std::uint64_t> actionTickets_;
  std::vector<std::uint64_t> timerTickets_;
  std::uint64_t updateTicket_ = 0;
  int tag_ = -1;
  std::string name_;
  bool visible_ = true;
  uint8_t opacity_ = 255;
  Rgb color_;
  BlendMode blend_ = BlendMode::Normal;
  bool running_ = false;
  bool paused_ = false;
  Handle<Body> body_;
};

}  // namespace reef
