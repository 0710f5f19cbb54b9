// A host bridge that writes each call into the trace (method and whether the host had it) and passes it
// on to the bridge that answers.
#pragma once
#include "engine/host/HostBridge.h"

class Trace;

class TracingHostBridge : public ve::HostBridge {
public:
    // Neither is owned; both must outlive this bridge.
    TracingHostBridge(ve::HostBridge& inner, Trace& trace) : _inner(inner), _trace(trace) {}

    bool callStaticVoidMethod(const std::string& method, const std::string& signature) override;
    std::optional<std::string> callStaticStringMethod(const std::string& method,
                                                      const std::string& signature) override;
    bool callStaticStringMethodFound(const std::string& method, const std::string& signature,
                                     std::optional<std::string>& result) override;

private:
    ve::HostBridge& _inner;
    Trace& _trace;
};
