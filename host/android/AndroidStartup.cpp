#include "host/android/AndroidStartup.h"

#include "engine/core/Log.h"
#include "game/app/AppDelegate.h"
#include "host/android/HelperNatives.h"
#include "host/android/JniHostBridge.h"

namespace velmora_android {

ve::Application* createApplication() { return new AppDelegate(); }

ve::Application* onLibraryLoaded(JavaVM* vm) {
    ve::log::debug("main", "native library loaded, creating the application");
    // Made on the loading thread, which is the one whose class loader can find the helper class.
    static JniHostBridge* bridge = nullptr;
    if (!bridge) bridge = new JniHostBridge(vm, JniHostBridge::DEFAULT_CLASS, helperNatives());
    ve::HostBridge::setInstance(bridge);
    return createApplication();
}

} // namespace velmora_android

// Called by the Java VM when the host activity loads this library.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    velmora_android::onLibraryLoaded(vm);
    return JNI_VERSION_1_6;
}
