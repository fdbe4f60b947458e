#pragma once
// The desktop's stand-in for the mobile host's ads, payments and points wall. It records
// every request for the state dump and answers purchases and points requests the way the
// mobile host does: through the game's native callbacks (BridgeUtils), on the rendering
// thread, after a configurable delay.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/HostServices.h"

class DesktopServices : public HostServices {
 public:
  struct Payment {
    std::string orderId;
    int price;
    std::string name;
    int id;
    std::string notifyUrl;
    int type;
  };

  enum class PayAnswer { Success, Fail, Never };

  // How requests are answered from now on.
  void configure(PayAnswer pay, double delaySeconds, int64_t points);
  // Counts the delays down on the engine's frame hook; answers fall due there.
  void start();
  void tick(float dt);

  void showAd(int type) override;
  void pay(const std::string& orderId, int price, const std::string& name, int id, const std::string& notifyUrl,
           int type) override;
  void queryPoint() override;
  void spendPoint(int points) override;

  const std::vector<int>& ads() const { return ads_; }
  const std::vector<Payment>& payments() const { return payments_; }
  int pointQueries() const { return pointQueries_; }
  const std::vector<int>& pointSpends() const { return pointSpends_; }

 private:
  std::vector<int> ads_;
  std::vector<Payment> payments_;
  int pointQueries_ = 0;
  std::vector<int> pointSpends_;

  struct Answer {
    double due;  // seconds left
    std::function<void()> deliver;
  };
  void later(std::function<void()> deliver);

  PayAnswer payAnswer_ = PayAnswer::Success;
  double delay_ = 1.0;
  int64_t points_ = 0;
  std::vector<Answer> answers_;
};
