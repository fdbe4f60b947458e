/*
 * Routes the game's requests to the installed host, or to a logging fallback when there is none.
 * get() reads the pointer on each call, so a caller that keeps the returned reference does not
 * notice a later install().
 */
#include "app/HostServices.h"

#include "engine/core/Log.h"

namespace {

constexpr const char* kTag = "HostServices";

// Without a host nobody can answer: say so in the log rather than lose the request silently.
class NoHost : public HostServices {
 public:
  void showAd(int type) override { reef::logWarn(kTag, "no host: showAd(%d) dropped", type); }
  void pay(const std::string& orderId, int price, const std::string& name, int id, const std::string&,
           int type) override {
    reef::logWarn(kTag, "no host: pay(order %s, price %d, \"%s\", id %d, type %d) dropped", orderId.c_str(), price,
                  name.c_str(), id, type);
  }
  void queryPoint() override { reef::logWarn(kTag, "no host: queryPoint() dropped"); }
  void spendPoint(int points) override { reef::logWarn(kTag, "no host: spendPoint(%d) dropped", points); }
};

NoHost& noHost() {
  static NoHost instance;
  return instance;
}

// Returning a reference to the pointer lets install() write the same slot that get() reads.
HostServices*& installed() {
  static HostServices* services = nullptr;
  return services;
}

}  // namespace

HostServices& HostServices::get() {
  HostServices* const services = installed();
  return services != nullptr ? *services : noHost();
}

void HostServices::install(HostServices* services) { installed() = services; }
