#include "db/PictureValue.h"

#include <exception>
#include <string>
#include <vector>

#include "db/PictureStore.h"
#include "output/ImageOutput.h"
#include "platform/CxImage.h"
#include "supporter/Base64Codec.h"
#include "supporter/StrUtil.h"
#include "supporter/TextEncoding.h"

namespace {

const CString kLocalFile("LOCALFILE:");

std::unique_ptr<CxImage> LoadOwnFile(const CPictureStore& pictures, const CString& path) {
    if (!pictures.IsOwnPicturePath(path))
        return nullptr;
    auto image = std::make_unique<CxImage>();
    if (!image->Load(path) || !image->IsValid())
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
    if (!pictures.Lookup(name, entry) || entry.Left(kLocalFile.GetLength()) != kLocalFile)
        return nullptr;
    return LoadOwnFile(pictures, entry.Mid(kLocalFile.GetLength()));
}

} // namespace

std::unique_ptr<CxImage> LoadPictureValue(CPictureStore& pictures, const CString& value) {
    if (value.IsEmpty())
        return nullptr;
    try {
        CString entry;
        if (pictures.Lookup(value, entry)) {
            if (entry.Left(kLocalFile.GetLength()) == kLocalFile)
                return LoadOwnFile(pictures, entry.Mid(kLocalFile.GetLength()));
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
    } catch (const std::exception&) {
        return nullptr;
    }
    return nullptr;
}
