#pragma once
// The HWPML 2.x document an HML export fills page by page and writes as one
// XML file: the page setup, the shared formatting tables (faces, character
// shapes, paragraph shapes, border fills) that the body refers to by number,
// and the body with a container for every page, header and footer.
//
// Lengths are held in points and written in hundredths of a point; colours
// are 0x00BBGGRR, -1 for none. Table entries are found again by comparing
// all their values and appended when new, so an id once handed out never
// changes. Every character shape a text writes is registered while the page
// is drawn and its id kept with the run: the mapping table is written
// before the body, so a shape made while writing would be an id the file
// does not define.

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "export/HWP/HmlObjects.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

struct GridTable;
namespace platform {
class SerialWorker;
}

struct HmlPageSetup {
    double width = 595.0;
    double height = 841.0;
    int topMargin = 56;
    int bottomMargin = 42;
    int leftMargin = 85;
    int rightMargin = 85;
    int headerHeight = 0;
    int footerHeight = 0;
};

constexpr int kHmlLanguageCount = 7;

struct HmlCharShape {
    int size = 10;
    // All seven languages share the face and the ratio.
    int faceId = 0;
    int ratio = 100;
    // The letter spacing, in percent of the font size.
    int spacing = 0;
    int styleFlags = 0; // bit 0 bold, bit 1 italic
    int underline = 0;
    int strikeout = 0;
    COLORREF textColor = static_cast<COLORREF>(-1);
    int superscript = 0;
    int subscript = 0;
    COLORREF underlineColor = static_cast<COLORREF>(-1);
    COLORREF strikeoutColor = static_cast<COLORREF>(-1);
    COLORREF shadeColor = static_cast<COLORREF>(-1);
};

struct HmlParaShape {
    int align = 0;
    int secondCode = 0;
    int lineSpacing = 160;
    int leftMargin = 0;
    int rightMargin = 0;
    int keepWord = 0;
    friend bool operator==(const HmlParaShape&, const HmlParaShape&) = default;
};

// Sides in the order top, right, bottom, left, backslash, slash; the
// diagonal width and colour serve whichever diagonal is present.
struct HmlBorderFill {
    std::array<int, 6> types{};
    std::array<double, 5> widths{};
    COLORREF referenceColor = 0;
    std::array<COLORREF, 5> colors{static_cast<COLORREF>(-1), static_cast<COLORREF>(-1),
                                   static_cast<COLORREF>(-1), static_cast<COLORREF>(-1),
                                   static_cast<COLORREF>(-1)};
    COLORREF fillColor = 0xFFFFFF;
};

// The values a character shape is looked up by.
struct HmlCharShapeKey {
    CString face;
    int styleFlags = 0;
    int size = 10;
    COLORREF textColor = 0;
    COLORREF shadeColor = static_cast<COLORREF>(-1);
    int underline = 0;
    COLORREF underlineColor = static_cast<COLORREF>(-1);
    int strikeout = 0;
    COLORREF strikeoutColor = static_cast<COLORREF>(-1);
    int ratio = 100;
    int spacing = 0;
    int superscript = 0;
    int subscript = 0;
    friend bool operator==(const HmlCharShapeKey&, const HmlCharShapeKey&) = default;
};

class HmlDocument {
public:
    HmlDocument();
    ~HmlDocument();
    HmlDocument(const HmlDocument&) = delete;
    HmlDocument& operator=(const HmlDocument&) = delete;

    HmlPageSetup& GetPageSetup() { return m_pageSetup; }
    const HmlPageSetup& GetPageSetupConst() const { return m_pageSetup; }
    int GetLandscape() const { return m_landscape; }
    void SetLandscape(int landscape) { m_landscape = landscape; }
    void SetTableTextWrap(const CString& wrap) { m_tableTextWrap = wrap; }
    const CString& GetTableTextWrap() const { return m_tableTextWrap; }
    void SetTableProtect(int protect) { m_tableProtect = protect; }
    int GetTableProtect() const { return m_tableProtect; }

    // A page, then its header and footer containers when their heights are
    // above 0.
    void NewPage();
    int GetPageCount() const { return m_pageCount; }

    // The picture's instance number, -1 when it was dropped.
    int AddImage(int x, int y, int width, int height, const CString& base64, int align, bool inText,
                 int area);
    void AddItem(const HmlShapeItem& item, int area);
    // The table's cells are HmlTextCell objects; their texts and runs are
    // copied.
    void AddTable(const GridTable& table, int area);
    // A text cell for a page's device, at its defaults: one a page handed
    // back when there is one, its runs' room kept, else a new one.
    std::unique_ptr<HmlTextCell> TakeTextCell();
    // The page's cells, written into tables, back for the next page;
    // `cells` is left empty.
    void GiveBackTextCells(std::vector<std::unique_ptr<HmlTextCell>>& cells);

    // --- formatting tables ------------------------------------------------
    int GetFaceId(const CString& face);
    int GetCharShapeId(const HmlCharShapeKey& key);
    // -1 when no entry is equal.
    int FindCharShapeId(const HmlCharShapeKey& key) const;
    int GetParaShapeId(const HmlParaShape& shape);
    // The id (from 1) of an equal entry, added when there is none.
    int GetBorderFillId(const HmlBorderFill& fill);
    const std::vector<CString>& GetFaces() const { return m_faces; }
    const std::vector<HmlCharShape>& GetCharShapes() const { return m_charShapes; }
    const std::vector<HmlParaShape>& GetParaShapes() const { return m_paraShapes; }
    const std::vector<HmlBorderFill>& GetBorderFills() const { return m_borderFills; }

    // Things left out or changed on the way, one line each.
    void AddWarning(const CString& text);
    const std::vector<CString>& GetWarnings() const { return m_warnings; }

    // From here on every page's body is written to a work file when the
    // next page starts, and the page's objects are dropped, so that a long
    // document holds one page at a time; the save joins the body back in
    // between the head (whose tables are complete only at the end) and the
    // tail. The file is the same byte for byte. The pages are written out
    // on a thread of their own while the next ones are drawn. False with
    // the reason when the work file cannot be made.
    bool SpoolBody(CString& error);

    // The whole file as UTF-8; false with the reason when the document
    // cannot be written whole.
    bool TrySave(std::string& bytes, CString& error);
    // The same handed to `write` piece by piece, which returns 0 or the
    // errno of its failure (the save then stops with that error).
    bool TrySave(const std::function<int(std::string_view)>& write, CString& error);
    // Appends what the open file `fd` holds from its offset to its end to
    // what was written (AtomicFileWriter::TryWriteFrom); 0 or the errno.
    using SpoolCopy = std::function<int(int fd)>;
    // The same with the spooled pages handed to `copy` (in between the
    // pieces handed to `write`), which the kernel copies file to file.
    bool TrySave(const std::function<int(std::string_view)>& write, const SpoolCopy& copy, CString& error);

    // The work file is not needed after the save: it is closed when the
    // document goes, after the caller has committed the output, so that
    // freeing its pages does not hold the commit up. A save after this
    // fails.
    void ReleaseSpool();

    HmlBody& GetBody() { return *m_body; }
    const HmlBody& GetBody() const { return *m_body; }

private:
    HmlPageSetup m_pageSetup;
    std::unique_ptr<HmlBody> m_body;
    int m_pageCount = 0;
    std::vector<CString> m_faces;
    std::vector<HmlCharShape> m_charShapes;
    // The key asked for last and its shape: cell after cell asks for the
    // same, and a shape once handed out keeps its number.
    HmlCharShapeKey m_lastCharShapeKey;
    int m_lastCharShapeId = -1;
    std::vector<HmlParaShape> m_paraShapes;
    std::vector<HmlBorderFill> m_borderFills;
    // The border fill found last (its index): cells in a row mostly share
    // one.
    size_t m_lastBorderFill = 0;
    // Text cells handed back (GiveBackTextCells).
    std::vector<std::unique_ptr<HmlTextCell>> m_spareCells;
    int m_landscape = 0;
    CString m_tableTextWrap;
    int m_tableProtect = 0;
    std::vector<CString> m_warnings;
    // Faces already reported as past the byte's range.
    std::vector<CString> m_faceWarnings;
    // The body of the pages written out so far (SpoolBody), an unnamed
    // file, its length, and the errno of the first failure to write it;
    // with the text not written yet, these belong to the spill thread
    // until it has been waited for.
    int m_bodySpool = -1;
    uint64_t m_spooledBytes = 0;
    int m_spoolError = 0;
    bool m_spoolReleased = false;
    // The released work file, closed with the document.
    int m_releasedSpool = -1;
    std::string m_spillText;
    // Hands the pages drawn so far to the spill thread.
    void SpillBody();
    // On the spill thread: the pages' text, written out in large blocks.
    void WriteSpill(HmlSpill& spill);
    // Writes the text still held; 0 or the errno of the first failure.
    int FlushSpillText();
    std::unique_ptr<platform::SerialWorker> m_spiller;
};
