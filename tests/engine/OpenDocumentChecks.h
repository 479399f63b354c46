#pragma once
// What the OpenDocument export tests check of every package: unzip -t
// passes and every XML part is well formed (xmllint), and LibreOffice
// converts it to a PDF whose text and page count pdftotext and pdfinfo give.

#include <gtest/gtest.h>

#include <string>

#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace zeltest {

inline void ExpectSoundOdfPackage(const std::string& path, const ScratchFolder& scratch) {
    int status = -1;
    const std::string tested = RunCommand("unzip -t " + ShellQuote(path) + " 2>&1", &status);
    EXPECT_EQ(status, 0) << tested;
    const std::string parts = scratch.Path() + "/parts";
    RunCommand("unzip -q -o " + ShellQuote(path) + " -d " + ShellQuote(parts) + " 2>&1", &status);
    ASSERT_EQ(status, 0);
    for (const char* part :
         {"META-INF/manifest.xml", "content.xml", "meta.xml", "settings.xml", "styles.xml"}) {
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
