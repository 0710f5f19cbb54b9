#include "host/android/HelperNatives.h"

#include <string>

#include "engine/core/Log.h"
#include "game/services/ADManager.h"

namespace velmora_android {
namespace {

void JNICALL nativeRewardState(JNIEnv*, jclass, jboolean ready, jint rewardCount) {
    // The same rule as the desktop's settings file: a count is a whole number from 0. A negative one is
    // a fault on the host's side, refused with a line and changing nothing.
    if (rewardCount < 0) {
        ve::log::debug("host", "nativeRewardState: reward count " + std::to_string(rewardCount) +
                                   " is below 0; refused");
        return;
    }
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
