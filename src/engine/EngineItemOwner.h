#pragma once
// The control as the items of a run see it: the settings it passes, its
// common values and pictures, the picture map and the downloaded data file
// that picture columns read, and its image cache. The engine fills one per
// run from what the control hands it and gives it to every item clone
// through the layout services.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_set>
#include <vector>

#include "output/OutputControl.h"
#include "platform/CDC.h"
#include "platform/Collections.h"
#include "repository/item/ItemOwner.h"

class ILoaderHost;
class IElevatedHelperService;

// A picture an item leaves for the print loop to draw after the page's
// items: its top-left corner in report units, and its location.
struct PrintImageRecord {
    int x = 0;
    int y = 0;
    CString location;
};

class EngineItemOwner final : public IItemOwner {
public:
    // `control` is the drawing layer's view of the control and must outlive
    // the owner; null stands for a control with every setting at its default.
    explicit EngineItemOwner(const IOutputControl* control = nullptr);

    // Null goes back to a control with every setting at its default.
    void SetOutputControl(const IOutputControl* control) {
        m_control = control ? control : &m_defaultControl;
    }
    // The settings the items read; the run fills them before it starts.
    ItemSettings& MutableSettings() { return m_settings; }
    // The report server's address, from the loader's host.
    void ApplyHostSettings(const ILoaderHost& host);

    // The control's maps; null while it holds none. Copied.
    void SetCommonValues(const CMapStringToString* values);
    void SetCommonImages(const CMapStringToString* images);
    // The picture map of picture columns (value to "LOCALFILE:<path>",
    // "BASE64_<data>" or picture bytes as text).
    void SetColumnPictures(const CMapStringToString* pictures);
    // The data file the control downloaded: picture columns whose value is
    // a number read a picture stored at that offset (a 4-byte big-endian
    // length, then the bytes). Empty for none.
    void SetDownloadedDataFile(const CString& path) { m_dataFile = path; }
    void SetSessionCookie(const CString& cookie) { m_cookie = cookie; }

    const ItemSettings& GetItemSettings() const override { return m_settings; }
    // The legacy text engine measures here while printing, so a printer
    // breaks lines where the preview does, whatever its own resolution.
    CDC* GetReferenceDC() override { return &m_referenceDC; }
    const IOutputControl* GetOutputControl() const override { return m_control; }
    // The control's own cache when it gave one, else the run's; only while
    // "imagecache" is on.
    ImageCache* GetImageCache() override {
        return m_settings.imageCache ? (m_sharedCache ? m_sharedCache : &m_imageCache) : nullptr;
    }
    // The control's image cache, which must outlive the run; null for the run's own.
    void SetImageCache(ImageCache* cache) { m_sharedCache = cache; }
    CString GetSessionCookie() const override { return m_cookie; }
    // The control's language fonts, which must outlive the run; null for none.
    void SetMultiLanguageFonts(const ScriptFontTable* table) { m_languageFonts = table; }
    // The helper program that renders HTML values into pictures; not owned.
    void SetElevatedHelper(IElevatedHelperService* helper) { m_helper = helper; }
    const ScriptFontTable* GetMultiLanguageFonts() const override { return m_languageFonts; }
    const CMapStringToString* GetCommonValues() const override { return Get(m_commonValues); }
    const CMapStringToString* GetCommonImages() const override { return Get(m_commonImages); }
    bool FindCommonImage(const CString& id, CString& path) const override;
    std::shared_ptr<CxImage> LoadColumnPicture(const CString& value) override;
    // Where the run's warnings go; empty: nowhere.
    void SetWarningSink(std::function<void(const CString&)> sink) { m_warningSink = std::move(sink); }
    void WarnOfItem(const CString& text) override {
        if (m_warningSink)
            m_warningSink(text);
    }
    // Each source once per run, however many rows and passes draw it; past
    // a few sources one line says that more are not listed.
    void NotePictureNotFound(const CReportItem& item, const CString& source) override;
    // Each source once per run, with its size and the budget it passes.
    void NotePictureTooLarge(const CReportItem& item, const CString& source,
                             const PictureDecodeCache::Result& refused) override;
    PictureDecodeCache* GetPictureDecodeCache() override { return &m_decodeCache; }
    // Through the helper program; no file stays behind.
    std::shared_ptr<CxImage> RenderHtmlToPicture(const CString& html, int width, int height) override;
    // The HTML text engine, for items whose value is HTML.
    std::unique_ptr<IHtmlTextRenderer> CreateHtmlTextRenderer() override;

    // The preview that collects the regions of the page it shows, or null;
    // it must outlive its use. The items hand it their regions only while
    // the settings' link capture is on.
    void SetPreviewSink(IItemPreviewSink* sink) { m_previewSink = sink; }
    bool HasPreview() const override { return m_previewSink != nullptr; }
    CPoint GetPreviewOrigin() const override {
        return m_previewSink ? m_previewSink->GetPreviewOrigin() : CPoint();
    }
    void SetEditItemRect(const CString& id, const CRect& rect) override {
        if (m_previewSink)
            m_previewSink->SetEditItemRect(id, rect);
    }
    void SetLinkItemRect(const CString& id, const CRect& rect) override {
        if (m_previewSink)
            m_previewSink->SetLinkItemRect(id, rect);
    }
    void RaisePreviewExtentX(int value) override {
        if (m_previewSink)
            m_previewSink->RaisePreviewExtentX(value);
    }
    void RaisePreviewExtentY(int value) override {
        if (m_previewSink)
            m_previewSink->RaisePreviewExtentY(value);
    }
    void AddPreviewLinkItem(std::unique_ptr<CReportItem> item) override;
    void AddPreviewEditItem(std::unique_ptr<CReportItem> item) override;
    void AddPreviewChart(std::unique_ptr<CReportComponent> chart, const CRect& rect) override;
    // Kept until the print loop takes them for the page it is printing.
    void AddPrintImage(int x, int y, const CString& location) override;
    // The pictures left since the last call, in the order the items left
    // them; the list is empty afterwards.
    std::vector<PrintImageRecord> TakePrintImages();

private:
    // A measuring device context: it draws nothing and measures as the
    // screen does.
    CDC m_referenceDC;
    static const CMapStringToString* Get(const std::optional<CMapStringToString>& map) {
        return map ? &*map : nullptr;
    }
    std::shared_ptr<CxImage> LoadFromDataFile(const CString& offsetText);
    // The picture of a column value's bytes or source; one too large is
    // warned of by the value.
    std::shared_ptr<CxImage> ColumnPicture(const CString& value, PictureDecodeCache::Result result);
    void WarnTooLarge(const CString& source, const CString& itemId,
                      const PictureDecodeCache::Result& refused);

    IOutputControl m_defaultControl;
    const IOutputControl* m_control;
    ItemSettings m_settings;
    ImageCache m_imageCache;
    ImageCache* m_sharedCache = nullptr;
    std::optional<CMapStringToString> m_commonValues;
    std::optional<CMapStringToString> m_commonImages;
    std::optional<CMapStringToString> m_columnPictures;
    CString m_dataFile;
    CString m_cookie;
    IItemPreviewSink* m_previewSink = nullptr;
    std::function<void(const CString&)> m_warningSink;
    std::mutex m_missingMutex;
    std::unordered_set<CString> m_missingPictures;
    std::unordered_set<CString> m_largePictures;
    PictureDecodeCache m_decodeCache;
    const ScriptFontTable* m_languageFonts = nullptr;
    IElevatedHelperService* m_helper = nullptr;
    std::mutex m_printImagesMutex;
    std::vector<PrintImageRecord> m_printImages;
};
