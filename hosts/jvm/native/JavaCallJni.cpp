// The app's answers, declared as natives of org.quobrin.game.fish.JavaCallJni. The app must
// call them on the rendering thread; BridgeUtils refuses them from anywhere else.
#include <jni.h>

#include <cstdlib>
#include <memory>

#include "app/jniUtil.h"
#include "player/BridgeUtils.h"

namespace {
struct FreeText {
  void operator()(char* text) const { std::free(text); }
};
}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_org_quobrin_game_fish_JavaCallJni_getResultAfterPay(JNIEnv* env, jclass, jstring info,
                                                                                jint amount, jint itemType) {
  // Null for a null or empty info; the purchase is credited either way.
  const std::unique_ptr<char, FreeText> text(jstringTostring(env, info));
  BridgeUtils::getInstance()->onPaySuccess(text.get(), amount, itemType);
}

JNIEXPORT void JNICALL Java_org_quobrin_game_fish_JavaCallJni_payFail(JNIEnv*, jclass) {
  BridgeUtils::getInstance()->onPayFail();
}

JNIEXPORT void JNICALL Java_org_quobrin_game_fish_JavaCallJni_queryPointResult(JNIEnv*, jclass, jint points,
                                                                               jint resultCode) {
  BridgeUtils::getInstance()->onQueryPointResult(points, resultCode);
}

JNIEXPORT void JNICALL Java_org_quobrin_game_fish_JavaCallJni_spendPointResult(JNIEnv*, jclass, jint points,
                                                                               jint resultCode) {
  BridgeUtils::getInstance()->onSpendPointResult(points, resultCode);
}

}  // extern "C"
