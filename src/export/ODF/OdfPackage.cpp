#include "export/ODF/OdfPackage.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "output/ImageOutput.h"
#include "platform/CxImage.h"
#include "platform/Exceptions.h"
#include "platform/FileIO.h"
#include "platform/WorkFolder.h"
#include "platform/ZipArchive.h"
#include "supporter/XmlText.h"

namespace {

constexpr const char* kManifestNamespace = "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0";

const char* MediaTypeOfEntry(const std::string& entry) {
    if (entry == "mimetype")
        return "text/plain";
    if (entry.size() > 4 && entry.compare(entry.size() - 4, 4, ".png") == 0)
        return "image/png";
    return "text/xml";
}

std::vector<uint8_t> BytesOf(const std::string& text, bool byteOrderMark) {
    static constexpr uint8_t kByteOrderMark[] = {0xEF, 0xBB, 0xBF};
    const size_t mark = byteOrderMark ? sizeof kByteOrderMark : 0;
    std::vector<uint8_t> bytes(mark + text.size());
    std::copy(kByteOrderMark, kByteOrderMark + mark, bytes.begin());
    std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(mark));
    return bytes;
}

// Hands the finished package to `out` in pieces and removes it: the
// largest spreadsheets make packages of many megabytes, never held whole.
bool CopyPackage(const CString& path, const OdfPackage::Output& out, CString& error) {
    bool readFailed = false;
    const int err = platform::TryStreamFile(path, out, readFailed);
    std::remove(path.ToUtf8().c_str());
    if (err != 0)
        error = CString(readFailed ? "the package could not be read back: "
                                   : "the package could not be written: ") +
                CString::FromUtf8(std::strerror(err));
    return err == 0;
}

} // namespace

OdfPackage::OdfPackage(std::string mediaType, int streamedLevel)
    : m_mediaType(std::move(mediaType)), m_streamedLevel(streamedLevel) {}

OdfPackage::~OdfPackage() = default;

bool OdfPackage::TryOpen(const CString& prefix, CString& error) {
    m_folder = platform::WorkFolder::TryCreate(prefix, error);
    return m_folder != nullptr;
}

bool OdfPackage::TryAddPicture(const CxImage& picture, CString& name, CString& error) {
    if (!m_folder) {
        error = CString("the package has no work folder");
        return false;
    }
    const uint64_t content = PictureContentHash(picture);
    if (const auto known = m_pictureByContent.find(content); known != m_pictureByContent.end()) {
        name = known->second;
        return true;
    }
    const CString entry = CString("media/") + name + CString(".png");
    if (const int err = m_folder->TryMakeFoldersFor(entry)) {
        error = CString("the media folder could not be made (errno ") + FormatString(CString("%d"), err) +
                CString(")");
        return false;
    }
    if (!picture.Save(m_folder->PathOf(entry), CXIMAGE_FORMAT_PNG)) {
        error = CString("the picture ") + name + CString(" could not be saved as PNG");
        return false;
    }
    m_pictures.push_back(entry.ToUtf8());
    m_pictureByContent.emplace(content, name);
    return true;
}

void OdfPackage::AddPart(const std::string& entryName, std::string xml) {
    m_parts.push_back(Part{entryName, std::move(xml), nullptr});
}

void OdfPackage::AddStreamedPart(const std::string& entryName, PartWriter write) {
    m_parts.push_back(Part{entryName, std::string(), std::move(write)});
}

CString OdfPackage::WorkPathOf(const CString& name) const {
    return m_folder ? m_folder->PathOf(name) : CString();
}

std::string OdfPackage::BuildManifest(const std::vector<std::string>& before,
                                      const std::vector<std::string>& after) const {
    XmlText xml;
    xml.Raw(kOdfXmlDeclaration)
        .Raw("<manifest:manifest xmlns:manifest=\"")
        .Raw(kManifestNamespace)
        .Raw("\">");
    auto entry = [&](const std::string& path, const char* type) {
        xml.Raw("<manifest:file-entry manifest:full-path=\"")
            .Text(CString::FromUtf8(path))
            .Raw("\" manifest:media-type=\"")
            .Raw(type)
            .Raw("\"/>");
    };
    entry("/", m_mediaType.c_str());
    entry("META-INF/manifest.xml", "text/xml");
    for (const std::string& part : before)
        entry(part, MediaTypeOfEntry(part));
    for (const std::string& picture : m_pictures)
        entry(picture, "image/png");
    for (const std::string& part : after)
        entry(part, MediaTypeOfEntry(part));
    xml.Raw("</manifest:manifest>");
    return xml.Str();
}

OdfPackage::Output::Output(std::vector<uint8_t>& bytes)
    : m_write([&bytes](const uint8_t* data, size_t size) {
          bytes.insert(bytes.end(), data, data + size);
          return 0;
      }) {}

bool OdfPackage::TryWrite(const Output& out, CString& error) const {
    if (!m_folder) {
        error = CString("the package has no work folder");
        return false;
    }
    const CString path = m_folder->PathOf(CString("package.zip"));
    platform::ZipArchive zip;
    if (!zip.Create(path, error))
        return false;
    std::vector<uint8_t> mediaType(m_mediaType.begin(), m_mediaType.end());
    if (!zip.AddBytes(CString("mimetype"), std::move(mediaType), platform::ZipStorage::Stored, error))
        return false;
    for (const std::string& picture : m_pictures) {
        const CString entry = CString::FromUtf8(picture);
        if (!zip.AddFile(entry, m_folder->PathOf(entry), platform::ZipStorage::Deflated, error))
            return false;
    }
    for (const Part& part : m_parts) {
        if (part.write) {
            const auto write = [&part](platform::ZipDeflater& deflater, CString& why) {
                XmlText xml(&deflater);
                xml.Raw("\xEF\xBB\xBF");
                return part.write(xml, why) && xml.Flush(why);
            };
            if (!zip.AddStreamedInParallel(CString::FromUtf8(part.name), m_streamedLevel, write, error))
                return false;
        } else if (!zip.AddBytes(CString::FromUtf8(part.name), BytesOf(part.xml, true),
                                 platform::ZipStorage::Deflated, error)) {
            return false;
        }
    }
    if (!zip.Close(error))
        return false;
    return CopyPackage(path, out, error);
}
