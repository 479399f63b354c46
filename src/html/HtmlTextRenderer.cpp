#include "html/HtmlTextRenderer.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "output/ReportFont.h"
#include "output/TextSupporter.h"
#include "platform/CheckedCast.h"
#include "supporter/Rounding.h"
#include "supporter/ValueConvert.h"

namespace html_layout {

const CString kBullet(u" \u318D ");

bool Is(const CString& text, const char16_t* name) {
    return text.Str() == name;
}

bool IsHeading(const CString& name) {
    const std::u16string& n = name.Str();
    return n.size() == 2 && n[0] == u'h' && n[1] >= u'1' && n[1] <= u'6';
}

int ToInt(double value) {
    if (!(value > -1e9))
        return -1000000000;
    if (value > 1e9)
        return 1000000000;
    return platform::SaturatingCast<int>(value);
}

// The font sizes "big" and "small" step along.
constexpr int kSizeLadder[] = {10, 12, 15, 18, 25, 32, 46};

int StepSize(int size, int step) {
    constexpr int count = static_cast<int>(std::size(kSizeLadder));
    for (int i = 0; i < count; ++i)
        if (kSizeLadder[i] == size)
            return kSizeLadder[std::clamp(i + step, 0, count - 1)];
    return size;
}

CString FontFaceOf(const CString& face) {
    return face.CompareNoCase(CString(u"SansSerif")) == 0 ? CString(u"Arial") : face;
}

// How many characters of a text can stand on one line `available` wide,
// and more: a visible character is at least a unit wide. Lines of a long
// text are measured in windows of this size, so that the work grows with
// the text and not with its square.
int LineWindow(int available) {
    constexpr int kSlack = 64;
    return static_cast<int>(
        std::min<long long>(std::max(available, 0) + static_cast<long long>(kSlack), 1 << 30));
}

// How many lines the text takes in runs of `limit` width, breaking between
// any two characters (at least one character to a line).
int CountWrappedLines(CDC* dc, const CString& face, int style, int size, const CString& text, int limit) {
    const int length = text.GetLength();
    const int window = LineWindow(limit);
    int lines = 0;
    for (int offset = 0; offset < length;) {
        ++lines;
        const CString head = offset == 0 && length <= window ? text : text.Mid(offset, window);
        const int width = MeasureStringWidth(dc, face, style, size, head);
        if (width <= limit && offset + head.GetLength() >= length)
            break;
        const int fit = HtmlTextRenderer::CountFittingChars(dc, face, style, size, head, width, limit);
        offset += std::max(fit, 1);
    }
    return std::max(lines, 1);
}

} // namespace html_layout
using namespace html_layout;

void HtmlTextStyle::Reset(int size) {
    fontStyle = 0;
    fontSize = size;
    orderedListDepth = paddedListDepth = blockquoteDepth = 0;
    cellLine = tableBorder = tableCellSpacing = tableCellPadding = 0;
    underline = strike = subscript = superscript = 0;
    nestedTableWidth = nestedTableHeight = nestedTableIndex = -1;
    isNestedTable = 1;
    cellBackColor = 0xFFFFFF;
    textColor = 0;
    backColor = 0xFFFFFF;
    alignment = CString(u"normal");
    listStyle = CString(u"none");
}

std::unique_ptr<CFont> HtmlTextStyle::GetFont() const {
    return CreateReportFont(faceName, fontStyle, fontSize, 0);
}

int HtmlTextRenderer::RunHeightForSize(int size) {
    switch (size) {
    case 20:
        return 24;
    case 25:
        return 30;
    case 32:
        return 37;
    case 46:
        return 53;
    default:
        return size + 3;
    }
}

int HtmlTextRenderer::CountFittingChars(CDC* dc, const CString& face, int style, int size,
                                        const CString& text, int textWidth, int available) {
    const int length = text.GetLength();
    if (length == 0)
        return 0;
    LOGFONTW lf;
    FillLogFont(lf, -size, face.Left(31), style);
    auto font = std::make_unique<CFont>();
    font->CreateFontIndirect(&lf);
    CFont* measuring = font.get();
    FontSelection selection;
    BeginFontSelection(selection, dc, std::move(font));
    TextSupporter supporter(text.GetString(), 1, 0, 0, 0);
    supporter.Measure(dc, measuring, static_cast<float>(size));
    const int total = supporter.GetTotalWidth();
    int result;
    if (available < total) {
        result = 1 + supporter.GetIndexAtWidth(static_cast<float>(available));
    } else {
        // The average width of a character; text narrower than one unit a
        // character fits whole.
        const int average = textWidth / length;
        result = average <= 0 ? length : std::min(length, available / average);
    }
    FontSelectionRestore(selection);
    return std::clamp(result, 0, length);
}

// --- the entry -------------------------------------------------------------

void HtmlTextRenderer::RenderHtmlText(CDC* dc, const HtmlRenderRequest& request) {
    if (!dc || dc->IsPrinting())
        dc = &m_measuring;
    m_scale = request.scale;
    m_error = CString();
    m_runs.clear();
    m_tables.clear();
    m_work = 0;
    m_stopped = false;
    if (request.text.IsEmpty() || Stopping())
        return;
    HtmlDomTokenizer tokenizer(m_cancelled);
    m_tokens = tokenizer.Tokenize(request.text, &m_error, m_maxBytes);
    m_stopped = tokenizer.WasStopped();

    m_left = ToInt(RoundDecimal(request.borderLeft + request.x + request.marginLeft, 0));
    m_topEdge = ToInt(RoundDecimal(request.borderTop + request.y + request.marginTop, 0));
    m_width = ToInt(request.width - request.marginLeft - request.marginRight -
                    (request.borderLeft + request.borderRight));
    m_height = ToInt(request.height - request.marginTop - request.marginBottom -
                     (request.borderTop + request.borderBottom));
    m_penX = m_left;
    m_lineY = m_topEdge;
    m_rightEdge = m_left + m_width;
    m_bottomEdge = m_topEdge + m_height;

    m_styles.clear();
    m_elements.clear();
    m_queue.clear();
    m_cellPieces.clear();
    m_centreMarks = 0;
    m_orderedCounters.clear();
    m_listKinds.clear();
    m_currentFace = request.fontName;
    m_currentStyle = request.fontStyle;
    m_currentSize = request.fontSize;
    m_pendingSize = 10;
    m_top = m_lineNumber = m_tableDepth = 0;
    m_listItemSeen = m_inTitle = m_inStyle = m_inSelect = m_inScript = m_centring = m_blockOpened = false;
    m_cellLinePending = false;

    m_styles.emplace_back(request.fontName, request.fontStyle, request.fontSize, 0, 0, 0, 0, 0xFFFFFF, 0,
                          0xFFFFFF, CString(u"normal"));
    m_elements.emplace_back(u"HTMLDocument");

    RunTokens(dc);
    if (!m_stopped)
        EndLine(dc);
    if (!m_runs.empty() && !m_stopped)
        ComputeLineHeights(dc, m_runs, false);
    if (m_stopped) {
        m_error = CString(u"The layout of the HTML text was stopped: the run was cancelled or its time "
                          u"limit passed.");
        m_runs.clear();
        m_tables.clear();
    }

    m_tokens = HtmlTokenList();
    m_styles.clear();
    m_elements.clear();
    m_queue.clear();
    m_cellPieces.clear();
    m_attributes = nullptr;
}

// --- the token loop ----------------------------------------------------------

bool HtmlTextRenderer::Stopping() {
    // A few thousand units take well under a millisecond.
    constexpr uint64_t kUnitsBetweenChecks = 1024;
    if (!m_stopped && m_cancelled && m_work++ % kUnitsBetweenChecks == 0 && m_cancelled())
        m_stopped = true;
    return m_stopped;
}

void HtmlTextRenderer::RunTokens(CDC* dc) {
    int lastTable = -1;
    const int count = m_tokens.GetCount();
    for (int i = 0; i < count && !Stopping(); ++i) {
        const CString& kind = m_tokens.kinds[static_cast<size_t>(i)];
        const CString& name = m_tokens.names[static_cast<size_t>(i)];
        const bool skipping = m_inTitle || m_inStyle || m_inSelect || m_inScript;
        if (Is(kind, u"tag_head")) {
            if (skipping)
                continue;
            if (Is(name, u"div"))
                m_blockOpened = true;
            if (Is(name, u"title"))
                m_inTitle = true;
            else if (Is(name, u"style"))
                m_inStyle = true;
            else if (Is(name, u"select"))
                m_inSelect = true;
            else if (Is(name, u"script"))
                m_inScript = true;
            else if (Is(name, u"form") || Is(name, u"input")) {
            } else if (Is(name, u"table")) {
                EndLine(dc);
                const TableResult table = ReadTable(dc, i, lastTable + 1, m_tableColor);
                i = table.next;
                AddTableRun(table.width, table.height, lastTable + 1);
                lastTable = table.lastIndex;
            } else {
                PushElement(i, name);
                ApplyOpeningTag(name, dc, false);
            }
        } else if (Is(kind, u"tag_tail")) {
            if (Is(name, u"li")) {
                ApplyOpeningTag(CString(u"br"), dc, false);
            } else if (Is(name, u"title")) {
                m_inTitle = false;
            } else if (Is(name, u"style")) {
                m_inStyle = false;
            } else if (Is(name, u"select")) {
                m_inSelect = false;
            } else if (Is(name, u"script")) {
                m_inScript = false;
            } else if (Is(name, u"form") || Is(name, u"input")) {
            } else if (Is(name, u"div")) {
                m_blockOpened = false;
                const bool nextClosesDiv = i + 1 < count &&
                                           Is(m_tokens.kinds[static_cast<size_t>(i + 1)], u"tag_tail") &&
                                           Is(m_tokens.names[static_cast<size_t>(i + 1)], u"div");
                if (!nextClosesDiv)
                    ApplyOpeningTag(CString(u"br"), dc, false);
                CloseElement(dc, name, false);
            } else {
                CloseElement(dc, name, false);
            }
        } else {
            m_blockOpened = false;
            if (skipping)
                continue;
            if (m_pendingSize != 10) {
                Top().fontSize = m_pendingSize;
                m_pendingSize = 10;
            }
            QueueText(m_tokens.payloads[static_cast<size_t>(i)].text);
        }
    }
}

void HtmlTextRenderer::PushElement(int tokenIndex, const CString& name) {
    const HtmlTextStyle copy = Top();
    ++m_top;
    m_attributes = &m_tokens.payloads[static_cast<size_t>(tokenIndex)];
    if (static_cast<size_t>(m_top) < m_styles.size())
        m_styles[static_cast<size_t>(m_top)] = copy;
    else
        m_styles.push_back(copy);
    m_elements.push_back(name);
}

void HtmlTextRenderer::QueueText(const CString& text) {
    m_queue.push_back(Piece{Top(), text});
}

// The font attributes of p and span: size, face and (with
// `combineItalicBold`) style, where italic and bold together give 3.
void HtmlTextRenderer::ApplyFontAttributes(HtmlTextStyle& cur, bool combineItalicBold) {
    bool italic = false, bold = false;
    if (!m_attributes || !m_attributes->isAttributePair)
        return;
    for (size_t k = 0; k < m_attributes->names.size(); ++k) {
        const CString& name = m_attributes->names[k];
        const CString& value = m_attributes->values[k];
        if (Is(name, u"align"))
            cur.alignment = value;
        else if (Is(name, u"color"))
            cur.textColor = static_cast<int>(ParseRgbColor(value));
        else if (Is(name, u"font-size"))
            // The tokenizer gives whole numbers here; anything else reads as
            // far as it is a number.
            m_currentSize = StringToInt(value);
        else if (Is(name, u"font-family"))
            m_currentFace = value;
        else if (Is(name, u"font-style"))
            italic = value.CompareNoCase(CString(u"italic")) == 0;
        else if (Is(name, u"font-weight"))
            bold = value.CompareNoCase(CString(u"bold")) == 0 || value.CompareNoCase(CString(u"bolder")) == 0;
    }
    if (!combineItalicBold)
        return;
    if (italic)
        m_currentStyle = 2;
    if (bold)
        m_currentStyle += 1;
}

void HtmlTextRenderer::ApplyOpeningTag(const CString& name, CDC* dc, bool noBreak) {
    HtmlTextStyle& cur = Top();
    auto attributes = [&](auto&& visit) {
        if (!m_attributes || !m_attributes->isAttributePair)
            return;
        for (size_t k = 0; k < m_attributes->names.size(); ++k)
            visit(m_attributes->names[k], m_attributes->values[k]);
    };
    if (Is(name, u"br")) {
        m_blockOpened = true;
        if (m_tableDepth == 0) {
            if (m_top > 0 && m_styles[static_cast<size_t>(m_top - 1)].lineBroken == 0)
                m_pendingSize = cur.fontSize;
            cur.lineBroken = 1;
            QueueText(CString(u"\n"));
            EndLine(dc);
            return;
        }
    } else if (Is(name, u"p")) {
        if (m_tableDepth == 0) {
            if (m_blockOpened)
                m_blockOpened = false;
            else
                ApplyOpeningTag(CString(u"br"), dc, noBreak);
            // The line break may have replaced the top entry's storage.
            ApplyFontAttributes(Top(), true);
        }
    } else if (IsHeading(name)) {
        if (!noBreak)
            EndLine(dc);
        static constexpr int kHeadingSizes[] = {32, 25, 20, 18, 14, 10};
        m_currentStyle = 1;
        m_currentSize = kHeadingSizes[name[1] - u'1'];
    } else if (Is(name, u"b") || Is(name, u"strong")) {
        m_currentStyle = 1;
    } else if (Is(name, u"em") || Is(name, u"i")) {
        m_currentStyle = 2;
    } else if (Is(name, u"center")) {
        EndLine(dc);
        ++m_centreMarks;
        m_centring = true;
    } else if (Is(name, u"ul")) {
        if (!noBreak)
            EndLine(dc);
        HtmlTextStyle& top = Top();
        attributes([&](const CString& attribute, const CString& value) {
            if (Is(attribute, u"left-padding") && StringToInt(value) > 0)
                ++top.paddedListDepth;
        });
        m_listKinds.emplace_back(u"ul");
        return;
    } else if (Is(name, u"ol")) {
        if (!noBreak)
            EndLine(dc);
        ++Top().orderedListDepth;
        m_listKinds.emplace_back(u"ol");
        m_orderedCounters.push_back(0);
        return;
    } else if (Is(name, u"blockquote")) {
        if (!noBreak)
            EndLine(dc);
        ++Top().blockquoteDepth;
        return;
    } else if (Is(name, u"li")) {
        if (m_listKinds.empty()) {
            QueueText(kBullet);
        } else {
            if (!noBreak)
                EndLine(dc);
            HtmlTextStyle& top = Top();
            if (Is(m_listKinds.back(), u"ol")) {
                const int n = m_orderedCounters.back() + 1;
                QueueText(CString::FromUtf8(std::to_string(n) + ". "));
                m_orderedCounters.back() = n;
            } else {
                CString bullet = kBullet;
                bool background = false;
                attributes([&](const CString& attribute, const CString& value) {
                    if (Is(attribute, u"list-style")) {
                        top.listStyle = value;
                        if (Is(value, u"none"))
                            bullet = CString();
                    } else if (Is(attribute, u"background-color")) {
                        top.backColor = static_cast<int>(ParseRgbColor(value));
                        background = true;
                    } else if (Is(attribute, u"color")) {
                        top.textColor = static_cast<int>(ParseRgbColor(value));
                    }
                });
                if (!background)
                    top.backColor = 0xFFFFFF;
                QueueText(bullet);
            }
        }
        m_listItemSeen = true;
    } else if (Is(name, u"u")) {
        cur.underline = 1;
    } else if (Is(name, u"big")) {
        m_currentSize = StepSize(cur.fontSize, 1);
    } else if (Is(name, u"tt")) {
        m_currentFace = CString(u"Monospaced");
    } else if (Is(name, u"small")) {
        m_currentSize = StepSize(cur.fontSize, -1);
    } else if (Is(name, u"strike")) {
        cur.strike = 1;
    } else if (Is(name, u"div")) {
        EndLine(dc);
        HtmlTextStyle& top = Top();
        attributes([&](const CString& attribute, const CString& value) {
            if (Is(attribute, u"bgcolor"))
                top.backColor = static_cast<int>(ParseRgbColor(value));
        });
    } else if (Is(name, u"span")) {
        ApplyFontAttributes(cur, true);
    } else if (Is(name, u"body")) {
        attributes([&](const CString& attribute, const CString& value) {
            if (Is(attribute, u"bgcolor"))
                cur.backColor = static_cast<int>(ParseRgbColor(value));
            else if (Is(attribute, u"text"))
                cur.textColor = static_cast<int>(ParseRgbColor(value));
        });
    } else if (Is(name, u"font")) {
        attributes([&](const CString& attribute, const CString& value) {
            if (Is(attribute, u"color")) {
                cur.textColor = static_cast<int>(ParseRgbColor(value));
            } else if (Is(attribute, u"size")) {
                m_currentSize = StringToInt(value);
                m_pendingSize = m_currentSize;
            } else if (Is(attribute, u"background")) {
                cur.backColor = static_cast<int>(ParseRgbColor(value));
            } else if (Is(attribute, u"face")) {
                m_currentFace = value;
            } else {
                m_currentSize = 10;
            }
        });
    } else if (Is(name, u"sup")) {
        m_currentSize /= 2;
        cur.superscript = 1;
    } else if (Is(name, u"sub")) {
        m_currentSize /= 2;
        cur.subscript = 1;
    }
    // Sizes from the text are bounded as the font layer bounds them.
    m_currentSize = std::clamp(m_currentSize, 0, 100000);
    m_pendingSize = std::clamp(m_pendingSize, 0, 100000);
    Top().SetFont(m_currentFace, m_currentStyle, m_currentSize);
}

void HtmlTextRenderer::CloseElement(CDC* dc, const CString& name, bool noBreak) {
    if (Is(name, u"br") || Is(name, u"li") || Is(name, u"hr"))
        return;
    if (Is(name, u"ol")) {
        if (!m_listKinds.empty())
            m_listKinds.pop_back();
        if (!m_orderedCounters.empty())
            m_orderedCounters.pop_back();
        if (!noBreak)
            EndLine(dc);
    } else if (Is(name, u"ul")) {
        if (!m_listKinds.empty())
            m_listKinds.pop_back();
        if (!noBreak)
            EndLine(dc);
    } else if (Is(name, u"blockquote")) {
        if (!noBreak)
            EndLine(dc);
    } else if (Is(name, u"center")) {
        EndLine(dc);
        if (m_centreMarks > 0)
            --m_centreMarks;
        if (m_centreMarks == 0)
            m_centring = false;
    } else if (IsHeading(name)) {
        EndLine(dc);
    }
    int found = 0;
    for (int k = static_cast<int>(m_elements.size()) - 1; k > 0; --k) {
        if (m_elements[static_cast<size_t>(k)].Str() == name.Str()) {
            found = k;
            break;
        }
    }
    const int g = found + m_top - static_cast<int>(m_elements.size());
    if (g >= 0) {
        m_elements.resize(static_cast<size_t>(g) + 1);
        m_top = g;
    }
    const HtmlTextStyle& top = Top();
    m_currentFace = FontFaceOf(top.faceName);
    m_currentStyle = top.fontStyle;
    m_currentSize = top.fontSize;
}

// --- lines -------------------------------------------------------------------

void HtmlTextRenderer::EndLine(CDC* dc) {
    if (m_queue.empty())
        m_penX = m_left;
    FlushLine(dc);
    ++m_lineNumber;
    m_penX = m_left;
}

int HtmlTextRenderer::AlignX(const CString& alignment, int x, int indent, int lineWidth) const {
    const bool centred = m_centreMarks > 0;
    if (Is(alignment, u"normal") && !centred)
        return x + indent;
    const int remainder = m_width > 0 ? lineWidth % m_width : lineWidth;
    if (Is(alignment, u"center") || (Is(alignment, u"normal") && centred))
        return x + (m_width - remainder) / 2 + indent;
    if (Is(alignment, u"right"))
        return x + m_width - remainder + indent;
    return x + indent;
}

void HtmlTextRenderer::AddTextRun(CDC* dc, const HtmlTextStyle& style, const CString& text, int x) {
    HtmlTextRun run;
    run.text = text;
    run.face = style.faceName;
    run.size = style.fontSize;
    run.style = style.fontStyle;
    run.color = static_cast<COLORREF>(style.textColor);
    run.backColor = static_cast<COLORREF>(style.backColor);
    run.x = x;
    run.width = MeasureStringWidth(dc, style.faceName, style.fontStyle, style.fontSize, text) + 1;
    run.height = RunHeightForSize(style.fontSize);
    run.lineNumber = m_lineNumber;
    run.underline = style.underline != 0;
    run.strike = style.strike != 0;
    run.superscript = style.superscript != 0;
    run.subscript = style.subscript != 0;
    m_runs.push_back(std::move(run));
}

void HtmlTextRenderer::FlushLine(CDC* dc) {
    int x = m_left;
    int lineWidth = 0;
    for (const Piece& piece : m_queue) {
        if (Stopping())
            break;
        const HtmlTextStyle& s = piece.style;
        const CString& text = piece.text;
        int w = MeasureStringWidth(dc, s.faceName, s.fontStyle, s.fontSize, text);
        lineWidth += w;
        const int indent = s.GetIndent();
        const int y = m_lineY;
        if (x + indent > m_rightEdge || y > m_bottomEdge)
            continue;
        if (x + indent + w <= m_rightEdge) {
            if (y + 1 > m_bottomEdge)
                continue;
            AddTextRun(dc, s, text, AlignX(s.alignment, x, indent, lineWidth));
            x += w;
            continue;
        }
        // The piece is cut where it leaves the area; the rest goes on the
        // next lines, at least one character to a line so the cutting ends.
        // The text is measured a window at a time from `offset`.
        const int length = text.GetLength();
        int offset = 0;
        while (offset < length && !Stopping()) {
            const int available = m_width - indent - x + m_left;
            const int window = LineWindow(available);
            int n;
            if (offset == 0 && length <= window) {
                n = CountFittingChars(dc, s.faceName, s.fontStyle, s.fontSize, text, w, available);
            } else {
                const CString head = text.Mid(offset, window);
                n = CountFittingChars(dc, s.faceName, s.fontStyle, s.fontSize, head,
                                      MeasureStringWidth(dc, s.faceName, s.fontStyle, s.fontSize, head),
                                      available);
            }
            if (n <= 0 && x == m_left)
                n = 1;
            if (n > 0)
                AddTextRun(dc, s, text.Mid(offset, n), x + indent);
            ++m_lineNumber;
            offset += n;
            x = m_left;
            if (y > m_bottomEdge || offset >= length)
                break;
            // Whether the rest fits a line of its own; a rest longer than a
            // window cannot.
            if (length - offset > LineWindow(m_width - indent))
                continue;
            const CString rest = text.Mid(offset);
            w = MeasureStringWidth(dc, s.faceName, s.fontStyle, s.fontSize, rest);
            if (indent + w > m_width)
                continue;
            if (y + 1 > m_bottomEdge)
                break;
            AddTextRun(dc, s, rest, AlignX(s.alignment, x, indent, lineWidth));
            x += w;
            break;
        }
    }
    m_queue.clear();
}

void HtmlTextRenderer::ComputeLineHeights(CDC* dc, std::vector<HtmlTextRun>& runs, bool limitWidth) {
    // The tallest run of each line, by line number.
    std::unordered_map<int, int> maxima;
    auto maximum = [&](int line) -> int& { return maxima[line]; };
    for (HtmlTextRun& run : runs) {
        if (Stopping())
            return;
        const int h = platform::SaturatingCast<int>(run.height);
        const int limit = std::min(m_width, platform::SaturatingCast<int>(run.width));
        if (limitWidth)
            run.width = limit;
        int total = h;
        if (!run.text.IsEmpty() && limit > 0)
            total = h * CountWrappedLines(dc, run.face, run.style, run.size, run.text, limit);
        int& line = maximum(run.lineNumber);
        line = std::max(line, std::max(total, h));
    }
    m_blockHeight = 0;
    for (const auto& entry : maxima)
        m_blockHeight += entry.second;
    for (size_t i = 0; i < runs.size(); ++i) {
        runs[i].lineEnd = i + 1 == runs.size() || runs[i + 1].lineNumber != runs[i].lineNumber;
        runs[i].lineHeight = maximum(runs[i].lineNumber);
    }
}

// --- tables ------------------------------------------------------------------

void HtmlTextRenderer::ReadBorderAttribute(BorderLineMap& borders, const CString& name,
                                           const CString& value) const {
    static const struct {
        const char16_t* prefix;
        const char16_t* side;
    } kSides[] = {
        {u"borderleft", u"L"}, {u"borderright", u"R"}, {u"bordertop", u"T"}, {u"borderbottom", u"B"}};
    for (const auto& entry : kSides) {
        const std::u16string prefix(entry.prefix);
        if (name.Str().rfind(prefix, 0) != 0)
            continue;
        const std::u16string part = name.Str().substr(prefix.size());
        if (part != u"color" && part != u"style" && part != u"width")
            return;
        BorderLine line{0, 0, 0};
        borders.FindBorderLine(entry.side, line);
        if (part == u"color")
            line.color = ParseRgbColor(value);
        else if (part == u"style")
            line.type = StringToInt(value);
        else
            line.thickness = StringToInt(value);
        borders.Set(entry.side, line);
        return;
    }
}

void HtmlTextRenderer::AddTableRun(int width, int height, int tableIndex) {
    if (m_queue.empty())
        m_penX = m_left;
    ++m_lineNumber;
    HtmlTextRun run;
    run.face = CString(u"굴림체");
    run.size = 10;
    run.width = width;
    run.height = height;
    run.lineNumber = m_lineNumber;
    run.tablePlaceholder = true;
    run.tableIndex = tableIndex;
    run.tableCentred = m_centring;
    m_runs.push_back(std::move(run));
    m_penX = m_left;
    ++m_lineNumber;
}

int HtmlTextRenderer::SkipTooDeepTable(int index) {
    // Tables nested deeper than the reader follows give their texts to the
    // cell they stand in.
    int depth = 0;
    const int count = m_tokens.GetCount();
    for (int i = index; i < count && !Stopping(); ++i) {
        const CString& kind = m_tokens.kinds[static_cast<size_t>(i)];
        const CString& name = m_tokens.names[static_cast<size_t>(i)];
        if (Is(kind, u"tag_head") && Is(name, u"table")) {
            ++depth;
        } else if (Is(kind, u"tag_tail") && Is(name, u"table")) {
            if (--depth == 0)
                return i;
        } else if (Is(kind, u"content")) {
            HtmlTextStyle style = Top();
            style.cellLine = m_cellLine;
            m_cellPieces.push_back(
                Piece{style, m_tokens.payloads[static_cast<size_t>(i)].text + CString(u" ")});
        }
    }
    return count - 1;
}

HtmlTextRenderer::TableResult HtmlTextRenderer::ReadTable(CDC* dc, int index, int tableIndex,
                                                          int defaultBackground) {
    PushElement(index, CString(u"table"));
    ++m_tableDepth;
    m_cellLine = 0;
    int border = 0, spacing = -1, padding = 2, background = defaultBackground;
    BorderLineMap borders;
    m_cellPieces.clear();
    Top().Reset(Top().fontSize);
    if (m_attributes && m_attributes->isAttributePair) {
        for (size_t k = 0; k < m_attributes->names.size(); ++k) {
            const CString& name = m_attributes->names[k];
            const CString& value = m_attributes->values[k];
            if (Is(name, u"border"))
                border = StringToInt(value);
            else if (Is(name, u"cellspacing"))
                spacing = StringToInt(value);
            else if (Is(name, u"cellpadding"))
                padding = StringToInt(value);
            else if (Is(name, u"bgcolor"))
                background = static_cast<int>(ParseRgbColor(value));
            else
                ReadBorderAttribute(borders, name, value);
        }
    }
    // Attribute numbers are bounded so that sums over a table stay in range.
    border = std::clamp(border, 0, 10000);
    spacing = std::clamp(spacing, -1, 10000);
    padding = std::clamp(padding, 0, 10000);
    if (!borders.IsEmpty())
        spacing = std::max(spacing, 0);
    if (border > 0 && spacing == -1)
        spacing = 2;
    HtmlTextStyle& top = Top();
    top.tableBorder = border;
    top.tableCellSpacing = spacing;
    top.tableCellPadding = padding;
    top.cellBackColor = background;
    top.backColor = background;

    const size_t tablePosition = m_tables.size();
    {
        HtmlTable table;
        table.borderWidth = border;
        table.cellSpacing = spacing;
        table.cellPadding = padding;
        table.backColor = static_cast<COLORREF>(background);
        table.borders = borders;
        m_tables.push_back(std::move(table));
    }
    std::vector<std::vector<HtmlGridCell>> grid;
    HtmlTableRow row;
    std::vector<HtmlGridCell> rowSizes;
    HtmlTableCell cell;
    HtmlGridCell cellSize;
    bool inRow = false, inCell = false;
    int lastIndex = tableIndex;
    const int count = m_tokens.GetCount();

    auto finish = [&](int next) {
        HtmlTable& table = m_tables[tablePosition];
        const HtmlTableSizes sizes = DistributeHtmlTableSizes(grid, border, spacing, padding);
        ApplyHtmlTableSizes(table, sizes);
        --m_tableDepth;
        CloseElement(dc, CString(u"table"), true);
        return TableResult{next, platform::SaturatingCast<int>(table.width),
                           platform::SaturatingCast<int>(table.height), lastIndex};
    };
    auto endCell = [&]() {
        CloseElement(dc, CString(u"td"), true);
        inCell = false;
        FlushCell(dc, cell, cellSize);
        row.cells.push_back(cell);
        rowSizes.push_back(cellSize);
        cell = HtmlTableCell();
        cellSize = HtmlGridCell();
    };
    auto endRow = [&]() {
        if (inCell)
            endCell();
        CloseElement(dc, CString(u"tr"), true);
        inRow = false;
        m_tables[tablePosition].rows.push_back(std::move(row));
        grid.push_back(std::move(rowSizes));
        row = HtmlTableRow();
        rowSizes.clear();
    };
    auto openRow = [&](int at) {
        PushElement(at, CString(u"tr"));
        inRow = true;
        row = HtmlTableRow();
        rowSizes.clear();
    };

    if (index + 1 >= count)
        return finish(index + 1);
    int i = index + 1;
    for (; i < count && !Stopping(); ++i) {
        const CString& kind = m_tokens.kinds[static_cast<size_t>(i)];
        const CString& name = m_tokens.names[static_cast<size_t>(i)];
        const bool head = Is(kind, u"tag_head");
        const bool tail = Is(kind, u"tag_tail");
        if (tail && (Is(name, u"table") || Is(name, u"body") || Is(name, u"html")))
            break;
        const bool cellTag = Is(name, u"td") || Is(name, u"th");
        if (head && Is(name, u"table")) {
            if (!inRow || !inCell)
                continue;
            if (!m_cellPieces.empty())
                FlushCell(dc, cell, cellSize);
            if (m_tableDepth >= kMaxTableDepth) {
                i = SkipTooDeepTable(i);
                FlushCell(dc, cell, cellSize);
                continue;
            }
            const HtmlTextStyle before = Top();
            const int nestedIndex = lastIndex + 1;
            const TableResult nested = ReadTable(dc, i, nestedIndex, static_cast<int>(cell.backColor));
            i = nested.next;
            lastIndex = nested.lastIndex;
            ++m_cellLine;
            HtmlTextStyle mark = before;
            mark.isNestedTable = 1;
            mark.nestedTableWidth = nested.width;
            mark.nestedTableHeight = nested.height;
            mark.nestedTableIndex = nestedIndex;
            mark.cellLine = m_cellLine;
            m_cellPieces.push_back(Piece{mark, CString(u"table")});
            m_cellPieces.back().style.isNestedTable = 1;
            FlushCell(dc, cell, cellSize);
            // What follows the nested table starts a line of its own.
            m_cellLinePending = true;
        } else if (head && Is(name, u"tr")) {
            if (inRow)
                endRow();
            openRow(i);
        } else if (tail && Is(name, u"tr")) {
            if (inRow)
                endRow();
        } else if (head && cellTag) {
            if (inCell)
                endCell();
            if (!inRow)
                openRow(i);
            PushElement(i, name);
            m_cellLine = 0;
            m_cellLinePending = false;
            // A list item of the text before the table gives no bullet to
            // the first text of a cell.
            m_listItemSeen = false;
            m_cellPieces.clear();
            inCell = true;
            int cellBackground = background;
            BorderLineMap cellBorders;
            if (m_attributes && m_attributes->isAttributePair) {
                for (size_t k = 0; k < m_attributes->names.size(); ++k) {
                    if (Is(m_attributes->names[k], u"bgcolor"))
                        cellBackground = static_cast<int>(ParseRgbColor(m_attributes->values[k]));
                    else
                        ReadBorderAttribute(cellBorders, m_attributes->names[k], m_attributes->values[k]);
                }
            }
            Top().cellBackColor = cellBackground;
            Top().backColor = cellBackground;
            cell = HtmlTableCell();
            cell.backColor = static_cast<COLORREF>(cellBackground);
            cell.borders = cellBorders;
            cellSize = HtmlGridCell();
        } else if (tail && cellTag) {
            if (inCell)
                endCell();
        } else if (inRow && inCell) {
            const CString text =
                Is(kind, u"content") ? m_tokens.payloads[static_cast<size_t>(i)].text : CString();
            if (!Is(text, u" "))
                ReadCellToken(dc, i);
        }
    }
    if (inCell)
        endCell();
    if (inRow)
        endRow();
    m_cellPieces.clear();
    return finish(std::min(i, count - 1));
}

void HtmlTextRenderer::ReadCellToken(CDC* dc, int index) {
    const CString& kind = m_tokens.kinds[static_cast<size_t>(index)];
    const CString& name = m_tokens.names[static_cast<size_t>(index)];
    if (Is(kind, u"tag_head")) {
        PushElement(index, name);
        if (m_cellLinePending) {
            m_cellLinePending = false;
            ++m_cellLine;
        }
        if (Is(name, u"br")) {
            ++m_cellLine;
            HtmlTextStyle& cur = Top();
            if (m_top > 0 && m_styles[static_cast<size_t>(m_top - 1)].lineBroken == 0)
                m_pendingSize = cur.fontSize;
            cur.lineBroken = 1;
            HtmlTextStyle style = cur;
            style.cellLine = m_cellLine;
            m_cellPieces.push_back(Piece{style, CString(u"\n")});
        } else if (Is(name, u"li")) {
            m_listItemSeen = true;
        } else {
            ApplyOpeningTag(name, dc, true);
        }
    } else if (Is(kind, u"tag_tail")) {
        CloseElement(dc, name, true);
        if (Is(name, u"p") || Is(name, u"ol") || Is(name, u"ul") || Is(name, u"blockquote") ||
            Is(name, u"div") || IsHeading(name) || Is(name, u"li"))
            m_cellLinePending = true;
    } else {
        if (m_cellLinePending) {
            m_cellLinePending = false;
            ++m_cellLine;
        }
        CString text = m_tokens.payloads[static_cast<size_t>(index)].text;
        if (m_listItemSeen) {
            m_listItemSeen = false;
            if (m_listKinds.empty() || Is(m_listKinds.back(), u"ul")) {
                text = kBullet + text;
            } else {
                const int n = m_orderedCounters.back() + 1;
                m_orderedCounters.back() = n;
                text = CString::FromUtf8(std::to_string(n) + ". ") + text;
            }
        }
        if (m_pendingSize != 10) {
            Top().fontSize = m_pendingSize;
            m_pendingSize = 10;
        }
        HtmlTextStyle style = Top();
        style.cellLine = m_cellLine;
        Top().cellLine = m_cellLine;
        m_cellPieces.push_back(Piece{style, text});
    }
}

void HtmlTextRenderer::FlushCell(CDC* dc, HtmlTableCell& cell, HtmlGridCell& size) {
    for (const Piece& piece : m_cellPieces) {
        const HtmlTextStyle& s = piece.style;
        HtmlTextRun run;
        if (s.isNestedTable) {
            run.face = CString(u"굴림체");
            run.size = 10;
            run.width = s.nestedTableWidth;
            run.height = s.nestedTableHeight;
            run.tablePlaceholder = true;
            run.tableIndex = s.nestedTableIndex;
            run.tableCentred = m_centring;
            run.color = static_cast<COLORREF>(s.textColor);
            run.backColor = static_cast<COLORREF>(s.backColor);
        } else {
            run.text = piece.text;
            run.face = s.faceName;
            run.size = s.fontSize;
            run.style = s.fontStyle;
            run.color = static_cast<COLORREF>(s.textColor);
            run.backColor = static_cast<COLORREF>(s.backColor);
            run.x = s.GetIndent();
            run.width = MeasureStringWidth(dc, s.faceName, s.fontStyle, s.fontSize, piece.text) + 1;
            run.height = RunHeightForSize(s.fontSize);
            run.underline = s.underline != 0;
            run.strike = s.strike != 0;
        }
        run.lineNumber = s.cellLine;
        run.superscript = s.superscript != 0;
        run.subscript = s.subscript != 0;
        cell.runs.push_back(std::move(run));
    }
    m_cellPieces.clear();
    ComputeLineHeights(dc, cell.runs, true);
    // The content is as wide as its widest line.
    int widest = 0, lineWidth = 0;
    for (size_t i = 0; i < cell.runs.size(); ++i) {
        const HtmlTextRun& run = cell.runs[i];
        lineWidth += platform::SaturatingCast<int>(run.width) +
                     (i == 0 || cell.runs[i - 1].lineEnd ? platform::SaturatingCast<int>(run.x) : 0);
        if (run.lineEnd) {
            widest = std::max(widest, lineWidth);
            lineWidth = 0;
        }
    }
    size.contentWidth = std::max(widest, lineWidth);
    size.contentHeight = m_blockHeight;
    cell.height = m_blockHeight;
}
