/*
 * Forwards host calls to the inner bridge and records each as a "host" event afterwards, since
 * whether the method was found is known only from the result.
 */
#include "host/desktop/TracingHostBridge.h"

#include "host/desktop/Trace.h"

bool TracingHostBridge::callStaticVoidMethod(const std::string& method, const std::string& signature) {
    const bool found = _inner.callStaticVoidMethod(method, signature);
    _trace.event("host", {{"method", method}, {"found", found}});
    return found;
}

std::optional<std::string> TracingHostBridge::callStaticStringMethod(const std::string& method,
                                                                     const std::string& signature) {
    auto result = _inner.callStaticStringMethod(method, signature);
    // Only the presence of a result is traced, not its text.
    _trace.event("host", {{"method", method}, {"found", result.has_value()}});
    return result;
}
