#include "game/mediator/ToolNames.h"

namespace tool_names {

bool contains(const std::string& name, const char* part) { return name.find(part) != std::string::npos; }

bool containsAny(const std::string& name, std::initializer_list<const char*> parts) {
    for (const char* part : parts)
        if (contains(name, part)) return true;
    return false;
}

bool startsWith(const std::string& name, const char* prefix) { return name.rfind(prefix, 0) == 0; }

} // namespace tool_names
