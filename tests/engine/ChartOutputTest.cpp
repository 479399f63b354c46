// A chart on every kind of output device: screen and printer draw it, the
// page recorder receives a filled copy, the text export nothing, and every
// other export a picture of the chart with the items on it, at the
// resolution the control asks for. The PDF and XLS files are read back by
// programs of their own (poppler's pdfimages, the PNG bytes of the
// workbook, xlrd for its cells).

#include "WriterPictureEntries.h"
#include "WriterShapeEntries.h"
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "EngineTestContext.h"
#include "LayoutTestSupport.h"
#include "chart/CChart.h"
#include "chart/csupporter/CGraph.h"
#include "document/ZelDoc.h"
#include "document/ZelPage.h"
#include "document/ZelRecordingCDC.h"
#include "engine/EngineItemOwner.h"
#include "engine/ExportExcel.h"
#include "engine/ExportPDF.h"
#include "engine/ReportRun.h"
#include "export/HWP/HmlCDC.h"
#include "export/HWP/HwpCDC.h"
#include "export/ODF/OdpCDC.h"
#include "export/ODF/OdsCDC.h"
#include "export/ODF/OdtCDC.h"
#include "export/OOXML/PptxCDC.h"
#include "export/OOXML/XLSXCDC.h"
#include "export/OOXML/docx/DocxCDC.h"
#include "export/RTF/RtfCDC.h"
#include "export/TextCDC.h"
#include "export/XLS/XLSCDC.h"
#include "output/WriterDeviceContexts.h"
#include "platform/CxImage.h"
#include "platform/Notifier.h"
#include "platform/RecordingDC.h"
#include "repository/CReportForm.h"
#include "repository/component/CChartComponent.h"
#include "repository/component/ChartPictureOutput.h"
#include "repository/item/CReportItem.h"
#include "repository/item/ItemOwner.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace chart_output_test {

using zeltest::LayoutRun;
using zeltest::ScratchFolder;

// A chart of 100 x 50 report units at (10, 10) in the main band, summing
// amounts by month and product, with a black box item on it; the chart's
// own attributes and graphs are given by the caller.
std::string ChartReport(
    const std::string& chartAttributes = R"(majorgraphtype="1" dimension="2")",
    const std::string& graphs =
        R"(<Graph type="1" subtype="0" linestyle="2" bargap="20" bargroupgap="0" linethickness="1" pointsize="4" pointstyle="0" filltype="0"/>)",
    const std::string& typeExpression = "", const std::string& series = "PRODUCT",
    const std::string& size = R"(rwidth="100" rheight="50")") {
    // The caller's parts are joined into the raw text unescaped, so they must already be valid
    // XML. The drawing position comes from rx="10" and ly="0", not from ry: with DrawCopy's bases
    // 5 and 7 the chart lands at x = 5 + 10 = 15 and y = 7 + 0 = 7. An empty type expression
    // leaves its element out altogether, while an empty series still writes the attribute.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<ZelReport VERSION="4.0">
  <General oscharset="UTF-8"/>
  <PageInfo pagesize="A4" orientation="Portrait"/>
  <FontInfos><FontInfo name="Arial" size="10" style="0"/></FontInfos>
  <BorderInfos><BorderInfo/></BorderInfos>
  <SQLInfo id="SALES" type="db" dbid="DB1">
    <Sql>SELECT month, product, amount FROM sales</Sql>
    <ColumnInfo index="1" name="MONTH" type="VARCHAR"/>
    <ColumnInfo index="2" name="PRODUCT" type="VARCHAR"/>
    <ColumnInfo index="3" name="AMOUNT" type="NUMBER"/>
  </SQLInfo>
  <BC type="BC" id="ROOT" rx="0" ry="0" rwidth="500" rheight="300">
    <Band id="MP" title="Main" top="0" height="300">
      <Comp type="CHART" id="SALES_CHART" sqlid="SALES" rx="10" ry="10" )" +
           size + R"( ly="0"
            categorycolumnname="MONTH" seriescolumnname=")" +
           series + R"(" )" + chartAttributes + R"(>
        <ValueColumn name="AMOUNT" alias="Amount"/>
        <Item id="ON_CHART" type="TEXT" x1="60" y1="30" x2="90" y2="45" font="0" border="0" bgcolor="0.0.0" transparent="false">
          <ItemValue>on the chart</ItemValue>
        </Item>
        )" +
           graphs +
           (typeExpression.empty() ? "" : "<TypeExpression>" + typeExpression + "</TypeExpression>") +
           R"(
        <Axis type="0" labelvisible="true" labelfontname="Arial" labelfontsize="8" labelcolor="0.0.0" thickness="1" color="0.0.0"><LabelExpression/><Title/></Axis>
        <Axis type="1" labelvisible="true" labelfontname="Arial" labelfontsize="8" labelcolor="0.0.0" thickness="1" color="0.0.0" automax="true" automin="true"><LabelExpression/><Title/></Axis>
        <Axis type="2"><LabelExpression/><Title/></Axis>
        <Axis type="3"><LabelExpression/><Title/></Axis>
        <ChartTitle visible="false"><Expression/></ChartTitle>
        <Label><Expression/></Label>
        <Grid horizontalvisible="true"/>
        <Legend position="3" fontname="Arial" fontsize="8" fontcolor="0.0.0"><Expression/></Legend>
      </Comp>
    </Band>
  </BC>
</ZelReport>)";
}

// Two months by two products. The header names match the ColumnInfo names of the definition, and
// the tests rely on the counts: two categories and two series in a filled chart.
const char* const kSales =
    "MONTH,PRODUCT,AMOUNT\n2026-01,Coffee,340\n2026-01,Tea,90\n2026-02,Coffee,410\n2026-02,Tea,120\n";

// A loaded chart report with its rows, the chart component and a run.
struct ChartRun {
    // The order matters: the rows are added under the data set's id before the run is made, and
    // the columns are resolved last, on the component that DrawCopy later copies. A constructor
    // cannot use ASSERT, which returns from its function, so failures are only recorded here and
    // each test checks the chart pointer itself.
    explicit ChartRun(const std::string& definition) : loaded(definition) {
        EXPECT_TRUE(loaded.status.Ok()) << loaded.status.message.ToUtf8();
        loaded.AddCsvText("SALES", kSales);
        run = zeltest::MakeCountedRun(loaded);
        form = &run->GetForm();
        chart = dynamic_cast<CChartComponent*>(form->FindComponent(CString("SALES_CHART")));
        EXPECT_NE(chart, nullptr);
        if (chart)
            chart->ResolveMetaColumns(form);
    }
    // Gives the run's live settings, so a change made here counts for the next DrawCopy and stays
    // until it is changed again.
    ItemSettings& Settings() { return run->GetServices().GetEngineItemOwner().MutableSettings(); }
    // One drawing on a fresh copy, as the band layout does it.
    std::unique_ptr<CChartComponent> DrawCopy(CDC* dc, double scale = 1.0, int xBase = 5, int yBase = 7) {
        // Drawing on a copy leaves the run's own component as loaded, so one ChartRun can serve
        // many devices in turn. The copy is returned for tests that inspect the component after
        // its drawing; the others let it go at once.
        auto copy = std::make_unique<CChartComponent>(*chart);
        copy->DrawChart(form, dc, scale, xBase, yBase, nullptr);
        return copy;
    }

    // Declared first and so destroyed last, after the run made from it. The form and chart
    // pointers below own nothing and are valid only while the run lives.
    LayoutRun loaded;
    std::unique_ptr<ReportRun> run;
    CReportForm* form = nullptr;
    CChartComponent* chart = nullptr;
};

// Taking long long gives bool, COLORREF and the unsigned picture sizes one common conversion, so a
// false flag is logged as "0".
std::string Num(long long v) {
    return std::to_string(v);
}

// "WxH" of encoded picture bytes; "undecodable" when they are none.
std::string DecodedSize(const std::vector<uint8_t>& bytes) {
    CxImage picture;
    // The empty check comes first, so Decode is never given the data pointer of an empty vector.
    // Failure becomes a text instead of an assertion, which lets a test expect it as part of a log
    // line.
    if (bytes.empty() || !picture.Decode(bytes.data(), bytes.size()))
        return "undecodable";
    return Num(picture.GetWidth()) + "x" + Num(picture.GetHeight());
}

std::string PictureSize(const CxImage& picture) {
    return Num(picture.GetWidth()) + "x" + Num(picture.GetHeight());
}

// Every writer set-up call a chart makes, logged.
template <class Base> class WriterRecorder : public Base {
public:
    // The set-up overrides below only log and do not call the writer's own versions, so a test
    // sees the calls and their order while the writer's state for them stays untouched.
    explicit WriterRecorder(CDC* reference) : Base(reference) {}
    void AddPictureEntry(const PagePictureEntry& entry) override {
        zeltest::ForwardPictureEntry(*this, entry);
    }
    void SetFont(const CString& face, int style, int size) override {
        log.push_back("SetFont(" + face.ToUtf8() + "," + Num(style) + "," + Num(size) + ")");
    }
    void SetFontColor(COLORREF color) override { log.push_back("SetFontColor(" + Num(color) + ")"); }
    void SetHAlign(int align) override { log.push_back("SetHAlign(" + Num(align) + ")"); }
    void SetVAlign(int align) override { log.push_back("SetVAlign(" + Num(align) + ")"); }
    // Only whether lines were given is logged, because a test could not predict the address.
    void SetBorder(const IBorderLines* border) override {
        log.push_back(border ? "SetBorder(lines)" : "SetBorder(none)");
    }
    void SetLineSpace(int space) override { log.push_back("SetLineSpace(" + Num(space) + ")"); }
    void SetCellType(const CString& kind) override { log.push_back("SetCellType(" + kind.ToUtf8() + ")"); }
    void SetCellFormat(const CString& format) override {
        log.push_back("SetCellFormat(" + format.ToUtf8() + ")");
    }
    std::vector<std::string> log;
};

// Joins four numbers and gives them no meaning: most callers pass a position and a size, but the
// margins of a PPTX cell and the preview's rectangles are passed as left, top, right and bottom.
std::string Box(int x, int y, int w, int h) {
    return Num(x) + "," + Num(y) + "," + Num(w) + "," + Num(h);
}

class HwpRecorder : public WriterRecorder<HwpCDC> {
public:
    using WriterRecorder::WriterRecorder;
    void AddImage(int x, int y, int w, int h, std::vector<uint8_t> jpeg) override {
        // A JPEG stream begins with the bytes FF D8. The length is tested first so that the two
        // bytes exist.
        const bool isJpeg = jpeg.size() > 2 && jpeg[0] == 0xFF && jpeg[1] == 0xD8;
        log.push_back("AddImage(" + Box(x, y, w, h) + "," + (isJpeg ? "JPEG " : "not JPEG ") +
                      DecodedSize(jpeg) + ")");
    }
};

class HmlRecorder : public WriterRecorder<HmlCDC> {
public:
    using WriterRecorder::WriterRecorder;
    int AddImageData(int x, int y, int w, int h, bool cell, const CString& base64, int flags,
                     int number) override {
        // The check needs more than one full line: characters 0 to 75 are the first line, 76 and
        // 77 the line break, and at least one more must follow. A text that fits on one line is
        // therefore logged as "?".
        const std::string text = base64.ToUtf8();
        // Lines of 76 characters, CR LF between them.
        const bool lines = text.size() > 78 && text.substr(76, 2) == "\r\n";
        log.push_back("AddImageData(" + Box(x, y, w, h) + "," + Num(cell) + "," + (lines ? "base64" : "?") +
                      "," + Num(flags) + "," + Num(number) + ")");
        return 1;
    }
    void ClearTextLines() override {}
    // Logged by its name alone: the expected list does not hold it, so a call would fail the
    // comparison.
    void AddImageObject(int, int, int, int, int, const CString&, int) override {
        log.push_back("AddImageObject");
    }
};

class PptxRecorder : public WriterRecorder<PptxCDC> {
public:
    using WriterRecorder::WriterRecorder;
    CString GetItemText() const override { return CString(); }
    void AddCell(int x, int y, int w, int h, const CString& text, const CString& kind, const CRect& margins,
                 const CxImage* picture, const CString& itemText) override {
        // The picture may be null and is then logged as "none"; the last field is the item text,
        // which for a chart is expected to be "CHART_" and the component's id.
        log.push_back("AddCell(" + Box(x, y, w, h) + ",'" + text.ToUtf8() + "'," + kind.ToUtf8() + "," +
                      Box(margins.left, margins.top, margins.right, margins.bottom) + "," +
                      (picture ? PictureSize(*picture) : "none") + "," + itemText.ToUtf8() + ")");
    }
};

class DocxRecorder : public WriterRecorder<DocxCDC> {
public:
    using WriterRecorder::WriterRecorder;
    void AddImage(int x, int y, int w, int h, const CxImage& picture, int flags, int number) override {
        log.push_back("AddImage(" + Box(x, y, w, h) + "," + PictureSize(picture) + "," + Num(flags) + "," +
                      Num(number) + ")");
    }
};

class OdpRecorder : public WriterRecorder<OdpCDC> {
public:
    using WriterRecorder::WriterRecorder;
    void AddImage(int x, int y, int w, int h, const CxImage& picture, int flags) override {
        log.push_back("AddImage(" + Box(x, y, w, h) + "," + PictureSize(picture) + "," + Num(flags) + ")");
    }
};

template <class Base> class PlainImageRecorder : public WriterRecorder<Base> {
public:
    using WriterRecorder<Base>::WriterRecorder;
    void AddImage(int x, int y, int w, int h, const CxImage& picture) override {
        // The base depends on the template parameter, so log is not found by its bare name and
        // needs "this->". The ODT, ODS and XLSX writers share this recorder because they have the
        // same AddImage signature.
        this->log.push_back("AddImage(" + Box(x, y, w, h) + "," + PictureSize(picture) + ")");
    }
};

class RtfRecorder : public WriterRecorder<RtfCDC> {
public:
    using WriterRecorder::WriterRecorder;
    void AddText(int, int, int, int, const CString&) override { log.push_back("AddText"); }
    void AddImage(int x, int y, int w, int h, const CString& extension, std::vector<uint8_t> bytes) override {
        // Bytes 1 to 3 of a PNG file spell its name; byte 0 is not a letter and is left out of the
        // check. The length test keeps the indexing inside the data.
        const bool isPng = bytes.size() > 4 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G';
        log.push_back("AddImage(" + Box(x, y, w, h) + "," + extension.ToUtf8() + "," +
                      (isPng ? "PNG " : "not PNG ") + DecodedSize(bytes) + ")");
    }
};

class XlsRecorder : public WriterRecorder<XLSCDC> {
public:
    using WriterRecorder::WriterRecorder;
    void AddPicture(int x, int y, int w, int h, std::vector<uint8_t> bytes) override {
        // An entry without bytes is logged too, as "not PNG undecodable", so a picture that failed
        // can be told from one that was never sent.
        const bool isPng = bytes.size() > 4 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G';
        log.push_back("AddPicture(" + Box(x, y, w, h) + "," + (isPng ? "PNG " : "not PNG ") +
                      DecodedSize(bytes) + ")");
    }
    void AddText(double, double, double, double, const CString& text) override {
        log.push_back("AddText(" + text.ToUtf8() + ")");
    }
};

class TextRecorder : public TextCDC {
public:
    using TextCDC::TextCDC;
    void AddTextItem(double, double, double, double, const CString& text) override {
        calls.push_back(text.ToUtf8());
    }
    std::vector<std::string> calls;
};

class ZelRecorder : public ZelCDC {
public:
    void AddShapeEntry(const PageShapeEntry& entry) override { zeltest::ForwardShapeEntry(*this, entry); }
    using ZelCDC::ZelCDC;
    void AddHtmlLine(int, int, int, int, COLORREF) override {}
    int AddChart(const ZelChartRecord& record, std::unique_ptr<CObject> chart) override {
        // The parameter hides the member of the same name, hence "this->chart" below. The recorder
        // takes over the chart it is given, so a test can look at it after the drawing is done.
        log.push_back("AddChart(" + record.id.ToUtf8() + "," +
                      Box(record.x, record.y, record.width, record.height) + "," + Num(record.linked) + ")");
        this->chart.reset(dynamic_cast<CChart*>(chart.release()));
        return 1;
    }
    int EndChart() override {
        log.push_back("EndChart");
        return 0;
    }
    void AddText(const ZelItemRecord& record) override {
        log.push_back("AddText(" + record.id.ToUtf8() + ")");
    }
    std::vector<std::string> log;
    std::unique_ptr<CChart> chart;
};

// The picture's size by the control's setting, the side bound and the
// chart's size.
TEST(ChartPictureSize, ByTheSettingAndTheBound) {
    // Each side is expected to be the chart's side plus one, times the scale, cut to a whole
    // number. At scale 3 a chart of 100 x 50 gives 101 x 3 = 303 by 51 x 3 = 153; at 2.5 one of 99
    // x 49 gives 250 by 125.
    struct Case {
        double exportDS;
        int width;
        int height;
        int expectedWidth;
        int expectedHeight;
    };
    // NaN compares false with every number, so a range check that only rejects values below or
    // above its limits would let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Zero, negative values, 10.5 and NaN all end at scale 3, while 10 itself is still accepted. A
    // small positive value is not replaced: 0.001 gives 101 x 0.001 = 0.101, cut to 0, a picture
    // without pixels.
    const std::vector<Case> cases = {
        {-1.0, 100, 50, 303, 153}, {1.0, 100, 50, 101, 51},    {0.0, 100, 50, 303, 153},
        {-3.0, 100, 50, 303, 153}, {10.0, 100, 50, 1010, 510}, {10.5, 100, 50, 303, 153},
        {nan, 100, 50, 303, 153},  {2.5, 99, 49, 250, 125},    {0.001, 100, 50, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exportDS);
        const double s = ChartPictureScale(c.exportDS, c.width, c.height);
        const CSize size = ChartPictureSize(s, c.width, c.height);
        EXPECT_EQ(size.cx, c.expectedWidth);
        EXPECT_EQ(size.cy, c.expectedHeight);
    }
    // A side that would pass the bound lowers the scale of both.
    const double s = ChartPictureScale(10.0, 5000, 100);
    // The width would be 5001 x 10 = 50010 pixels at the scale asked for. Cutting to a whole
    // number may lose one pixel, so the width may end one below the bound, and the height has to
    // follow from the same lowered scale.
    const CSize size = ChartPictureSize(s, 5000, 100);
    EXPECT_GE(size.cx, kMaxChartPictureSide - 1);
    EXPECT_LE(size.cx, kMaxChartPictureSide);
    EXPECT_EQ(size.cy, static_cast<int>(std::trunc(101 * s)));
    // At scale 3 this side would be (1073741824 + 1) x 3 = 3221225475, more than a 32-bit int
    // holds, so the scale must be lowered before the size becomes an integer.
    EXPECT_LE(ChartPictureSize(ChartPictureScale(3.0, 1 << 30, 1 << 30), 1 << 30, 1 << 30).cx,
              kMaxChartPictureSide);
}

// Each writer receives the set-up and the picture call of its format, the
// picture placed over the component in report units and painted at three
// pixels a unit; no item reaches a writer as an entry of its own.
TEST(ChartOutputDevices, EachWriterReceivesItsPicture) {
    ChartRun chart(ChartReport());
    ASSERT_NE(chart.chart, nullptr);
    CDC reference;
    const std::string box = Box(15, 7, 100, 50);
    // Generic because the recorders share no common base, only a member named log. The whole log
    // is compared, so a missing call, an extra one or a changed order fails; this is also how an
    // item reaching a writer as its own entry would show.
    auto check = [&](auto& dc, const std::vector<std::string>& expected) {
        chart.DrawCopy(&dc);
        EXPECT_EQ(dc.log, expected);
    };
    const std::vector<std::string> reset = {"SetFontColor(0)", "SetFont(,-1,-1)", "SetHAlign(0)",
                                            "SetVAlign(0)"};
    // Both lists are taken by value, so the shared set-up lists are not changed and can be used
    // again for the next format.
    auto with = [&](std::vector<std::string> head, std::vector<std::string> tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    {
        SCOPED_TRACE("HWP");
        HwpRecorder dc(&reference);
        check(dc, with(reset, {"SetLineSpace(0)", "AddImage(" + box + ",JPEG 303x153)"}));
    }
    {
        SCOPED_TRACE("HML");
        HmlRecorder dc(&reference);
        // The numbers around the data are the cell flag, false and so logged as 0, then flags 0
        // and number -1.
        check(dc, with(reset, {"SetLineSpace(0)", "AddImageData(" + box + ",0,base64,0,-1)"}));
    }
    {
        SCOPED_TRACE("PPTX");
        PptxRecorder dc(&reference);
        check(dc, with(reset, {"SetLineSpace(0)", "SetBorder(none)",
                               "AddCell(" + box + ",'',IMAGE,0,0,0,0,303x153,CHART_SALES_CHART)"}));
    }
    {
        SCOPED_TRACE("DOCX");
        DocxRecorder dc(&reference);
        check(dc, with(reset, {"SetLineSpace(0)", "AddImage(" + box + ",303x153,0,-1)"}));
    }
    // The three ODF writers are expected to receive no font colour, so their list starts with the
    // font.
    const std::vector<std::string> fontAndAlign = {"SetFont(,-1,-1)", "SetHAlign(0)", "SetVAlign(0)"};
    {
        SCOPED_TRACE("ODP");
        OdpRecorder dc(&reference);
        check(dc, with(fontAndAlign, {"AddImage(" + box + ",303x153,0)"}));
    }
    {
        SCOPED_TRACE("ODT");
        PlainImageRecorder<OdtCDC> dc(&reference);
        check(dc, with(fontAndAlign, {"SetLineSpace(0)", "AddImage(" + box + ",303x153)"}));
    }
    {
        SCOPED_TRACE("ODS");
        PlainImageRecorder<OdsCDC> dc(&reference);
        check(dc, with(fontAndAlign, {"AddImage(" + box + ",303x153)"}));
    }
    {
        SCOPED_TRACE("RTF");
        RtfRecorder dc(&reference);
        check(dc, with(reset, {"AddImage(" + box + ",png,PNG 303x153)"}));
    }
    const std::vector<std::string> cellImage = {"SetCellType(Image)", "SetCellFormat()", "SetBorder(none)"};
    {
        SCOPED_TRACE("XLS");
        XlsRecorder dc(&reference);
        // The spreadsheet writers get three lists in a row: the common reset, the cell set-up and
        // then the picture itself.
        check(dc, with(with(reset, cellImage), {"AddPicture(" + box + ",PNG 303x153)"}));
    }
    {
        SCOPED_TRACE("XLSX");
        PlainImageRecorder<XLSXCDC> dc(&reference);
        check(dc, with(with(reset, cellImage), {"AddImage(" + box + ",303x153)"}));
    }
    {
        SCOPED_TRACE("exportDS 1");
        // Changes the run that the blocks above share and is not set back, so this block has to
        // stay last. The box stays 100 x 50 units; only the pixels change, to 101 x 51.
        chart.Settings().exportDS = 1.0;
        PlainImageRecorder<XLSXCDC> dc(&reference);
        check(dc, with(with(reset, cellImage), {"AddImage(" + box + ",101x51)"}));
    }
}

// A picture that cannot be made is reported: the workbook receives an entry
// without bytes (which it counts among the pictures it left out), every
// other writer nothing, with the warning.
TEST(ChartOutputDevices, APictureThatCannotBeMadeIsReported) {
    ChartRun chart(ChartReport());
    ASSERT_NE(chart.chart, nullptr);
    chart.Settings().exportDS = 0.001; // less than a pixel
    CDC reference;
    // Declared before the object that installs it, so that the sink is still alive when the
    // earlier one is put back at the end of the test.
    RecordingMessageSink messages;
    platform::ScopedMessageSink scoped(&messages);
    {
        XlsRecorder dc(&reference);
        chart.DrawCopy(&dc);
        // Calling back() on an empty vector is undefined, so the test has to stop here if nothing
        // was logged.
        ASSERT_FALSE(dc.log.empty());
        EXPECT_EQ(dc.log.back(), "AddPicture(15,7,100,50,not PNG undecodable)");
    }
    EXPECT_TRUE(messages.Texts().empty());
    {
        DocxRecorder dc(&reference);
        chart.DrawCopy(&dc);
        // Not even the set-up calls are made, so the font and alignment of this writer stay as
        // they were.
        EXPECT_TRUE(dc.log.empty());
        // The writer keeps the warning for its export to tell when the page
        // is done; nothing is shown while the page is drawn.
        EXPECT_EQ(dc.TakeWarnings(), std::vector<CString>{CString(kPictureNotWritten)});
        // Taking the warnings empties the writer's list, so a second call finds none and a warning
        // is not told twice.
        EXPECT_TRUE(dc.TakeWarnings().empty());
    }
    EXPECT_TRUE(messages.Texts().empty());
}

// The text export has no place for a chart, nor for the items on it.
TEST(ChartOutputDevices, TheTextDeviceReceivesNothing) {
    ChartRun chart(ChartReport());
    ASSERT_NE(chart.chart, nullptr);
    CDC reference;
    TextRecorder dc(&reference);
    chart.DrawCopy(&dc);
    // The definition places the item "on the chart" over the chart, so its text would be in this
    // list if the items were drawn.
    EXPECT_TRUE(dc.calls.empty());
}

// The page recorder receives a filled copy of the chart at the component's
// place, the items drawn between AddChart and EndChart; the component's
// own chart stays unfilled.
TEST(ChartOutputDevices, TheRecorderReceivesAFilledCopy) {
    ChartRun chart(ChartReport());
    ASSERT_NE(chart.chart, nullptr);
    CDC reference;
    ZelRecorder dc(&reference);
    // The copy is kept until the end because its own chart is compared with the one the recorder
    // received.
    std::unique_ptr<CChartComponent> drawn = chart.DrawCopy(&dc);
    // The first and last entries are checked separately, which needs at least two; the entries
    // between them belong to the items and are not compared here.
    ASSERT_GE(dc.log.size(), 2u);
    EXPECT_EQ(dc.log.front(), "AddChart(SALES_CHART,15,7,100,50,0)");
    EXPECT_EQ(dc.log.back(), "EndChart");
    ASSERT_NE(dc.chart, nullptr);
    ASSERT_NE(dc.chart->GetCategoryNames(), nullptr);
    EXPECT_EQ(dc.chart->GetCategoryNames()->GetSize(), 2);
    ASSERT_NE(dc.chart->GetSeriesNames(), nullptr);
    EXPECT_EQ(dc.chart->GetSeriesNames()->GetSize(), 2);
    const auto* own = dynamic_cast<const CChart*>(drawn->GetChart());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetCategoryNames(), nullptr) << "the component's chart is not filled";
}

// The page document's recorder keeps the filled copy on the page with the
// component's place and link, and the items drawn over it.
TEST(ChartOutputDevices, ThePageDocumentKeepsTheFilledChart) {
    ChartRun chart(ChartReport());
    ASSERT_NE(chart.chart, nullptr);
    // The link is set on the run's component before DrawCopy, because the copy is made from that
    // component at the moment of the drawing.
    chart.chart->SetDataLink(1);
    chart.chart->SetDataLinkTarget(CString("detail.xml"));
    CMapStringToString args;
    args.SetAt(CString("MONTH"), CString("2026-01"));
    chart.chart->SetDataLinkArgs(args);
    ZelDoc doc;
    // The recorder needs a page to record on, so the page is added before the drawing. The
    // document and the measuring context are passed as pointers and have to outlive the recorder.
    doc.AddPage();
    CDC measuring;
    ZelRecordingCDC recorder(&doc, &measuring);
    chart.DrawCopy(&recorder);
    EXPECT_EQ(recorder.GetTarget(), 0) << "the chart was ended";
    ZelPage* page = doc.GetPage(1);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->charts.GetCount(), 1);
    // A reference into the page, valid while the document lives; the count asserted above makes
    // sure that there is a chart to refer to.
    const ZelChartComponent& kept = *page->charts.GetAt(0);
    EXPECT_EQ(kept.id.ToUtf8(), "SALES_CHART");
    EXPECT_EQ(Box(kept.x, kept.y, kept.width, kept.height), Box(15, 7, 100, 50));
    EXPECT_TRUE(kept.linked);
    EXPECT_EQ(kept.linkfilename.ToUtf8(), "detail.xml");
    ASSERT_EQ(kept.linkargs.size(), 1u);
    EXPECT_EQ(kept.linkargs.begin()->second.ToUtf8(), "2026-01");
    const auto* live = dynamic_cast<const CChart*>(kept.liveChart.get());
    ASSERT_NE(live, nullptr);
    ASSERT_NE(live->GetSeriesNames(), nullptr);
    EXPECT_EQ(live->GetSeriesNames()->GetSize(), 2);
}

// What the preview collects of a page.
class PreviewCharts : public IItemPreviewSink {
public:
    // Two different values, neither of them zero, so that a missing offset or swapped axes would
    // show in the rectangle.
    CPoint GetPreviewOrigin() const override { return CPoint(100, 200); }
    void AddLinkItem(std::unique_ptr<CReportItem>) override {}
    void AddEditItem(std::unique_ptr<CReportItem>) override {}
    void SetLinkItemRect(const CString&, const CRect&) override {}
    void SetEditItemRect(const CString&, const CRect&) override {}
    void AddChart(std::unique_ptr<CReportComponent> chart, const CRect& rect) override {
        charts.push_back(std::move(chart));
        // Keeps the four edges of the rectangle, not its width and height.
        rects.push_back(Box(rect.left, rect.top, rect.right, rect.bottom));
    }
    std::vector<std::unique_ptr<CReportComponent>> charts;
    std::vector<std::string> rects;
};

// On the screen a chart the user can act on is handed to the preview with
// its page rectangle while the preview paints its page; other charts, and
// every chart outside a page paint, are not.
TEST(ChartOutputDevices, ThePreviewReceivesInteractiveCharts) {
    struct Case {
        const char* what;
        std::string attributes;
        bool painting;
        int link;
        bool registered;
    };
    const std::string plain = R"(majorgraphtype="1" dimension="2")";
    // The fields after the attributes say whether the preview paints, the data link and whether
    // the chart is expected to be handed over. The last case repeats the first with painting off,
    // so it isolates that condition; the fourth lacks all three reasons to hand the chart over.
    const std::vector<Case> cases = {
        {"viewer control", plain + R"( viewercontrol="true")", true, 0, true},
        {"tooltip", plain + R"( tooltip="true")", true, 0, true},
        {"a data link", plain, true, 1, true},
        {"nothing to act on", plain, true, 0, false},
        {"no page paint", plain + R"( viewercontrol="true")", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChartRun chart(ChartReport(c.attributes));
        ASSERT_NE(chart.chart, nullptr);
        chart.chart->SetDataLink(c.link);
        PreviewCharts preview;
        EngineItemOwner& owner = chart.run->GetServices().GetEngineItemOwner();
        owner.SetPreviewSink(&preview);
        // The page paint is simulated through this setting: 1 while the preview paints, 0
        // otherwise.
        chart.Settings().linkCaptureMode = c.painting ? 1 : 0;
        RecordingDC dc;
        chart.DrawCopy(&dc, 2.0);
        // The preview is declared after the run and destroyed before it at the end of each pass,
        // so the owner must let go of the pointer here.
        owner.SetPreviewSink(nullptr);
        if (!c.registered) {
            EXPECT_TRUE(preview.charts.empty());
            continue;
        }
        // (10 + 5) x 2 and (0 + 7) x 2 on the page, moved by the preview's
        // origin, 100 x 50 units at scale 2.
        EXPECT_EQ(preview.rects, std::vector<std::string>{Box(130, 214, 330, 314)});
        // The component that was drawn is already gone, because the result of DrawCopy was not
        // kept; what the preview holds must therefore be a copy of its own.
        ASSERT_EQ(preview.charts.size(), 1u);
        const auto* copy = dynamic_cast<const CChartBase*>(preview.charts[0].get());
        ASSERT_NE(copy, nullptr);
        const auto* filled = dynamic_cast<const CChart*>(copy->GetChart());
        ASSERT_NE(filled, nullptr);
        ASSERT_NE(filled->GetCategoryNames(), nullptr) << "the copy keeps its filled chart";
        EXPECT_EQ(filled->GetCategoryNames()->GetSize(), 2);
    }
}

// The chart as the screen draws it, the type and the major graph's line
// style it has while it draws.
class ObservingChart : public CChart {
public:
    explicit ObservingChart(const CChart& chart) : CChart(chart) {}
    // A plain CChart clone would lose the observing Draw, and the cast to ObservingChart after the
    // drawing would fail.
    std::unique_ptr<IChartModel> Clone() const override { return std::make_unique<ObservingChart>(*this); }
    void Draw(CDC* dc, int x0, int y0, double scale) override {
        // Both values are taken before the base class draws, that is, after the component has
        // applied its type expression. -99 marks a chart without a major graph and is also the
        // value of one that was never drawn.
        drawnType = GetMajorGraphType();
        drawnLineStyle = GetMajorGraph() ? GetMajorGraph()->GetLineStyle() : -99;
        CChart::Draw(dc, x0, y0, scale);
    }
    int drawnType = 0;
    int drawnLineStyle = -99;
};

// A type expression changes the chart's type for the drawing by the names
// it knows, and the look it sets for the drawing goes back afterwards.
TEST(ChartTypeExpression, ChangesTheTypeForTheDrawing) {
    struct Case {
        const char* what;
        std::string attributes;
        std::string graphs;
        std::string expression;
        std::string series;
        int typeWhileDrawing;
        int lineStyleWhileDrawing;
        int typeAfter;
    };
    const std::string bar =
        R"(<Graph type="1" subtype="0" linestyle="2" bargap="20" bargroupgap="0" linethickness="1" pointsize="4" pointstyle="0" filltype="0"/>)";
    const std::string barAndLine =
        R"(<Graph type="1" subtype="0" linestyle="2" bargap="20" bargroupgap="0" linethickness="1" pointsize="4" pointstyle="0" filltype="0"/><Graph type="4"/>)";
    // The names are matched without regard to case: 'line' gives type 4 and 'H-BAR' type 2. With
    // no series column the type stays 1 and only the line style turns to 1. A minor graph keeps
    // 'Pie' from being applied, and an unknown name changes nothing. The inner quotes make each
    // name a text within the expression.
    const std::vector<Case> cases = {
        {"'line', two series", "majorgraphtype=\"1\"", bar, "'line'", "PRODUCT", 4, 1, 4},
        {"'Line' with one series under a legend", "majorgraphtype=\"1\"", bar, "'Line'", "", 1, 1, 1},
        {"'Pie' beside a minor graph", "majorgraphtype=\"1\" minorgraphtype=\"4\"", barAndLine, "'Pie'",
         "PRODUCT", 1, 2, 1},
        {"a name outside the table", "majorgraphtype=\"1\"", bar, "'Scatter'", "PRODUCT", 1, 2, 1},
        {"'H-BAR' in capitals", "majorgraphtype=\"1\"", bar, "'H-BAR'", "PRODUCT", 2, 2, 2},
        {"no expression", "majorgraphtype=\"1\"", bar, "", "PRODUCT", 1, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChartRun chart(ChartReport(c.attributes, c.graphs, c.expression, c.series));
        ASSERT_NE(chart.chart, nullptr);
        auto copy = std::make_unique<CChartComponent>(*chart.chart);
        // The observer is put in after the component was copied and starts as a copy of its chart,
        // so it has the same graphs and settings. The run's component keeps its plain chart.
        copy->SetChart(std::make_unique<ObservingChart>(dynamic_cast<const CChart&>(*copy->GetChart())));
        RecordingDC dc;
        copy->DrawChart(chart.form, &dc, 1.0, 0, 0, nullptr);
        auto* drawn = dynamic_cast<ObservingChart*>(copy->GetChart());
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(drawn->drawnType, c.typeWhileDrawing);
        EXPECT_EQ(drawn->drawnLineStyle, c.lineStyleWhileDrawing);
        // Unlike the line style, a changed type stays on the component after the drawing: 'line'
        // leaves type 4 behind. This is harmless to the run's component because only the copy was
        // drawn.
        EXPECT_EQ(drawn->GetMajorGraphType(), c.typeAfter);
        ASSERT_NE(drawn->GetMajorGraph(), nullptr);
        // The graphs of all cases define line style 2, so the same value is expected whatever the
        // expression did.
        EXPECT_EQ(drawn->GetMajorGraph()->GetLineStyle(), 2) << "the line style goes back after the drawing";
    }
}

// The items on a chart are part of its picture: the picture with them
// differs from the one without exactly under the item's box.
TEST(ChartOutputDevices, ItemsAreInsideThePicture) {
    ChartRun chart(ChartReport());
    ASSERT_NE(chart.chart, nullptr);
    CDC reference;
    // Draws the chart once, with or without its items, and returns the picture the writer was
    // given. The items are removed from the copy only, so both drawings start from the same
    // component.
    auto picture = [&](bool items) {
        auto copy = std::make_unique<CChartComponent>(*chart.chart);
        if (!items)
            copy->SetItems({});
        PlainImageRecorder<XLSXCDC> dc(&reference);
        struct Keep : PlainImageRecorder<XLSXCDC> {
            using PlainImageRecorder::PlainImageRecorder;
            // Replaces the logging version, because here the pixels are needed. The reference is
            // used only during the call, so the picture is copied.
            void AddImage(int, int, int, int, const CxImage& p) override { kept = p; }
            CxImage kept;
        } keep(&reference);
        copy->DrawChart(chart.form, &keep, 1.0, 0, 0, nullptr);
        return keep.kept;
    };
    const CxImage with = picture(true);
    const CxImage without = picture(false);
    // With this variable set, the picture is also saved to the folder it names, to be looked at;
    // the checks do not depend on it.
    if (const char* keep = std::getenv("ZEL_CHART_OUTPUT_KEEP"))
        with.Save(CString::FromUtf8(std::string(keep) + "/chart_picture.png"), CXIMAGE_FORMAT_PNG);
    // The loop below uses 303 and 153 as fixed sizes, so a picture of another size has to end the
    // test here.
    ASSERT_EQ(PictureSize(with), "303x153");
    ASSERT_EQ(PictureSize(without), "303x153");
    const std::vector<uint32_t> a = with.GetArgbPixels();
    const std::vector<uint32_t> b = without.GetArgbPixels();
    ASSERT_EQ(a.size(), b.size());
    // The item's box (60, 30)-(90, 45) at three pixels a unit.
    int inside = 0, outside = 0, black = 0;
    for (int y = 0; y < 153; ++y)
        for (int x = 0; x < 303; ++x) {
            // The pixels lie row by row, 303 to a row: the first one of the item's box, (180, 90),
            // has the index 90 x 303 + 180 = 27450.
            const size_t i = static_cast<size_t>(y) * 303 + x;
            // The box in units times three: 60 to 90 becomes 180 to 270 and 30 to 45 becomes 90 to
            // 135. The right and bottom edges are left out, which makes 90 x 45 = 4050 pixels.
            const bool in = x >= 180 && x < 270 && y >= 90 && y < 135;
            if (a[i] != b[i])
                (in ? inside : outside) += 1;
            // The mask removes the alpha byte, so only the colour decides.
            if (in && (a[i] & 0xFFFFFF) == 0)
                ++black;
        }
    // The chart itself is there: the first series' bars in its colour.
    int firstSeries = 0;
    // Counted in the picture without items, where the black box cannot cover any of the bars.
    for (uint32_t pixel : b)
        if ((pixel & 0xFFFFFF) == 0xD9873F)
            ++firstSeries;
    EXPECT_GT(firstSeries, 50);
    EXPECT_GT(inside, 500);
    // Exactly none: apart from the item both drawings have to agree pixel for pixel. The limits
    // for the other counts are low on purpose of the check, 500 of 4050 pixels, since text covers
    // part of the background and a pixel that was already black does not count as a difference.
    EXPECT_EQ(outside, 0);
    EXPECT_GT(black, 500) << "the item's black background";
}

// The PDF export holds the chart as one picture of (rwidth + 1) x s by
// (rheight + 1) x s pixels, as poppler lists it.
TEST(ChartOutputFiles, PdfHoldsThePictureAtTheResolutionAsked) {
    ZEL_REQUIRE_PROGRAM("pdfimages");
    ScratchFolder scratch;
    struct Case {
        double exportDS;
        std::string size;
    };
    for (const Case& c : std::vector<Case>{{-1.0, "303 153"}, {1.0, "101 51"}}) {
        SCOPED_TRACE(c.exportDS);
        ChartRun chart(ChartReport());
        ASSERT_NE(chart.chart, nullptr);
        chart.Settings().exportDS = c.exportDS;
        zeltest::EngineTestContext context;
        // Adding one keeps the minus sign out of the name and the two files apart: -1 gives
        // "chart0.pdf" and 1 gives "chart2.pdf".
        const std::string path =
            scratch.File("chart" + std::to_string(static_cast<int>(c.exportDS + 1)) + ".pdf");
        context.exportFileName = CString::FromUtf8(path);
        ExportPDF exporter(*chart.run, context);
        CString error;
        ASSERT_TRUE(exporter.Run(error)) << error.ToUtf8();
        const zeltest::ProcessResult listed = zeltest::RunProgram({"pdfimages", "-list", path});
        ASSERT_EQ(listed.status, 0) << listed.errors;
        // page num type width height ...: one image line after the two heading lines.
        std::vector<std::string> images;
        // Matches only rows of page 1 whose type is "image", so the heading lines and rows of
        // another type, such as a soft mask, are passed over. The two groups are the width and the
        // height.
        const std::regex line(R"(^\s*1\s+\d+\s+image\s+(\d+)\s+(\d+)\s)");
        std::istringstream lines(listed.output);
        std::string text;
        while (std::getline(lines, text)) {
            std::smatch m;
            if (std::regex_search(text, m, line))
                images.push_back(m[1].str() + " " + m[2].str());
        }
        // Comparing the whole list also checks the number: a chart split into several pictures, or
        // written twice, would fail.
        EXPECT_EQ(images, std::vector<std::string>{c.size}) << listed.output;
    }
}

// The XLS export holds the chart as one PNG picture of the chart's size at
// three pixels a unit, and the item on the chart is no cell of the sheet.
TEST(ChartOutputFiles, XlsHoldsOnePictureAndNoItemCells) {
    ChartRun chart(ChartReport());
    ASSERT_NE(chart.chart, nullptr);
    ScratchFolder scratch;
    zeltest::EngineTestContext context;
    context.exportFileName = CString::FromUtf8(scratch.File("chart.xls"));
    ExportExcel exporter(context, *chart.run, 1, chart.run->GetPageCount(),
                         GeometryOfForm(chart.run->GetForm(), 1.0), 1.0, CString("Excel"), false);
    CString error;
    ASSERT_TRUE(exporter.Run(error)) << error.ToUtf8();
    // Each warning becomes a failure of its own without ending the test, so the workbook is still
    // examined.
    for (const CString& warning : exporter.GetWarnings())
        ADD_FAILURE() << warning.ToUtf8();
    const std::string bytes = zeltest::ReadTextFile(context.exportFilePath.ToUtf8());
    // Every PNG in the file with the size its header gives.
    const std::string signature("\x89PNG\r\n\x1a\n", 8);
    std::vector<std::string> pngs;
    // After a match the search goes on behind the eight bytes of the signature, so it always moves
    // forward.
    for (size_t at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 8)) {
        // A PNG starts with 8 bytes of signature, 4 of chunk length and 4 of chunk type; the width
        // follows at 16 and the height at 20, so 24 bytes must be there before they are read.
        ASSERT_LE(at + 24, bytes.size());
        // PNG numbers have their highest byte first. Going through uint8_t keeps a byte above 0x7F
        // from being extended with its sign; the width 303 is stored as 00 00 01 2F.
        auto be32 = [&](size_t p) {
            return (static_cast<uint32_t>(static_cast<uint8_t>(bytes[p])) << 24) |
                   (static_cast<uint32_t>(static_cast<uint8_t>(bytes[p + 1])) << 16) |
                   (static_cast<uint32_t>(static_cast<uint8_t>(bytes[p + 2])) << 8) |
                   static_cast<uint32_t>(static_cast<uint8_t>(bytes[p + 3]));
        };
        pngs.push_back(Num(be32(at + 16)) + "x" + Num(be32(at + 20)));
    }
    EXPECT_EQ(pngs, std::vector<std::string>{"303x153"});
    // Without xlrd the test ends here with the picture checked and the cells left unread.
    if (!zeltest::HavePythonChecker("xlrd"))
        return;
    // Prints the values of the cells that are not empty, from all sheets, so one search of the
    // output covers the whole workbook.
    const zeltest::ProcessResult cells = zeltest::RunProgram(
        {zeltest::PythonProgram(), "-c",
         "import sys, xlrd\nb = xlrd.open_workbook(sys.argv[1])\n"
         "print([c.value for s in b.sheets() for r in range(s.nrows) for c in s.row(r) if c.value != ''])",
         context.exportFilePath.ToUtf8()});
    ASSERT_EQ(cells.status, 0) << cells.errors;
    EXPECT_EQ(cells.output.find("on the chart"), std::string::npos) << cells.output;
}

} // namespace chart_output_test
