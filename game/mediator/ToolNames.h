// The name rules the touch routing shares between touch began, touch moved and touch end: which tray
// items are containers ("box items") and which tools are never pulled out or hopped. Names come from
// the rooms' scene files; "contains" is a substring test, "starts with" a prefix test.
#pragma once
#include <initializer_list>
#include <string>

namespace tool_names {

bool contains(const std::string& name, const char* part);
bool containsAny(const std::string& name, std::initializer_list<const char*> parts);
bool startsWith(const std::string& name, const char* prefix);

// A box whose tap makes the neighbouring tool hop; it is never held for pick-up.
bool isFirstKindBox(const std::string& name);
// A box that is whitened when touched and never held for pick-up.
bool isSecondKindBox(const std::string& name);
// A click target that a pull never turns into a drag.
bool isNeverPulled(const std::string& name);
// A tool whose shadow is left alone when a touch on it ends without a tap.
bool keepsShadowAtEnd(const std::string& name);

} // namespace tool_names
