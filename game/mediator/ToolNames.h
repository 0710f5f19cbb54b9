// The name tests the framework and the rooms share: behaviour is chosen by node names from the scene
// files, where "contains" is a substring test and "starts with" a prefix test.
// Deliberately absent: which names mean what (each room's tool table says that, ToolTable.h).
#pragma once
#include <initializer_list>
#include <string>

namespace tool_names {

bool contains(const std::string& name, const char* part);
bool containsAny(const std::string& name, std::initializer_list<const char*> parts);
bool startsWith(const std::string& name, const char* prefix);

} // namespace tool_names
