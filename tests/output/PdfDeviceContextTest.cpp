#include <gtest/gtest.h>

#include "output/OutputDevice.h"
#include "output/WriterDeviceContexts.h"

namespace {

// A PDF device with only the operations every PDF path must supply; all the
// others keep the interface's own behaviour.
class BarePdf : public PDFCDC {
public:
    using PDFCDC::PDFCDC;
    CBrush* SelectBrush(CBrush*) override { return nullptr; }
    CPen* SelectPen(CPen*) override { return nullptr; }
    CPoint MoveTo(int x, int y) override { return CPoint(x, y); }
    BOOL LineTo(int, int) override { return TRUE; }
    BOOL Polygon(const CPoint*, int) override { return TRUE; }
    void FillRect(const CRect&, CBrush*) override {}
    void FillEllipse(int, int, int, int) override {}
    BOOL Ellipse(int, int, int, int) override { return TRUE; }
    int SetBkMode(int mode) override { return CDC::SetBkMode(mode); }
    void TextOutRotated(int, int, const CString&, int) override {}
    BOOL TextOut(int, int, const char16_t*, int) override { return TRUE; }
    using CDC::TextOut;
    void DrawImage(int, int, int, int, int, const std::string&, const CString&, const CString&) override {}
    using CDC::RoundRect;
    void RoundRect(int, int, int, int, int, int, int, int) override {}
    void FillRoundRect(int, int, int, int, int, int) override {}
    CString FindImage(const CString&) const override { return CString(); }
};

TEST(PdfDeviceContextTest, StateOfTheInterface) {
    CDC reference;
    BarePdf pdf(&reference);
    EXPECT_EQ(GetDeviceKind(&pdf), kDevicePdf);
    EXPECT_EQ(pdf.GetBkMode(), TRANSPARENT);
    EXPECT_EQ(pdf.GetTextColor(), RGB(0, 0, 0));
    EXPECT_EQ(pdf.GetBrushMode(), BLACK_BRUSH);

    // The bare interface answers with the colour just set.
    EXPECT_EQ(pdf.SetTextColor(RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(pdf.GetTextColor(), RGB(1, 2, 3));

    // Stock objects only switch closed shapes between filled and outlined.
    EXPECT_EQ(DeviceSelectStockObject(&pdf, kDevicePdf, NULL_BRUSH), nullptr);
    EXPECT_EQ(pdf.GetBrushMode(), NULL_BRUSH);
    EXPECT_EQ(pdf.GetCurrentBrush(), reference.GetCurrentBrush());

    // Objects in use are the reference's.
    CBrush brush(RGB(9, 9, 9));
    CPen pen(PS_SOLID, 1, RGB(8, 8, 8));
    reference.SelectObject(&brush);
    reference.SelectObject(&pen);
    EXPECT_EQ(DeviceGetCurrentBrush(&pdf, kDevicePdf), &brush);
    EXPECT_EQ(DeviceGetCurrentPen(&pdf, kDevicePdf), &pen);

    EXPECT_EQ(pdf.SetViewportOrg(36, 40), CPoint(0, 0));
    EXPECT_EQ(pdf.SetViewportOrg(0, 0), CPoint(36, 40));
    EXPECT_TRUE(pdf.AddImageName(CString("k")).IsEmpty());
    // The operations a path does not support draw nothing and do not fail.
    pdf.FillPie(0, 0, 10, 10, 0, 90);
    pdf.Arc(0, 0, 10, 10, 0, 90);
    pdf.DrawRGBImage(0, 0, 1, 1, std::vector<BYTE>(3));
    pdf.DrawBitmap(nullptr, nullptr, 0, 0, 1, 1);
}

} // namespace
