// Running the built velmora program from a test through the shell, and collecting its exit status and
// one of its output streams (the other is dropped). Header only: the program's path comes from the test
// program's own build definitions.
#pragma once
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace support {

inline std::string velmoraProgram() { return VELMORA_BUILD_DIR "/host/desktop/velmora"; }

struct ProgramOutput {
    int status = -1;  // the exit status, or -1 when the program did not exit by itself
    std::string text;
};

enum class Stream { OUT, ERR };

// `environment` is a prefix for env(1), such as "-u DISPLAY HOME=/x".
inline ProgramOutput runVelmora(const std::string& args, Stream stream, const std::string& environment = "") {
    ProgramOutput output;
    const std::string redirect = stream == Stream::OUT ? " 2>/dev/null" : " 2>&1 >/dev/null";
    FILE* pipe = popen(("env " + environment + " '" + velmoraProgram() + "' " + args + redirect).c_str(), "r");
    if (!pipe) return output;
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.text.append(buffer.data(), n);
    const int status = pclose(pipe);
    output.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

} // namespace support
