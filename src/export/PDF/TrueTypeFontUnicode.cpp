#include "export/PDF/TrueTypeFontUnicode.h"
#include "export/PDF/PdfException.h"

#include "export/PDF/PdfArray.h"
#include "export/PDF/PdfEncodings.h"
#include "export/PDF/PdfIndirectReference.h"
#include "export/PDF/PdfLiteral.h"
#include "export/PDF/PdfName.h"
#include "export/PDF/PdfNumber.h"
#include "export/PDF/PdfString.h"
#include "export/PDF/PdfWriter.h"
#include "export/PDF/TrueTypeSubsetter.h"

TrueTypeFontUnicode::TrueTypeFontUnicode(const CString& fontFile, const CString& encoding, bool embedded,
                                         const FontBytes&, const CString& alternativePath) {
    ParseFontFileName(fontFile);
    m_encoding = encoding;
    m_embedded = embedded;
    m_fontType = FONT_TYPE_TTUNICODE;
    const bool identity = encoding == CString("Identity-H") || encoding == CString("Identity-V");
    if (IsReadableFileType() && identity && embedded) {
        ReadFont(alternativePath, false);
        // Without a map for its kind of font the text cannot be looked up
        // by character; its codes then go to the page as they are.
        if (m_os2.fsType != 2 && ((!m_symbolic && !m_cmap31) || (m_symbolic && !m_cmap10)))
            m_directBytes = true;
        if (m_symbolic) {
            // A symbol font's single-byte tables come from its own codes.
            const CString savedEncoding = m_encoding;
            m_encoding = CString();
            m_symbolic = false;
            BuildEncodingTables();
            m_symbolic = true;
            m_encoding = savedEncoding;
        }
    }
    m_vertical = encoding.GetLength() > 0 && encoding.Right(1) == CString("V");
}

TrueTypeFontUnicode::~TrueTypeFontUnicode() = default;

std::vector<GlyphUsage> TrueTypeFontUnicode::GlyphMetricsList(const GlyphUsageMap* glyphs) {
    std::vector<GlyphUsage> list;
    if (glyphs == nullptr)
        return list;
    for (const auto& entry : *glyphs)
        list.push_back(entry.second);
    return list;
}

CString TrueTypeFontUnicode::BaseFontName(const CString& subsetTag) const {
    CString name = subsetTag + m_postScriptName;
    if (m_cff)
        name += CString("-") + m_encoding;
    return name;
}

CString TrueTypeFontUnicode::WidthText(const std::vector<GlyphUsage>& list) {
    CString text("[");
    int last = -10;
    bool first = true;
    for (const GlyphUsage& usage : list) {
        if (usage.width == 1000)
            continue;
        if (usage.glyph == last + 1) {
            text.AppendFormat(" %d", usage.width);
        } else {
            if (!first)
                text += u']';
            text.AppendFormat("%d[%d", usage.glyph, usage.width);
            first = false;
        }
        last = usage.glyph;
    }
    return text;
}

std::unique_ptr<PdfDictionary> TrueTypeFontUnicode::BuildCidFont(const PdfIndirectReference& descriptor,
                                                                 const CString& subsetTag,
                                                                 const std::vector<GlyphUsage>& list) const {
    auto font = std::make_unique<PdfDictionary>(CString("Font"));
    font->Put("Subtype", std::make_unique<PdfName>(CString(m_cff ? "CIDFontType0" : "CIDFontType2")));
    font->Put("BaseFont", std::make_unique<PdfName>(BaseFontName(subsetTag)));
    font->Put("FontDescriptor", descriptor.Clone());
    if (!m_cff)
        font->Put("CIDToGIDMap", std::make_unique<PdfName>(CString("Identity")));
    auto systemInfo = std::make_unique<PdfDictionary>();
    systemInfo->Put("Registry", std::make_unique<PdfString>(CString("Adobe")));
    systemInfo->Put("Ordering", std::make_unique<PdfString>(CString("Identity")));
    systemInfo->Put("Supplement", std::make_unique<PdfNumber>(0));
    font->Put("CIDSystemInfo", std::move(systemInfo));
    if (!m_vertical) {
        font->Put("DW", std::make_unique<PdfNumber>(1000));
        const CString widths = WidthText(list);
        if (widths.GetLength() > 1)
            font->Put("W", std::make_unique<PdfLiteral>(widths + CString("]]")));
    }
    return font;
}

std::unique_ptr<PdfStream> TrueTypeFontUnicode::BuildToUnicode(const std::vector<GlyphUsage>& list) {
    if (list.empty())
        return nullptr;
    CString text("/CIDInit /ProcSet findresource begin\n"
                 "12 dict begin\n"
                 "begincmap\n"
                 "/CIDSystemInfo\n"
                 "<< /Registry (Adobe)\n"
                 "/Ordering (UCS)\n"
                 "/Supplement 0\n"
                 ">> def\n"
                 "/CMapName /Adobe-Identity-UCS def\n"
                 "/CMapType 2 def\n"
                 "1 begincodespacerange\n"
                 "<0000><FFFF>\n"
                 "endcodespacerange\n");
    size_t size = 0;
    for (size_t k = 0; k < list.size(); ++k) {
        if (size == 0) {
            size = std::min<size_t>(100, list.size() - k);
            text.AppendFormat("%d beginbfrange\n", static_cast<int>(size));
        }
        --size;
        const GlyphUsage& usage = list[k];
        // A character beyond the Basic Multilingual Plane is written as the
        // UTF-16 pair the CMap syntax expects, not as a longer number.
        CString code;
        if (!usage.text.empty()) {
            for (const char16_t unit : usage.text)
                code.AppendFormat("%04x", static_cast<int>(unit));
        } else if (usage.unicode > 0xFFFF && usage.unicode <= 0x10FFFF) {
            const int v = usage.unicode - 0x10000;
            code.Format("%04x%04x", 0xD800 + (v >> 10), 0xDC00 + (v & 0x3FF));
        } else {
            code.Format("%04x", usage.unicode & 0xFFFF);
        }
        text.AppendFormat("<%04x><%04x><%s>\n", usage.glyph, usage.glyph, code);
        if (size == 0 && k + 1 < list.size())
            text += CString("endbfrange\n");
    }
    text += CString("endbfrange\n"
                    "endcmap\n"
                    "CMapName currentdict /CMap defineresource pop\n"
                    "end end\n");
    auto stream = std::make_unique<PdfStream>(PdfTextToBytes(text, CString()));
    stream->Compress();
    return stream;
}

std::unique_ptr<PdfDictionary>
TrueTypeFontUnicode::BuildType0Font(const PdfIndirectReference& cidFont, const CString& subsetTag,
                                    const PdfIndirectReference* toUnicode) const {
    auto font = std::make_unique<PdfDictionary>(CString("Font"));
    font->Put("Subtype", std::make_unique<PdfName>(CString("Type0")));
    font->Put("BaseFont", std::make_unique<PdfName>(BaseFontName(subsetTag)));
    font->Put("Encoding", std::make_unique<PdfName>(m_encoding));
    font->Put("DescendantFonts", std::make_unique<PdfArray>(cidFont.Clone()));
    if (toUnicode != nullptr)
        font->Put("ToUnicode", toUnicode->Clone());
    return font;
}

void TrueTypeFontUnicode::EmitFontObjects(PdfWriter& writer, const PdfIndirectReference& reference, int, int,
                                          bool subset, const uint8_t*, const GlyphUsageMap* glyphs) {
    const std::vector<GlyphUsage> list = GlyphMetricsList(glyphs);
    std::unique_ptr<PdfIndirectReference> program;
    if (!m_cff) {
        RandomAccessFileOrArray reader;
        int error = 0;
        if (reader.Open(m_fileName, error)) {
            TrueTypeSubsetter subsetter(m_fileName, reader, glyphs != nullptr ? *glyphs : GlyphUsageMap(),
                                        m_directoryOffset);
            const std::optional<std::vector<uint8_t>> bytes = subsetter.Build();
            reader.Close();
            if (bytes && !bytes->empty())
                program = writer.AddToBody(
                    std::make_unique<StreamFont>(*bytes, std::vector<int>{static_cast<int>(bytes->size())}));
        } else {
            // A font without its program would show other glyphs or none:
            // the file is not finished.
            throw PdfException(PdfException::kFontRead,
                               FormatString("Can not read font file : %s", m_fileName) + CString("\n") +
                                   CFileException(CFileException::CauseFromErrno(error), error, m_fileName)
                                       .GetErrorMessage());
        }
    }
    const CString subsetTag = subset ? MakeSubsetTag() : CString();
    const std::unique_ptr<PdfIndirectReference> descriptor =
        writer.AddToBody(BuildDescriptor(program.get(), subsetTag));
    const std::unique_ptr<PdfIndirectReference> cidFont =
        writer.AddToBody(BuildCidFont(*descriptor, subsetTag, list));
    std::unique_ptr<PdfIndirectReference> toUnicode;
    if (std::unique_ptr<PdfStream> cmap = BuildToUnicode(list))
        toUnicode = writer.AddToBody(std::move(cmap));
    writer.AddToBody(BuildType0Font(*cidFont, subsetTag, toUnicode.get()), reference.GetNumber());
}
