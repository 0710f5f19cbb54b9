// For long test programs: names the step a test was in when it hangs (an alarm) or when a sanitizer stops
// the process, and asks the leak checker between tests. Without AddressSanitizer the leak check answers 0.
#pragma once
#include <string>

namespace watchdog {

// Installs the alarm handler and the sanitizer's death callback; `kind` names the steps ("fuzz case").
void install(const char* kind);
// Names the current step and gives it `seconds` before it counts as a hang.
void mark(const std::string& step, unsigned seconds);
void disarm();
// The number of leaks found now (0 without AddressSanitizer).
int leaksNow();
// The running test program's own path, for the replay commands the steps name.
std::string thisProgram();

} // namespace watchdog
