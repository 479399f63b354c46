#pragma once
// The recording device context of page documents: what the report items
// hand to ZelCDC becomes page items of a document root, and the fonts,
// colours, line styles, borders and pictures they use become the root's
// shared resources (found again when an equal one is already there).
// Measuring goes to the device context the document was made with.
//
// One recorder per page: it is made after the root's page is opened and
// deleted when the page is laid out. It owns nothing of the document.

#include <array>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "document/ZelChartComponent.h"
#include "output/WriterDeviceContexts.h"

class ZelDoc;
class ZelItem;
class ZelHtmlItem;
class ZelPage;

class ZelRecordingCDC : public ZelCDC {
public:
    // Neither is owned; the measuring device may be null (no measuring).
    ZelRecordingCDC(ZelDoc* root, CDC* measuring);
    ~ZelRecordingCDC() override;

    void AddText(const ZelItemRecord& record) override;
    // A text item with the laid-out lines (the value as bound when the item
    // asks for it); marked-up text becomes the text of the HTML item opened
    // for it.
    TextEntryLayout GetTextEntryLayout(const PageTextEntry& entry) const override;
    void AddTextEntry(const PageTextEntry& entry) override;
    // The item becomes the current HTML item, which the operations below
    // fill; they do nothing before the first one.
    void AddHtml(const ZelItemRecord& record) override;
    // The content text of the current HTML item.
    void AppendNote(const CString& text) override;
    void AddHtmlLine(int x1, int y1, int x2, int y2, COLORREF color) override;
    void AddHtmlRect(int x, int y, int width, int height, COLORREF color) override;
    void AddHtmlText(int x, int y, int width, int height, COLORREF color, const CString& text,
                     const CString& face, int style, int size, int underline, int hAlign,
                     int vAlign) override;
    // Nothing is recorded while picture recording is off. The picture's key
    // is the item id and the picture name; a key already held keeps its
    // first picture. False, with kCannotAddImageMessage noted on the root
    // (ZelDoc::TakeLookupFailures), when the root answers with another
    // key; the item is recorded all the same.
    static constexpr const char* kCannotAddImageMessage = "ERROR: CANNOT ADD AN IMAGEITEM";
    bool AddImage(const ZelItemRecord& record, std::shared_ptr<const CxImage> picture) override;
    // A whole picture item recorded through AddImage.
    void AddPictureEntry(const PagePictureEntry& entry) override;
    // A line, rectangle or ellipse entry recorded through AddLine, AddRect
    // or AddEllipse.
    void AddShapeEntry(const PageShapeEntry& entry) override;
    void AddLine(const ZelItemRecord& record) override;
    void AddRect(const ZelItemRecord& record) override;
    void AddEllipse(const ZelItemRecord& record) override;
    void AddBarcode(const ZelItemRecord& record, const ZelBarcodeRecord& barcode) override;

    // The chart goes on the current page and becomes the target of what is
    // recorded until EndChart; each returns the new target (1, then 0).
    int AddChart(std::unique_ptr<ZelChartComponent> chart);
    // A component made from the record, which keeps the chart as its live
    // chart.
    int AddChart(const ZelChartRecord& record, std::unique_ptr<CObject> chart) override;
    int EndChart() override;
    int GetTarget() const { return m_target; }

    // Lines collected for the item that asks for them ("%s\n%s").
    void AddNoteLine(const CString& text);
    void ClearNote() { m_note.Empty(); }
    const CString& GetNote() const { return m_note; }

    // The border resource of the sides "T", "B", "L", "R", "DD", "DU" the
    // map holds, each side's colour and line style registered first; a null
    // or empty map gives the border of six empty sides.
    CString MakeBorderKey(const IBorderLines* borders);

    void SetRecordPictures(bool on) { m_recordPictures = on; }
    // For a writer that reads each page once, as it is done, and drops it:
    // the page's items then leave out what only the spreadsheet writers and
    // the page file read (a text's cell kind, format and raw value, the
    // page's lists of the resources it uses). What a chart draws over its
    // chart is recorded whole all the same, since the chart's picture is
    // drawn from it.
    void SetPagesForOneWriter(bool on) { m_pagesForOneWriter = on; }
    bool GetRecordPictures() const { return m_recordPictures; }
    ZelHtmlItem* GetCurrentHtmlItem() const { return m_currentHtml; }
    ZelChartComponent* GetCurrentChart() const { return m_currentChart; }

private:
    // Whether what is recorded now goes on a page for one writer only.
    bool LeanItem() const { return m_pagesForOneWriter && !(m_target == 1 && m_currentChart); }
    // A text item of the record with these lines, which stand for the
    // record's own: a drawn text need not copy its record to change them.
    void AddTextItem(const ZelItemRecord& record, const CString& textLines);
    // The common fields of every kind: box, link, output flags.
    void FillCommon(ZelItem& item, const ZelItemRecord& record) const;
    // The font, border, foreground and background of text, HTML and barcode
    // items, registered in that order.
    void RegisterTextLook(ZelItem& item, const ZelItemRecord& record, CString& fontId, CString& borderId);
    template <class Shape> std::unique_ptr<Shape> MakeClosedShape(const ZelItemRecord& record);
    // The root's current page, opened on demand when a caller lays a page
    // out before opening one, so that nothing recorded is lost.
    ZelPage& Page();
    // Lists the item's ids on the page and appends the item to the page, or,
    // while a chart is being recorded, to that chart component: what a
    // chart component draws over its chart lies on the chart.
    template <class Item>
    void Record(std::type_identity_t<std::unique_ptr<Item>> item,
                void (ZelPage::*add)(std::unique_ptr<Item>));

    ZelDoc* m_root;
    ZelChartComponent* m_currentChart = nullptr;
    int m_target = 0;
    CString m_note;
    bool m_recordPictures = false;
    bool m_pagesForOneWriter = false;
    // For pages for one writer, the resources the last text asked for:
    // neighbouring texts mostly share their font, border and colours, which
    // the root would otherwise search for again. The root of such pages
    // only grows, so an id found once stays the one it gives.
    struct LookMemo {
        struct Font {
            CString name;
            int style = 0;
            int size = 0;
            CString id;
        };
        struct Border {
            bool given = false;
            BorderSideLines sides;
            CString id;
        };
        // A few of each, the oldest making room for a new one.
        std::vector<Font> fonts;
        std::vector<Border> borders;
        std::vector<std::pair<COLORREF, CString>> colors;
        size_t nextFont = 0;
        size_t nextBorder = 0;
        size_t nextColor = 0;
    };
    LookMemo m_memo;
    // MakeBorderKey and the root's AddColor, through the memo when it is on.
    CString BorderKeyOf(const IBorderLines* borders);
    CString ColorIdOf(COLORREF color);
    ZelHtmlItem* m_currentHtml = nullptr;
};
