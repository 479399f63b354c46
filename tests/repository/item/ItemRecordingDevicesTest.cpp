// The recorder itself: every writer kind gets its section, each call its
// line, and the table comparison reads the expected file.

#include <gtest/gtest.h>

#include "ItemRecordingDevices.h"
#include "ItemTestSupport.h"
#include "export/TextCDC.h"
#include "export/XLS/XLSCDC.h"

namespace {

// An item that sends a fixed entry to whichever writer it is drawn on.
class RecorderProbeItem : public ReportItemOf<RecorderProbeItem> {
public:
    using ReportItemOf::ReportItemOf;
    // The origin is added unscaled and only the item's own coordinates are multiplied by the
    // scale. At origin 0,0 and scale 1 the probe at 10,20-110,50 becomes left 10, top 20, width
    // 100, height 30.
    void Draw(CDC* dc, double x, double y, double scale) override {
        const double left = x + GetLeft() * scale;
        const double top = y + GetTop() * scale;
        const double width = GetWidth() * scale;
        const double height = GetHeight() * scale;
        auto* writer = dynamic_cast<ExportCDC*>(dc);
        // A device that is no ExportCDC has no text lines to fill, so the probe draws its top edge
        // there, which still gives that device calls to record.
        if (!writer) {
            dc->MoveTo(static_cast<int>(left), static_cast<int>(top));
            dc->LineTo(static_cast<int>(left + width), static_cast<int>(top));
            return;
        }
        writer->SetFontColor(RGB(255, 0, 0));
        // Text lines stay in a writer until they are cleared; without this the value would follow
        // whatever an earlier entry left there.
        writer->ClearTextLines();
        writer->AppendTextLine(GetValue());
        if (auto* text = dynamic_cast<TextCDC*>(dc))
            text->AddTextItem(left, top, width, height, writer->GetTextLines());
        else if (auto* zel = dynamic_cast<ZelCDC*>(dc)) {
            ZelItemRecord record;
            record.id = GetId();
            record.x = left;
            record.y = top;
            record.width = width;
            record.height = height;
            record.fgColor = RGB(255, 0, 0);
            record.textLines = writer->GetTextLines();
            zel->AddText(record);
        } else if (auto* xls = dynamic_cast<XLSCDC*>(dc))
            xls->AddText(left, top, width, height, writer->GetTextLines());
    }
};

} // namespace

TEST(ItemRecordingDevices, WritesOneSectionPerKindAndOneLinePerCall) {
    ReportItemProps props = itemtest::MakeProps("TEXT", "probe", 10, 20, 110, 50);
    // The value mixes Hangul with quotes, so the expected lines below check both the UTF-8 output
    // and the backslash put before a quote.
    props.value = CString(u"가나 \"x\"");
    RecorderProbeItem item(props);
    const std::string table = itemrec::RecordItemOnEveryDevice(item, 0, 0, 1.0);

    for (const char* kind : {"[Screen]", "[Text]", "[Hwp]", "[Hml]", "[Pptx]", "[Docx]", "[Rtf]", "[Zel]",
                             "[Xls]", "[Xlsx]", "[Odt]", "[Ods]", "[Odp]"})
        EXPECT_NE(table.find(std::string(kind) + "\n"), std::string::npos) << kind;
    EXPECT_NE(table.find("AddTextItem 10,20,100,30 \"가나 \\\"x\\\"\"\n"), std::string::npos) << table;
    EXPECT_NE(table.find("AddText id=\"probe\" box=10,20,100,30 fg=#FF0000 text=\"가나 \\\"x\\\"\"\n"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("SetFontColor #FF0000\n"), std::string::npos);
    itemrec::ExpectItemTable(table, "recorder-probe.txt");
}

TEST(ItemRecordingDevices, RecordsKeepOnlyTheFieldsThatDiffer) {
    ZelItemRecord record;
    record.id = CString(u"a");
    record.lineType = 2;
    // The record only points at this map, so the map has to outlive the RecordText call.
    BorderLineMap borders;
    borders.Set(CString(u"T"), BorderLine{0, 3, RGB(0, 0, 255)});
    record.borders = &borders;
    // The box is written even when its four numbers are zero, while the other untouched fields are
    // left out. Blue, RGB(0, 0, 255), comes out as #0000FF.
    EXPECT_EQ(itemrec::RecordText(record), "id=\"a\" box=0,0,0,0 borders=(T:0/3/#0000FF) lineType=2");
    ZelBarcodeRecord barcode;
    barcode.type = 20;
    barcode.value = CString(u"12");
    EXPECT_EQ(itemrec::BarcodeText(barcode), "type=20 value=\"12\"");
}
