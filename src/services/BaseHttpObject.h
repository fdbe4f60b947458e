#pragma once
// One result for the screens, posted to CommonMsgHandler: a purchase result (50001), a
// points query answer (50002) or a confirmed points exchange (50003). Virtual so that kinds of result could derive from
// it.
#include <string>

class BaseHttpObject {
 public:
  static constexpr int kPayResultEvent = 50001;
  static constexpr int kPointQueryEvent = 50002;
  // The exchanged gold is stored: every shown balance redraws.
  static constexpr int kPointSpendEvent = 50003;

  BaseHttpObject() = default;
  BaseHttpObject(int eventId, int resultCode);
  virtual ~BaseHttpObject();

  int eventId = 0;
  int resultCode = 0;  // 0 success, -1 a failed purchase
  std::string body;
};
