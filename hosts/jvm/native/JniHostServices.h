#pragma once
// The host's services when the game runs inside the Java app: every request goes to the
// app's static Java methods through jniUtil; the answers come back through the natives of
// JavaCallJni. Installed by the library's load hook.
#include <string>

#include "app/HostServices.h"

class JniHostServices : public HostServices {
 public:
  // The process's one instance (it must outlive every request).
  static JniHostServices& getInstance();

  void showAd(int type) override;
  void pay(const std::string& orderId, int price, const std::string& name, int id, const std::string& notifyUrl,
           int type) override;
  void queryPoint() override;
  void spendPoint(int points) override;

 private:
  JniHostServices() = default;
};
