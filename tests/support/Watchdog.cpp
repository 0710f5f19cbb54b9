/*
 * Keeps the latest step in static storage, from which the SIGALRM handler and the sanitizer's
 * death callback write it to stderr. Call install before the first mark, because an unhandled
 * SIGALRM ends the process without this report.
 */
#include "support/Watchdog.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_WATCHDOG_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_WATCHDOG_ASAN 1
#endif
#endif

#ifdef VELMORA_WATCHDOG_ASAN
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace watchdog {
namespace {

const char* stepKind = "step";
// Fixed storage spares the handler any allocation; mark cuts a longer step to 1023 characters.
char currentStep[1024] = "";

// Only async-signal-safe calls: this runs from the alarm and from the sanitizer's death callback.
void writeRaw(const char* text) {
    ssize_t ignored = ::write(2, text, std::strlen(text));
    (void)ignored;
}

void reportStep() {
    writeRaw("\n");
    writeRaw(stepKind);
    writeRaw(": ");
    writeRaw(currentStep);
    writeRaw("\n");
}

void onHang(int) {
    writeRaw("\n");
    writeRaw(stepKind);
    writeRaw(" did not finish in time (a hang?)");
    reportStep();
    ::_exit(3);
}

} // namespace

void install(const char* kind) {
    // Only the pointer is kept, so the text must outlive every later report, as a literal does.
    stepKind = kind;
    ::signal(SIGALRM, onHang);
#ifdef VELMORA_WATCHDOG_ASAN
    __sanitizer_set_death_callback(reportStep);
#endif
}

void mark(const std::string& step, unsigned seconds) {
    std::snprintf(currentStep, sizeof currentStep, "%s", step.c_str());
    ::alarm(seconds);
}

void disarm() { ::alarm(0); }

std::string thisProgram() {
    char path[4096];
    // readlink adds no terminator, so n sets the string's length; a failure returns -1 and selects
    // the fallback.
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, std::size_t(n)) : std::string("this test program");
}

int leaksNow() {
#ifdef VELMORA_WATCHDOG_ASAN
    return __lsan_do_recoverable_leak_check();
#else
    return 0;
#endif
}

} // namespace watchdog
