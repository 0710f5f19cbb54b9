// The Java helper's way into the game: native methods of the host activity's helper class, registered on
// it by the JNI host bridge. One today, which the helper's advertising code calls:
//   static native void nativeRewardState(boolean ready, int rewardCount)
// when a rewarded advertisement has loaded (true) or has been used up (false); the count is the one the
// reward locks read. Like every game call it must come on the game's thread (on the device, queued onto
// the drawing view's thread), as the game's state has no locks.
// Left out: any other direction of the bridge (the game's calls into the helper are JniHostBridge).
#pragma once
#include <jni.h>

#include <vector>

namespace velmora_android {

// The methods to register on the helper class; one the class does not declare is skipped.
std::vector<JNINativeMethod> helperNatives();

} // namespace velmora_android
