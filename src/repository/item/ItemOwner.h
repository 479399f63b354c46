#pragma once
// What items take from the control that owns the report while they draw:
// its settings, shared objects and the preview's lists. The control (through
// the engine) implements it; a layout hands it to every clone it outputs.
// An item without an owner behaves as under a control that has every
// setting at its default, no preview, no image cache and no pictures beyond
// local files.

#include <memory>

#include "output/HtmlRuns.h"
#include "output/ImageOutput.h"
#include "output/OutputControl.h"
#include "platform/CDC.h"
#include "platform/CString.h"
#include "platform/Collections.h"
#include "platform/CxImage.h"

class CReportComponent;
class CReportItem;
class ScriptFontTable;

// The control's settings that items read; defaults as a control without
// the setting has them.
struct ItemSettings {
    // "FontRevision": 1 selects the current text engine, any other value the
    // legacy one.
    int fontRevision = 1;
    // The report's text-fit option, copied from the loaded report.
    int textFitOption = 0;
    // "UsePrinterFont": printing device contexts measure with printer fonts.
    int usePrinterFont = 0;
    // "DefHangulFontName": the face that replaces a Latin face for Hangul
    // text on PDF; empty means "굴림체".
    CString defHangulFontName = CString(u"굴림체");
    // "PDF.MultiLanguage".
    int pdfMultiLanguage = 0;
    // "Excel.OrgItemType".
    int excelOrgItemType = 0;
    // "Excel.ExportLineItem".
    int excelExportLineItem = 0;
    // "imagecache": pictures loaded from paths and URLs are shared through
    // the control's image cache.
    int imageCache = 0;
    // "browserDS": multiplier of the pixel size at which HTML is rendered to
    // a picture.
    double browserDS = 1.0;
    // "BarcodeTransparent", normalised to 0 or 1.
    int barcodeTransparent = 1;
    // Pictures are not loaded while drawing; page documents name them by path.
    int imagesByReference = 0;
    // A page-document run of a ".jrf" report.
    int jrfReportMode = 0;
    // "isPreviewMode": items raise the preview's drawn extents.
    int previewMode = 0;
    // Set while the preview collects the rectangles of linked and editable
    // items of a screen page.
    int linkCaptureMode = 0;
    // "isRuntimeTable".
    int runtimeTable = 0;
    // The report server's base URL (no trailing "/") and the picture folders
    // under it.
    CString fileURL;
    CString imageFolder;
    CString commonImageFolder;
    // The absolute folder of a definition read from this machine, from which
    // a relative picture path is found; empty: from the current folder.
    CString definitionFolder;
    // "exportDS": the pixels per report unit of the pictures of charts in
    // exports; -1 when not set.
    double exportDS = -1.0;
    // "preserveDigit": charts keep the digits of their values as given.
    int preserveDigit = 0;
};

class IItemOwner {
public:
    virtual ~IItemOwner() = default;

    virtual const ItemSettings& GetItemSettings() const = 0;
    // The drawing layer's view of the control (common fonts, default face,
    // picture sources); never null.
    virtual const IOutputControl* GetOutputControl() const = 0;

    // The control's image cache while "imagecache" is on, else null.
    virtual ImageCache* GetImageCache() { return nullptr; }
    // The device context the legacy text engine measures on while printing;
    // null for none.
    virtual CDC* GetReferenceDC() { return nullptr; }
    // The multi-language font map of PDF output; null for none.
    virtual const ScriptFontTable* GetMultiLanguageFonts() const { return nullptr; }
    // The session cookie sent with picture downloads from the report server.
    virtual CString GetSessionCookie() const { return CString(); }

    // An item's picture source (a file path or an address) gave no picture:
    // the item shows none. The owner may say so as a warning of the run.
    virtual void NotePictureNotFound(const CReportItem& item, const CString& source) {
        (void)item;
        (void)source;
    }
    // An item that draws nothing, or less than it should, for a reason of
    // its own (a barcode type no encoder has): the owner may say so as a
    // warning of the run.
    virtual void WarnOfItem(const CString& text) { (void)text; }
    // An item's picture was refused for the memory it would take decoded
    // (`refused` says how large it is): the item shows none. The owner may
    // say so as a warning of the run.
    virtual void NotePictureTooLarge(const CReportItem& item, const CString& source,
                                     const PictureDecodeCache::Result& refused) {
        (void)item;
        (void)source;
        (void)refused;
    }
    // Where the run keeps the pictures it decoded, so that a picture drawn
    // on every row is decoded once; null for none.
    virtual PictureDecodeCache* GetPictureDecodeCache() { return nullptr; }
    // The picture a data value names (picture columns); null when there is
    // none or it does not load.
    virtual std::shared_ptr<CxImage> LoadColumnPicture(const CString& value) {
        (void)value;
        return nullptr;
    }
    // The HTML text rendered into a picture of width x height pixels (both
    // already checked to be at least 1 and bounded); null when it cannot be
    // rendered. Any file the rendering goes through is gone when it returns.
    virtual std::shared_ptr<CxImage> RenderHtmlToPicture(const CString& html, int width, int height) {
        (void)html;
        (void)width;
        (void)height;
        return nullptr;
    }
    // A new HTML text layout for one value; null when the control has none
    // (items then put out the runs they already hold).
    virtual std::unique_ptr<IHtmlTextRenderer> CreateHtmlTextRenderer() { return nullptr; }
    // The path that the common-image map holds for the id; false for none.
    virtual bool FindCommonImage(const CString& id, CString& path) const {
        (void)id;
        (void)path;
        return false;
    }

    // The control's common values (id to text, "SetCommonValue") and common
    // images (id to picture file, "SetCommonImage"); null while the control
    // holds none, which is not the same as an id missing from a map.
    virtual const CMapStringToString* GetCommonValues() const { return nullptr; }
    virtual const CMapStringToString* GetCommonImages() const { return nullptr; }

    // --- the preview ---------------------------------------------------------
    // Whether a preview receives extents and rectangles.
    virtual bool HasPreview() const { return false; }
    // The preview's page origin, added to an item's device box to make its
    // page rectangle.
    virtual CPoint GetPreviewOrigin() const { return CPoint(); }
    // Raise the preview's widest drawn x or lowest drawn y to `value` if larger.
    virtual void RaisePreviewExtentX(int value) { (void)value; }
    virtual void RaisePreviewExtentY(int value) { (void)value; }
    // The page rectangle of an editable or a linked item, matched by id and
    // occurrence on the page.
    virtual void SetEditItemRect(const CString& id, const CRect& rect) {
        (void)id;
        (void)rect;
    }
    virtual void SetLinkItemRect(const CString& id, const CRect& rect) {
        (void)id;
        (void)rect;
    }
    // Copies of the linked and the editable items bound while the preview
    // collects the regions of the page it shows; the preview keeps them.
    // Without a preview they are dropped.
    virtual void AddPreviewLinkItem(std::unique_ptr<CReportItem> item);
    virtual void AddPreviewEditItem(std::unique_ptr<CReportItem> item);
    // A copy of a chart drawn on the page the preview shows, with its page
    // rectangle in pixels, for hit tests, tooltips and the chart menu.
    // Without a preview it is dropped.
    virtual void AddPreviewChart(std::unique_ptr<CReportComponent> chart, const CRect& rect);
    // A picture the print path draws after the page's items (x, y of its
    // top-left corner in report units, the picture's location).
    virtual void AddPrintImage(int x, int y, const CString& location) {
        (void)x;
        (void)y;
        (void)location;
    }
};

// What the preview collects from the items of the page it shows: copies of
// the linked and editable items as they are bound, and their page
// rectangles as they are drawn.
class IItemPreviewSink {
public:
    virtual ~IItemPreviewSink() = default;
    // Added to an item's device box to make its page rectangle.
    virtual CPoint GetPreviewOrigin() const = 0;
    virtual void AddLinkItem(std::unique_ptr<CReportItem> item) = 0;
    virtual void AddEditItem(std::unique_ptr<CReportItem> item) = 0;
    // An interactive chart of the page and its page rectangle.
    virtual void AddChart(std::unique_ptr<CReportComponent> chart, const CRect& rect);
    virtual void SetLinkItemRect(const CString& id, const CRect& rect) = 0;
    virtual void SetEditItemRect(const CString& id, const CRect& rect) = 0;
    // The continuous page grows to the widest and lowest edge drawn.
    virtual void RaisePreviewExtentX(int value) { (void)value; }
    virtual void RaisePreviewExtentY(int value) { (void)value; }
};

// The owner of items that were given none: default settings, a plain
// output control.
IItemOwner& DefaultItemOwner();
