// A page document drawn onto the PDF writer's device, read back by
// independent tools.

#include <gtest/gtest.h>

#include <algorithm>

#include "document/DocumentTestSupport.h"
#include "document/ZelRender.h"
#include "export/PDF/HaruPdfDevice.h"
#include "platform/Notifier.h"
#include "support/TestProcess.h"

using namespace zeldoctest;

namespace {

// The item is 250 x 30 units at x 10. Only isprint follows the argument; the preview flag stays as
// MakeText left it.
void AddPdfText(ZelDoc& doc, ZelPage& page, int y, const char16_t* value, bool printed) {
    auto text = MakeText(doc, CString(), 10, y, CString(value));
    text->width = 250;
    text->height = 30;
    text->fontid = doc.AddFont(u"Arial", 0, 14);
    text->border = CString();
    text->isprint = printed;
    page.AddTextItem(std::move(text));
}

} // namespace

TEST(ZelRenderPdfTest, TextShapesAndPageNumbersReachThePdf) {
    for (const char* tool : {"qpdf", "pdftotext", "pdftoppm"})
        ZEL_REQUIRE_PROGRAM(tool);
    RecordingMessageSink messages;
    // The scoped sink holds the address of the one above, so that one is declared first and
    // destroyed last.
    platform::ScopedMessageSink scoped{&messages};

    ZelDoc doc;
    doc.SetFontRevision(1);
    // The first page stays empty: the drawn page is the second, so ^page^ and ^totalpage^ both
    // become 2.
    doc.AddPage();
    ZelPage* page = doc.AddPage();
    AddPdfText(doc, *page, 10, u"Invoice page ^page^ of ^totalpage^", true);
    auto box = std::make_unique<ZelRectangleItem>();
    box->x = 10;
    box->y = 50;
    box->width = 100;
    box->height = 40;
    box->lineid = doc.AddLine(0, 1, doc.AddColor(RGB(0, 0, 255)));
    box->backcolorid = doc.AddColor(RGB(0, 200, 0));
    page->AddShapeItem(std::move(box));
    AddPdfText(doc, *page, 100, u"Screen only", false);

    const std::string pdf = ::testing::TempDir() + "zel-render-page.pdf";
    CDC reference;
    {
        HaruPdfWriter writer(&reference, CString::FromUtf8(pdf), 300, 150);
        ASSERT_TRUE(writer.HasDocument());
        ASSERT_EQ(writer.NewPage(), 0);
        auto dc = writer.CreateDC();
        ASSERT_TRUE(RenderZelPage(doc, 2, dc.get(), 1.0));
        // The device context goes before Save, and the writer's scope closes before the tools open
        // the file.
        dc.reset();
        ASSERT_TRUE(writer.Save());
    }
    EXPECT_EQ(zeltest::RunShell("qpdf --check " + zeltest::ShellQuote(pdf)).status, 0);
    // The text engine places characters one by one; pdftotext may read a gap
    // between two of them as a space.
    std::string read = zeltest::RunShell("pdftotext " + zeltest::ShellQuote(pdf) + " -").output;
    std::erase(read, ' ');
    EXPECT_NE(read.find("Invoicepage2of2"), std::string::npos) << read;
    // Spaces are gone by now, so the unprinted text would be found even if its letters had been
    // set apart.
    EXPECT_EQ(read.find("Screen"), std::string::npos) << read;

    // With -singlefile pdftoppm adds only .png to this prefix, no page number.
    const std::string prefix = ::testing::TempDir() + "zel-render-page";
    ASSERT_EQ(zeltest::RunShell("pdftoppm -r 72 -png -singlefile " + zeltest::ShellQuote(pdf) + " " +
                                zeltest::ShellQuote(prefix))
                  .status,
              0);
    CxImage picture;
    ASSERT_TRUE(picture.Load(CString::FromUtf8(prefix + ".png")));
    // At 72 dpi a page unit is read as one pixel, so (60, 70) is the centre of the box, which
    // spans 10 to 110 across and 50 to 90 down.
    const RGBQUAD fill = picture.GetPixelColor(60, 70, false);
    EXPECT_EQ(RGB(fill.rgbRed, fill.rgbGreen, fill.rgbBlue), RGB(0, 200, 0));
    EXPECT_TRUE(messages.Texts().empty());
}
