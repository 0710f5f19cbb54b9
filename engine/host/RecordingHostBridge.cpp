// The recording host bridge: a method counts as present only with the signature it was given.
#include "engine/host/RecordingHostBridge.h"

#include <algorithm>

namespace ve {

void RecordingHostBridge::addMethod(const std::string& method, const std::string& signature,
                                    const std::string& result) {
    // Assignment replaces an earlier entry of that name, so a method has one signature at a time:
    // adding "m" with "()V" and then with "()Ljava/lang/String;" leaves only the second.
    _methods[method] = {signature, result};
}

void RecordingHostBridge::removeMethod(const std::string& method) { _methods.erase(method); }

bool RecordingHostBridge::callStaticVoidMethod(const std::string& method, const std::string& signature) {
    auto it = _methods.find(method);
    bool found = it != _methods.end() && it->second.first == signature;
    // Misses are recorded as well, with found false, so a test can see what was asked of a host
    // that lacks the method.
    _calls.push_back({method, signature, found});
    return found;
}

std::optional<std::string> RecordingHostBridge::callStaticStringMethod(const std::string& method,
                                                                       const std::string& signature) {
    auto it = _methods.find(method);
    bool found = it != _methods.end() && it->second.first == signature;
    _calls.push_back({method, signature, found});
    // None means the name or signature did not match; a method added without a result returns an
    // empty string instead.
    if (!found) return std::nullopt;
    return it->second.second;
}

std::size_t RecordingHostBridge::count(const std::string& method) const {
    // Counts by name alone, so calls with another signature and calls that were not found are
    // included.
    return std::size_t(std::count_if(_calls.begin(), _calls.end(), [&](const Call& c) { return c.method == method; }));
}

} // namespace ve
