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
// (40, 60, 120, 40) on every device but ZRF, which keeps report units.
const char* const kOpaqueCellTable = R"([Screen]
FillRect 40,60,160,100 brush(#FFFFE0)
Polygon 40,100 160,100 160,100 40,100 pen(0,1,#000000) brush(#000000)
TextOut 124,84 "1" font(NanumGothic,-20,400,0,0) color(#000080) align(24) bk(1)
TextOut 139,84 "2" font(NanumGothic,-20,400,0,0) color(#000080) align(24) bk(1)
MoveTo 124,79
LineTo 153,79 pen(0,1,#FF0000)
[Text]
SetFont "NanumGothic" 0 10
AddTextItem 40,60,120,40 "12"
[Hwp]
ClearTextLines
AppendTextLine "12"
SetFontColor #000080
SetFont "NanumGothic" 0 10
SetUnderline 0
SetHAlign 2
SetVAlign 1
SetBackColor #FFFFE0
SetBorder B:0/1/#000000
SetLineSpace 5
SetTextWidth 90
AddText 40,60,120,40 "12" kind="" margins(2,3,1,4)
[Hml]
ClearTextLines
ClearTextLines
AppendTextLine "12"
SetFontColor #000080
SetFont "NanumGothic" 0 10
SetHAlign 2
SetVAlign 1
SetBackColor #FFFFE0
SetBorder B:0/1/#000000
SetWordWrap 1
SetTextWidth 90
SetUnderline 0
SetStrikeOut 1
SetUnderlineColor #000000
SetStrikeColor #FF0000
SetHighlightColor none
SetSuperscript 0
SetSubscript 0
AddCell 40,60,120,40 "12" kind="" style=none margins(2,3,1,4) lineSpace=5 textDirection=0 wordWrap=1 hAlign=2 vAlign=1 bandPlacement=-1
[Pptx]
SetFontColor #000080
SetUnderline 0
SetUnderlineColor #000000
SetStrikeOut 1
SetFont "NanumGothic" 0 10
SetHAlign 2
SetVAlign 1
SetCellType "Number"
SetCellFormat ""
SetTransparent 0
SetBackColor #FFFFE0
SetBorder B:0/1/#000000
SetLineSpace 5
SetWordWrap 1
SetTextDirection 0
AddText 40,60,120,40 "12" kind="" margins(2,3,1,4)
[Docx]
SetFontColor #000080
SetFont "NanumGothic" 0 10
SetHAlign 2
SetVAlign 1
SetBackColor #FFFFE0
SetBorder B:0/1/#000000
SetLineSpace 5
SetWordWrap 1
SetUnderline 0
SetUnderlineColor #000000
SetStrikeOut 1
AddCell 40,60,120,40 "12" link="" margins(2,3,1,4) lineSpace=5 textDirection=0 bandPlacement=-1
[Rtf]
SetFontColor #000080
SetFont "NanumGothic" 0 10
SetHAlign 2
SetVAlign 1
SetBackColor #FFFFE0
SetBorder B:0/1/#000000
SetLineSpace 5
SetTextWidth 90
SetWordWrap 1
SetUnderline 0
SetStrikeOut 1
AddText 40,60,120,40 "12" style=none margins(2,3,1,4)
[Zel]
ClearTextLines
AppendTextLine "12"
AddText id="CRCELL" box=20,30,60,20 fg=#000080 bg=#FFFFE0 transparent=0 linkArgs=0 linkStyle="REPORT" borders=(B:0/1/#000000) text="12" font="NanumGothic" fontSize=10 hAlign=2 vAlign=1 strike=1 strikeColor=#FF0000 textDirectionText="H" leftMargin=2 rightMargin=3 topMargin=1 bottomMargin=4 lineSpace=5 textSpace=2 textWidth=90 wordWrap=1 valueKind="Number" thickness=1
[Xls]
SetFontColor #000080
SetUnderline 0
SetFont "NanumGothic" 0 10
SetHAlign 2
SetVAlign 1
SetTextDirection 0
SetCellType "Number"
SetCellFormat ""
SetBackColor #FFFFE0
SetBorder B:0/1/#000000
AddText 40,60,120,40 "12"
[Xlsx]
SetFontColor #000080
SetUnderline 0
SetStrikeOut 1
SetFont "NanumGothic" 0 10
SetHAlign 2
SetVAlign 1
SetTextDirection 0
SetCellType "Number"
SetCellFormat ""
SetBackColor #FFFFE0
SetBorder B:0/1/#000000
AddText 40,60,120,40 "12"
[Odt]
SetFontColor #000080
SetFont "NanumGothic" 0 10
SetHAlign 2
SetVAlign 1
SetBackColor #FFFFE0
SetBorder B:0/1/#000000
SetLineSpace 5
SetTextWidth 90
SetTextSpace 2
SetUnderline 0
SetStrikeOut 1
AddText 40,60,120,40 "12" margins(2,3,1,4)
[Ods]
ClearTextLines
SetCellType "Number"
SetCellValue "12"
SetFontColor #000080
SetFont "NanumGothic" 0 10
SetHAlign 2
SetVAlign 1
SetBackColor #FFFFE0
SetTransparent 0
SetBorder B:0/1/#000000
SetUnderline 0
SetStrikeOut 1
SetCellFormat ""
AddText 40,60,120,40 "12"
[Odp]
SetFontColor #000080
SetFont "NanumGothic" 0 10
SetHAlign 2
SetVAlign 1
SetBackColor #FFFFE0
SetTransparent 0
SetBorder B:0/1/#000000
SetUnderline 0
SetStrikeOut 1
AddText 40,60,120,40 "12" margins(2,3,1,4)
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

} // namespace crosstabdrawtest

namespace {

using namespace crosstabdrawtest;

// Every class sends the same calls in the same order to each device, with
// the one difference of the data cell on presentations: a text box without
// insets.
TEST(CrosstabItemDraw, CallsOfEveryClassOnEveryDevice) {
    for (auto& named : MakeCrosstabItems()) {
        SCOPED_TRACE(named.name);
        std::string expected = kOpaqueCellTable;
        if (named.name == "data") {
            const std::string inset = "AddText 40,60,120,40 \"12\" kind=\"\" margins(2,3,1,4)";
            const std::size_t pptx = expected.find("[Pptx]");
            const std::size_t at = expected.find(inset, pptx);
            ASSERT_NE(at, std::string::npos);
            expected.replace(at, inset.size(), "AddText 40,60,120,40 \"12\" kind=\"\" margins(0,0,0,0)");
        }
        EXPECT_EQ(CrosstabCallTable(*named.item, 20, 30, 2.0), expected);
    }
}

// A transparent cell gets no background where a format drops it; the
// presentation and ODS formats take the colour with the transparent flag.
// Every class draws its text over a transparent background, whatever mode
// earlier drawing left on the device.
TEST(CrosstabItemDraw, TransparentCell) {
    const auto items = MakeCrosstabItems([](ReportItemProps& p) { p.transparent = 1; });
    for (const auto& named : items) {
        SCOPED_TRACE(named.name);
        const std::string table = CrosstabCallTable(*named.item, 20, 30, 2.0);
        for (const char* kind : {"Hwp", "Hml", "Docx", "Odt", "Rtf", "Xls", "Xlsx"}) {
            SCOPED_TRACE(kind);
            const auto lines = Section(table, kind);
            EXPECT_FALSE(HasLineStarting(lines, "SetBackColor")) << table;
            EXPECT_TRUE(HasLineStarting(lines, "SetBorder B:0/1/#000000"));
        }
        for (const char* kind : {"Pptx", "Odp", "Ods"}) {
            SCOPED_TRACE(kind);
            const auto lines = Section(table, kind);
            EXPECT_TRUE(HasLineStarting(lines, "SetBackColor #FFFFE0"));
            EXPECT_TRUE(HasLineStarting(lines, "SetTransparent 1"));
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
            EXPECT_EQ(HasLineStarting(zel, "AddText id=\"CRCELL\""), preview) << table;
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
        EXPECT_EQ(text.log.calls.front(), "SetFont \"NanumGothic\" 0 " + std::to_string(expected));
        EXPECT_EQ(named.item->GetFontSize(), 10);

        itemrec::RecordingZelCDC zel(&reference);
        named.item->Draw(&zel, 0, 0, 1.0);
        EXPECT_NE(zel.log.calls.back().find("fontSize=" + std::to_string(expected) + " "), std::string::npos)
            << zel.log.calls.back();
        EXPECT_EQ(named.item->GetFontSize(), 10);
    }
}

// A numeric cell: ODS gets the bound value as the cell value and the masked
// text to show; the spreadsheets get the bound value with the mask as the
// cell's number format.
TEST(CrosstabItemDraw, NumericCellOnSpreadsheets) {
    const auto items = MakeCrosstabItems([](ReportItemProps& p) {
        p.value = CString("1234.5");
        p.format = CString("#,##0.00");
    });
    const std::string table = CrosstabCallTable(*items[3].item, 20, 30, 2.0);
    const auto ods = Section(table, "Ods");
    const std::vector<std::string> odsExpected = {"ClearTextLines", "SetCellType \"Number\"",
                                                  "SetCellValue \"1234.5\"", "SetFontColor #000080"};
    ASSERT_GE(ods.size(), odsExpected.size());
    EXPECT_EQ(std::vector<std::string>(ods.begin(), ods.begin() + 4), odsExpected);
    EXPECT_EQ(ods.back(), "AddText 40,60,120,40 \"1,234.50\"");
    for (const char* kind : {"Xls", "Xlsx"}) {
        SCOPED_TRACE(kind);
        const auto lines = Section(table, kind);
        EXPECT_TRUE(HasLineStarting(lines, "SetCellFormat \"#,##0.00\""));
        EXPECT_EQ(lines.back(), "AddText 40,60,120,40 \"1234.5\"");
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
