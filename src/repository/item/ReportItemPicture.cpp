#include <algorithm>
#include <cmath>

#include "output/CellBorders.h"
#include "output/ImageOutput.h"
#include "output/PictureHelpers.h"
#include "repository/item/CReportItem.h"

namespace {

// A picture the item may draw from: decoded, with pixels.
bool PictureHasPixels(const std::shared_ptr<CxImage>& picture) {
    return picture && picture->IsValid() && picture->GetWidth() > 0 && picture->GetHeight() > 0;
}

// A drawn size from report geometry: never negative, never beyond int.
int PictureDrawnSize(double v) {
    return std::max(0, TruncUnit(v));
}

// Loads through the session's allowed sources only: the report server (with
// its cookie) and the control's allowed folders.
std::shared_ptr<CxImage> PictureFromSource(const CReportItem& item, const CString& path) {
    if (path.IsEmpty())
        return nullptr;
    IItemOwner& owner = item.GetOwner();
    PictureDecodeCache::Result loaded = LoadPictureFromSource(
        path, owner.GetSessionCookie(), owner.GetOutputControl(), owner.GetPictureDecodeCache());
    if (loaded.Refused()) {
        owner.NotePictureTooLarge(item, path, loaded);
        return nullptr;
    }
    if (!loaded.picture || !loaded.picture->IsValid()) {
        owner.NotePictureNotFound(item, path);
        return nullptr;
    }
    return std::move(loaded.picture);
}

// A relative path of this machine names a picture from the definition's
// folder, whichever folder the process runs in, so that every host finds
// the same pictures.
CString PictureSourceOf(const CReportItem& item, const CString& path) {
    CString folder = item.Settings().definitionFolder;
    if (folder.IsEmpty() || path.IsEmpty() || path[0] == u'/' ||
        path.Left(4).CompareNoCase(CString("http")) == 0)
        return path;
    folder.TrimRight(u'/');
    CString relative = path;
    while (relative.Left(2) == CString("./"))
        relative = relative.Mid(2);
    return folder + CString("/") + relative;
}

} // namespace

void CReportItem::SetPictureFile(const CString& path, double scale) {
    m_pictureFile = path;
    SetImageSource(path);
    // The picture may be the cache's too: dropping the item's share never
    // frees what the cache still holds.
    m_picture.reset();
    m_tintedPicture.reset();
    // The cache is the control's: a relative name is kept under the file
    // it names, never under a name two reports may share.
    const CString source = PictureSourceOf(*this, path);
    ImageCache* cache = Settings().imageCache ? GetOwner().GetImageCache() : nullptr;
    if (cache && !source.IsEmpty()) {
        m_picture = cache->Get(source);
        if (!m_picture) {
            m_picture = PictureFromSource(*this, source);
            if (m_picture)
                cache->Put(source, m_picture);
        }
    } else {
        m_picture = PictureFromSource(*this, source);
    }
    FitPictureToItem(scale);
}

void CReportItem::ReloadPictureFile(const CString& path, double scale) {
    m_picture.reset();
    m_tintedPicture.reset();
    if (path.IsEmpty())
        return;
    m_pictureFile = path;
    SetImageSource(path);
    m_picture = PictureFromSource(*this, PictureSourceOf(*this, path));
    FitPictureToItem(scale);
}

void CReportItem::LoadPicture(const CString& path, int width, int height, double scale) {
    m_picture.reset();
    m_tintedPicture.reset();
    if (path.IsEmpty())
        return;
    SetImageSource(path);
    m_picture = PictureFromSource(*this, PictureSourceOf(*this, path));
    if (m_picture)
        FitPictureToBox(scale, width, height);
}

// Both fits size the picture in device units: at its own size (three
// quarters of its pixels, pixels being taken at 96 per inch against the
// report's 72), keeping its aspect ratio inside the box, or filling the box.
void CReportItem::FitPictureToItem(double scale) {
    if (!PictureHasPixels(m_picture)) {
        m_tintedPicture.reset();
        return;
    }
    FitPictureToBox(scale, PictureDrawnSize(GetWidth() * scale), PictureDrawnSize(GetHeight() * scale));
}

void CReportItem::FitPictureToBox(double scale, int width, int height) {
    if (!PictureHasPixels(m_picture)) {
        m_tintedPicture.reset();
        return;
    }
    const double pw = m_picture->GetWidth(), ph = m_picture->GetHeight();
    width = std::max(0, width);
    height = std::max(0, height);
    if (GetOriginalSize()) {
        m_pictureWidth = PictureDrawnSize(pw * 0.75 * scale);
        m_pictureHeight = PictureDrawnSize(ph * 0.75 * scale);
    } else if (GetFixedRate()) {
        const double rate = std::min(width / pw, height / ph);
        m_pictureWidth = PictureDrawnSize(pw * rate);
        m_pictureHeight = PictureDrawnSize(ph * rate);
    } else {
        m_pictureWidth = width;
        m_pictureHeight = height;
    }
    std::unique_ptr<CxImage> tinted = CreateTintedImage(*m_picture, GetBrightness());
    if (tinted && tinted->IsValid())
        m_tintedPicture = std::move(tinted);
    else
        m_tintedPicture.reset();
}
