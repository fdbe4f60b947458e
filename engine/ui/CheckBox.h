#pragma once
// A two-state switch: a background (with its pressed and disabled looks) and a check mark
// shown while selected (with its disabled look). A touch that began inside and ends inside
// toggles it and calls the change handler with the new state; setSelected() does not.
#include <functional>
#include <string>

#include "engine/ui/Control.h"

namespace reef {

class CheckBox : public Control {
 public:
  using ChangeHandler = std::function<void(CheckBox*, bool selected)>;

  // An empty name is no picture; a missing one is logged and left out.
  static CheckBox* create(const std::string& background, const std::string& backgroundSelected,
                          const std::string& checkMark, const std::string& backgroundDisabled,
                          const std::string& checkMarkDisabled, PictureKind kind = PictureKind::File);
  virtual bool init(const std::string& background, const std::string& backgroundSelected, const std::string& checkMark,
                    const std::string& backgroundDisabled, const std::string& checkMarkDisabled, PictureKind kind);
  bool init() override { return init("", "", "", "", "", PictureKind::File); }

  void setSelected(bool selected);
  bool isSelected() const { return selected_; }
  void setChangeHandler(ChangeHandler handler) { onChange_ = std::move(handler); }
  void setEnabled(bool enabled) override;
  void cancelPress() override;

  void describe(NodeInfo& info) const override;

  CheckBox();

 protected:
  bool onTouchBegan(Touch& touch) override;
  void onTouchMoved(Touch& touch) override;
  void onTouchEnded(Touch& touch) override;
  void onTouchCancelled(Touch& touch) override;

 private:
  Node* addPicture(const std::string& name, int z);
  void refreshLook();

  std::string backgroundName_, checkMarkName_;
  PictureKind kind_ = PictureKind::File;
  Node* background_ = nullptr;  // children (the tree keeps them)
  Node* backgroundPressed_ = nullptr;
  Node* backgroundDisabled_ = nullptr;
  Node* checkMark_ = nullptr;
  Node* checkMarkDisabled_ = nullptr;
  bool selected_ = false;
  bool pressed_ = false;
  ChangeHandler onChange_;
};

}  // namespace reef
