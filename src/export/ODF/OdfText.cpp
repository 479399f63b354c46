#include "export/ODF/OdfText.h"

#include <cmath>
#include <limits>

#include "supporter/XmlText.h"

int OdfTruncatePoints(double value) {
    constexpr int kLimit = std::numeric_limits<int>::max() / 2;
    if (!std::isfinite(value))
        return 0;
    if (value >= kLimit)
        return kLimit;
    if (value <= -kLimit)
        return -kLimit;
    return static_cast<int>(value);
}

void WriteOdfTextLine(XmlText& xml, std::u16string_view line) {
    size_t i = 0;
    size_t plain = 0;
    auto flush = [&](size_t end) {
        if (end > plain)
            xml.Text(line.substr(plain, end - plain));
    };
    while (i < line.size()) {
        if (line[i] == u'\t') {
            flush(i);
            xml.Raw("<text:tab/>");
            plain = ++i;
        } else if (line[i] == u' ') {
            size_t end = i;
            while (end < line.size() && line[end] == u' ')
                ++end;
            const size_t count = end - i;
            const bool inner = i > 0 && end < line.size() && line[end] != u'\t';
            if (count == 1 && inner) {
                i = end;
                continue;
            }
            flush(i);
            size_t elements = count;
            if (inner) {
                xml.Raw(" ");
                --elements;
            }
            xml.Raw("<text:s");
            if (elements > 1)
                xml.Raw(" text:c=\"").Int(static_cast<long long>(elements)).Raw("\"");
            xml.Raw("/>");
            plain = i = end;
        } else if (line[i] == u'\r') {
            flush(i);
            plain = ++i;
        } else {
            ++i;
        }
    }
    flush(line.size());
}

void WriteOdfColor(XmlText& xml, COLORREF color) {
    static const char kDigits[] = "0123456789abcdef";
    const unsigned parts[] = {color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF};
    char text[8] = {'#'};
    for (int i = 0; i < 3; ++i) {
        text[1 + 2 * i] = kDigits[parts[i] >> 4];
        text[2 + 2 * i] = kDigits[parts[i] & 0xF];
    }
    xml.Raw(std::string_view(text, 7));
}

const char* OdfLineWord(int kindPlusOne) {
    switch (kindPlusOne) {
    case 2:
    case 4:
        return "dashed";
    case 3:
        return "dotted";
    default:
        return "solid";
    }
}

OdfTableGrid::OdfTableGrid(int columns, int rows, const std::vector<OdfGridSpan>& spans)
    : m_columns(columns), m_spans(spans),
      m_owner(static_cast<size_t>(columns > 0 ? columns : 0) * static_cast<size_t>(rows > 0 ? rows : 0), -1),
      m_intact(spans.size(), true) {
    for (size_t k = 0; k < m_spans.size(); ++k) {
        const OdfGridSpan& span = m_spans[k];
        for (int r = span.row; r < span.row + span.rows; ++r)
            for (int c = span.column; c < span.column + span.columns; ++c)
                m_owner[Index(r, c)] = static_cast<int>(k);
    }
    for (size_t k = 0; k < m_spans.size(); ++k) {
        const OdfGridSpan& span = m_spans[k];
        for (int r = span.row; r < span.row + span.rows; ++r)
            for (int c = span.column; c < span.column + span.columns; ++c)
                if (m_owner[Index(r, c)] != static_cast<int>(k))
                    m_intact[k] = false;
    }
}

OdfTableGrid::Slot OdfTableGrid::SlotAt(int row, int column) const {
    const int k = m_owner[Index(row, column)];
    if (k < 0)
        return Slot::Empty;
    const OdfGridSpan& span = m_spans[static_cast<size_t>(k)];
    if (span.row == row && span.column == column)
        return Slot::Start;
    return m_intact[static_cast<size_t>(k)] ? Slot::Covered : Slot::Blank;
}
