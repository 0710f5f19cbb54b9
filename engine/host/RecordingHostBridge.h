// A host bridge for tests: answers the methods it was told it has, records every call in order.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/host/HostBridge.h"

namespace ve {

class RecordingHostBridge : public HostBridge {
public:
    struct Call {
        std::string method, signature;
        bool found = false;
    };
    // Methods answered by default: none. Give the host a method, with the text a string method returns.
    void addMethod(const std::string& method, const std::string& signature, const std::string& result = {});
    void removeMethod(const std::string& method);

    bool callStaticVoidMethod(const std::string& method, const std::string& signature) override;
    std::optional<std::string> callStaticStringMethod(const std::string& method,
                                                      const std::string& signature) override;

    const std::vector<Call>& calls() const { return _calls; }
    std::size_t count(const std::string& method) const;
    void clearCalls() { _calls.clear(); }

private:
    std::map<std::string, std::pair<std::string, std::string>> _methods;  // name -> (signature, result)
    std::vector<Call> _calls;
};

} // namespace ve
