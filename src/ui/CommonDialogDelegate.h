#pragma once
// The answer of a CommonDialog: which of its buttons was pressed (0-based, left to right).
// Openers tell their dialogs apart by the dialog's node tag.
class CommonDialog;

class CommonDialogDelegate {
 public:
  virtual void clickedButtonAtIndex(CommonDialog* dialog, int index) = 0;

 protected:
  virtual ~CommonDialogDelegate() = default;
};
