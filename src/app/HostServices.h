#pragma once
// What the game asks of the host app: advertisements, real-money payments and the
// points wall. Each request is answered later, if at all, through the game's native
// callbacks on the rendering thread; nothing here returns a result.
#include <string>

class HostServices {
 public:
  virtual ~HostServices() = default;

  virtual void showAd(int type) = 0;
  virtual void pay(const std::string& orderId, int price, const std::string& name, int id, const std::string& notifyUrl,
                   int type) = 0;
  virtual void queryPoint() = 0;
  virtual void spendPoint(int points) = 0;

  // The installed host's services; with none installed, requests are logged and dropped.
  static HostServices& get();
  // Not owned; the host keeps it alive while installed. nullptr uninstalls.
  static void install(HostServices* services);
};
