#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <sstream>

#include "PdfTestSupport.h"
#include "export/PDF/BaseFont.h"
#include "export/PDF/Document.h"
#include "export/PDF/GlyphNames.h"
#include "export/PDF/PdfDocument.h"
#include "export/PDF/PdfEncodings.h"
#include "export/PDF/PdfFileStream.h"
#include "export/PDF/PdfFontRegistry.h"
#include "export/PDF/PdfFontUsage.h"
#include "export/PDF/PdfPageCanvas.h"
#include "export/PDF/PdfPageDevice.h"
#include "export/PDF/PdfWriter.h"
#include "platform/CDC.h"
#include "platform/CodePage.h"
#include "platform/CxImage.h"
#include "platform/FontEngine.h"
#include "platform/Notifier.h"

using namespace pdftest;

namespace {

constexpr float kPageWidth = 595, kPageHeight = 842;

std::string Text(const PdfPageCanvas& canvas) {
    const PdfOutputBuffer& b = canvas.GetBuffer();
    return std::string(reinterpret_cast<const char*>(b.Bytes()), static_cast<size_t>(b.Size()));
}

// The lines written since the mark.
std::string Since(const PdfPageCanvas& canvas, size_t mark) {
    return Text(canvas).substr(mark);
}

std::unique_ptr<CFont> MakeFont(const char16_t* face, int height, int weight = FW_NORMAL, bool italic = false,
                                int escapement = 0) {
    auto font = std::make_unique<CFont>();
    font->CreateFont(height, 0, escapement, 0, weight, italic ? 1 : 0, 0, 0, 0, 0, 0, 0, 0, face);
    return font;
}

class PdfPageDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitPdfFontCaches();
        InitPdfEncodingMaps();
        BaseFont::InitPdfStandardFontNames();
        auto memory = std::make_unique<MemoryStream>();
        writer = PdfWriter::Create(document, std::move(memory));
        document.Open();
        canvas = writer->GetDirectContent();
        device = std::make_unique<PdfPageDevice>(&reference, canvas, kPageWidth, kPageHeight, &registry);
    }
    size_t Mark() const { return static_cast<size_t>(canvas->Size()); }
    // The text bytes the page's font gives for the text, as a literal string.
    std::string Literal(const CString& text) const {
        const std::optional<std::vector<uint8_t>> bytes = canvas->GetCurrentFont()->ConvertToBytes(text);
        const std::vector<uint8_t> lit =
            PdfPageCanvas::EscapeString(bytes->data(), static_cast<int>(bytes->size()));
        return std::string(lit.begin(), lit.end());
    }

    CDC reference;
    PdfFontRegistry registry;
    Document document;
    PdfWriter* writer = nullptr;
    PdfPageCanvas* canvas = nullptr;
    std::unique_ptr<PdfPageDevice> device;
};

TEST_F(PdfPageDeviceTest, ConstructionSetsTheLineWidthAndSavesTheState) {
    EXPECT_EQ(Text(*canvas), "0.5 w\nq\n");
    device.reset();
    EXPECT_EQ(Text(*canvas), "0.5 w\nq\nQ\n"); // the state is closed on the same page
    {
        PdfPageDevice second(&reference, canvas, kPageWidth, kPageHeight, &registry);
        canvas->Reset(); // the page was turned under the device
        PdfPageDevice third(&reference, canvas, kPageWidth, kPageHeight, &registry);
    }
    // The next page gets the third device's "q" and "Q", not the second's "Q".
    EXPECT_EQ(Text(*canvas), "0.5 w\nq\nQ\n");
}

TEST_F(PdfPageDeviceTest, WorkedExampleOfTextOut) {
    const auto font = MakeFont(u"Arial", -12);
    device->SelectObject(font.get());
    device->SetTextColor(RGB(255, 0, 0));
    ZEL_REQUIRE_CHECKER(
        registry.CreateFontForFace(CString("Arial")) ? "" : "no TrueType font for Arial (fonts-liberation2)");
    const size_t mark = Mark();
    ASSERT_TRUE(device->TextOut(10, 20, CString("A")));
    device->EndTextRun();
    // The fill colour is written when the text needs it; filled glyphs
    // need no stroke colour, line width or saved state.
    EXPECT_EQ(Since(*canvas, mark),
              "1 0 0 rg\nBT\n/F1 12 Tf\n10 822 Td\n" + Literal(CString("A")) + "Tj\nET\n");
    // The colour in force is not written again.
    const size_t second = Mark();
    device->SetViewportOrg(36, 40);
    ASSERT_TRUE(device->TextOut(10, 20, CString("A")));
    device->EndTextRun();
    EXPECT_EQ(Since(*canvas, second), "BT\n/F1 12 Tf\n46 782 Td\n" + Literal(CString("A")) + "Tj\nET\n");
    // Empty texts write nothing.
    const size_t empty = Mark();
    EXPECT_TRUE(device->TextOut(1, 1, CString()));
    device->TextOutRotated(1, 1, CString(), 90);
    EXPECT_EQ(Mark(), empty);
}

TEST_F(PdfPageDeviceTest, SimulatedStylesAndRotation) {
    ZEL_REQUIRE_CHECKER(
        registry.CreateFontForFace(CString("Arial")) ? "" : "no TrueType font for Arial (fonts-liberation2)");
    // IPAGothic has no bold or italic face: both are simulated. Arial's
    // family has both, which are drawn as they are.
    ZEL_REQUIRE_CHECKER(platform::ResolveFontFace(u"IPAGothic", FW_BOLD, true).syntheticBold
                            ? ""
                            : "no IPAGothic without a bold face (fonts-ipafont-gothic)");
    struct Case {
        const char* what;
        const char16_t* face;
        int weight;
        bool italic;
        int escapement;
        int angle; // -1: TextOut
        const char* matrix;
        bool fakeBold;
        const char* font; // the embedded font's name holds it
    } cases[] = {
        {"italic", u"IPAGothic", FW_NORMAL, true, 0, -1, "1 0 0.2 1 10 822 Tm", false, "IPAGothic"},
        {"italic with escapement", u"IPAGothic", FW_NORMAL, true, 10, -1, "1 0 -0.1 1 10 822 Tm", false,
         "IPAGothic"},
        {"bold", u"IPAGothic", FW_BOLD, false, 0, -1, "1 0 0 1 10 822 Tm", true, "IPAGothic"},
        {"semi-bold is plain", u"IPAGothic", 600, false, 0, -1, "10 822 Td", false, "IPAGothic"},
        {"rotated plain, angle 0", u"IPAGothic", FW_NORMAL, false, 0, 0, "10 822 Td", false, "IPAGothic"},
        {"rotated plain, angle 90", u"IPAGothic", FW_NORMAL, false, 0, 90, "0 -1 1 0 10 822 Tm", false,
         "IPAGothic"},
        {"rotated bold italic, angle 0", u"IPAGothic", FW_BOLD, true, 0, 0, "1 0 0.2 1 10 822 Tm", true,
         "IPAGothic"},
        {"the family's italic face", u"Arial", FW_NORMAL, true, 0, -1, "1 0 0 1 10 822 Tm", false, "Italic"},
        {"the family's bold face", u"Arial", FW_BOLD, false, 0, -1, "1 0 0 1 10 822 Tm", false, "Bold"},
        {"the family's bold italic face", u"Arial", FW_BOLD, true, 0, -1, "1 0 0 1 10 822 Tm", false,
         "BoldItalic"},
    };
    for (const Case& c : cases) {
        const auto font = MakeFont(c.face, -12, c.weight, c.italic, c.escapement);
        device->SelectObject(font.get());
        const size_t mark = Mark();
        if (c.angle < 0)
            device->TextOut(10, 20, CString("Ab"));
        else
            device->TextOutRotated(10, 20, CString("Ab"), c.angle);
        device->EndTextRun();
        const std::string drawn = Since(*canvas, mark);
        EXPECT_NE(drawn.find(std::string("\n") + c.matrix + "\n"), std::string::npos) << c.what << "\n"
                                                                                      << drawn;
        EXPECT_EQ(drawn.find("2 Tr\n0.3 w\n") != std::string::npos, c.fakeBold) << c.what << "\n" << drawn;
        EXPECT_EQ(drawn.find("0 Tr\nET\n") != std::string::npos, c.fakeBold) << c.what;
        // Stroked glyphs take their colour and width in a saved state of
        // their own; filled text of TextOut needs none.
        const bool saved = c.angle >= 0 || c.fakeBold;
        EXPECT_EQ(drawn.rfind("q\n", drawn.find("BT\n")) != std::string::npos, saved) << c.what << "\n"
                                                                                      << drawn;
        EXPECT_EQ(drawn.find("ET\nQ\n") != std::string::npos, saved) << c.what << "\n" << drawn;
        const PdfFontUsage* usage = canvas->GetCurrentFont();
        ASSERT_NE(usage, nullptr) << c.what;
        EXPECT_NE(usage->GetBaseFont()->PostScriptName().ToUtf8().find(c.font), std::string::npos)
            << c.what << ": " << usage->GetBaseFont()->PostScriptName().ToUtf8();
    }
}

TEST_F(PdfPageDeviceTest, TextInOneFontAndColourSharesOneTextObject) {
    ZEL_REQUIRE_CHECKER(
        registry.CreateFontForFace(CString("Arial")) ? "" : "no TrueType font for Arial (fonts-liberation2)");
    const auto plain = MakeFont(u"Arial", -12);
    const auto bold = MakeFont(u"Arial", -12, FW_BOLD);
    device->SelectObject(plain.get());
    const size_t mark = Mark();
    // A character at a time, as spaced-out text is set; setting the same
    // colour again keeps the object open.
    device->SetTextColor(RGB(0, 0, 0));
    ASSERT_TRUE(device->TextOut(10, 20, CString("A")));
    device->SetTextColor(RGB(0, 0, 0));
    ASSERT_TRUE(device->TextOut(17, 20, CString("B")));
    ASSERT_TRUE(device->TextOut(24, 30, CString("C")));
    const std::string a = Literal(CString("A")), b = Literal(CString("B")), c = Literal(CString("C"));
    // A line ends the object; the line width is still the 0.5 of the
    // page, so a pen of 2 writes its 1 point.
    device->DrawStyledLine(0, 40, 50, 40, 2, PS_SOLID);
    EXPECT_EQ(Since(*canvas, mark), "0 0 0 rg\nBT\n/F1 12 Tf\n10 822 Td\n" + a + "Tj\n7 0 Td\n" + b +
                                        "Tj\n7 -10 Td\n" + c + "Tj\nET\n1 w\n0 802 m\n50 802 l\nS\n");

    // Another style, colour or font size begins a new object.
    const struct {
        const char* what;
        std::function<void()> change;
    } breaks[] = {
        {"style", [&] { device->SelectObject(bold.get()); }},
        {"colour", [&] { device->SetTextColor(RGB(255, 0, 0)); }},
        {"size", [&] { device->SelectObject(MakeFont(u"Arial", -9).get()); }},
    };
    for (const auto& change : breaks) {
        device->SelectObject(plain.get());
        device->SetTextColor(RGB(0, 0, 0));
        device->TextOut(0, 100, CString("x"));
        const size_t before = Mark();
        change.change();
        device->TextOut(8, 100, CString("y"));
        const std::string out = Since(*canvas, before);
        EXPECT_EQ(out.find("ET\n"), out.rfind("ET\n", out.find("BT\n"))) << change.what << "\n" << out;
        EXPECT_NE(out.find("BT\n"), std::string::npos) << change.what << "\n" << out;
    }
    device->EndTextRun();
    device->EndTextRun(); // nothing open: nothing written
    EXPECT_EQ(Text(*canvas).substr(Text(*canvas).size() - 3), "ET\n");
}

TEST_F(PdfPageDeviceTest, ABoldFontFileIsNotMadeBolderAgain) {
    ScratchFolder folder;
    const std::string bold = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";
    ZEL_REQUIRE_CHECKER(FileExists(bold) ? "" : "fonts-liberation2 is needed");
    RunCommand("ln -s " + Quote(bold) + " " + Quote(folder.File("bold.ttf")));
    PdfFontRegistry scanned;
    scanned.SetPlatformLookup(false);
    ASSERT_EQ(scanned.ScanFolder(CString::FromUtf8(folder.Path())), 1);
    PdfPageDevice dc(&reference, canvas, kPageWidth, kPageHeight, &scanned);
    const auto font = MakeFont(u"Liberation Sans Bold", -12, FW_BOLD);
    dc.SelectObject(font.get());
    const size_t mark = Mark();
    ASSERT_TRUE(dc.TextOut(10, 20, CString("Ab")));
    dc.EndTextRun();
    const std::string drawn = Since(*canvas, mark);
    EXPECT_NE(drawn.find("Tm\n"), std::string::npos) << drawn;
    EXPECT_EQ(drawn.find("Tr"), std::string::npos) << drawn;
}

TEST_F(PdfPageDeviceTest, ShapesFillOrStrokeAsTheyShould) {
    const CPoint triangle[] = {{0, 0}, {10, 0}, {5, 10}};
    const auto last = [this](size_t mark) {
        const std::string s = Since(*canvas, mark);
        return s.empty() ? std::string() : s.substr(s.rfind('\n', s.size() - 2) + 1);
    };
    size_t mark = Mark();
    device->SelectStockObject(NULL_BRUSH);
    device->Polygon(triangle, 3);
    EXPECT_EQ(last(mark), "S\n");
    CBrush blue(RGB(0, 0, 255));
    mark = Mark();
    device->SelectBrush(&blue);
    device->Polygon(triangle, 3);
    EXPECT_EQ(Since(*canvas, mark).substr(0, 9), "0 0 1 rg\n");
    EXPECT_EQ(last(mark), "f\n");
    device->SelectStockObject(NULL_BRUSH);
    mark = Mark();
    device->FillEllipse(0, 0, 10, 10);
    EXPECT_EQ(last(mark), "f\n");
    device->SelectBrush(&blue);
    mark = Mark();
    device->Ellipse(0, 0, 10, 10);
    EXPECT_EQ(last(mark), "S\n");
    mark = Mark();
    device->FillPie(0, 0, 10, 10, 0, 90);
    EXPECT_EQ(last(mark), "f\n");
    mark = Mark();
    device->Arc(0, 0, 10, 10, 0, 90);
    EXPECT_EQ(last(mark), "S\n");
    // No segment, no paint operator.
    mark = Mark();
    device->FillEllipse(10, 10, 0, 0);
    device->Polygon(triangle, 0);
    device->Polygon(nullptr, 3);
    EXPECT_EQ(Since(*canvas, mark), "");
    // A hollow brush fills nothing.
    CBrush hollow;
    hollow.CreateNullBrush();
    mark = Mark();
    device->FillRect(CRect(0, 0, 5, 5), &hollow);
    device->FillRect(CRect(0, 0, 5, 5), nullptr);
    EXPECT_EQ(Since(*canvas, mark), "");
    mark = Mark();
    device->FillRect(CRect(0, 0, 5, 5), &blue);
    // Blue is in force already.
    EXPECT_EQ(Since(*canvas, mark), "0 842 m\n5 842 l\n5 837 l\n0 837 l\n0 842 l\nh\nf\n");
}

TEST_F(PdfPageDeviceTest, PenWidthsInsetsAndLines) {
    size_t mark = Mark();
    device->DrawStyledRect(0, 0, 10, 10, 1, PS_SOLID); // the width of construction: nothing new
    EXPECT_EQ(Since(*canvas, mark), "0 842 m\n10 842 l\n10 832 l\n0 832 l\n0 842 l\nh\nS\n");
    mark = Mark();
    device->DrawStyledRect(0, 0, 10, 10, 2, PS_SOLID); // the outer edge stays where width 1 has it
    EXPECT_EQ(Since(*canvas, mark),
              "1 w\n0.25 841.75 m\n9.75 841.75 l\n9.75 832.25 l\n0.25 832.25 l\n0.25 841.75 l\nh\nS\n");
    mark = Mark();
    // Dotted (w on, 2w off): the sides as the screen draws them, each
    // starting its pattern at its own end.
    device->DrawStyledRect(0, 0, 10, 10, 4, 1);
    EXPECT_EQ(Since(*canvas, mark),
              "2 w\n[4 8] 0 d\n0.75 841.25 m\n9.25 841.25 l\n0.75 841.25 m\n0.75 832.75 l\n"
              "9.25 841.25 m\n9.25 832.75 l\n0.75 832.75 m\n9.25 832.75 l\nS\n");
    mark = Mark();
    device->DrawStyledLine(10, 0, 10, 20, 3, PS_SOLID); // vertical: half a point right
    EXPECT_EQ(Since(*canvas, mark), "1.5 w\n[] 0 d\n10.5 842 m\n10.5 822 l\nS\n");
    mark = Mark();
    device->DrawStyledLine(0, 5, 20, 5, 3, PS_SOLID); // horizontal: down the page
    EXPECT_EQ(Since(*canvas, mark), "0 836.5 m\n20 836.5 l\nS\n");
    mark = Mark();
    device->DrawStyledLine(0, 0, 20, 10, 3, PS_SOLID); // sloped: where it is
    EXPECT_EQ(Since(*canvas, mark), "0 842 m\n20 832 l\nS\n");
    mark = Mark();
    device->RoundRect(0, 0, 20, 20, 4, 4, 4, PS_SOLID);
    EXPECT_EQ(Since(*canvas, mark).substr(0, 4), "2 w\n");
    EXPECT_NE(Since(*canvas, mark).find(" m\n"), std::string::npos);
}

TEST_F(PdfPageDeviceTest, LineTypesBecomeDashPatternsScaledByThePenWidth) {
    // The line type (0 solid, 1 dotted, 2 dashed, 3 dash-dot) as the screen
    // cuts it into pieces; a pattern is written only when it changes.
    const struct {
        int type, width;
        const char* written;
    } cases[] = {
        {1, 2, "1 w\n[2 4] 0 d\n"},
        {1, 2, ""}, // the same pattern again: nothing new
        {2, 2, "[4 4] 0 d\n"},
        {2, 6, "3 w\n[12 12] 0 d\n"},
        {3, 1, "0.5 w\n[5 3 1 3] 0 d\n"},
        {0, 1, "[] 0 d\n"},
        {0, 1, ""},
        {-1, 1, ""}, // no line type: solid as well
        {7, 1, ""},
    };
    for (const auto& c : cases) {
        const size_t mark = Mark();
        device->DrawStyledLine(0, 5, 20, 5, c.width, c.type);
        const std::string out = Since(*canvas, mark);
        // What comes before the line's own "m".
        const size_t line = out.rfind('\n', out.find(" m\n"));
        EXPECT_EQ(line == std::string::npos ? std::string() : out.substr(0, line + 1), c.written)
            << c.type << " " << c.width << ": " << out;
    }
    // Plain lines, strokes and outlines after a patterned line are solid.
    const std::function<void()> strokes[] = {
        [&] { device->LineTo(30, 30); },
        [&] { device->Ellipse(0, 0, 10, 10); },
        [&] { device->Arc(0, 0, 10, 10, 0, 90); },
        [&] { device->RoundRect(0, 0, 20, 20, 4, 4, 1, 0); },
        [&] { device->SelectStockObject(NULL_BRUSH), device->Polygon(std::array<CPoint, 3>{}.data(), 3); },
    };
    for (const auto& stroke : strokes) {
        device->DrawStyledRect(0, 0, 10, 10, 1, 2);
        const size_t mark = Mark();
        stroke();
        EXPECT_EQ(Since(*canvas, mark).substr(0, 7), "[] 0 d\n") << Since(*canvas, mark);
    }
    // A rounded outline is cut in the pattern of the square box's lines.
    for (const auto& [type, written] : {std::pair<int, const char*>{2, "[4 4] 0 d\n"},
                                        {3, "[10 6 2 6] 0 d\n"},
                                        {1, "[2 4] 0 d\n"},
                                        {0, "[] 0 d\n"}}) {
        device->DrawStyledRect(0, 0, 10, 10, 1, 3);
        const size_t mark = Mark();
        device->RoundRect(0, 0, 20, 20, 4, 4, 2, type);
        const std::string out = Since(*canvas, mark);
        EXPECT_NE(out.find(written), std::string::npos) << type << ": " << out;
    }
    // No width, or one beyond any number, gives no pattern.
    EXPECT_TRUE(LineDashPattern(2, 0).empty());
    EXPECT_TRUE(LineDashPattern(2, std::numeric_limits<double>::infinity()).empty());
}

TEST_F(PdfPageDeviceTest, LinesStartFromTheLastMoveToPoint) {
    size_t mark = Mark();
    device->MoveTo(0, 0);
    device->LineTo(0, 10);
    EXPECT_EQ(Since(*canvas, mark), "0 842 m\n0 832 l\nS\n");
    // The last point stays (0, 0), and the page gets it again: after "S"
    // a PDF path has no current point.
    mark = Mark();
    device->LineTo(5, 20);
    EXPECT_EQ(Since(*canvas, mark), "0 842 m\n5 822 l\nS\n");
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    mark = Mark();
    device->SelectPen(&red);
    device->SetColor(RGB(0, 255, 0));
    // The fill colour waits for something to fill.
    EXPECT_EQ(Since(*canvas, mark), "1 0 0 RG\n0 1 0 RG\n");
    CBrush green(RGB(0, 255, 0));
    mark = Mark();
    device->FillRect(CRect(0, 0, 1, 1), &green);
    EXPECT_EQ(Since(*canvas, mark).substr(0, 9), "0 1 0 rg\n");
    mark = Mark();
    device->SelectPen(&red);
    device->SelectPen(&red); // red is in force: written once
    EXPECT_EQ(Since(*canvas, mark), "1 0 0 RG\n");
}

TEST_F(PdfPageDeviceTest, FontsSelectThroughTheReference) {
    const auto font = MakeFont(u"Arial", -12);
    EXPECT_EQ(device->SelectObject(static_cast<CFont*>(nullptr)), nullptr);
    device->SelectObject(font.get());
    EXPECT_EQ(reference.GetCurrentFont(), font.get());
    CFont never;
    EXPECT_EQ(device->SelectObject(&never), nullptr);
    EXPECT_EQ(reference.GetCurrentFont(), font.get());
    EXPECT_EQ(device->SetTextColor(RGB(1, 2, 3)), RGB(0, 0, 0));
    EXPECT_EQ(device->SetTextColor(RGB(0, 0, 0)), RGB(1, 2, 3));
}

TEST_F(PdfPageDeviceTest, AFaceWithoutAnyFontDrawsNoText) {
    PdfFontRegistry empty;
    empty.SetPlatformLookup(false);
    empty.SetDefaultFace(CString());
    PdfPageDevice dc(&reference, canvas, kPageWidth, kPageHeight, &empty);
    const auto font = MakeFont(u"Nothing Like It", -12);
    dc.SelectObject(font.get());
    const size_t mark = Mark();
    EXPECT_FALSE(dc.TextOut(1, 1, CString("x")));
    dc.TextOutRotated(1, 1, CString("x"), 45);
    EXPECT_EQ(Since(*canvas, mark), "");
}

TEST_F(PdfPageDeviceTest, ACanvasWithoutAPageShowsNoText) {
    ZEL_REQUIRE_CHECKER(
        registry.CreateFontForFace(CString("Arial")) ? "" : "no TrueType font for Arial (fonts-liberation2)");
    RecordingMessageSink sink;
    platform::ScopedMessageSink scope(&sink);
    PdfPageCanvas loose(nullptr);
    PdfPageDevice dc(&reference, &loose, kPageWidth, kPageHeight, &registry);
    const auto font = MakeFont(u"Arial", -12);
    dc.SelectObject(font.get());
    EXPECT_FALSE(dc.TextOut(1, 1, CString("x")));
    dc.TextOutRotated(1, 1, CString("x"), 45);
    EXPECT_EQ(Text(loose).find("Tj"), std::string::npos);
    EXPECT_EQ(Text(loose).find("Tf"), std::string::npos);
    EXPECT_TRUE(sink.Texts().empty());
    EXPECT_FALSE(loose.InText());
}

// ---------------------------------------------------------------------------
// A whole page, read back by independent tools.

// Sets the library's tables up; what is missing for the Latin and Korean
// text of the whole-page tests, or empty.
std::string MissingPageFonts(PdfFontRegistry& registry) {
    InitPdfFontCaches();
    InitPdfEncodingMaps();
    BaseFont::InitPdfStandardFontNames();
    return registry.CreateFontForFace(CString("Arial")) && registry.CreateFontForFace(CString(u"굴림"))
               ? ""
               : "fonts-liberation2 and fonts-nanum are needed";
}

TEST(PdfPageDeviceFileTest, EveryOperationMakesAFileTheReadersAccept) {
    for (const char* tool : {"qpdf", "pdftotext", "pdffonts", "pdftoppm", "mutool"})
        ZEL_REQUIRE_PROGRAM(tool);
    PdfFontRegistry registry;
    ZEL_REQUIRE_CHECKER(MissingPageFonts(registry));
    RecordingMessageSink sink;
    platform::ScopedMessageSink scope(&sink);
    ScratchFolder folder;
    const std::string path = folder.File("page.pdf");
    CDC reference;
    std::vector<CString> pictureMessages;
    {
        Document document;
        PdfWriter* writer =
            PdfWriter::Create(document, std::make_unique<PdfFileStream>(CString::FromUtf8(path)));
        document.Open();
        {
            PdfPageDevice dc(&reference, writer->GetDirectContent(), kPageWidth, kPageHeight, &registry);
            dc.SetViewportOrg(kOrgX, kOrgY);
            CBrush red(RGB(255, 0, 0)), green(RGB(0, 160, 0)), blue(RGB(0, 0, 255));
            CPen black(PS_SOLID, 1, RGB(0, 0, 0));
            dc.SelectPen(&black);
            // Filled shapes.
            dc.FillRect(CRect(0, 0, 40, 30), &red);
            dc.SelectBrush(&green);
            dc.FillEllipse(60, 0, 100, 30);
            dc.FillPie(120, 0, 40, 40, 0, 90);
            dc.FillRoundRect(180, 0, 230, 30, 10, 10);
            const CPoint triangle[] = {{250, 30}, {290, 30}, {270, 0}};
            dc.SelectBrush(&blue);
            dc.Polygon(triangle, 3);
            // Outlines.
            dc.SelectStockObject(NULL_BRUSH);
            const CPoint square[] = {{300, 0}, {330, 0}, {330, 30}, {300, 30}};
            dc.Polygon(square, 4);
            dc.Ellipse(0, 50, 40, 80);
            dc.Arc(60, 50, 40, 30, 0, 180);
            dc.RoundRect(120, 50, 170, 80, 8, 8, 4, PS_SOLID);
            dc.DrawStyledRect(190, 50, 40, 30, 6, PS_SOLID);
            dc.DrawStyledLine(250, 50, 250, 80, 2, PS_SOLID);
            dc.DrawStyledLine(260, 50, 300, 80, 8, PS_DOT);
            dc.MoveTo(310, 50);
            dc.LineTo(340, 50);
            dc.LineTo(340, 80);
            dc.SetColor(RGB(0, 0, 0));
            // Text: Latin and Korean, plain, bold, italic and rotated.
            const auto arial = MakeFont(u"Arial", -14);
            const auto arialBold = MakeFont(u"Arial", -14, FW_BOLD);
            const auto gulim = MakeFont(u"굴림", -14, FW_BOLD, true);
            dc.SetTextColor(RGB(0, 0, 0));
            dc.SelectObject(arial.get());
            dc.TextOut(0, 130, CString("Hello (PDF) \\ world"));
            dc.SelectObject(arialBold.get());
            dc.TextOut(0, 160, CString("Bold text"));
            dc.SelectObject(gulim.get());
            dc.TextOut(0, 190, CString(u"한글 보고서"));
            dc.SelectObject(arial.get());
            dc.TextOutRotated(400, 100, CString("Turned"), 90);
            // Pictures with and without alpha, one placed twice by name, and
            // one that is not there.
            dc.DrawImage(0, 220, 60, 40, 1,
                         platform::WideToAnsiBytes(CString::FromUtf8(kPictures + "rgb8.png").View()),
                         CString(), CString("opaque"));
            dc.DrawImage(80, 220, 60, 40, CString::FromUtf8(kPictures + "rgba8.png"));
            const CString name = dc.FindImage(CString("opaque"));
            EXPECT_EQ(name, CString("img0"));
            dc.DrawImage(160, 220, 60, 40, 1, std::string(), name, CString("opaque"));
            dc.DrawImage(240, 220, 60, 40, CString("/nonexistent/picture.png"));
            // Odd input: zero sizes and huge coordinates.
            dc.FillRect(CRect(500, 500, 500, 500), &red);
            dc.FillEllipse(0, 0, 0, 0);
            dc.Arc(0, 0, 0, 0, 0, 0);
            dc.RoundRect(0, 0, 0, 0, 0, 0, 0, PS_SOLID);
            dc.DrawStyledLine(1e12, -1e12, 1e12, 1e12, 1, PS_SOLID);
            dc.MoveTo(std::numeric_limits<int>::max(), std::numeric_limits<int>::min());
            dc.LineTo(std::numeric_limits<int>::min(), 0);
            dc.FillPie(0, 0, 100000000, 100000000, 0, 45);
        }
        pictureMessages = writer->GetPictureMessages();
        document.Close();
    }
    EXPECT_EQ(CheckWithReaders(path), "");

    // Subset TrueType fonts, embedded.
    const CommandResult fonts =
        RunCommand("pdffonts " + Quote(path) + " | awk 'NR>2{print $1, $(NF-4), $(NF-3), $(NF-2)}'");
    std::istringstream lines(fonts.output);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        EXPECT_NE(line.find('+'), std::string::npos) << line; // a subset tag
        EXPECT_NE(line.find("yes yes yes"), std::string::npos) << fonts.output;
    }
    // Latin plain and bold, Korean bold: each from the family's own face.
    EXPECT_EQ(count, 3) << fonts.output;

    // The text comes back exactly.
    const CommandResult text = RunCommand("pdftotext -raw " + Quote(path) + " -");
    for (const char* expected : {"Hello (PDF) \\ world", "Bold text", "한글 보고서", "Turned"})
        EXPECT_NE(text.output.find(expected), std::string::npos) << expected << "\n" << text.output;

    // Pixels that must be drawn, and must be empty.
    const RenderedPage pic = Render(path, folder.File("page"));
    ASSERT_GT(pic.width, 0);
    EXPECT_TRUE(Near(pic.At(20, 15), RGB(255, 0, 0)));        // the rectangle
    EXPECT_TRUE(Near(pic.At(80, 15), RGB(0, 160, 0)));        // the ellipse
    EXPECT_TRUE(Near(pic.At(205, 15), RGB(0, 160, 0)));       // the round rectangle
    EXPECT_TRUE(Near(pic.At(270, 25), RGB(0, 0, 255)));       // the triangle
    EXPECT_TRUE(Near(pic.At(315, 15), RGB(255, 255, 255)));   // inside the outlined square
    EXPECT_TRUE(Near(pic.At(20, 65), RGB(255, 255, 255)));    // inside the outlined ellipse
    EXPECT_TRUE(Near(pic.At(42, 15), RGB(255, 255, 255)));    // beside the rectangle
    EXPECT_TRUE(Near(pic.At(330, 0.25), RGB(0, 0, 0), 120));  // the outlined square's top edge
    EXPECT_FALSE(Near(pic.At(30, 240), RGB(255, 255, 255)));  // the opaque picture
    EXPECT_FALSE(Near(pic.At(190, 240), RGB(255, 255, 255))); // placed again by name
    EXPECT_TRUE(Near(pic.At(270, 240), RGB(255, 255, 255)));  // the missing one
    // Angles grow towards +y of the device, clockwise on the page: the pie
    // of 0 to 90 degrees is the lower right quarter.
    EXPECT_TRUE(Near(pic.At(150, 28), RGB(0, 160, 0)));
    EXPECT_TRUE(Near(pic.At(150, 12), RGB(255, 255, 255)));
    EXPECT_TRUE(Near(pic.At(130, 28), RGB(255, 255, 255)));
    // The missing picture's own message, kept for the exporter to hand on.
    EXPECT_EQ(pictureMessages.size(), 1u);
    EXPECT_TRUE(sink.Texts().empty());
}

// Spaced-out text in one text object draws the page that one object per
// character drew: the same pixels and the same text for the readers.
TEST(PdfPageDeviceFileTest, OneTextObjectPerRunDrawsWhatOneObjectPerCharacterDrew) {
    for (const char* tool : {"qpdf", "pdftotext", "pdftoppm", "mutool"})
        ZEL_REQUIRE_PROGRAM(tool);
    PdfFontRegistry registry;
    ZEL_REQUIRE_CHECKER(MissingPageFonts(registry));
    ScratchFolder folder;
    CDC reference;
    const auto draw = [&](const std::string& path, bool objectPerCharacter) {
        Document document;
        PdfWriter* writer =
            PdfWriter::Create(document, std::make_unique<PdfFileStream>(CString::FromUtf8(path)));
        document.Open();
        {
            PdfPageDevice dc(&reference, writer->GetDirectContent(), kPageWidth, 841.89f, &registry);
            dc.SetViewportOrg(28, 31);
            const auto arial = MakeFont(u"Arial", -11);
            const auto bold = MakeFont(u"Arial", -11, FW_BOLD);
            const auto italic = MakeFont(u"Arial", -13, FW_NORMAL, true);
            const auto gulim = MakeFont(u"굴림", -12);
            CBrush white(RGB(255, 255, 255)), grey(RGB(220, 220, 220));
            const CString lines[] = {CString("Spaced out letters"), CString(u"Mixed 한글 and Latin"),
                                     CString(u"Total 1,234,000 원")};
            int y = 40;
            for (CFont* font : {arial.get(), bold.get(), italic.get(), gulim.get()}) {
                for (const CString& line : lines) {
                    // Each field: its background, its colour, then a
                    // character at a time, letter-spaced; a rule below.
                    dc.SelectBrush(&white);
                    dc.FillRect(CRect(0, y - 12, 300, y + 3), &grey);
                    dc.SetTextColor(y % 3 == 0 ? RGB(0, 0, 160) : RGB(0, 0, 0));
                    dc.SelectObject(font);
                    int x = 4;
                    for (int i = 0; i < line.GetLength(); ++i) {
                        dc.TextOut(x, y - 9, line.GetString() + i, 1);
                        if (objectPerCharacter)
                            dc.EndTextRun();
                        x += line[i] > 0x7F ? 13 : 8;
                    }
                    dc.DrawStyledLine(0, y + 4, 300, y + 4, y % 2 == 0 ? 2 : 1,
                                      y % 4 == 0 ? PS_DOT : PS_SOLID);
                    y += 22;
                }
            }
        }
        document.Close();
    };
    const std::string joined = folder.File("joined.pdf"), apart = folder.File("apart.pdf");
    draw(joined, false);
    draw(apart, true);
    EXPECT_EQ(CheckWithReaders(joined), "");
    EXPECT_LT(ReadAll(joined).size(), ReadAll(apart).size());
    const CommandResult joinedText = RunCommand("pdftotext -layout " + Quote(joined) + " -");
    const CommandResult apartText = RunCommand("pdftotext -layout " + Quote(apart) + " -");
    EXPECT_EQ(joinedText.output, apartText.output);
    EXPECT_NE(joinedText.output.find("a c e d"), std::string::npos) << joinedText.output;
    const RenderedPage a = Render(joined, folder.File("joined")), b = Render(apart, folder.File("apart"));
    ASSERT_GT(a.width, 0);
    ASSERT_EQ(a.rgb.size(), b.rgb.size());
    size_t differing = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i)
        differing += std::abs(static_cast<int>(a.rgb[i]) - static_cast<int>(b.rgb[i])) > 32 ? 1 : 0;
    EXPECT_LE(differing, a.rgb.size() / 10000) << differing << " of " << a.rgb.size();
}

// A picture of w x h whose pixel (x, y) is colour(x, y) as 0xAARRGGBB.
CxImage MakePicture(int w, int h, const std::function<uint32_t(int, int)>& colour) {
    CxImage picture;
    picture.Create(static_cast<uint32_t>(w), static_cast<uint32_t>(h), 32);
    picture.AlphaCreate();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = colour(x, y);
            picture.SetPixelColor(x, y,
                                  RGBQUAD{static_cast<BYTE>(c), static_cast<BYTE>(c >> 8),
                                          static_cast<BYTE>(c >> 16), static_cast<BYTE>(c >> 24)},
                                  true);
        }
    return picture;
}

// Pictures handed to the page as pixels take the smallest form that keeps
// them, are written once however many pages place them, and render as
// their pixels: over a red field, what is transparent shows red.
TEST(PdfPageDeviceFileTest, PicturesHandedAsPixelsAreWrittenOnceInTheirSmallestForm) {
    for (const char* tool : {"qpdf", "pdftoppm", "mutool", "pdfimages"})
        ZEL_REQUIRE_PROGRAM(tool);
    PdfFontRegistry registry;
    ZEL_REQUIRE_CHECKER(MissingPageFonts(registry));
    ScratchFolder folder;
    const std::string path = folder.File("pixels.pdf");
    CDC reference;
    constexpr uint32_t kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu, kClear = 0x00FFFFFFu;
    struct Case {
        const char* name;
        CxImage picture;
        // pdfimages -list: colour, components and bits of the picture, and
        // the bits of its soft mask (0 for none).
        const char* form;
        int maskBits;
        bool keyed; // transparent through a colour key on white
    };
    const std::vector<Case> cases = {
        {"bars on white", MakePicture(40, 20, [](int x, int) { return x % 4 < 2 ? kBlack : kWhite; }),
         "gray 1 1", 0, false},
        {"bars on clear", MakePicture(40, 20, [](int x, int) { return x % 4 < 2 ? kBlack : kClear; }),
         "gray 1 1", 0, true},
        {"grey text on clear", MakePicture(40, 20, [](int x, int) { return x < 20 ? 0xFF808080u : kClear; }),
         "gray 1 8", 0, true},
        {"white shown beside clear",
         MakePicture(40, 20, [](int x, int) { return x < 10   ? kBlack
                                                     : x < 20 ? kWhite
                                                              : kClear; }),
         "gray 1 1", 1, false},
        {"half transparent colour",
         MakePicture(40, 20, [](int x, int) { return x < 20 ? 0xFF0000FFu : 0x800000FFu; }), "rgb 3 8", 8,
         false},
    };
    {
        Document document;
        PdfWriter* writer =
            PdfWriter::Create(document, std::make_unique<PdfFileStream>(CString::FromUtf8(path)));
        document.Open();
        for (int page = 0; page < 2; ++page) {
            if (page > 0) {
                ASSERT_TRUE(document.NewPage());
            }
            PdfPageDevice dc(&reference, writer->GetDirectContent(), kPageWidth, kPageHeight, &registry);
            dc.SetViewportOrg(kOrgX, kOrgY);
            CBrush red(RGB(255, 0, 0));
            dc.FillRect(CRect(0, 0, 500, 40), &red);
            for (size_t i = 0; i < cases.size(); ++i) {
                const CString key = FormatString("case-%d", static_cast<int>(i));
                EXPECT_TRUE(dc.DrawPicture(static_cast<int>(i) * 100, 0, 80, 40, 1, cases[i].picture, key))
                    << cases[i].name;
            }
        }
        document.Close();
    }
    EXPECT_EQ(CheckWithReaders(path), "");

    // page, type, colour, components, bits and object number of each.
    const CommandResult list = RunCommand("pdfimages -list " + Quote(path) +
                                          " | awk 'NR>2{print $1, $3, $6, "
                                          "$7, $8, $11}'");
    std::vector<std::string> lines;
    std::istringstream in(list.output);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // pdfimages names a soft mask by its picture's object.
    std::set<std::string> objects[2];
    std::vector<std::string> firstPage;
    for (const std::string& line : lines) {
        const int page = line.starts_with("1 ") ? 0 : 1;
        objects[page].insert(line.substr(line.rfind(' ') + 1));
        if (page == 0)
            firstPage.push_back(line.substr(2, line.rfind(' ') - 2));
    }
    // Each picture once in the file, though placed on both pages.
    EXPECT_EQ(objects[0].size(), cases.size()) << list.output;
    EXPECT_EQ(objects[1], objects[0]) << list.output;
    EXPECT_EQ(lines.size(), firstPage.size() * 2) << list.output;
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        expected.push_back(std::string("image ") + c.form);
        if (c.maskBits != 0)
            expected.push_back("smask gray 1 " + std::to_string(c.maskBits));
    }
    EXPECT_EQ(firstPage, expected) << list.output;
    const std::string file = ReadAll(path);
    size_t keys = 0;
    for (size_t at = file.find("/Mask ["); at != std::string::npos; at = file.find("/Mask [", at + 1))
        ++keys;
    size_t keyed = 0;
    for (const Case& c : cases)
        keyed += c.keyed ? 1 : 0;
    EXPECT_EQ(keys, keyed);

    const RenderedPage pic = Render(path, folder.File("pixels"));
    ASSERT_GT(pic.width, 0);
    EXPECT_TRUE(Near(pic.At(1, 10), RGB(0, 0, 0)));           // a black bar
    EXPECT_TRUE(Near(pic.At(5, 10), RGB(255, 255, 255)));     // white between the bars
    EXPECT_TRUE(Near(pic.At(101, 10), RGB(0, 0, 0)));         // a bar on clear
    EXPECT_TRUE(Near(pic.At(105, 10), RGB(255, 0, 0)));       // the field between them
    EXPECT_TRUE(Near(pic.At(220, 10), RGB(128, 128, 128)));   // grey
    EXPECT_TRUE(Near(pic.At(260, 10), RGB(255, 0, 0)));       // beside it, clear
    EXPECT_TRUE(Near(pic.At(330, 10), RGB(255, 255, 255)));   // white that shows
    EXPECT_TRUE(Near(pic.At(370, 10), RGB(255, 0, 0)));       // clear beside it
    EXPECT_TRUE(Near(pic.At(420, 10), RGB(0, 0, 255)));       // opaque blue
    EXPECT_TRUE(Near(pic.At(460, 10), RGB(128, 0, 128), 60)); // half blue over red
}

} // namespace
