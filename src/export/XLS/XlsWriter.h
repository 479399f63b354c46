#pragma once
// One XLS export: the workbook on its file, the sheets its pages go to, and
// the row where the next page starts. Every page is drawn on a page device
// the writer makes (on a new sheet named from the base name and a number,
// on a new sheet with a name of its own, or on the current sheet, renamed
// or not); pages that share a sheet are stacked one below the other, each
// after a page break. Every sheet gets the same page setup. A page that
// would take its sheet past the last row (65,536) starts a new sheet.
// The writer never goes back to a sheet it has left, so a left sheet is
// written to the workbook's work file at once and its cells are freed.
//
// Sheet names are made valid as sheets are made or renamed: never empty, at
// most 31 characters, none of : \ / ? * [ ], no apostrophe at either end,
// and unique without regard to case (a number is added).
//
// The spreadsheet writer numbers its default fonts and formats process-wide,
// so a writer holds a process-wide lock from its construction to its end:
// two exports in one process run one after the other.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "export/XLS/XlsPageDevice.h"
#include "platform/CString.h"

class CDC;
class PaperSize;
class PageOrientation;
class WritableSheet;
class WritableWorkbookImpl;

struct XlsPageSetup {
    // "Portrait" in any letter case; anything else is landscape.
    CString orientation;
    // "A5", "A3", "B4", "B5", "Letter", "Legal"; anything else is A4.
    CString paper;
    // Margins in points.
    double leftMargin = 0;
    double topMargin = 0;
    double rightMargin = 0;
    double bottomMargin = 0;
    // "Excel.PrintPaperSize": empty prints at 100 %; any text fits the
    // sheet to pages (and a size it names overrides the paper).
    CString fitPaper;
    int fitWidth = 0;
    int fitHeight = 0;
};

class XlsWriter {
public:
    // `exportKind` is the option the export runs with; the no-paging ones
    // ("Excel_NO", "Excel_NO_FOR", "EXCEL_NO_OMIT", "EXCEL_NO_OMIT_FOR", any
    // case) and adjust off leave the page height out of the row grid.
    XlsWriter(CDC* reference, const CString& path, bool adjust, const XlsPageSetup& setup, int printableWidth,
              int printableHeight, const CString& exportKind, const CString& baseSheetName);
    ~XlsWriter();
    XlsWriter(const XlsWriter&) = delete;
    XlsWriter& operator=(const XlsWriter&) = delete;

    // A device on a new sheet named base name + (page index + 1), at that
    // position (the end when past it).
    std::unique_ptr<XlsPageDevice> CreateDC(int pageIndex, std::vector<int>* grid);
    // The same with a name of its own (the numbered name when empty).
    std::unique_ptr<XlsPageDevice> CreateDCNamedSheet(int pageIndex, const CString& name,
                                                      std::vector<int>* grid);
    // A device that goes on on the current sheet from its row 0.
    std::unique_ptr<XlsPageDevice> CreateDCSameSheet(std::vector<int>* grid);
    // The current sheet renamed (the name becomes the base name as well).
    std::unique_ptr<XlsPageDevice> CreateDCRenamedSheet(const CString& name, std::vector<int>* grid);

    // The page starts at the writer's next row.
    void SetStartRow(XlsPageDevice& device) { device.SetStartRow(m_nextRow); }
    // Lays the page out and keeps its next free row. A page that would go
    // past the sheet's last row is moved to a new sheet first, named by
    // the overflow namer.
    void EndPage(XlsPageDevice& device);
    // The name of the sheet a full sheet's next page goes to; by default
    // the base name and the number of sheets so far plus one.
    void SetOverflowNamer(std::function<CString()> namer) { m_overflowNamer = std::move(namer); }

    CString GetSheetName() const { return m_baseName; }
    void SetSheetName(const CString& name) { m_baseName = name; }
    int GetNextRow() const { return m_nextRow; }
    int GetSheetCount() const;

    // Fonts as large as the items ask ("Excel.OrgFontSize").
    void SetExactFontSize(bool exact) { m_exactFontSize = exact; }

    // Writes the workbook with the summary cells' cached values and hands
    // its file's bytes to `sink` in order (0 or an errno); false with the
    // reason.
    bool Save(const std::function<int(const uint8_t* bytes, size_t count)>& sink, CString& error);
    // The same into bytes the caller writes.
    bool Save(std::vector<uint8_t>& file, CString& error);

    const XlsLayoutReport& GetReport() const { return m_report; }
    // The workbook stream written by Save (tests read its records).
    std::vector<uint8_t> GetWorkbookStream() const;

    // The name made valid for a sheet of the workbook (see above); `except`
    // is the sheet being renamed, whose own name does not count.
    CString MakeValidSheetName(const CString& name, const WritableSheet* except) const;

private:
    std::unique_ptr<XlsPageDevice> MakeDevice(std::vector<int>* grid);
    WritableSheet* NewSheet(int index, const CString& name);
    void ApplyPageSetup(WritableSheet& sheet);
    // The cached values of the summaries on `sheet`, every sheet's for null.
    void FillCachedValues(const WritableSheet* sheet);

    std::unique_lock<std::mutex> m_lock;
    CDC* m_reference;
    std::unique_ptr<WritableWorkbookImpl> m_workbook;
    WritableSheet* m_current = nullptr;
    bool m_adjust;
    XlsPageSetup m_setup;
    const PaperSize* m_paper;
    const PageOrientation* m_orientation;
    int m_printableWidth;
    int m_rowGridHeight;
    CString m_exportKind;
    CString m_baseName;
    double m_margins[4] = {0, 0, 0, 0}; // left, top, right, bottom in inches
    int m_nextRow = 0;
    bool m_exactFontSize = false;
    std::vector<std::unique_ptr<WritableFont>> m_fonts;
    XlsNumberFormatCache m_numberFormats;
    XlsLayoutReport m_report;
    std::function<CString()> m_overflowNamer;
};
