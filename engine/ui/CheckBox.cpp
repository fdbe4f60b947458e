/*
 * Draws a two-state switch by laying up to five pictures over one spot and showing at most one
 * background and one check mark at a time. init() creates the pictures and sizes the control from
 * them. After that the selected, pressed and enabled states decide the look, and refreshLook()
 * works it out afresh whenever one of them is set here. Touches only move pressed_ until an
 * uncancelled release inside flips selected_ and calls the handler.
 */
#include "engine/ui/CheckBox.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/scene/Sprite.h"

namespace reef {

namespace {
constexpr const char* kTag = "widget";
// Tints the normal picture when a disabled one was not given or could not be loaded.
constexpr Rgb kGreyed{128, 128, 128};
constexpr Rgb kWhite{255, 255, 255};
}  // namespace

CheckBox::CheckBox() = default;

CheckBox* CheckBox::create(const std::string& background, const std::string& backgroundSelected,
                           const std::string& checkMark, const std::string& backgroundDisabled,
                           const std::string& checkMarkDisabled, PictureKind kind) {
  return make<CheckBox>(background, backgroundSelected, checkMark, backgroundDisabled, checkMarkDisabled, kind);
}

// Null means either no name or a failed load, so the users of these pointers check for null first.
Node* CheckBox::addPicture(const std::string& name, int z) {
  if (name.empty()) return nullptr;
  Sprite* const sprite = kind_ == PictureKind::File ? Sprite::createWithFile(name) : Sprite::createWithFrameName(name);
  if (sprite == nullptr) {
    logWarn(kTag, "check box picture '%s' is missing; that look stays empty", name.c_str());
    return nullptr;
  }
  addChild(sprite, z);
  return sprite;
}

bool CheckBox::init(const std::string& background, const std::string& backgroundSelected, const std::string& checkMark,
                    const std::string& backgroundDisabled, const std::string& checkMarkDisabled, PictureKind kind) {
  if (!Control::init()) return false;
  setTouchEnabled(true);
  kind_ = kind;
  backgroundName_ = background;
  checkMarkName_ = checkMark;
  // The three backgrounds sit at z -1, below the check marks at 0, so a mark is drawn over
  // whichever background shows.
  background_ = addPicture(background, -1);
  backgroundPressed_ = addPicture(backgroundSelected, -1);
  backgroundDisabled_ = addPicture(backgroundDisabled, -1);
  checkMark_ = addPicture(checkMark, 0);
  checkMarkDisabled_ = addPicture(checkMarkDisabled, 0);
  // The box is as large as its background, or its check mark without one.
  const Node* const sizer = background_ ? background_ : checkMark_;
  setContentSize(sizer ? sizer->getContentSize() : Size());
  const Size& size = getContentSize();
  for (Node* picture : {background_, backgroundPressed_, backgroundDisabled_, checkMark_, checkMarkDisabled_}) {
    // All share the middle of the box: at 80 by 60 that is (40, 30).
    if (picture != nullptr) picture->setPosition(size.width * 0.5f, size.height * 0.5f);
  }
  refreshLook();
  return true;
}

// Hides and untints everything first, so no grey is left from an earlier disabled state. Disabled
// and selected without disabled pictures, for example, shows the normal background and mark, both
// grey.
void CheckBox::refreshLook() {
  for (Node* picture : {background_, backgroundPressed_, backgroundDisabled_, checkMark_, checkMarkDisabled_}) {
    if (picture == nullptr) continue;
    picture->setVisible(false);
    picture->setColor(kWhite);
  }
  Node* back = background_;
  Node* mark = selected_ ? checkMark_ : nullptr;
  if (!isEnabled()) {
    if (backgroundDisabled_ != nullptr) {
      back = backgroundDisabled_;
    } else if (back != nullptr) {
      back->setColor(kGreyed);
    }
    if (selected_ && checkMarkDisabled_ != nullptr) {
      mark = checkMarkDisabled_;
    } else if (mark != nullptr) {
      mark->setColor(kGreyed);
    }
  } else if (pressed_ && backgroundPressed_ != nullptr) {
    // Pressing swaps only the background; the mark goes on showing the state that has not changed
    // yet.
    back = backgroundPressed_;
  }
  if (back != nullptr) back->setVisible(true);
  if (mark != nullptr) mark->setVisible(true);
}

void CheckBox::setSelected(bool selected) {
  selected_ = selected;
  refreshLook();
}

void CheckBox::setEnabled(bool enabled) {
  Control::setEnabled(enabled);
  // Otherwise enabling the box again could bring back a pressed look with no finger on it.
  if (!enabled) pressed_ = false;
  refreshLook();
}

void CheckBox::cancelPress() {
  // The base sets the flag that onTouchMoved() and onTouchEnded() check, so the finger still held
  // can neither press the box again nor toggle it.
  Control::cancelPress();
  pressed_ = false;
  refreshLook();
}

bool CheckBox::onTouchBegan(Touch& touch) {
  if (!canClaim(touch.getLocation())) return false;
  pressed_ = true;
  refreshLook();
  return true;
}

void CheckBox::onTouchMoved(Touch& touch) {
  if (isPressCancelled() || !isEnabled()) return;
  const bool inside = hitTest(touch.getLocation());
  // Redraws only when the finger crosses the edge.
  if (inside == pressed_) return;
  pressed_ = inside;
  refreshLook();
}

void CheckBox::onTouchEnded(Touch& touch) {
  // Tests the release point itself and not pressed_, which tells only where the last move was.
  const bool toggle = !isPressCancelled() && isEnabled() && hitTest(touch.getLocation());
  pressed_ = false;
  if (toggle) selected_ = !selected_;
  refreshLook();
  if (!toggle) return;
  // The handler may remove this box from its parent, yet notifyPressed() still needs it
  // afterwards.
  const Handle<CheckBox> keep(this);
  if (onChange_) {
    // A copy, since the handler may call setChangeHandler() and so replace the function that is
    // running.
    const ChangeHandler handler = onChange_;
    handler(this, selected_);
  }
  notifyPressed();
}

void CheckBox::onTouchCancelled(Touch& /*touch*/) {
  pressed_ = false;
  refreshLook();
}

void CheckBox::describe(NodeInfo& info) const {
  Control::describe(info);
  // Goes by the names given at creation, even if a picture failed to load.
  info.picture = selected_ && !checkMarkName_.empty() ? checkMarkName_ : backgroundName_;
}

}  // namespace reef
