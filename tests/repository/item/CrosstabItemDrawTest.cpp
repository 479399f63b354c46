// Crosstab items drawing one cell: the calls each of the seven item classes
// sends to every device kind, transparency, visibility, the fitted font and
// the preview's link rectangles.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "output/FakeDevices.h"
#include "platform/RecordingDC.h"
#include "repository/component/CCRColumnItem.h"
#include "repository/component/CCRDataItem.h"
#include "repository/component/CCRHeaderItem.h"
#include "repository/component/CCRRowItem.h"
#include "repository/component/CCRSumHeaderItem.h"
#include "repository/component/CCRSumItem.h"
#include "repository/component/CCRTitleItem.h"
#include "repository/item/ItemRecordingDevices.h"
#include "repository/item/ItemTestSupport.h"
#include "repository/item/ItemTextSupport.h"

namespace crosstabdrawtest {

using PropsAdjust = std::function<void(ReportItemProps&)>;
using ItemAdjust = std::function<void(CReportItem&)>;

// A cell template designed at (5, 7) in its band, 60 x 20, so that a drawn
// cell shows whether the design position leaks into the cell's corner.
ReportItemProps CellProps(const char* type, const PropsAdjust& adjust) {
    ReportItemProps props = itemtest::MakeProps(type, "CRCELL", 5, 7, 65, 27);
    props.value = CString("12");
    props.fgColor = RGB(0, 0, 128);
    props.bgColor = RGB(255, 255, 224);
    props.transparent = 0;
    props.hAlign = 2;
    props.vAlign = 1;
    props.borders[CString("B")] = CLineProperty(0, 1, RGB(0, 0, 0));
    if (adjust)
        adjust(props);
    return props;
}

struct NamedItem {
    std::string name;
    std::unique_ptr<CReportItem> item;
};

// One item of each of the seven classes from the same properties.
std::vector<NamedItem> MakeCrosstabItems(const PropsAdjust& adjust = nullptr,
                                         const ItemAdjust& setup = nullptr) {
    std::vector<NamedItem> items;
    items.push_back({"header", std::make_unique<CCRHeaderItem>(CellProps("CRHEADER", adjust))});
    items.push_back(
        {"column", std::make_unique<CCRColumnItem>(CellProps("CRCOLUMN", adjust), 0, CString("ASC"))});
    items.push_back({"row", std::make_unique<CCRRowItem>(CellProps("CRROW", adjust), 0, CString("ASC"))});
    items.push_back({"data", std::make_unique<CCRDataItem>(CellProps("CRDATA", adjust), 0,
                                                           CString("CRCOLUMN0"), CString("CRROW0"))});
    items.push_back({"sum", std::make_unique<CCRSumItem>(CellProps("CRSUM", adjust), 0,
                                                         CString("CRSUMHEADER0"), CString("CRROW0"))});
    items.push_back({"sumheader", std::make_unique<CCRSumHeaderItem>(CellProps("CRSUMHEADER", adjust), 0,
                                                                     CString("CRROW0"))});
    items.push_back(
        {"title", std::make_unique<CCRTitleItem>(CellProps("CRTITLE", adjust), 0, CString("CRROW0"))});
    for (auto& named : items) {
        named.item->SetLeftMargin(2);
        named.item->SetRightMargin(3);
        named.item->SetTopMargin(1);
        named.item->SetBottomMargin(4);
        named.item->SetWordWrap(1);
        named.item->SetLineSpace(5);
        named.item->SetTextWidth(90);
        named.item->SetTextSpace(2);
        named.item->SetStrike(1);
        named.item->SetStrikeColor(RGB(255, 0, 0));
        if (setup)
            setup(*named.item);
    }
    return items;
}

// The table of every writer and the screen, followed by a "[Pdf]" section.
std::string CrosstabCallTable(CReportItem& item, double x, double y, double scale) {
    std::string table = itemrec::RecordItemOnEveryDevice(item, x, y, scale);
    CDC reference;
    fake::Pdf1 pdf(&reference);
    item.Clone()->Draw(&pdf, x, y, scale);
    table += "[Pdf]\n";
    for (const auto& call : pdf.log.calls)
        table += call + "\n";
    return table;
}

// The lines of one "[Kind]" section of a table.
std::vector<std::string> Section(const std::string& table, const std::string& kind) {
    std::vector<std::string> lines;
    bool in = false;
    std::size_t start = 0;
    while (start < table.size()) {
        const std::size_t end = table.find('\n', start);
        const std::string line = table.substr(start, end - start);
        start = end == std::string::npos ? table.size() : end + 1;
        if (!line.empty() && line.front() == '[') {
            in = line == "[" + kind + "]";
            continue;
        }
        if (in)
            lines.push_back(line);
    }
    return lines;
}

bool HasLineStarting(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const auto& line : lines)
        if (line.compare(0, prefix.size(), prefix) == 0)
            return true;
    return false;
}

const char* const kWriterKinds[] = {"Text", "Hwp", "Hml",  "Pptx", "Docx", "Rtf",
                                    "Zel",  "Xls", "Xlsx", "Odt",  "Ods",  "Odp"};

// What a cell at (20, 30), scale 2, sends to each device: the cell's box is
// (40, 60, 120, 40) on every device; the writers get one text entry, laid
// out where they ask, with the item's record ("@" stands for it) in report
// units at the cell's own corner.
const char* const kCellRecord =
    R"(id="CRCELL" box=20,30,60,20 fg=#000080 bg=#FFFFE0 transparent=0 linkArgs=0 linkStyle="REPORT" )"
    R"(borders=(B:0/1/#000000) font="NanumGothic" fontSize=10 hAlign=2 vAlign=1 strike=1 strikeColor=#FF0000 )"
    R"(textDirectionText="H" leftMargin=2 rightMargin=3 topMargin=1 bottomMargin=4 lineSpace=5 textSpace=2 )"
    R"(textWidth=90 wordWrap=1 valueKind="Number" thickness=1)";
const char* const kOpaqueCellTable = R"([Screen]
FillRect 40,60,160,100 brush(#FFFFE0)
Polygon 40,100 160,100 160,100 40,100 pen(0,1,#000000) brush(#000000)
TextOut 124,84 "1" font(NanumGothic,-20,400,0,0) color(#000080) align(24) bk(1)
TextOut 139,84 "2" font(NanumGothic,-20,400,0,0) color(#000080) align(24) bk(1)
MoveTo 124,79
LineTo 153,79 pen(0,1,#FF0000)
[Text]
AddTextEntry 40,60,120,40 margins(2,3,1,4) text="12" lines="" shown="12" tableCell | @
[Hwp]
ClearTextLines
AppendTextLine "12"
AddTextEntry 40,60,120,40 margins(2,3,1,4) text="12" lines="12" shown="12" tableCell | @
[Hml]
ClearTextLines
AppendTextLine "12"
AddTextEntry 40,60,120,40 margins(2,3,1,4) text="12" lines="12" shown="12" tableCell | @
[Pptx]
AddTextEntry 40,60,120,40 margins(2,3,1,4) text="12" lines="" shown="12" tableCell | @
[Docx]
AddTextEntry 40,60,120,40 margins(2,3,1,4) text="12" lines="" shown="12" tableCell | @
[Rtf]
AddTextEntry 40,60,120,40 margins(2,3,1,4) text="12" lines="" shown="12" tableCell | @
[Zel]
ClearTextLines
AppendTextLine "12"
AddTextEntry 40,60,120,40 margins(2,3,1,4) text="12" lines="12" shown="12" tableCell | @
[Xls]
AddTextEntry 40,60,120,40 margins(2,3,1,4) text="12" lines="" shown="12" tableCell | @
[Xlsx]
AddTextEntry 40,60,120,40 margins(2,3,1,4) text="12" lines="" shown="12" tableCell | @
[Odt]
AddTextEntry 40,60,120,40 margins(2,3,1,4) text="12" lines="" shown="12" tableCell | @
[Ods]
AddTextEntry 40,60,120,40 margins(2,3,1,4) text="12" lines="" shown="12" tableCell | @
[Odp]
AddTextEntry 40,60,120,40 margins(2,3,1,4) text="12" lines="" shown="12" tableCell | @
[Pdf]
SetBkMode 1
SelectBrush #FFFFE0
FillRect 40,60,160,100
SelectBrush #000000
SelectPen #000000
SelectBrush #000000
Polygon 40,100 161,100 161,101 40,101
SelectBrush #000000
SelectPen #000000
SelectBrush #FFFFE0
TextOut 124,84 "1" face=NanumGothic
TextOut 139,84 "2" face=NanumGothic
SelectPen #FF0000
MoveTo 124,75
LineTo 153,75
SelectPen #000000
SelectBrush #FFFFFF
)";

// The table with the record in place of "@".
std::string WithRecord(std::string table) {
    for (std::size_t at = table.find('@'); at != std::string::npos; at = table.find('@', at))
        table.replace(at, 1, kCellRecord);
    return table;
}

} // namespace crosstabdrawtest

namespace {

using namespace crosstabdrawtest;

// Every class sends the same calls in the same order to each device, with
// the one difference of the data cell: a text box without insets where a
// format places text in boxes.
TEST(CrosstabItemDraw, CallsOfEveryClassOnEveryDevice) {
    for (auto& named : MakeCrosstabItems()) {
        SCOPED_TRACE(named.name);
        std::string expected = WithRecord(kOpaqueCellTable);
        if (named.name == "data") {
            for (std::size_t at = expected.find("tableCell |"); at != std::string::npos;
                 at = expected.find("tableCell |", at))
                expected.replace(at, 11, "tableCell insetFree |");
        }
        EXPECT_EQ(CrosstabCallTable(*named.item, 20, 30, 2.0), expected);
    }
}

// A transparent cell hands its colour with the transparent flag.
// Every class draws its text over a transparent background, whatever mode
// earlier drawing left on the device.
TEST(CrosstabItemDraw, TransparentCell) {
    const auto items = MakeCrosstabItems([](ReportItemProps& p) { p.transparent = 1; });
    for (const auto& named : items) {
        SCOPED_TRACE(named.name);
        const std::string table = CrosstabCallTable(*named.item, 20, 30, 2.0);
        // Each writer takes the transparent flag with the colour and the
        // borders, and leaves the fill out itself.
        for (const char* kind : kWriterKinds) {
            SCOPED_TRACE(kind);
            const std::string entry = Section(table, kind).back();
            EXPECT_EQ(entry.rfind("AddTextEntry ", 0), 0u) << entry;
            EXPECT_EQ(entry.find("transparent=0"), std::string::npos) << entry;
            EXPECT_NE(entry.find("bg=#FFFFE0"), std::string::npos) << entry;
            EXPECT_NE(entry.find("borders=(B:0/1/#000000)"), std::string::npos) << entry;
        }
        EXPECT_FALSE(HasLineStarting(Section(table, "Screen"), "FillRect"));
        EXPECT_FALSE(HasLineStarting(Section(table, "Pdf"), "FillRect"));
        EXPECT_EQ(Section(table, "Pdf").front(), "SetBkMode 1");

        RecordingDC screen;
        screen.SetBkMode(OPAQUE);
        named.item->Draw(&screen, 0, 0, 1.0);
        const auto texts = screen.CallsStartingWith("TextOut");
        ASSERT_FALSE(texts.empty());
        for (const auto& text : texts)
            EXPECT_NE(text.find("bk(1)"), std::string::npos) << text;
    }
}

// Without "isprint" a cell is kept off paper and every export, but still
// shown on the preview and recorded into a page document for it; without
// "ispreview" as well, nothing at all.
TEST(CrosstabItemDraw, PrintVisibility) {
    for (const bool preview : {true, false}) {
        const auto items = MakeCrosstabItems(nullptr, [preview](CReportItem& item) {
            item.SetPrintVisible(0);
            item.SetPreviewVisible(preview ? 1 : 0);
        });
        for (const auto& named : items) {
            SCOPED_TRACE(named.name + (preview ? " preview" : " hidden"));
            const std::string table = CrosstabCallTable(*named.item, 20, 30, 2.0);
            for (const char* kind : kWriterKinds) {
                if (std::string(kind) != "Zel") {
                    EXPECT_TRUE(Section(table, kind).empty()) << kind << "\n" << table;
                }
            }
            EXPECT_TRUE(Section(table, "Pdf").empty());
            const auto zel = Section(table, "Zel");
            EXPECT_EQ(HasLineStarting(zel, "AddTextEntry "), preview) << table;
            if (preview) {
                EXPECT_NE(zel.back().find("isPrint=0"), std::string::npos) << zel.back();
            }
            EXPECT_EQ(HasLineStarting(Section(table, "Screen"), "TextOut"), preview);

            RecordingDC printer;
            printer.SetPrinting(true);
            named.item->Draw(&printer, 20, 30, 2.0);
            EXPECT_TRUE(printer.Calls().empty());
        }
    }
}

// The column-based classes draw at the size that fits the cell and keep
// their designed size; the others ignore "autofont".
TEST(CrosstabItemDraw, AutoFontLastsForTheDraw) {
    const auto items = MakeCrosstabItems([](ReportItemProps& p) { p.autoFont = 1; });
    CDC reference;
    for (const auto& named : items) {
        SCOPED_TRACE(named.name);
        const bool fits =
            named.name == "column" || named.name == "row" || named.name == "data" || named.name == "sum";
        const int fitted = named.item->Clone()->CalcAutoFontSize(&reference, 1);
        ASSERT_GT(fitted, 10);
        const int expected = fits ? fitted : 10;

        itemrec::RecordingTextCDC text(&reference);
        named.item->Draw(&text, 0, 0, 1.0);
        EXPECT_NE(text.log.calls.back().find("fontSize=" + std::to_string(expected) + " "), std::string::npos)
            << text.log.calls.back();
        EXPECT_EQ(named.item->GetFontSize(), 10);

        itemrec::RecordingZelCDC zel(&reference);
        named.item->Draw(&zel, 0, 0, 1.0);
        EXPECT_NE(zel.log.calls.back().find("fontSize=" + std::to_string(expected) + " "), std::string::npos)
            << zel.log.calls.back();
        EXPECT_EQ(named.item->GetFontSize(), 10);
    }
}

// A numeric cell: the spreadsheets get the bound value, unlaid-out, with the
// mask as the cell's number format; ODS also the masked text to show.
TEST(CrosstabItemDraw, NumericCellOnSpreadsheets) {
    const auto items = MakeCrosstabItems([](ReportItemProps& p) {
        p.value = CString("1234.5");
        p.format = CString("#,##0.00");
    });
    const std::string table = CrosstabCallTable(*items[3].item, 20, 30, 2.0);
    const auto entryOf = [&table](const char* kind) {
        const auto lines = Section(table, kind);
        return lines.empty() ? std::string() : lines.back();
    };
    // ODS shows the masked text, keeping the bound value for the cell.
    const std::string ods = entryOf("Ods");
    EXPECT_NE(ods.find("text=\"1234.5\" lines=\"\" shown=\"1,234.50\" tableCell"), std::string::npos) << ods;
    for (const char* kind : {"Ods", "Xls", "Xlsx"}) {
        SCOPED_TRACE(kind);
        const std::string entry = entryOf(kind);
        EXPECT_NE(entry.find("text=\"1234.5\" lines=\"\""), std::string::npos) << entry;
        EXPECT_NE(entry.find("format=\"#,##0.00\""), std::string::npos) << entry;
        EXPECT_NE(entry.find("valueKind=\"Number\""), std::string::npos) << entry;
    }
}

// On the screen, while the preview collects click areas, every linked cell
// leaves its rectangle (moved by the page origin, the right and bottom edges
// measured from the truncated corner) and widens the preview's drawn area;
// an unlinked cell or a page not collected leaves none, and PDF never does.
TEST(CrosstabItemDraw, LinkedCellHotspotOnScreen) {
    struct Case {
        bool linked;
        int capture;
        bool pdf;
        bool expectRect;
    };
    const Case cases[] = {
        {true, 1, false, true}, {false, 1, false, false}, {true, 0, false, false}, {true, 1, true, false}};
    for (const Case& c : cases) {
        itemtext::TextTestOwner owner;
        owner.settings.linkCaptureMode = c.capture;
        owner.settings.previewMode = 1;
        owner.origin = CPoint(100, 50);
        const auto items = MakeCrosstabItems(
            [&](ReportItemProps& p) {
                p.linked = c.linked ? 1 : 0;
                p.bottomRight.x = p.topLeft.x + 61;
            },
            [&](CReportItem& item) { item.SetOwner(&owner); });
        for (const auto& named : items) {
            SCOPED_TRACE(named.name + " case " + std::to_string(&c - cases));
            owner.linkRects.clear();
            owner.extentX.clear();
            owner.extentY.clear();
            CDC reference;
            fake::Pdf1 pdf(&reference);
            RecordingDC screen;
            named.item->Draw(c.pdf ? static_cast<CDC*>(&pdf) : &screen, 11, 20, 1.5);
            if (c.expectRect) {
                ASSERT_EQ(owner.linkRects.size(), 1u);
                EXPECT_EQ(owner.linkRects[0], "CRCELL 116,80,207,110");
            } else {
                EXPECT_TRUE(owner.linkRects.empty());
            }
            if (!c.pdf) {
                ASSERT_FALSE(owner.extentX.empty());
                EXPECT_EQ(owner.extentX.back(), 109);
                EXPECT_EQ(owner.extentY.back(), 61);
            }
        }
    }
}

} // namespace
