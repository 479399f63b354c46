#pragma once
// Page documents made in memory for the tests that print or export them:
// one text item per page, each page with a set-up of its own.

#include <memory>
#include <vector>

#include "document/ZelDoc.h"
#include "document/ZelDocument.h"
#include "document/ZelPage.h"
#include "output/WriterDeviceContexts.h"
#include "platform/CDC.h"

namespace zeltest {

struct PageSpec {
    const char* text;
    int width;
    int height;
    const char* paper;
    const char* orientation;
};

constexpr PageSpec kA4Portrait = {"", 595, 842, "A4", "Portrait"};

// A 12-point Arial text at (20, 20) of the printable area.
inline ZelItemRecord TextAt(const char* text) {
    ZelItemRecord record;
    record.x = 20;
    record.y = 20;
    record.width = 300;
    record.height = 20;
    record.textLines = CString::FromUtf8(text);
    record.fontName = CString("Arial");
    record.fontSize = 12;
    return record;
}

// A document of one text item per page, each page with its own set-up and
// 30 points of margin all round; the document's own set-up is the first
// page's.
inline std::unique_ptr<ZelDocument> MakeDocument(CDC& measuring, const CString& path,
                                                 const std::vector<PageSpec>& pages) {
    const PageSpec& first = pages.front();
    auto document = std::make_unique<ZelDocument>(
        &measuring, path, first.width, first.height, first.width - 60, first.height - 60, 30, 30,
        CString(first.paper), CString(first.orientation), CString("ko"));
    for (const PageSpec& spec : pages) {
        document->AddPage();
        ZelPage* page = document->GetRoot()->GetCurrentPage();
        page->width = spec.width;
        page->height = spec.height;
        page->iwidth = spec.width - 60;
        page->iheight = spec.height - 60;
        page->pagesize = CString(spec.paper);
        page->orientation = CString(spec.orientation);
        document->CreatePageDC()->AddText(TextAt(spec.text));
    }
    return document;
}

} // namespace zeltest
