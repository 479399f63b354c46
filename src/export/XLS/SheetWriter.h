#pragma once
// Writes one worksheet substream, BOF to EOF, in its fixed record order, with
// the rows in blocks of 32 indexed by INDEX and DBCELL records.

#include "export/XLS/CellReference.h"
#include "export/XLS/SheetRecords.h"
#include "export/XLS/WritableCells.h"

#include <memory>

class WFile;
class WritableSheetImpl;

class SheetWriter {
public:
    SheetWriter(WFile& out, WritableSheetImpl* sheet, const WorkbookSettings& ws);
    ~SheetWriter();

    void SetHeader(std::unique_ptr<WHeaderRecord> h) { m_header = std::move(h); }
    void SetFooter(std::unique_ptr<WFooterRecord> f) { m_footer = std::move(f); }
    const WHeaderRecord* GetHeader() const { return m_header.get(); }
    const WFooterRecord* GetFooter() const { return m_footer.get(); }
    // Gives every merged range the outline of its top-left cell's borders.
    void CheckMergedBorders();
    void Write();
    // Writes the substream to another stream (a finished sheet's own one).
    void Write(WFile& out);
    // Where the last Write put the WINDOW2 record, in its stream.
    int GetWindow2Position() const { return m_window2Pos; }

private:
    WFile& m_outputFile;
    WritableSheetImpl* m_sheet;
    const WorkbookSettings& m_workbookSettings;
    std::unique_ptr<WHeaderRecord> m_header;
    std::unique_ptr<WFooterRecord> m_footer;
    WorkspaceInformationRecord m_workspaceOptions;
    SheetDrawingWriter m_drawingWriter;
    int m_window2Pos = -1;
};
