#pragma once
// A workbook read back from a BIFF8 (or BIFF7) file: the globals substream
// (shared strings, formats, cell formats, sheet list, names, external
// references) and one SheetImpl per worksheet or chart sheet, of which one
// at a time holds its cells. It also answers the sheet and name queries of
// the formula reader, which turns the cells' formula tokens back into text.
//
// The workbook comes from outside: every structure is checked against the
// bytes it lies in, and one that does not fit makes OpenWorkbook raise
// XlsReadException naming the record and its stream offset.

#include "export/XLS/FormattingRecords.h"
#include "export/XLS/FormulaParser.h"
#include "export/XLS/read/RSSTRecord.h"
#include "export/XLS/read/ReadDrawings.h"
#include "export/XLS/read/SheetImpl.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct RBoundsheetRecord {
    CString name;
    int type = 0; // 0 worksheet, 2 chart, 1 macro sheet, 6 VB module
    bool hidden = false;
};

struct RNameRecord {
    CString name;
    int sheet = 0; // 0 for a workbook-wide name, else sheet index + 1
    CString formula;
    // The first range of a name that is one cell or area reference: its
    // external-sheet entry and corners; externalSheet -1 for other names.
    int externalSheet = -1;
    int firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;
};

class WorkbookParser : public ExternalSheet, public WorkbookMethods {
public:
    explicit WorkbookParser(std::unique_ptr<RFile> file);
    ~WorkbookParser() override;

    // Reads the globals and finds the sheets; raises XlsReadException.
    void Parse();

    int GetNumberOfSheets() const { return static_cast<int>(m_sheets.size()); }
    // Makes the sheet current (reading its cells) and returns it; raises
    // CInvalidArgException for an index outside the sheet list.
    SheetImpl* GetSheet(int index);
    SheetImpl* GetSheetByName(const CString& name);
    bool IsProtected() const { return m_protected; }
    bool IsNineteenFour() const { return m_nineteenFour; }
    bool IsBiff8() const { return m_bof.IsBiff8(); }
    int GetCodePage() const { return m_codePage; }
    const RBOFRecord& GetWorkbookBof() const { return m_bof; }
    const RSSTRecord& GetSharedStrings() const { return m_sst; }
    const std::vector<RNameRecord>& GetNames() const { return m_names; }
    // The FONT records in file order.
    const std::vector<std::unique_ptr<FontRecord>>& GetFonts() const { return m_fonts; }
    // A font by the index an XF gives it (index 4 is never used, so 5 is
    // the fifth record); null when there is no such font.
    FontRecord* GetFontRecord(int index) const;
    // The custom number format with the index; null when there is none.
    FormatRecord* GetFormatRecord(int index) const;
    // The cell format with the index, its font and number format resolved
    // (a built-in format by its index); null outside the XF list.
    XFRecord* GetXFRecord(int index) const;
    // The PALETTE; null when the workbook keeps the default palette.
    const PaletteRecord* GetPalette() const { return m_palette.get(); }
    std::vector<CString> GetRangeNames() const;
    const RNameRecord* FindByName(const CString& name) const;
    // The cell at the first corner of a name's range (making its sheet
    // current); null when the name is not defined or is not a range.
    const ReadCell* FindCellByName(const CString& name);
    // Lets the current sheet go of its cells; no sheet is current after it.
    void ReleaseCurrentSheet();
    void Close();

    // The bytes of picture store entry index (from 0); empty when there is
    // no such entry or it lies outside the workbook stream.
    const std::vector<uint8_t>& GetPicture(size_t index) const;
    size_t GetNumberOfPictures() const { return m_pictures.size(); }

    // Cell formats of the globals.
    int GetXFCount() const { return static_cast<int>(m_xfs.size()); }
    // The number format pattern of a cell format; "General" when the index
    // or its format is unknown.
    CString GetFormatString(int xf) const;
    bool IsDate(int xf) const;

    // Formula texts of the globals (defined names) that could not be read.
    const std::vector<std::string>& GetWarnings() const { return m_warnings; }

    // ExternalSheet, for the formula reader.
    CString GetExternalSheetName(int index) override;
    int GetExternalSheetIndex(int index) override;
    int GetExternalSheetIndex(const CString& sheetName) override;
    int GetLastExternalSheetIndex(int index) override;
    int GetLastExternalSheetIndex(const CString& sheetName) override;
    // WorkbookMethods: defined names by their 1-based token index.
    CString GetName(int index) override;
    int GetNameIndex(const CString& name) override;

private:
    friend class SheetImpl;
    void ReadGlobals();
    CString ReadText(const BodyReader& b, size_t position, int countBytes, size_t* consumed = nullptr) const;
    void ReadName(const BodyReader& b);

    struct ExternalSheetEntry {
        int supbook = 0, first = 0, last = 0;
    };
    struct Supbook {
        bool internal = false;
        CString fileName;
        std::vector<CString> sheetNames;
    };

    std::unique_ptr<RFile> m_file;
    RBOFRecord m_bof;
    bool m_nineteenFour = false;
    bool m_protected = false;
    int m_codePage = 0;
    RSSTRecord m_sst;
    std::vector<RBoundsheetRecord> m_sheetList;
    std::vector<std::unique_ptr<XFRecord>> m_xfs;
    std::vector<std::unique_ptr<FontRecord>> m_fonts;
    std::unique_ptr<PaletteRecord> m_palette;
    std::map<int, std::unique_ptr<FormatRecord>> m_formats;
    std::vector<RNameRecord> m_names;
    std::vector<ExternalSheetEntry> m_externalSheets;
    std::vector<Supbook> m_supbooks;
    std::vector<std::vector<uint8_t>> m_pictures;
    std::vector<std::unique_ptr<SheetImpl>> m_sheets;
    int m_current = -1;
    std::vector<std::string> m_warnings;
};

// Opens a workbook file, or the bytes of one: reads its globals and reads
// every sheet once, so that damage anywhere fails the open rather than a
// later GetSheet; no sheet keeps its cells afterwards. Raises
// XlsReadException (a CInvalidArgException) with the reason when the bytes
// are not a sound workbook, and for an encrypted one.
std::unique_ptr<WorkbookParser> OpenWorkbook(std::vector<uint8_t> fileBytes);
std::unique_ptr<WorkbookParser> OpenWorkbookFile(const std::string& path);
