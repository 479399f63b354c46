#pragma once
// The sample report the Hangul export tests share: the RTF export's sample
// with a page tail band, so that a page has a header, a body and a footer
// (a root with fewer bands gets empty ones), and 70 item lines of Korean and
// Latin names, with further lines a test may add, over several pages.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "EngineTestContext.h"
#include "LayoutTestSupport.h"
#include "engine/ExportExe.h"
#include "engine/ReportRun.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace zeltest {

inline std::string HangulSampleDefinition() {
    std::string text = ReadTextFile(std::string(ZEL_TEST_DATA_DIR) + "/export/rtf/rtf_sample.xml");
    const auto replace = [&](const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
    };
    replace("<Band id=\"MP\" title=\"Main\" top=\"200\" height=\"600\">",
            "<Band id=\"MP\" title=\"Main\" top=\"200\" height=\"580\">");
    replace("rwidth=\"240\" rheight=\"600\"", "rwidth=\"240\" rheight=\"580\"");
    replace("    </Band>\n  </BC>",
            "    </Band>\n    <Band id=\"PT\" title=\"Page tail\" top=\"780\" height=\"22\">\n"
            "      <Item id=\"FOOT\" type=\"TEXT\" x1=\"0\" y1=\"2\" x2=\"200\" y2=\"20\" font=\"0\" "
            "border=\"0\"><ItemValue>꼬리 Footer</ItemValue></Item>\n    </Band>\n  </BC>");
    return text;
}

class HangulSample {
public:
    // `moreLines`: CSV lines (NAME,QTY) after the 70 items.
    explicit HangulSample(const std::string& moreLines = std::string()) : loaded(HangulSampleDefinition()) {
        EXPECT_TRUE(loaded.status.Ok()) << loaded.status.message.ToUtf8();
        std::string csv = "NAME,QTY\n";
        for (int i = 1; i <= 70; ++i)
            csv += "품목 " + std::to_string(i) + " Item" + std::to_string(i) + "," + std::to_string(i * 3) +
                   "\n";
        loaded.AddCsvText("T", csv + moreLines);
        run = MakeCountedRun(loaded);
    }

    // Exports to `path` with the exporter of export mode `mode` (the items
    // draw for its device); the error, empty when written.
    template <class Exporter> std::string ExportWith(const std::string& path, int mode, const char* option) {
        context.exportFileName = CString::FromUtf8(path);
        run->GetForm().m_exportMode = mode;
        Exporter exporter(context, *run, 1, run->GetPageCount(), GeometryOfForm(run->GetForm(), 1.0), 1.0,
                          CString(option));
        CString error;
        const bool ok = exporter.Run(error);
        run->GetForm().m_exportMode = 0;
        warnings = exporter.GetWarnings();
        EXPECT_EQ(ok, error.IsEmpty()) << error.ToUtf8();
        return ok ? std::string() : error.ToUtf8();
    }

    LayoutRun loaded;
    EngineTestContext context;
    std::unique_ptr<ReportRun> run;
    std::vector<CString> warnings;
};

// Prints "pages tables pictures lines rectangles ellipses bad-references
// bad-pictures footer-tables", then the text of every paragraph of a
// cell (its runs' CHAR elements joined), one per line.
inline const char* const kHmlCheck = R"(
import base64, sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
ids = lambda tag: {e.get('Id') for e in root.iter(tag)}
chars, paras, fills, bins = ids('CHARSHAPE'), ids('PARASHAPE'), ids('BORDERFILL'), ids('BINDATA')
bad = 0
bad += sum(1 for e in root.iter('TEXT') if e.get('CharShape') not in chars)
bad += sum(1 for e in root.iter('P') if e.get('ParaShape') is not None and e.get('ParaShape') not in paras)
bad += sum(1 for e in root.iter('CELL') if e.get('BorderFill') not in fills)
bad += sum(1 for e in root.iter('IMAGE') if e.get('BinItem') not in bins)
bad += sum(1 for e in root.iter('BINITEM') if e.get('BinData') not in bins)
png = 0
for data in root.iter('BINDATA'):
    if not base64.b64decode(''.join(data.text.split())).startswith(b'\x89PNG\r\n\x1a\n'):
        png += 1
section = root.find('BODY/SECTION')
pages = sum(1 for p in section if p.find('TEXT/HEADER') is None and p.find('TEXT/FOOTER') is None)
count = lambda tag: sum(1 for _ in root.iter(tag))
footer = sum(1 for f in root.iter('FOOTER') for _ in f.iter('TABLE'))
print(pages, count('TABLE'), count('PICTURE'), count('LINE'), count('RECTANGLE'), count('ELLIPSE'), bad, png, footer)
for cell in root.iter('CELL'):
    for p in cell.iter('P'):
        text = ''.join(''.join(c.itertext()) for c in p.iter('CHAR'))
        if text:
            print(text)
)";

struct HmlSummary {
    int pages = 0, tables = 0, pictures = 0, lines = 0, rectangles = 0, ellipses = 0, bad = 0, notPng = 0,
        footerTables = 0;
    std::string text;
};

inline HmlSummary CheckHml(const std::string& path) {
    HmlSummary s;
    const std::string out =
        RunCommand(PythonProgram() + " -c " + ShellQuote(kHmlCheck) + " " + ShellQuote(path));
    EXPECT_EQ(std::sscanf(out.c_str(), "%d %d %d %d %d %d %d %d %d", &s.pages, &s.tables, &s.pictures,
                          &s.lines, &s.rectangles, &s.ellipses, &s.bad, &s.notPng, &s.footerTables),
              9)
        << out.substr(0, 2000);
    s.text = out;
    return s;
}

} // namespace zeltest
