// The name tests and the name maker the framework and the rooms share: behaviour is chosen by node
// names from the scene files, where "contains" is a substring test and "starts with" a prefix test, and
// numbered names are written as the patterns the assets are made by ("shutou%d_%dwanghou_dressup"), so
// each name reads as it stands in the assets.
// Deliberately absent: which names mean what (each room's tool table says that, ToolTable.h).
#pragma once
#include <initializer_list>
#include <string>

namespace tool_names {

bool contains(const std::string& name, const char* part);
bool containsAny(const std::string& name, std::initializer_list<const char*> parts);
bool startsWith(const std::string& name, const char* prefix);

// The name `pattern` makes of its numbers or word (printf's rules).
std::string format(const char* pattern, int a);
std::string format(const char* pattern, int a, int b);
std::string format(const char* pattern, const char* word);

} // namespace tool_names
