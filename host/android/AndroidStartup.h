// What the native library does when the Android host loads it: one line to the device log, the Java host
// bridge installed (with the helper class's native entries into the game), and the application object
// created. The engine calls the application's launch
// handler later, once the host has made the drawing view. Split from the JNI entry point so a test can
// run the same steps.
#pragma once
#include <jni.h>

namespace ve {
class Application;
}

namespace velmora_android {

// A new application object (the game's); the process keeps it until it ends.
ve::Application* createApplication();
// The start-up steps for a library loaded into vm; returns the application object it created.
ve::Application* onLibraryLoaded(JavaVM* vm);

} // namespace velmora_android
