/*
 * Stacks items in an inner container and scrolls by moving that container behind a clip. distance_
 * is how far the view has moved from the start, and setDistance() turns it into a position.
 * Touches on the list itself and those passed up by child controls meet in handle(), which treats
 * them as an item press until they travel far enough to become a drag. A drag let go past an end
 * starts a timed bounce back. items_ and held_ run in parallel, the second keeping the nodes
 * alive, and prune() drops entries whose node has left the container.
 */
#include "engine/ui/ListView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/Sprite.h"

namespace reef {

namespace {
constexpr const char* kTag = "widget";
constexpr const char* kBounceKey = "listview.bounce";
// Past an end the content follows the finger at this rate, and no further than this
// fraction of the view.
constexpr float kOverscrollResistance = 0.5f;
// A view 400 high can be pulled at most 200 past an end.
constexpr float kMaxOverscroll = 0.5f;
}  // namespace

ListView::ListView() = default;

ListView* ListView::create() { return make<ListView>(); }

bool ListView::init() {
  if (!Control::init()) return false;
  setTouchEnabled(true);
  inner_ = Node::create();
  if (inner_ == nullptr) return false;
  addChild(inner_, 0);
  refreshLayout();
  return true;
}

// --- settings -----------------------------------------------------------------

void ListView::setDirection(ListDirection direction) {
  if (direction == direction_) return;
  direction_ = direction;
  // The old distance was measured along the other axis and means nothing on this one.
  distance_ = 0.0f;
  refreshLayout();
}

void ListView::setItemsMargin(float margin) {
  // One NaN or infinite margin would spoil the position of each item after the first.
  margin_ = std::isfinite(margin) ? std::max(0.0f, margin) : 0.0f;
  refreshLayout();
}

void ListView::setContentSize(const Size& size) {
  Control::setContentSize(size);
  refreshLayout();
  layoutBackground();
}

void ListView::setBackgroundPicture(const std::string& name, PictureKind kind) {
  // Stored before loading, so that setBackgroundNineSlice() can build the picture again from them.
  backgroundName_ = name;
  backgroundKind_ = kind;
  if (background_ != nullptr) {
    removeChild(background_);
    background_ = nullptr;
  }
  if (name.empty()) return;
  if (backgroundNineSlice_) {
    background_ = kind == PictureKind::File ? static_cast<Node*>(NineSlice::create(name))
                                            : static_cast<Node*>(NineSlice::createWithFrameName(name));
  } else {
    background_ = kind == PictureKind::File ? static_cast<Node*>(Sprite::createWithFile(name))
                                            : static_cast<Node*>(Sprite::createWithFrameName(name));
  }
  if (background_ == nullptr) {
    logWarn(kTag, "list background '%s' is missing; the list has none", name.c_str());
    return;
  }
  addChild(background_, -1);
  layoutBackground();
}

void ListView::setBackgroundNineSlice(bool on) {
  if (on == backgroundNineSlice_) return;
  backgroundNineSlice_ = on;
  // Stretched and plain pictures are different node classes, so the switch needs a new node.
  if (!backgroundName_.empty()) setBackgroundPicture(backgroundName_, backgroundKind_);
}

void ListView::layoutBackground() {
  if (background_ == nullptr) return;
  const Size& size = getContentSize();
  background_->setAnchorPoint(Vec2(0.5f, 0.5f));
  background_->setPosition(size.width * 0.5f, size.height * 0.5f);
  // Only a nine-slice is stretched to the view; a plain sprite keeps its own size and is just
  // centred.
  if (backgroundNineSlice_) background_->setContentSize(size);
}

// --- items --------------------------------------------------------------------

void ListView::pushBackItem(Node* item) { insertItem(item, static_cast<int>(items_.size())); }

void ListView::insertItem(Node* item, int index) {
  if (item == nullptr) return;
  if (item->getParent() != nullptr) {
    logWarn(kTag, "list item already has a parent; not added");
    return;
  }
  // Drops stale entries first, so the index is clamped against the items really there.
  prune();
  const int at = std::clamp(index, 0, static_cast<int>(items_.size()));
  inner_->addChild(item);
  items_.insert(items_.begin() + at, item);
  held_.insert(held_.begin() + at, Handle<Node>(item));
  // Keeps the selection on the same item: with 2 selected, inserting at 1 makes it 3.
  if (selected_ >= at) ++selected_;
  refreshLayout();
}

void ListView::removeItem(int index) {
  prune();
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  // Holds the item until it is out of the container, as the list's own handle goes first.
  const Handle<Node> keep = held_[static_cast<std::size_t>(index)];
  items_.erase(items_.begin() + index);
  held_.erase(held_.begin() + index);
  inner_->removeChild(keep.get());
  if (selected_ == index) {
    selected_ = -1;
  } else if (selected_ > index) {
    --selected_;
  }
  if (touchedItem_ == index) touchedItem_ = -1;
  refreshLayout();
}

void ListView::removeAllItems() {
  for (const Handle<Node>& item : held_) {
    // An item may have been moved to another parent meanwhile; that one is left where it is.
    if (item->getParent() == inner_) inner_->removeChild(item.get());
  }
  items_.clear();
  held_.clear();
  selected_ = -1;
  touchedItem_ = -1;
  refreshLayout();
}

Node* ListView::getItem(int index) const {
  if (index < 0 || index >= static_cast<int>(items_.size())) return nullptr;
  return items_[static_cast<std::size_t>(index)];
}

int ListView::getIndex(const Node* item) const {
  const auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void ListView::prune() {
  // Goes backwards, so erasing an entry does not shift those still to be checked. held_ keeps each
  // node alive, which makes asking for its parent valid even after it was removed elsewhere.
  for (std::size_t i = items_.size(); i-- > 0;) {
    if (held_[i]->getParent() == inner_) continue;
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
    held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// One after another from the start, each centred across the list; the inner container is
// at least as large as the view.
void ListView::refreshLayout() {
  // setContentSize() can come before init() has made the container.
  if (inner_ == nullptr) return;
  prune();
  const Size view = getContentSize();
  float total = 0.0f;
  for (const Node* item : items_) {
    const Size& s = item->getContentSize();
    total += horizontal() ? s.width * item->getScaleX() : s.height * item->getScaleY();
  }
  // Margins go only between items: three of 50 with a margin of 10 take 170.
  if (items_.size() > 1) total += margin_ * static_cast<float>(items_.size() - 1);
  innerSize_ =
      horizontal() ? Size(std::max(view.width, total), view.height) : Size(view.width, std::max(view.height, total));
  inner_->setContentSize(innerSize_);

  float along = 0.0f;
  for (Node* item : items_) {
    const Size& s = item->getContentSize();
    const float w = s.width * item->getScaleX();
    const float h = s.height * item->getScaleY();
    const Vec2& a = item->getAnchorPoint();
    if (horizontal()) {
      item->setPosition(along + w * a.x, (view.height - h) * 0.5f + h * a.y);
      along += w + margin_;
    } else {
      // y grows upwards, so a vertical list fills from the top down. In a container 300 high, with
      // a margin of 10 and items 50 high anchored at their middle, the first lands at y 275 and
      // the second at 215.
      const float top = innerSize_.height - along;
      item->setPosition((view.width - w) * 0.5f + w * a.x, top - h + h * a.y);
      along += h + margin_;
    }
  }
  // Items may have shrunk the range, so the distance is brought back into it. A running bounce is
  // past an end on purpose, and clamping would cut it short.
  if (!bouncing_) setDistance(std::clamp(distance_, 0.0f, maxDistance()));
}

float ListView::maxDistance() const {
  const Size& view = getContentSize();
  return horizontal() ? std::max(0.0f, innerSize_.width - view.width) : std::max(0.0f, innerSize_.height - view.height);
}

void ListView::setDistance(float distance) {
  // Not clamped here, since drags and bounces go past the ends.
  distance_ = distance;
  if (inner_ == nullptr) return;
  if (horizontal()) {
    inner_->setPosition(-distance, 0.0f);
  } else {
    // Distance 0 lines up the two top edges. With a view of 200 and a container of 500, y is -300
    // at the start and 0 at the far end, distance 300.
    inner_->setPosition(0.0f, getContentSize().height - innerSize_.height + distance);
  }
}

void ListView::jumpToStart() {
  // Otherwise the next bounce step would overwrite the jump.
  stopBounce();
  setDistance(0.0f);
}

// --- drawing --------------------------------------------------------------------

void ListView::visit(Renderer& renderer, const Transform& parentWorld, float parentAlpha) {
  // Returns before the push, so that each pushClip() keeps its popClip().
  if (!isVisible()) return;
  renderer.pushClip((parentWorld * nodeToParentTransform()).bounds(getContentSize()));
  Control::visit(renderer, parentWorld, parentAlpha);
  renderer.popClip();
}

// --- touches --------------------------------------------------------------------

int ListView::itemAt(const Vec2& world) const {
  // Items reach beyond the view; their clipped parts must not be hit.
  if (!hitTest(world)) return -1;
  const Vec2 p = inner_->convertToNodeSpace(world);
  for (std::size_t i = 0; i < items_.size(); ++i) {
    // This method is const and cannot prune, so it skips items that have left the container.
    if (held_[i]->getParent() == inner_ && items_[i]->getBoundingBox().contains(p)) return static_cast<int>(i);
  }
  return -1;
}

bool ListView::onTouchBegan(Touch& touch) {
  if (!canClaim(touch.getLocation())) return false;
  handle(TouchPhase::Began, touch, this);
  return true;
}

void ListView::onTouchMoved(Touch& touch) { handle(TouchPhase::Moved, touch, this); }
void ListView::onTouchEnded(Touch& touch) { handle(TouchPhase::Ended, touch, this); }
void ListView::onTouchCancelled(Touch& touch) { handle(TouchPhase::Cancelled, touch, this); }

void ListView::interceptTouch(TouchPhase phase, Control* sender, Touch& touch) { handle(phase, touch, sender); }

// Follows one touch at a time, known by its id. If a second finger comes down it takes over, and
// later events of the first are ignored.
void ListView::handle(TouchPhase phase, Touch& touch, Control* sender) {
  const Handle<ListView> keep(this);  // handlers may take the list away
  const Vec2 at = touch.getLocation();
  if (phase == TouchPhase::Began) {
    if (!isTouchEnabled() || !isEnabled()) return;
    // A new touch takes over: the last one may never end here (the control that claimed it
    // can leave the scene mid-touch, and its end goes with it).
    if (tracking_ && dragging_) endDrag();
    tracking_ = true;
    touchId_ = touch.id;
    // A handle, so the control is still there to have its press cancelled once a drag begins.
    sender_ = Handle<Control>(sender);
    dragging_ = false;
    startPoint_ = lastPoint_ = at;
    // Catches bouncing content where it is; a drag then goes on from that distance.
    stopBounce();
    prune();
    touchedItem_ = itemAt(at);
    if (touchedItem_ >= 0) {
      // The selection moves on touch down and stays even if the touch turns into a scroll.
      selected_ = touchedItem_;
      if (onItem_) {
        const ItemHandler handler = onItem_;
        handler(this, ItemEvent::SelectionStart);
      }
    }
    return;
  }
  if (!tracking_ || touch.id != touchId_) return;

  if (phase == TouchPhase::Moved) {
    if (!dragging_) {
      if (at.distance(startPoint_) <= kDragThreshold) return;
      dragging_ = true;
      // Whatever control took the touch, it is a scroll now, not a press.
      if (sender_ && sender_.get() != this) sender_->cancelPress();
      // The first step counts from where the touch began, so the travel used up by the threshold
      // is not lost.
      lastPoint_ = startPoint_;
    }
    const Vec2 d = at - lastPoint_;
    lastPoint_ = at;
    // Finger left or up moves the content towards its end.
    dragBy(horizontal() ? -d.x : d.y);
    return;
  }

  // Ended or cancelled.
  tracking_ = false;
  // Tracking is over before any handler below runs, so a handler finds the list free of this
  // touch.
  sender_.reset();
  if (dragging_) {
    dragging_ = false;
    endDrag();
    return;
  }
  if (phase == TouchPhase::Ended && touchedItem_ >= 0) {
    prune();
    // Lifting the finger over another item, or outside the view, sends no SelectionEnd.
    if (itemAt(at) == touchedItem_) {
      selected_ = touchedItem_;
      if (onItem_) {
        const ItemHandler handler = onItem_;
        handler(this, ItemEvent::SelectionEnd);
      }
    }
  }
  touchedItem_ = -1;
}

void ListView::emit(ScrollEvent event) {
  if (!onScroll_) return;
  // A copy, since the handler may set another one while it runs.
  const ScrollHandler handler = onScroll_;
  handler(this, event);
}

void ListView::dragBy(float along) {
  const float max = maxDistance();
  const float before = distance_;
  float next = distance_ + along;
  if (bounce_) {
    // Past an end the content lags behind the finger, up to a limit.
    const float limit = kMaxOverscroll * (horizontal() ? getContentSize().width : getContentSize().height);
    // Only the part past the end is slowed. From 10, a step of -40 would give -30 but gives -15; a
    // further -20 then gives -25. Starting from `before` keeps the part already slowed from being
    // halved again.
    if (next < 0.0f)
      next = std::max(-limit, std::min(before, 0.0f) + (next - std::min(before, 0.0f)) * kOverscrollResistance);
    if (next > max)
      next = std::min(max + limit, std::max(before, max) + (next - std::max(before, max)) * kOverscrollResistance);
  } else {
    next = std::clamp(next, 0.0f, max);
  }
  // Pulling on at the limit, or at an end without bounce, moves nothing and sends no event.
  if (next == before) return;
  setDistance(next);
  emit(ScrollEvent::Scrolling);
  // Sent only on the step that gets to the end, not again while the content is held there or
  // pulled further.
  if (next <= 0.0f && before > 0.0f) emit(horizontal() ? ScrollEvent::ReachedLeft : ScrollEvent::ReachedTop);
  if (next >= max && before < max) emit(horizontal() ? ScrollEvent::ReachedRight : ScrollEvent::ReachedBottom);
}

void ListView::endDrag() {
  const float max = maxDistance();
  // There is no glide: content let go within its range stays where it is.
  if (distance_ >= 0.0f && distance_ <= max) return;
  const bool atStart = distance_ < 0.0f;
  // Set before scheduling and emitting, so a layout change made by a handler does not clamp the
  // distance.
  bouncing_ = true;
  bounceFrom_ = distance_;
  bounceTo_ = atStart ? 0.0f : max;
  bounceElapsed_ = 0.0f;
  // With interval 0 the step is due on each tick. It is scheduled before the event goes out, so a
  // handler that calls jumpToStart() really stops it.
  schedule(
      kBounceKey, [this](float dt) { bounceStep(dt); }, 0.0f);
  if (atStart) {
    emit(horizontal() ? ScrollEvent::BounceLeft : ScrollEvent::BounceTop);
  } else {
    emit(horizontal() ? ScrollEvent::BounceRight : ScrollEvent::BounceBottom);
  }
}

void ListView::bounceStep(float dt) {
  bounceElapsed_ += std::isfinite(dt) ? std::max(dt, 0.0f) : 0.0f;
  const float t = std::min(1.0f, bounceElapsed_ / kBounceTime);
  // Fast at first, then slowing: halfway through the time, 0.75 of the way is done, so a bounce
  // from -40 to 0 is at -10.
  const float eased = 1.0f - (1.0f - t) * (1.0f - t);
  setDistance(bounceFrom_ + (bounceTo_ - bounceFrom_) * eased);
  if (t >= 1.0f) stopBounce();
}

void ListView::stopBounce() {
  if (!bouncing_) return;
  bouncing_ = false;
  // May run inside the bounce's own callback. Timers::tick() calls a copy of it, so removing the
  // timer there does not destroy the running function.
  unschedule(kBounceKey);
}

void ListView::onExit() {
  // The end of a held touch may not reach a list that has left the scene, so the touch is
  // forgotten here.
  tracking_ = false;
  dragging_ = false;
  sender_.reset();
  touchedItem_ = -1;
  if (bouncing_) {
    stopBounce();
    // With the bounce stopped nothing else would bring the content back, so it goes straight to
    // the end, without events.
    setDistance(std::clamp(distance_, 0.0f, maxDistance()));
  }
  Control::onExit();
}

}  // namespace reef
