#include "db/CsvTextCutter.h"

#include "db/DelimitedText.h"

namespace {

bool StartsAt(std::u16string_view text, size_t at, std::u16string_view delimiter) {
    return !delimiter.empty() && at < text.size() && text[at] == delimiter[0] &&
           text.substr(at, delimiter.size()) == delimiter;
}

} // namespace

CsvTextCutter::CsvTextCutter(std::u16string_view text, std::u16string_view rowDelimiter,
                             std::u16string_view columnDelimiter)
    : m_text(text), m_row(rowDelimiter), m_column(columnDelimiter) {}

bool CsvTextCutter::AtRowEnd(size_t at) const {
    return StartsAt(m_text, at, m_row);
}

bool CsvTextCutter::AtColumnEnd(size_t at) const {
    // Rows are cut before cells: where both delimiters could start, the row ends.
    return StartsAt(m_text, at, m_column) && !AtRowEnd(at);
}

void CsvTextCutter::EndRecordAt(size_t at) {
    m_recordEnded = true;
    if (at >= m_text.size()) {
        m_done = true;
        return;
    }
    m_pos = at + m_row.size();
    // A CR row delimiter in a text with CR LF line ends: the LF is part of it.
    if (m_row == u"\r" && m_pos < m_text.size() && m_text[m_pos] == u'\n')
        ++m_pos;
    if (m_pos >= m_text.size())
        m_done = true;
}

bool CsvTextCutter::ReadField(std::u16string& out, bool quoting) {
    const size_t n = m_text.size();
    size_t i = m_pos;
    if (quoting && i < n && m_text[i] == u'"') {
        ++i;
        for (;;) {
            const size_t quote = m_text.find(u'"', i);
            if (quote == std::u16string_view::npos)
                return false;
            out.append(m_text.substr(i, quote - i));
            if (quote + 1 < n && m_text[quote + 1] == u'"') {
                out.push_back(u'"');
                i = quote + 2;
                continue;
            }
            i = quote + 1;
            break;
        }
    }
    const size_t literal = i;
    while (i < n && !AtRowEnd(i) && !AtColumnEnd(i))
        ++i;
    std::u16string_view tail = m_text.substr(literal, i - literal);
    if (i >= n || AtRowEnd(i)) {
        // The CR of a CR LF line end is no part of the last cell.
        if (i < n && m_row.front() != u'\r' && !tail.empty() && tail.back() == u'\r')
            tail.remove_suffix(1);
        out.append(tail);
        EndRecordAt(i);
        return true;
    }
    out.append(tail);
    m_pos = i + m_column.size();
    if (m_pos >= n) {
        // No cell follows a delimiter at the very end of the text.
        m_recordEnded = true;
        m_done = true;
    }
    return true;
}

bool CsvTextCutter::Next(std::vector<std::u16string>& fields) {
    fields.clear();
    if (m_done || m_pos >= m_text.size()) {
        m_done = true;
        return false;
    }
    const size_t start = m_pos;
    ++m_record;
    for (const bool quoting : {true, false}) {
        m_pos = start;
        m_done = false;
        m_recordEnded = false;
        fields.clear();
        bool closed = true;
        while (!m_recordEnded) {
            std::u16string field;
            if (!ReadField(field, quoting)) {
                closed = false;
                break;
            }
            if (field.find(u'\r') != std::u16string::npos) {
                std::u16string normal;
                normal.reserve(field.size());
                AppendNormalizedLineEnds(normal, field);
                field.swap(normal);
            }
            fields.push_back(std::move(field));
        }
        if (closed)
            return true;
        if (m_unclosed == 0)
            m_unclosed = m_record;
    }
    return true;
}
