#pragma once
// Call-recording stand-ins for the writers' device contexts: each writes one
// line per operation into its log, so tests see what the drawing layer asked
// of a format.

#include "WriterPictureEntries.h"
#include "WriterShapeEntries.h"
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "export/HWP/HmlCDC.h"
#include "export/HWP/HwpCDC.h"
#include "export/OOXML/XLSXCDC.h"
#include "export/TextCDC.h"
#include "export/XLS/XLSCDC.h"
#include "output/WriterDeviceContexts.h"
#include "platform/RecordingDC.h"

namespace fake {

inline std::string Str(const CString& s) {
    return s.ToUtf8();
}
inline std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

struct Log {
    std::vector<std::string> calls;
    void Add(const std::string& s) { calls.push_back(s); }
    std::vector<std::string> StartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.compare(0, prefix.size(), prefix) == 0)
                out.push_back(c);
        return out;
    }
};

#define FAKE_TEXT_SETTINGS                                                                                   \
    void SetFontColor(COLORREF c) override {                                                                 \
        log.Add("SetFontColor " + std::to_string(c));                                                        \
    }                                                                                                        \
    void SetFont(const CString& f, int s, int z) override {                                                  \
        log.Add("SetFont '" + Str(f) + "' " + std::to_string(s) + " " + std::to_string(z));                  \
    }                                                                                                        \
    void SetHAlign(int a) override {                                                                         \
        log.Add("SetHAlign " + std::to_string(a));                                                           \
    }                                                                                                        \
    void SetVAlign(int a) override {                                                                         \
        log.Add("SetVAlign " + std::to_string(a));                                                           \
    }

inline std::string Box(int x, int y, int w, int h) {
    return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," + std::to_string(h);
}

class Text : public TextCDC {
public:
    explicit Text(CDC* ref) : TextCDC(ref) {}
    Log log;
};

class Hwp : public HwpCDC {
public:
    void AddShapeEntry(const PageShapeEntry& entry) override { zeltest::ForwardShapeEntry(*this, entry); }
    void AddPictureEntry(const PagePictureEntry& entry) override {
        zeltest::ForwardPictureEntry(*this, entry);
    }
    explicit Hwp(CDC* ref) : HwpCDC(ref) {}
    FAKE_TEXT_SETTINGS
    void SetLineSpace(int s) override { log.Add("SetLineSpace " + std::to_string(s)); }
    void AddImage(int x, int y, int w, int h, std::vector<uint8_t> jpeg) override {
        log.Add("AddImage " + Box(x, y, w, h) + " bytes=" + std::to_string(jpeg.size()));
        last = std::move(jpeg);
    }
    Log log;
    std::vector<uint8_t> last;
};

class Hml : public HmlCDC {
public:
    void AddShapeEntry(const PageShapeEntry& entry) override { zeltest::ForwardShapeEntry(*this, entry); }
    void AddPictureEntry(const PagePictureEntry& entry) override {
        zeltest::ForwardPictureEntry(*this, entry);
    }
    explicit Hml(CDC* ref) : HmlCDC(ref) {}
    FAKE_TEXT_SETTINGS
    void SetLineSpace(int s) override { log.Add("SetLineSpace " + std::to_string(s)); }
    int AddImageData(int x, int y, int w, int h, bool cell, const CString& b64, int, int number) override {
        log.Add("AddImageData " + Box(x, y, w, h) + " cell=" + std::to_string(cell) +
                " number=" + std::to_string(number) + " b64=" + std::to_string(b64.GetLength()));
        return 7;
    }
    void ClearTextLines() override { log.Add("ClearTextLines"); }
    void SetBorder(const IBorderLines* b) override {
        log.Add(std::string("SetBorder ") + (b ? "map" : "none"));
    }
    void AddImageObject(int x, int y, int w, int h, int id, const CString&, int number) override {
        log.Add("AddImageObject " + Box(x, y, w, h) + " id=" + std::to_string(id) +
                " number=" + std::to_string(number));
    }
    Log log;
};

class Xls : public XLSCDC {
public:
    void AddShapeEntry(const PageShapeEntry& entry) override { zeltest::ForwardShapeEntry(*this, entry); }
    void AddPictureEntry(const PagePictureEntry& entry) override {
        zeltest::ForwardPictureEntry(*this, entry);
    }
    explicit Xls(CDC* ref) : XLSCDC(ref) {}
    FAKE_TEXT_SETTINGS
    void SetCellType(const CString& k) override { log.Add("SetCellType " + Str(k)); }
    void SetCellFormat(const CString& f) override { log.Add("SetCellFormat '" + Str(f) + "'"); }
    void SetBorder(const IBorderLines* b) override {
        log.Add(std::string("SetBorder ") + (b ? "map" : "none"));
    }
    void AddPicture(int x, int y, int w, int h, std::vector<uint8_t> bytes) override {
        log.Add("AddPicture " + Box(x, y, w, h) + " bytes=" + std::to_string(bytes.size()));
        last = std::move(bytes);
    }
    CFont* SelectObject(CFont* f) override {
        log.Add("SelectFont");
        return XLSCDC::SelectObject(f);
    }
    using XLSCDC::SelectObject;
    Log log;
    std::vector<uint8_t> last;
};

class Xlsx : public XLSXCDC {
public:
    void AddShapeEntry(const PageShapeEntry& entry) override { zeltest::ForwardShapeEntry(*this, entry); }
    void AddPictureEntry(const PagePictureEntry& entry) override {
        zeltest::ForwardPictureEntry(*this, entry);
    }
    explicit Xlsx(CDC* ref) : XLSXCDC(ref) {}
    FAKE_TEXT_SETTINGS
    void SetCellType(const CString& k) override { log.Add("SetCellType " + Str(k)); }
    void SetCellFormat(const CString& f) override { log.Add("SetCellFormat '" + Str(f) + "'"); }
    void SetBorder(const IBorderLines* b) override {
        log.Add(std::string("SetBorder ") + (b ? "map" : "none"));
    }
    void AddImage(int x, int y, int w, int h, const CxImage& p) override {
        log.Add("AddImage " + Box(x, y, w, h) + " picture=" + std::to_string(p.GetWidth()) + "x" +
                std::to_string(p.GetHeight()));
    }
    Log log;
};

class Zel : public ZelCDC {
public:
    void AddShapeEntry(const PageShapeEntry& entry) override { zeltest::ForwardShapeEntry(*this, entry); }
    explicit Zel(CDC* ref) : ZelCDC(ref) {}
    void AddHtmlLine(int x1, int y1, int x2, int y2, COLORREF c) override {
        log.Add("AddHtmlLine " + Box(x1, y1, x2, y2) + " " + RecordingDC::ColorText(c));
    }
    BOOL TextOut(int x, int y, const char16_t* t, int n) override {
        log.Add("TextOut " + std::to_string(x) + "," + std::to_string(y) + " \"" + CString(t, n).ToUtf8() +
                "\"");
        return TRUE;
    }
    using ZelCDC::TextOut;
    BOOL Polygon(const CPoint* p, int n) override {
        log.Add("Polygon n=" + std::to_string(n));
        (void)p;
        return TRUE;
    }
    Log log;
};

// Both PDF paths record their operations the same way.
template <class Base> class PdfT : public Base {
public:
    explicit PdfT(CDC* ref) : Base(ref) {}
    CBrush* SelectBrush(CBrush* b) override {
        LOGBRUSH lb{};
        if (b)
            b->GetLogBrush(&lb);
        log.Add("SelectBrush " + RecordingDC::ColorText(lb.lbColor));
        CBrush* old = m_brush;
        m_brush = b;
        return old ? old : &m_default;
    }
    CPen* SelectPen(CPen* p) override {
        LOGPEN lp{};
        if (p)
            p->GetLogPen(&lp);
        log.Add("SelectPen " + RecordingDC::ColorText(lp.lopnColor));
        CPen* old = m_pen;
        m_pen = p;
        return old ? old : &m_defaultPen;
    }
    CPen* GetCurrentPen() const override { return m_pen ? m_pen : const_cast<CPen*>(&m_defaultPen); }
    CBrush* GetCurrentBrush() const override { return m_brush; }
    CPoint MoveTo(int x, int y) override {
        log.Add("MoveTo " + std::to_string(x) + "," + std::to_string(y));
        return CPoint();
    }
    BOOL LineTo(int x, int y) override {
        log.Add("LineTo " + std::to_string(x) + "," + std::to_string(y));
        return TRUE;
    }
    BOOL Polygon(const CPoint* p, int n) override {
        std::string s = "Polygon";
        for (int i = 0; i < n; ++i)
            s += " " + std::to_string(p[i].x) + "," + std::to_string(p[i].y);
        log.Add(s);
        return TRUE;
    }
    void FillRect(const CRect& r, CBrush*) override {
        log.Add("FillRect " + Box(r.left, r.top, r.right, r.bottom));
    }
    void FillEllipse(int l, int t, int r, int b) override { log.Add("FillEllipse " + Box(l, t, r, b)); }
    BOOL Ellipse(int l, int t, int r, int b) override {
        log.Add("Ellipse " + Box(l, t, r, b));
        return TRUE;
    }
    int SetBkMode(int m) override {
        log.Add("SetBkMode " + std::to_string(m));
        return 1;
    }
    void TextOutRotated(int x, int y, const CString& t, int a) override {
        log.Add("TextOutRotated " + std::to_string(x) + "," + std::to_string(y) + " \"" + Str(t) + "\" " +
                std::to_string(a) + " font=" + this->GetResolvedFontFamily());
    }
    BOOL TextOut(int x, int y, const char16_t* t, int n) override {
        LOGFONTW lf{};
        if (CFont* f = this->GetCurrentFont())
            f->GetLogFont(&lf);
        log.Add("TextOut " + std::to_string(x) + "," + std::to_string(y) + " \"" + CString(t, n).ToUtf8() +
                "\" face=" + CString(lf.lfFaceName).ToUtf8());
        return TRUE;
    }
    using Base::TextOut;
    void DrawImage(int x, int y, int w, int h, int, const std::string& path, const CString& embedded,
                   const CString& key) override {
        log.Add("DrawImage " + Box(x, y, w, h) + (path.empty() ? " embedded=" + Str(embedded) : " file") +
                " key=" + Str(key));
        if (!path.empty()) {
            CxImage img;
            img.Load(CString::FromUtf8(path));
            lastWidth = static_cast<int>(img.GetWidth());
            lastHeight = static_cast<int>(img.GetHeight());
            images[key] =
                CString("Im") + CString(FormatString(CString("%d"), static_cast<int>(images.size())));
        }
    }
    using Base::RoundRect;
    void RoundRect(int l, int t, int r, int b, int cw, int ch, int pw, int ps) override {
        log.Add("RoundRect " + Box(l, t, r, b) + " " + std::to_string(cw) + "," + std::to_string(ch) +
                " pen " + std::to_string(pw) + "," + std::to_string(ps));
    }
    void FillRoundRect(int l, int t, int r, int b, int cw, int ch) override {
        log.Add("FillRoundRect " + Box(l, t, r, b) + " " + std::to_string(cw) + "," + std::to_string(ch));
    }
    CString FindImage(const CString& key) const override {
        auto it = images.find(key);
        return it == images.end() ? CString() : it->second;
    }

    Log log;
    std::map<CString, CString> images;
    int lastWidth = 0, lastHeight = 0;

protected:
    CBrush* m_brush = nullptr;
    CPen* m_pen = nullptr;
    CBrush m_default{RGB(255, 255, 255)};
    CPen m_defaultPen{PS_SOLID, 1, 0};
};

using Pdf1 = PdfT<PDFCDC1>;

class Pdf2 : public PdfT<PDFCDC2> {
public:
    explicit Pdf2(CDC* ref) : PdfT<PDFCDC2>(ref) {}
    void SetColor(COLORREF c) override { log.Add("SetColor " + RecordingDC::ColorText(c)); }
    void DrawStyledLine(double x1, double y1, double x2, double y2, int w, int t) override {
        log.Add("DrawStyledLine " + Num(x1) + "," + Num(y1) + "," + Num(x2) + "," + Num(y2) +
                " w=" + std::to_string(w) + " type=" + std::to_string(t));
    }
    void DrawStyledRect(double x, double y, double w, double h, int pw, int t) override {
        log.Add("DrawStyledRect " + Num(x) + "," + Num(y) + "," + Num(w) + "," + Num(h) +
                " w=" + std::to_string(pw) + " type=" + std::to_string(t));
    }
};

} // namespace fake
