#include "engine/EngineItemOwner.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/HtmlPictureFile.h"
#include "file/ILoaderHost.h"
#include "html/HtmlTextRenderer.h"
#include "output/ImageOutput.h"
#include "platform/FileIO.h"
#include "repository/component/CReportComponent.h"
#include "repository/item/CReportItem.h"
#include "supporter/Base64Codec.h"

namespace {

// A whole non-negative decimal number; false for anything else, a sign or
// a value beyond 64 bits included.
bool ParseOffset(const CString& text, uint64_t& offset) {
    if (text.IsEmpty())
        return false;
    uint64_t value = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char16_t c = text[i];
        if (c < u'0' || c > u'9')
            return false;
        const uint64_t digit = static_cast<uint64_t>(c - u'0');
        if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    offset = value;
    return true;
}

// " in the folder <absolute folder>/" for a picture file of this machine,
// so that the person sees where it was looked for; nothing for an address.
CString LookedInFolder(const CString& source) {
    if (source.Left(4).CompareNoCase(CString("http")) == 0)
        return CString();
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(source.ToUtf8(), ec);
    if (ec)
        return CString();
    std::string folder = absolute.lexically_normal().parent_path().string();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return CString(" in the folder ") + CString::FromUtf8(folder);
}

} // namespace

EngineItemOwner::EngineItemOwner(const IOutputControl* control)
    : m_control(control ? control : &m_defaultControl) {}

void EngineItemOwner::ApplyHostSettings(const ILoaderHost& host) {
    CString url = host.GetFileURL();
    while (!url.IsEmpty() && url[url.GetLength() - 1] == u'/')
        url = url.Left(url.GetLength() - 1);
    m_settings.fileURL = url;
}

void EngineItemOwner::SetCommonValues(const CMapStringToString* values) {
    m_commonValues = values ? std::optional<CMapStringToString>(*values) : std::nullopt;
}

void EngineItemOwner::SetCommonImages(const CMapStringToString* images) {
    m_commonImages = images ? std::optional<CMapStringToString>(*images) : std::nullopt;
}

void EngineItemOwner::SetColumnPictures(const CMapStringToString* pictures) {
    m_columnPictures = pictures ? std::optional<CMapStringToString>(*pictures) : std::nullopt;
}

bool EngineItemOwner::FindCommonImage(const CString& id, CString& path) const {
    if (!m_commonImages)
        return false;
    auto it = m_commonImages->find(id);
    if (it == m_commonImages->end())
        return false;
    path = it->second;
    return true;
}

std::shared_ptr<CxImage> EngineItemOwner::RenderHtmlToPicture(const CString& html, int width, int height) {
    CString error;
    bool helperMissing = false;
    const CString png = RenderHtmlToPngFile(m_helper, html, width, height, error, &helperMissing);
    // Without the helper the item is drawn without its picture; the run
    // says why.
    if (png.IsEmpty() && helperMissing)
        WarnOfItem(error);
    if (png.IsEmpty())
        return nullptr;
    auto picture = std::make_shared<CxImage>();
    const bool loaded = picture->Load(png, CXIMAGE_FORMAT_PNG);
    platform::TryRemoveRegularFile(png);
    return loaded && picture->IsValid() ? picture : nullptr;
}

std::unique_ptr<IHtmlTextRenderer> EngineItemOwner::CreateHtmlTextRenderer() {
    // The layout of a long value stops with the run.
    return std::make_unique<HtmlTextRenderer>([this] { return m_control->IsRunCancelled(); });
}

void EngineItemOwner::NotePictureNotFound(const CReportItem& item, const CString& source) {
    constexpr size_t kListedSources = 10;
    if (!m_warningSink)
        return;
    CString text;
    {
        std::lock_guard<std::mutex> lock(m_missingMutex);
        if (m_missingPictures.size() > kListedSources || !m_missingPictures.insert(source).second)
            return;
        if (m_missingPictures.size() > kListedSources)
            text = CString("Further pictures cannot be found either; they are not listed.");
        else
            text = CString("The picture \"") + source + CString("\" of the item ") + item.GetId() +
                   CString(" cannot be found") + LookedInFolder(source) +
                   CString(", lies outside the folders pictures may be read from, or is no "
                           "picture; the item shows none.");
    }
    m_warningSink(text);
}

void EngineItemOwner::NotePictureTooLarge(const CReportItem& item, const CString& source,
                                          const PictureDecodeCache::Result& refused) {
    WarnTooLarge(source, item.GetId(), refused);
}

void EngineItemOwner::WarnTooLarge(const CString& source, const CString& itemId,
                                   const PictureDecodeCache::Result& refused) {
    if (!m_warningSink)
        return;
    constexpr size_t kListedSources = 10;
    bool further = false;
    {
        std::lock_guard<std::mutex> lock(m_missingMutex);
        if (m_largePictures.size() > kListedSources || !m_largePictures.insert(source).second)
            return;
        further = m_largePictures.size() > kListedSources;
    }
    if (further) {
        m_warningSink(CString("Further pictures are too large to draw as well; they are not listed."));
        return;
    }
    constexpr uint64_t kMiB = uint64_t{1} << 20;
    const CString budget = CString::FromUtf8(std::to_string(kMaxDecodedPictureBytes / kMiB) + " MiB");
    CString text = CString("The picture \"") + source + CString("\"");
    if (!itemId.IsEmpty())
        text += CString(" of the item ") + itemId;
    if (refused.refusedSize.cx > 0) {
        const uint64_t w = static_cast<uint64_t>(refused.refusedSize.cx);
        const uint64_t h = static_cast<uint64_t>(refused.refusedSize.cy);
        const uint64_t mib = (w * h * 4 + kMiB - 1) / kMiB;
        text +=
            CString::FromUtf8(" is " + std::to_string(w) + " x " + std::to_string(h) +
                              " pixels, which take " + std::to_string(mib) + " MiB decoded, more than the ");
    } else {
        text += CString::FromUtf8(" is a file of " + std::to_string(refused.refusedFileBytes) +
                                  " bytes, more than the ");
    }
    text += budget + CString(" a picture may take; it is not drawn.");
    m_warningSink(text);
}

std::shared_ptr<CxImage> EngineItemOwner::ColumnPicture(const CString& value,
                                                        PictureDecodeCache::Result result) {
    if (result.Refused())
        WarnTooLarge(value, CString(), result);
    return std::move(result.picture);
}

std::shared_ptr<CxImage> EngineItemOwner::LoadColumnPicture(const CString& value) {
    if (value.IsEmpty())
        return nullptr;
    if (m_columnPictures) {
        if (auto it = m_columnPictures->find(value); it != m_columnPictures->end()) {
            const CString& entry = it->second;
            static const CString kLocalFile(u"LOCALFILE:");
            static const CString kBase64(u"BASE64_");
            if (entry.Left(kLocalFile.GetLength()) == kLocalFile) {
                // Only a file, and only from the folders the control
                // allows, like every local picture a report names.
                const CString path = entry.Mid(kLocalFile.GetLength());
                if (path.Left(4).CompareNoCase(CString(u"http")) == 0)
                    return nullptr;
                return ColumnPicture(value, LoadPictureFromSource(path, m_cookie, m_control, &m_decodeCache));
            }
            if (const int at = entry.Find(kBase64); at >= 0) {
                CString data = entry.Mid(at + kBase64.GetLength());
                data.Replace(CString(u"&#10"), CString(u"\n"));
                // The decoder skips the line breaks.
                std::vector<uint8_t> bytes;
                const uint32_t count = Base64Codec().Decode(data.ToUtf8().c_str(), bytes);
                bytes.resize(count);
                return ColumnPicture(value, m_decodeCache.Decode(bytes.data(), bytes.size()));
            }
            // Picture bytes carried as text, one byte per character.
            std::vector<uint8_t> bytes;
            bytes.reserve(static_cast<size_t>(entry.GetLength()));
            for (int i = 0; i < entry.GetLength(); ++i) {
                if (entry[i] > 0xFF)
                    return nullptr;
                bytes.push_back(static_cast<uint8_t>(entry[i]));
            }
            return ColumnPicture(value, m_decodeCache.Decode(bytes.data(), bytes.size()));
        }
    }
    if (value.GetLength() >= 4 && value.Left(4).CompareNoCase(CString(u"http")) == 0) {
        return ColumnPicture(value, LoadPictureFromSource(value, m_cookie, m_control, &m_decodeCache));
    }
    // Any other value is an offset into the downloaded data file; it never
    // names a file itself.
    return LoadFromDataFile(value);
}

std::shared_ptr<CxImage> EngineItemOwner::LoadFromDataFile(const CString& offsetText) {
    uint64_t offset = 0;
    if (m_dataFile.IsEmpty() || !ParseOffset(offsetText, offset))
        return nullptr;
    std::ifstream in(m_dataFile.ToUtf8(), std::ios::binary | std::ios::ate);
    if (!in)
        return nullptr;
    const std::streamoff end = in.tellg();
    if (end <= 0)
        return nullptr;
    const uint64_t size = static_cast<uint64_t>(end);
    // The length field and the bytes it announces must both lie inside the
    // file: a value from the data must not make us read past its end or
    // allocate what the file does not hold.
    if (offset > size || size - offset < 4)
        return nullptr;
    in.seekg(static_cast<std::streamoff>(offset));
    uint8_t header[4];
    if (!in.read(reinterpret_cast<char*>(header), 4))
        return nullptr;
    const uint64_t length = (uint64_t{header[0]} << 24) | (uint64_t{header[1]} << 16) |
                            (uint64_t{header[2]} << 8) | uint64_t{header[3]};
    if (length == 0 || length > size - offset - 4 || length > m_control->GetMaxPictureDownloadBytes())
        return nullptr;
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(length)))
        return nullptr;
    return ColumnPicture(offsetText, m_decodeCache.Decode(bytes.data(), bytes.size()));
}

void EngineItemOwner::AddPreviewLinkItem(std::unique_ptr<CReportItem> item) {
    if (m_previewSink)
        m_previewSink->AddLinkItem(std::move(item));
}

void EngineItemOwner::AddPreviewChart(std::unique_ptr<CReportComponent> chart, const CRect& rect) {
    if (m_previewSink)
        m_previewSink->AddChart(std::move(chart), rect);
}

void EngineItemOwner::AddPreviewEditItem(std::unique_ptr<CReportItem> item) {
    if (m_previewSink)
        m_previewSink->AddEditItem(std::move(item));
}

void EngineItemOwner::AddPrintImage(int x, int y, const CString& location) {
    std::lock_guard<std::mutex> lock(m_printImagesMutex);
    m_printImages.push_back(PrintImageRecord{x, y, location});
}

std::vector<PrintImageRecord> EngineItemOwner::TakePrintImages() {
    std::lock_guard<std::mutex> lock(m_printImagesMutex);
    return std::exchange(m_printImages, {});
}
