#include "export/PDF/PdfFontUsage.h"

#include "export/PDF/PdfWriter.h"
#include "export/PDF/TrueTypeFontUnicode.h"
#include "platform/Exceptions.h"

PdfFontUsage::PdfFontUsage(std::shared_ptr<BaseFont> font) : m_font(std::move(font)) {
    m_fontType = m_font ? m_font->GetFontType() : -1;
    m_trueType = dynamic_cast<const TrueTypeFont*>(m_font.get());
}

PdfFontUsage* PdfFontUsage::ForFont(PdfWriter& writer, const std::shared_ptr<BaseFont>& font) {
    if (!font)
        return nullptr;
    return writer.AddFont(font.get(), [&font] { return std::make_unique<PdfFontUsage>(font); });
}

bool IsLeadSurrogate(int unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsTrailSurrogate(int unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

bool IsSurrogatePairAt(const CString& text, int index) {
    return index >= 0 && index <= text.GetLength() - 2 && IsLeadSurrogate(text[index]) &&
           IsTrailSurrogate(text[index + 1]);
}

int CodePointAt(const CString& text, int index) {
    if (index < 0 || index + 1 >= text.GetLength())
        throw CInvalidArgException();
    return text[index] * 1024 + text[index + 1] - 56613888;
}

std::optional<std::vector<uint8_t>> PdfFontUsage::ConvertToBytes(const CString& text) {
    std::vector<uint8_t> bytes;
    if (!AppendBytesOf(text, bytes))
        return std::nullopt;
    return bytes;
}

bool PdfFontUsage::AppendBytesOf(const CString& text, std::vector<uint8_t>& bytes) {
    if (!m_font)
        return false;
    if (m_fontType == 0 || m_fontType == 1) {
        const std::vector<uint8_t> single = m_font->TextToBytes(text);
        for (const uint8_t b : single)
            m_marks[b] = 1;
        bytes.insert(bytes.end(), single.begin(), single.end());
        return true;
    }
    if (m_fontType != BaseFont::FONT_TYPE_TTUNICODE)
        return false;
    const TrueTypeFont* font = m_trueType;
    const char16_t* units = text.GetString();
    const int length = text.GetLength();
    // Two bytes a character at most, written in place.
    const size_t start = bytes.size();
    bytes.resize(start + 2 * static_cast<size_t>(length));
    uint8_t* out = bytes.data() + start;
    for (int j = 0; j < length; ++j) {
        int c = units[j];
        if (IsLeadSurrogate(c) && j + 1 < length && IsTrailSurrogate(units[j + 1])) {
            c = CodePointAt(text, j);
            ++j;
        }
        const std::optional<TrueTypeGlyphEntry> entry = font != nullptr ? font->GetMetrics(c) : std::nullopt;
        // Two-byte codes cannot name a glyph past 0xFFFF.
        if (!entry || entry->glyph > 0xFFFF)
            continue;
        const bool below = entry->glyph >= 0;
        if (!below || m_noted.empty() || !m_noted[static_cast<size_t>(entry->glyph)]) {
            m_glyphs.try_emplace(entry->glyph, entry->glyph, entry->width, c);
            if (below) {
                if (m_noted.empty())
                    m_noted.resize(0x10000);
                m_noted[static_cast<size_t>(entry->glyph)] = true;
            }
        }
        *out++ = static_cast<uint8_t>(entry->glyph >> 8);
        *out++ = static_cast<uint8_t>(entry->glyph);
    }
    bytes.resize(static_cast<size_t>(out - bytes.data()));
    return true;
}

std::optional<std::array<uint8_t, 2>> PdfFontUsage::GlyphToBytes(int glyph, const std::u16string& text) {
    auto* font = dynamic_cast<TrueTypeFont*>(m_font.get());
    if (font == nullptr || m_fontType != BaseFont::FONT_TYPE_TTUNICODE || glyph < 0 || glyph > 0xFFFF)
        return std::nullopt;
    auto it = m_glyphs.find(glyph);
    if (it == m_glyphs.end()) {
        GlyphUsage usage{glyph, font->AdvanceOfGlyph(glyph), text.empty() ? 0 : text[0], text};
        it = m_glyphs.emplace(glyph, std::move(usage)).first;
    } else if (it->second.unicode == 0 && it->second.text.empty() && !text.empty()) {
        it->second.unicode = text[0];
        it->second.text = text;
    }
    return std::array<uint8_t, 2>{static_cast<uint8_t>(glyph >> 8), static_cast<uint8_t>(glyph)};
}

void PdfFontUsage::WriteFont(PdfWriter& writer) {
    if (!m_font)
        return;
    if (m_fontType == 0 || m_fontType == 1) {
        int first = 0;
        while (first < 256 && m_marks[static_cast<size_t>(first)] == 0)
            ++first;
        int last = 255;
        if (first == 256) {
            first = 255;
        } else {
            while (last > first && m_marks[static_cast<size_t>(last)] == 0)
                --last;
        }
        m_font->EmitFontObjects(writer, *m_reference, first, last, m_subset, m_marks.data(), nullptr);
    } else if (m_fontType == BaseFont::FONT_TYPE_TTUNICODE) {
        m_font->EmitFontObjects(writer, *m_reference, 0, 0, m_subset, nullptr, &m_glyphs);
    }
}
