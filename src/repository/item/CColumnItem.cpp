#include "repository/item/CColumnItem.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "output/CellBorders.h"
#include "output/ImageOutput.h"
#include "output/OutputDevice.h"
#include "output/ReportFont.h"
#include "platform/CheckedCast.h"
#include "repository/item/ColumnItemImageView.h"
#include "repository/item/ColumnItemSupport.h"
#include "repository/item/ItemTextLayout.h"

namespace {

// A rendered HTML picture larger than this on either side is clamped: the
// size comes from report geometry times a host setting, and a page item is
// never wider than this many pixels.
constexpr int kMaxHtmlPictureSide = 8192;

bool IsAsciiLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// The longest date token at `s`, compared without regard to case; 0 when none.
int MatchDateToken(const std::u16string_view s) {
    static const char* const kTokens[] = {"DDDDKR", "DDDKR", "YYYY", "MMMM", "DDDD", "HH24", "AM/PM",
                                          "PM/AM",  "JJJ",   "MMM",  "DDD",  "YY",   "MM",   "DD",
                                          "HH",     "MI",    "SS",   "AM",   "PM",   "M",    "D"};
    for (const char* token : kTokens) {
        const std::size_t n = std::char_traits<char>::length(token);
        if (s.size() < n)
            continue;
        bool same = true;
        for (std::size_t i = 0; i < n && same; ++i) {
            char16_t c = s[i];
            if (c >= u'a' && c <= u'z')
                c = static_cast<char16_t>(c - u'a' + u'A');
            same = c == static_cast<char16_t>(token[i]);
        }
        if (same)
            return static_cast<int>(n);
    }
    return 0;
}

bool AllDigits(std::u16string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

int DigitsValue(std::u16string_view s) {
    int v = 0;
    for (char16_t c : s)
        v = v * 10 + (c - u'0');
    return v;
}

// "YYYYMMDD", "YYYYMMDDHHMISS", "YYYY-MM-DD" or "YYYY-MM-DD HH:MI:SS", each
// part in its range.
bool ReadsAsDate(const CString& text) {
    std::u16string s(text.View());
    std::u16string digits;
    if (s.size() == 10 || s.size() == 19) {
        static const char16_t kLayout[] = u"####-##-## ##:##:##";
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (kLayout[i] == u'#') {
                if (s[i] < u'0' || s[i] > u'9')
                    return false;
                digits.push_back(s[i]);
            } else if (s[i] != kLayout[i]) {
                return false;
            }
        }
    } else if ((s.size() == 8 || s.size() == 14) && AllDigits(s)) {
        digits = s;
    } else {
        return false;
    }
    // The ranges the date masks read the fields with, not the calendar: a
    // mask shows 20240230 as 2024-02-30, and every output shows that text.
    std::u16string_view d(digits);
    const int month = DigitsValue(d.substr(4, 2)), day = DigitsValue(d.substr(6, 2));
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return false;
    if (d.size() == 14)
        return DigitsValue(d.substr(8, 2)) <= 24 && DigitsValue(d.substr(10, 2)) <= 60 &&
               DigitsValue(d.substr(12, 2)) <= 60;
    return true;
}

// Renderings of HTML get names no other rendering has, so that two clones
// drawn on the same page never share (and overwrite) a picture entry.
CString NextHtmlPictureName() {
    static std::atomic<unsigned long long> counter{0};
    CString name;
    name.Format(CString("__$$html$$__%llx"), static_cast<unsigned long long>(++counter));
    return name;
}

} // namespace

bool CColumnItem::IsPictureColumnType(const CString& colType) {
    // Asked for every column item drawn: the names are made once.
    static const CString blob(u"BLOB"), image(u"image"), bytea(u"bytea"), longRaw(u"LONG RAW");
    return colType.Find(blob) >= 0 || colType.CompareNoCase(image) == 0 ||
           colType.CompareNoCase(bytea) == 0 || colType.CompareNoCase(longRaw) == 0;
}

bool CColumnItem::IsDateCell(const CString& mask, const CString& value) {
    const std::u16string_view m = mask.View();
    bool token = false;
    for (std::size_t i = 0; i < m.size();) {
        const char16_t c = m[i];
        if (c == u'#' || c == u'0' || c == u'@' || c == u'9')
            return false;
        if (!IsAsciiLetter(c)) {
            ++i;
            continue;
        }
        // Every run of letters must be made of date tokens, so that a
        // currency code or a word in a number mask does not count.
        const int n = MatchDateToken(m.substr(i));
        if (n == 0)
            return false;
        token = true;
        i += static_cast<std::size_t>(n);
    }
    CString trimmed = value;
    return token && ReadsAsDate(trimmed.Trim());
}

// --- Draw --------------------------------------------------------------------

void CColumnItem::Draw(CDC* dc, double x, double y, double scale) {
    if (!dc || !IsVisibleOn(dc))
        return;
    const ItemDeviceBox box = GetDeviceBox(x, y, scale);
    const int kind = GetDeviceKind(dc);

    // Any HTML type other than runs is shown as a picture; without one the
    // item leaves no trace on the device.
    HtmlPicture html;
    const bool htmlAsPicture = GetHtmlCodeProc() && GetHtmlCodeProcType() != 0;
    if (htmlAsPicture && !RenderHtmlPicture(x, y, scale, html))
        return;
    if (IsPictureColumnType(GetColumnType())) {
        DrawPictureColumn(dc, kind, x, y, scale, box);
        return;
    }
    const HtmlPicture* picture = htmlAsPicture ? &html : nullptr;
    if (kind == kDeviceScreen || kind == kDevicePdf)
        DrawOnPage(dc, kind, x, y, scale, box, picture);
    else
        DrawOnWriter(dc, kind, x, y, scale, box, picture);
}

bool CColumnItem::RenderHtmlPicture(double x, double y, double scale, HtmlPicture& out) {
    const int bT = GetBorderWidth(ItemSideName(ItemSide::Top)),
              bB = GetBorderWidth(ItemSideName(ItemSide::Bottom));
    const int bL = GetBorderWidth(ItemSideName(ItemSide::Left)),
              bR = GetBorderWidth(ItemSideName(ItemSide::Right));
    out.left = std::trunc(bL + x + GetLeft() + GetLeftMargin());
    out.top = bT + y + GetTop() + GetTopMargin();
    out.boxWidth = static_cast<double>(GetWidth()) - GetRightMargin() - GetLeftMargin() - bR - bL;
    out.boxHeight = static_cast<double>(GetHeight()) - GetBottomMargin() - GetTopMargin() - bB - bT;

    // The pixel size comes from the report's geometry: a box without room
    // renders nothing, and a huge one is clamped before a bitmap is made.
    const double k = Settings().browserDS;
    const double pixelW = out.boxWidth * k, pixelH = out.boxHeight * k;
    if (!(pixelW >= 1) || !(pixelH >= 1) || !(scale > 0))
        return false;
    const int w = platform::SaturatingCast<int>(std::min<double>(pixelW, kMaxHtmlPictureSide));
    const int h = platform::SaturatingCast<int>(std::min<double>(pixelH, kMaxHtmlPictureSide));
    out.picture = GetOwner().RenderHtmlToPicture(GetValue(), w, h);
    if (!out.picture || !out.picture->IsValid() || out.picture->GetWidth() == 0 ||
        out.picture->GetHeight() == 0)
        return false;
    const double pw = out.picture->GetWidth(), ph = out.picture->GetHeight();
    const double r = std::min(out.boxWidth * scale / pw, out.boxHeight * scale / ph);
    out.width = TruncUnit(pw * r);
    out.height = TruncUnit(ph * r);
    out.name = NextHtmlPictureName();
    return true;
}

void CColumnItem::OutputHtmlPicture(CDC* dc, const HtmlPicture& html, double scale) {
    if (!html.picture)
        return;
    ColumnItemImageView view(*this, true);
    const CString name = GetDeviceKind(dc) == kDevicePdf ? html.name : CString();
    // The picture output takes a picture shown at its own size in report
    // units and scales it itself; the fitted size is already in device
    // units, so it goes over unscaled, or a zoomed page would show it
    // shrunk by the zoom.
    const int width = static_cast<int>(std::lround(html.width * scale));
    const int height = static_cast<int>(std::lround(html.height * scale));
    DrawImageItem(GetOwner().GetOutputControl(), dc, &view, html.picture.get(), TruncUnit(html.left * scale),
                  TruncUnit(html.top * scale), TruncUnit(html.boxWidth * scale),
                  TruncUnit(html.boxHeight * scale), 0, 0, width, height, scale, GetPageBandMarker(), nullptr,
                  name);
}

CString CColumnItem::OutputHtmlRuns(CDC* dc, double x, double y, double scale, bool resetHAlign) {
    // The runs are laid out by the HTML content; the item keeps them and
    // puts them out at its own place.
    LayOutPendingHtml(*this, dc, x, y, scale);
    if (resetHAlign)
        SetHAlign(0);
    DrawHtml(dc, x + GetLeft(), y + GetTop(), scale);
    return TakeHtmlText(*this);
}

void ReportColumnLinkRect(const CReportItem& item, const ItemDeviceBox& box) {
    if (!item.Settings().linkCaptureMode || !item.GetLinked())
        return;
    const CPoint origin = item.GetOwner().GetPreviewOrigin();
    const double left = box.left + origin.x, top = box.top + origin.y;
    item.GetOwner().SetLinkItemRect(
        item.GetId(),
        CRect(TruncUnit(left), TruncUnit(top), TruncUnit(left + box.width), TruncUnit(top + box.height)));
}

ColumnBackground::ColumnBackground(CDC* dc, int kind, const CReportItem& item, const ItemDeviceBox& box)
    : m_dc(dc), m_kind(kind) {
    DeviceSetBkMode(dc, kind, TRANSPARENT);
    if (item.GetTransparent()) {
        m_previous = DeviceGetCurrentBrush(dc, kind);
        DeviceSelectStockObject(dc, kind, NULL_BRUSH);
        return;
    }
    m_fill.CreateSolidBrush(item.GetBackColor());
    m_previous = DeviceSelectBrush(dc, kind, &m_fill);
    DeviceFillRect(dc, box.left, box.top, box.width, box.height, &m_fill);
}

ColumnBackground::~ColumnBackground() {
    if (m_previous)
        DeviceSelectBrush(m_dc, m_kind, m_previous);
}

void DrawColumnFrame(const CReportItem& item, CDC* dc, int kind, const ItemDeviceBox& box, double scale,
                     bool ownPen) {
    CPen pen;
    CPen* previous = nullptr;
    if (ownPen) {
        pen.CreatePen(PS_SOLID, 1, item.GetForeColor());
        previous = DeviceSelectPen(dc, kind, &pen);
    }
    DrawCellBorders(dc, box.left, box.top, box.width, box.height, scale, item.GetBorderLines(), 1);
    if (previous)
        DeviceSelectPen(dc, kind, previous);
    if (kind == kDeviceScreen) {
        item.RaiseOwnerExtentB(box.top + box.height);
        item.RaiseOwnerExtentA(box.left + box.width);
    }
}

void CColumnItem::DrawOnPage(CDC* dc, int kind, double x, double y, double scale, const ItemDeviceBox& box,
                             const HtmlPicture* html) {
    const bool screen = kind == kDeviceScreen;
    if (screen)
        ReportColumnLinkRect(*this, box);
    ColumnBackground background(dc, kind, *this, box);
    DeviceSetTextColor(dc, kind, GetForeColor());
    {
        FontSelection font;
        BeginFontSelection(font, dc, CreateReportFont(GetFaceName(), GetFontStyle(), GetFontSize(), 0));
        if (html)
            OutputHtmlPicture(dc, *html, scale);
        else if (GetHtmlCodeProc())
            OutputHtmlRuns(dc, x, y, scale, false);
        else
            DrawText(dc, x + GetLeft(), y + GetTop(), GetValue(), scale);
        FontSelectionRestore(font);
    }
    DrawColumnFrame(*this, dc, kind, box, scale, false);
}
