// The installed host bridge, and the default one that has no methods.
#include "engine/host/HostBridge.h"

namespace ve {
namespace {

class NoHostBridge : public HostBridge {
public:
    bool callStaticVoidMethod(const std::string&, const std::string&) override { return false; }
    std::optional<std::string> callStaticStringMethod(const std::string&, const std::string&) override {
        return std::nullopt;
    }
};

HostBridge* s_installed = nullptr;

HostBridge* none() {
    static NoHostBridge* bridge = new NoHostBridge();
    return bridge;
}

} // namespace

HostBridge* HostBridge::getInstance() { return s_installed ? s_installed : none(); }

void HostBridge::setInstance(HostBridge* bridge) { s_installed = bridge; }

} // namespace ve
