// For tests of code with paths for wider vector registers: each level this processor can run, and a
// cap that holds the code to one of them while it lives.
#pragma once
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/CpuLevel.h"

// Widest first.
inline std::vector<ve::cpu::Level> runnableCpuLevels() {
    std::vector<ve::cpu::Level> levels;
    for (ve::cpu::Level l : {ve::cpu::Level::Avx512, ve::cpu::Level::Avx2, ve::cpu::Level::Sse2})
        if (ve::cpu::detect() >= l) levels.push_back(l);
    return levels;
}

class CpuLevelCap {
public:
    explicit CpuLevelCap(ve::cpu::Level cap) { ve::cpu::capLevel(cap); }
    ~CpuLevelCap() { ve::cpu::capLevel(ve::cpu::Level::Avx512); }
    CpuLevelCap(const CpuLevelCap&) = delete;
    CpuLevelCap& operator=(const CpuLevelCap&) = delete;
};

inline const char* cpuLevelName(ve::cpu::Level l) {
    return l == ve::cpu::Level::Avx512 ? "512-bit" : l == ve::cpu::Level::Avx2 ? "256-bit" : "128-bit";
}

// Runs `body` once at each level this processor can run, the code held to it; a failure names the level.
template <class Body>
void atEveryCpuLevel(Body body) {
    for (ve::cpu::Level level : runnableCpuLevels()) {
        CpuLevelCap cap(level);
        SCOPED_TRACE(cpuLevelName(level));
        body();
    }
}
