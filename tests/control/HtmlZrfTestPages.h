#pragma once
// Pages as the report server streams them, for the tests of printHtmlZrf:
// one-page ZRF documents whose only text names the page, and the page
// stream reply of the report server fixture that sends them.

#include <string>
#include <vector>

#include "document/ZelDoc.h"
#include "document/ZelDocument.h"
#include "output/WriterDeviceContexts.h"
#include "support/ReportServerFixture.h"

namespace zeltest {

// The ZRF text of a one-page document showing the text.
inline std::string ZrfPage(const std::string& text, bool landscape = false) {
    ZelDocument document(nullptr, CString(), landscape ? 2970 : 2100, landscape ? 2100 : 2970,
                         landscape ? 2770 : 1900, landscape ? 1900 : 2770, 100, 100, CString("A4"),
                         CString(landscape ? "Landscape" : "Portrait"), CString("ko"));
    document.AddPage();
    std::unique_ptr<ZelRecordingCDC> dc = document.CreatePageDC();
    ZelItemRecord record;
    record.id = CString("T");
    record.x = 10;
    record.width = 200;
    record.height = 20;
    record.textLines = CString::FromUtf8(text);
    record.fontName = CString("Arial");
    record.fontSize = 10;
    dc->AddText(record);
    return document.GetRoot()->SaveZrfXml();
}

inline std::string PageName(int page) {
    return "page " + std::to_string(page);
}

// The page records of a page stream reply; with a hold name, the stream
// stops after the first `sent` records until the test releases that name.
inline std::string PageRecords(const std::vector<int>& order, bool landscape, size_t sent = 0,
                               const std::string& hold = std::string()) {
    std::vector<std::string> records;
    const std::string first = ZrfPage("PAGE_TEXT", landscape);
    for (size_t i = 0; i < order.size(); ++i) {
        if (!hold.empty() && i == sent)
            records.push_back("{\"hold\": " + JsonQuote(hold) + "}");
        std::string text = first;
        text.replace(text.find("PAGE_TEXT"), 9, PageName(order[i]));
        records.push_back("{\"page\": " + std::to_string(order[i]) + ", \"text\": " + JsonQuote(text) + "}");
    }
    std::string json;
    for (const std::string& record : records)
        json += (json.empty() ? "" : ", ") + record;
    return json;
}

// A page stream reply of the pages in the order given; `extra` adds reply keys.
inline std::string PageStream(const std::vector<int>& order, const std::string& extra = std::string(),
                              bool landscape = false) {
    return "{\"pages\": [" + PageRecords(order, landscape) + "]" + extra + "}";
}

// A page stream reply that sends the first `sent` pages of `order` and
// holds the rest until the test releases `hold` (the fixture's Release).
inline std::string HeldPageStream(const std::vector<int>& order, size_t sent, const std::string& hold) {
    return "{\"pages\": [" + PageRecords(order, false, sent, hold) + "]}";
}

inline std::vector<int> Pages(int first, int last) {
    std::vector<int> pages;
    for (int p = first; p <= last; ++p)
        pages.push_back(p);
    return pages;
}

} // namespace zeltest
