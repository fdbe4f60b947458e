#pragma once
// The desktop's stand-in for the mobile host's ads, payments and points wall. It records
// every request for the state dump and answers none of them yet.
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
};
