#pragma once
// The page document the control keeps for a finished report: the document
// root with its pages and resources, and what the control asks of it besides
// -- the page set-up of the document and of each page, loading and saving
// the ZRF file, appending further documents (multi-report output) with where
// each one starts, inserting streamed pages, finding text, reference values
// and the item edges the spreadsheet writers build their columns from.
//
// Made for recording, with a report's page set-up (the root exists at
// once), or for loading, with only the file path (no root until a load
// succeeds). One thread uses a document at a time; it takes no locks.

#include <memory>
#include <vector>

#include "document/HtmlDocumentWriter.h"
#include "document/ZelDoc.h"
#include "document/ZelRecordingCDC.h"
#include "output/ArrayHelpers.h"

class CDC;
class ZelTextItem;

// How two pages' set-ups differ.
struct PageSetupDifference {
    bool paper = false;       // the paper-size names
    bool area = false;        // origin or printable size
    bool orientation = false; // the orientations
    friend bool operator==(const PageSetupDifference&, const PageSetupDifference&) = default;
};

// One page's set-up as a printer or an export takes it, in page units.
struct ZelPageSetup {
    int width = 0;
    int height = 0;
    int innerWidth = 0;
    int innerHeight = 0;
    int originX = 0;
    int originY = 0;
    CString paperName;
    CString orientation;
};

class ZelDocument {
public:
    // For recording: the root gets the size, the margins (right and bottom
    // from the printable size), the paper, the orientation and the language.
    ZelDocument(CDC* measuring, const CString& path, int width, int height, int innerWidth, int innerHeight,
                int marginLeft, int marginTop, const CString& paperName, const CString& orientation,
                const CString& language);
    // For loading the file at the path (LoadZrfFile).
    explicit ZelDocument(const CString& path);
    virtual ~ZelDocument();
    ZelDocument(const ZelDocument&) = delete;
    ZelDocument& operator=(const ZelDocument&) = delete;

    // ---- recording ----
    // Opens the root's next page as the one recorders record into.
    void AddPage();
    void AddPage(int masterFlag, const CString& masterTitle);
    // A recorder of the current page; pictures are recorded when the
    // document includes them. Null for a document without a root.
    std::unique_ptr<ZelRecordingCDC> CreatePageDC();
    // The device recorders measure on from now on (null: none), for a
    // document that outlives the device it was made with.
    void SetMeasuringDC(CDC* measuring) { m_measuring = measuring; }
    void SetDocumentName(const CString& name) { m_documentName = name; }
    void SetRefValue(const CString& key, const CString& value);
    void SetPictureFolder(const CString& folder);
    void SetIncludeImage(bool include) { m_recordPictures = include; }
    bool GetIncludeImage() const { return m_recordPictures; }
    void SetFontRevision(int revision) { m_fontRevision = revision; }
    int GetFontRevision() const { return m_fontRevision; }
    // Where pictures a file names by address come from when it is read.
    void SetReadOptions(const ZrfReadOptions& options) { m_readOptions = options; }
    void SetBackColor(COLORREF color);
    void SetDWidth(double width);
    void SetDHeight(double height);
    void SetMarginHeader(int margin);
    void SetMarginFooter(int margin);

    // ---- the document's set-up (0 or empty without a root) ----
    int GetPageCount() const;
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetInnerWidth() const { return m_innerWidth; }
    int GetInnerHeight() const { return m_innerHeight; }
    int GetMarginLeft() const;
    int GetMarginTop() const;
    int GetMarginRight() const;
    int GetMarginBottom() const;
    int GetMarginHeader() const;
    int GetMarginFooter() const;
    double GetDWidth() const;
    double GetDHeight() const;
    const CString& GetPaperName() const { return m_paperName; }
    const CString& GetOrientation() const { return m_orientation; }
    CString GetLanguage() const;
    CString GetRefValue(const CString& key) const;
    const CString& GetDocumentName() const { return m_documentName; }
    const CString& GetPictureFolder() const { return m_pictureFolder; }
    const CString& GetPath() const { return m_path; }
    // Null until the document is recorded into or loaded.
    ZelDoc* GetRoot() const { return m_root.get(); }

    // ---- each page's set-up: a page that is not there gives 0, empty text
    // or no difference, its failure noted for TakeLookupFailures ----
    int GetPageWidth(int n) const;
    int GetPageHeight(int n) const;
    int GetPageInnerWidth(int n) const;
    int GetPageInnerHeight(int n) const;
    int GetPageOriginX(int n) const;
    int GetPageOriginY(int n) const;
    CString GetPagePaperName(int n) const;
    CString GetPageOrientation(int n) const;
    int GetPageMasterFlag(int n) const;
    CString GetPageMasterTitle(int n) const;
    PageSetupDifference ComparePageSetup(int a, int b) const;

    // What was asked of the document and not found since the last call
    // (ZelDoc::TakeLookupFailures, and a page asked of a document without
    // a root): each message once. The preview, the printer and the exports
    // take them when a page is drawn or an export is done and show them.
    std::vector<CString> TakeLookupFailures();

    // ---- files ----
    // Reads the file at the path; at once true when there is a root already
    // or no path. On failure GetLoadMessage says why, for the caller to show,
    // and the document is as it was.
    bool LoadZrfFile();
    // Why the last load failed (Ok after a load that succeeded).
    ZrfStatus GetLoadStatus() const { return m_loadStatus; }
    // The format's message of the last failed load ("[path] File Not Found",
    // "ERROR:ZRF FILE LOAD FAIL", "ERROR:ZRF LOAD FAIL").
    const CString& GetLoadMessage() const { return m_loadMessage; }
    // Reads XML text, replacing any root held before. 0 for empty text
    // (no message) or text that is not a document (GetLoadMessage says so).
    int LoadZrfText(const CString& xml);
    // Writes the file at the path (through a work file renamed into place);
    // false when there is nothing to write or it could not be written.
    bool SaveZrf();
    // The bytes SaveZrf writes, for a caller that writes them itself; empty
    // when there is nothing to write.
    std::vector<uint8_t> PackZrf();
    bool Save() { return SaveZrf(); }

    // ---- merging and streamed pages ----
    // Moves the other document's pages, resources and reference values to
    // the end of this one (loading the other first when it has no root).
    // False, with nothing changed, when either has no root.
    bool AppendDocument(ZelDocument& other);
    // The same for the file at the path; false, with the file's
    // GetLoadMessage here, when it does not load.
    bool AppendZrfFile(const CString& path);
    // Puts the single page of the other document into the empty slot n.
    bool InsertPageDocument(int n, ZelDocument& other);
    // Makes room for the pages of a streamed document still to come.
    void SetPageSlots(int count);
    // Frees page n, leaving its slot empty; false when there is no slot n.
    bool ReleasePage(int n);
    bool IsMerged() const { return m_merged; }
    bool HasMixedPageSetup() const { return m_mixedPageSetup; }
    int GetDocumentCount() const { return static_cast<int>(m_startPages.size()); }
    // Index from 0; outside the list raises CInvalidArgException.
    int GetDocumentStartPage(int i) const;
    int GetDocumentPageCount(int i) const;
    // Of the appended documents: index 0 is the second one.
    CString GetMergedDocumentName(int i) const;

    // ---- finding text ----
    // Whether page n has a text item the request matches. Slots still empty
    // (pages being streamed in) have none.
    bool PageHasMatch(const FindOptions& request, int n) const;
    // The first page from `start` on, in the request's direction, with a
    // match; with wrap on the search goes on from the other end. -1: none.
    int FindNextPage(const FindOptions& request, int start) const;
    void ResetFind();
    const FindOptions& GetFindState() const { return m_find; }
    void SetFindState(const FindOptions& request) { m_find = request; }
    // The first text item holding the text, asking the pages from the start
    // page (0: the last page) on in the direction (1 forward); each page goes
    // on from its last hit. Null when none has one; the caller then shows
    // NotFoundMessage.
    ZelTextItem* FindItem(const CString& text, int direction, int& pageNumber, int startPage = 0);
    // "Cannot find string "<text>"".
    static CString NotFoundMessage(const CString& text);

    // ---- drawing and HTML ----
    // Draws page n onto the device at the scale; while the document is not
    // complete a total page count shows with a "+". False when there is no
    // page n (reported by the root).
    bool RenderPage(CDC* dc, double scale, int n, const CString& findText = CString(),
                    std::vector<std::vector<CRect>>* findHits = nullptr);
    // Whether every page has been added (a spool or a streamed document
    // sets it when the last page is in); a loaded document is complete.
    bool IsComplete() const { return m_complete; }
    void SetComplete(bool complete) { m_complete = complete; }
    // Writes pages first .. last as one HTML file at the path (pictures
    // embedded with the include-image setting, else in a folder beside it).
    HtmlWriteStatus WriteHtml(const CString& path, int first, int last) const;
    // The same with pictures inside the file or beside it as asked.
    // `failure`, when given, receives the file error of a failed write.
    HtmlWriteStatus WriteHtml(const CString& path, int first, int last, bool includeImages,
                              CString* failure = nullptr) const;
    // Page n (from 1) for writing out: the root's page, or, for a document
    // that keeps its pages outside the root (a spool), a copy read back into
    // `loaded`. Null for a page that is not there (an empty streamed slot).
    virtual const ZelPage* GetPageForOutput(int n, std::unique_ptr<ZelPage>& loaded) const;
    // Page n's set-up as it is written out: the page's own; false for a
    // page that is not there (reported by the root). A spool's pages all
    // take the document's set-up.
    virtual bool GetOutputPageSetup(int n, ZelPageSetup& setup) const;
    // Draws page n as it is written out (GetPageForOutput) onto the device
    // at the scale, quietly: false, with nothing drawn, when the page is not
    // there or cannot be read.
    bool RenderOutputPage(CDC* dc, double scale, int n);

    // The left and right x of every chart, then of every item but lines,
    // rectangles and circles, of merged document i (all pages for i < 0),
    // as the pages are written out. Empty streamed slots give none.
    std::vector<int> CollectItemEdges(int documentIndex) const;
    // The same of page n (from 1) alone.
    std::vector<int> CollectPageItemEdges(int n) const;

private:
    template <class T, class Get> T FromPage(int n, T fallback, Get get) const;
    void NoteLookupFailure(const CString& message) const;
    // Keeps the message, shows it when the document reports its own
    // failures; false.
    bool ReportLoadFailure(const CString& message);
    // The geometry the root gives after a load.
    void TakeGeometryFromRoot();
    // Whether the other document's set-up differs from this one's.
    bool SetupDiffers(const ZelDocument& other) const;
    // Page n or null, with no message for an empty slot.
    ZelPage* PageInSlot(int n) const;
    void AddPageItemEdges(int n, std::vector<int>& edges) const;

    int m_width = 0;
    int m_height = 0;
    int m_innerWidth = 0;
    int m_innerHeight = 0;
    int m_marginLeft = 0;
    int m_marginTop = 0;
    CString m_path;
    std::unique_ptr<ZelDoc> m_root;
    bool m_complete = true;
    CDC* m_measuring = nullptr;
    CString m_paperName;
    CString m_orientation;
    int m_fontRevision = 1;
    bool m_recordPictures = false;
    bool m_mixedPageSetup = false;
    bool m_merged = false;
    std::vector<int> m_startPages;
    std::vector<int> m_pageCounts;
    std::vector<CString> m_mergedNames;
    CString m_documentName;
    CString m_pictureFolder;
    ZrfReadOptions m_readOptions;
    ZrfStatus m_loadStatus = ZrfStatus::Ok;
    CString m_loadMessage;
    FindOptions m_find;
    mutable std::vector<CString> m_lookupFailures;
};
