/*
 * A sheet is turned into records in one forward pass, and only the INDEX body is filled in
 * afterwards, because it holds positions known once the later records are out. Writing is not free
 * of side effects: cells with a default format take on their column's format and keep it.
 * CheckMergedBorders writes nothing itself; it changes cells and formats in the sheet, so it has
 * to run before Write for its borders to reach the stream.
 */
#include "export/XLS/SheetWriter.h"

#include "export/XLS/MergedCells.h"
#include "export/XLS/WCompoundFile.h"
#include "export/XLS/WritableFormats.h"
#include "export/XLS/WritableSheetImpl.h"

#include <algorithm>

// The stream and settings are held by reference and the sheet by plain pointer, so all three must
// outlive the writer.
SheetWriter::SheetWriter(WFile& out, WritableSheetImpl* sheet, const WorkbookSettings& ws)
    : m_outputFile(out), m_sheet(sheet), m_workbookSettings(ws), m_drawingWriter(ws) {}

SheetWriter::~SheetWriter() = default;

void SheetWriter::Write() {
    Write(m_outputFile);
}

void SheetWriter::Write(WFile& out) {
    const SheetSettings& settings = m_sheet->GetSettings();
    const int numRows = m_sheet->m_numRows;
    const int numColumns = m_sheet->m_numColumns;

    out.Write(WBOFRecord(SheetBOF::SHEET));
    // Rounded up: 70 rows give 3 blocks, 64 give 2 and none give 0.
    const int blocks = numRows / 32 + (numRows % 32 != 0 ? 1 : 0);
    // The INDEX record goes out now to reserve its place, sized by the block count; its position
    // is kept so that the body can be overwritten at the end.
    const int indexPos = out.GetPos();
    IndexRecord indexRecord(0, numRows, blocks);
    out.Write(indexRecord);

    out.Write(CalcModeRecord(CalcMode::AUTOMATIC));
    out.Write(CalcCountRecord(100));
    out.Write(RefModeRecord());
    out.Write(IterationRecord(false));
    out.Write(DeltaRecord(0.001));
    out.Write(SaveRecalcRecord(true));
    out.Write(WPrintHeadersRecord(settings.GetPrintHeaders()));
    out.Write(WPrintGridLinesRecord(settings.GetPrintGridLines()));
    out.Write(GridSetRecord(true));
    out.Write(GuttersRecord());
    out.Write(WDefaultRowHeightRecord(settings.GetDefaultRowHeight()));
    m_workspaceOptions.SetFitToPages(settings.GetFitToPages());
    out.Write(m_workspaceOptions);
    if (!m_sheet->m_rowBreaks.empty()) {
        out.Write(WHorizontalPageBreaksRecord(m_sheet->m_rowBreaks));
    }
    // Without a header or footer set, an empty one is made, as both are dereferenced below.
    if (!m_header) {
        m_header = std::make_unique<WHeaderRecord>(CString(), CString(), CString());
    }
    if (!m_footer) {
        m_footer = std::make_unique<WFooterRecord>(CString(), CString(), CString());
    }
    out.Write(*m_header);
    out.Write(*m_footer);
    out.Write(HorizontalCentreRecord(false));
    out.Write(VerticalCentreRecord(false));
    // BIFF readers assume 0.75 for left and right and 1.0 for top and bottom when the record is
    // absent, so only other values are written.
    if (settings.GetLeftMargin() != 0.75)
        out.Write(WLeftMarginRecord(settings.GetLeftMargin()));
    if (settings.GetRightMargin() != 0.75)
        out.Write(WRightMarginRecord(settings.GetRightMargin()));
    if (settings.GetTopMargin() != 1.0)
        out.Write(WTopMarginRecord(settings.GetTopMargin()));
    if (settings.GetBottomMargin() != 1.0)
        out.Write(WBottomMarginRecord(settings.GetBottomMargin()));
    out.Write(WSetupRecord(settings));
    if (settings.IsProtected()) {
        out.Write(ProtectRecord(true));
        out.Write(ScenarioProtectRecord(true));
        out.Write(ObjectProtectRecord(true));
        // A password text wins over a stored hash; a hash of 0 counts as no password.
        if (!settings.GetPassword().IsEmpty()) {
            out.Write(WPasswordRecord(settings.GetPassword()));
        } else if (settings.GetPasswordHash() != 0) {
            out.Write(WPasswordRecord(settings.GetPasswordHash()));
        }
    }
    // Has to be taken directly before the DefaultColumnWidth record, whose start it gives to
    // INDEX.
    indexRecord.SetDefaultColumnWidthPosition(out.GetPos());
    out.Write(DefaultColumnWidth(settings.GetDefaultColumnWidth()));

    XFRecord* normal = &WritableDefaults::NormalStyle();
    XFRecord* defaultDate = &WritableDefaults::DefaultDateFormat();
    for (const auto& ci : m_sheet->m_columnFormats) {
        if (ci->GetColumn() >= WritableSheetImpl::MAX_COLUMNS) {
            continue;
        }
        out.Write(*ci);
        // Cells that still have one of the two default formats, compared by pointer, take the
        // column's format; others keep their own. This must come before the rows are written
        // below.
        if (ci->GetCellFormat() != normal) {
            for (int r = 0; r < numRows; ++r) {
                WCellValue* cell = m_sheet->FindCell(ci->GetColumn(), r);
                if (cell != nullptr &&
                    (cell->GetCellFormat() == normal || cell->GetCellFormat() == defaultDate)) {
                    cell->SetCellFormat(ci->GetCellFormat());
                }
            }
        }
    }
    out.Write(WDimensionRecord(numRows, numColumns));

    const auto& rows = m_sheet->m_rows;
    for (int b = 0; b < blocks; ++b) {
        DBCellRecord dbcell(out.GetPos());
        const int first = b * 32;
        const int last = std::min(numRows, first + 32);
        bool firstRow = true;
        for (int i = first; i < last; ++i) {
            // The row list may be shorter than numRows and may have gaps; both passes apply the
            // same test, so they visit the same rows.
            if (static_cast<size_t>(i) < rows.size() && rows[static_cast<size_t>(i)]) {
                rows[static_cast<size_t>(i)]->Write(out);
                // BIFF counts the offset of the first cell data from the end of the block's first
                // row record, so the base is taken after that row only.
                if (firstRow) {
                    dbcell.SetCellBase(out.GetPos());
                    firstRow = false;
                }
            }
        }
        // A second pass, because all row records of a block come before the cells of any of its
        // rows.
        for (int i = first; i < last; ++i) {
            if (static_cast<size_t>(i) < rows.size() && rows[static_cast<size_t>(i)]) {
                dbcell.AddCellRowPosition(out.GetPos());
                rows[static_cast<size_t>(i)]->WriteCells(out);
            }
        }
        // Done for a block without rows too, so INDEX gets exactly the number of entries it
        // reserved. Both calls need the position before the DBCELL record is written.
        indexRecord.AddBlockPosition(out.GetPos());
        dbcell.SetPosition(out.GetPos());
        out.Write(dbcell);
    }

    if (!m_workbookSettings.GetDrawingsDisabled()) {
        std::vector<const Drawing*> drawings;
        for (const auto& img : m_sheet->m_images) {
            drawings.push_back(img.get());
        }
        m_drawingWriter.SetDrawings(std::move(drawings));
        m_drawingWriter.Write(out);
    }

    m_window2Pos = out.GetPos();
    out.Write(WWindow2Record(settings));
    // A freeze at column 2 alone gives selections for the top-left and top-right panes; with a row
    // frozen as well, all four panes get one.
    const int c = settings.GetHorizontalFreeze();
    const int r = settings.GetVerticalFreeze();
    if (c > 0 || r > 0) {
        out.Write(WPaneRecord(c, r));
        out.Write(SelectionRecord(PaneType::TOP_LEFT, 0, 0));
        if (c > 0)
            out.Write(SelectionRecord(PaneType::TOP_RIGHT, c, 0));
        if (r > 0)
            out.Write(SelectionRecord(PaneType::BOTTOM_LEFT, 0, r));
        if (c > 0 && r > 0)
            out.Write(SelectionRecord(PaneType::BOTTOM_RIGHT, c, r));
        out.Write(Weird1Record());
    } else {
        out.Write(SelectionRecord(PaneType::TOP_LEFT, 0, 0));
    }
    if (settings.GetZoomFactor() != 100) {
        out.Write(WSCLRecord(settings.GetZoomFactor()));
    }
    m_sheet->m_mergedCells.Write(out);
    out.Write(EOFRecord());

    // The 4 skips the record header. The body must be as long as the one first written, or it
    // would run into the next record.
    const std::vector<uint8_t> index = indexRecord.GetData();
    out.SetData(index.data(), static_cast<int>(index.size()), indexPos + 4);
}

// Only the edge cells of a range are changed. For columns 0 to 2 and rows 0 to 2, the top-left
// cell is reformatted, seven blanks are added around the edge and the centre is left alone.
void SheetWriter::CheckMergedBorders() {
    const std::vector<SheetRangeImpl> ranges = m_sheet->GetMergedCells();
    std::vector<XFRecord*> made; // adopted by the registry
    for (const SheetRangeImpl& range : ranges) {
        WCellValue* topLeft = m_sheet->FindCell(range.GetFirstColumn(), range.GetFirstRow());
        if (topLeft == nullptr) {
            continue;
        }
        auto* f = dynamic_cast<XFRecord*>(topLeft->GetCellFormat());
        if (f == nullptr || !f->HasBorders() || f->IsRead()) {
            continue;
        }
        const int c1 = range.GetFirstColumn(), r1 = range.GetFirstRow();
        const int c2 = range.GetLastColumn(), r2 = range.GetLastRow();

        // Copies the top-left format, clears its borders and restores just the given sides with
        // their own line and colour. An equal format made earlier in this call, for this or
        // another range, is reused instead of registering one more.
        auto formatWith = [&](std::initializer_list<const Border*> sides) -> XFRecord* {
            auto fresh = std::make_unique<CellXFRecord>(*f);
            fresh->SetBorder(Border::ALL, BorderLineStyle::NONE, Colour::BLACK);
            for (const Border* side : sides) {
                fresh->SetBorder(*side, *f->GetBorderLine(*side), *f->GetBorderColour(*side));
            }
            for (XFRecord* existing : made) {
                if (existing->Equals(*fresh)) {
                    return existing;
                }
            }
            made.push_back(m_sheet->m_formattingRecords->AdoptFormat(std::move(fresh)));
            return made.back();
        };
        auto sidesOf = [](bool left, bool right, bool top, bool bottom) {
            std::vector<const Border*> s;
            if (left)
                s.push_back(&Border::LEFT);
            if (right)
                s.push_back(&Border::RIGHT);
            if (top)
                s.push_back(&Border::TOP);
            if (bottom)
                s.push_back(&Border::BOTTOM);
            return s;
        };
        // An initializer_list cannot be built from a vector at run time, hence the cases. The list
        // must hold one to four sides; each call below names at least one.
        auto format = [&](const std::vector<const Border*>& s) {
            switch (s.size()) {
            case 1:
                return formatWith({s[0]});
            case 2:
                return formatWith({s[0], s[1]});
            case 3:
                return formatWith({s[0], s[1], s[2]});
            default:
                return formatWith({s[0], s[1], s[2], s[3]});
            }
        };
        auto blank = [&](int c, int r, bool left, bool right, bool top, bool bottom) {
            m_sheet->AddCell(std::make_unique<WBlank>(c, r, format(sidesOf(left, right, top, bottom))));
        };

        // f still points to the original format, so the cells below take their sides from it and
        // not from this reduced one.
        topLeft->SetCellFormat(format(sidesOf(true, c1 == c2, true, r1 == r2)));
        // In a one-column range the bottom cell is left to the last step, where it gets left,
        // right and bottom together.
        if (r2 > r1) {
            if (c2 != c1)
                blank(c1, r2, true, false, false, true);
            for (int r = r1 + 1; r < r2; ++r)
                blank(c1, r, true, c1 == c2, false, false);
        }
        // Likewise, the last cell of a one-row range is left to the last step, which adds its top
        // side.
        if (c1 < c2) {
            if (r2 != r1)
                blank(c2, r1, false, true, true, false);
            for (int r = r1 + 1; r < r2; ++r)
                blank(c2, r, false, true, false, false);
            for (int c = c1 + 1; c < c2; ++c)
                blank(c, r1, false, false, true, r1 == r2);
        }
        // A range of one cell is already complete with its top-left format.
        if (c1 < c2 || r1 < r2) {
            blank(c2, r2, c1 == c2, true, r1 == r2, true);
            for (int c = c1 + 1; c < c2; ++c)
                blank(c, r2, false, false, r1 == r2, true);
        }
    }
}
