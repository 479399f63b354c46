#pragma once
// Shared helpers of the XLSX writer's tests: saving a workbook to a file,
// checking the package with unzip and xmllint, and reading it back with
// openpyxl (one python process per workbook).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/OOXML/XlsxWriter.h"
#include "platform/AtomicFileWriter.h"
#include "platform/CString.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace xlsxtest {

using zeltest::ScratchFolder;

// The folder of this header (the dump script lies beside it).
inline std::string TestFolder() {
    const std::string file = __FILE__;
    return file.substr(0, file.rfind('/'));
}

// Saves the workbook as `path`; false (with a test failure) when it fails.
inline bool SaveWorkbook(XlsxWriter& writer, const std::string& path) {
    platform::AtomicFileWriter out;
    if (out.TryOpen(CString::FromUtf8(path)) != 0) {
        ADD_FAILURE() << "cannot open " << path;
        return false;
    }
    CString error;
    if (!writer.Save(out, error)) {
        ADD_FAILURE() << "Save failed: " << error.ToUtf8();
        return false;
    }
    if (out.TryCommit() != 0) {
        ADD_FAILURE() << "cannot commit " << path;
        return false;
    }
    return true;
}

// unzip -t passes, and every XML part extracted from the package is well
// formed by xmllint. Returns the package's entry names, one a line.
inline std::string CheckPackage(const std::string& path, const ScratchFolder& folder) {
    const std::string quoted = zeltest::ShellQuote(path);
    const zeltest::ProcessResult test = zeltest::RunShell("unzip -t " + quoted + " 2>&1");
    EXPECT_EQ(test.status, 0) << test.output;
    const std::string out = folder.File("extracted");
    const zeltest::ProcessResult extract =
        zeltest::RunShell("rm -rf " + zeltest::ShellQuote(out) + " && unzip -q " + quoted + " -d " +
                          zeltest::ShellQuote(out) + " 2>&1");
    EXPECT_EQ(extract.status, 0) << extract.output;
    const zeltest::ProcessResult lint =
        zeltest::RunShell("cd " + zeltest::ShellQuote(out) +
                          " && find . -type f \\( -name '*.xml' -o -name '*.rels' \\) -print0 | sort -z | "
                          "xargs -0 xmllint --noout 2>&1");
    EXPECT_EQ(lint.status, 0) << lint.output;
    return zeltest::RunShell("cd " + zeltest::ShellQuote(out) + " && find . -type f | sed 's|^\\./||' | sort")
        .output;
}

// What openpyxl reads of the workbook (xlsx_dump.py), ending in "end".
inline std::string DumpWorkbook(const std::string& path) {
    const zeltest::ProcessResult dump =
        zeltest::RunProgram({zeltest::PythonProgram(), TestFolder() + "/xlsx_dump.py", path});
    EXPECT_EQ(dump.status, 0) << dump.errors;
    EXPECT_NE(dump.output.find("\nend\n"), std::string::npos) << "openpyxl printed nothing: " << dump.errors;
    return dump.output;
}

inline void ExpectLines(const std::string& dump, const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        EXPECT_NE(dump.find(line + "\n"), std::string::npos) << "missing: " << line << "\n" << dump;
}

inline void ExpectNoLine(const std::string& dump, const std::string& start) {
    EXPECT_EQ(dump.find(start), std::string::npos) << "unexpected: " << start << "\n" << dump;
}

// One part's text from the extracted package.
inline std::string ReadPart(const ScratchFolder& folder, const std::string& name) {
    return zeltest::ReadTextFile(folder.File("extracted/" + name));
}

inline XlsxPageSetupArgs PortraitA4() {
    XlsxPageSetupArgs setup;
    setup.orientation = CString("Portrait");
    setup.paper = CString("A4");
    setup.leftMargin = 36;
    setup.rightMargin = 36;
    setup.topMargin = 54;
    setup.bottomMargin = 54;
    return setup;
}

} // namespace xlsxtest
