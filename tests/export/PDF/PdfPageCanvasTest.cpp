#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <functional>
#include <limits>

#include "PdfTestSupport.h"
#include "export/PDF/BaseFont.h"
#include "export/PDF/Document.h"
#include "export/PDF/GlyphNames.h"
#include "export/PDF/PdfDocument.h"
#include "export/PDF/PdfEncodings.h"
#include "export/PDF/PdfException.h"
#include "export/PDF/PdfFileStream.h"
#include "export/PDF/PdfFontRegistry.h"
#include "export/PDF/PdfFontUsage.h"
#include "export/PDF/PdfPageCanvas.h"
#include "export/PDF/PdfWriter.h"
#include "export/PDF/TextRectangle.h"
#include "platform/Notifier.h"

using namespace pdftest;

namespace {

std::string Text(const PdfOutputBuffer& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.Bytes()), static_cast<size_t>(buffer.Size()));
}

// An open document writing into memory, and its page canvas.
struct OpenDocument {
    OpenDocument() {
        auto memory = std::make_unique<MemoryStream>();
        stream = memory.get();
        writer = PdfWriter::Create(document, std::move(memory));
        document.Open();
        canvas = writer->GetDirectContent();
    }
    std::string Drawn() const { return Text(canvas->GetBuffer()); }
    PdfPageResourceTable* Resources() const { return writer->GetPdfDocument()->GetPageResources(); }

    Document document;
    MemoryStream* stream = nullptr;
    PdfWriter* writer = nullptr;
    PdfPageCanvas* canvas = nullptr;
};

struct OperatorCase {
    const char* what;
    std::function<void(PdfPageCanvas&)> draw;
    const char* expected;
};

TEST(PdfPageCanvasTest, OperatorsWriteTheirOperandsAndOneLineEach) {
    const float dash[] = {3, 1.5f, 2};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const OperatorCase cases[] = {
        {"line cap in range", [](PdfPageCanvas& c) { c.SetLineCap(2); }, "2 J\n"},
        {"line cap out of range", [](PdfPageCanvas& c) { c.SetLineCap(3); }, ""},
        {"line join below range", [](PdfPageCanvas& c) { c.SetLineJoin(-1); }, ""},
        {"miter limit 1", [](PdfPageCanvas& c) { c.SetMiterLimit(1); }, ""},
        {"miter limit", [](PdfPageCanvas& c) { c.SetMiterLimit(4.5f); }, "4.5 M\n"},
        {"flatness 100", [](PdfPageCanvas& c) { c.SetFlatness(100); }, "100 i\n"},
        {"flatness 100.5", [](PdfPageCanvas& c) { c.SetFlatness(100.5f); }, ""},
        {"flatness NaN", [nan](PdfPageCanvas& c) { c.SetFlatness(nan); }, ""},
        {"dash, phase only", [](PdfPageCanvas& c) { c.SetLineDash(0); }, "[] 0 d\n"},
        {"dash on", [](PdfPageCanvas& c) { c.SetLineDash(3, 1); }, "[3] 1 d\n"},
        {"dash on off", [](PdfPageCanvas& c) { c.SetLineDash(3, 2, 0); }, "[3 2] 0 d\n"},
        {"dash array", [&dash](PdfPageCanvas& c) { c.SetLineDash(dash, 3, 0.5f); }, "[3 1.5 2] 0.5 d\n"},
        {"dash negative count", [&dash](PdfPageCanvas& c) { c.SetLineDash(dash, -2, 0); }, "[] 0 d\n"},
        {"curve", [](PdfPageCanvas& c) { c.CurveTo(1, 2, 3, 4, 5, 6); }, "1 2 3 4 5 6 c\n"},
        {"curve v", [](PdfPageCanvas& c) { c.CurveTo(1, 2, 3, 4); }, "1 2 3 4 v\n"},
        {"curve y", [](PdfPageCanvas& c) { c.CurveToY(1, 2, 3, 4); }, "1 2 3 4 y\n"},
        {"rectangle", [](PdfPageCanvas& c) { c.Rectangle(-1.25f, 0, 10, 20); }, "-1.25 0 10 20 re\n"},
        {"cm", [](PdfPageCanvas& c) { c.ConcatCTM(1, 0, 0, 1, 7, 8); }, "1 0 0 1 7 8 cm\n"},
        {"painting",
         [](PdfPageCanvas& c) {
             c.ClosePathStroke();
             c.EoFill();
             c.FillStroke();
             c.EoFillStroke();
             c.ClosePathFillStroke();
             c.ClosePathEoFillStroke();
             c.EoClip();
             c.EndMarkedContent();
         },
         "s\nf*\nB\nB*\nb\nb*\nW*\nEMC\n"},
        {"float colours clamp", [](PdfPageCanvas& c) { c.SetRGBColorFill(1.5f, -1.0f, 0.5f); },
         "1 0 0.5 rg\n"},
        {"NaN colour is 0", [nan](PdfPageCanvas& c) { c.SetRGBColorStroke(nan, 1.0f, 0.0f); }, "0 1 0 RG\n"},
        {"byte colours mask", [](PdfPageCanvas& c) { c.SetRGBColorStroke(0x1FF, 0x100, 51); },
         "1 0 0.2 RG\n"},
        {"cmyk", [](PdfPageCanvas& c) { c.SetCMYKColorFill(0, 255, 0, 255); }, "0 1 0 1 k\n"},
        {"gray is not clamped", [](PdfPageCanvas& c) { c.SetGrayStroke(2); }, "2 G\n"},
        {"resets",
         [](PdfPageCanvas& c) {
             c.ResetRGBColorFill();
             c.ResetGrayStroke();
             c.ResetCMYKColorFill();
             c.ResetCMYKColorStroke();
         },
         "0 g\n0 G\n0 0 0 1 k\n0 0 0 1 K\n"},
        {"text state operators",
         [](PdfPageCanvas& c) {
             c.SetLeading(14);
             c.SetCharacterSpacing(0.5f);
             c.SetWordSpacing(1);
             c.SetHorizontalScaling(90);
             c.SetTextRise(-2);
             c.SetTextRenderingMode(2);
         },
         "14 TL\n0.5 Tc\n1 Tw\n90 Tz\n-2 Ts\n2 Tr\n"},
        {"two-argument text matrix", [](PdfPageCanvas& c) { c.SetTextMatrix(5, 6); }, "1 0 0 1 5 6 Tm\n"},
    };
    for (const OperatorCase& c : cases) {
        PdfPageCanvas canvas(nullptr);
        c.draw(canvas);
        EXPECT_EQ(Text(canvas.GetBuffer()), c.expected) << c.what;
    }
}

TEST(PdfPageCanvasTest, NumbersIgnoreADecimalCommaLocale) {
    const std::string old = std::setlocale(LC_ALL, nullptr);
    ZEL_REQUIRE_CHECKER(
        std::setlocale(LC_ALL, "de_DE.UTF-8") ? "" : "the de_DE.UTF-8 locale is needed (scripts/setup)");
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    PdfPageCanvas canvas(nullptr);
    canvas.SetLineWidth(0.5f);
    canvas.CurveTo(1.25f, -0.75f, 12345.5f, 0.001f, 3, 4);
    canvas.SetRGBColorFill(128, 64, 255);
    std::setlocale(LC_ALL, old.c_str());
    EXPECT_STREQ(probe, "0,5"); // the locale really writes commas
    EXPECT_EQ(Text(canvas.GetBuffer()), "0.5 w\n1.25 -0.75 12345.5 0.001 3 4 c\n0.50196 0.25098 1 rg\n");
}

TEST(PdfPageCanvasTest, LiteralStringsEscapeTheirSpecialBytes) {
    const struct {
        std::string bytes;
        std::string literal;
    } cases[] = {
        {"", "()"},
        {"a(b)c\\", "(a\\(b\\)c\\\\)"},
        {"\x08\t\n\x0c\r", "(\\b\\t\\n\\f\\r)"},
        {std::string("\x00\x01\xff", 3), std::string("(\x00\x01\xff)", 5)},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> out = PdfPageCanvas::EscapeString(
            reinterpret_cast<const uint8_t*>(c.bytes.data()), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(std::string(out.begin(), out.end()), c.literal);
    }
    EXPECT_EQ(PdfPageCanvas::EscapeString(nullptr, 5), (std::vector<uint8_t>{'(', ')'}));
}

TEST(PdfPageCanvasTest, TextLineStartFollowsTheTextOperators) {
    PdfPageCanvas canvas(nullptr);
    canvas.SetTextMatrix(1, 0, 0, 1, 100, 700);
    canvas.MoveText(10, -5);
    EXPECT_FLOAT_EQ(canvas.GetXTLM(), 110);
    EXPECT_FLOAT_EQ(canvas.GetYTLM(), 695);
    canvas.MoveTextWithLeading(0, -12);
    EXPECT_FLOAT_EQ(canvas.GetLeading(), 12);
    canvas.NewlineText();
    EXPECT_FLOAT_EQ(canvas.GetYTLM(), 671);
    canvas.BeginText();
    EXPECT_FLOAT_EQ(canvas.GetXTLM(), 0);
    EXPECT_FLOAT_EQ(canvas.GetYTLM(), 0);
    EXPECT_EQ(Text(canvas.GetBuffer()), "1 0 0 1 100 700 Tm\n10 -5 Td\n0 -12 TD\nT*\nBT\n");
    canvas.Reset();
    EXPECT_EQ(canvas.Size(), 0);
    EXPECT_FLOAT_EQ(canvas.GetLeading(), 0);
}

TEST(PdfPageCanvasTest, TextNeedsAFontFirst) {
    RecordingMessageSink sink;
    platform::ScopedMessageSink scope(&sink);
    PdfPageCanvas canvas(nullptr);
    EXPECT_TRUE(canvas.ShowText(CString())); // nothing to show, no font needed
    EXPECT_TRUE(sink.Texts().empty());
    // Text without a font is the caller's fault: it ends the file with the
    // library's exception, which the exporter turns into its failure.
    const std::vector<std::function<void()>> calls = {
        [&] { canvas.ShowText(CString("abc")); },
        [&] { canvas.NewlineShowText(CString("abc")); },
        [&] { canvas.NewlineShowText(1, 2, CString("abc")); },
    };
    for (const auto& call : calls) {
        try {
            call();
            ADD_FAILURE() << "text without a font was accepted";
        } catch (const PdfException& e) {
            EXPECT_EQ(e.GetCode(), PdfException::kNoFont);
            EXPECT_EQ(e.GetMessage(), CString("Font and size must be set before writing any text"));
        }
    }
    EXPECT_EQ(canvas.Size(), 0);
    EXPECT_TRUE(sink.Texts().empty());
    EXPECT_FALSE(canvas.SetFontAndSize(nullptr, 12)); // no writer, no font: nothing
    EXPECT_EQ(canvas.Size(), 0);
}

class PdfPageCanvasFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitPdfFontCaches();
        InitPdfEncodingMaps();
        BaseFont::InitPdfStandardFontNames();
        font = registry.CreateFontForFace(CString("Arial"));
        ZEL_REQUIRE_CHECKER(font ? "" : "no TrueType font for Arial (fonts-liberation2)");
    }
    PdfFontRegistry registry;
    std::shared_ptr<BaseFont> font;
};

TEST_F(PdfPageCanvasFontTest, FontsAreNamedOncePerPageAndTextIsShownInThem) {
    OpenDocument doc;
    ASSERT_TRUE(doc.canvas->SetFontAndSize(font, 12));
    ASSERT_TRUE(doc.canvas->SetFontAndSize(font, 9.5f));
    const CString name = doc.canvas->GetCurrentFont()->GetFontName();
    EXPECT_EQ(name, CString("F1"));
    EXPECT_TRUE(doc.Resources()->HasFont(name));
    EXPECT_FLOAT_EQ(doc.canvas->GetFontSize(), 9.5f);
    doc.canvas->SetLeading(10);
    ASSERT_TRUE(doc.canvas->ShowText(CString("A")));
    ASSERT_TRUE(doc.canvas->NewlineShowText(CString("A")));
    ASSERT_TRUE(doc.canvas->NewlineShowText(2, 0.5f, CString("A")));
    // Identity-H text: the glyph's two bytes.
    const std::optional<std::vector<uint8_t>> glyph =
        doc.canvas->GetCurrentFont()->ConvertToBytes(CString("A"));
    ASSERT_TRUE(glyph && glyph->size() == 2);
    const std::vector<uint8_t> lit = PdfPageCanvas::EscapeString(glyph->data(), 2);
    const std::string a(lit.begin(), lit.end());
    EXPECT_EQ(doc.Drawn(), "/F1 12 Tf\n/F1 9.5 Tf\n10 TL\n" + a + "Tj\n" + a + "'\n2 0.5" + a + "\"\n");
    EXPECT_FLOAT_EQ(doc.canvas->GetYTLM(), -20);
}

TEST(PdfPageCanvasImageTest, ImageNamesCountAcrossKeys) {
    OpenDocument doc;
    EXPECT_EQ(doc.canvas->AddImageName(CString("a")), CString("img0"));
    EXPECT_EQ(doc.canvas->AddImageName(CString("b")), CString("img1"));
    EXPECT_EQ(doc.canvas->AddImageName(CString("a")), CString("img2"));
    EXPECT_EQ(doc.canvas->GetImageName(CString("a")), CString("img2"));
    EXPECT_EQ(doc.canvas->GetImageName(CString("b")), CString("img1"));
    EXPECT_EQ(doc.canvas->GetImageName(CString("c")), CString());
    // Another canvas of the same writer goes on counting: names stay unique
    // in the file, where the writer knows its pictures by name.
    EXPECT_EQ(doc.writer->GetDirectContentUnder()->AddImageName(CString("a")), CString("img3"));
}

TEST(PdfPageCanvasImageTest, PicturesAreWrittenOnceAndPlacedByName) {
    ScratchFolder folder;
    const std::string path = folder.File("pictures.pdf");
    {
        Document document;
        PdfWriter* writer =
            PdfWriter::Create(document, std::make_unique<PdfFileStream>(CString(path.c_str())));
        document.Open();
        PdfPageCanvas* canvas = writer->GetDirectContent();
        PdfPageResourceTable* resources = writer->GetPdfDocument()->GetPageResources();
        const CString opaque = CString::FromUtf8(kPictures + "rgb8.png");
        const CString alpha = CString::FromUtf8(kPictures + "rgba8.png");

        ASSERT_TRUE(canvas->AddImage(CString(), CString("k1"), opaque, 100, 0, 0, 50, 10, 20));
        EXPECT_EQ(Text(canvas->GetBuffer()), "q 100 0 0 50 10 20 cm /img0 Do Q\n");
        EXPECT_TRUE(resources->HasXObject(CString("img0")));
        EXPECT_FALSE(resources->HasXObject(CString("img0_mask")));

        ASSERT_TRUE(canvas->AddImage(CString(), CString("k2"), alpha, 50, 0, 0, 50, 200, 20));
        EXPECT_TRUE(resources->HasXObject(CString("img1_mask")));
        // Drawn again by name, with no path: the same object.
        ASSERT_TRUE(canvas->AddImage(canvas->GetImageName(CString("k2")), CString("k2"), CString(), 50, 0, 0,
                                     50, 300, 20));
        document.Close();
    }
    ZEL_REQUIRE_PROGRAM("pdfimages");
    // Three placements, but only the opaque picture, the alpha picture and
    // its mask as objects.
    const std::string list = "pdfimages -list " + Quote(path) + " | awk 'NR>2'";
    EXPECT_EQ(RunCommand(list + " | awk '{print $3}' | tr '\\n' ' '").output,
              "image image smask image smask ");
    // pdfimages names a soft mask by its picture's object: two objects.
    EXPECT_EQ(RunCommand(list + " | awk '{print $11}' | sort -u | wc -l").output, "2\n");
    if (zeltest::HaveChecker("qpdf") && zeltest::HaveChecker("pdftoppm") && zeltest::HaveChecker("mutool")) {
        EXPECT_EQ(CheckWithReaders(path), "");
    }
}

TEST(PdfPageCanvasImageTest, AMissingPictureDrawsNothingAndLeavesNoName) {
    RecordingMessageSink sink;
    platform::ScopedMessageSink scope(&sink);
    OpenDocument doc;
    EXPECT_FALSE(
        doc.canvas->AddImage(CString(), CString("gone"), CString("/nonexistent/x.png"), 1, 0, 0, 1, 0, 0));
    EXPECT_FALSE(doc.canvas->AddImage(CString("unknown"), CString(), CString(), 1, 0, 0, 1, 0, 0));
    EXPECT_EQ(doc.canvas->Size(), 0);
    EXPECT_EQ(doc.canvas->GetImageName(CString("gone")), CString());
    EXPECT_FALSE(doc.Resources()->HasXObject(CString("unknown")));
}

TEST(PdfPageCanvasTest, RectanglesAndFrames) {
    const auto draw = [](const TextRectangle& r) {
        PdfPageCanvas canvas(nullptr);
        canvas.DrawRectangle(r);
        return Text(canvas.GetBuffer());
    };
    TextRectangle box(10, 20, 110, 70);
    EXPECT_EQ(draw(box), ""); // no background, no border
    box.SetGrayFill(0.5f);
    box.SetBorder(TextRectangle::TOP | TextRectangle::BOTTOM | TextRectangle::LEFT | TextRectangle::RIGHT);
    box.SetBorderWidth(2);
    EXPECT_EQ(draw(box), "0.5 g\n10 20 100 50 re\nf\n0 g\n2 w\n10 20 100 50 re\nS\n");
    TextRectangle sides(10, 20, 110, 70);
    sides.SetBackgroundColor(0xFF0000);
    sides.SetBorder(TextRectangle::TOP | TextRectangle::RIGHT);
    sides.SetBorderWidth(1);
    sides.SetBorderColor(0x00FF00);
    EXPECT_EQ(draw(sides), "10 20 100 50 re\nf\n0 g\n1 w\n110 20 m\n110 70 l\n10 70 m\n110 70 l\nS\n0 G\n");
    TextRectangle variable(0, 0, 100, 50);
    variable.SetUseVariableBorders(true);
    variable.SetBorder(TextRectangle::BOTTOM | TextRectangle::LEFT);
    variable.SetBorderWidthBottom(2);
    variable.SetBorderWidthLeft(4);
    variable.SetBorderColorLeft(0x0000FF);
    // The bottom side without a colour of its own resets the fill; the left
    // one keeps the colour in force.
    EXPECT_EQ(draw(variable), "0 0 m\n0 g\n100 0 l\n100 2 l\n4 2 l\n0 0 l\nf\n"
                              "0 0 m\n0 50 l\n4 50 l\n4 2 l\n0 0 l\nf\n0 g\n");

    PdfPageCanvas canvas(nullptr);
    canvas.RoundRectangle(10, 10, -10, 10, -2); // negative width: x moves left
    const std::string round = Text(canvas.GetBuffer());
    EXPECT_EQ(round.substr(0, round.find('\n', round.find('\n') + 1) + 1), "2 10 m\n8 10 l\n");
    canvas.Reset();
    canvas.Circle(0, 0, 10);
    EXPECT_EQ(Text(canvas.GetBuffer()).substr(0, 32), "10 0 m\n10 5.52 5.52 10 0 10 c\n-5");
    canvas.Reset();
    canvas.DrawTextField(10, 10, 0, 0); // swapped corners
    EXPECT_EQ(Text(canvas.GetBuffer()).substr(0, 23), "1 w\n0 J\n0 0 10 10 re\nS\n");
}

} // namespace
