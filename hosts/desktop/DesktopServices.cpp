#include "DesktopServices.h"

#include "engine/Log.h"

namespace {
constexpr const char* kTag = "host";
}  // namespace

void DesktopServices::showAd(int type) {
  ads_.push_back(type);
  reef::logInfo(kTag, "showAd(%d)", type);
}

void DesktopServices::pay(const std::string& orderId, int price, const std::string& name, int id,
                          const std::string& notifyUrl, int type) {
  payments_.push_back({orderId, price, name, id, notifyUrl, type});
  reef::logInfo(kTag, "pay(order %s, price %d, \"%s\", id %d, %s, type %d)", orderId.c_str(), price, name.c_str(), id,
                notifyUrl.c_str(), type);
}

void DesktopServices::queryPoint() {
  ++pointQueries_;
  reef::logInfo(kTag, "queryPoint()");
}

void DesktopServices::spendPoint(int points) {
  pointSpends_.push_back(points);
  reef::logInfo(kTag, "spendPoint(%d)", points);
}
