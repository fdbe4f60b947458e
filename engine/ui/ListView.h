#pragma once
// A scrolling list of item nodes laid out one after another, horizontally (left to right,
// centred vertically) or vertically (top to bottom, centred horizontally), clipped to the
// list's bounds, over an optional background picture.
//
// Dragging scrolls; with bounce on the content follows past an end and springs back when
// released. A touch that begins on an item reports SelectionStart; if it ends on the same
// item without having become a drag (more than kDragThreshold points) it reports
// SelectionEnd, with getCurSelectedIndex() naming the item. Touches that begin on controls
// inside the items (buttons) count too: those controls hand them on to the list.
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Control.h"

namespace reef {

enum class ListDirection { Horizontal, Vertical };

// The codes are part of the game's reading of these events: keep their values.
enum class ItemEvent : int { SelectionStart = 0, SelectionEnd = 1 };
enum class ScrollEvent : int {
  ReachedTop = 0,
  ReachedBottom = 1,
  ReachedLeft = 2,
  ReachedRight = 3,
  Scrolling = 4,
  BounceTop = 5,
  BounceBottom = 6,
  BounceLeft = 7,
  BounceRight = 8,
};

class ListView : public Control {
 public:
  using ItemHandler = std::function<void(ListView*, ItemEvent)>;
  using ScrollHandler = std::function<void(ListView*, ScrollEvent)>;
  // A touch that moves further than this from where it began is a drag, not a tap.
  static constexpr float kDragThreshold = 8.0f;
  // How long a released overscroll takes to spring back, seconds.
  static constexpr float kBounceTime = 0.25f;

  static ListView* create();
  bool init() override;

  void setDirection(ListDirection direction);
  ListDirection getDirection() const { return direction_; }
  void setBounceEnabled(bool on) { bounce_ = on; }
  bool isBounceEnabled() const { return bounce_; }
  // Space between consecutive items.
  void setItemsMargin(float margin);
  float getItemsMargin() const { return margin_; }

  // An empty name removes the background. A missing picture is logged and left out.
  void setBackgroundPicture(const std::string& name, PictureKind kind = PictureKind::File);
  const std::string& getBackgroundPicture() const { return backgroundName_; }
  void setBackgroundNineSlice(bool on);
  bool isBackgroundNineSlice() const { return backgroundNineSlice_; }

  void pushBackItem(Node* item);
  void insertItem(Node* item, int index);
  void removeItem(int index);
  void removeAllItems();
  const std::vector<Node*>& getItems() const { return items_; }
  Node* getItem(int index) const;
  int getIndex(const Node* item) const;
  // Lays the items out again (after an item changed its size).
  void refreshLayout();
  // The node that holds the items and moves when the list scrolls.
  Node* getInnerContainer() const { return inner_; }
  // Back to the start: the left end, or the top.
  void jumpToStart();

  // The item of the last selection start; -1 before any.
  int getCurSelectedIndex() const { return selected_; }
  void setItemEventHandler(ItemHandler handler) { onItem_ = std::move(handler); }
  void setScrollEventHandler(ScrollHandler handler) { onScroll_ = std::move(handler); }

  void setContentSize(const Size& size) override;
  void visit(Renderer& renderer, const Transform& parentWorld, float parentAlpha) override;
  void onExit() override;

  ListView();

 protected:
  bool onTouchBegan(Touch& touch) override;
  void onTouchMoved(Touch& touch) override;
  void onTouchEnded(Touch& touch) override;
  void onTouchCancelled(Touch& touch) override;
  bool clipsChildren() const override { return true; }
  bool interceptsChildTouches() const override { return true; }
  void interceptTouch(TouchPhase phase, Control* sender, Touch& touch) override;

 private:
  void handle(TouchPhase phase, Touch& touch, Control* sender);
  int itemAt(const Vec2& world) const;
  bool horizontal() const { return direction_ == ListDirection::Horizontal; }
  // Drops items that someone else took out of the list.
  void prune();
  // How far the content is scrolled from its start (left end, or top), and how far it can
  // go; outside [0, maxDistance()] only while bouncing.
  float maxDistance() const;
  void setDistance(float distance);
  // The finger moved `along` points on the scroll axis (towards the end positive).
  void dragBy(float along);
  void endDrag();
  void bounceStep(float dt);
  void stopBounce();
  void emit(ScrollEvent event);
  void layoutBackground();

  ListDirection direction_ = ListDirection::Horizontal;
  bool bounce_ = false;
  float margin_ = 0.0f;
  Node* inner_ = nullptr;       // child; the tree keeps it
  Node* background_ = nullptr;  // child
  std::string backgroundName_;
  PictureKind backgroundKind_ = PictureKind::File;
  bool backgroundNineSlice_ = false;
  std::vector<Node*> items_;        // children of inner_, in order
  std::vector<Handle<Node>> held_;  // the same, kept alive so a stray removal cannot dangle
  Size innerSize_;
  float distance_ = 0.0f;

  ItemHandler onItem_;
  ScrollHandler onScroll_;
  int selected_ = -1;

  // The touch being followed.
  bool tracking_ = false;
  int touchId_ = 0;
  Handle<Control> sender_;  // the control that claimed it (this list or one of its items)
  int touchedItem_ = -1;
  bool dragging_ = false;
  Vec2 startPoint_;
  Vec2 lastPoint_;

  // Spring-back after an overscroll.
  bool bouncing_ = false;
  float bounceFrom_ = 0.0f;
  float bounceTo_ = 0.0f;
  float bounceElapsed_ = 0.0f;
};

}  // namespace reef
