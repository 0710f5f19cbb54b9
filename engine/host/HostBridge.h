// Calls into the host platform by static method name and JNI-style signature ("()V",
// "()Ljava/lang/String;"). A method the host lacks is skipped: the call reports false and does nothing.
// Back ends: the desktop host, the JNI bridge (host/android), and a recording one for tests.
#pragma once
#include <optional>
#include <string>

namespace ve {

class HostBridge {
public:
    virtual ~HostBridge() = default;

    // The installed bridge; one that has no methods until the host installs another. Not owned.
    static HostBridge* getInstance();
    static void setInstance(HostBridge* bridge);

    // Returns whether the host had the method.
    virtual bool callStaticVoidMethod(const std::string& method, const std::string& signature) = 0;
    // The method's text result, or none when the host lacks the method (or it returned null).
    virtual std::optional<std::string> callStaticStringMethod(const std::string& method,
                                                              const std::string& signature) = 0;
    // The same call, telling apart a method the host lacks (false) from one that exists and answered
    // null (true, no result). A bridge that cannot tell counts a null answer as a missing method.
    virtual bool callStaticStringMethodFound(const std::string& method, const std::string& signature,
                                             std::optional<std::string>& result) {
        result = callStaticStringMethod(method, signature);
        return result.has_value();
    }
};

} // namespace ve
