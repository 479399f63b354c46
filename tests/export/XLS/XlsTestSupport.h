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

#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace xlstest {

using CommandResult = zeltest::ProcessResult;

// Runs a shell command; its standard error joins `output` or is dropped.
inline CommandResult RunCommand(const std::string& command, bool withStderr = true) {
    return zeltest::RunShell(command + (withStderr ? " 2>&1" : " 2>/dev/null"));
}

using zeltest::ScratchFolder;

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
