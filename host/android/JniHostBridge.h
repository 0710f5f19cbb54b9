// The game's host calls on Android: static methods of the host activity's Java helper class, reached
// through JNI. Each call looks its method up by name and signature; a method the class lacks, or one
// that throws, is skipped and its Java exception cleared, so no exception is ever left pending.
// Only methods without arguments returning void or a String are reachable, which is all the game uses.
// The other way, the bridge registers the native methods it is given on the class once it finds it;
// one the class does not declare is skipped like a missing method.
// Left out: argument passing and any caching of method ids (the calls are rare).
#pragma once
#include <jni.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/host/HostBridge.h"

class JniHostBridge : public ve::HostBridge {
public:
    static constexpr const char* DEFAULT_CLASS = "org/velmora/tales/HostHelper";

    // The class is looked up now if the calling thread can see it (on the device: the thread loading the
    // library, whose class loader knows the application's classes), else on the first call; `natives`
    // are registered on it then.
    explicit JniHostBridge(JavaVM* vm, std::string className = DEFAULT_CLASS,
                           std::vector<JNINativeMethod> natives = {});
    ~JniHostBridge() override;
    JniHostBridge(const JniHostBridge&) = delete;
    JniHostBridge& operator=(const JniHostBridge&) = delete;

    bool callStaticVoidMethod(const std::string& method, const std::string& signature) override;
    std::optional<std::string> callStaticStringMethod(const std::string& method,
                                                      const std::string& signature) override;

    const std::string& className() const { return _className; }
    bool hasClass() const { return _class != nullptr; }

private:
    // The calling thread's environment, attaching the thread when it is not yet known to the VM.
    JNIEnv* environment();
    jclass helperClass(JNIEnv* env);
    void registerNatives(JNIEnv* env);
    // The static method, or null (the lookup's exception cleared) when the class lacks it.
    jmethodID findMethod(JNIEnv* env, jclass cls, const std::string& method, const std::string& signature);
    // Clears a pending exception; returns whether there was one.
    bool clearException(JNIEnv* env);

    JavaVM* _vm;
    std::string _className;
    std::vector<JNINativeMethod> _natives;
    jclass _class = nullptr;  // global reference
};
