#include "db/PictureStore.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/Exceptions.h"
#include "platform/PathConfinement.h"
#include "supporter/TempFileManager.h"
#include "supporter/TextEncoding.h"

namespace {

const CString kBlobStart("<ZEL^BLOB>");
const CString kBlobEnd("</ZEL^BLOB>");
const CString kLocalFile("LOCALFILE:");

CString WithSlash(CString folder) {
    if (folder.IsEmpty() || folder.Right(1) != CString("/"))
        folder += CString("/");
    return folder;
}

} // namespace

CPictureStore::CPictureStore(const CString& rootFolder) : m_root(WithSlash(rootFolder)) {}

void CPictureStore::SetReportFileName(const CString& jrfFileName) {
    m_baseName = ReportBaseName(jrfFileName);
}

CString CPictureStore::ReportBaseName(const CString& jrfFileName) {
    CString name = jrfFileName;
    int slash = name.ReverseFind(u'/');
    if (slash >= 0)
        name = name.Mid(slash + 1);
    int back = name.ReverseFind(u'\\');
    if (back >= 0)
        name = name.Mid(back + 1);
    int dot = name.ReverseFind(u'.');
    name = dot >= 0 ? name.Left(dot) : CString();
    // A base name is one folder level below the picture root, never a way up.
    if (name == CString(".") || name == CString("..") || name.Find(u'\0') >= 0)
        return CString();
    return name;
}

CString CPictureStore::GetPictureFolder() const {
    if (m_baseName.IsEmpty())
        return m_root;
    return m_root + m_baseName + CString("/");
}

CString CPictureStore::AllocateName() {
    if (m_nextNumber < m_entries.GetCount())
        m_nextNumber = m_entries.GetCount();
    for (;;) {
        CString name;
        name.Format(u"BLOB_%d", m_nextNumber++);
        if (m_entries.find(name) == m_entries.end())
            return name;
    }
}

bool CPictureStore::SaveBlobImage(const CString& name, const uint8_t* bytes, size_t count) {
    return WriteBlobFile(GetPictureFolder(), name, bytes, count);
}

bool CPictureStore::SaveBlobImageIn(const CString& subfolder, const CString& name, const uint8_t* bytes,
                                    size_t count) {
    if (subfolder.IsEmpty() || subfolder == CString(".") || subfolder == CString("..") ||
        subfolder.Find(u'/') >= 0 || subfolder.Find(u'\\') >= 0 || subfolder.Find(u'\0') >= 0)
        return false;
    if (std::find(m_subfolders.begin(), m_subfolders.end(), subfolder) == m_subfolders.end())
        m_subfolders.push_back(subfolder);
    return WriteBlobFile(m_root + subfolder + CString("/"), name, bytes, count);
}

bool CPictureStore::WriteBlobFile(const CString& pictureFolder, const CString& name, const uint8_t* bytes,
                                  size_t count) {
    if (name.IsEmpty() || (bytes == nullptr && count > 0))
        return false;
    std::error_code ec;
    std::string folder = pictureFolder.ToUtf8();
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return false;
    // A new file of its own for every picture, so a picture never overwrites
    // another one, even one of the same name from an earlier load.
    CString path = tempfile_detail::CreateUniqueFileIn(pictureFolder, name + CString("_"), CString("img"),
                                                       NextUniqueTick());
    if (path.IsEmpty())
        return false;
    m_writtenFiles.push_back(path);
    FILE* f = std::fopen(path.ToUtf8().c_str(), "wb");
    bool ok = f != nullptr;
    if (ok && count > 0)
        ok = std::fwrite(bytes, 1, count, f) == count;
    if (f != nullptr && std::fclose(f) != 0)
        ok = false;
    if (!ok) {
        std::remove(path.ToUtf8().c_str());
        return false;
    }
    m_entries.SetAt(name, kLocalFile + path);
    return true;
}

bool CPictureStore::IsOwnPicturePath(const CString& path) const {
    platform::PathConfinement confinement({m_root});
    CString resolved;
    return confinement.TryResolve(path, platform::PathAccess::Read, resolved);
}

std::vector<uint8_t> CPictureStore::ReadOwnPicture(const CString& path) const {
    platform::PathConfinement confinement({m_root});
    platform::ConfinedPath file;
    CString reason;
    if (!confinement.TryOpen(path, platform::PathAccess::Read, file, reason))
        return {};
    try {
        return file.ReadWholeFile(static_cast<uint64_t>(INT32_MAX));
    } catch (const CException&) {
        return {};
    }
}

bool CPictureStore::WouldResolveBlobMarkers(const CString& text, bool utfData) {
    return !text.IsEmpty() && (utfData || text.Find(kBlobStart) >= 0);
}

CString CPictureStore::ResolveBlobMarkers(const CString& input, bool utfData) {
    CString text = (!input.IsEmpty() && utfData) ? UrlDecodeText(input) : input;
    if (text.Find(kBlobStart) < 0)
        return text;
    CString result;
    int pos = 0;
    for (;;) {
        int start = text.Find(kBlobStart, pos);
        int end = start >= 0 ? text.Find(kBlobEnd, start) : -1;
        if (start < 0 || end < 0) {
            result += text.Mid(pos);
            return result;
        }
        result += text.Mid(pos, start - pos);
        int contentStart = start + kBlobStart.GetLength();
        CString content = text.Mid(contentStart, end - contentStart);
        bool accepted = !content.IsEmpty();
        if (accepted && content.Left(kLocalFile.GetLength()) == kLocalFile)
            accepted = IsOwnPicturePath(content.Mid(kLocalFile.GetLength()));
        if (accepted) {
            CString name = AllocateName();
            m_entries.SetAt(name, content);
            result += name;
        }
        pos = end + kBlobEnd.GetLength();
    }
}

void CPictureStore::Cleanup() {
    for (const CString& path : m_writtenFiles)
        std::remove(path.ToUtf8().c_str());
    m_writtenFiles.clear();
    if (!m_baseName.IsEmpty()) {
        std::error_code ec;
        std::filesystem::remove(GetPictureFolder().ToUtf8(), ec); // only when empty
    }
    for (const CString& subfolder : m_subfolders) {
        std::error_code ec;
        std::filesystem::remove((m_root + subfolder).ToUtf8(), ec); // only when empty
    }
    m_subfolders.clear();
    m_entries.clear();
    m_nextNumber = 0;
}

CString DelimiterWordToText(const CString& text) {
    CString word = text;
    word.MakeUpper();
    if (word == CString("ENTER"))
        return CString("\n");
    if (word == CString("TAB"))
        return CString("\t");
    if (word == CString("SPACE"))
        return CString(" ");
    if (word == CString("COLON"))
        return CString(":");
    if (word == CString("SEMICOLON"))
        return CString(";");
    if (word == CString("COMMA"))
        return CString(",");
    return text;
}

CString UrlDecodeText(const CString& text) {
    std::string utf8 = text.ToUtf8();
    std::string out;
    out.reserve(utf8.size());
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    for (size_t i = 0; i < utf8.size(); ++i) {
        char c = utf8[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < utf8.size() && hex(utf8[i + 1]) >= 0 && hex(utf8[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex(utf8[i + 1]) * 16 + hex(utf8[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return Utf8ToWide(std::string_view(out));
}
