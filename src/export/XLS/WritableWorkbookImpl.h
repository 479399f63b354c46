#pragma once
// The workbook built by one export: its sheets in order, its formats, fonts
// and shared strings, and the writing of the globals substream followed by
// every sheet substream; Close wraps the stream into the compound file.

#include "export/XLS/FormattingRecords.h"
#include "export/XLS/FormulaParser.h"
#include "export/XLS/SharedStrings.h"
#include "export/XLS/SheetRecords.h"
#include "export/XLS/SheetSpool.h"
#include "export/XLS/WCompoundFile.h"
#include "export/XLS/WorkbookPalette.h"
#include "export/XLS/WritableFormats.h"
#include "export/XLS/WritableSheetImpl.h"

#include <functional>
#include <memory>
#include <vector>

class WFormulaRecord;

class WritableWorkbook {
public:
    virtual ~WritableWorkbook() = default;
    virtual WritableSheet* GetSheet(const CString& name) const = 0;
    // Raises CInvalidArgException for an index out of range.
    virtual WritableSheet* GetSheet(int index) const = 0;
    virtual int GetNumberOfSheets() const = 0;
    // Writes the file; false when it could not be written (GetLastError says
    // why) and the target was left as it was.
    virtual bool Close() = 0;
    virtual WritableSheet* CreateSheet(const CString& name, int index) = 0;
    // Keeps a cell format for the workbook's lifetime so that cells of its
    // sheets may use it; returns it.
    virtual WritableCellFormat* AddCellFormat(std::unique_ptr<WritableCellFormat> format) = 0;
    virtual std::unique_ptr<WritableSheet> RemoveSheet(int index) = 0;
    virtual WritableSheet* MoveSheet(int fromIndex, int toIndex) = 0;
    virtual void Write() = 0;
    virtual void SetProtected(bool prot) = 0;
    virtual Cell* FindCellByName(const CString&) { return nullptr; }
};

class WritableWorkbookImpl : public WritableWorkbook, public ExternalSheet, public WorkbookMethods {
public:
    WritableWorkbookImpl(const CString& path, std::unique_ptr<WorkbookSettings> settings);
    ~WritableWorkbookImpl() override;

    WritableSheet* GetSheet(const CString& name) const override;
    WritableSheet* GetSheet(int index) const override;
    int GetNumberOfSheets() const override { return static_cast<int>(m_sheets.size()); }
    bool Close() override;
    WritableSheet* CreateSheet(const CString& name, int index) override;
    // A new sheet at index, filled from the sheet with the source name or
    // index (WritableSheetImpl::CopyFrom); null, and no sheet made, when
    // there is no such sheet.
    WritableSheet* CopySheet(const CString& sourceName, const CString& newName, int index);
    WritableSheet* CopySheet(int sourceIndex, const CString& newName, int index);
    WritableCellFormat* AddCellFormat(std::unique_ptr<WritableCellFormat> format) override;
    // Keep a font or number format for the workbook's lifetime, for cell
    // formats made outside an export (a copied workbook's); return it.
    WritableFont* AddFont(std::unique_ptr<WritableFont> font);
    DisplayFormat* AddNumberFormat(std::unique_ptr<DisplayFormat> format);
    std::unique_ptr<WritableSheet> RemoveSheet(int index) override;
    WritableSheet* MoveSheet(int fromIndex, int toIndex) override;
    void Write() override;
    void SetProtected(bool prot) override { m_wbProtected = prot; }

    CString GetExternalSheetName(int index) override;
    int GetExternalSheetIndex(int index) override;
    int GetExternalSheetIndex(const CString& sheetName) override;
    int GetLastExternalSheetIndex(int index) override;
    int GetLastExternalSheetIndex(const CString& sheetName) override;

    void AddDrawing(Drawing* d);
    void RemoveDrawing(Drawing* d);
    void AddReferencingCell(WFormulaRecord* cell) { m_rcirCells.push_back(cell); }
    void RowInserted(WritableSheetImpl* sheet, int row);
    void RowRemoved(WritableSheetImpl* sheet, int row);
    void ColumnInserted(WritableSheetImpl* sheet, int column);
    void ColumnRemoved(WritableSheetImpl* sheet, int column);
    void Renumber();

    // Writes a finished sheet's substream to the workbook's work file and
    // frees its cells: the sheet must take no more cells, merges or rows.
    // The bytes are those the sheet would have had if it were written with
    // the rest: format numbers and stream positions are settled when the
    // file is written. A sheet with pictures is left as it is (their
    // drawing records are numbered in sheet order when the workbook is
    // written), and so is every sheet once the workbook is written. False,
    // with the reason, when the work file could not be written; the sheet
    // is then kept whole and written with the rest.
    bool SpoolSheet(WritableSheet* sheet, CString& error);
    bool IsSpooled(const WritableSheet* sheet) const;
    // The work folder of the spooled sheets, empty while there is none.
    CString GetWorkFolderPath() const { return m_spool.GetFolderPath(); }

    // Writes the workbook (Write, when it was not yet) and hands the
    // compound file's bytes to `sink` in order, which returns 0 or an errno;
    // false with the reason when the file could not be made or the sink
    // failed (it is then told nothing more).
    using FileSink = std::function<int(const uint8_t* bytes, size_t count)>;
    bool WriteFile(const FileSink& sink, CString& error);
    // The whole workbook stream after Write, spooled sheets included (tests
    // read its records).
    std::vector<uint8_t> GetStream() const;

    CString GetLastError() const { return m_lastError; }
    const DrawingGroup* GetDrawingGroup() const { return m_drawingGroup.get(); }
    // The globals substream after Write, with every sheet's substream when
    // none was spooled (else it ends before the shared strings, which went
    // to the work file).
    const WFile& GetOutput() const { return *m_outputFile; }
    FormattingRecords& GetFormattingRecords() { return *m_formatRecords; }
    // The slots of the colours the workbook's cells use.
    WorkbookPalette& GetPalette() { return *m_palette; }
    SharedStrings& GetSharedStrings() { return m_sharedStrings; }
    const WorkbookSettings& GetSettings() const { return *m_settings; }

private:
    // One sheet's substream in the work file.
    struct SpooledSheet {
        const WritableSheetImpl* sheet = nullptr;
        int64_t offset = 0;
        int length = 0;
        int window2Pos = -1;
        // Written before the formats were renumbered.
        bool early = false;
    };

    IndexMapping RenumberFormats();
    // The globals up to the shared strings, and the shared strings and EOF.
    void WriteGlobals(std::vector<int>& boundsheetPos);
    void WriteGlobalsTail(WFile& out);
    // Runs the merged-border pass of a sheet and notes the formats it made.
    void PrepareSheet(WritableSheetImpl& sheet);
    bool AppendToSpool(WritableSheetImpl& sheet, bool early, CString& error);
    // The merged-border pass of every sheet not yet through it, the formats
    // put in the order of a workbook written at the end, and renumbered.
    void PrepareAndOrderFormats();
    void WriteInMemory();
    void WriteSpooled();
    const SpooledSheet* FindSpooled(const WritableSheet* sheet) const;
    // The bytes of a spooled sheet at stream position `base`, as written.
    bool TryReadSpooled(const SpooledSheet& spooled, int base, std::vector<uint8_t>& bytes,
                        CString& error) const;
    bool StreamTo(const std::function<bool(const std::vector<uint8_t>&)>& put, CString& error) const;
    int64_t GetStreamLength() const;

    std::unique_ptr<WorkbookSettings> m_settings;
    CString m_path;
    // Before the registries, so that they go after the formats that use them.
    std::vector<std::unique_ptr<WritableFont>> m_keptFonts;
    std::vector<std::unique_ptr<DisplayFormat>> m_keptNumberFormats;
    std::unique_ptr<WFile> m_outputFile;
    std::unique_ptr<WritableFonts> m_fonts;
    std::unique_ptr<WritableFormattingRecords> m_formatRecords;
    std::unique_ptr<WorkbookPalette> m_palette;
    SharedStrings m_sharedStrings;
    std::unique_ptr<WExternalSheetRecord> m_externSheet;
    std::vector<std::unique_ptr<WSupbookRecord>> m_supbooks;
    bool m_wbProtected = false;
    std::vector<WFormulaRecord*> m_rcirCells;
    std::unique_ptr<DrawingGroup> m_drawingGroup;
    bool m_written = false;
    CString m_lastError;
    SheetSpool m_spool;
    std::vector<SpooledSheet> m_spooled;
    // The globals from the shared strings on, in the work file.
    struct {
        int64_t offset = 0;
        int64_t length = 0;
    } m_globalsTail;
    // The formats each sheet's merged-border pass made, by sheet.
    std::vector<std::pair<const WritableSheetImpl*, std::vector<XFRecord*>>> m_borderFormats;
    // Old format numbers of the early spooled sheets to the written ones.
    IndexMapping m_spooledXFMapping{0};
    // Declared last: sheets (and their cells) go before the formats they use.
    std::vector<std::unique_ptr<WritableSheetImpl>> m_sheets;
};

// Makes the workbook writer for a target file; nothing touches the disk
// before Close.
std::unique_ptr<WritableWorkbookImpl> CreateWorkbook(const CString& path);
std::unique_ptr<WritableWorkbookImpl> CreateWorkbook(const CString& path,
                                                     std::unique_ptr<WorkbookSettings> settings);
