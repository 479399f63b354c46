#include "export/PDF/PdfFontRegistry.h"
#include "export/PDF/PdfException.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/FontEngine.h"

namespace {

_BaseFontParameters RecordFor(const CString& fontFile) {
    _BaseFontParameters record;
    record.fontFile = fontFile;
    record.encoding = "Cp1252";
    record.embedded = true;
    record.cached = true;
    return record;
}

// The face Windows gives its icon titles on Korean systems; the project's
// fontconfig file maps it to the Korean gothic face the preview uses.
const char16_t* const kInterfaceFace = u"맑은 고딕";

} // namespace

PdfFontRegistry::PdfFontRegistry() : m_defaultFace(kInterfaceFace) {}

PdfFontRegistry::~PdfFontRegistry() = default;

int PdfFontRegistry::ScanFolder(const CString& folder) {
    m_faceFonts.clear();
    std::vector<CString> paths;
    std::error_code error;
    const std::filesystem::path root(folder.ToUtf8());
    for (std::filesystem::directory_iterator it(root, error), end; !error && it != end; it.increment(error))
        paths.push_back(CString::FromUtf8(it->path().string()));
    int count = 0;
    for (const CString& path : paths) {
        CString type = path.Right(4);
        type.MakeLower();
        try {
            if (type == CString(".ttf") || type == CString(".otf") || type == CString(".afm")) {
                const std::optional<FontFileNames> names = BaseFont::ReadFontFileNames(path, "Cp1252");
                if (!names)
                    continue;
                AddFontNames(*names, path);
                ++count;
            } else if (type == CString(".ttc")) {
                const std::vector<CString> members = BaseFont::CollectionFontNames(path);
                for (size_t j = 0; j < members.size(); ++j) {
                    const CString member = FormatString("%s,%d", path, static_cast<int>(j));
                    const std::optional<FontFileNames> names = BaseFont::ReadFontFileNames(member, "Cp1252");
                    if (!names)
                        break;
                    AddFontNames(*names, member);
                }
                ++count;
            }
        } catch (const PdfException& e) {
            // One unreadable file must not end the scan; its message stays
            // for the caller.
            m_scanErrors.push_back(e.GetMessage());
            ++count;
        } catch (CException&) {
        } catch (std::bad_alloc&) {
        }
    }
    return count;
}

void PdfFontRegistry::AddFontNames(const FontFileNames& names, const CString& fontFile) {
    m_faceFonts.clear();
    if (names.fullNames.empty())
        return;
    CString mainName = names.fullNames.front().name;
    for (const _FontNameSubInfo& entry : names.fullNames) {
        if (entry.languageId == 1033) {
            mainName = entry.name;
            break;
        }
    }
    m_faces[mainName] = RecordFor(fontFile);
    for (const _FontNameSubInfo& entry : names.fullNames)
        m_aliases[entry.name] = mainName;
    m_aliases[names.postScriptName] = mainName;
}

_BaseFontParameters PdfFontRegistry::GetParameters(const CString& face) const {
    const auto alias = m_aliases.find(face);
    if (alias == m_aliases.end())
        return _BaseFontParameters();
    if (const auto found = m_faces.find(alias->second); found != m_faces.end() && !found->second.IsEmpty())
        return found->second;
    const auto own = m_faces.find(face);
    return own == m_faces.end() ? _BaseFontParameters() : own->second;
}

namespace {

// The record of a face of a font file; empty for a member of a file the
// reader cannot address.
_BaseFontParameters RecordForFace(const std::string& file, int index) {
    CString path = CString::FromUtf8(file);
    CString type = path.Right(4);
    type.MakeLower();
    if (type == CString(".ttc"))
        path = FormatString("%s,%d", path, index);
    else if (index != 0 || (type != CString(".ttf") && type != CString(".otf")))
        return _BaseFontParameters();
    return RecordFor(path);
}

} // namespace

_BaseFontParameters PdfFontRegistry::PlatformParameters(const CString& face) {
    if (face.IsEmpty())
        return _BaseFontParameters();
    const platform::ResolvedFace resolved = platform::ResolveFontFace(face.Str(), 400, false);
    if (!resolved.face || resolved.face->FilePath().empty())
        return _BaseFontParameters();
    if (!platform::IsEmbeddableTrueType(*resolved.face)) {
        // A face the writer cannot embed (CFF outlines) is drawn in one it
        // can, of its kind and script where one is installed, and the user
        // is told which.
        const std::shared_ptr<const platform::FontFace> used =
            platform::FindEmbeddableReplacement(*resolved.face);
        if (!used)
            return _BaseFontParameters();
        platform::ReportReplacedFace(face.ToUtf8(), used->FamilyName());
        return RecordForFace(used->FilePath(), used->FaceIndex());
    }
    return RecordForFace(resolved.face->FilePath(), resolved.face->FaceIndex());
}

std::shared_ptr<BaseFont> PdfFontRegistry::CreateFontForFile(const std::string& path, int index) {
    if (path.empty())
        return nullptr;
    const auto key = std::make_pair(path, index);
    if (const auto kept = m_fileFonts.find(key); kept != m_fileFonts.end())
        return kept->second;
    const _BaseFontParameters record = RecordForFace(path, index);
    if (record.IsEmpty())
        return nullptr;
    try {
        std::shared_ptr<BaseFont> font =
            BaseFont::OpenFont(record.fontFile, "Identity-H", record.embedded, record.cached,
                               record.fontBytes, record.extraBytes);
        if (font)
            m_fileFonts.emplace(key, font);
        return font;
    } catch (const PdfException&) {
        return nullptr; // a damaged file: the character goes to the next choice
    } catch (CException&) {
        return nullptr;
    } catch (std::bad_alloc&) {
        return nullptr;
    }
}

_BaseFontParameters PdfFontRegistry::ParametersForFace(const CString& face) const {
    if (m_platformLookup) {
        _BaseFontParameters record = PlatformParameters(face);
        if (!record.IsEmpty())
            return record;
    }
    return GetParameters(face);
}

std::shared_ptr<BaseFont> PdfFontRegistry::CreateFontForFace(const CString& face) {
    if (const auto kept = m_faceFonts.find(face); kept != m_faceFonts.end())
        return kept->second;
    _BaseFontParameters record = ParametersForFace(face);
    if (record.IsEmpty())
        record = ParametersForFace(m_defaultFace);
    if (record.IsEmpty())
        return nullptr;
    std::shared_ptr<BaseFont> font = BaseFont::OpenFont(record.fontFile, "Identity-H", record.embedded,
                                                        record.cached, record.fontBytes, record.extraBytes);
    if (font)
        m_faceFonts.emplace(face, font);
    return font;
}
