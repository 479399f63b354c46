#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "export/PDF/HaruPdfDevice.h"
#include "export/PDF/PdfTestSupport.h"
#include "platform/CDC.h"
#include "platform/CodePage.h"
#include "platform/Notifier.h"

using namespace pdftest;

namespace {

constexpr int kPage = 400; // points, square pages
std::string Hex(COLORREF c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    return buf;
}

struct DeviceFont {
    CFont font;
    DeviceFont(const char16_t* face, int height, int weight = FW_NORMAL, bool italic = false) {
        font.CreateFont(height, 0, 0, 0, weight, italic ? 1 : 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
    }
};

class HaruPdfDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"qpdf", "pdftotext", "pdffonts", "pdftoppm", "pdfinfo"})
            ZEL_REQUIRE_PROGRAM(tool);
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
    // The drawing layer names the file in the legacy code page.
    const CString pngPath = CString::FromUtf8(Path("그림.png"));
    ASSERT_TRUE(picture.SavePng(pngPath));
    const std::string png = platform::WideToAnsiBytes(pngPath.View());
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
    const RenderedPage pic = Render(pdf, Path("shapes"));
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

namespace {

// Writes one page through a fresh writer; `paint` draws on its device.
template <class Paint>
bool WritePage(CDC* reference, const std::string& path, std::vector<CString>* pictureMessages, Paint paint) {
    HaruPdfWriter writer(reference, CString::FromUtf8(path), kPage, kPage);
    writer.NewPage();
    {
        auto dc = writer.CreateDC();
        dc->SetViewportOrg(kOrgX, kOrgY);
        paint(*dc);
    }
    if (pictureMessages)
        *pictureMessages = writer.GetPictureMessages();
    return writer.Save();
}
template <class Paint> bool WritePage(CDC* reference, const std::string& path, Paint paint) {
    return WritePage(reference, path, nullptr, paint);
}

} // namespace

// Latin and Korean text comes back exactly, set in the Korean CID fonts
// under the mapped face names with the style of the weight and italic flag.
TEST_F(HaruPdfDeviceTest, TextInKoreanFonts) {
    const std::string pdf = Path("text.pdf");
    ASSERT_TRUE(WritePage(&reference, pdf, [this](HaruPdfCDC& dc) {
        DeviceFont gulimBold(u"굴림", -14, FW_BOLD);
        DeviceFont batangItalic(u"바탕", -12, FW_NORMAL, true);
        DeviceFont dotumBoldItalic(u"돋움", -12, FW_BOLD, true);
        DeviceFont semibold(u"궁서", -12, FW_SEMIBOLD);
        DeviceFont heavy(u"새굴림", -12, 800);
        DeviceFont own(u"My (Face)", -12);
        DeviceFont korean(u"나눔고딕", -12);
        DeviceFont malgun(u"맑은 고딕", -12);
        DeviceFont system(u"sYsTeM", -30);
        DeviceFont noSize(u"HY견고딕", 0);
        dc.SelectObject(&gulimBold.font);
        dc.TextOut(10, 20, CString("Hello ZelViewer 123"));
        dc.SelectObject(&batangItalic.font);
        dc.TextOut(10, 50, CString("안녕하세요 보고서"));
        dc.SelectObject(&dotumBoldItalic.font);
        dc.TextOut(10, 80, CString("합계: 1,234원"));
        dc.SelectObject(&semibold.font);
        dc.TextOut(10, 110, CString("Semi"));
        dc.SelectObject(&heavy.font);
        dc.TextOut(10, 140, CString("Heavy"));
        dc.SelectObject(&own.font);
        dc.TextOut(10, 170, CString("Own face"));
        dc.SelectObject(&korean.font);
        dc.TextOut(10, 260, CString("나눔"));
        dc.SelectObject(&malgun.font);
        dc.TextOut(10, 290, CString("맑은"));
        DeviceFont faceless(u"", -12, FW_BOLD);
        dc.SelectObject(&faceless.font);
        dc.TextOut(10, 320, CString("Faceless"));
        // Neither changes the page's font: the text keeps the last one.
        EXPECT_EQ(dc.SelectObject(&system.font), &faceless.font); // the reference's previous font
        EXPECT_EQ(dc.SelectObject(&noSize.font), &system.font);
        EXPECT_EQ(reference.GetCurrentFont(), &noSize.font);
        dc.TextOut(10, 200, CString("Kept"));
        dc.TextOut(10, 230, CString(""));
    }));
    EXPECT_EQ(RunCommand("qpdf --check '" + pdf + "'").status, 0);

    const auto text = RunCommand("pdftotext -layout '" + pdf + "' -");
    ASSERT_EQ(text.status, 0) << text.output;
    std::vector<std::string> lines;
    std::istringstream in(text.output);
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\f'))
            line.pop_back();
        const size_t start = line.find_first_not_of(' ');
        if (start != std::string::npos)
            lines.push_back(line.substr(start));
    }
    const std::vector<std::string> expected = {"Hello ZelViewer 123",
                                               "안녕하세요 보고서",
                                               "합계: 1,234원",
                                               "Semi",
                                               "Heavy",
                                               "Own face",
                                               "Kept",
                                               "나눔",
                                               "맑은",
                                               "Faceless"};
    EXPECT_EQ(lines, expected) << text.output;

    const auto fonts = RunCommand("pdffonts '" + pdf + "'");
    ASSERT_EQ(fonts.status, 0) << fonts.output;
    // Name and type of each font, in the order of first use: the Korean
    // fonts named after the faces, and the Latin text in the faces the
    // names resolve to, embedded (their own glyphs and widths).
    std::vector<std::string> names, embeddedFaces;
    std::istringstream rows(fonts.output);
    std::string row;
    std::getline(rows, row);
    std::getline(rows, row);
    while (std::getline(rows, row)) {
        std::istringstream cols(row);
        std::string name, cid, type, zero, encoding, embedded;
        cols >> name >> cid >> type >> zero >> encoding >> embedded;
        if (cid == "TrueType") {
            EXPECT_EQ(type + " " + zero + " " + encoding, "WinAnsi yes yes") << row;
            embeddedFaces.push_back(name.substr(name.find('+') + 1));
            continue;
        }
        EXPECT_EQ(cid + " " + type + " " + zero, "CID Type 0") << row;
        EXPECT_EQ(encoding, "KSCms-UHC-H") << row;
        EXPECT_EQ(embedded, "no") << row;
        names.push_back(name);
    }
    // "Hello ZelViewer 123" in 굴림 bold: the bold face of its family.
    ASSERT_FALSE(embeddedFaces.empty()) << fonts.output;
    EXPECT_EQ(embeddedFaces.front(), "NanumGothicBold,Bold") << fonts.output;
    const std::string nanum = platform::WideToAnsiBytes(u"나눔고딕");
    const std::vector<std::string> expectedNames = {"Gulim,Bold", "Batang,Italic", "Dotum,BoldItalic",
                                                    "Gungsuh",    "NewGulim",      "My-Face-",
                                                    nanum,        "MalgunGothic",  "DotumChe,Bold"};
    // A face that is not in the map keeps its name, in the legacy code page.
    EXPECT_EQ(names, expectedNames) << fonts.output;
}

namespace {

// Writes a page of text, protected as the exporter protects it.
bool WriteProtected(CDC* reference, const std::string& path, const CString& password, int permission) {
    HaruPdfWriter writer(reference, CString::FromUtf8(path), kPage, kPage);
    writer.SetPasswords(password);
    writer.SetPermission(permission);
    writer.NewPage();
    {
        auto dc = writer.CreateDC();
        DeviceFont font(u"돋움", -12);
        dc->SelectObject(&font.font);
        dc->TextOut(10, 20, CString("Secret 비밀"));
    }
    return writer.Save();
}

} // namespace

TEST_F(HaruPdfDeviceTest, PasswordOpensWithOwnerRights) {
    const std::string pdf = Path("locked.pdf");
    ASSERT_TRUE(WriteProtected(&reference, pdf, CString("s3cret"), 4 /* print */));

    const auto owner = RunCommand("qpdf --show-encryption --password=s3cret '" + pdf + "'");
    EXPECT_EQ(owner.status, 0) << owner.output;
    EXPECT_NE(owner.output.find("Supplied password is owner password"), std::string::npos) << owner.output;
    EXPECT_NE(owner.output.find("User password = s3cret1\n"), std::string::npos) << owner.output;
    EXPECT_NE(owner.output.find("R = 3"), std::string::npos) << owner.output; // 128-bit keys
    EXPECT_EQ(RunCommand("qpdf --check --password=s3cret '" + pdf + "'").status, 0);
    EXPECT_EQ(RunCommand("pdfinfo -opw s3cret '" + pdf + "'").status, 0);
    EXPECT_EQ(RunCommand("pdfinfo -upw s3cret1 '" + pdf + "'").status, 0);
    const auto text = RunCommand("pdftotext -opw s3cret '" + pdf + "' -");
    EXPECT_NE(text.output.find("Secret 비밀"), std::string::npos) << text.output;

    EXPECT_NE(RunCommand("qpdf --check '" + pdf + "'").status, 0);
    EXPECT_NE(RunCommand("qpdf --check --password=wrong '" + pdf + "'").status, 0);
    EXPECT_NE(RunCommand("pdfinfo '" + pdf + "'").status, 0);
    EXPECT_NE(RunCommand("pdftotext '" + pdf + "' -").status, 0);
}

TEST_F(HaruPdfDeviceTest, EmptyPasswordOpensUnderThePermissions) {
    struct Case {
        CString ownerSetting;
        int permission;
        const char* encrypted; // pdfinfo's description
    };
    const Case cases[] = {
        {CString(), 4, "print:yes copy:no change:no addNotes:no"},
        {CString(), 16 | 32, "print:no copy:yes change:no addNotes:yes"},
        {CString("4321"), 4 | 8 | 16, "print:yes copy:yes change:yes addNotes:no"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encrypted);
        SetHaruDefaultOwnerPassword(c.ownerSetting);
        const std::string pdf = Path("open" + std::to_string(n++) + ".pdf");
        ASSERT_TRUE(WriteProtected(&reference, pdf, CString(), c.permission));
        EXPECT_EQ(RunCommand("qpdf --check '" + pdf + "'").status, 0);
        const auto info = RunCommand("pdfinfo '" + pdf + "'");
        EXPECT_EQ(info.status, 0) << info.output;
        EXPECT_NE(info.output.find(std::string("Encrypted:       yes (") + c.encrypted), std::string::npos)
            << info.output;
        EXPECT_NE(RunCommand("pdftotext '" + pdf + "' -").output.find("Secret 비밀"), std::string::npos);
        // The owner rights belong to the setting's password, and to nobody
        // when the setting is empty.
        const auto asOwner = RunCommand("qpdf --show-encryption --password=4321 '" + pdf + "'");
        EXPECT_EQ(asOwner.output.find("Supplied password is owner password") != std::string::npos,
                  !c.ownerSetting.IsEmpty())
            << asOwner.output;
    }
    SetHaruDefaultOwnerPassword(CString());
}

TEST_F(HaruPdfDeviceTest, DocumentInformation) {
    const std::string pdf = Path("info.pdf");
    ASSERT_TRUE(WritePage(&reference, pdf, [](HaruPdfCDC&) {}));
    const auto info = RunCommand("pdfinfo '" + pdf + "'");
    ASSERT_EQ(info.status, 0) << info.output;
    EXPECT_NE(info.output.find("Creator:         ZelReport v4.0\n"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Producer:        ZelReport v4.0 (4.0.1504.701)\n"), std::string::npos)
        << info.output;
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    EXPECT_NE(info.output.find(std::string("Author:          ") + host + "\n"), std::string::npos)
        << info.output;
    EXPECT_NE(info.output.find("Page size:       400 x 400 pts"), std::string::npos) << info.output;
}

namespace {

// The page's content operators, uncompressed by qpdf.
std::string PageContent(const std::string& pdf, const std::string& qdf) {
    if (RunCommand("qpdf --qdf --object-streams=disable '" + pdf + "' '" + qdf + "'").status != 0)
        return std::string();
    std::ifstream in(qdf, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t marker = all.find("%% Contents for page 1");
    const size_t begin = all.find("stream\n", marker);
    const size_t end = all.find("endstream", begin);
    if (marker == std::string::npos || begin == std::string::npos || end == std::string::npos)
        return std::string();
    return all.substr(begin + 7, end - begin - 7);
}

} // namespace

// Device points become page points through the margins origin; the device's
// stored state answers as the drawing layer expects.
TEST_F(HaruPdfDeviceTest, CoordinatesAndState) {
    const std::string pdf = Path("a4.pdf");
    HaruPdfWriter writer(&reference, CString::FromUtf8(pdf), 595, 842);
    writer.NewPage();
    {
        auto dc = writer.CreateDC();
        EXPECT_EQ(dc->GetOutputDeviceKind(), kDevicePdf);
        EXPECT_EQ(dc->GetBkMode(), TRANSPARENT);
        EXPECT_EQ(dc->GetBrushMode(), BLACK_BRUSH);
        EXPECT_EQ(dc->SetViewportOrg(36, 40), CPoint(0, 0));
        dc->LineTo(100, 0); // from the device's (0, 0), as GDI starts
        EXPECT_EQ(dc->MoveTo(10, 20), CPoint(10, 20));
        EXPECT_EQ(dc->SetTextColor(RGB(255, 0, 0)), RGB(0, 0, 0)); // the previous colour
        EXPECT_EQ(dc->SetTextColor(RGB(0, 0, 255)), RGB(255, 0, 0));
        EXPECT_EQ(dc->GetTextColor(), RGB(0, 0, 255));
        EXPECT_EQ(dc->SetBkMode(OPAQUE), TRANSPARENT);
        EXPECT_EQ(dc->SelectStockObject(NULL_BRUSH), nullptr);
        EXPECT_EQ(dc->GetBrushMode(), NULL_BRUSH);
        CBrush brush(RGB(0, 255, 0));
        dc->SelectBrush(&brush);
        EXPECT_EQ(dc->GetBrushMode(), BLACK_BRUSH);
        EXPECT_EQ(dc->GetCurrentBrush(), &brush); // the reference's
        EXPECT_TRUE(dc->FindImage(CString("key")).IsEmpty());
        EXPECT_TRUE(dc->AddImageName(CString("key")).IsEmpty());

        DeviceFont font(u"굴림", -10);
        dc->SelectObject(&font.font);
        dc->TextOut(20, 40, CString("")); // the text object and position, no string
        dc->TextOutRotated(20, 60, CString("R"), 90);
        dc->FillRect(CRect(0, 0, 10, 10), &brush);
    }
    ASSERT_TRUE(writer.Save());
    const std::string content = PageContent(pdf, Path("a4-qdf.pdf"));
    ASSERT_FALSE(content.empty());
    EXPECT_NE(content.find("0.5 w\n"), std::string::npos) << content;
    EXPECT_NE(content.find("36 802 m\n136 802 l\nS\n"), std::string::npos) << content;
    EXPECT_NE(content.find("1 0 0 rg\n0 0 1 rg\n"), std::string::npos) << content; // text colour is the fill
    EXPECT_NE(content.find("BT\n56 762 Td\nET\n"), std::string::npos) << content;
    EXPECT_NE(content.find("BT\n0 -1 1 0 56 742 Tm\n"), std::string::npos) << content; // clockwise
    EXPECT_NE(content.find("36 792 10 10 re\nf\n"), std::string::npos) << content;
}

// A call that libHaru refuses loses only its own output: the page goes on
// and the file is still written.
TEST_F(HaruPdfDeviceTest, RefusedCallsLoseOnlyTheirOwnOutput) {
    const std::string pdf = Path("refused.pdf");
    const std::string damaged = Path("damaged.png");
    {
        std::ofstream out(damaged, std::ios::binary);
        out << "\x89PNG\r\n\x1a\n not really";
    }
    RecordingMessageSink sink;
    platform::ScopedMessageSink scope(&sink);
    std::vector<CString> pictureMessages;
    ASSERT_TRUE(WritePage(&reference, pdf, &pictureMessages, [&](HaruPdfCDC& dc) {
        dc.TextOut(10, 10, CString("no font yet"));
        dc.DrawImage(10, 20, 10, 10, 1, Path("missing.png"), CString(), CString());
        dc.DrawImage(10, 20, 10, 10, 1, damaged, CString(), CString());
        DeviceFont huge(u"굴림", -2000);
        dc.SelectObject(&huge.font);
        EXPECT_EQ(dc.SelectObject(static_cast<CFont*>(nullptr)), nullptr);
        const CPoint one[] = {{5, 5}};
        dc.Polygon(one, 1);
        dc.Polygon(nullptr, 3);
        dc.DrawBitmap(nullptr, nullptr, 0, 0, 10, 10);
        dc.DrawRGBImage(0, 0, -5, 10, std::vector<BYTE>(30));
        DeviceFont font(u"굴림", -12);
        dc.SelectObject(&font.font);
        dc.TextOut(10, 50, CString("still here"));
    }));
    // The damaged picture is reported by the picture reader, through the
    // writer to its caller; the device shows no box of its own.
    EXPECT_EQ(pictureMessages, (std::vector<CString>{CString("corrupted png file")}));
    EXPECT_TRUE(sink.Texts().empty());
    EXPECT_EQ(RunCommand("qpdf --check '" + pdf + "'").status, 0);
    const auto text = RunCommand("pdftotext '" + pdf + "' -");
    EXPECT_NE(text.output.find("still here"), std::string::npos)
        << text.output << PageContent(pdf, Path("r.qdf"));
    EXPECT_EQ(text.output.find("no font yet"), std::string::npos) << text.output;
}

TEST_F(HaruPdfDeviceTest, SavesOnceAndNeverLeavesAPartialFile) {
    RecordingMessageSink sink;
    platform::ScopedMessageSink scope(&sink);

    // A folder in the way: nothing is written and the failure is reported.
    const std::string blocked = Path("blocked.pdf");
    ASSERT_EQ(RunCommand("mkdir '" + blocked + "'").status, 0);
    HaruPdfWriter failing(&reference, CString::FromUtf8(blocked), kPage, kPage);
    failing.NewPage();
    CString failure;
    EXPECT_FALSE(failing.Save(&failure));
    EXPECT_NE(failure.Find(u"blocked.pdf"), -1) << failure.ToUtf8();
    EXPECT_TRUE(sink.Texts().empty()); // the caller shows it, not the writer

    // An earlier file survives a failed save over it.
    const std::string earlier = Path("earlier.pdf");
    ASSERT_TRUE(WritePage(&reference, earlier, [](HaruPdfCDC&) {}));
    const auto before = RunCommand("cat '" + earlier + "'").output;
    ASSERT_EQ(RunCommand("chmod 500 '" + folder.Path() + "'").status, 0);
    if (access(folder.Path().c_str(), W_OK) != 0) { // root may write anyway
        HaruPdfWriter again(&reference, CString::FromUtf8(earlier), kPage, kPage);
        again.NewPage();
        EXPECT_FALSE(again.Save());
        EXPECT_EQ(RunCommand("cat '" + earlier + "'").output, before);
    }
    RunCommand("chmod 700 '" + folder.Path() + "'");

    // One save; a device kept past it draws nothing and does not fail.
    const std::string once = Path("보고서.pdf");
    HaruPdfWriter writer(&reference, CString::FromUtf8(once), kPage, kPage);
    EXPECT_EQ(writer.NewPage(), 0);
    auto dc = writer.CreateDC();
    EXPECT_TRUE(writer.Save());
    EXPECT_FALSE(writer.Save());
    EXPECT_EQ(writer.NewPage(), static_cast<int>(0x1025) /* no document */);
    dc->LineTo(10, 10);
    dc->TextOut(0, 0, CString("late"));
    dc->FillPie(0, 0, 10, 10, 0, 90);
    writer.SetPasswords(CString("late"));
    EXPECT_EQ(RunCommand("qpdf --check '" + once + "'").status, 0);
}
