// Stands in for the windowed host in builds that have none yet.
#include <cstdio>

#include "host/desktop/WindowHost.h"

int runWindowed(HostSession&, const Options&) {
    std::fprintf(stderr, "no window support in this build\n");
    return 1;
}
