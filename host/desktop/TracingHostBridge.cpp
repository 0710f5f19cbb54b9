#include "host/desktop/TracingHostBridge.h"

#include "host/desktop/Trace.h"

bool TracingHostBridge::callStaticVoidMethod(const std::string& method, const std::string& signature) {
    const bool found = _inner.callStaticVoidMethod(method, signature);
    _trace.event("host", {{"method", method}, {"found", found}});
    return found;
}

std::optional<std::string> TracingHostBridge::callStaticStringMethod(const std::string& method,
                                                                     const std::string& signature) {
    std::optional<std::string> result;
    callStaticStringMethodFound(method, signature, result);
    return result;
}

bool TracingHostBridge::callStaticStringMethodFound(const std::string& method, const std::string& signature,
                                                    std::optional<std::string>& result) {
    const bool found = _inner.callStaticStringMethodFound(method, signature, result);
    _trace.event("host", {{"method", method}, {"found", found}});
    return found;
}
