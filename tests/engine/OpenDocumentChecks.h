#pragma once
// What the OpenDocument export tests share: the sample report they export
// (the RTF export's sample with 70 rows of Korean and Latin names and
// quantities), and what they check of every package: unzip -t passes and
// every XML part is well formed (xmllint), and LibreOffice converts it to a
// PDF whose text and page count pdftotext and pdfinfo give.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "LayoutTestSupport.h"
#include "engine/ReportRun.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace zeltest {

// The definition of the sample report.
inline std::string OdfSampleDefinition() {
    return ReadTextFile(std::string(ZEL_TEST_DATA_DIR) + "/export/rtf/rtf_sample.xml");
}

// The loaded sample with its rows, as a run of counted pages.
inline std::unique_ptr<ReportRun> OdfSampleRun(LayoutRun& loaded, int rows = 70) {
    std::string csv = "NAME,QTY\n";
    for (int i = 1; i <= rows; ++i)
        csv += "품목 " + std::to_string(i) + " Item" + std::to_string(i) + "," + std::to_string(i * 3) + "\n";
    loaded.AddCsvText("T", csv);
    return MakeCountedRun(loaded);
}

// The numbers of the "Item<n>" texts a reader gave back, in their order:
// a long report's rows, each once and in order, are 1 .. rows.
inline std::vector<int> ItemNumbers(const std::string& text) {
    std::vector<int> numbers;
    for (size_t at = text.find("Item"); at != std::string::npos; at = text.find("Item", at + 4)) {
        size_t end = at + 4;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9')
            ++end;
        if (end > at + 4)
            numbers.push_back(std::stoi(text.substr(at + 4, end - at - 4)));
    }
    return numbers;
}

// What the python3 `script` prints for the file at `path` (sys.argv[1]);
// `status` its exit status.
inline std::string RunPythonReader(const ScratchFolder& scratch, const std::string& script,
                                   const std::string& path, int& status) {
    WriteTextFile(scratch.Path() + "/read.py", script);
    return RunCommand(PythonProgram() + " " + ShellQuote(scratch.Path() + "/read.py") + " " +
                          ShellQuote(path) + " 2>&1",
                      &status);
}

inline std::vector<int> NumbersUpTo(int rows) {
    std::vector<int> numbers;
    for (int i = 1; i <= rows; ++i)
        numbers.push_back(i);
    return numbers;
}

// The package at `path` (unpacked into a folder of its own beside it in
// the scratch folder) with the given parts.
inline void ExpectSoundOdfPackage(const std::string& path, const ScratchFolder& scratch,
                                  std::initializer_list<const char*> partNames = {
                                      "META-INF/manifest.xml", "content.xml", "meta.xml", "settings.xml",
                                      "styles.xml"}) {
    int status = -1;
    const std::string tested = RunCommand("unzip -t " + ShellQuote(path) + " 2>&1", &status);
    EXPECT_EQ(status, 0) << tested;
    const std::string name = path.substr(path.rfind('/') + 1);
    const std::string parts = scratch.Path() + "/" + name + "-parts";
    RunCommand("unzip -q -o " + ShellQuote(path) + " -d " + ShellQuote(parts) + " 2>&1", &status);
    ASSERT_EQ(status, 0);
    for (const char* part : partNames) {
        const std::string output =
            RunCommand("xmllint --noout " + ShellQuote(parts + "/" + part) + " 2>&1", &status);
        EXPECT_EQ(status, 0) << part << ": " << output;
    }
}

struct ConvertedPdf {
    std::string text;
    // -1 when the conversion or pdfinfo failed.
    int pages = -1;
};

// The package `name` in the scratch folder converted by one LibreOffice
// call (a profile of its own), as pdftotext -layout and pdfinfo read it.
inline ConvertedPdf ConvertToPdf(const ScratchFolder& scratch, const std::string& name) {
    ConvertedPdf result;
    int status = -1;
    const std::string converted =
        RunCommand("cd " + ShellQuote(scratch.Path()) +
                       " && soffice --headless --norestore -env:UserInstallation=file://" + scratch.Path() +
                       "/profile --convert-to pdf " + ShellQuote(name) + " 2>&1",
                   &status);
    EXPECT_EQ(status, 0) << converted;
    const std::string pdf = scratch.Path() + "/" + name.substr(0, name.rfind('.')) + ".pdf";
    result.text = RunCommand("pdftotext -layout " + ShellQuote(pdf) + " - 2>&1");
    const std::string info = RunCommand("pdfinfo " + ShellQuote(pdf) + " 2>&1");
    const size_t at = info.find("Pages:");
    EXPECT_NE(at, std::string::npos) << info;
    if (at != std::string::npos)
        result.pages = std::stoi(info.substr(at + 6));
    return result;
}

} // namespace zeltest
