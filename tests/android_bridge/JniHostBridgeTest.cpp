// The Java host bridge against a real JVM running small helper classes that note every call.
#include <gtest/gtest.h>
#include <jni.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/director/Application.h"
#include "engine/host/HostBridge.h"
#include "game/services/ADManager.h"
#include "host/android/AndroidStartup.h"
#include "host/android/HelperNatives.h"
#include "host/android/JniHostBridge.h"

// The entry point a JVM calls when it loads the library; the tests call it themselves with their
// own JVM.
extern "C" jint JNI_OnLoad(JavaVM* vm, void* reserved);

namespace {

const char* const HELPER = "org/velmora/tales/HostHelper";
// The tests count on this class lacking showMessage, showRewardedAdJNI and the native entry
// nativeRewardState, and on its savePrintScreen throwing.
const char* const PARTIAL = "org/velmora/tales/PartialHost";

// One JVM for the whole program: a process can create only one.
JavaVM* jvm() {
    // The lambda runs on the first call only. If the JVM fails to start, null is kept and later
    // calls return it without another try, which is what SetUp checks for.
    static JavaVM* vm = [] {
        // The options hold bare pointers into this string, so it has to live until
        // JNI_CreateJavaVM has returned.
        std::string classPath = std::string("-Djava.class.path=") + VELMORA_JAVA_CLASSES;
        std::vector<JavaVMOption> options(4);
        options[0].optionString = classPath.data();
        options[1].optionString = const_cast<char*>("-Xmx64m");
        options[2].optionString = const_cast<char*>("-Xrs");
        options[3].optionString = const_cast<char*>("-Xcheck:jni");  // the JVM checks every JNI call we make
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_6;
        args.nOptions = jint(options.size());
        args.options = options.data();
        // An option the JVM does not know makes its creation fail instead of being passed over.
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* created = nullptr;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK) return (JavaVM*)nullptr;
        return created;
    }();
    return vm;
}

// A JNIEnv belongs to one thread. The thread that created the JVM is attached to it, while GetEnv
// on an unattached thread would leave this null, so the helpers below belong on the creating
// thread.
JNIEnv* jenv() {
    JNIEnv* env = nullptr;
    jvm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    return env;
}

// Returns a local reference that the caller deletes. When the class is not found,
// ExceptionDescribe prints the Java exception and also clears it, and the result is null.
jclass findClass(const char* name) {
    jclass cls = jenv()->FindClass(name);
    if (!cls) jenv()->ExceptionDescribe();
    return cls;
}

// A null Java string reads as "<null>", which keeps it distinct from an empty one. The characters
// are copied into the std::string before they are released.
std::string readString(jstring value) {
    if (!value) return "<null>";
    const char* chars = jenv()->GetStringUTFChars(value, nullptr);
    std::string text = chars;
    jenv()->ReleaseStringUTFChars(value, chars);
    return text;
}

std::string staticString(const char* className, const char* field) {
    jclass cls = findClass(className);
    jfieldID id = jenv()->GetStaticFieldID(cls, field, "Ljava/lang/String;");
    auto value = static_cast<jstring>(jenv()->GetStaticObjectField(cls, id));
    std::string text = readString(value);
    // Local references are deleted by hand because this native thread does not return into Java,
    // which is when the JVM would otherwise free them.
    jenv()->DeleteLocalRef(value);
    jenv()->DeleteLocalRef(cls);
    return text;
}

void setStaticString(const char* className, const char* field, const char* text) {
    jclass cls = findClass(className);
    jfieldID id = jenv()->GetStaticFieldID(cls, field, "Ljava/lang/String;");
    // A null text stores a Java null in the field, which is how a test makes the helper hand back
    // no path.
    jstring value = text ? jenv()->NewStringUTF(text) : nullptr;
    jenv()->SetStaticObjectField(cls, id, value);
    if (value) jenv()->DeleteLocalRef(value);
    jenv()->DeleteLocalRef(cls);
}

// Calls a static void Java method taking one int, as the helper's own code would; false if it threw.
bool callJava(const char* className, const char* method, const char* signature, jint value = 0) {
    jclass cls = findClass(className);
    jmethodID id = jenv()->GetStaticMethodID(cls, method, signature);
    // A failed lookup leaves a NoSuchMethodError pending. It has to be cleared before further JNI
    // calls, and before TearDown looks for leftovers.
    if (!id) {
        jenv()->ExceptionClear();
        jenv()->DeleteLocalRef(cls);
        return false;
    }
    // The value is passed for the signature "(I)V" alone; with any other signature it is ignored
    // and the method is called without arguments.
    if (std::string(signature) == "(I)V") jenv()->CallStaticVoidMethod(cls, id, value);
    else jenv()->CallStaticVoidMethod(cls, id);
    // DeleteLocalRef is one of the few JNI calls allowed while an exception is pending, so it may
    // come before the check.
    jenv()->DeleteLocalRef(cls);
    if (!jenv()->ExceptionCheck()) return true;
    jenv()->ExceptionDescribe();  // clears it
    return false;
}

// The Java classes and their static fields last as long as the shared JVM, so each test starts by
// emptying both call records. Each test also ends with a check that no Java exception is pending,
// as one left behind would upset the next test's JNI calls.
class JniHostBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(jvm(), nullptr) << "the JVM did not start";
        setStaticString(HELPER, "calls", "");
        setStaticString(PARTIAL, "calls", "");
    }
    void TearDown() override { EXPECT_FALSE(jenv()->ExceptionCheck()) << "a Java exception was left pending"; }
};

TEST_F(JniHostBridgeTest, ReachesEveryHostMethod) {
    JniHostBridge bridge(jvm(), HELPER);
    ASSERT_TRUE(bridge.hasClass());
    const char* voidMethods[] = {"showBaiduBannerJNI", "hideBaiduBannerJNI", "showBaiduInterstitialAdJNI",
                                 "showRewardedAdJNI", "showMessage", "savePrintScreen", "sendEmailPrintScreen"};
    // The helper adds each method's name and a semicolon to its record, so comparing the whole
    // string checks the order and the number of calls as well as their names.
    std::string expected;
    for (const char* method : voidMethods) {
        EXPECT_TRUE(bridge.callStaticVoidMethod(method, "()V")) << method;
        expected += std::string(method) + ";";
    }
    auto path = bridge.callStaticStringMethod("getSDPictures", "()Ljava/lang/String;");
    expected += "getSDPictures;";
    EXPECT_EQ(staticString(HELPER, "calls"), expected);
    ASSERT_TRUE(path.has_value());
    // The bytes c3 a9 are the UTF-8 form of é, so this also shows that a path with non-ASCII
    // letters comes through from Java unchanged.
    EXPECT_EQ(*path, "/pictures/Velmora Tales/Bild \xc3\xa9t\xc3\xa9.png");
}

TEST_F(JniHostBridgeTest, NullPicturePathIsNone) {
    JniHostBridge bridge(jvm(), HELPER);
    std::string saved = staticString(HELPER, "picturePath");
    setStaticString(HELPER, "picturePath", nullptr);
    EXPECT_FALSE(bridge.callStaticStringMethod("getSDPictures", "()Ljava/lang/String;").has_value());
    // The path is put back because the field is static and other tests read the same class.
    setStaticString(HELPER, "picturePath", saved.c_str());
    // The record shows that the Java method did run, so the empty result comes from its null and
    // not from a failed lookup.
    EXPECT_EQ(staticString(HELPER, "calls"), "getSDPictures;");
}

TEST_F(JniHostBridgeTest, MissingAndThrowingMethodsAreSkipped) {
    JniHostBridge bridge(jvm(), PARTIAL);
    EXPECT_FALSE(bridge.callStaticVoidMethod("showMessage", "()V"));
    // A failed method lookup raises a Java exception too, so the bridge has to clear that one as
    // well as those thrown by the method itself.
    EXPECT_FALSE(jenv()->ExceptionCheck());
    // The host had the method, so the call counts as found even though it threw.
    EXPECT_TRUE(bridge.callStaticVoidMethod("savePrintScreen", "()V"));
    EXPECT_FALSE(jenv()->ExceptionCheck());
    EXPECT_FALSE(bridge.callStaticStringMethod("getSDPictures", "()Ljava/lang/String;").has_value());
    EXPECT_FALSE(jenv()->ExceptionCheck());
    // Still usable after the failures.
    EXPECT_TRUE(bridge.callStaticVoidMethod("showBaiduBannerJNI", "()V"));
    // showMessage is absent because it was never found. The two calls that failed after being
    // found did reach Java and are recorded.
    EXPECT_EQ(staticString(PARTIAL, "calls"), "savePrintScreen;getSDPictures;showBaiduBannerJNI;");
}

TEST_F(JniHostBridgeTest, WrongSignaturesAndMissingClassAreNotFound) {
    JniHostBridge bridge(jvm(), HELPER);
    struct Case {
        const char* method;
        const char* signature;
    };
    const Case voidCases[] = {
        {"getSDPictures", "()Ljava/lang/String;"},  // a string method is not called as void
        {"showMessage", "(I)V"},                      // takes no arguments
        {"showMessage", "()I"},
        {"showMessage", ""},
        {"noSuchMethod", "()V"},
    };
    for (const Case& c : voidCases) {
        EXPECT_FALSE(bridge.callStaticVoidMethod(c.method, c.signature)) << c.method << c.signature;
        EXPECT_FALSE(jenv()->ExceptionCheck());
    }
    EXPECT_FALSE(bridge.callStaticStringMethod("showMessage", "()Ljava/lang/String;").has_value());
    EXPECT_FALSE(bridge.callStaticStringMethod("getSDPictures", "()V").has_value());
    // None of the mismatched calls above may reach Java, not even those whose name exists with
    // another signature.
    EXPECT_EQ(staticString(HELPER, "calls"), "");

    JniHostBridge nowhere(jvm(), "org/velmora/tales/NoSuchHost");
    EXPECT_FALSE(nowhere.hasClass());
    EXPECT_FALSE(jenv()->ExceptionCheck());
    EXPECT_FALSE(nowhere.callStaticVoidMethod("showMessage", "()V"));
    EXPECT_FALSE(nowhere.callStaticStringMethod("getSDPictures", "()Ljava/lang/String;").has_value());
}

TEST_F(JniHostBridgeTest, LoadingTheLibraryLogsCreatesTheApplicationAndInstallsTheBridge) {
    std::vector<std::pair<std::string, std::string>> lines;
    // The observer is attached for the load alone, so the single line expected below has to come
    // from JNI_OnLoad.
    int observer = ve::log::addObserver([&](const std::string& tag, const std::string& text) {
        lines.emplace_back(tag, text);
    });
    EXPECT_EQ(JNI_OnLoad(jvm(), nullptr), JNI_VERSION_1_6);
    ve::log::removeObserver(observer);

    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, "main");
    ve::Application* application = ve::Application::getInstance();
    ASSERT_NE(application, nullptr);
    // The game's host calls now reach the default helper class.
    EXPECT_TRUE(ve::HostBridge::getInstance()->callStaticVoidMethod("showMessage", "()V"));
    EXPECT_EQ(staticString(HELPER, "calls"), "showMessage;");

    // JNI_OnLoad leaves a global bridge and an application behind. Both are taken down here so
    // that the next test can load the library afresh.
    ve::HostBridge::setInstance(nullptr);
    delete application;
}

TEST_F(JniHostBridgeTest, TheHelperMakesARewardedAdvertisementReadyThroughTheLoadedLibrary) {
    // Starts from a known state, because the reward state is static and could carry over from an
    // earlier test.
    ADManager::setRewardCacheState(false, 0);
    ASSERT_EQ(JNI_OnLoad(jvm(), nullptr), JNI_VERSION_1_6);
    struct Case {
        const char* javaMethod;
        const char* signature;
        jint count;
        bool ready;
        int rewardCount;
    };
    // The cases run in order on one shared state: 2 ready, then none, then 1 ready, and the two
    // refused counts leave that last 1 in place. The final count is the lowest int, written as a
    // subtraction because 2147483648 does not fit an int literal.
    const Case cases[] = {
        {"rewardedAdLoaded", "(I)V", 2, true, 2},
        {"rewardedAdUsedUp", "()V", 0, false, 0},
        {"rewardedAdLoaded", "(I)V", 1, true, 1},
        // A negative count is refused, as the settings file refuses it: the state stays as it was.
        {"rewardedAdLoaded", "(I)V", -3, true, 1},
        {"rewardedAdLoaded", "(I)V", -2147483647 - 1, true, 1},
    };
    std::vector<std::string> lines;
    // Attached after JNI_OnLoad so that the line logged on loading is not counted.
    const int observer = ve::log::addObserver([&](const std::string&, const std::string& text) { lines.push_back(text); });
    for (const Case& c : cases) {
        ASSERT_TRUE(callJava(HELPER, c.javaMethod, c.signature, c.count)) << c.javaMethod << " threw";
        EXPECT_EQ(ADManager::getCacheRewardState(), c.ready) << c.javaMethod << " " << c.count;
        EXPECT_EQ(ADManager::rewardCount, c.rewardCount) << c.javaMethod << " " << c.count;
    }
    ve::log::removeObserver(observer);
    // One line for each of the two negative counts; the three accepted calls log nothing.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "nativeRewardState: reward count -3 is below 0; refused");
    // The game's request to show it reaches the helper.
    ADManager::showRewardInterstial();
    EXPECT_EQ(staticString(HELPER, "calls"), "showRewardedAdJNI;");

    ADManager::setRewardCacheState(false, 0);
    ve::HostBridge::setInstance(nullptr);
    delete ve::Application::getInstance();
}

TEST_F(JniHostBridgeTest, AHelperWithoutTheNativeEntryOrTheRewardedAdvertisementIsSkipped) {
    std::vector<std::string> lines;
    int observer = ve::log::addObserver([&](const std::string&, const std::string& text) { lines.push_back(text); });
    // The native methods are registered while the bridge is constructed, so the observer needs to
    // span the constructor only. A class without the native entry costs one log line, and the
    // bridge keeps the class.
    JniHostBridge partial(jvm(), PARTIAL, velmora_android::helperNatives());
    ve::log::removeObserver(observer);
    ASSERT_TRUE(partial.hasClass());
    EXPECT_FALSE(jenv()->ExceptionCheck());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "host class lacks native method nativeRewardState; skipped");
    EXPECT_FALSE(partial.callStaticVoidMethod("showRewardedAdJNI", "()V"));
    // The calls the class has still work.
    EXPECT_TRUE(partial.callStaticVoidMethod("showBaiduBannerJNI", "()V"));
}

} // namespace
