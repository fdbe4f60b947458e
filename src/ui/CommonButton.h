#pragma once
// A push button for windows that want their own press looks later; today it only keeps the
// engine button's.
#include <string>

#include "engine/ui/PushButton.h"

class CommonButton : public reef::PushButton {
 public:
  // nullptr when the button cannot be built.
  static CommonButton* create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                              reef::PictureKind kind = reef::PictureKind::File);

  CommonButton() = default;

 protected:
  void onPressStateChangedToPressed() override;
};
