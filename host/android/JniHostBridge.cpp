/*
 * Calls static, argument-free methods of one Java helper class by name and reports a call it could
 * not make as false or an empty optional. A call checks the signature, gets the thread's JNIEnv,
 * finds the class and then the method, and stops at the first step that fails. The class is kept
 * as a global reference once found, and the native methods are registered at that moment. Pending
 * Java exceptions are cleared on the way, since most JNI functions must not be called with one
 * outstanding.
 */
#include "host/android/JniHostBridge.h"

#include "engine/core/Log.h"

namespace {

const char* const LOG_TAG = "host";

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// We pass no arguments, so only "()" signatures can be called safely, with the matching call type.
bool isCallable(const std::string& signature, const std::string& result) {
    return signature.rfind("()", 0) == 0 && signature.size() == 2 + result.size() && endsWith(signature, result);
}

} // namespace

JniHostBridge::JniHostBridge(JavaVM* vm, std::string className, std::vector<JNINativeMethod> natives)
    : _vm(vm), _className(std::move(className)), _natives(std::move(natives)) {
    // Looked up early because FindClass on a thread attached from native code uses the system
    // class loader, which does not know the application's classes.
    if (JNIEnv* env = environment()) helperClass(env);
}

JniHostBridge::~JniHostBridge() {
    if (!_class) return;
    if (JNIEnv* env = environment()) env->DeleteGlobalRef(_class);
}

JNIEnv* JniHostBridge::environment() {
    if (!_vm) return nullptr;
    JNIEnv* env = nullptr;
    jint state = _vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (state == JNI_EDETACHED && _vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK)
        return nullptr;
    // After a successful attach state still reads JNI_EDETACHED, so that value is let through here
    // with env filled in.
    if (state != JNI_OK && state != JNI_EDETACHED) return nullptr;
    return env;
}

bool JniHostBridge::clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

jclass JniHostBridge::helperClass(JNIEnv* env) {
    if (_class) return _class;
    jclass local = env->FindClass(_className.c_str());
    if (!local) {
        clearException(env);
        return nullptr;
    }
    // A local reference belongs to one thread and ends with the native call, so only a global one
    // can be kept in the field.
    _class = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (_class) registerNatives(env);
    return _class;
}

void JniHostBridge::registerNatives(JNIEnv* env) {
    // One at a time, so that a method the class lacks does not keep the others out.
    for (const JNINativeMethod& method : _natives) {
        if (env->RegisterNatives(_class, &method, 1) == JNI_OK) continue;
        clearException(env);  // NoSuchMethodError: the class does not declare it
        ve::log::debug(LOG_TAG, std::string("host class lacks native method ") + method.name + "; skipped");
    }
}

jmethodID JniHostBridge::findMethod(JNIEnv* env, jclass cls, const std::string& method,
                                    const std::string& signature) {
    jmethodID id = env->GetStaticMethodID(cls, method.c_str(), signature.c_str());
    if (!id) clearException(env);  // NoSuchMethodError: the host lacks it
    return id;
}

bool JniHostBridge::callStaticVoidMethod(const std::string& method, const std::string& signature) {
    if (!isCallable(signature, "V")) return false;
    JNIEnv* env = environment();
    jclass cls = env ? helperClass(env) : nullptr;
    jmethodID id = cls ? findMethod(env, cls, method, signature) : nullptr;
    if (!id) return false;
    env->CallStaticVoidMethod(cls, id);
    // The method was found and run, so one that throws still counts as called and returns true.
    if (clearException(env)) ve::log::debug(LOG_TAG, "host method " + method + " threw; skipped");
    return true;
}

std::optional<std::string> JniHostBridge::callStaticStringMethod(const std::string& method,
                                                                 const std::string& signature) {
    if (!isCallable(signature, "Ljava/lang/String;")) return std::nullopt;
    JNIEnv* env = environment();
    jclass cls = env ? helperClass(env) : nullptr;
    jmethodID id = cls ? findMethod(env, cls, method, signature) : nullptr;
    if (!id) return std::nullopt;
    auto result = static_cast<jstring>(env->CallStaticObjectMethod(cls, id));
    if (clearException(env)) {
        ve::log::debug(LOG_TAG, "host method " + method + " threw; skipped");
        if (result) env->DeleteLocalRef(result);
        return std::nullopt;
    }
    // A Java null gives no value, while an empty Java string gives an empty text.
    if (!result) return std::nullopt;
    std::optional<std::string> text;
    if (const char* chars = env->GetStringUTFChars(result, nullptr)) {
        text = chars;
        env->ReleaseStringUTFChars(result, chars);
    } else {
        clearException(env);  // out of memory while copying
    }
    // On a thread attached from native code no return to Java would free this reference, so
    // repeated calls would pile them up.
    env->DeleteLocalRef(result);
    return text;
}
