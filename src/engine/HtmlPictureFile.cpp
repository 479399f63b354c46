#include "engine/HtmlPictureFile.h"

#include <sys/stat.h>

#include <climits>
#include <vector>

#include "engine/EngineServices.h"
#include "platform/Exceptions.h"
#include "platform/FileIO.h"
#include "supporter/AutoWrap.h"
#include "supporter/TempFileManager.h"

namespace {

// FF FE and the text in UTF-16 little-endian; false when it is too long to
// be written at once.
bool Utf16FileBytes(const CString& text, std::vector<uint8_t>& bytes) {
    if (text.GetLength() > (INT_MAX - 2) / 2)
        return false;
    bytes.reserve(2 + 2 * static_cast<size_t>(text.GetLength()));
    bytes.push_back(0xFF);
    bytes.push_back(0xFE);
    for (char16_t c : text.View()) {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    return true;
}

bool IsFileThere(const CString& path) {
    struct stat info {};
    return ::stat(path.ToUtf8().c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

} // namespace

CString RenderHtmlToPngFile(IElevatedHelperService* helper, const CString& html, int width, int height,
                            CString& error, bool* helperMissing) {
    error.Empty();
    if (helperMissing)
        *helperMissing = false;
    std::vector<uint8_t> bytes;
    if (!Utf16FileBytes(html, bytes)) {
        error = CString("The HTML text is too long to be rendered.");
        return CString();
    }
    const CString htmlPath = MakeSystemTempFilePath(CString("__$$html$$__"), CString("html"), &error);
    if (htmlPath.IsEmpty())
        return CString();
    CString pngPath;
    try {
        WriteFileBytes(htmlPath, bytes.data(), static_cast<int>(bytes.size()));
        pngPath = htmlPath.Left(htmlPath.GetLength() - 5) + CString(".png");
    } catch (const CException& e) {
        error = e.GetErrorMessage();
    }
    CString made;
    if (pngPath.IsEmpty()) {
        // Nothing to render.
    } else if (!helper || !helper->IsAvailable()) {
        error = HelperInstallErrorText(1);
        if (helperMissing)
            *helperMissing = true;
    } else if (helper->HtmlToImage4(htmlPath, pngPath, width, height, error) && IsFileThere(pngPath)) {
        // A picture is handed on only when the helper has written it.
        made = pngPath;
    } else {
        platform::TryRemoveRegularFile(pngPath);
    }
    // The page text is a scratch file, whatever came of it.
    platform::TryRemoveRegularFile(htmlPath);
    return made;
}
