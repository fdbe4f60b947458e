#pragma once
// One result for the screens, posted to CommonMsgHandler: a purchase result (50001) or a
// points query answer (50002). Virtual so that kinds of result could derive from it.
#include <string>

class BaseHttpObject {
 public:
  static constexpr int kPayResultEvent = 50001;
  static constexpr int kPointQueryEvent = 50002;

  BaseHttpObject() = default;
  BaseHttpObject(int eventId, int resultCode);
  virtual ~BaseHttpObject();

  int eventId = 0;
  int resultCode = 0;  // 0 success, -1 a failed purchase
  std::string body;
};
