#pragma once
// A button: normal, pressed and disabled pictures (files or sheet frames), optionally
// nine-sliced so they stretch to any content size, and a system-font title centred on it.
// A touch that begins inside shows the pressed picture, outside again the normal one; the
// click handler runs when a touch that began inside ends inside. It claims and swallows the
// touches that begin inside it; an invisible or disabled button claims nothing.
#include <functional>
#include <string>

#include "engine/core/Types.h"
#include "engine/ui/Control.h"

namespace reef {

class Label;

class PushButton : public Control {
 public:
  using ClickHandler = std::function<void(PushButton*)>;

  // An empty name is no picture. A missing picture is logged and leaves that look empty.
  static PushButton* create(const std::string& normal, const std::string& pressed = "",
                            const std::string& disabled = "", PictureKind kind = PictureKind::File);
  virtual bool init(const std::string& normal, const std::string& pressed, const std::string& disabled,
                    PictureKind kind);
  bool init() override { return init("", "", "", PictureKind::File); }

  void loadPictures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                    PictureKind kind = PictureKind::File);
  const std::string& getNormalPicture() const { return normalName_; }
  const std::string& getPressedPicture() const { return pressedName_; }
  const std::string& getDisabledPicture() const { return disabledName_; }
  // The normal picture's own size (zero without one).
  Size getNormalPictureSize() const { return normalSize_; }

  // On: the pictures stretch to the content size. Off: they keep their own size, centred.
  void setNineSliceEnabled(bool on);
  bool isNineSliceEnabled() const { return nineSlice_; }
  void setContentSize(const Size& size) override;

  void setTitleText(const std::string& text);
  const std::string& getTitleText() const { return title_; }
  void setTitleFontSize(float size);
  float getTitleFontSize() const { return titleSize_; }
  void setTitleFontName(const std::string& name);
  void setTitleColor(const Rgb& color);
  const Rgb& getTitleColor() const { return titleColor_; }
  Label* getTitleLabel() const { return titleLabel_; }

  void setClickHandler(ClickHandler handler) { onClick_ = std::move(handler); }
  void setEnabled(bool enabled) override;
  bool isPressed() const { return pressed_; }
  void cancelPress() override;

  void describe(NodeInfo& info) const override;

  PushButton();

 protected:
  // Look changes; a subclass may add to them (it calls the base first).
  virtual void onPressStateChangedToNormal();
  virtual void onPressStateChangedToPressed();
  virtual void onPressStateChangedToDisabled();

  bool onTouchBegan(Touch& touch) override;
  void onTouchMoved(Touch& touch) override;
  void onTouchEnded(Touch& touch) override;
  void onTouchCancelled(Touch& touch) override;

 private:
  Node* makePicture(const std::string& name) const;
  void rebuildPictures();
  void placeChildren();
  void refreshLook();
  void rebuildTitle();

  std::string normalName_, pressedName_, disabledName_;
  PictureKind kind_ = PictureKind::File;
  Size normalSize_;
  bool nineSlice_ = false;
  Node* normal_ = nullptr;  // children (the tree keeps them)
  Node* pressedPic_ = nullptr;
  Node* disabled_ = nullptr;
  Label* titleLabel_ = nullptr;
  std::string title_;
  std::string titleFont_;
  float titleSize_ = 20.0f;
  Rgb titleColor_;
  bool pressed_ = false;
  ClickHandler onClick_;
};

}  // namespace reef
