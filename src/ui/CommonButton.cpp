/*
 * Builds a push button through reef's factory and passes the pressed state on to the engine button
 * unchanged.
 */
#include "ui/CommonButton.h"

CommonButton* CommonButton::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                                   reef::PictureKind kind) {
  return reef::make<CommonButton>(normal, pressed, disabled, kind);
}

void CommonButton::onPressStateChangedToPressed() { reef::PushButton::onPressStateChangedToPressed(); }
