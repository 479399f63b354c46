/*
 * Collects a page's texts in a sorted grid and writes them as separated lines of UTF-16.
 * AddTextItem files each text under its position, FlushPage turns the grid into lines and empties
 * it for the next page, and TextWriter::Write appends them to the file. Open comes first because
 * it writes the byte-order mark; Close commits the file at the end.
 */
#include "export/TextWriter.h"
#include "platform/CheckedCast.h"

#include <algorithm>
#include <cstring>

namespace {

// A field as one cell of the file: quoted when it holds the separator or a
// line break, and in a CSV file also when it holds a quote; quotes inside a
// quoted field are doubled, so every reader gets the text back whole.
std::u16string Field(const CString& text, char16_t separator, bool csv) {
    const std::u16string& s = text.Str();
    const bool hasQuote = s.find(u'"') != std::u16string::npos;
    // In a CSV file a"b becomes "a""b"; in a TAB-separated file it stays a"b, since a quote alone
    // does not force quoting there.
    const bool quote = s.find(separator) != std::u16string::npos || s.find(u'\n') != std::u16string::npos ||
                       s.find(u'\r') != std::u16string::npos || (csv && hasQuote);
    if (!quote)
        return s;
    std::u16string out = u"\"";
    for (char16_t c : s) {
        if (c == u'"')
            out += u'"';
        out += c;
    }
    out += u'"';
    return out;
}

CString ErrnoText(int err) {
    return CString::FromUtf8(std::strerror(err));
}

} // namespace

void TextPageCDC::AddTextItem(double x, double y, double width, double height, const CString& text) {
    if (width == 0 || height == 0)
        return;
    // Items share a line only when their y gives the same int: 10 and 11 make two lines.
    std::map<int, CString>& row = m_rows[platform::SaturatingCast<int>(y)];
    row[platform::SaturatingCast<int>(x)] = text;
    m_maxColumns = std::max(m_maxColumns, static_cast<int>(row.size()));
}

void TextPageCDC::FlushPage() {
    if (m_rows.empty())
        return;
    const bool csv = m_writer.IsCsv();
    const char16_t separator = csv ? u',' : u'\t';
    // The byte-order mark is already there, so every page begins with a
    // line break.
    std::u16string page = u"\r\n";
    size_t n = 0;
    for (const auto& [y, cells] : m_rows) {
        // Columns count a row's own cells in order of x; they are not matched by x between rows.
        int column = 0;
        for (const auto& [x, text] : cells) {
            page += Field(text, separator, csv);
            if (column != m_maxColumns - 1)
                page += separator;
            ++column;
        }
        // Pads short rows to the widest one. With three columns and one cell, the loop above
        // writes one separator and this one adds one at column 1 and none at column 2, so the line
        // has two like the full rows.
        for (; column < m_maxColumns; ++column)
            if (column != m_maxColumns - 1)
                page += separator;
        // The last row gets no line break, because the next page begins with its own.
        if (++n < m_rows.size())
            page += u"\r\n";
    }
    m_writer.Write(page);
    m_rows.clear();
    m_maxColumns = 0;
}

TextWriter::TextWriter(CDC* reference, const CString& option, const CString& extension)
    : m_reference(reference), m_option(option), m_extension(extension) {}

bool TextWriter::Open(const CString& path, CString& error) {
    m_path = path;
    return Started(m_file.TryOpen(path), error);
}

bool TextWriter::Open(int folderFd, const std::string& name, const CString& path, CString& error) {
    m_path = path;
    return Started(m_file.TryOpen(folderFd, name), error);
}

bool TextWriter::Started(int err, CString& error) {
    if (err) {
        error = CString("The text file cannot be created: ") + m_path + CString(" (") + ErrnoText(err) +
                CString(")");
        return false;
    }
    // This is U+FEFF with the low byte first, the order Write uses.
    static const uint8_t kMark[] = {0xFF, 0xFE};
    m_file.TryWrite(kMark, sizeof kMark);
    return true;
}

std::unique_ptr<TextPageCDC> TextWriter::CreateDC() {
    return std::make_unique<TextPageCDC>(*this, m_reference);
}

bool TextWriter::IsCsv() const {
    // Case is ignored, and every other extension gets the TAB.
    return m_extension.CompareNoCase(CString(".csv")) == 0;
}

void TextWriter::Write(const std::u16string& text) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    // Each unit is written low byte first, so 'A' becomes 41 00; a surrogate pair passes as its
    // two units.
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    m_file.TryWrite(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

bool TextWriter::Close(CString& error) {
    if (const int err = m_file.TryCommit()) {
        error = CString("The text file could not be written: ") + m_path + CString(" (") + ErrnoText(err) +
                CString(")");
        return false;
    }
    return true;
}
