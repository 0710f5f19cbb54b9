/*
 * Builds the table that binds a Java method name to the function passing its values to the ad
 * manager.
 */
#include "host/android/HelperNatives.h"

#include "game/services/ADManager.h"

namespace velmora_android {
namespace {

void JNICALL nativeRewardState(JNIEnv*, jclass, jboolean ready, jint rewardCount) {
    ADManager::setRewardCacheState(ready == JNI_TRUE, int(rewardCount));
}

} // namespace

std::vector<JNINativeMethod> helperNatives() {
    // The descriptor (ZI)V means boolean and int in, void out.
    return {
        {const_cast<char*>("nativeRewardState"), const_cast<char*>("(ZI)V"),
         reinterpret_cast<void*>(&nativeRewardState)},
    };
}

} // namespace velmora_android
