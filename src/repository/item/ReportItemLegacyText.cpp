// The older item text engine: lines are broken character by character with
// the device's own measurement and put out one by one. It stays for reports
// made before the current engine ("FontRevision" other than 1) and for HTML
// values that are not laid out as runs.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "output/CellBorders.h"
#include "output/LineBreaking.h"
#include "output/OutputDevice.h"
#include "output/ReportFont.h"
#include "repository/item/CReportItem.h"
#include "repository/item/ItemTextLayout.h"
#include "repository/item/LegacyTextLines.h"
#include "supporter/ErrorText.h"
#include "supporter/PagePlaceholders.h"

namespace {

bool PairAt(const CString& text, int i) {
    return i + 1 < text.GetLength() && platform::IsHighSurrogate(text[i]) &&
           platform::IsLowSurrogate(text[i + 1]);
}

const CString& LegacyUnitName() {
    static const CString name(u"repository\\item\\ReportItem");
    return name;
}

// Asked for every text laid out: made once.
const CString& SpaceText() {
    static const CString space(u" ");
    return space;
}

// The faces whose bold text has the advances of their regular weight on
// the devices the reports were made for.
constexpr const char16_t* kPlainWidthFaces[] = {u"ANTIQUE OLIVE",
                                                u"ARIAL",
                                                u"SANSSERIF",
                                                u"ARIAL NARROW",
                                                u"BOOK ANTIQUA",
                                                u"BOOKMAN OLD STYLE",
                                                u"GARAMOND",
                                                u"GEORGIA",
                                                u"PALATINO LINOTYPE",
                                                u"TAHOMA",
                                                u"TIMES NEW ROMAN",
                                                u"TREBUCHET MS",
                                                u"VERDANA",
                                                u"COMIC SANS MS",
                                                u"COURIER NEW",
                                                u"HY궁서B",
                                                u"LUCIDA SANS UNICODE"};

// The face is one of the fixed-width Korean faces ("...체") whose odd sizes
// the devices draw one unit narrower per wide character.
bool HasOddSizeNarrowing(const CString& face, int size) {
    return face.Find(u'체', 1) >= 1 && size % 2 != 0;
}

bool HasJoiningScript(const CString& text) {
    for (int i = 0; i < text.GetLength(); ++i) {
        const char16_t c = text[i];
        if ((c >= 0x0600 && c <= 0x08FF) || (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF))
            return true;
    }
    return false;
}

int ExtentOf(CDC* dc, int kind, const CString& text) {
    return DeviceGetTextExtent(dc, kind, text).cx;
}

// Places the text as the legacy engine does: tab stops every eight space
// widths (a stop closer than one space width is passed over), the odd-size
// narrowing of "...체" faces. Calls place(index, x) for each character that
// is not a tab when `perCharacter`, and returns the width.
template <class Place>
int WalkLegacyText(CDC* dc, int kind, const CString& face, int size, const CString& text, bool perCharacter,
                   Place place) {
    if (text.IsEmpty())
        return 0;
    const bool narrowing = HasOddSizeNarrowing(face, size);
    // Arabic measured as a whole comes out joined, narrower than its
    // characters drawn one by one, as this engine draws them: it is measured
    // by its characters, so that it never runs past the width laid out.
    const bool joined = HasJoiningScript(text);
    // Without tabs a text measured as a whole needs no tab stops.
    if (!narrowing && !joined && !perCharacter && text.Find(u'\t') < 0)
        return ExtentOf(dc, kind, text);
    const int space = ExtentOf(dc, kind, SpaceText());
    const int tab = 8 * space;
    int x = 0;
    auto toNextStop = [&] {
        if (tab <= 0)
            return;
        int next = (x / tab + 1) * tab;
        if (next - x < space)
            next += tab;
        x = next;
    };
    if (narrowing || joined || perCharacter) {
        for (int i = 0; i < text.GetLength(); ++i) {
            const char16_t ch = text[i];
            if (ch == u'\t') {
                toNextStop();
                continue;
            }
            place(i, x);
            // A character outside the basic plane is one character of two
            // units: drawn and measured whole, never as two halves.
            const int units = PairAt(text, i) ? 2 : 1;
            int w = DeviceGetTextExtent(dc, kind, text.GetString() + i, units).cx;
            i += units - 1;
            if (narrowing && ch > 144)
                --w;
            x += w;
        }
        return x;
    }
    int start = 0;
    while (true) {
        const int at = text.Find(u'\t', start);
        const CString piece = at < 0 ? text.Mid(start) : text.Mid(start, at - start);
        x += ExtentOf(dc, kind, piece);
        if (at < 0)
            break;
        toNextStop();
        start = at + 1;
    }
    return x;
}

// The height of the font selected on the device, for the bold-width font.
int CurrentTextHeight(CDC* dc, int kind, int fallback) {
    LOGFONTW lf{};
    if (CFont* font = DeviceGetCurrentFont(dc, kind); font && font->GetLogFont(&lf) && lf.lfHeight != 0)
        return lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
    return fallback;
}

} // namespace

namespace legacy_text {

namespace {

// The text without the spaces (U+0020) at its end.
CString TrimTrailingSpaces(const CString& text) {
    int n = text.GetLength();
    while (n > 0 && text[n - 1] == u' ')
        --n;
    return text.Left(n);
}

} // namespace

bool TakeLegacyLineAt(CReportItem& item, CDC* dc, CFont* font, const CString& text, int& at, int maxChars,
                      int width, bool breakAtLineFeed, LegacyLine& line) {
    line = LegacyLine();
    const char16_t* units = text.GetString();
    const int length = text.GetLength();
    if (at < 0 || at >= length)
        return false;
    if (breakAtLineFeed && units[at] == u'\n') {
        ++at;
        line.endedAtBreak = true;
        line.consumed = 1;
        return true;
    }
    if (maxChars <= 0)
        return false;
    // No line is longer than `maxChars`; the character after them tells
    // whether the line was broken for width and whether a word ends there.
    // Only so much of the piece up to the next line feed is looked at, so
    // that a long text costs each line its own length, not the text's.
    const int64_t reach = std::min<int64_t>(int64_t{length} - at, int64_t{maxChars} + 1);
    int window = 0;
    while (window < reach && !(breakAtLineFeed && units[at + window] == u'\n'))
        ++window;
    const CString piece(units + at, window);
    CString cut = piece.Left(maxChars);
    int measured = 0;
    while (!cut.IsEmpty() && (measured = item.MeasureTextWidthLegacy(dc, font, cut)) > width)
        cut = cut.Left(cut.GetLength() - 1);
    if (cut.IsEmpty())
        return false;
    const bool wordWrap = item.GetWordWrap() != 0;
    // The piece goes on past the cut: it is longer than `maxChars`, or it
    // was shortened to fit.
    const bool brokenForWidth = cut.GetLength() < window;
    if (brokenForWidth) {
        // With word wrap, back to the last place a line may end; a word is
        // cut only when it fills the line by itself. Without, the line is
        // cut where it is full.
        const int end = FindLineEnd(piece.GetString(), window, 0, cut.GetLength(), wordWrap);
        if (end < cut.GetLength()) {
            cut = piece.Left(end);
            measured = item.MeasureTextWidthLegacy(dc, font, cut);
        }
    }
    // With word wrap the spaces the line was broken at end it, so that the
    // next line does not start with them; the line's width is that of what
    // it shows. No line feed is a space: they end at the piece's end.
    int taken = cut.GetLength();
    const CString shown = TrimTrailingSpaces(cut);
    if (wordWrap && brokenForWidth && !shown.IsEmpty()) {
        while (at + taken < length && units[at + taken] == u' ')
            ++taken;
        if (shown.GetLength() < cut.GetLength())
            measured = item.MeasureTextWidthLegacy(dc, font, shown);
    }
    line.text = taken <= window ? piece.Left(taken) : CString(units + at, taken);
    line.width = measured;
    line.consumed = taken;
    at += taken;
    // A line that took its piece to the end takes the line feed after it.
    if (breakAtLineFeed && at < length && units[at] == u'\n') {
        ++at;
        line.endedAtBreak = true;
        ++line.consumed;
    }
    return true;
}

std::vector<LegacyLine> TakeLegacyLines(CReportItem& item, CDC* dc, CFont* font, const CString& text,
                                        int maxChars, int width, bool& complete, size_t maxLines) {
    std::vector<LegacyLine> lines;
    int at = 0;
    LegacyLine line;
    complete = true;
    while (at < text.GetLength()) {
        if (lines.size() >= maxLines ||
            !TakeLegacyLineAt(item, dc, font, text, at, maxChars, width, true, line)) {
            complete = false;
            break;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

bool TakeWholeLegacyLine(CReportItem& item, CDC* dc, CFont* font, const CString& text, int maxChars,
                         int width, LegacyLine& line) {
    // TakeLegacyLine would cut such a text to its first `maxChars` and
    // measure that: the text itself, the one measurement it then keeps.
    if (text.IsEmpty() || text.Find(u'\n') >= 0)
        return false;
    int measured = text.GetLength() > maxChars ? width + 1 : item.MeasureTextWidthLegacy(dc, font, text);
    if (measured > width) {
        // With word wrap, spaces that do not fit end the line all the same;
        // without, they go on the next line.
        const CString shown = TrimTrailingSpaces(text);
        if (!item.GetWordWrap() || shown.IsEmpty() || shown.GetLength() == text.GetLength() ||
            shown.GetLength() > maxChars)
            return false;
        measured = item.MeasureTextWidthLegacy(dc, font, shown);
        if (measured > width)
            return false;
    }
    line.text = text;
    line.endedAtBreak = false;
    line.width = measured;
    line.consumed = text.GetLength();
    return true;
}

} // namespace legacy_text

namespace {

using legacy_text::LegacyLine;

int LegacyMaxChars(CDC* dc, int kind, int width, int length) {
    const int space = ExtentOf(dc, kind, SpaceText());
    if (space <= 0)
        return length;
    const int chars = width / space;
    return chars > 0 ? chars : 1;
}

// The lines CountLinesLegacy counts, but no more than `maxLines`.
int CountLegacyLines(CReportItem& item, CDC* dc, const CString& text, CFont* font, int width,
                     size_t maxLines) {
    CDC* device = dc;
    if (dc && dc->IsPrinting() && item.GetOwner().GetReferenceDC())
        device = item.GetOwner().GetReferenceDC();
    if (!device || text.IsEmpty())
        return 0;
    if (item.MeasureTextWidthLegacy(device, font, text.Left(1)) > width)
        return 0;
    const int maxChars = LegacyMaxChars(device, GetDeviceKind(device), width, text.GetLength());
    int at = 0;
    size_t lines = 0;
    LegacyLine line;
    while (lines < maxLines && at < text.GetLength() &&
           legacy_text::TakeLegacyLineAt(item, device, font, text, at, maxChars, width, true, line))
        ++lines;
    return static_cast<int>(std::min<size_t>(lines, INT_MAX));
}

// How many lines of a text a box of `height` can need: a text of more
// lines fills it from the top whatever its vertical alignment, and the
// lines past these lie below it. Every line when the lines have no height.
size_t ShownLegacyLines(int height, int lineHeight, int descent) {
    if (lineHeight <= 0)
        return SIZE_MAX;
    const int64_t room = std::max<int64_t>(height, 0) + std::abs(int64_t{descent});
    return static_cast<size_t>(room / lineHeight + 1);
}

} // namespace

bool CReportItem::NeedsBoldWidthFont(const CString& face) {
    CString upper = face;
    upper.MakeUpper();
    for (const char16_t* name : kPlainWidthFaces)
        if (upper == name)
            return false;
    return true;
}

int CReportItem::DeviceTextWidth(CDC* dc, CFont* font, const CString& face, int size, const CString& text) {
    if (text.IsEmpty() || !dc)
        return 0;
    const int kind = GetDeviceKind(dc);
    // The item's font is mostly selected already; selecting it again and
    // putting back what it replaced would change nothing.
    CFont* previous = font && !DeviceFontInUse(dc, kind, font) ? DeviceSelectFont(dc, kind, font) : nullptr;
    const int width = WalkLegacyText(dc, kind, face, size, text, false, [](int, int) {});
    if (previous)
        DeviceSelectFont(dc, kind, previous);
    return width;
}

int CReportItem::MeasureTextWidthLegacy(CDC* dc, CFont* font, const CString& text) {
    CDC* device = dc;
    if (dc && dc->IsPrinting() && GetOwner().GetReferenceDC())
        device = GetOwner().GetReferenceDC();
    if (!device)
        return 0;
    if (GetFontStyle() == 1 && NeedsBoldWidthFont(GetFaceName())) {
        const int kind = GetDeviceKind(device);
        FontSelection bold;
        BeginFontSelection(bold, device,
                           CreateFontFromSpec(GetOwner().GetOutputControl(), GetFaceName(), GetFontStyle(),
                                              CurrentTextHeight(device, kind, GetFontSize()), 0));
        return DeviceTextWidth(device, nullptr, GetFaceName(), GetFontSize(), text);
    }
    return DeviceTextWidth(device, font, GetFaceName(), GetFontSize(), text);
}

int CReportItem::CountLinesLegacy(CDC* dc, const CString& text, CFont* font, int width) {
    return CountLegacyLines(*this, dc, text, font, width, SIZE_MAX);
}

void CReportItem::DrawTextLineLegacy(CDC* dc, const CString& text, int x, int y, int underline) {
    const int kind = GetDeviceKind(dc);
    if (DeviceTextLineHabits(dc).takesLegacyLines) {
        if (ExportCDC* writer = DeviceWriter(dc))
            writer->AppendTextLine(text);
        return;
    }
    if (!dc || text.IsEmpty())
        return;
    const bool pdf = kind == kDevicePdf;
    if (!pdf && dc->IsPrinting() && Settings().usePrinterFont) {
        TEXTMETRICW metrics{};
        dc->GetTextMetrics(&metrics);
        dc->TextOut(x, y - metrics.tmAscent, text);
        return;
    }
    FontSelection bold;
    if (GetFontStyle() == 1 && NeedsBoldWidthFont(GetFaceName()))
        BeginFontSelection(bold, dc,
                           CreateFontFromSpec(GetOwner().GetOutputControl(), GetFaceName(), GetFontStyle(),
                                              CurrentTextHeight(dc, kind, GetFontSize()), 0));
    const UINT oldAlign = pdf ? 0 : dc->SetTextAlign(TA_BASELINE);
    // Each character goes out on its own, through the device's own text
    // output (the PDF device's as well).
    const int width = WalkLegacyText(dc, kind, GetFaceName(), GetFontSize(), text, true, [&](int i, int at) {
        dc->TextOut(x + at, y, text.GetString() + i, PairAt(text, i) ? 2 : 1);
    });
    if (!pdf)
        dc->SetTextAlign(oldAlign);
    if (underline && pdf) {
        CPen pen(PS_SOLID, 1, dc->GetTextColor());
        CPen* old = DeviceSelectPen(dc, kind, &pen);
        DeviceMoveTo(dc, x, y + 2, kind);
        DeviceLineTo(dc, x + width, y + 2, kind);
        if (old)
            DeviceSelectPen(dc, kind, old);
    }
}

CString CReportItem::LayoutTextLegacy(CDC* dc, double x, double y, const CString& text, double scale,
                                      int emit, bool split) {
    const int kind = GetDeviceKind(dc);
    const int t = GetBorderWidth(ItemSideName(ItemSide::Top));
    const int b = GetBorderWidth(ItemSideName(ItemSide::Bottom));
    const int l = GetBorderWidth(ItemSideName(ItemSide::Left));
    const int r = GetBorderWidth(ItemSideName(ItemSide::Right));
    double availW = GetWidth() - r - l;
    double availH = GetHeight() - b - t;
    const IOutputControl* control = GetOwner().GetOutputControl();

    FontSelection hangulFont;
    if (kind == kDevicePdf && IsKnownFontName(GetFaceName()) && ContainsHangulSyllable(text)) {
        const CString& face = Settings().defHangulFontName;
        SetFontName(face.IsEmpty() ? CString(u"굴림체") : face);
        BeginFontSelection(hangulFont, dc,
                           CreateFontFromSpec(control, GetFaceName(), GetFontStyle(), GetFontSize(), 0));
    }
    int lineHeight = GetFontSize();
    TEXTMETRICW metrics{};
    DeviceGetTextMetrics(dc, kind, &metrics);
    int descent = metrics.tmDescent;
    FontSelection scaledFont;
    if (scale != 1) {
        availH *= scale;
        availW *= scale;
        if (!GetHtmlCodeProc()) {
            const double size = GetFontSize() * scale;
            lineHeight = TruncUnit(scale >= 1 ? size + 0.5 : size);
            BeginFontSelection(scaledFont, dc,
                               CreateFontFromSpec(control, GetFaceName(), GetFontStyle(), lineHeight, 0));
            metrics = TEXTMETRICW{};
            DeviceGetTextMetrics(dc, kind, &metrics);
            descent = metrics.tmDescent;
        }
    }
    CFont* font = DeviceGetCurrentFont(dc, kind);
    const int width = TruncUnit(availW);
    const int height = TruncUnit(availH);
    if (text.IsEmpty() || MeasureTextWidthLegacy(dc, font, text.Left(1)) > width)
        return text;

    // Sheets keep a value in one cell: their lines do not break at line feeds.
    const bool sheetLines = split && DeviceTextLineHabits(dc).keepsValueInOneCell;
    const int maxChars = LegacyMaxChars(dc, kind, width, text.GetLength());
    // Counting takes the same lines as putting them out when it measures on
    // this device (not a printer's reference device) with the item's font
    // (which drawing a line selects again when it is done) and breaks at
    // line feeds too: then they are taken once for both.
    const bool takeOnce = dc && font && !sheetLines && !(dc->IsPrinting() && GetOwner().GetReferenceDC());
    bool allTaken = false;
    LegacyLine whole;
    std::vector<LegacyLine> taken;
    const LegacyLine* takenLines = nullptr;
    int count = 0;
    // Lines below the box are never put out, and past this many they no
    // longer move the first line: they are not taken at all, so a long
    // value costs what the box shows of it.
    const size_t shownLines = ShownLegacyLines(height, lineHeight, descent);
    if (takeOnce && legacy_text::TakeWholeLegacyLine(*this, dc, font, text, maxChars, width, whole)) {
        allTaken = true;
        takenLines = &whole;
        count = 1;
    } else if (takeOnce) {
        taken = legacy_text::TakeLegacyLines(*this, dc, font, text, maxChars, width, allTaken, shownLines);
        takenLines = taken.data();
        count = static_cast<int>(taken.size());
    } else {
        count = CountLegacyLines(*this, dc, text, font, width, shownLines);
    }
    // Lines and sizes from a report definition may be anything: the
    // positions are worked out wide.
    int64_t start = 0;
    if (GetVAlign() == 1)
        start = (int64_t{height} - int64_t{count} * lineHeight) / 2;
    else if (GetVAlign() == 2)
        start = int64_t{height} - int64_t{count} * lineHeight;
    if (start < 0)
        start = 0;
    const double left = (x + l) * scale;
    const double top = (y + t) * scale;

    // What is left of the text before line k: the lines taken before it
    // took `used` code units of it.
    int used = 0;
    // Lines taken one at a time: where the next one starts in the text, and
    // where the one being laid out started.
    int at = 0;
    int before = 0;
    LegacyLine next;
    for (int k = 0;; ++k) {
        if (takeOnce) {
            if (k == count)
                return allTaken ? CString() : text.Mid(used);
        } else {
            if (at >= text.GetLength())
                break;
            before = at;
            if (!legacy_text::TakeLegacyLineAt(*this, dc, font, text, at, maxChars, width, !sheetLines, next))
                return text.Mid(before);
        }
        const LegacyLine& line = takeOnce ? takenLines[k] : next;
        const int64_t bottom = start + int64_t{k} * lineHeight + lineHeight - descent;
        if (bottom > height)
            return text.Mid(takeOnce ? used : before);
        used += line.consumed;
        if (!emit || bottom < lineHeight - descent)
            continue;
        // Most lines end in no blank and go out as they were taken.
        const bool blankAtEnd =
            !line.text.IsEmpty() && platform::IsSpaceUnit(line.text[line.text.GetLength() - 1]);
        CString trimmed;
        if (blankAtEnd) {
            trimmed = line.text;
            trimmed.TrimRight();
        }
        const CString& out = blankAtEnd ? trimmed : line.text;
        if (sheetLines) {
            if (ExportCDC* sheet = DeviceWriter(dc))
                sheet->AppendTextLine(out);
            continue;
        }
        // The line was measured when it was taken; trimmed, it is measured again.
        const int measured =
            out.GetLength() == line.text.GetLength() ? line.width : MeasureTextWidthLegacy(dc, font, out);
        const int free = width - measured;
        int offset = 0;
        if (GetHAlign() == 1)
            offset = free / 2;
        else if (GetHAlign() == 2)
            offset = free;
        if (offset < 0)
            offset = 0;
        const double baseline =
            TruncUnit(top) + static_cast<double>(start) + double(k + 1) * lineHeight - descent;
        DrawTextLineLegacy(dc, out, TruncUnit(left + offset), TruncUnit(baseline), GetUnderline());
    }
    return CString();
}

void CReportItem::DrawTextLegacy(CDC* dc, double x, double y, const CString& text, double scale) {
    if (!dc)
        return;
    try {
        LayoutTextLegacy(dc, x, y, text, scale, 1, false);
    } catch (const CException& e) {
        GetOwner().WarnOfItem(FormatHResultError(LegacyUnitName(), __LINE__, e));
    }
    // A page-number placeholder must reach the page document whole, as with
    // the current engine: the lines it was cut to were measured before the
    // numbers that replace it were known.
    if (!DeviceTextLineHabits(dc).keepsPlaceholdersWhole || !HasPagePlaceholder(text))
        return;
    if (ExportCDC* writer = DeviceWriter(dc); writer && writer->GetTextLines().Find(u'^') >= 0) {
        writer->ClearTextLines();
        writer->AppendTextLine(text);
    }
}

void CReportItem::SplitTextLegacy(CDC* dc, double x, double y, double scale, int draw) {
    if (!dc)
        return;
    if (DeviceTextLineHabits(dc).clearsLinesBeforeSplit)
        if (ExportCDC* writer = DeviceWriter(dc))
            writer->ClearTextLines();
    try {
        const CString value = GetValue();
        SetValue(LayoutTextLegacy(dc, x, y, value, scale, draw, true));
    } catch (const CException& e) {
        GetOwner().WarnOfItem(FormatHResultError(LegacyUnitName(), __LINE__, e));
    }
}

int CReportItem::CalcGrowHeightLegacy(CDC* dc) {
    CDC* device = dc;
    if (dc && dc->IsPrinting() && GetOwner().GetReferenceDC())
        device = GetOwner().GetReferenceDC();
    if (!device || GetValue().IsEmpty())
        return 0;
    int result = 0;
    try {
        const int kind = GetDeviceKind(device);
        FontSelection selection;
        BeginFontSelection(selection, device,
                           CreateFontFromSpec(GetOwner().GetOutputControl(), GetFaceName(), GetFontStyle(),
                                              GetFontSize(), 0));
        TEXTMETRICW metrics{};
        DeviceGetTextMetrics(device, kind, &metrics);
        const int t = GetBorderWidth(ItemSideName(ItemSide::Top));
        const int b = GetBorderWidth(ItemSideName(ItemSide::Bottom));
        const int width = GetWidth() - GetBorderWidth(ItemSideName(ItemSide::Right)) -
                          GetBorderWidth(ItemSideName(ItemSide::Left));
        const int textHeight =
            GetHtmlCodeProc()
                ? MeasureHtmlRuns(device, 0)
                : CountLinesLegacy(device, GetValue(), DeviceGetCurrentFont(device, kind), width) *
                          GetFontSize() -
                      metrics.tmDescent;
        const int extra = textHeight + b + t - GetHeight();
        result = extra > 0 ? extra : 0;
    } catch (const CException& e) {
        GetOwner().WarnOfItem(FormatHResultError(LegacyUnitName(), __LINE__, e));
    }
    return result;
}
