#include "output/ImageOutput.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "output/CellBorders.h"
#include "output/OutputDevice.h"
#include "output/PictureHelpers.h"
#include "platform/CheckedCast.h"
#include "platform/CodePage.h"
#include "platform/CxImagePixelsKey.h"
#include "platform/Exceptions.h"
#include "platform/FileIO.h"
#include "platform/Folders.h"
#include "platform/HttpClient.h"
#include "supporter/Base64Codec.h"
#include "supporter/HttpURLUtil.h"
#include "supporter/TempFileManager.h"

std::vector<CString> IOutputControl::GetAllowedPictureFolders() const {
    std::vector<CString> folders;
    for (const CString& f :
         {platform::GetAppDataFolder(), GetTempFolder(), platform::GetSystemTempPath(), GetReportFolder()})
        if (!f.IsEmpty())
            folders.push_back(f);
    return folders;
}

namespace {

const IBorderLines* ItemOrGivenBorder(const IImageItem* item, const IBorderLines* border) {
    if (item)
        return item->GetBorderLines();
    return border;
}

} // namespace

std::vector<uint8_t> EncodePicture(const CxImage* picture, uint32_t type) {
    std::vector<uint8_t> bytes;
    if (picture && picture->IsValid())
        picture->Encode(bytes, type);
    return bytes;
}

void ReportPictureNotWritten(const PagePictureEntry& entry) {
    if (entry.warnings)
        entry.warnings->AddWarning(CString(kPictureNotWritten));
}

std::unique_ptr<CxImage> CropPictureToBox(const CxImage& picture, int boxW, int boxH, int imgW, int imgH,
                                          int& w, int& h) {
    w = std::min(boxW, imgW);
    h = std::min(boxH, imgH);
    if (boxW < imgW || boxH < imgH) {
        auto cropped = std::make_unique<CxImage>();
        long cw = platform::SaturatingCast<long>(picture.GetXDPI() * static_cast<double>(w) / 72.0);
        long ch = platform::SaturatingCast<long>(picture.GetYDPI() * static_cast<double>(h) / 72.0);
        if (picture.Crop(0, 0, cw, ch, cropped.get()))
            return cropped;
        return nullptr;
    }
    return nullptr;
}

void ResetPictureTextState(ExportCDC& writer) {
    writer.SetFontColor(0);
    writer.SetFont(CString(), -1, -1);
    writer.SetHAlign(0);
    writer.SetVAlign(0);
}

void ResetEmptyEntryState(ExportCDC& writer, const IBorderLines* borders, bool strike) {
    writer.SetFontColor(0);
    writer.SetFont(CString(), -1, -1);
    writer.SetUnderline(0);
    if (strike)
        writer.SetStrikeOut(0);
    writer.SetHAlign(0);
    writer.SetVAlign(0);
    writer.SetBorder(borders);
    writer.SetLineSpace(0);
}

PicturePlacement PlacementOf(const PagePictureEntry& entry) {
    // The facade builds entries from whole device units; the casts give
    // them back.
    PicturePlacement p;
    p.x = platform::SaturatingCast<int>(entry.box.left);
    p.y = platform::SaturatingCast<int>(entry.box.top);
    p.boxW = platform::SaturatingCast<int>(entry.box.width);
    p.boxH = platform::SaturatingCast<int>(entry.box.height);
    p.offX = platform::SaturatingCast<int>(entry.offsetX);
    p.offY = platform::SaturatingCast<int>(entry.offsetY);
    p.w = platform::SaturatingCast<int>(entry.shownWidth);
    p.h = platform::SaturatingCast<int>(entry.shownHeight);
    return p;
}

std::unique_ptr<CxImage> ComposeEntryPicture(const PagePictureEntry& entry) {
    if (!entry.image || !entry.image->IsValid())
        return nullptr;
    const PicturePlacement p = PlacementOf(entry);
    return ComposePicture(*entry.image, p.boxW, p.boxH, p.offX, p.offY, p.w, p.h);
}

namespace {

// The fingerprints of the pictures met last, by what names their pixels as
// drawn: the same picture drawn on every row of a long report is
// fingerprinted once, not read whole again for each row.
class ContentHashMemo {
public:
    struct Key {
        uint64_t pixels = 0;
        long transIndex = -1;
        RGBQUAD transColor;
        friend bool operator==(const Key&, const Key&) = default;
    };
    bool Find(const Key& key, uint64_t& hash) {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const Entry& entry : m_entries) {
            if (entry.key == key) {
                hash = entry.hash;
                return true;
            }
        }
        return false;
    }
    void Keep(const Key& key, uint64_t hash) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries[m_next] = Entry{key, hash};
        m_next = (m_next + 1) % m_entries.size();
    }

private:
    std::mutex m_mutex;
    struct Entry {
        Key key;
        uint64_t hash = 0;
    };
    std::array<Entry, 16> m_entries;
    size_t m_next = 0;
};

ContentHashMemo& ContentHashes() {
    static ContentHashMemo memo;
    return memo;
}

} // namespace

uint64_t PictureContentHash(const CxImage& picture) {
    // Pixel keys start at 1, so an empty slot of the memo matches nothing.
    const ContentHashMemo::Key key{platform::PixelsKey(picture), picture.GetTransIndex(),
                                   picture.GetTransColor()};
    uint64_t kept = 0;
    if (key.pixels != 0 && ContentHashes().Find(key, kept))
        return kept;
    // FNV-1a a word at a time over the size and the pixels as drawn, each
    // product folded back so that high bits reach the low ones: a symbol on
    // every row hashes its picture, and a byte at a time cost more than
    // writing it.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
        h ^= h >> 32;
    };
    mix(picture.GetWidth());
    mix(picture.GetHeight());
    const std::vector<uint32_t> pixels = picture.GetArgbPixels();
    size_t i = 0;
    for (; i + 1 < pixels.size(); i += 2)
        mix(static_cast<uint64_t>(pixels[i]) << 32 | pixels[i + 1]);
    if (i < pixels.size())
        mix(pixels[i]);
    if (key.pixels != 0)
        ContentHashes().Keep(key, h);
    return h;
}

std::unique_ptr<CxImage> ComposePicture(const CxImage& picture, int boxW, int boxH, int offX, int offY,
                                        int imgW, int imgH) {
    if (boxW <= 0 || boxH <= 0 || !platform::BitmapSizeAllowed(boxW, boxH))
        return nullptr;
    CDC screen;
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(&screen, boxW, boxH))
        return nullptr;
    memory.SelectObject(&bitmap);
    CBrush white(RGB(255, 255, 255));
    DeviceFillRect(&memory, 0.0, 0.0, static_cast<double>(boxW), static_cast<double>(boxH), &white);
    CRect clip(offX, offY, offX + boxW, offY + boxH);
    picture.Draw(&memory, CRect(offX, offY, offX + imgW, offY + imgH), &clip, true);
    auto composed = std::make_unique<CxImage>();
    if (!composed->CreateFromBitmap(bitmap))
        return nullptr;
    memory.DeleteDC();
    return composed;
}

void DrawImageItem(const IOutputControl* control, CDC* dc, const IImageItem* item, const CxImage* picture,
                   int x, int y, int boxW, int boxH, int offX, int offY, int imgW, int imgH) {
    DrawImageItem(control, dc, item, picture, x, y, boxW, boxH, offX, offY, imgW, imgH, 1.0, -1, nullptr,
                  CString());
}

PagePictureEntry MakePictureEntry(const IOutputControl* control, const IImageItem* item,
                                  std::shared_ptr<const CxImage> picture, int x, int y, int boxW, int boxH,
                                  int offX, int offY, int imgW, int imgH, double scale, int pictureNumber,
                                  const IBorderLines* border, const CString& name,
                                  IExportWarnings* warnings) {
    // Positions and sizes come from report geometry; bounded, every sum
    // a device makes of them (position plus offset plus size) stays inside
    // an int.
    constexpr int kBound = 1 << 29;
    for (int* v : {&x, &y, &boxW, &boxH, &offX, &offY, &imgW, &imgH})
        *v = std::clamp(*v, -kBound, kBound);
    PagePictureEntry entry;
    entry.asIs = item && item->GetHtmlCodeProc() && item->GetHtmlCodeProcType() == 1;
    if (item) {
        entry.item.hAlign = item->GetHAlign();
        entry.item.vAlign = item->GetVAlign();
        entry.item.pictureName = entry.asIs ? name : item->GetImageSource();
        entry.inCell = item->GetKind() == CString("CELL");
        entry.resourceKey.Format(CString("%s-%d"), entry.item.pictureName, item->GetBrightness());
    } else {
        entry.item.pictureName = name;
        entry.resourceKey = name;
    }
    entry.item.borders = ItemOrGivenBorder(item, border);
    entry.frame = border;
    entry.box = EntryBox{static_cast<double>(x), static_cast<double>(y), static_cast<double>(boxW),
                         static_cast<double>(boxH)};
    entry.offsetX = offX;
    entry.offsetY = offY;
    entry.shownWidth = entry.asIs ? TruncUnit(imgW / scale) : imgW;
    entry.shownHeight = entry.asIs ? TruncUnit(imgH / scale) : imgH;
    entry.sourcePicture = !control || control->GetExportAsOrgImage();
    if (!entry.sourcePicture && !entry.asIs) {
        entry.resampleFactor = control->GetExportDS();
        if (entry.resampleFactor == -1)
            entry.resampleFactor = 1;
    }
    entry.scale = scale;
    entry.pictureNumber = pictureNumber;
    entry.warnings = warnings;
    entry.image = std::move(picture);
    return entry;
}

const CxImage* BarePicture(const PagePictureEntry& entry) {
    if (entry.image && entry.image->IsValid())
        return entry.image.get();
    ReportPictureNotWritten(entry);
    return nullptr;
}

bool ShowsPicture(const PagePictureEntry& entry) {
    if (!entry.image)
        return false;
    return !entry.wholeItem || (entry.image->IsValid() && entry.box.width > 0 && entry.box.height > 0);
}

CString NumberPictureName(const CString& name, int number) {
    const int slash = std::max(name.ReverseFind(u'/'), name.ReverseFind(u'\\'));
    const int dot = name.ReverseFind(u'.');
    CString suffix;
    suffix.Format(CString("_%d"), number);
    if (dot > slash + 1)
        return name.Left(dot) + suffix + name.Mid(dot);
    return name + suffix;
}

void DrawImageItem(const IOutputControl* control, CDC* dc, const IImageItem* item, const CxImage* picture,
                   int x, int y, int boxW, int boxH, int offX, int offY, int imgW, int imgH, double scale,
                   int pictureNumber, const IBorderLines* border, const CString& name,
                   IExportWarnings* warnings) {
    if (!dc || scale == 0 || !std::isfinite(scale))
        return;
    const int kind = GetDeviceKind(dc);
    if (kind != kDeviceScreen && !picture)
        return;
    // The callers keep the picture for the length of the call, and no
    // device keeps the entry's picture past it.
    std::shared_ptr<const CxImage> shared(std::shared_ptr<const CxImage>(), picture);
    const PagePictureEntry entry =
        MakePictureEntry(control, item, std::move(shared), x, y, boxW, boxH, offX, offY, imgW, imgH, scale,
                         pictureNumber, border, name, warnings);
    DeviceAddPicture(dc, kind, entry);
}

void DrawPictureEntry(CDC* dc, const PagePictureEntry& entry) {
    const CxImage* picture = entry.image.get();
    const auto [x, y, boxW, boxH, offX, offY, w1, h1] = PlacementOf(entry);
    const double scale = entry.scale;
    const bool direct = entry.asIs;
    if (!picture || !picture->IsValid() || boxW <= 0 || boxH <= 0)
        return;
    CRect R(x + offX, y + offY, x + offX + w1, y + offY + h1);
    CRect clip(x + offX, y + offY, x + offX + boxW, y + offY + boxH);
    if (!dc->IsPrinting() && !IsMonochromeBmp(*picture)) {
        picture->Draw(dc, R, &clip, true);
        return;
    }
    if (direct) {
        picture->Stretch(dc, R);
        return;
    }
    std::unique_ptr<CxImage> crop;
    const CxImage* use = picture;
    if (w1 > boxW || h1 > boxH) {
        int w = std::min(boxW, w1), h = std::min(boxH, h1);
        crop = std::make_unique<CxImage>();
        if (picture->Crop(0, 0, TruncUnit(w / 0.75 / scale), TruncUnit(h / 0.75 / scale), crop.get()))
            use = crop.get();
        R = CRect(x + offX, y + offY, x + offX + w, y + offY + h);
    }
    const long t = use->GetTransIndex();
    if (t >= 0 && t <= 250) {
        use->Draw(dc, R, nullptr, false);
        return;
    }
    dc->SetTextColor(0);
    CxImage copy(*use);
    if (copy.GetTransIndex() >= 0)
        copy.SetPaletteColor(static_cast<BYTE>(copy.GetTransIndex()), RGBQUAD{255, 255, 255, 0});
    copy.SetTransColor(RGBQUAD{255, 255, 255, 0});
    copy.AlphaStrip();
    if (copy.GetType() == CXIMAGE_FORMAT_PNG && t < 0) {
        MakeWhiteTransparent(copy);
        copy.Draw(dc, R, nullptr, false);
    } else if (copy.GetTransIndex() == 255) {
        copy.Draw(dc, R, nullptr, false);
    } else {
        copy.Stretch(dc, R);
    }
}

// ---------------------------------------------------------------------------
// Loading

namespace {

// "scheme://host:port" of an http or https address, lower case, with the
// scheme's default port filled in, read as every request reads its URL;
// empty for anything else.
CString Origin(const CString& url) {
    CString scheme, host, path, reason;
    int port = 0;
    if (!TrySplitUrl(url, scheme, host, port, path, reason) || scheme.IsEmpty())
        return CString();
    host.MakeLower();
    return FormatString(CString("%s://%s:%d"), scheme, host, port);
}

bool InsideFolder(const std::filesystem::path& file, const CString& folder) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::weakly_canonical(folder.ToUtf8(), ec);
    if (ec || base.empty())
        return false;
    auto f = file.begin();
    for (auto b = base.begin(); b != base.end(); ++b, ++f) {
        if (b->empty())
            continue; // a trailing '/'
        if (f == file.end() || *f != *b)
            return false;
    }
    return true;
}

} // namespace

bool IOutputControl::MayReadPictureFile(const CString& path) const {
    const std::filesystem::path file(path.ToUtf8());
    for (const CString& folder : GetAllowedPictureFolders())
        if (InsideFolder(file, folder))
            return true;
    return false;
}

namespace {

// Where a picture source's bytes come from.
enum class SourceKind { Refused, Address, File };

// The source as it is fetched: an http or https address with its scheme in
// lower case, or a local file inside the allowed folders (links resolved).
SourceKind ResolvePictureSource(const CString& source, const IOutputControl& ctl, CString& resolved) {
    CString src = source;
    if (src.GetLength() > 4 && src.Left(4).CompareNoCase(CString("http")) == 0) {
        // The scheme is case-insensitive; it is written in lower case whole.
        int colon = src.Find(u':');
        if (colon > 0) {
            CString scheme = src.Left(colon);
            scheme.MakeLower();
            src = scheme + src.Mid(colon);
        }
        if (src.Left(7) != CString("http://") && src.Left(8) != CString("https://"))
            return SourceKind::Refused;
        resolved = src;
        return SourceKind::Address;
    }
    // A local file only from the folders the control allows.
    std::error_code ec;
    std::filesystem::path file = std::filesystem::weakly_canonical(src.ToUtf8(), ec);
    if (ec || file.empty() || !std::filesystem::is_regular_file(file, ec))
        return SourceKind::Refused;
    resolved = CString::FromUtf8(file.string());
    if (!ctl.MayReadPictureFile(resolved))
        return SourceKind::Refused;
    return SourceKind::File;
}

// The bytes at the address (the session cookie only to the report server's
// own origin, bounded by the control's size cap); false when none came.
bool DownloadPicture(const CString& src, const CString& cookie, const IOutputControl& ctl,
                     std::vector<uint8_t>& bytes) {
    CString origin = Origin(src), server = ctl.GetReportServerOrigin();
    bool sameOrigin = !origin.IsEmpty() && !server.IsEmpty() && origin == Origin(server);
    const CString sentCookie = sameOrigin ? cookie : CString();
    const uint64_t cap = ctl.GetMaxPictureDownloadBytes();
    for (int attempt = 0; attempt < 3; ++attempt) {
        platform::HttpRequest request = SetUpHttpRequest(src, CString(), sentCookie, HTTP_VERB_GET, false);
        // Every attempt has what is left of the run's time, no more: a
        // server that stalls ends the request, not the run's deadline.
        if (const long limit = ctl.GetPictureRequestLimitMs(); limit > 0) {
            request.timeouts.totalMs = limit;
            request.timeouts.connectMs = std::min(request.timeouts.connectMs, limit);
            request.timeouts.receiveMs = std::min(request.timeouts.receiveMs, limit);
            request.timeouts.sendMs = std::min(request.timeouts.sendMs, limit);
        }
        request.cancelled = [&ctl] { return ctl.IsRunCancelled(); };
        platform::HttpBodyCollector reader(cap, true);
        platform::HttpReply reply = platform::SendHttpRequest(request, &reader);
        bool ok = reply.Completed() && reply.status == 200 && !reader.overflow;
        if (ok) {
            bytes = std::move(reader.bytes);
            return true;
        }
        // A request that ran out of time or was stopped is not tried again.
        if (reply.status == 200 || reader.overflow ||
            reply.result == platform::HttpResult::DeadlineExceeded ||
            reply.result == platform::HttpResult::Cancelled || ctl.IsRunCancelled())
            return false;
    }
    return false;
}

} // namespace

std::unique_ptr<CxImage> LoadImageFromSource(const CString& source, const CString& cookie,
                                             const IOutputControl* control) {
    IOutputControl defaults;
    const IOutputControl& ctl = control ? *control : defaults;
    CString src;
    auto picture = std::make_unique<CxImage>();
    switch (ResolvePictureSource(source, ctl, src)) {
    case SourceKind::Refused:
        return nullptr;
    case SourceKind::Address: {
        std::vector<uint8_t> bytes;
        if (!DownloadPicture(src, cookie, ctl, bytes))
            return nullptr;
        return picture->Decode(bytes.data(), bytes.size()) ? std::move(picture) : nullptr;
    }
    case SourceKind::File:
        break;
    }
    if (!picture->Load(src) || !picture->IsValid())
        return nullptr;
    return picture;
}

PictureDecodeCache::Result LoadPictureFromSource(const CString& source, const CString& cookie,
                                                 const IOutputControl* control, PictureDecodeCache* cache) {
    IOutputControl defaults;
    const IOutputControl& ctl = control ? *control : defaults;
    CString src;
    std::vector<uint8_t> bytes;
    switch (ResolvePictureSource(source, ctl, src)) {
    case SourceKind::Refused:
        return {};
    case SourceKind::Address:
        if (!DownloadPicture(src, cookie, ctl, bytes))
            return {};
        break;
    case SourceKind::File: {
        std::error_code ec;
        const uintmax_t length = std::filesystem::file_size(src.ToUtf8(), ec);
        if (ec)
            return {};
        // A file larger than any picture it could hold once decoded is not
        // read at all.
        if (length > kMaxDecodedPictureBytes) {
            PictureDecodeCache::Result refused;
            refused.refusedFileBytes = length;
            return refused;
        }
        try {
            bytes = platform::ReadWholeFile(src, kMaxDecodedPictureBytes);
        } catch (const CFileException&) {
            return {};
        }
        break;
    }
    }
    return cache ? cache->Decode(bytes.data(), bytes.size()) : DecodePictureBytes(bytes.data(), bytes.size());
}
