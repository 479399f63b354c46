#include "export/PDF/DocWriter.h"

DocWriter::DocWriter(PdfDocument* document, std::unique_ptr<PdfStreamBase> stream)
    : m_document(document), m_stream(std::move(stream)) {}

bool DocWriter::Add(const Element&) {
    return false;
}

bool DocWriter::SetPageSize(const TextRectangle& pageSize) {
    m_pageSize = pageSize;
    return true;
}

bool DocWriter::SetMargins(float, float, float, float) {
    return false;
}

bool DocWriter::SetMarginMirroring(bool) {
    return true;
}

void DocWriter::Close() {
    m_open = 0;
    m_stream.reset();
}

std::vector<uint8_t> DocWriter::ToBytes(const CString& text, int& length) {
    length = text.GetLength();
    if (length == 0)
        return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(length) + 1, 0);
    for (int i = 0; i < length; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(text.GetAt(i) & 0xFF);
    return bytes;
}

void DocWriter::WriteString(const CString& text) {
    int length = 0;
    const std::vector<uint8_t> bytes = ToBytes(text, length);
    if (m_stream && length > 0)
        m_stream->Write(bytes.data(), length);
}

void DocWriter::WriteTabs(int n) {
    WriteByte('\n');
    for (int i = 0; i < n; ++i)
        WriteByte('\t');
}

void DocWriter::WriteStartTag(const CString& tag) {
    WriteString("<" + tag);
}

void DocWriter::WriteEndTag(const CString& tag) {
    WriteString("</" + tag + ">");
}

void DocWriter::WriteEmptyTagEnd() {
    WriteString(" />");
}

void DocWriter::WriteAttribute(const CString& key, const CString& value) {
    WriteString(" " + key + "=\"" + value + "\"");
}

void DocWriter::WriteByte(uint8_t b) {
    if (m_stream)
        m_stream->Write(&b, 1);
}
