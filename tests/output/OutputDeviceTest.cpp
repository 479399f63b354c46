#include <gtest/gtest.h>

#include <functional>

#include "FakeDevices.h"
#include "TextTestSupport.h"
#include "export/TextCDC.h"
#include "output/OutputDevice.h"
#include "output/TextSupporter.h"

namespace {

// A device derived from a writer's class counts as that writer.
class MyPdf : public fake::Pdf2 {
public:
    using fake::Pdf2::Pdf2;
};

} // namespace

TEST(OutputDevice, ClassificationFollowsTheClassOrder) {
    CDC screen;
    fake::Text text(&screen);
    fake::Hwp hwp(&screen);
    fake::Hml hml(&screen);
    fake::Xls xls(&screen);
    fake::Xlsx xlsx(&screen);
    fake::Zel zel(&screen);
    fake::Pdf1 pdf1(&screen);
    fake::Pdf2 pdf2(&screen);
    MyPdf mine(&screen);
    RasterDC raster(4, 4);
    RecordingDC recording;
    struct Case {
        const CDC* dc;
        int kind;
    };
    for (Case c : {Case{&screen, 0}, Case{&raster, 0}, Case{&recording, 0}, Case{nullptr, 0}, Case{&text, 2},
                   Case{&hwp, 2}, Case{&hml, 2}, Case{&xls, 2}, Case{&xlsx, 2}, Case{&zel, 1}, Case{&pdf1, 6},
                   Case{&pdf2, 6}, Case{&mine, 6}}) {
        EXPECT_EQ(GetDeviceKind(c.dc), c.kind);
        // The device context's own entry point agrees.
        if (c.dc) {
            EXPECT_EQ(c.dc->GetOutputDeviceKind(), c.kind);
        }
    }
}

TEST(OutputDevice, WritersMeasureOnTheirReferenceAndDrawNothingThroughTheFacade) {
    CDC screen;
    CFont font;
    LOGFONTW lf = testsupport::LogFont(testsupport::FixedFace(), -10);
    font.CreateFontIndirect(&lf);
    fake::Text text(&screen);
    EXPECT_EQ(DeviceSelectFont(&text, -1, &font) != nullptr, true);
    // The font went to the reference: the extent is measured there.
    EXPECT_EQ(DeviceGetTextExtent(&text, 2, CString("abc")), CSize(15, 10));
    EXPECT_EQ(DeviceGetCurrentFont(&text, -1), &font);
    TEXTMETRICW tm;
    EXPECT_TRUE(DeviceGetTextMetrics(&text, 2, &tm));
    EXPECT_EQ(tm.tmAscent, 8);

    fake::Xls xls(&screen);
    CBrush brush(RGB(1, 2, 3));
    EXPECT_EQ(DeviceSelectBrush(&xls, kDeviceWriter, &brush), nullptr);
    EXPECT_EQ(xls.GetCurrentBrush() == &brush, false);
    DeviceSelectFont(&xls, kDeviceWriter, &font);
    EXPECT_EQ(xls.log.StartingWith("SelectFont").size(), 1u);
    EXPECT_EQ(DeviceSetBkMode(&xls, kDeviceWriter, TRANSPARENT), 0);
    EXPECT_EQ(DeviceGetSafeHdc(&xls, kDeviceWriter), nullptr);
    EXPECT_EQ(DeviceMoveTo(&xls, 3, 4, 5), CPoint());

    // Text goes only to the screen and the PDF device.
    fake::Zel zel(&screen);
    DeviceTextOut(&zel, -1, 1, 2, CString("x"));
    EXPECT_TRUE(zel.log.calls.empty());
    // A kind-last call with -1 on the recording device classifies it as 1
    // and its drawing primitives do nothing.
    CPoint pts[3] = {{0, 0}, {1, 0}, {1, 1}};
    EXPECT_FALSE(DevicePolygon(&zel, pts, 3, -1));
    EXPECT_FALSE(DeviceEllipse(&zel, 0, 0, 5, 5, -1));
    EXPECT_TRUE(zel.log.calls.empty());
    // A wrong kind for the device context draws nothing rather than
    // mistaking one class for another.
    DeviceRoundRect(&zel, 0, 0, 5, 5, 1, 1, 6);
    EXPECT_TRUE(zel.log.calls.empty());
}

TEST(OutputDevice, PdfOperationsAndRotatedText) {
    CDC screen;
    fake::Pdf1 pdf1(&screen);
    fake::Pdf2 pdf2(&screen);
    DeviceTextOutRotated(&pdf2, 6, 10, 20, CString("ab"), 3);
    DeviceTextOutRotated(&pdf1, 6, 10, 20, CString("ab"), 3);
    ASSERT_EQ(pdf2.log.calls.size(), 1u);
    EXPECT_EQ(pdf2.log.calls[0].substr(0, 26), "TextOutRotated 10,20 \"ab\" ");
    EXPECT_NE(pdf2.log.calls[0].find("\" 180 "), std::string::npos);
    ASSERT_EQ(pdf1.log.calls.size(), 1u);
    EXPECT_EQ(pdf1.log.calls[0].substr(0, 21), "TextOut 10,20 \"ab\" fa");

    DeviceRoundRect(&pdf2, 0, 0, 10, 10, 4, 4, -1);
    EXPECT_EQ(pdf2.log.calls.back(), "RoundRect 0,0,10,10 4,4 pen 1,0");
    CBrush brush(RGB(255, 0, 0));
    DeviceSelectBrush(&pdf2, 6, &brush);
    EXPECT_EQ(pdf2.log.calls.back(), "SelectBrush #FF0000");
    EXPECT_EQ(DeviceGetSafeHdc(&pdf2, 6), screen.GetSafeHdc());

    TextSupporter s(u"x", 0, 0, 0, 0);
    AttachPdfDevice(&screen, &s, -1);
    EXPECT_EQ(s.pdfDevice, nullptr);
    AttachPdfDevice(&pdf2, &s, -1);
    EXPECT_EQ(s.pdfDevice, &pdf2);
}

TEST(OutputDevice, PlainDeviceRotatedTextIsUnrotatedWithTheSelectedFont) {
    RecordingDC dc;
    DeviceTextOutRotated(&dc, 0, 5, 6, CString("ab"), 3);
    ASSERT_EQ(dc.Calls().size(), 1u);
    EXPECT_EQ(dc.Calls()[0].substr(0, 18), "TextOut 5,6 \"ab\" f");
}

// Measuring may leave out selecting a font that is in use already; only
// where selecting it again would change nothing on the writer and on its
// reference.
TEST(OutputDevice, AFontIsInUseOnlyWhereSelectingItAgainChangesNothing) {
    LOGFONTW lf = testsupport::LogFont(testsupport::FixedFace(), -10);
    CFont font, other, unmade;
    font.CreateFontIndirect(&lf);
    other.CreateFontIndirect(&lf);
    struct Case {
        const char* name;
        std::function<void(CDC& reference, TextCDC& writer)> setUp;
        bool inUse;
    };
    const Case cases[] = {
        {"on the writer and its reference", [&](CDC&, TextCDC& w) { w.SelectObject(&font); }, true},
        {"the reference has another font",
         [&](CDC& r, TextCDC& w) {
             w.SelectObject(&font);
             r.SelectObject(&other);
         },
         false},
        {"the writer has another font",
         [&](CDC& r, TextCDC& w) {
             w.SelectObject(&other);
             r.SelectObject(&font);
         },
         false},
        {"made again since it was selected",
         [&](CDC&, TextCDC& w) {
             w.SelectObject(&font);
             LOGFONTW bigger = testsupport::LogFont(testsupport::FixedFace(), -20);
             font.CreateFontIndirect(&bigger);
         },
         false},
        {"nothing selected", [&](CDC&, TextCDC&) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        font.CreateFontIndirect(&lf);
        CDC reference;
        fake::Text writer(&reference);
        c.setUp(reference, writer);
        EXPECT_EQ(DeviceFontInUse(&writer, -1, &font), c.inUse);
        EXPECT_EQ(DeviceFontInUse(&writer, kDeviceWriter, &font), c.inUse);
        EXPECT_FALSE(DeviceFontInUse(&writer, kDeviceZrf, &font)) << "a kind that is not the device's";
    }
    EXPECT_FALSE(DeviceFontInUse(nullptr, -1, &font));
    CDC screen;
    screen.SelectObject(&font);
    EXPECT_FALSE(DeviceFontInUse(&screen, -1, &font)) << "the screen always selects";
    fake::Text alone(nullptr);
    alone.SelectObject(&font);
    EXPECT_TRUE(DeviceFontInUse(&alone, -1, &font)) << "a writer without a reference";
    EXPECT_FALSE(DeviceFontInUse(&alone, -1, &unmade));
    CDC pdfReference;
    fake::Pdf2 pdf(&pdfReference);
    pdf.SelectObject(&font);
    EXPECT_FALSE(DeviceFontInUse(&pdf, -1, &font)) << "the PDF device always selects";
}
