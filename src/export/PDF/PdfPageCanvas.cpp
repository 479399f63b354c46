#include "export/PDF/PdfPageCanvas.h"
#include "export/PDF/PdfException.h"

#include <algorithm>
#include <cmath>

#include "export/PDF/PdfDocument.h"
#include "export/PDF/PdfFontUsage.h"
#include "export/PDF/PdfImage.h"
#include "export/PDF/PdfName.h"
#include "export/PDF/PdfPngReader.h"
#include "export/PDF/PdfWriter.h"
#include "export/PDF/TextRectangle.h"

namespace {

constexpr uint8_t kSeparator = 0x0A;
constexpr const char* kNoFont = "Font and size must be set before writing any text";

float ByteComponent(int v) {
    return static_cast<float>(v & 0xFF) / 255.0f;
}

// NaN counts as 0, so that no "nan" can reach the page.
float Clamp01(float v) {
    if (!(v > 0.0f))
        return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

PdfPageResourceTable* PageResources(PdfWriter* writer) {
    if (writer == nullptr || writer->GetPdfDocument() == nullptr)
        return nullptr;
    return writer->GetPdfDocument()->GetPageResources();
}

} // namespace

PdfPageCanvas::PdfPageCanvas(PdfWriter* writer) : m_writer(writer) {}

void PdfPageCanvas::Reset() {
    m_buffer.Reset();
    ++m_resetCount;
    m_inText = false;
    m_xTLM = m_yTLM = 0;
    m_leading = 0;
    m_fontSize = 0;
}

PdfOutputBuffer& PdfPageCanvas::Number(float v) {
    return m_buffer.AppendFloat(v);
}

void PdfPageCanvas::Numbers(std::initializer_list<float> values) {
    // Written into the buffer a few numbers at a time: most operators take
    // two to six.
    char text[128];
    size_t n = 0;
    bool first = true;
    for (const float v : values) {
        if (n > sizeof text - 32) {
            m_buffer.AppendBytes(reinterpret_cast<const uint8_t*>(text), static_cast<int>(n));
            n = 0;
        }
        if (!first)
            text[n++] = ' ';
        n += PdfOutputBuffer::FormatNumberChars(static_cast<double>(v), text + n);
        first = false;
    }
    m_buffer.AppendBytes(reinterpret_cast<const uint8_t*>(text), static_cast<int>(n));
}

void PdfPageCanvas::Operator(std::string_view op) {
    char text[16];
    if (op.size() > sizeof text - 2) {
        m_buffer.AppendByte(' ').AppendAscii(op).AppendByte(kSeparator);
        return;
    }
    text[0] = ' ';
    op.copy(text + 1, op.size());
    text[op.size() + 1] = static_cast<char>(kSeparator);
    m_buffer.AppendBytes(reinterpret_cast<const uint8_t*>(text), static_cast<int>(op.size() + 2));
}

void PdfPageCanvas::AppendName(const CString& name) {
    const std::vector<uint8_t> pdfName = PdfName::Escape(name);
    m_buffer.AppendBytes(pdfName.data(), static_cast<int>(pdfName.size()));
}

// Graphics state and paths.

void PdfPageCanvas::SaveState() {
    m_buffer.AppendAscii("q").AppendByte(kSeparator);
}

void PdfPageCanvas::RestoreState() {
    m_buffer.AppendAscii("Q").AppendByte(kSeparator);
}

void PdfPageCanvas::ConcatCTM(float a, float b, float c, float d, float e, float f) {
    Numbers({a, b, c, d, e, f});
    Operator("cm");
}

void PdfPageCanvas::SetLineWidth(float width) {
    Number(width);
    Operator("w");
}

void PdfPageCanvas::SetLineCap(int style) {
    if (style < 0 || style > 2)
        return;
    m_buffer.AppendInt(style);
    Operator("J");
}

void PdfPageCanvas::SetLineJoin(int style) {
    if (style < 0 || style > 2)
        return;
    m_buffer.AppendInt(style);
    Operator("j");
}

void PdfPageCanvas::SetMiterLimit(float limit) {
    if (!(limit > 1.0f))
        return;
    Number(limit);
    Operator("M");
}

void PdfPageCanvas::SetFlatness(float flatness) {
    if (!(flatness >= 0.0f && flatness <= 100.0f))
        return;
    Number(flatness);
    Operator("i");
}

void PdfPageCanvas::SetLineDash(float phase) {
    m_buffer.AppendAscii("[] ");
    Number(phase);
    Operator("d");
}

void PdfPageCanvas::SetLineDash(float on, float phase) {
    m_buffer.AppendByte('[');
    Number(on);
    m_buffer.AppendAscii("] ");
    Number(phase);
    Operator("d");
}

void PdfPageCanvas::SetLineDash(float on, float off, float phase) {
    m_buffer.AppendByte('[');
    Numbers({on, off});
    m_buffer.AppendAscii("] ");
    Number(phase);
    Operator("d");
}

void PdfPageCanvas::SetLineDash(const float* array, int n, float phase) {
    m_buffer.AppendByte('[');
    for (int i = 0; array != nullptr && i < n; ++i) {
        if (i > 0)
            m_buffer.AppendByte(' ');
        Number(array[i]);
    }
    m_buffer.AppendAscii("] ");
    Number(phase);
    Operator("d");
}

void PdfPageCanvas::MoveTo(float x, float y) {
    Numbers({x, y});
    Operator("m");
}

void PdfPageCanvas::LineTo(float x, float y) {
    Numbers({x, y});
    Operator("l");
}

void PdfPageCanvas::CurveTo(float x1, float y1, float x2, float y2, float x3, float y3) {
    Numbers({x1, y1, x2, y2, x3, y3});
    Operator("c");
}

void PdfPageCanvas::CurveTo(float x2, float y2, float x3, float y3) {
    Numbers({x2, y2, x3, y3});
    Operator("v");
}

void PdfPageCanvas::CurveToY(float x1, float y1, float x3, float y3) {
    Numbers({x1, y1, x3, y3});
    Operator("y");
}

void PdfPageCanvas::Rectangle(float x, float y, float w, float h) {
    Numbers({x, y, w, h});
    Operator("re");
}

namespace {
void Line(PdfOutputBuffer& buffer, std::string_view op) {
    buffer.AppendAscii(op).AppendByte(kSeparator);
}
} // namespace

void PdfPageCanvas::ClosePath() {
    Line(m_buffer, "h");
}
void PdfPageCanvas::NewPath() {
    Line(m_buffer, "n");
}
void PdfPageCanvas::Stroke() {
    Line(m_buffer, "S");
}
void PdfPageCanvas::ClosePathStroke() {
    Line(m_buffer, "s");
}
void PdfPageCanvas::Fill() {
    Line(m_buffer, "f");
}
void PdfPageCanvas::EoFill() {
    Line(m_buffer, "f*");
}
void PdfPageCanvas::FillStroke() {
    Line(m_buffer, "B");
}
void PdfPageCanvas::EoFillStroke() {
    Line(m_buffer, "B*");
}
void PdfPageCanvas::ClosePathFillStroke() {
    Line(m_buffer, "b");
}
void PdfPageCanvas::ClosePathEoFillStroke() {
    Line(m_buffer, "b*");
}
void PdfPageCanvas::Clip() {
    Line(m_buffer, "W");
}
void PdfPageCanvas::EoClip() {
    Line(m_buffer, "W*");
}
void PdfPageCanvas::EndMarkedContent() {
    Line(m_buffer, "EMC");
}

// Colours.

void PdfPageCanvas::SetRGBColorFill(int r, int g, int b) {
    Numbers({ByteComponent(r), ByteComponent(g), ByteComponent(b)});
    Operator("rg");
}

void PdfPageCanvas::SetRGBColorFill(float r, float g, float b) {
    Numbers({Clamp01(r), Clamp01(g), Clamp01(b)});
    Operator("rg");
}

void PdfPageCanvas::SetRGBColorStroke(int r, int g, int b) {
    Numbers({ByteComponent(r), ByteComponent(g), ByteComponent(b)});
    Operator("RG");
}

void PdfPageCanvas::SetRGBColorStroke(float r, float g, float b) {
    Numbers({Clamp01(r), Clamp01(g), Clamp01(b)});
    Operator("RG");
}

void PdfPageCanvas::SetCMYKColorFill(int c, int m, int y, int k) {
    Numbers({ByteComponent(c), ByteComponent(m), ByteComponent(y), ByteComponent(k)});
    Operator("k");
}

void PdfPageCanvas::SetCMYKColorFill(float c, float m, float y, float k) {
    Numbers({Clamp01(c), Clamp01(m), Clamp01(y), Clamp01(k)});
    Operator("k");
}

void PdfPageCanvas::SetCMYKColorStroke(int c, int m, int y, int k) {
    Numbers({ByteComponent(c), ByteComponent(m), ByteComponent(y), ByteComponent(k)});
    Operator("K");
}

void PdfPageCanvas::SetCMYKColorStroke(float c, float m, float y, float k) {
    Numbers({Clamp01(c), Clamp01(m), Clamp01(y), Clamp01(k)});
    Operator("K");
}

void PdfPageCanvas::SetGrayFill(float gray) {
    Number(gray);
    Operator("g");
}

void PdfPageCanvas::SetGrayStroke(float gray) {
    Number(gray);
    Operator("G");
}

void PdfPageCanvas::ResetRGBColorFill() {
    Line(m_buffer, "0 g");
}
void PdfPageCanvas::ResetGrayFill() {
    Line(m_buffer, "0 g");
}
void PdfPageCanvas::ResetRGBColorStroke() {
    Line(m_buffer, "0 G");
}
void PdfPageCanvas::ResetGrayStroke() {
    Line(m_buffer, "0 G");
}
void PdfPageCanvas::ResetCMYKColorFill() {
    Line(m_buffer, "0 0 0 1 k");
}
void PdfPageCanvas::ResetCMYKColorStroke() {
    Line(m_buffer, "0 0 0 1 K");
}

// Text.

void PdfPageCanvas::BeginText() {
    m_inText = true;
    m_xTLM = m_yTLM = 0;
    Line(m_buffer, "BT");
}

void PdfPageCanvas::EndText() {
    m_inText = false;
    Line(m_buffer, "ET");
}

bool PdfPageCanvas::SetFontAndSize(const std::shared_ptr<BaseFont>& font, float size) {
    PdfPageResourceTable* resources = PageResources(m_writer);
    if (!font || resources == nullptr)
        return false;
    PdfFontUsage* usage = PdfFontUsage::ForFont(*m_writer, font);
    if (usage == nullptr)
        return false;
    m_fontSize = size;
    m_font = usage;
    CString name = usage->GetFontName();
    if (!resources->HasFont(name))
        name = resources->AddFont(name, usage->GetReference().Clone());
    AppendName(name);
    m_buffer.AppendByte(' ');
    Number(size);
    Operator("Tf");
    return true;
}

void PdfPageCanvas::MoveText(float x, float y) {
    m_xTLM += x;
    m_yTLM += y;
    Numbers({x, y});
    Operator("Td");
}

void PdfPageCanvas::MoveTextWithLeading(float x, float y) {
    m_xTLM += x;
    m_yTLM += y;
    m_leading = -y;
    Numbers({x, y});
    Operator("TD");
}

void PdfPageCanvas::SetTextMatrix(float a, float b, float c, float d, float x, float y) {
    m_xTLM = x;
    m_yTLM = y;
    Numbers({a, b, c, d, x, y});
    Operator("Tm");
}

void PdfPageCanvas::NewlineText() {
    m_yTLM -= m_leading;
    Line(m_buffer, "T*");
}

std::vector<uint8_t> PdfPageCanvas::EscapeString(const uint8_t* bytes, int n) {
    std::vector<uint8_t> out;
    AppendEscaped(bytes, bytes == nullptr ? 0 : static_cast<size_t>(std::max(n, 0)), out);
    return out;
}

void PdfPageCanvas::AppendEscaped(const uint8_t* bytes, size_t n, std::vector<uint8_t>& out) {
    out.reserve(out.size() + n + 2);
    out.push_back('(');
    for (size_t i = 0; i < n; ++i) {
        const uint8_t b = bytes[i];
        char letter = 0;
        switch (b) {
        case 0x08:
            letter = 'b';
            break;
        case 0x09:
            letter = 't';
            break;
        case 0x0A:
            letter = 'n';
            break;
        case 0x0C:
            letter = 'f';
            break;
        case 0x0D:
            letter = 'r';
            break;
        case '(':
        case ')':
        case '\\':
            letter = static_cast<char>(b);
            break;
        default:
            break;
        }
        if (letter != 0) {
            out.push_back('\\');
            out.push_back(static_cast<uint8_t>(letter));
        } else {
            out.push_back(b);
        }
    }
    out.push_back(')');
}

// The text's bytes in the current font as a literal string; none when the
// font cannot encode the text. Text without a font is a fault of the caller
// and ends the file with kNoFont.
std::optional<std::vector<uint8_t>> PdfPageCanvas::TextLiteral(const CString& text) {
    if (m_font == nullptr) {
        throw PdfException(PdfException::kNoFont, CString(kNoFont));
    }
    const std::optional<std::vector<uint8_t>> bytes = m_font->ConvertToBytes(text);
    if (!bytes)
        return std::nullopt;
    return EscapeString(bytes->data(), static_cast<int>(bytes->size()));
}

void PdfPageCanvas::AppendBytes(const std::vector<uint8_t>& bytes) {
    m_buffer.AppendBytes(bytes.data(), static_cast<int>(bytes.size()));
}

bool PdfPageCanvas::ShowText(const CString& text) {
    if (text.IsEmpty())
        return true;
    if (m_font == nullptr) {
        throw PdfException(PdfException::kNoFont, CString(kNoFont));
    }
    m_textBytes.clear();
    if (!m_font->AppendBytesOf(text, m_textBytes))
        return false;
    m_literal.clear();
    AppendEscaped(m_textBytes.data(), m_textBytes.size(), m_literal);
    m_literal.insert(m_literal.end(), {'T', 'j', static_cast<uint8_t>(kSeparator)});
    AppendBytes(m_literal);
    return true;
}

bool PdfPageCanvas::ShowGlyphs(const std::vector<PlacedGlyph>& glyphs) {
    if (m_font == nullptr) {
        throw PdfException(PdfException::kNoFont, CString(kNoFont));
    }
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> content{'['};
    auto flush = [&] {
        if (bytes.empty())
            return;
        const std::vector<uint8_t> literal = EscapeString(bytes.data(), static_cast<int>(bytes.size()));
        content.insert(content.end(), literal.begin(), literal.end());
        bytes.clear();
    };
    for (const PlacedGlyph& placed : glyphs) {
        const std::optional<std::array<uint8_t, 2>> code = m_font->GlyphToBytes(placed.glyph, placed.text);
        if (!code)
            return false;
        if (std::abs(placed.shift) >= 0.05f) {
            flush();
            char number[24];
            // A positive number in the array moves the next glyph left.
            const size_t n = PdfOutputBuffer::FormatNumberChars(-placed.shift, number);
            content.insert(content.end(), number, number + n);
        }
        bytes.insert(bytes.end(), code->begin(), code->end());
    }
    flush();
    content.push_back(']');
    AppendBytes(content);
    m_buffer.AppendAscii("TJ").AppendByte(kSeparator);
    return true;
}

bool PdfPageCanvas::NewlineShowText(const CString& text) {
    const std::optional<std::vector<uint8_t>> literal = TextLiteral(text);
    if (!literal)
        return false;
    m_yTLM -= m_leading;
    AppendBytes(*literal);
    m_buffer.AppendAscii("'").AppendByte(kSeparator);
    return true;
}

bool PdfPageCanvas::NewlineShowText(float wordSpacing, float charSpacing, const CString& text) {
    const std::optional<std::vector<uint8_t>> literal = TextLiteral(text);
    if (!literal)
        return false;
    m_yTLM -= m_leading;
    Numbers({wordSpacing, charSpacing});
    AppendBytes(*literal);
    m_buffer.AppendAscii("\"").AppendByte(kSeparator);
    return true;
}

void PdfPageCanvas::SetLeading(float leading) {
    m_leading = leading;
    Number(leading);
    Operator("TL");
}

void PdfPageCanvas::SetCharacterSpacing(float spacing) {
    Number(spacing);
    Operator("Tc");
}

void PdfPageCanvas::SetWordSpacing(float spacing) {
    Number(spacing);
    Operator("Tw");
}

void PdfPageCanvas::SetHorizontalScaling(float scale) {
    Number(scale);
    Operator("Tz");
}

void PdfPageCanvas::SetTextRise(float rise) {
    Number(rise);
    Operator("Ts");
}

void PdfPageCanvas::SetTextRenderingMode(int mode) {
    m_buffer.AppendInt(mode);
    Operator("Tr");
}

// Pictures.

CString PdfPageCanvas::AddImageName(const CString& key) {
    const int number = m_writer != nullptr ? m_writer->NextImageNumber() : m_imageCounter++;
    CString name = FormatString("img%d", number);
    m_imageNames[key] = name;
    return name;
}

CString PdfPageCanvas::GetImageName(const CString& key) const {
    const auto it = m_imageNames.find(key);
    if (it != m_imageNames.end())
        return it->second;
    return m_writer != nullptr ? m_writer->FindImageKey(key) : CString();
}

bool PdfPageCanvas::AddImage(const CString& name, const CString& key, const CString& path, float a, float b,
                             float c, float d, float e, float f) {
    PdfPageResourceTable* resources = PageResources(m_writer);
    if (resources == nullptr)
        return false;
    const bool named = !name.IsEmpty();
    const CString imageName = named ? name : AddImageName(key);
    const PdfIndirectReference* reference = m_writer->FindImage(imageName);
    if (reference == nullptr) {
        // A picture drawn again under its name is not read again.
        auto reader = std::make_unique<PdfPngReader>(path);
        reader->Process();
        if (!reader->GetError().IsEmpty())
            m_writer->AddPictureMessage(reader->GetError());
        reference = EmbedImage(std::move(reader), imageName, *resources);
    }
    if (reference == nullptr) {
        // No picture: a placement would name a missing resource. A key
        // must not lead later draws to a name that was never written.
        if (!named)
            m_imageNames.erase(key);
        return false;
    }
    resources->AddXObject(imageName, reference->Clone());
    PlaceImage(imageName, a, b, c, d, e, f);
    return true;
}

bool PdfPageCanvas::AddImage(const CString& key,
                             const std::function<std::unique_ptr<PdfPngReader>()>& samples, float a, float b,
                             float c, float d, float e, float f) {
    PdfPageResourceTable* resources = PageResources(m_writer);
    if (resources == nullptr)
        return false;
    CString imageName = m_writer->FindImageKey(key);
    const PdfIndirectReference* reference = imageName.IsEmpty() ? nullptr : m_writer->FindImage(imageName);
    if (reference == nullptr) {
        std::unique_ptr<PdfPngReader> reader = samples();
        if (!reader || !reader->HasImage())
            return false;
        imageName = FormatString("img%d", m_writer->NextImageNumber());
        reference = EmbedImage(std::move(reader), imageName, *resources);
        if (reference == nullptr)
            return false;
        m_writer->KeepImageKey(key, imageName);
    }
    resources->AddXObject(imageName, reference->Clone());
    PlaceImage(imageName, a, b, c, d, e, f);
    return true;
}

const PdfIndirectReference* PdfPageCanvas::EmbedImage(std::unique_ptr<PdfPngReader> reader,
                                                      const CString& name, PdfPageResourceTable& resources) {
    if (!reader->HasImage())
        return nullptr;
    const PdfIndirectReference* mask = nullptr;
    if (std::unique_ptr<PdfPngReader> maskReader = reader->GetMaskImage()) {
        const CString maskName = name + "_mask";
        mask = m_writer->AddImageOnce(std::make_unique<PdfImage>(std::move(maskReader), maskName, nullptr));
        if (mask != nullptr)
            resources.AddXObject(maskName, mask->Clone());
    }
    return m_writer->AddImageOnce(std::make_unique<PdfImage>(std::move(reader), name, mask));
}

void PdfPageCanvas::PlaceImage(const CString& name, float a, float b, float c, float d, float e, float f) {
    m_buffer.AppendAscii("q ");
    Numbers({a, b, c, d, e, f});
    m_buffer.AppendAscii(" cm ");
    AppendName(name);
    m_buffer.AppendAscii(" Do Q").AppendByte(kSeparator);
}

bool PdfPageCanvas::AddImage(const CString& path, const CString& name, float a, float b, float c, float d,
                             float e, float f) {
    return AddImage(name, CString(), path, a, b, c, d, e, f);
}

// Shapes and frames.

void PdfPageCanvas::Circle(float x, float y, float r) {
    const float k = 0.5523f;
    const float rk = r * k;
    MoveTo(x + r, y);
    CurveTo(x + r, y + rk, x + rk, y + r, x, y + r);
    CurveTo(x - rk, y + r, x - r, y + rk, x - r, y);
    CurveTo(x - r, y - rk, x - rk, y - r, x, y - r);
    CurveTo(x + rk, y - r, x + r, y - rk, x + r, y);
}

void PdfPageCanvas::RoundRectangle(float x, float y, float w, float h, float r) {
    const float b = 0.4477f;
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    r = std::fabs(r);
    MoveTo(x + r, y);
    LineTo(x + w - r, y);
    CurveTo(x + w - r * b, y, x + w, y + r * b, x + w, y + r);
    LineTo(x + w, y + h - r);
    CurveTo(x + w, y + h - r * b, x + w - r * b, y + h, x + w - r, y + h);
    LineTo(x + r, y + h);
    CurveTo(x + r * b, y + h, x, y + h - r * b, x, y + h - r);
    LineTo(x, y + r);
    CurveTo(x, y + r * b, x + r * b, y, x + r, y);
}

void PdfPageCanvas::DrawRectangle(const TextRectangle& rectangle) {
    const float x1 = rectangle.Left(), y1 = rectangle.Bottom();
    const float x2 = rectangle.Right(), y2 = rectangle.Top();
    if (rectangle.GetBackgroundColor() != 0) {
        Rectangle(x1, y1, x2 - x1, y2 - y1);
        Fill();
        ResetRGBColorFill();
    } else if (rectangle.GetGrayFill() > 0) {
        SetGrayFill(rectangle.GetGrayFill());
        Rectangle(x1, y1, x2 - x1, y2 - y1);
        Fill();
        ResetGrayFill();
    }
    if (!rectangle.HasBorders())
        return;
    if (rectangle.IsUseVariableBorders()) {
        DrawVariableBorders(rectangle);
        return;
    }
    if (rectangle.GetBorderWidth() != -1)
        SetLineWidth(rectangle.GetBorderWidth());
    if (rectangle.HasBorder(TextRectangle::TOP | TextRectangle::BOTTOM | TextRectangle::LEFT |
                            TextRectangle::RIGHT)) {
        Rectangle(x1, y1, x2 - x1, y2 - y1);
    } else {
        if (rectangle.HasBorder(TextRectangle::RIGHT)) {
            MoveTo(x2, y1);
            LineTo(x2, y2);
        }
        if (rectangle.HasBorder(TextRectangle::LEFT)) {
            MoveTo(x1, y1);
            LineTo(x1, y2);
        }
        if (rectangle.HasBorder(TextRectangle::BOTTOM)) {
            MoveTo(x1, y1);
            LineTo(x2, y1);
        }
        if (rectangle.HasBorder(TextRectangle::TOP)) {
            MoveTo(x1, y2);
            LineTo(x2, y2);
        }
    }
    Stroke();
    if (rectangle.GetBorderColor() != 0)
        ResetRGBColorStroke();
}

void PdfPageCanvas::DrawVariableBorders(const TextRectangle& rectangle) {
    const float l = rectangle.Left(), b = rectangle.Bottom();
    const float w = rectangle.Width(), h = rectangle.Height();
    const float wT = rectangle.BorderWidthTop(), wB = rectangle.BorderWidthBottom();
    const float wL = rectangle.BorderWidthLeft(), wR = rectangle.BorderWidthRight();
    auto side = [this](float x0, float y0, bool colored,
                       std::initializer_list<std::pair<float, float>> rest) {
        MoveTo(x0, y0);
        if (!colored)
            ResetRGBColorFill();
        for (const auto& [x, y] : rest)
            LineTo(x, y);
        Fill();
    };
    if (wB > 0)
        side(l, b, rectangle.GetBorderColorBottom() != 0,
             {{l + w, b}, {l + w - wR, b + wB}, {l + wL, b + wB}, {l, b}});
    if (wL > 0)
        side(l, b, rectangle.GetBorderColorLeft() != 0,
             {{l, b + h}, {l + wL, b + h - wT}, {l + wL, b + wB}, {l, b}});
    const float r = l + w, t = b + h;
    if (wT > 0)
        side(r, t, rectangle.GetBorderColorTop() != 0,
             {{r - w, t}, {r - w + wL, t - wT}, {r - wR, t - wT}, {r, t}});
    if (wR > 0)
        side(r, t, rectangle.GetBorderColorRight() != 0,
             {{r, t - h}, {r - wR, t - h + wB}, {r - wR, t - wT}, {r, t}});
    ResetRGBColorFill();
}

void PdfPageCanvas::DrawTextField(float llx, float lly, float urx, float ury) {
    if (llx > urx)
        std::swap(llx, urx);
    if (lly > ury)
        std::swap(lly, ury);
    auto pen = [this] {
        SetLineWidth(1);
        SetLineCap(0);
    };
    pen();
    Rectangle(llx, lly, urx - llx, ury - lly);
    Stroke();
    pen();
    Rectangle(llx + 0.5f, lly + 0.5f, urx - llx - 1, ury - lly - 1);
    Fill();
    pen();
    MoveTo(llx + 1, lly + 1.5f);
    LineTo(urx - 1.5f, lly + 1.5f);
    LineTo(urx - 1.5f, ury - 1);
    Stroke();
    pen();
    MoveTo(llx + 1, lly + 1);
    LineTo(llx + 1, ury - 1);
    LineTo(urx - 1, ury - 1);
    Stroke();
    pen();
    MoveTo(llx + 2, lly + 2);
    LineTo(llx + 2, ury - 2);
    LineTo(urx - 2, ury - 2);
    Stroke();
}

void PdfPageCanvas::DrawRadioField(float, float, float, float, bool on) {
    for (int i = 0; i < 3; ++i) {
        SetLineWidth(1);
        SetLineCap(1);
        Stroke();
    }
    if (on) {
        SetLineWidth(1);
        SetLineCap(1);
        Fill();
    }
}
