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

// Runs a shell command line and collects its exit code and stdout.
inline RunResult run_command(const std::string& cmd) {
    RunResult r;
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

// `env`: variables set for this run only ("TMPDIR='/tmp/x'").
inline RunResult run_tossball(const std::string& args, const std::string& env = {}) {
    return run_command((env.empty() ? "" : env + " ") + std::string(TOSSBALL_BINARY) + " " + args + " 2>&1");
}

inline std::string quote(const std::string& s) {
    return "'" + s + "'";
}

} // namespace testsupport
