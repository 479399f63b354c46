#pragma once
// Reading an exported file's text back with Python: how often a pattern
// occurs in one member of a zip package (or in a plain file).

#include <string>

#include "support/TestProcess.h"

namespace zeltest {

// How often the pattern occurs in the member of the zip package (a file's
// whole text when `member` is empty), as Python reads it; -1 when Python
// could not read it.
inline int CountInPackage(const std::string& path, const std::string& member, const std::string& pattern) {
    const std::string script = "import re, sys, zipfile\n"
                               "path, member, pattern = sys.argv[1:4]\n"
                               "if member:\n"
                               "    text = zipfile.ZipFile(path).read(member).decode('utf-8', 'replace')\n"
                               "else:\n"
                               "    text = open(path, encoding='utf-8', errors='replace').read()\n"
                               "print(len(re.findall(pattern, text, re.S)))\n";
    const ProcessResult run = RunProgram({PythonProgram(), "-c", script, path, member, pattern});
    return run.status == 0 ? std::stoi(run.output) : -1;
}

} // namespace zeltest
