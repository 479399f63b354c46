#pragma once
// Shared helpers of the spreadsheet writer's tests: a scratch folder,
// running the independent readers (xlrd, olefile, LibreOffice), and walking
// the records of a workbook stream.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace xlstest {

struct CommandResult {
    int status = -1;
    std::string output;
};

inline CommandResult RunCommand(const std::string& command, bool withStderr = true) {
    CommandResult result;
    FILE* pipe = popen((command + (withStderr ? " 2>&1" : " 2>/dev/null")).c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

inline bool HavePython(const std::string& module) {
    return RunCommand("/usr/bin/python3 -c 'import " + module + "'").status == 0;
}

inline bool HaveTool(const std::string& name) {
    return RunCommand("command -v " + name).status == 0;
}

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern =
            (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + std::string("/zelxlsXXXXXX");
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) != nullptr)
            m_path = buffer.data();
    }
    ~ScratchFolder() {
        if (!m_path.empty())
            RunCommand("rm -rf '" + m_path + "'");
    }
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

inline std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string DumpScript() {
    return std::string(ZEL_TEST_DATA_DIR) + "/XLS/xls_dump.py";
}

struct Record {
    int code;
    size_t pos;
    std::vector<uint8_t> body;
};

// The records of a BIFF8 stream, in order.
inline std::vector<Record> Records(const std::vector<uint8_t>& s) {
    std::vector<Record> out;
    size_t p = 0;
    while (p + 4 <= s.size()) {
        const int code = s[p] | (s[p + 1] << 8);
        const size_t len = static_cast<size_t>(s[p + 2] | (s[p + 3] << 8));
        if (p + 4 + len > s.size())
            break;
        out.push_back({code, p,
                       std::vector<uint8_t>(s.begin() + static_cast<long>(p + 4),
                                            s.begin() + static_cast<long>(p + 4 + len))});
        p += 4 + len;
    }
    return out;
}

inline std::string Hex(const std::vector<uint8_t>& b) {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (size_t i = 0; i < b.size(); ++i) {
        if (i)
            s += ' ';
        s += digits[b[i] >> 4];
        s += digits[b[i] & 15];
    }
    return s;
}

} // namespace xlstest
