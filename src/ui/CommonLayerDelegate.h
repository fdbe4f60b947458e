#pragma once
// What a window tells the screen that opened it: that it is being destroyed, so the screen
// can drop it from its window stack.
class CommonLayer;

class CommonLayerDelegate {
 public:
  virtual void popCommonLayerFromStack(CommonLayer* layer) = 0;

 protected:
  virtual ~CommonLayerDelegate() = default;
};
