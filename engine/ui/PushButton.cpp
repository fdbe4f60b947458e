/*
 * Keeps up to three picture children and one title label in step with a button's size, enabled
 * state and touch. Loading pictures or switching nine-slice goes through rebuildPictures(), which
 * makes the nodes afresh, then places them and picks the visible one. Touch and enable changes
 * update pressed_ or the enabled flag first and then call a look hook; the hooks all end in
 * refreshLook(), which reads that state. A release inside runs the click handler and then notifies
 * the press observer.
 */
#include "engine/ui/PushButton.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/Sprite.h"

namespace reef {

namespace {
constexpr const char* kTag = "widget";
// A disabled button without a disabled picture shows its normal one dimmed.
constexpr Rgb kGreyed{128, 128, 128};
constexpr Rgb kWhite{255, 255, 255};
// Pictures sit below the title, with 0 left free between them.
constexpr int kPictureZ = -1;
constexpr int kTitleZ = 1;
}  // namespace

PushButton::PushButton() = default;

PushButton* PushButton::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                               PictureKind kind) {
  return make<PushButton>(normal, pressed, disabled, kind);
}

bool PushButton::init(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      PictureKind kind) {
  if (!Control::init()) return false;
  setTouchEnabled(true);
  loadPictures(normal, pressed, disabled, kind);
  return true;
}

Node* PushButton::makePicture(const std::string& name) const {
  // An empty name is a deliberate lack of a picture, so it gives null without the warning below.
  if (name.empty()) return nullptr;
  Node* picture = nullptr;
  if (nineSlice_) {
    picture = kind_ == PictureKind::File ? static_cast<Node*>(NineSlice::create(name))
                                         : static_cast<Node*>(NineSlice::createWithFrameName(name));
  } else {
    picture = kind_ == PictureKind::File ? static_cast<Node*>(Sprite::createWithFile(name))
                                         : static_cast<Node*>(Sprite::createWithFrameName(name));
  }
  if (picture == nullptr) logWarn(kTag, "button picture '%s' is missing; that look stays empty", name.c_str());
  return picture;
}

void PushButton::loadPictures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                              PictureKind kind) {
  normalName_ = normal;
  pressedName_ = pressed;
  disabledName_ = disabled;
  kind_ = kind;
  rebuildPictures();
  // A fresh picture sets the size unless a stretched button already has one of its own.
  const Size& size = getContentSize();
  // With a 64x64 normal picture, a plain button becomes 64x64, while a nine-sliced one already set
  // to 200x60 stays 200x60.
  if (!nineSlice_ || size.width <= 0.0f || size.height <= 0.0f) setContentSize(normalSize_);
}

void PushButton::rebuildPictures() {
  // Iterates over the addresses of the members so that each one is nulled, not a copy of it.
  for (Node** slot : {&normal_, &pressedPic_, &disabled_}) {
    if (*slot != nullptr) removeChild(*slot);
    *slot = nullptr;
  }
  normal_ = makePicture(normalName_);
  pressedPic_ = makePicture(pressedName_);
  disabled_ = makePicture(disabledName_);
  // Read before placeChildren() stretches a nine-sliced picture, so this stays the picture's own
  // size.
  normalSize_ = normal_ ? normal_->getContentSize() : Size();
  for (Node* picture : {normal_, pressedPic_, disabled_}) {
    if (picture != nullptr) addChild(picture, kPictureZ);
  }
  placeChildren();
  refreshLook();
}

void PushButton::setNineSliceEnabled(bool on) {
  if (on == nineSlice_) return;
  nineSlice_ = on;
  const Size keep = getContentSize();
  // Plain and nine-sliced pictures are different node types, so the switch needs new nodes.
  rebuildPictures();
  setContentSize(on ? keep : normalSize_);
}

void PushButton::setContentSize(const Size& size) {
  // The base goes first because placeChildren() reads the size back through getContentSize().
  Control::setContentSize(size);
  placeChildren();
}

void PushButton::placeChildren() {
  const Size& size = getContentSize();
  // A 200x60 button gives (100, 30), shared by the pictures and the title.
  const Vec2 centre(size.width * 0.5f, size.height * 0.5f);
  for (Node* picture : {normal_, pressedPic_, disabled_}) {
    if (picture == nullptr) continue;
    picture->setAnchorPoint(Vec2(0.5f, 0.5f));
    picture->setPosition(centre);
    if (nineSlice_) picture->setContentSize(size);
  }
  if (titleLabel_ != nullptr) titleLabel_->setPosition(centre);
}

// Works the look out from scratch: hide everything, then show one picture. Disabled wins over
// pressed, and a press without a pressed picture keeps the normal one.
void PushButton::refreshLook() {
  for (Node* picture : {normal_, pressedPic_, disabled_}) {
    if (picture != nullptr) picture->setVisible(false);
  }
  // Clears the grey of an earlier disabled state; otherwise a re-enabled button would stay dimmed.
  if (normal_ != nullptr) normal_->setColor(kWhite);
  Node* shown = normal_;
  if (!isEnabled()) {
    if (disabled_ != nullptr) {
      shown = disabled_;
    } else if (normal_ != nullptr) {
      normal_->setColor(kGreyed);
    }
  } else if (pressed_ && pressedPic_ != nullptr) {
    shown = pressedPic_;
  }
  if (shown != nullptr) shown->setVisible(true);
}

// The hook's name does not choose the picture, the current state does, so callers must update
// pressed_ before calling.
void PushButton::onPressStateChangedToNormal() { refreshLook(); }
void PushButton::onPressStateChangedToPressed() { refreshLook(); }
void PushButton::onPressStateChangedToDisabled() { refreshLook(); }

void PushButton::rebuildTitle() {
  if (titleLabel_ != nullptr) {
    removeChild(titleLabel_);
    titleLabel_ = nullptr;
  }
  if (title_.empty()) return;
  titleLabel_ = Label::createWithSystemFont(title_, titleFont_, titleSize_);
  // title_ is kept, so a later change of font or size tries again with the same text.
  if (titleLabel_ == nullptr) {
    logWarn(kTag, "button title '%s' has no font; shown without it", title_.c_str());
    return;
  }
  titleLabel_->setTextColor(Rgba{titleColor_.r, titleColor_.g, titleColor_.b, 255});
  addChild(titleLabel_, kTitleZ);
  placeChildren();
}

void PushButton::setTitleText(const std::string& text) {
  // The same text still goes through when its label is missing, which retries a title that had no
  // font.
  if (text == title_ && (titleLabel_ != nullptr || text.empty())) return;
  title_ = text;
  if (titleLabel_ != nullptr && !text.empty()) {
    titleLabel_->setString(text);
  } else {
    rebuildTitle();
  }
}

void PushButton::setTitleFontSize(float size) {
  // Written as a negation so that NaN is refused along with zero and negative sizes.
  if (!(size > 0.0f)) {
    logWarn(kTag, "button title size %g ignored", size);
    return;
  }
  titleSize_ = size;
  rebuildTitle();
}

void PushButton::setTitleFontName(const std::string& name) {
  titleFont_ = name;
  rebuildTitle();
}

void PushButton::setTitleColor(const Rgb& color) {
  titleColor_ = color;
  if (titleLabel_ != nullptr) titleLabel_->setTextColor(Rgba{color.r, color.g, color.b, 255});
}

void PushButton::setEnabled(bool enabled) {
  Control::setEnabled(enabled);
  // Forgets the press, so enabling the button again shows the normal picture.
  if (!enabled) pressed_ = false;
  if (enabled) {
    onPressStateChangedToNormal();
  } else {
    onPressStateChangedToDisabled();
  }
}

void PushButton::cancelPress() {
  // Called even when pressed_ is false, since a finger that slid off the button may still be down.
  Control::cancelPress();
  if (!pressed_) return;
  pressed_ = false;
  onPressStateChangedToNormal();
}

bool PushButton::onTouchBegan(Touch& touch) {
  if (!canClaim(touch.getLocation())) return false;
  pressed_ = true;
  onPressStateChangedToPressed();
  return true;
}

void PushButton::onTouchMoved(Touch& touch) {
  if (isPressCancelled() || !isEnabled()) return;
  const bool inside = hitTest(touch.getLocation());
  // Only crossing the edge changes the look; sliding back in presses the button again.
  if (inside == pressed_) return;
  pressed_ = inside;
  if (inside) {
    onPressStateChangedToPressed();
  } else {
    onPressStateChangedToNormal();
  }
}

void PushButton::onTouchEnded(Touch& touch) {
  // Decided from the release point, not from pressed_, and before the overridable hook below runs.
  const bool click = !isPressCancelled() && isEnabled() && hitTest(touch.getLocation());
  if (pressed_) {
    pressed_ = false;
    onPressStateChangedToNormal();
  }
  if (!click) return;
  // Kept alive through the handler, which may drop the button, for the press observer.
  const Handle<PushButton> keep(this);
  if (onClick_) {
    // A copy: the handler may replace itself.
    const ClickHandler handler = onClick_;
    handler(this);
  }
  // Reached without a click handler too, and after the handler when there is one.
  notifyPressed();
}

void PushButton::onTouchCancelled(Touch& /*touch*/) {
  if (!pressed_) return;
  pressed_ = false;
  onPressStateChangedToNormal();
}

// Names the picture by the same order as refreshLook(); a look without its own picture reports the
// normal name.
void PushButton::describe(NodeInfo& info) const {
  Control::describe(info);
  if (!isEnabled() && disabled_ != nullptr) {
    info.picture = disabledName_;
  } else if (pressed_ && pressedPic_ != nullptr) {
    info.picture = pressedName_;
  } else {
    info.picture = normalName_;
  }
  info.text = title_;
}

}  // namespace reef
