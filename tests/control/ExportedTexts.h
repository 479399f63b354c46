#pragma once
// What a user reads in the files the control exports: the cells of a
// page-text export and the texts of an HTML file (read back by Python) and
// the lines of a PDF (read back by pdftotext), for tests that look at the
// texts a run shows.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "control/ControlTestSupport.h"
#include "support/TestProcess.h"

namespace zeltest {

// Every cell of a page-text export (UTF-16 with its mark, TAB-separated
// lines), one a line.
inline const char* const kPageTextCells = R"(
import sys
raw = open(sys.argv[1], 'rb').read()
assert raw[:2] == b'\xff\xfe', raw[:2]
for line in raw[2:].decode('utf-16-le').splitlines():
    for cell in line.split('\t'):
        if cell.strip():
            print(cell.strip())
)";

// Every text of an HTML file, one a line, as its parser reads it.
inline const char* const kHtmlTexts = R"(
import sys
from html.parser import HTMLParser
class Texts(HTMLParser):
    def handle_data(self, data):
        if data.strip():
            print(data.strip())
Texts().feed(open(sys.argv[1], encoding='utf-8').read())
)";

// The texts of what the control shows, exported to `out` as page text
// ("Text": every cell), as HTML ("Html": every text) or as PDF ("PDF":
// every line), blank ones left out.
inline std::vector<std::string> ExportedTexts(IDispatch* ctrl, const std::string& out,
                                              const std::string& format) {
    std::filesystem::remove(out);
    Put(ctrl, "exportFileName", Variant(CString::FromUtf8(out)));
    Call(ctrl, "ExportFile", {Variant(CString::FromUtf8(format))});
    const ProcessResult r = format == "PDF"    ? RunProgram({"pdftotext", "-raw", out, "-"})
                            : format == "Html" ? RunProgram({PythonProgram(), "-c", kHtmlTexts, out})
                                               : RunProgram({PythonProgram(), "-c", kPageTextCells, out});
    EXPECT_EQ(r.status, 0) << format << ": " << r.errors;
    std::vector<std::string> texts;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) {
        line.erase(0, line.find_first_not_of(" \f"));
        line.erase(line.find_last_not_of(" \r") + 1);
        if (!line.empty())
            texts.push_back(line);
    }
    return texts;
}

} // namespace zeltest
