#include "output/ImageOutput.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "output/CellBorders.h"
#include "output/OutputDevice.h"
#include "output/PictureHelpers.h"
#include "platform/CodePage.h"
#include "platform/Folders.h"
#include "platform/HttpClient.h"
#include "platform/Notifier.h"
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

// --- picture forms ------------------------------------------------------------

std::vector<uint8_t> Encoded(const CxImage* picture, uint32_t type) {
    std::vector<uint8_t> bytes;
    if (picture && picture->IsValid())
        picture->Encode(bytes, type);
    return bytes;
}

void Warn(IExportWarnings* warnings) {
    if (warnings)
        warnings->AddWarning(CString(kPictureNotWritten));
    else
        AfxMessageBox(CString(kPictureNotWritten), MB_OK);
}

// The picture itself cut to what fits the box (source-picture mode).
std::unique_ptr<CxImage> CropToBox(const CxImage& picture, int boxW, int boxH, int imgW, int imgH, int& w,
                                   int& h) {
    w = std::min(boxW, imgW);
    h = std::min(boxH, imgH);
    if (boxW < imgW || boxH < imgH) {
        auto cropped = std::make_unique<CxImage>();
        long cw = static_cast<long>(picture.GetXDPI() * static_cast<double>(w) / 72.0);
        long ch = static_cast<long>(picture.GetYDPI() * static_cast<double>(h) / 72.0);
        if (picture.Crop(0, 0, cw, ch, cropped.get()))
            return cropped;
        return nullptr;
    }
    return nullptr;
}

CString FormatKey(const IImageItem* item, bool direct, const CString& name, int cw, int ch,
                  const CxImage& picture) {
    CString key;
    if (item) {
        CString source = direct ? name : item->GetImageSource();
        key.Format(CString("%s-%d-%d-%d"), source, item->GetBrightness(), cw, ch);
    } else {
        key.Format(CString("%s-%d-%d"), name, cw, ch);
    }
    // Two pictures with the same source text (or none) must not share an
    // embedded picture: the content is part of the key.
    key.AppendFormat(CString("-%016llx"), static_cast<unsigned long long>(PictureContentHash(picture)));
    return key;
}

// --- writers ---------------------------------------------------------------------

template <class Writer> void ResetText(Writer* w) {
    w->SetFontColor(0);
    w->SetFont(CString(), -1, -1);
    w->SetHAlign(0);
    w->SetVAlign(0);
}

const IBorderLines* ItemOrGivenBorder(const IImageItem* item, const IBorderLines* border) {
    if (item)
        return item->GetBorderLines();
    return border;
}

} // namespace

uint64_t PictureContentHash(const CxImage& picture) {
    // FNV-1a over the size and the pixels as drawn.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= (v >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    };
    mix(picture.GetWidth());
    mix(picture.GetHeight());
    for (uint32_t p : picture.GetArgbPixels())
        mix(p);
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

void DrawImageItem(const IOutputControl* control, CDC* dc, const IImageItem* item, const CxImage* picture,
                   int x, int y, int boxW, int boxH, int offX, int offY, int imgW, int imgH, double scale,
                   int pictureNumber, const IBorderLines* border, const CString& name,
                   IExportWarnings* warnings) {
    if (!dc || scale == 0 || !std::isfinite(scale))
        return;
    // Positions and sizes come from report geometry; bounded, every sum
    // below (position plus offset plus size) stays inside an int.
    constexpr int kBound = 1 << 29;
    for (int* v : {&x, &y, &boxW, &boxH, &offX, &offY, &imgW, &imgH})
        *v = std::clamp(*v, -kBound, kBound);
    const bool direct = item && item->GetHtmlCodeProc() && item->GetHtmlCodeProcType() == 1;
    const int w1 = direct ? TruncUnit(imgW / scale) : imgW;
    const int h1 = direct ? TruncUnit(imgH / scale) : imgH;
    const bool orgImage = !control || control->GetExportAsOrgImage();
    const int kind = GetDeviceKind(dc);
    if (kind != kDeviceScreen && !picture)
        return;

    auto composed = [&]() { return ComposePicture(*picture, boxW, boxH, offX, offY, w1, h1); };

    switch (kind) {
    case kDeviceHwp: {
        auto* hwp = dynamic_cast<HwpCDC*>(dc);
        ResetText(hwp);
        hwp->SetLineSpace(0);
        if (direct) {
            hwp->AddImage(x, y, w1, h1, Encoded(picture, CXIMAGE_FORMAT_JPG));
        } else {
            auto c = picture->IsValid() ? composed() : nullptr;
            hwp->AddImage(x, y, boxW, boxH, Encoded(c.get(), CXIMAGE_FORMAT_JPG));
        }
        return;
    }
    case kDeviceHml: {
        auto* hml = dynamic_cast<HmlCDC*>(dc);
        hml->SetFontColor(0);
        hml->SetFont(CString(), -1, -1);
        hml->SetHAlign(item ? item->GetHAlign() : 0);
        hml->SetVAlign(item ? item->GetVAlign() : 0);
        hml->SetLineSpace(0);
        std::vector<uint8_t> bytes;
        if (direct) {
            bytes = Encoded(picture, CXIMAGE_FORMAT_JPG);
        } else if (picture->IsValid()) {
            auto c = ComposePicture(*picture, w1, h1, 0, 0, w1, h1);
            bytes = Encoded(c.get(), CXIMAGE_FORMAT_JPG);
        }
        if (bytes.empty())
            return;
        std::vector<uint8_t> text;
        Base64Codec().Encode(bytes.data(), static_cast<uint32_t>(bytes.size()), text);
        CString base64 = CString::FromUtf8(reinterpret_cast<const char*>(text.data()));
        const bool cell = item && item->GetKind() == CString("CELL");
        int px = direct ? x : x + offX, py = direct ? y : y + offY;
        int id = hml->AddImageData(px, py, w1, h1, cell, base64, 0, pictureNumber);
        if (cell && id >= 0) {
            hml->ClearTextLines();
            hml->SetBorder(item->GetBorderLines());
            hml->AddImageObject(x, y, boxW, boxH, id, CString(), pictureNumber);
        }
        return;
    }
    case kDeviceRtf: {
        auto* rtf = dynamic_cast<RtfCDC*>(dc);
        ResetText(rtf);
        rtf->SetBorder(ItemOrGivenBorder(item, border));
        if (orgImage) {
            int w = 0, h = 0;
            auto cropped = CropToBox(*picture, boxW, boxH, w1, h1, w, h);
            std::vector<uint8_t> bytes = Encoded(cropped ? cropped.get() : picture, CXIMAGE_FORMAT_PNG);
            rtf->AddText(x, y, boxW, boxH, CString());
            rtf->AddImage(x + offX, y + offY, w, h, CString("png"), std::move(bytes));
        } else {
            auto c = picture->IsValid() ? composed() : nullptr;
            rtf->AddText(x, y, boxW, boxH, CString());
            rtf->AddImage(x, y, boxW, boxH, CString("png"), Encoded(c.get(), CXIMAGE_FORMAT_PNG));
        }
        return;
    }
    case kDeviceDocx: {
        auto* docx = dynamic_cast<DocxCDC*>(dc);
        ResetText(docx);
        docx->SetLineSpace(0);
        if (direct) {
            docx->AddImage(x, y, w1, h1, *picture, 0, pictureNumber);
        } else if (picture->IsValid()) {
            if (auto c = composed())
                docx->AddImage(x, y, boxW, boxH, *c, 0, pictureNumber);
        }
        return;
    }
    case kDeviceOdp:
    case kDeviceOdt:
    case kDeviceOds: {
        auto add = [&](int ax, int ay, int aw, int ah, const CxImage& pic) {
            if (auto* odp = dynamic_cast<OdpCDC*>(dc))
                odp->AddImage(ax, ay, aw, ah, pic, 0);
            else if (auto* odt = dynamic_cast<OdtCDC*>(dc))
                odt->AddImage(ax, ay, aw, ah, pic);
            else if (auto* ods = dynamic_cast<OdsCDC*>(dc))
                ods->AddImage(ax, ay, aw, ah, pic);
        };
        if (auto* odp = dynamic_cast<OdpCDC*>(dc)) {
            odp->SetFont(CString(), -1, -1);
            odp->SetHAlign(0);
            odp->SetVAlign(0);
        } else if (auto* odt = dynamic_cast<OdtCDC*>(dc)) {
            odt->SetFont(CString(), -1, -1);
            odt->SetHAlign(0);
            odt->SetVAlign(0);
            odt->SetLineSpace(0);
        } else if (auto* ods = dynamic_cast<OdsCDC*>(dc)) {
            ods->SetFont(CString(), -1, -1);
            ods->SetHAlign(0);
            ods->SetVAlign(0);
        }
        if (direct) {
            add(x, y, w1, h1, *picture);
        } else if (picture->IsValid()) {
            if (auto c = composed())
                add(x, y, boxW, boxH, *c);
        }
        return;
    }
    case kDeviceXls: {
        auto* xls = dynamic_cast<XLSCDC*>(dc);
        ResetText(xls);
        xls->SetCellType(CString("Image"));
        xls->SetCellFormat(CString());
        xls->SetBorder(ItemOrGivenBorder(item, border));
        if (orgImage) {
            int w = 0, h = 0;
            auto cropped = CropToBox(*picture, boxW, boxH, w1, h1, w, h);
            if (cropped && picture->GetTransIndex() >= 0)
                MakeWhiteTransparent(*cropped);
            xls->AddPicture(x + offX, y + offY, w, h,
                            Encoded(cropped ? cropped.get() : picture, CXIMAGE_FORMAT_PNG));
        } else {
            auto c = picture->IsValid() ? composed() : nullptr;
            xls->AddPicture(x, y, boxW, boxH, Encoded(c.get(), CXIMAGE_FORMAT_PNG));
        }
        return;
    }
    case kDeviceXlsx: {
        auto* xlsx = dynamic_cast<XLSXCDC*>(dc);
        ResetText(xlsx);
        xlsx->SetCellType(CString("Image"));
        xlsx->SetCellFormat(CString());
        xlsx->SetBorder(ItemOrGivenBorder(item, border));
        if (orgImage) {
            int w = std::min(boxW, w1), h = std::min(boxH, h1);
            std::unique_ptr<CxImage> cropped;
            if (!direct)
                cropped = CropToBox(*picture, boxW, boxH, w1, h1, w, h);
            const CxImage* out = cropped ? cropped.get() : picture;
            if (!out->IsValid())
                return;
            if (Encoded(out, CXIMAGE_FORMAT_PNG).empty())
                Warn(warnings);
            else
                xlsx->AddImage(x + offX, y + offY, w, h, *out);
        } else if (picture->IsValid()) {
            if (auto c = composed())
                xlsx->AddImage(x, y, boxW, boxH, *c);
        }
        return;
    }
    case kDevicePptx: {
        auto* pptx = dynamic_cast<PptxCDC*>(dc);
        ResetText(pptx);
        pptx->SetLineSpace(0);
        if (orgImage || direct) {
            int w = std::min(boxW, w1), h = std::min(boxH, h1);
            std::unique_ptr<CxImage> cropped;
            if (!direct)
                cropped = CropToBox(*picture, boxW, boxH, w1, h1, w, h);
            const CxImage* out = cropped ? cropped.get() : picture;
            if (!out->IsValid())
                return;
            if (Encoded(out, CXIMAGE_FORMAT_PNG).empty()) {
                Warn(warnings);
                return;
            }
            pptx->SetBorder(border);
            pptx->AddCell(x + offX, y + offY, w, h, CString(), CString("IMAGE"), CRect(), out,
                          pptx->GetItemText());
        } else if (picture->IsValid()) {
            if (auto c = composed()) {
                pptx->SetBorder(ItemOrGivenBorder(item, border));
                pptx->AddCell(x, y, boxW, boxH, CString(), CString("IMAGE"), CRect(), c.get(),
                              pptx->GetItemText());
            }
        }
        return;
    }
    case kDevicePdf: {
        auto* pdf = dynamic_cast<PDFCDC*>(dc);
        int w = std::min(boxW, w1), h = std::min(boxH, h1);
        int cw = w, ch = h;
        bool cropped = false;
        if (!direct && (w1 > boxW || h1 > boxH)) {
            cropped = true;
            cw = static_cast<int>(picture->GetXDPI() * static_cast<double>(w) / 72.0);
            ch = static_cast<int>(picture->GetYDPI() * static_cast<double>(h) / 72.0);
            if (cw > boxW)
                w = boxW;
            if (ch > boxH)
                h = boxH;
        }
        const CString key = FormatKey(item, direct, name, cw, ch, *picture);
        const bool resample = control && !direct && !control->GetExportAsOrgImage();
        double ratio = 1;
        if (resample) {
            ratio = control->GetExportDS();
            if (ratio == -1)
                ratio = 1;
        }
        CString found = pdf->FindImage(key);
        if (!found.IsEmpty()) {
            pdf->DrawImage(x + offX, y + offY, w, h, 1, std::string(), found, key);
            return;
        }
        std::unique_ptr<CxImage> prepared;
        const CxImage* source = picture;
        std::unique_ptr<CxImage> crop;
        if (cropped) {
            crop = std::make_unique<CxImage>();
            if (picture->Crop(0, 0, cw, ch, crop.get()))
                source = crop.get();
        }
        if (resample) {
            int rw = TruncUnit(w * ratio), rh = TruncUnit(h * ratio);
            if (picture->GetTransIndex() >= 0) {
                prepared = ComposePicture(*source, rw, rh, 0, 0, rw, rh);
                if (prepared)
                    MakeWhiteTransparent(*prepared);
            } else {
                prepared = std::make_unique<CxImage>(*source);
                if (!prepared->Resample2(rw, rh, CxImage::IM_BICUBIC2, CxImage::OM_REPEAT))
                    prepared.reset();
            }
        }
        const CxImage* out = prepared ? prepared.get() : source;
        if (!out->IsValid())
            return;
        CString path = MakeTempFilePath(CString(PictureMarker::Pdf), CString("png"));
        if (path.IsEmpty() || !out->Save(path, CXIMAGE_FORMAT_PNG)) {
            if (!path.IsEmpty())
                DeleteTempFile(path);
            Warn(warnings);
            return;
        }
        pdf->DrawImage(x + offX, y + offY, w, h, 1, platform::WideToAnsiBytes(path.View()), CString(), key);
        std::error_code ec;
        std::filesystem::remove(path.ToUtf8(), ec);
        return;
    }
    case kDeviceScreen: {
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
        return;
    }
    default:
        // Text exports and the recording device take no pictures here.
        return;
    }
}

// ---------------------------------------------------------------------------
// Loading

namespace {

// "scheme://host:port" of an http or https address, lower case, with the
// scheme's default port filled in; empty for anything else.
CString Origin(const CString& url) {
    CString lower = url;
    lower.MakeLower();
    int sep = lower.Find(CString("://"));
    if (sep <= 0)
        return CString();
    CString scheme = lower.Left(sep);
    if (scheme != CString("http") && scheme != CString("https"))
        return CString();
    CString authority = lower.Mid(sep + 3);
    int end = authority.FindOneOf(CString("/?#"));
    if (end >= 0)
        authority = authority.Left(end);
    // User information before an '@' is not part of where the request goes.
    int at = authority.ReverseFind(u'@');
    if (at >= 0)
        authority = authority.Mid(at + 1);
    CString host = authority;
    int port = scheme == CString("https") ? 443 : 80;
    int colon = authority.ReverseFind(u':');
    int bracket = authority.ReverseFind(u']');
    if (colon >= 0 && colon > bracket) {
        host = authority.Left(colon);
        CString digits = authority.Mid(colon + 1);
        if (!digits.IsEmpty()) {
            if (digits.GetLength() > 5 || digits.SpanIncluding(CString("0123456789")) != digits)
                return CString();
            port = std::stoi(digits.ToUtf8());
        }
    }
    if (host.IsEmpty())
        return CString();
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

std::unique_ptr<CxImage> LoadImageFromSource(const CString& source, const CString& cookie,
                                             const IOutputControl* control) {
    IOutputControl defaults;
    const IOutputControl& ctl = control ? *control : defaults;
    CString src = source;
    bool address = false;
    if (src.GetLength() > 4 && src.Left(4).CompareNoCase(CString("http")) == 0) {
        address = true;
        // The scheme is case-insensitive; it is written in lower case whole.
        int colon = src.Find(u':');
        if (colon > 0) {
            CString scheme = src.Left(colon);
            scheme.MakeLower();
            src = scheme + src.Mid(colon);
        }
    }
    auto picture = std::make_unique<CxImage>();
    if (address) {
        if (src.Left(7) != CString("http://") && src.Left(8) != CString("https://"))
            return nullptr;
        CString origin = Origin(src), server = ctl.GetReportServerOrigin();
        bool sameOrigin = !origin.IsEmpty() && !server.IsEmpty() && origin == Origin(server);
        const CString sentCookie = sameOrigin ? cookie : CString();
        const uint64_t cap = ctl.GetMaxPictureDownloadBytes();
        for (int attempt = 0; attempt < 3; ++attempt) {
            platform::HttpRequest request =
                SetUpHttpRequest(src, CString(), sentCookie, HTTP_VERB_GET, false);
            platform::HttpBodyCollector reader(cap, true);
            platform::HttpReply reply = platform::SendHttpRequest(request, &reader);
            bool ok = reply.Completed() && reply.status == 200 && !reader.overflow;
            if (ok)
                return picture->Decode(reader.bytes.data(), reader.bytes.size()) ? std::move(picture)
                                                                                 : nullptr;
            if (reply.status == 200 || reader.overflow)
                return nullptr;
        }
        return nullptr;
    }
    // A local file only from the folders the control allows.
    std::error_code ec;
    std::filesystem::path file = std::filesystem::weakly_canonical(src.ToUtf8(), ec);
    if (ec || file.empty() || !std::filesystem::is_regular_file(file, ec))
        return nullptr;
    if (!ctl.MayReadPictureFile(CString::FromUtf8(file.string())))
        return nullptr;
    if (!picture->Load(CString::FromUtf8(file.string())) || !picture->IsValid())
        return nullptr;
    return picture;
}
