#pragma once
// Writes the pages of a page document as one static HTML file: a style sheet
// made from the document's fonts, colours and borders, then one fixed-size
// block per page in which the text, rectangle and picture items are laid over
// a grid of their edges and written as tables with row and column spans, so
// that neighbouring items share exact borders. Lines become thin positioned
// boxes, and lines that are not level or upright, ellipses and rounded
// rectangles inline SVG drawings; charts and barcodes become PNG pictures and
// an HTML item keeps its markup (only the elements and attributes that show
// text, so nothing in a value can run script in the page).
//
// The document is only read: its items stay where they are, so a document
// that is shown can be written as it is. The file appears whole or not at
// all; pictures go into a folder beside it named after it ("report.files"
// for "report.html") and are linked by relative address, or are embedded as
// data when the caller asks for one self-contained file.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/AtomicFileWriter.h"
#include "platform/CString.h"

class ZelDoc;
class ZelPage;
class ZelItem;
class ZelTextItem;
class ZelImageItem;
class ZelShapeItem;
class ZelHtmlItem;
class ZelLineObject;
class ZelChartComponent;

// A chart of a page drawn as a picture, for the writer.
struct HtmlChartPicture {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // The PNG file of the chart, drawn at three times its size.
    std::vector<uint8_t> png;
};

// Draws the charts of a page document. The chart model lives above this
// library, so whoever can draw charts hands the writer one of these.
class IHtmlChartPainter {
public:
    virtual ~IHtmlChartPainter() = default;
    // False when the component has nothing to draw; the chart is then left
    // out of the page.
    virtual bool PaintChart(const ZelChartComponent& chart, HtmlChartPicture& picture) = 0;
    // An item HTML has no element for (a barcode) drawn as its picture;
    // false when there is nothing to draw.
    virtual bool PaintItem(const ZelItem& /*item*/, HtmlChartPicture& /*picture*/) { return false; }
};

enum class HtmlWriteStatus : uint8_t {
    Ok = 0,
    WriteFailed = 1, // the file or a picture beside it could not be written; nothing is left behind
};

// Page n (from 1) of the document written, or null for a page that is not
// there; a page read back for the occasion is kept alive in `loaded`.
using HtmlPageSource = std::function<const ZelPage*(int n, std::unique_ptr<ZelPage>& loaded)>;

class HtmlDocumentWriter {
public:
    HtmlDocumentWriter(const ZelDoc& root, const CString& path);
    ~HtmlDocumentWriter();
    HtmlDocumentWriter(const HtmlDocumentWriter&) = delete;
    HtmlDocumentWriter& operator=(const HtmlDocumentWriter&) = delete;

    // Pictures as data inside the file instead of files beside it.
    void SetIncludeImages(bool include) { m_includeImages = include; }
    // Not owned; without one, charts are left out.
    void SetChartPainter(IHtmlChartPainter* painter) { m_chartPainter = painter; }
    void SetPageSource(HtmlPageSource pages) { m_pageSource = std::move(pages); }

    // Writes pages first to last (counting from 1, both included); 0 and 0
    // write every page, and a last page beyond the document is the last one.
    // On failure the old file, if any, stays as it was, and GetFailure says
    // what went wrong for the caller to show.
    HtmlWriteStatus Write(int first, int last);
    // The file error of a failed Write (the path and the system's reason).
    const CString& GetFailure() const { return m_failure; }

    // The same file written while the pages are still being made: each page
    // is written when it is done (to a work file, since the style sheet in
    // front of the pages is complete only with the last page) and may then
    // be dropped from the document. `pageCount` is the number of pages the
    // file will hold, which page-number fields show. The file is the same
    // byte for byte as Write makes from the whole document.
    HtmlWriteStatus BeginStream(int pageCount);
    void StreamPage(const ZelPage& page);
    HtmlWriteStatus FinishStream();

    // The text of a colour value, "RGB(r,g,b)".
    static std::string ColorCss(uint32_t color);
    // The CSS keyword of a line style code; empty for an unknown code.
    static const char* LineStyleCss(int style);
    // A class name: the prefix and the id, every character of the id that
    // could end the name or the selector written as "-XX" per UTF-8 byte.
    static std::string ClassName(const char* prefix, const CString& id);
    static void AppendClassName(std::string& out, const char* prefix, const CString& id);
    // Text for HTML content and quoted attribute values.
    static std::string EscapeHtml(const CString& text);
    static void AppendEscapedHtml(std::string& out, std::u16string_view text);
    // A font face for "font-family": as it is when it reads as a list of
    // CSS words, else a quoted CSS string with escapes.
    static std::string FontFamilyCss(const CString& face);

private:
    struct Pass;

    // The text goes to a buffer that is written out in large pieces: a page
    // is made of thousands of small pieces of markup.
    void WriteText(std::string_view text);
    // Writes the buffer out once it holds enough (or, with `all`, whatever
    // it holds).
    void FlushText(bool all);
    // Text straight to the spool, or to the file once the spool is read back.
    void WriteOut(std::string_view text);
    void PreparePictureFolder();
    // The block of page n (an empty one for a missing page).
    void WritePageBlock(int n, const ZelPage* page);
    // Commits the file, or removes what was written and tells the user.
    HtmlWriteStatus Finish();
    void RemovePictures();
    void WriteHead();
    void WriteBorderRules();
    void WritePage(const ZelPage& page);
    // One table of the items in `items`; the items that overlap an item
    // placed before them (or that did not fit this table) go to `later`.
    void WriteTable(const std::vector<const ZelItem*>& items, std::vector<const ZelItem*>& later);
    void WriteCell(const ZelItem& item, int colspan, int rowspan);
    void WriteTextCell(const ZelTextItem& item, int colspan, int rowspan);
    void WriteRectangleCell(const ZelShapeItem& item, int colspan, int rowspan);
    void WriteImageCell(const ZelImageItem& item, int colspan, int rowspan);
    void WriteLine(const ZelShapeItem& item);
    // A line, ellipse or rounded rectangle as an SVG drawing in its box.
    void WriteShape(const ZelShapeItem& item);
    void WriteHtmlItem(const ZelHtmlItem& item);
    // A barcode (or any item the painter draws) as a picture in its box.
    void WriteItemPicture(const ZelItem& item, int pageNumber, int index);
    // The picture as "<kind><page>_<index>.png" in a box of its own.
    void WritePicture(const HtmlChartPicture& picture, const char* kind, int pageNumber, int index);
    void WriteChart(const ZelChartComponent& chart, int pageNumber, int index);

    // What the cells of a page need of one border, worked out once a page.
    struct BorderLook {
        CString id;
        std::string className;
        bool thick = false;
        bool visible = false;
        int reduction = 0;
        // The widths its left, right, top and bottom lines take from a text.
        int sideWidths[4] = {0, 0, 0, 0};
    };
    const BorderLook& LookOf(const CString& borderId);
    bool HasVisibleBorder(const ZelItem& item);
    bool IsThickBorder(const CString& borderId) const;
    int BorderReduction(const CString& borderId) const;
    // "%dpx %s %s" of a line style: thickness plus delta, keyword, colour.
    std::string LineCss(const ZelLineObject* line, int delta) const;
    std::string LineCss(const CString& lineId, int delta) const;
    // "%gpt %s %s" of a line item's pen: as wide as the page draws it.
    std::string PenCss(const ZelLineObject* line) const;
    // The width text followed by the line's style keyword and colour.
    std::string StrokeCss(const ZelLineObject& line, const std::string& width) const;
    std::string SplitBorderCss(const std::string& name, const ZelLineObject* const sides[4]) const;
    // The address a picture is written under: a file beside the HTML file
    // (relative), or data.
    std::string StorePicture(const std::vector<uint8_t>& png, const std::string& fileName);
    std::string ImageAddress(const CString& imageId);
    void Fail(int err, const CString& path);

    const ZelDoc& m_root;
    CString m_path;
    bool m_includeImages = false;
    IHtmlChartPainter* m_chartPainter = nullptr;
    platform::AtomicFileWriter m_file;
    int m_error = 0;
    CString m_errorPath;
    CString m_failure;
    // Picture id to the address it was written under.
    std::map<CString, std::string> m_imageAddresses;
    // The picture folder beside the HTML file and what it is called in links.
    CString m_pictureFolder;
    std::string m_pictureLink;
    bool m_pictureFolderReady = false;
    bool m_pictureFolderMade = false;
    std::vector<CString> m_picturesWritten;
    // The address of each picture file written, by a hash of its bytes: a
    // picture placed again (the logo of every page) is one file.
    std::unordered_map<uint64_t, std::string> m_pictureFiles;
    HtmlPageSource m_pageSource;
    // The number of the page being written.
    int m_pageNumber = 0;
    // The number of pages page-number fields show; -1: the document's.
    int m_pageCount = -1;
    int m_pagesWritten = 0;
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    // The pages written while streaming, until the head can go before them.
    std::unique_ptr<std::FILE, FileCloser> m_spool;
    // Text not yet written to the file or the spool.
    std::string m_buffer;
    // The borders of the page being written, and the one asked for last.
    std::vector<BorderLook> m_borderLooks;
    size_t m_lastLook = 0;
};

// The pages first to last of the document as the HTML file `path` (see
// HtmlDocumentWriter::Write).
// `pages` gives page n when the pages are not all in the root's list; by
// default they are.
HtmlWriteStatus WriteHtmlDocument(const ZelDoc& root, const CString& path, int first, int last,
                                  bool includeImages, IHtmlChartPainter* chartPainter = nullptr,
                                  HtmlPageSource pages = nullptr, CString* failure = nullptr);
