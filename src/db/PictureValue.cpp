#include "db/PictureValue.h"

#include <exception>
#include <string>
#include <vector>

#include "db/PictureStore.h"
#include "output/ImageOutput.h"
#include "platform/CxImage.h"
#include "platform/Exceptions.h"
#include "platform/FileIO.h"
#include "supporter/Base64Codec.h"
#include "supporter/StrUtil.h"
#include "supporter/TextEncoding.h"

namespace {

const CString kLocalFilePrefix("LOCALFILE:");

std::unique_ptr<CxImage> LoadOwnFile(const CPictureStore& pictures, const CString& path) {
    std::vector<uint8_t> bytes = pictures.ReadOwnPicture(path);
    auto image = std::make_unique<CxImage>();
    if (bytes.empty() || !image->Decode(bytes.data(), bytes.size()) || !image->IsValid())
        return nullptr;
    return image;
}

// Writes the bytes under the name (the entry then names the new file) and
// loads that file.
std::unique_ptr<CxImage> SaveAndLoad(CPictureStore& pictures, const CString& name, const uint8_t* bytes,
                                     size_t count) {
    if (!pictures.SaveBlobImage(name, bytes, count))
        return nullptr;
    CString entry;
    if (!pictures.Lookup(name, entry) || entry.Left(kLocalFilePrefix.GetLength()) != kLocalFilePrefix)
        return nullptr;
    return LoadOwnFile(pictures, entry.Mid(kLocalFilePrefix.GetLength()));
}

// A cell that is a byte offset (decimal digits only) into the blob work
// file: there a 4-byte big-endian length and that many picture bytes.
std::unique_ptr<CxImage> LoadBlobFilePicture(CPictureStore& pictures, const CString& value) {
    const CString& file = pictures.GetBlobFile();
    std::u16string_view digits = value.View();
    if (file.IsEmpty() || digits.empty() || digits.size() > 18)
        return nullptr;
    uint64_t offset = 0;
    for (char16_t c : digits) {
        if (c < u'0' || c > u'9')
            return nullptr;
        offset = offset * 10 + static_cast<uint64_t>(c - u'0');
    }
    try {
        std::vector<uint8_t> head = platform::ReadFileRange(file, offset, 4);
        const uint32_t length = (uint32_t{head[0]} << 24) | (uint32_t{head[1]} << 16) |
                                (uint32_t{head[2]} << 8) | uint32_t{head[3]};
        if (length == 0)
            return nullptr;
        // The range is checked against the file's size before any allocation.
        std::vector<uint8_t> bytes = platform::ReadFileRange(file, offset + 4, length);
        return SaveAndLoad(pictures, value, bytes.data(), bytes.size());
    } catch (const CException&) {
        return nullptr;
    }
}

} // namespace

std::unique_ptr<CxImage> LoadPictureValue(CPictureStore& pictures, const CString& value) {
    if (value.IsEmpty())
        return nullptr;
    try {
        CString entry;
        if (pictures.Lookup(value, entry)) {
            if (entry.Left(kLocalFilePrefix.GetLength()) == kLocalFilePrefix)
                return LoadOwnFile(pictures, entry.Mid(kLocalFilePrefix.GetLength()));
            if (entry.Find(CString("BASE64_")) >= 0) {
                CString text = entry.Mid(7);
                text.Replace(CString("&#10"), CString("\n"));
                std::string ansi = WideToAnsi(text);
                std::vector<uint8_t> bytes;
                uint32_t decoded = Base64Codec().Decode(ansi.c_str(), bytes);
                bytes.resize(std::min<size_t>(decoded, bytes.size()));
                return SaveAndLoad(pictures, value, bytes.data(), bytes.size());
            }
            int count = 0;
            std::vector<uint8_t> bytes = UnescapeBinaryText(entry, count);
            // The unescaped bytes end with a zero that is not the picture's.
            size_t n = bytes.empty() ? 0 : bytes.size() - 1;
            return SaveAndLoad(pictures, value, bytes.data(), n);
        }
        if (value.Find(CString("http")) >= 0)
            return LoadImageFromSource(value, CString());
        return LoadBlobFilePicture(pictures, value);
    } catch (const std::exception&) {
        return nullptr;
    }
    return nullptr;
}
