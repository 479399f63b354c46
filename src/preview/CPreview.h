#pragma once
// The preview view: one page of the report as a picture, a white sheet with
// a grey frame and shadow on a coloured background, centred when the
// window has room. The page is drawn once into an off-screen picture at the
// current scale (by laying the report out again up to that page) and copied
// to the window at every paint. The zoom is a percentage or one of two fit
// modes (whole page, page width); a resize refits the page 300 ms after the
// last size change.
//
// While the shown page is drawn the items hand the view copies of the
// linked and the editable items and their rectangles; on top of these
// lists the view follows links, opens an edit box over an editable item
// and writes the edited text back into the report. Keys and the wheel
// scroll, turn pages and zoom.
//
// In the continuous preview mode the whole report is one tall page: every
// page laid out together with the main band only, the picture cut to what
// the items drew.

#include <QAbstractScrollArea>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/CDC.h"
#include "preview/ViewerInterfaces.h"
#include "repository/item/ItemOwner.h"

class CEditItem;
class CChart;
class CChartBase;
class CReportItem;
class TFXDataTip;
class CReportForm;
class CPreviewPage;
class PreviewDocument;
class PreviewCommands;
class PreviewContextMenu;
class IReportPageRun;

class CPreview : public QAbstractScrollArea, public IPreview, public IItemPreviewSink {
public:
    // Fit modes.
    enum FitMode { FitNone = 0, FitWholePage = 1, FitPageWidth = 2 };

    explicit CPreview(IPreviewOwner* owner = nullptr, QWidget* parent = nullptr);
    ~CPreview() override;

    // Binds a view made before its owner was known.
    void SetControl(IPreviewOwner* owner) { m_owner = owner; }
    // The preview document told of the picture size and scale, or null.
    void SetPreviewPage(CPreviewPage* page) { m_previewPage = page; }

    // IPreview
    int GetCurrentPage() const override { return m_currentPage; }
    FindHitList* GetHitList() override { return m_hitList.get(); }
    void SetFindRequest(const FindRequest& request) override;
    void ShowZelDocument(IZelDocument* document) override;
    void OnReportRun() override;
    void ShowPage(int page) override;
    void ShowDocumentPage(int page) override;
    void SetZoom(int value) override;
    void SetScaleValue(int value) override;
    double GetScale() const override { return m_scale; }
    void TakeFocus() override;
    void Invalidate() override;

    void ResetView();
    void ComputePageGeometry();
    void SetViewSize(int width, int height);
    double ComputeFitScale(int pageWidth, int pageHeight) const;
    // The unscaled size of the shown page; (0, 0) when nothing is shown.
    void GetPageSize(int& width, int& height) const;
    void ApplyScale(double scale);
    int GetPageCount() const { return m_pageCount; }
    int GetFitMode() const { return m_fitMode; }
    // Text "r,g,b" with decimal parts, each kept to its low 8 bits.
    void SetBackgroundColor(const CString& text);
    COLORREF GetBackgroundColor() const { return m_background; }
    void SetMarginMarks(bool on);
    bool GetMarginMarks() const { return m_marginMarks; }
    void NextPageFromScroll();
    // Page Down and Page Up: one screen through the shown page, and at its
    // end (or with nothing to scroll) on to the next or previous page.
    void TurnScreen(bool forward);
    // The whole sheet with its frame, shadow and gaps, and room for the
    // vertical scroll bar: what a window sized to the page gives the view.
    QSize sizeHint() const override;
    void PreviousPageFromScroll();
    // The page picture last drawn (w x h of the geometry, or larger when
    // the continuous page was cut to what its items drew), or null.
    const RasterDC* GetPicture() const { return m_picture.get(); }
    // The last error of drawing a page (empty after a page drawn well).
    CString GetLastError() const { return m_lastError; }

    // --- spool mode -------------------------------------------------------
    // Records every page of the run into a new spool the view keeps (its
    // file named after the report file's base name), replacing the one
    // before; `onPage` hears of each page recorded and may stop the run by
    // returning false (the pages so far form the spool). False, with the
    // reason, when the run has no pages to spool or the spool file cannot
    // be made. The view's page count becomes the pages recorded. The three
    // steps it takes can also run apart, the recording on a worker.
    bool SpoolPages(const CString& reportFileName, const std::function<bool(int page)>& onPage,
                    CString& error) override;
    bool BeginSpool(const CString& reportFileName, CString& error) override;
    int RecordSpool(const std::function<bool(int page)>& onPage, CString& error) override;
    void EndSpool(int pages) override;
    // Any thread: the recording ends after the page it is on.
    void StopSpooling() override { m_spoolContinue = false; }
    // The spool of the last spool run (drawn by ShowDocumentPage in spool
    // mode), or null; it lives as long as the view or until the next run.
    PreviewDocument* GetSpool() const { return m_spool.get(); }
    // A spool page waits to be drawn until its worker lets the spool go.
    bool IsSpoolPagePending() const { return m_spoolRetry.isActive(); }
    ZelDocument* GetSpoolDocument() const override;

    // --- the regions of the shown page -------------------------------------
    // Empties the lists before the shown page is drawn again.
    void ClearHitLists();
    // IItemPreviewSink: the items register themselves while the shown page
    // is drawn. A rectangle goes to the instance of its id registered last.
    CPoint GetPreviewOrigin() const override;
    void AddLinkItem(std::unique_ptr<CReportItem> item) override;
    void AddEditItem(std::unique_ptr<CReportItem> item) override;
    void SetLinkItemRect(const CString& id, const CRect& rect) override { FindEditedValue(id, rect); }
    void SetEditItemRect(const CString& id, const CRect& rect) override;
    void RaisePreviewExtentX(int value) override { m_usedWidth = std::max(m_usedWidth, value); }
    void RaisePreviewExtentY(int value) override { m_usedHeight = std::max(m_usedHeight, value); }
    void FindEditedValue(const CString& id, const CRect& rect);
    // A registered item and its rectangle (sheet pixels), for tests and
    // the control's lookups; null past the end.
    struct HitItem {
        std::unique_ptr<CReportItem> item;
        std::optional<CRect> rect;
    };
    const std::vector<HitItem>& GetLinkItems() const { return m_linkItems; }
    const std::vector<HitItem>& GetEditItems() const { return m_editItems; }
    // The interactive charts drawn on the shown page: a copy of each chart
    // component with its filled chart, and its page rectangle in pixels.
    struct HitChart {
        std::unique_ptr<CReportComponent> chart;
        CRect rect;
    };
    void AddChart(std::unique_ptr<CReportComponent> chart, const CRect& rect) override;
    const std::vector<HitChart>& GetCharts() const { return m_charts; }

    // --- charts on the shown page ----------------------------------------
    // The chart under the mouse (one of the registered copies) whose data
    // point or category link a click follows; null when none.
    CChartBase* GetHoverChart() const { return m_hoverChart; }
    // The chart the chart menu acts on (inside a registered copy), the id
    // of its component and its selection (scrolled-content coordinates).
    CChart* GetSelectedChart() const { return m_selectedChart; }
    const CString& GetSelectedChartId() const { return m_selectedChartId; }
    std::optional<CRect> GetChartSelection() const { return m_chartSelection; }
    // Drops both selections and the selected chart; then selects the first
    // chart at the content point that allows changes in the viewer and has
    // categories. False when there is none.
    bool SelectChartAt(const QPoint& contentPoint);
    // Draws the selected chart again into the page picture, after a chart
    // command changed it, and puts a copy back into the report forms when
    // the control prints what the viewer changed.
    void RedrawSelectedChart();

    // --- in-place edit -----------------------------------------------------
    void StartTextEdit();
    // Writes an open edit back into both forms and shows the page again;
    // every command calls it first.
    void CommitTextEdit() override;
    CEditItem* GetEditBox() const;
    // The item selection (view coordinates) from a rectangle in page units.
    void ShowItemRect(const CRect& rect);
    std::optional<CRect> GetItemSelection() const { return m_itemSelection; }

    // --- the data tip -------------------------------------------------------
    TFXDataTip* GetDataTip() const { return m_dataTip.get(); }
    // Takes the tip and makes its window over the view.
    void SetDataTip(std::unique_ptr<TFXDataTip> tip);

    // --- links ------------------------------------------------------------
    // Follows a link of kind "REPORT", "WEBPAGE" or "SCRIPT".
    void FollowLink(const CString& target, const CString& kind, const CMapStringToString& arguments);
    // Calls the host page's function that the link's call text names, with
    // the query among its arguments.
    void ExecuteLinkScript(const CString& call, const CString& query);

    // Geometry of the page shown, in pixels at the current scale.
    struct Geometry {
        int pageWidth = 0, pageHeight = 0;       // W, H: the sheet
        int pictureWidth = 0, pictureHeight = 0; // w, h: the printable picture
        int leftOffset = 0, topOffset = 0;       // the printable area in the sheet
        int gap = 10;
    };
    const Geometry& GetGeometry() const { return m_geo; }
    // Where the sheet's top-left corner lies in the scrolled content (the
    // centring offsets xoff, yoff of the last paint).
    QPoint GetSheetOrigin() const;
    // The page picture's origin in window coordinates.
    QPoint GetPictureOrigin() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

public:
    // The view's own commands (fit, list, page setup); others go to the
    // control. Made on first use, for the owner of that time.
    PreviewCommands& Commands();

private:
    IReportPageRun* Run() const;
    CReportForm* RunForm() const;
    // The sheet of the run form's page: portrait keeps width and height,
    // any other orientation swaps them; the page header and tail bands are
    // not part of the body shown. (0, 0) without a page set-up.
    static void SheetSize(const CReportForm& form, int& width, int& height);
    bool InDocumentMode() const;
    int Gap() const;
    void UpdateScrollBars();
    void RenderReportPage(int page);
    // A new white page picture of the geometry's size; the hits, the item
    // selection and the last error go with the old one.
    void NewPagePicture();
    // Around the layout of the page shown: its items register their regions.
    void BeginShownPage(IReportPageRun& run, int page);
    void EndShownPage(IReportPageRun& run, int page);
    // The continuous preview mode: every page of the report laid out as one
    // tall page (sheets side by side as one wide page), its picture cut to
    // the extent the items drew.
    void ShowWholeReport();
    void RenderWholeReport(IReportPageRun& run, int crosstabWidth, int totalHeight);
    // Keeps the picture inside the bitmap limits, the sheet shrinking with
    // it; remembers whether it had to be cut.
    void LimitPicture();
    // The page document whose pages are shown: the spool of a spool run,
    // else the loaded page document; null in report mode.
    ZelDocument* ShownPageDocument() const;
    // Draws page n of the page document into the page picture at the
    // scale, placed by the page's own set-up.
    void RenderDocumentPage(ZelDocument& document, int page);
    void NotifyPreviewPage();
    void OnVerticalAction(int action);
    void RefitAfterResize();
    // The mouse point in scrolled-content coordinates.
    QPoint ContentPoint(const QPoint& viewPoint) const;
    void AddHitItem(std::vector<HitItem>& list, std::map<CString, int>& duplicates,
                    std::unique_ptr<CReportItem> item);
    void SetHitRect(std::vector<HitItem>& list, const std::map<CString, int>& duplicates, const CString& id,
                    const CRect& rect);
    void PaintSelection(QPainter& painter) const;
    // The item selection becomes the edit item under the mouse.
    void SelectHoveredEditItem();
    // The chart hit tests of a mouse move, and the data tip over a point.
    void HoverCharts(const QPoint& contentPoint, const QPoint& viewPoint);
    // The registered chart's filled chart; null when it holds none.
    static CChart* ChartOf(const HitChart& hit);
    // The chart's place in scrolled-content coordinates.
    CRect ChartArea(const HitChart& hit) const;
    // Follows the data-point and category links of the chart under the
    // mouse; false without one.
    bool FollowChartLinks();
    // The right click over a chart that allows changes: the chart menu.
    bool ShowChartMenuAt(const QPoint& contentPoint, const QPoint& globalPos);

    IPreviewOwner* m_owner = nullptr;
    CPreviewPage* m_previewPage = nullptr;
    IZelDocument* m_document = nullptr;
    // The spool measures text on this device; it outlives the spool.
    std::unique_ptr<CDC> m_spoolMeasuring;
    std::unique_ptr<PreviewDocument> m_spool;
    // Cleared to stop a spool run after its current page.
    std::atomic<bool> m_spoolContinue{true};
    // The run whose pages the spool takes, chosen when it begins.
    IReportPageRun* m_spoolRun = nullptr;
    Geometry m_geo;
    double m_scale = 1.0;
    int m_fitMode = FitNone;
    int m_pageCount = 1;
    int m_currentPage = 1;
    COLORREF m_background = RGB(255, 255, 255);
    bool m_marginMarks = false;
    // The page picture: exactly w x h pixels, replaced at every display.
    std::unique_ptr<RasterDC> m_picture;
    std::unique_ptr<FindHitList> m_hitList;
    FindRequest m_findRequest;
    CString m_lastError;
    // The widest and lowest edges the items of the continuous page drew,
    // in picture pixels.
    int m_usedWidth = 0;
    int m_usedHeight = 0;
    bool m_pictureCut = false;
    // Page turning by scrolling: the vertical position seen last, -1 after
    // a page change.
    int m_lastScroll = -1;
    // A resize refits the page once the size has been still for 300 ms.
    QTimer m_resizeTimer;
    // A spool page that could not be drawn while its worker recorded is
    // drawn again shortly.
    QTimer m_spoolRetry;
    int m_spoolRetryPage = 0;

    // The regions of the shown page. Each list counts the earlier instances
    // of an id on its own, so an item both linked and editable keeps its
    // rectangle in both.
    std::vector<HitItem> m_linkItems;
    std::vector<HitItem> m_editItems;
    std::vector<HitChart> m_charts;
    std::map<CString, int> m_linkDuplicates;
    std::map<CString, int> m_editDuplicates;
    // The item under the mouse (one of the registered ones) and its kind,
    // "LINK" or "TEXTEDIT".
    CReportItem* m_hoverItem = nullptr;
    CString m_hoverKind;
    // The item selection, in scrolled-content coordinates.
    std::optional<CRect> m_itemSelection;
    // The in-place edit: the box (a child of the viewport, deleted by the
    // view), the edited item and the box's rectangle.
    QPointer<CEditItem> m_editBox;
    CReportItem* m_editedItem = nullptr;
    CString m_editedId;
    QRect m_editRect;
    // The chart under the mouse and the selected chart point into the
    // registered copies: both go when the lists are cleared.
    CChartBase* m_hoverChart = nullptr;
    CChart* m_selectedChart = nullptr;
    CString m_selectedChartId;
    // The selected chart's rectangle relative to the sheet, as registered.
    CRect m_selectedChartRect;
    std::optional<CRect> m_chartSelection;
    std::unique_ptr<TFXDataTip> m_dataTip;
    std::unique_ptr<PreviewCommands> m_commands;
    std::unique_ptr<PreviewContextMenu> m_contextMenu;
};
