#include "output/ZelTextSupporter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "output/LineBreaking.h"
#include "output/OutputDevice.h"
#include "output/TextDrawTarget.h"
#include "platform/CheckedCast.h"
#include "platform/FontEngine.h"

namespace {

bool IsLineFeed(char16_t c) {
    return c == u'\n';
}

int CountText(const char16_t* text) {
    if (!text)
        return 0;
    int n = 0;
    while (text[n] && n < INT32_MAX - 1)
        ++n;
    return n;
}

// The vectors of the last supporter freed on this thread. A page lays out
// thousands of short texts one after the other; each would otherwise
// allocate and free the same buffers. Only one supporter at a time holds
// them; another made meanwhile starts with buffers of its own.
struct SpareBuffers {
    std::vector<float> widths;
    std::vector<float> baseWidths;
    std::vector<int> unitFlags;
    std::vector<std::pair<int, int>> lines;
    std::vector<int> lineWidths;
    std::vector<int> lineEndFlags;
    bool taken = false;
};

// Not inlined: the thread variable's address is then asked for once a call.
[[gnu::noinline]] SpareBuffers& Spares() {
    thread_local SpareBuffers spares;
    return spares;
}

// Empties the vector and hands its buffer to `to`.
template <typename T> void GiveBack(std::vector<T>& from, std::vector<T>& to) {
    from.clear();
    to = std::move(from);
}

} // namespace

ZelTextSupporter::ZelTextSupporter(const char16_t* t, int len)
    : text(t), length(len < 0 ? CountText(t) : len) {
    if (!text)
        length = 0;
    SpareBuffers& spares = Spares();
    if (!spares.taken) {
        spares.taken = true;
        m_sparesTaken = true;
        widths = std::move(spares.widths);
        baseWidths = std::move(spares.baseWidths);
        unitFlags = std::move(spares.unitFlags);
        lines = std::move(spares.lines);
        lineWidths = std::move(spares.lineWidths);
        lineEndFlags = std::move(spares.lineEndFlags);
        lines.clear();
        lineWidths.clear();
        lineEndFlags.clear();
    }
    ResizeArrays();
}

ZelTextSupporter::~ZelTextSupporter() {
    if (!m_sparesTaken)
        return;
    SpareBuffers& spares = Spares();
    GiveBack(widths, spares.widths);
    GiveBack(baseWidths, spares.baseWidths);
    GiveBack(unitFlags, spares.unitFlags);
    GiveBack(lines, spares.lines);
    GiveBack(lineWidths, spares.lineWidths);
    GiveBack(lineEndFlags, spares.lineEndFlags);
    spares.taken = false;
}

void ZelTextSupporter::ResizeArrays() {
    size_t n = static_cast<size_t>(length);
    widths.assign(n, 0.0f);
    baseWidths.assign(n, 0.0f);
    unitFlags.assign(n, 0);
}

int ZelTextSupporter::Measure(CDC*, CFont*, float) {
    return 1;
}
int ZelTextSupporter::DrawRun(CDC*, float, float, int, int, int, int, float, int) {
    return 1;
}
int ZelTextSupporter::DrawInRect(CDC*, const CRect&, CFont*, int, int, int, int, float, int, int) {
    return 0;
}
int ZelTextSupporter::Wrap(CDC*, const CRect&, CFont*, int, int, int, int) {
    return 0;
}

void ZelTextSupporter::ClampRange(int& start, int& end) const {
    start = std::clamp(start, 0, length);
    end = std::clamp(end, start, length);
}

TextDrawTarget ZelTextSupporter::DrawTarget(CDC* dc) const {
    const bool pdf = pdfDevice != nullptr || dynamic_cast<PDFCDC*>(dc) != nullptr;
    return TextDrawTarget{dc, GetDeviceKind(dc), pdf};
}

void ZelTextSupporter::OriginToDevice(float& x, float& y, float scale, int modelUnits) {
    if (!modelUnits)
        return;
    x = static_cast<float>(RoundedUnits(x * static_cast<double>(scale)));
    y = static_cast<float>(RoundedUnits(y * static_cast<double>(scale)));
}

CDC& ZelTextSupporter::MeasuringDevice(CDC* dc, LOGFONTW lf) {
    // Made once per thread: a device context selects its stock objects when
    // it is made, which costs more than measuring a short text.
    struct Measuring {
        CDC memory;
        CFont font;
        // What the font was made from: texts one after the other mostly
        // measure in the same font, which then stays as it is.
        LOGFONTW made{};
        uint64_t generation = 0;
    };
    thread_local Measuring measuring;
    lf.lfHeight = -72;
    lf.lfWidth = 0;
    if (lf.lfWeight == FW_BOLD)
        lf.lfWeight = FW_DONTCARE;
    const uint64_t generation = platform::FontFaceGeneration();
    const bool remade = !measuring.font.IsCreated() || generation != measuring.generation ||
                        std::memcmp(&measuring.made, &lf, sizeof lf) != 0;
    if (remade) {
        measuring.font.CreateFontIndirect(&lf);
        measuring.made = lf;
        measuring.generation = generation;
    }
    measuring.memory.CreateCompatibleDC(dc);
    if (remade || measuring.memory.GetCurrentFont() != &measuring.font)
        measuring.memory.SelectObject(&measuring.font);
    return measuring.memory;
}

int64_t ZelTextSupporter::PitchLineCount(int64_t boxH, int64_t cap) const {
    if (!(pitch > 0))
        return cap;
    double q = boxH / static_cast<double>(pitch);
    int64_t count = static_cast<int64_t>(std::clamp(q, 0.0, static_cast<double>(cap)));
    // The pitch takes the item's line spacing, which may be any size.
    int64_t p100 = platform::SaturatingCast<int64_t>(pitch * 100.0f);
    if (p100 > 0 && (boxH * 100) % p100 > 0)
        ++count;
    return count;
}

int ZelTextSupporter::BreakLines(CDC* dc, float boxW, int64_t boxH, int64_t lineCount, int countAll,
                                 int justify, int distribute, int wordWrap,
                                 const std::function<LineStep(int, int, float)>& step) {
    // A text never has more lines than characters, so the table is bounded
    // by the text whatever the box and the pitch (which may be 0).
    const int64_t cap = static_cast<int64_t>(length) + 1;
    maxLines = static_cast<int>(std::clamp<int64_t>(lineCount, 0, cap));
    lines.assign(static_cast<size_t>(maxLines), {0, 0});
    lineWidths.assign(static_cast<size_t>(maxLines), 0);
    lineEndFlags.assign(static_cast<size_t>(maxLines), 0);
    fittingLines = 0;
    firstOverflow = -1;
    int lastFit = 0;
    float y = 0;
    int lineNumber = 0;

    LineBreaker b;
    b.text = text;
    b.length = length;
    b.unitFlags = unitFlags.data();
    b.justify = justify != 0;
    b.distribute = distribute != 0;
    b.wordWrap = wordWrap;
    // Most texts of a page are one short line: such a line is the whole
    // text, and its breaking needs no scan for blanks and line ends.
    float wholeWidth = 0;
    const bool oneLine = !b.justify && !b.distribute && FitsOnOneLine(boxW, wholeWidth);
    auto nextLine = [&](int& s, int& e) {
        if (!oneLine)
            return NextLine(b, boxW, s, e, fittingLines, dc);
        b.lastLineEnded = 0;
        if (b.position >= b.length)
            return 0;
        s = 0;
        e = b.position = b.length;
        b.lineWidth = wholeWidth;
        b.lineHeight = height;
        return 1;
    };
    int s = 0, e = 0;
    while (nextLine(s, e)) {
        if (s == e)
            return static_cast<int>(std::clamp<int64_t>(boxH, INT32_MIN, INT32_MAX));
        const LineStep placed = step(s, e, y);
        if (placed.bottom - 0.001f < boxH) {
            ++fittingLines;
        } else {
            firstOverflow = lastFit;
            if (!countAll)
                break;
        }
        if (fittingLines > 0 && fittingLines < maxLines)
            lineEndFlags[static_cast<size_t>(fittingLines - 1)] = b.lastLineEnded;
        if (lineNumber < maxLines) {
            lines[static_cast<size_t>(lineNumber)] = {s, e};
            lineWidths[static_cast<size_t>(lineNumber)] = platform::SaturatingCast<int>(b.lineWidth);
            m_storedLines = lineNumber + 1;
        }
        if (firstOverflow < 0)
            lastFit = e;
        y += placed.advance;
        ++lineNumber;
    }
    return platform::SaturatingCast<int>(std::ceil(y - lineSpacing));
}

bool ZelTextSupporter::FitsOnOneLine(float maxWidth, float& width) const {
    // Arabic is measured on the device, blanks alone make an empty line, and
    // a control character (a line feed, a tab) breaks or widens the line.
    if (length <= 0 || hasArabic)
        return false;
    bool printable = false;
    for (int i = 0; i < length; ++i) {
        if (text[i] < 0x20)
            return false;
        printable = printable || text[i] > 0x20;
    }
    if (!printable)
        return false;
    float lineHeight = 0;
    GetRangeExtent(0, length, width, lineHeight);
    return !(maxWidth <= width);
}

int ZelTextSupporter::GetTotalWidth() const {
    double sum = 0;
    for (float w : widths)
        sum += w;
    return platform::SaturatingCast<int>(std::clamp(sum, -2147483648.0, 2147483647.0));
}

int ZelTextSupporter::GetIndexAtWidth(float w) const {
    float sum = 0;
    for (int i = 0; i < length; ++i) {
        sum += widths[static_cast<size_t>(i)];
        if (sum > w)
            return i - 1;
    }
    return length;
}

void ZelTextSupporter::GetRangeExtent(int start, int end, float& width, float& lineHeight) const {
    ClampRange(start, end);
    float sum = 0;
    for (int i = start; i < end; ++i)
        sum += widths[static_cast<size_t>(i)];
    width = sum;
    lineHeight = height;
}

void ZelTextSupporter::GetRangeDeviceExtent(CDC* dc, int start, int end, float& width,
                                            float& lineHeight) const {
    ClampRange(start, end);
    width = dc ? static_cast<float>(dc->GetTextExtent(text + start, end - start).cx) : 0.0f;
    lineHeight = height;
}

bool ZelTextSupporter::RangeHasArabic(int start, int end) const {
    ClampRange(start, end);
    for (int i = start; i < end; ++i)
        if (text[i] >= 0x0600 && text[i] <= 0x06FF)
            return true;
    return false;
}

void ZelTextSupporter::SetCharWidth(int index, float w) {
    if (index >= 0 && index < length)
        widths[static_cast<size_t>(index)] = w;
}

void ZelTextSupporter::ExpandTab(int lineStart, int i) {
    if (i < 0 || i >= length)
        return;
    lineStart = std::clamp(lineStart, 0, i);
    float s = 0;
    for (int k = lineStart; k < i; ++k)
        s += widths[static_cast<size_t>(k)];
    // The measured width: a tab widened once is not widened again by a
    // second layout of the same text.
    float t = 8 * baseWidths[static_cast<size_t>(i)];
    if (t <= 0)
        return;
    float q = s / t;
    if (q == std::floor(q))
        widths[static_cast<size_t>(i)] = t;
    else
        widths[static_cast<size_t>(i)] = (std::floor(q) + 1) * t - s;
}

int ZelTextSupporter::IsFullWidthChar(char16_t c) {
    return (c >= 0x2E80 && c <= 0x2EFF) || (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3130 && c <= 0x318F) ||
                   (c >= 0x31C0 && c <= 0x31EF) || (c >= 0x3200 && c <= 0x4DBF) ||
                   (c >= 0x4E00 && c <= 0x9FBF) || (c >= 0xAC00 && c <= 0xD7AF) ||
                   (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F)
               ? 1
               : 0;
}

void ZelTextSupporter::RestoreMeasuredWidths() {
    widths = baseWidths;
}

// ---------------------------------------------------------------------------
// Search marks

void ZelTextSupporter::SetSearchText(const CString& t, int caseSensitive, int whole) {
    searchText = t;
    searchOn = t.IsEmpty() ? 0 : 1;
    matchCase = caseSensitive;
    wholeWord = whole;
}

void ZelTextSupporter::MakeSearchMarks() {
    hitIndex.clear();
    hitRects.clear();
    if (!searchOn || length <= 0 || searchText.IsEmpty())
        return;
    const int m = searchText.GetLength();
    auto same = [&](char16_t a, char16_t b) {
        return matchCase ? a == b : platform::ToUpperUnit(a) == platform::ToUpperUnit(b);
    };
    auto matchesAt = [&](int n) {
        if (n + m > length)
            return false;
        for (int k = 0; k < m; ++k)
            if (!same(text[n + k], searchText.GetAt(k)))
                return false;
        return true;
    };
    std::vector<int> marks(static_cast<size_t>(length), -1);
    int hits = 0;
    int n = 0;
    while (n + m <= length) {
        if (!matchesAt(n)) {
            ++n;
            continue;
        }
        if (wholeWord) {
            bool before = n == 0 || text[n - 1] < 0x21;
            bool after = n + m >= length || text[n + m] < 0x21;
            if (!before || !after) {
                ++n;
                continue;
            }
        }
        for (int k = 0; k < m; ++k)
            marks[static_cast<size_t>(n + k)] = hits;
        ++hits;
        n += m;
    }
    if (hits > 0)
        hitIndex = std::move(marks);
}

void ZelTextSupporter::AddHitRect(int index, const CRect& rect) {
    if (hitIndex.empty() || index < 0 || index >= length)
        return;
    int hit = hitIndex[static_cast<size_t>(index)];
    if (hit < 0)
        return;
    if (hitRects.size() <= static_cast<size_t>(hit))
        hitRects.resize(static_cast<size_t>(hit) + 1);
    hitRects[static_cast<size_t>(hit)].push_back(rect);
}

// ---------------------------------------------------------------------------
// Line breaking

int ZelTextSupporter::SkipBlanks(LineBreaker& b, int lineStart) {
    while (b.position < b.length && b.unitFlags[b.position] == 1 && b.text[b.position] <= 0x20) {
        char16_t c = b.text[b.position];
        if (IsLineFeed(c)) {
            ++b.position;
            return 0;
        }
        if (c == u'\t')
            ExpandTab(lineStart, b.position);
        ++b.position;
    }
    return b.position < b.length ? 1 : 0;
}

int ZelTextSupporter::NextLine(LineBreaker& b, float maxWidth, int& outStart, int& outEnd, int lineIndex,
                               CDC* dc) {
    b.lastLineEnded = 0;
    if (b.position >= b.length)
        return 0;
    int start = b.position;
    b.lineWidth = 0;
    b.lineHeight = height;
    // A range with Arabic is drawn joined, by the device, so it is measured
    // there; any other range is drawn at the widths measured at the
    // reference height, which the device's own whole-pixel advances at the
    // item's size (a fallback face's 9.4 points taken as 9) would undercut.
    auto onDevice = [&](int from, int to) { return hasArabic && RangeHasArabic(from, to); };
    auto measure = [&](int from, int to, float& w, float& h) {
        if (onDevice(from, to))
            GetRangeDeviceExtent(dc, from, to, w, h);
        else
            GetRangeExtent(from, to, w, h);
    };

    while (true) {
        if (!SkipBlanks(b, start))
            break;
        while (b.position < b.length && b.text[b.position] >= 0x20)
            ++b.position;
        measure(start, b.position, b.lineWidth, b.lineHeight);
        if (maxWidth <= b.lineWidth) {
            if (b.position < b.length && IsLineFeed(b.text[b.position]))
                ++b.position;
            break;
        }
    }
    const int natural = b.position;

    if ((b.justify || b.distribute) && lineIndex > 0 &&
        lineIndex - 1 < static_cast<int>(lineEndFlags.size()) &&
        lineEndFlags[static_cast<size_t>(lineIndex - 1)] == 0) {
        while (start < b.position && b.text[start] == u' ')
            ++start;
    }

    if (maxWidth < b.lineWidth - 0.001f) {
        // The widths of start .. c - 1 for every c, summed forward exactly as
        // GetRangeExtent sums them, so the search below costs one pass.
        std::vector<float> upTo(static_cast<size_t>(b.position - start + 1));
        float sum = 0;
        for (int k = start; k < b.position; ++k) {
            upTo[static_cast<size_t>(k - start)] = sum;
            sum += widths[static_cast<size_t>(k)];
        }
        upTo[static_cast<size_t>(b.position - start)] = sum;
        auto measureTo = [&](int to, float& w, float& h) {
            if (onDevice(start, to)) {
                GetRangeDeviceExtent(dc, start, to, w, h);
            } else {
                w = upTo[static_cast<size_t>(to - start)];
                h = height;
            }
        };
        bool found = false;
        for (int c = b.position - 1; c >= start + 1; --c) {
            if (b.unitFlags[c] == 0) {
                --c;
                if (c < start + 1)
                    break;
            }
            float w = 0, h = 0;
            measureTo(c, w, h);
            if (w > maxWidth)
                continue;
            found = true;
            if (b.text[c] == u'\t' && b.unitFlags[c] == 1) {
                widths[static_cast<size_t>(c)] = maxWidth - w;
                b.position = c + 1;
                b.lineWidth = maxWidth;
            } else if (const int lineEnd =
                           FindLineEnd(b.text, b.length, start, c, b.wordWrap != 0, b.unitFlags);
                       lineEnd < c) {
                b.position = lineEnd;
                measureTo(lineEnd, b.lineWidth, b.lineHeight);
            } else {
                b.position = c;
                b.lineWidth = w;
                // With word wrap the spaces the line was broken at end it,
                // unmeasured: the next line must not start with them.
                // Without, the line ends just where it is full.
                while (b.wordWrap && b.position < b.length && b.text[b.position] == u' ')
                    ++b.position;
            }
            break;
        }
        if (!found) {
            outStart = start;
            outEnd = start;
            return 1;
        }
    }
    const int end = b.position;

    if (b.justify) {
        b.lastLineEnded = natural == end ? 1 : 0;
        if (natural != end) {
            int e = end - 1;
            while (e >= start && text[e] == u' ') {
                widths[static_cast<size_t>(e)] = 0;
                --e;
            }
            if (e > start) {
                float content = widths[static_cast<size_t>(start)];
                int gaps = 0;
                for (int k = start + 1; k <= e; ++k) {
                    if (text[k] == u' ')
                        ++gaps;
                    else
                        content += widths[static_cast<size_t>(k)];
                }
                if (gaps > 0) {
                    float gap = (maxWidth - content) / gaps;
                    for (int k = start + 1; k <= e; ++k)
                        if (text[k] == u' ')
                            widths[static_cast<size_t>(k)] = gap;
                }
            }
        }
    }
    if (b.distribute) {
        b.lastLineEnded = natural == end ? 1 : 0;
        int e = end - 1;
        while (e >= start && text[e] == u' ') {
            widths[static_cast<size_t>(e)] = 0;
            --e;
        }
        if (e < start)
            e = end - 1;
        int g = start;
        int leading = 0;
        while (g <= e && text[g] == u' ') {
            widths[static_cast<size_t>(g)] = 0;
            ++g;
            ++leading;
        }
        int lineFeeds = 0;
        float total = 0;
        for (int k = start; k <= e; ++k) {
            if (IsLineFeed(text[k]))
                ++lineFeeds;
            total += widths[static_cast<size_t>(k)];
        }
        if (natural == end) {
            int slots = e - start - leading - lineFeeds;
            if (slots > 0) {
                float extra = (maxWidth - total) / slots;
                for (int k = g; k < e; ++k)
                    widths[static_cast<size_t>(k)] += extra;
            }
        } else {
            int slots = e - start - leading;
            if (slots > 0) {
                float extra = (maxWidth - total) / slots;
                for (int k = g; k <= e; ++k)
                    widths[static_cast<size_t>(k)] += extra;
            }
        }
    }
    outStart = start;
    outEnd = end;
    return 1;
}
