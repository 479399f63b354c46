#pragma once
// One XLSX export: the workbook being built, the sheets its pages go to,
// and the row where the next page starts. Every page is drawn on a page
// device the writer makes (on a new sheet, unnamed or with a name of its
// own, or on the current sheet, renamed or not); pages that share a sheet
// are stacked one below the other, each followed by a row break. A sheet
// made without a name is written as the base name followed by its 1-based
// number. A page that would take its sheet past the last row (1,048,576)
// starts a new sheet.
//
// Sheet names are made valid as sheets are made or renamed: the characters
// [ ] : * ? / \ are replaced, names are cut to 31 characters, never empty,
// and unique without regard to case (a number is added).
//
// Save writes the package: every part is deflated as it is made (the
// worksheet and shared-string parts a row at a time), the archive is made
// in a private work folder (mode 0700, removed when the writer ends, after
// a failure too) beside the pictures saved there, and copied into the
// caller's file writer, which replaces the target only when the whole file
// is there.

#include <functional>
#include <memory>
#include <vector>

#include "export/OOXML/XlsxPageDevice.h"
#include "platform/CString.h"

class CDC;
class XlsxDocument;
namespace platform {
class AtomicFileWriter;
}

// The page setup every sheet of the workbook gets.
struct XlsxPageSetupArgs {
    // "Portrait" in any letter case; anything else is landscape.
    CString orientation;
    // "A5", "A3", "B4", "B5", "Letter", "Legal" exactly; anything else is A4.
    CString paper;
    // Margins in points.
    double leftMargin = 0;
    double topMargin = 0;
    double rightMargin = 0;
    double bottomMargin = 0;
};

class XlsxWriter {
public:
    // `mode` is the export option; "Xlsx_no", "Xlsx_no_omit", "EXCEL_NO" and
    // "EXCEL_NO_OMIT" (any case) leave the page height out of the row grid,
    // so each page ends at its lowest item. `pageHeight` is the printable
    // height in points. An empty base name is "Sheet".
    XlsxWriter(CDC* reference, const CString& baseSheetName, const XlsxPageSetupArgs& setup, int pageWidth,
               int pageHeight, const CString& mode, bool fitToPage);
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    // `columns` is the sorted column-boundary array (points), owned by the
    // caller and extended in place by the devices; it outlives them. Each
    // maker resets the running row to 0.
    //
    // A device on a new unnamed sheet at the end.
    std::unique_ptr<XlsxPageDevice> CreateDC(std::vector<int>* columns);
    // A device on a new sheet with that name at the end (unnamed when the
    // name is empty).
    std::unique_ptr<XlsxPageDevice> CreateDCNamed(const CString& name, std::vector<int>* columns);
    // A device on the current (last) sheet.
    std::unique_ptr<XlsxPageDevice> CreateDCSameSheet(std::vector<int>* columns);
    // The same, the current sheet renamed when the name is not empty.
    std::unique_ptr<XlsxPageDevice> CreateDCSameSheetNamed(const CString& name, std::vector<int>* columns);

    // The page starts at the writer's running row.
    void SetStartRow(XlsxPageDevice& device);
    // Lays the page out on the device's sheet and keeps the next free row.
    // A page that would pass the sheet's last row moves to a new sheet
    // first, named by the overflow namer (unnamed by default).
    void EndPage(XlsxPageDevice& device);
    void SetOverflowNamer(std::function<CString()> namer) { m_overflowNamer = std::move(namer); }

    const CString& GetBaseSheetName() const { return m_baseName; }
    int GetSheetCount() const;
    int GetNextRow() const { return m_nextRow; }

    // Writes the package into `out` (opened by the caller, committed by the
    // caller); false with the reason. Runs once.
    bool Save(platform::AtomicFileWriter& out, CString& error);

    // What the export must tell its user (pictures that could not be
    // stored, pages moved to a new sheet at the row limit), one line each.
    std::vector<CString> GetWarnings() const;

    XlsxDocument& GetDocument() { return *m_document; }

private:
    std::unique_ptr<XlsxPageDevice> MakeDevice(std::vector<int>* columns);

    CDC* m_reference;
    std::unique_ptr<XlsxDocument> m_document;
    CString m_baseName;
    int m_pageHeight;
    int m_nextRow = 0;
    std::function<CString()> m_overflowNamer;
    int m_pagesMovedAtRowLimit = 0;
    int m_itemsLeftOut = 0;
};
