// Runs the real tossball binary with arguments and collects its exit code and output.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace testsupport {

struct RunResult {
    int exit_code = -1;
    std::string out; // stdout and stderr together
};

inline RunResult run_tossball(const std::string& args) {
    RunResult r;
    const std::string cmd = std::string(TOSSBALL_BINARY) + " " + args + " 2>&1";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0)
        r.out.append(buf.data(), n);
    const int status = ::pclose(pipe);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

inline std::string quote(const std::string& s) {
    return "'" + s + "'";
}

} // namespace testsupport
