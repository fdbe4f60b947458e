/*
 * Keeps the scene tree in draw order, passes the enter and exit hooks down it, composes transforms
 * and draws subtrees. A parent holds one reference on each child, and the child points back
 * without one. Insertion and lookup share one sort key, z-order then arrival, so a node has to
 * leave its parent's list before its key changes. Timers and actions live in process-wide services
 * that are given the node as owner, while running_ decides whether a newly attached child or body
 * is entered at once.
 */
#include "engine/scene/Node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/physics/Body.h"
#include "engine/scene/Action.h"
#include "engine/scene/ActionRunner.h"
#include "engine/scene/Input.h"
#include "engine/scene/Timers.h"

namespace reef {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
// Counts every insertion into any parent, so a later arrival always sorts after an earlier one.
std::uint64_t arrivals = 0;

// The children as they were when a walk began, each held: hooks may add or remove any.
// A node entering or leaving has a few at most, so those are held without the heap.
class HeldChildren {
 public:
  explicit HeldChildren(const std::vector<Node*>& children) : count_(children.size()) {
    // Eight children just fill the inline array and are retained by hand; with a ninth, all of
    // them go to many_, whose handles do the holding.
    if (count_ > kInline) {
      many_.assign(children.begin(), children.end());
      return;
    }
    for (std::size_t i = 0; i < count_; ++i) {
      few_[i] = children[i];
      few_[i]->retain();
    }
  }
  ~HeldChildren() {
    // Same test as in the constructor: count_ does not change in between, and many_ drops its own
    // references.
    if (count_ > kInline) return;
    for (std::size_t i = 0; i < count_; ++i) few_[i]->release();
  }
  // A copy would release the same inline references a second time.
  HeldChildren(const HeldChildren&) = delete;
  HeldChildren& operator=(const HeldChildren&) = delete;

  std::size_t size() const { return count_; }
  Node* operator[](std::size_t i) const { return count_ > kInline ? many_[i].get() : few_[i]; }

 private:
  static constexpr std::size_t kInline = 8;
  std::size_t count_;
  Node* few_[kInline] = {};
  std::vector<Handle<Node>> many_;
};
}  // namespace

Node* Node::create() { return make<Node>(); }

bool Node::init() { return true; }

Node::~Node() {
  Timers::get().removeAll(this);
  // A listener left behind would point at a dead node on the next touch.
  Input::get().removeListenersFor(this);
  // The body is counted separately and may outlive this node, so its link back is cut here.
  if (body_) body_->attachTo(nullptr);
  // Children go in draw order; each loses its parent before its last reference goes.
  std::vector<Node*> children;
  // Swapped out first, so anything that runs while the children are released finds an empty list
  // and not one half torn down.
  children.swap(children_);
  for (Node* child : children) {
    child->parent_ = nullptr;
    child->release();
  }
}

// --- tree -----------------------------------------------------------------

void Node::insertChild(Node* child) {
  // After every sibling with the same or lower z: ties keep insertion order.
  child->arrival_ = ++arrivals;
  const int z = child->z_;
  // With siblings at z -1, 0, 0, 2 a new child at z 0 goes to index 3, just before the 2. The
  // search relies on the list being sorted already.
  const auto at =
      std::upper_bound(children_.begin(), children_.end(), z, [](int key, const Node* n) { return key < n->z_; });
  children_.insert(at, child);
}

std::size_t Node::slotOf(const Node* child) const {
  const auto before = [](const Node* a, const Node* b) {
    return a->z_ != b->z_ ? a->z_ < b->z_ : a->arrival_ < b->arrival_;
  };
  const auto at = std::lower_bound(children_.begin(), children_.end(), child, before);
  // Arrival numbers are unique, so a child in the list is exactly where the search stops. The
  // pointer compare catches a node that is not there.
  return at != children_.end() && *at == child ? static_cast<std::size_t>(at - children_.begin()) : children_.size();
}

void Node::addChild(Node* child) { addChild(child, child ? child->z_ : 0); }

void Node::addChild(Node* child, int zOrder) {
  // A child that already has a parent is left where it is; moving it means removing it first.
  if (child == nullptr || child == this || child->parent_ != nullptr) return;
  // The tree's own reference, given back by removeChild or by the parent's destructor.
  child->retain();
  child->parent_ = this;
  // Set before insertChild, which sorts by it.
  child->z_ = zOrder;
  insertChild(child);
  // The child is linked and in its slot before its hooks run, so they can use getParent() and the
  // siblings.
  if (running_) {
    child->onEnter();
    child->onEnterTransitionDidFinish();
  }
}

void Node::addChild(Node* child, int zOrder, int tag) {
  // Set before the add, so the enter hooks can already read it.
  if (child) child->tag_ = tag;
  addChild(child, zOrder);
}

void Node::addChild(Node* child, int zOrder, const std::string& name) {
  if (child) child->name_ = name;
  addChild(child, zOrder);
}

void Node::removeChild(Node* child, bool cleanupChild) {
  if (child == nullptr || child->parent_ != this) return;
  // Keep the child alive until it is fully detached, whatever its hooks do.
  const Handle<Node> keep(child);
  // Exits while still linked, so its hooks can reach the parent.
  if (running_ && child->running_) child->onExit();
  // Without cleanup, timers and actions stay registered and wait until the node runs again.
  if (cleanupChild) child->cleanup();
  // Looked up only now, since the hooks may have changed the list. If they removed this child
  // themselves, the slot is not found and its reference is not released twice.
  const std::size_t at = slotOf(child);
  if (at == children_.size()) return;
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(at));
  child->parent_ = nullptr;
  child->release();
}

// Goes from the back, so an erase shifts no siblings, and reads the list afresh each round because
// hooks may change it.
void Node::removeAllChildren(bool cleanupChildren) {
  while (!children_.empty()) removeChild(children_.back(), cleanupChildren);
}

void Node::removeFromParent(bool cleanupSelf) {
  if (parent_) parent_->removeChild(this, cleanupSelf);
}

Node* Node::getChildByTag(int tag) const {
  // Among equal tags the first in draw order wins. Tags start at -1, so asking for -1 finds the
  // first untagged child.
  for (Node* child : getChildren()) {
    if (child->tag_ == tag) return child;
  }
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  for (Node* child : getChildren()) {
    if (child->name_ == name) return child;
  }
  return nullptr;
}

void Node::setZOrder(int z) {
  if (parent_ == nullptr) {
    z_ = z;
    return;
  }
  const std::size_t at = parent_->slotOf(this);
  if (at == parent_->children_.size()) {
    z_ = z;
    return;
  }
  // Taken out under the old z_, which slotOf searches by; changing it in place would break the
  // sort order. Going back in gives a new arrival number, so the node ends up after its siblings
  // of equal z even if z did not change.
  parent_->children_.erase(parent_->children_.begin() + static_cast<std::ptrdiff_t>(at));
  z_ = z;
  parent_->insertChild(this);
}

// --- geometry ---------------------------------------------------------------

Transform Node::nodeToParentTransform() const {
  const float radians = rotation_ * kDegToRad;
  // Most nodes never turn; sin(+-0) is +-0 and cos(0) is 1, so the result is the same bits.
  const bool turned = rotation_ != 0.0f;
  const float cs = turned ? std::cos(radians) : 1.0f;
  const float sn = turned ? std::sin(radians) : radians;
  // Clockwise rotation in a y-up space, then scale, about the anchor point.
  Transform t;
  // At 90 degrees cs is 0 and sn is 1, so the x axis (1, 0) maps to (0, -1): pointing down, a
  // clockwise turn.
  t.a = cs * scaleX_;
  t.b = -sn * scaleX_;
  t.c = sn * scaleY_;
  t.d = cs * scaleY_;
  const Vec2 anchorPts(anchor_.x * size_.width, anchor_.y * size_.height);
  // The offset puts the anchor point on position_. A 100 by 50 node with anchor (0.5, 0.5) at
  // (200, 100), unturned and unscaled, gets the offset (150, 75).
  t.tx = position_.x - (t.a * anchorPts.x + t.c * anchorPts.y);
  t.ty = position_.y - (t.b * anchorPts.x + t.d * anchorPts.y);
  return t;
}

Transform Node::nodeToWorldTransform() const {
  Transform t = nodeToParentTransform();
  for (const Node* p = parent_; p != nullptr; p = p->parent_) {
    // A parent at the origin, unturned, unscaled and without an anchor offset (a scene, most
    // layers) is the identity: multiplying by it could only flip the sign of a zero.
    if (p->isIdentity()) continue;
    // The parent goes on the left, so a point passes through the inner transform first.
    t = p->nodeToParentTransform() * t;
  }
  return t;
}

bool Node::isIdentity() const {
  // The compares are exact, so a nearly neutral node is still multiplied in. Only anchor times
  // size counts: an anchor of 0.5 on a node of zero size still qualifies.
  return position_.x == 0.0f && position_.y == 0.0f && rotation_ == 0.0f && scaleX_ == 1.0f && scaleY_ == 1.0f &&
         anchor_.x * size_.width == 0.0f && anchor_.y * size_.height == 0.0f;
}

Vec2 Node::convertToNodeSpace(const Vec2& world) const { return nodeToWorldTransform().inverse().apply(world); }

Vec2 Node::convertToWorldSpace(const Vec2& local) const { return nodeToWorldTransform().apply(local); }

Rect Node::getBoundingBox() const { return nodeToParentTransform().bounds(size_); }

Rect Node::worldBoundingBox() const { return nodeToWorldTransform().bounds(size_); }

bool Node::isVisibleInTree() const {
  for (const Node* n = this; n != nullptr; n = n->parent_) {
    if (!n->visible_) return false;
  }
  return true;
}

// --- lifecycle --------------------------------------------------------------

void Node::onEnter() {
  // Set before the walk, so a child added by a hook is entered by addChild; it is not among the
  // held ones.
  running_ = true;
  if (body_) body_->nodeEntered();
  const HeldChildren children(children_);
  for (std::size_t i = 0; i < children.size(); ++i) {
    Node* const child = children[i];
    // Skips a child that an earlier hook took away, or one taken out and added back, which
    // addChild has already entered.
    if (child->parent_ == this && !child->running_) child->onEnter();
  }
}

void Node::onEnterTransitionDidFinish() {
  const HeldChildren children(children_);
  for (std::size_t i = 0; i < children.size(); ++i) {
    Node* const child = children[i];
    if (child->parent_ == this) child->onEnterTransitionDidFinish();
  }
}

void Node::onExit() {
  const HeldChildren children(children_);
  for (std::size_t i = 0; i < children.size(); ++i) {
    Node* const child = children[i];
    if (child->parent_ == this && child->running_) child->onExit();
  }
  // The reverse of onEnter: children first, then the body, and running_ last, so the exit hooks
  // below still see this node as running.
  if (body_) body_->nodeExited();
  running_ = false;
}

void Node::cleanup() {
  stopAllActions();
  unscheduleAllTimers();
  for (Node* child : children_) child->cleanup();
}

void Node::enterWithoutParent() {
  // A second call does nothing, so the hooks are not repeated.
  if (!running_) {
    onEnter();
    onEnterTransitionDidFinish();
  }
}

void Node::exitWithoutParent() {
  if (running_) onExit();
}

// --- timers -----------------------------------------------------------------

void Node::schedule(const std::string& key, TimerFn fn, float interval, unsigned repeat, float delay) {
  Timers::get().add(this, key, std::move(fn), interval, repeat, delay);
}

void Node::scheduleOnce(const std::string& key, TimerFn fn, float delay) {
  // No repeats after the first firing, which comes after the delay.
  Timers::get().add(this, key, std::move(fn), 0.0f, 0, delay);
}

void Node::unschedule(const std::string& key) { Timers::get().remove(this, key); }

bool Node::isScheduled(const std::string& key) const { return Timers::get().has(this, key); }

void Node::unscheduleAllTimers() { Timers::get().removeAll(this); }

void Node::scheduleUpdate() { Timers::get().addUpdate(this); }

void Node::unscheduleUpdate() { Timers::get().removeUpdate(this); }

// Nothing is unregistered; the flag only changes what isTicking() answers.
void Node::pause() { paused_ = true; }

void Node::resume() { paused_ = false; }

// --- actions ----------------------------------------------------------------

Action* Node::runAction(Action* action) {
  if (action == nullptr) return nullptr;
  action->startWithTarget(this);
  ActionRunner::get().add(this, action);
  return action;
}

void Node::stopAllActions() { ActionRunner::get().removeAll(this); }

void Node::stopAction(Action* action) { ActionRunner::get().remove(action); }

void Node::stopActionByTag(int tag) { ActionRunner::get().removeByTag(this, tag); }

Action* Node::getActionByTag(int tag) const { return ActionRunner::get().findByTag(this, tag); }

// The action runner keeps this list up to date, so its length is the answer.
int Node::getNumberOfRunningActions() const { return static_cast<int>(actionTickets_.size()); }

// --- physics ----------------------------------------------------------------

void Node::setBody(Body* body) {
  // Setting the same body again must not make it leave and enter once more.
  if (body_.get() == body) return;
  if (body_) {
    // Leaves while still attached; the new body below is attached before it enters.
    if (running_) body_->nodeExited();
    body_->attachTo(nullptr);
  }
  body_ = Handle<Body>(body);
  if (body_) {
    body_->attachTo(this);
    if (running_) body_->nodeEntered();
  }
}

// --- drawing ----------------------------------------------------------------

void Node::visit(Renderer& renderer, const Transform& parentWorld, float parentAlpha) {
  if (!visible_) return;
  const Transform world = parentWorld * nodeToParentTransform();
  // Opacity 128 under a parent alpha of 0.5 gives about 0.25.
  const float alpha = parentAlpha * (static_cast<float>(opacity_) / 255.0f);
  std::size_t i = 0;
  // Both loops share i and rely on the sort: with children at z -2, -1, 0, 3 the first two are
  // drawn behind this node and the rest over it.
  for (; i < children_.size() && children_[i]->z_ < 0; ++i) children_[i]->visit(renderer, world, alpha);
  draw(renderer, world, alpha);
  for (; i < children_.size(); ++i) children_[i]->visit(renderer, world, alpha);
}

std::string Node::typeName() const {
  // Node has virtual functions, so this names the derived class of the object.
  const char* const mangled = typeid(*this).name();
  int status = 0;
  // The demangler returns a malloc'd buffer, hence free as the deleter.
  const std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                         std::free);
  std::string name = (status == 0 && demangled) ? demangled.get() : mangled;
  const auto colon = name.rfind("::");
  // "reef::ParticleEmitter" becomes "ParticleEmitter".
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace reef
