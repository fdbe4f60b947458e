/*
 * Forwards each request the game makes of its host to the jniUtil function of the same name,
 * passing strings as C pointers borrowed from the caller's arguments for the call.
 */
#include "JniHostServices.h"

#include "app/jniUtil.h"

JniHostServices& JniHostServices::getInstance() {
  static JniHostServices instance;
  return instance;
}

void JniHostServices::showAd(int type) { jniUtil::showAd(type); }

void JniHostServices::pay(const std::string& orderId, int price, const std::string& name, int id,
                          const std::string& notifyUrl, int type) {
  jniUtil::pay(orderId.c_str(), price, name.c_str(), id, notifyUrl.c_str(), type);
}

void JniHostServices::queryPoint() { jniUtil::queryPoint(); }

void JniHostServices::spendPoint(int points) { jniUtil::spendPoint(points); }
