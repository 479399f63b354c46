#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "export/PDF/HaruPdfDevice.h"
#include "export/PDF/PdfTestSupport.h"
#include "platform/CDC.h"
#include "platform/Notifier.h"

using pdftest::RunCommand;

namespace {

constexpr int kPage = 400; // points, square pages
constexpr int kOrgX = 20, kOrgY = 30;
constexpr int kScale = 2; // rendering resolution: pixels per point

// A rendered page (pdftoppm, binary PPM).
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;

    // The pixel under the device point (x, y) of a device with the test's
    // origin.
    COLORREF At(double x, double y) const {
        const int px = static_cast<int>((kOrgX + x) * kScale), py = static_cast<int>((kOrgY + y) * kScale);
        if (px < 0 || py < 0 || px >= width || py >= height)
            return 0xFFFFFFFF;
        const size_t i = (static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px)) * 3;
        return RGB(rgb[i], rgb[i + 1], rgb[i + 2]);
    }
    // True when some pixel within a point of (x, y) is much darker than white.
    bool InkNear(double x, double y) const {
        for (double dx = -1; dx <= 1; dx += 0.5)
            for (double dy = -1; dy <= 1; dy += 0.5) {
                const COLORREF c = At(x + dx, y + dy);
                if (c != 0xFFFFFFFF && (GetRValue(c) < 160 || GetGValue(c) < 160 || GetBValue(c) < 160))
                    return true;
            }
        return false;
    }
};

Picture Render(const std::string& pdf, const std::string& stem) {
    Picture pic;
    const auto r = RunCommand("pdftoppm -r " + std::to_string(72 * kScale) + " -singlefile '" + pdf + "' '" +
                              stem + "'");
    if (r.status != 0)
        return pic;
    std::ifstream in(stem + ".ppm", std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> pic.width >> pic.height >> maxValue;
    in.get();
    if (magic != "P6" || maxValue != 255 || pic.width <= 0 || pic.height <= 0)
        return Picture();
    pic.rgb.resize(static_cast<size_t>(pic.width) * static_cast<size_t>(pic.height) * 3);
    in.read(reinterpret_cast<char*>(pic.rgb.data()), static_cast<std::streamsize>(pic.rgb.size()));
    return pic;
}

bool Near(COLORREF a, COLORREF b, int tolerance = 40) {
    auto close = [tolerance](int p, int q) { return std::abs(p - q) <= tolerance; };
    return close(GetRValue(a), GetRValue(b)) && close(GetGValue(a), GetGValue(b)) &&
           close(GetBValue(a), GetBValue(b));
}

std::string Hex(COLORREF c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    return buf;
}

struct Font {
    CFont font;
    Font(const char16_t* face, int height, int weight = FW_NORMAL, bool italic = false) {
        font.CreateFont(height, 0, 0, 0, weight, italic ? 1 : 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
    }
};

class HaruPdfDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"qpdf", "pdftotext", "pdffonts", "pdftoppm", "pdfinfo"})
            if (!pdftest::HaveTool(tool))
                GTEST_SKIP() << tool << " is not installed";
        platform::EnsureGuiApplication();
    }

    std::string Path(const std::string& name) const { return folder.File(name); }

    pdftest::ScratchFolder folder;
    CDC reference;
};

// One page with every drawing operation, checked by rendering it.
TEST_F(HaruPdfDeviceTest, DrawsEveryOperation) {
    const std::string pdf = Path("shapes.pdf");
    // A picture whose left half is white (transparent when placed) and right
    // half red, and a bitmap source of solid blue.
    RasterDC picture(20, 10, RGB(255, 255, 255));
    CBrush red(RGB(255, 0, 0));
    picture.FillRect(CRect(10, 0, 20, 10), &red);
    const std::string png = Path("picture.png");
    ASSERT_TRUE(picture.SavePng(CString::FromUtf8(png)));
    RasterDC source(8, 8, RGB(0, 0, 255));

    HaruPdfWriter writer(&reference, CString::FromUtf8(pdf), kPage, kPage);
    ASSERT_TRUE(writer.HasDocument());
    EXPECT_EQ(writer.NewPage(), 0);
    {
        auto dc = writer.CreateDC();
        dc->SetViewportOrg(kOrgX, kOrgY);
        CBrush green(RGB(0, 160, 0)), blue(RGB(0, 0, 255)), black(RGB(0, 0, 0)), yellow(RGB(230, 200, 0));
        CPen bluePen(PS_SOLID, 1, RGB(0, 0, 255));
        dc->SelectPen(&bluePen);

        dc->FillRect(CRect(10, 10, 60, 40), &red);
        const CPoint square1[] = {{80, 10}, {130, 10}, {130, 40}, {80, 40}};
        dc->SelectStockObject(NULL_BRUSH);
        dc->Polygon(square1, 4); // outline only
        dc->SelectBrush(&green);
        const CPoint square2[] = {{140, 10}, {190, 10}, {190, 40}, {140, 40}};
        dc->Polygon(square2, 4); // filled again after a brush

        dc->SelectBrush(&blue);
        dc->FillEllipse(10, 60, 60, 110);
        dc->SelectBrush(&yellow);
        dc->FillPie(80, 60, 50, 50, 0, 90); // upper right quarter on the page
        dc->Arc(140, 60, 50, 50, 0, 180);   // upper half, stroked
        dc->SelectBrush(&green);
        dc->Ellipse(200, 60, 250, 110); // filled and outlined

        dc->FillRoundRect(10, 130, 110, 180, 10, 10);
        dc->RoundRect(130, 130, 230, 180, 10, 10, 1, PS_SOLID);

        dc->MoveTo(10, 200); // two lines from one MoveTo, as GDI draws them
        dc->LineTo(110, 200);
        dc->LineTo(110, 240);

        dc->FillRect(CRect(130, 200, 190, 240), &black);
        dc->DrawImage(140, 210, 40, 20, 1, png, CString(), CString()); // white shows the black behind
        dc->DrawImage(200, 210, 40, 20, 0, png, CString(), CString()); // white stays white
        std::vector<BYTE> pixels(10 * 10 * 3);
        for (size_t i = 0; i < pixels.size(); i += 3)
            pixels[i + 1] = 180; // green
        dc->DrawRGBImage(260, 210, 10, 10, pixels);
        dc->DrawRGBImage(280, 210, 10, 10, std::vector<BYTE>(12)); // too short: nothing
        dc->DrawBitmap(&source, &source.Bitmap(), 300, 210, 8, 8);
    }
    ASSERT_TRUE(writer.Save());

    const auto check = RunCommand("qpdf --check '" + pdf + "'");
    EXPECT_EQ(check.status, 0) << check.output;
    const Picture pic = Render(pdf, Path("shapes"));
    ASSERT_GT(pic.width, 0);
    EXPECT_EQ(pic.width, kPage * kScale);

    const COLORREF white = RGB(255, 255, 255);
    struct Probe {
        const char* what;
        double x, y;
        COLORREF color;
    };
    const Probe probes[] = {
        {"rectangle inside", 35, 25, RGB(255, 0, 0)},
        {"rectangle outside", 35, 45, white},
        {"hollow polygon inside", 105, 25, white},
        {"filled polygon inside", 165, 25, RGB(0, 160, 0)},
        {"ellipse centre", 35, 85, RGB(0, 0, 255)},
        {"ellipse box corner", 12, 62, white},
        {"pie quarter", 115, 75, RGB(230, 200, 0)},
        {"beside the pie", 95, 95, white},
        {"inside the open arc", 165, 90, white},
        {"outlined ellipse fill", 225, 85, RGB(0, 160, 0)},
        {"round rectangle fill", 60, 155, RGB(0, 160, 0)},
        {"round rectangle edge", 60, 131, RGB(0, 160, 0)},
        {"rounded-off corner", 10.5, 130.5, white},
        {"stroked round rectangle inside", 180, 155, white},
        {"transparent white of the picture", 150, 220, RGB(0, 0, 0)},
        {"red of the picture", 170, 220, RGB(255, 0, 0)},
        {"opaque white of the picture", 210, 220, white},
        {"raw pixels", 265, 215, RGB(0, 180, 0)},
        {"short raw pixels", 285, 215, white},
        {"bitmap", 304, 214, RGB(0, 0, 255)},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(Near(pic.At(p.x, p.y), p.color))
            << p.what << ": " << Hex(pic.At(p.x, p.y)) << " instead of " << Hex(p.color);

    struct Stroke {
        const char* what;
        double x, y;
    };
    const Stroke strokes[] = {
        {"hollow polygon edge", 105, 10},
        {"top of the arc", 165, 60},
        {"left end of the arc", 140, 85},
        {"round rectangle top edge", 180, 130},
        {"round rectangle corner", 130 + 10 - 10 * 0.7071, 130 + 10 - 10 * 0.7071},
        {"first line", 60, 200},
        {"second line", 110, 220},
    };
    for (const Stroke& s : strokes)
        EXPECT_TRUE(pic.InkNear(s.x, s.y)) << s.what;
    EXPECT_FALSE(pic.InkNear(165, 100)) << "an open arc is not closed";
}

} // namespace
