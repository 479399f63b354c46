#pragma once
// Running the independent checkers (GNU date, sort, python3) from a test.

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace testproc {

inline std::string RunCommand(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    pclose(pipe);
    return out;
}

// A file in the test binary folder, named for the test and the process so
// that tests running side by side never share one.
inline std::string TempPath(const std::string& name) {
    return std::string(ZEL_TEST_BINARY_DIR) + "/" + name + "." + std::to_string(getpid());
}

inline void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

} // namespace testproc
