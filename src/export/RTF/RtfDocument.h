#pragma once
// The model of one RTF export and the code that writes it: the header with
// its font and colour tables, the information group, the page set-up and
// the pages, each holding its shapes in drawing order and then its tables.
// A page is written into a work file once the next one starts; the header,
// which the later pages' fonts and colours still change, the pages spooled
// and the last page are written at Write.

#include <cstdint>
#include <memory>
#include <vector>

#include "export/RTF/RtfElements.h"
#include "export/RTF/RtfOutputStream.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

struct RtfFontEntry {
    int charset = 0;
    CString face;
};

class RtfFontTable {
public:
    // Times New Roman, Arial and 굴림체 as fonts 0, 1 and 2.
    RtfFontTable();
    // The index of the face, appended when new.
    int AddFont(const CString& face);
    // -1 when the table lacks the face.
    int FindFont(const CString& face) const;
    const std::vector<RtfFontEntry>& GetEntries() const { return m_entries; }
    // 129 (Hangul) for the Korean faces that need it, else 0.
    static int HangulCharset(const CString& face);

private:
    std::vector<RtfFontEntry> m_entries;
};

class RtfColorTable {
public:
    // Black and white as colours 0 and 1.
    RtfColorTable();
    int AddColor(int red, int green, int blue);
    int FindColor(int red, int green, int blue) const;
    // A COLORREF 0x00BBGGRR.
    int AddColorRef(COLORREF color);
    int FindColorRef(COLORREF color) const;
    struct Entry {
        int red;
        int green;
        int blue;
    };
    const std::vector<Entry>& GetEntries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
};

// In report units.
struct RtfPageSetup {
    int landscape = 0;
    int paperWidth = 0;
    int paperHeight = 0;
    int leftMargin = 0;
    int rightMargin = 0;
    int topMargin = 0;
    int bottomMargin = 0;
    int gutter = 0;
    int defaultTab = 40;
};

struct RtfInfo {
    CString title;
    CString subject = CString("ZelReport");
    CString author = CString("ZelReport");
};

class RtfDocument {
public:
    // Without `spoolPages` every page stays in memory until Write.
    explicit RtfDocument(bool spoolPages = true);
    ~RtfDocument();
    RtfDocument(const RtfDocument&) = delete;
    RtfDocument& operator=(const RtfDocument&) = delete;

    // "Arabic" writes right-to-left paragraphs.
    void SetLanguage(const CString& language) { m_language = language; }
    const CString& GetLanguage() const { return m_language; }
    RtfPageSetup& GetPageSetup() { return m_setup; }
    RtfInfo& GetInfo() { return m_info; }
    RtfFontTable& GetFontTable() { return m_fonts; }
    RtfColorTable& GetColorTable() { return m_colors; }

    // A page break, then an empty page that takes what follows.
    void NewPage();
    int GetPageCount() const { return static_cast<int>(m_spooledPages + m_pages.size()); }

    // The table of a page's grid table, with the cells that lie wholly
    // inside its rectangle; the cells give up their formats.
    void AddTable(const GridTable& table);
    void AddImage(int x, int y, int width, int height, RtfPictureFormat format, std::vector<uint8_t> bytes);
    void AddLine(int x, int y, int width, int height, bool flip, int lineStyle, int lineWidth,
                 COLORREF lineColor, int startArrow, int endArrow);
    // A corner radius above 0 (points) rounds the corners.
    void AddRect(int x, int y, int width, int height, int lineStyle, int lineWidth, COLORREF lineColor,
                 bool transparent, COLORREF fillColor, int cornerRadius = 0);
    void AddEllipse(int x, int y, int width, int height, int lineStyle, int lineWidth, COLORREF lineColor,
                    bool transparent, COLORREF fillColor);

    // A text box over the item's box drawn with shapes (a box without text
    // gets the shapes only): vertical text, or a horizontal text whose box
    // has a diagonal side; the text, its runs and its format as the cell
    // has them.
    void AddTextBox(int x, int y, int width, int height, RtfCellFormat format, bool vertical);
    // An item's box drawn with shapes: its fill behind what the box holds,
    // and its sides over it, each side as the item has it, its diagonals
    // included.
    void AddBoxFill(int x, int y, int width, int height, int fillColorIndex);
    // Its diagonals too, as the two diagonal lines do.
    void AddBoxBorders(int x, int y, int width, int height, const std::array<RtfBorder, 6>& borders);
    // The box's diagonal sides as lines.
    void AddBoxDiagonals(int x, int y, int width, int height, const std::array<RtfBorder, 6>& borders);

    // Writes the whole file; throws RtfException when the stream fails.
    void Write(RtfOutputStream& out) const;

private:
    using Page = std::vector<std::unique_ptr<RtfElement>>;
    void AddShape(std::unique_ptr<RtfShape> shape, int x, int y, int width, int height);
    // The colour of an entry of the colour table; black for none.
    COLORREF ColorOfIndex(int index) const;
    void WriteHeader(RtfOutputStream& out) const;
    struct PageSpool;
    RtfWriteContext WriteContext() const;
    static void WritePage(RtfOutputStream& out, size_t index, const Page& page,
                          const RtfWriteContext& context);
    // Moves the pages held into the work file (made on the first call).
    void SpoolPages();
    void CopySpooledPages(RtfOutputStream& out) const;

    CString m_language;
    RtfFontTable m_fonts;
    RtfColorTable m_colors;
    RtfInfo m_info;
    RtfPageSetup m_setup;
    // The pages not spooled yet; the first is page m_spooledPages.
    std::vector<Page> m_pages;
    size_t m_spooledPages = 0;
    bool m_spoolPages;
    std::unique_ptr<PageSpool> m_spool;
    // The z-order of the next shape on the current page.
    int m_shapeCounter = 0;
    // The id of the next shape; no two shapes of the file share one.
    uint32_t m_nextShapeId = 1025;
};
