#pragma once
// XML text built straight as UTF-8, for the writers that make XML parts
// without a DOM: every text and attribute value is escaped and loses the
// characters XML 1.0 forbids, and numbers are written the same in every
// locale.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/CString.h"

namespace platform {
class ZipDeflater;
}

// The text with " & < > as entities and without the characters XML 1.0
// forbids (control characters other than tab, line feed and carriage
// return; U+FFFE, U+FFFF; unpaired surrogates).
CString EscapeXml(const CString& text);

// UTF-8 XML text; with a deflater attached it is passed on in pieces of
// some tens of kilobytes.
class XmlText {
public:
    XmlText() = default;
    explicit XmlText(platform::ZipDeflater* out) : m_out(out) { m_text.reserve(kFlushSize + 4096); }

    XmlText& Raw(std::string_view text) {
        m_text.append(text);
        return *this;
    }
    // Escaped text of an element or attribute value.
    XmlText& Text(const CString& text) { return Text(text.View()); }
    XmlText& Text(std::u16string_view text) {
        AppendEscaped(m_text, text);
        return *this;
    }
    // The text escaped as Text escapes it, appended to `out`.
    static void AppendEscaped(std::string& out, std::u16string_view text);
    XmlText& Int(long long value);
    // Fixed two decimals ("%.2f").
    XmlText& Fixed2(double value) { return Fixed(value, 2); }
    // Fixed decimals ("%.*f").
    XmlText& Fixed(double value, int decimals);
    // The shortest text that reads back as the same double.
    XmlText& Number(double value);

    // Passes a full buffer on to the deflater; false with the reason on failure.
    bool FlushIfFull(CString& error) { return m_text.size() < kFlushSize || Flush(error); }
    bool Flush(CString& error);
    const std::string& Str() const { return m_text; }
    // Drops what was added after the text (not yet flushed) was `size`
    // bytes long, so that a piece that could not be made whole leaves none.
    void Truncate(size_t size) {
        if (size < m_text.size())
            m_text.resize(size);
    }
    // The deflater the text goes to; null for text kept whole.
    platform::ZipDeflater* GetDeflater() const { return m_out; }

private:
    static constexpr size_t kFlushSize = 1 << 16;
    platform::ZipDeflater* m_out = nullptr;
    std::string m_text;
};
