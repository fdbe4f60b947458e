#pragma once
// The game's one message box: a dimmed backdrop, a 600 x 400 panel with a title, a message
// and a centred row of buttons. A press on button i tells the delegate (if any) index i,
// then closes the dialog; the delegate may open another window in that call.
//
// Opening one: create; setTag; setDelegate; setCommonLayerDelegate(scene);
// scene->pushLayerToStack(kind, dialog); show(). A notice may skip the delegate and the
// push: show() alone puts it on screen, and then the back key does not close it.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Input.h"
#include "ui/CommonLayer.h"

class CommonDialogDelegate;

class CommonDialog : public CommonLayer {
 public:
  static constexpr float kPanelWidth = 600.0f;
  static constexpr float kPanelHeight = 400.0f;
  static constexpr float kButtonWidth = 120.0f;
  static constexpr float kButtonHeight = 55.0f;
  static constexpr float kButtonGap = 40.0f;
  static constexpr int kShowZOrder = 9000;
  static constexpr const char* kTextTable = "configs/text.property";

  static CommonDialog* create(const std::string& title, const std::string& message,
                              const std::vector<std::string>& buttonTitles);
  // Title: the "dialog_title_tip" text.
  static CommonDialog* create(const std::string& message, const std::vector<std::string>& buttonTitles);
  // One button: the "btn_confirm_title" text.
  static CommonDialog* create(const std::string& title, const std::string& message);
  static CommonDialog* create(const std::string& message);

  bool init() override;
  // Decodes the dialog's pictures now, so that the first one opened mid-play costs no more
  // than the next.
  static void preload();

  void setDelegate(CommonDialogDelegate* delegate) { delegate_ = delegate; }
  CommonDialogDelegate* getDelegate() const { return delegate_; }
  // Adds the dialog to the running scene (a CommonScene) at z 9000, with that scene as its
  // layer delegate. Does not push it on the scene's window stack.
  void show();

  const std::string& getTitle() const { return title_; }
  const std::string& getMessage() const { return message_; }
  const std::vector<std::string>& getButtonTitles() const { return buttonTitles_; }
  // Centre of button i of n in panel coordinates.
  static float buttonX(int index, int count);
  static float buttonY() { return kButtonHeight * 1.5f; }

  // The localized text of a key in the game's text table (the key when it is missing).
  static std::string text(const std::string& key);

  CommonDialog() = default;
  ~CommonDialog() override;

 private:
  static CommonDialog* build(std::string title, std::string message, std::vector<std::string> buttonTitles);
  void pressed(int index);

  CommonDialogDelegate* delegate_ = nullptr;
  std::string title_;
  std::string message_;
  std::vector<std::string> buttonTitles_;
  reef::Handle<reef::TouchListener> touchListener;
};
