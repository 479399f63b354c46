#include "export/XLS/read/ReadWorkbookCopy.h"

#include "export/XLS/WritableCells.h"
#include "export/XLS/WritableWorkbookImpl.h"
#include "export/XLS/read/WorkbookParser.h"

#include <memory>

namespace {

// A header or footer text split at its &L, &C and &R section codes.
void SplitSections(const CString& text, CString& left, CString& centre, CString& right) {
    CString* part = &centre;
    const std::u16string& s = text.Str();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == u'&' && i + 1 < s.size() && (s[i + 1] == u'L' || s[i + 1] == u'C' || s[i + 1] == u'R')) {
            part = s[i + 1] == u'L' ? &left : s[i + 1] == u'C' ? &centre : &right;
            ++i;
            continue;
        }
        part->Str().push_back(s[i]);
    }
}

std::unique_ptr<WritableCell> PlainCell(const ReadCell& c) {
    const int col = c.GetColumn(), row = c.GetRow();
    const CellType* t = c.GetType();
    if (c.IsDate())
        return std::make_unique<WDateTime>(col, row, c.GetDateMillis(), nullptr, c.IsTime());
    if (t == &CellType::LABEL || t == &CellType::STRING_FORMULA)
        return std::make_unique<WLabel>(col, row, c.GetString());
    if (t == &CellType::NUMBER || t == &CellType::NUMBER_FORMULA)
        return std::make_unique<WNumber>(col, row, c.GetValue());
    if (t == &CellType::BOOLEAN || t == &CellType::BOOLEAN_FORMULA)
        return std::make_unique<WBoolean>(col, row, c.GetBooleanValue());
    if (t == &CellType::ERROR_ || t == &CellType::FORMULA_ERROR)
        return std::make_unique<WLabel>(col, row, c.GetContents());
    return std::make_unique<WBlank>(col, row);
}

} // namespace

std::vector<std::string> CopyReadWorkbook(WorkbookParser& source, WritableWorkbookImpl& target) {
    std::vector<std::string> notes;
    const int sheets = source.GetNumberOfSheets();
    // Every sheet first, so that formulas may name the ones after theirs.
    std::vector<WritableSheet*> made;
    for (int i = 0; i < sheets; ++i)
        made.push_back(target.CreateSheet(source.GetSheet(i)->GetName(), i));
    for (int i = 0; i < sheets; ++i) {
        SheetImpl& from = *source.GetSheet(i);
        WritableSheet& to = *made[static_cast<size_t>(i)];
        to.SetHidden(from.IsHidden());
        for (const ReadCell* c : from.GetCells()) {
            if (!c->GetFormula().IsEmpty()) {
                try {
                    if (to.AddCell(std::make_unique<WFormula>(c->GetColumn(), c->GetRow(), c->GetFormula())))
                        continue;
                } catch (CException&) {
                }
                notes.push_back("sheet " + from.GetName().ToUtf8() + " row " +
                                std::to_string(c->GetRow() + 1) + " column " +
                                std::to_string(c->GetColumn() + 1) + ": formula " + c->GetFormula().ToUtf8() +
                                " kept as its value");
            }
            to.AddCell(PlainCell(*c));
        }
        for (const RMergedRange& m : from.GetMergedCells())
            to.MergeCells(m.firstColumn, m.firstRow, m.lastColumn, m.lastRow);
        for (const RColumnInfoRecord& ci : from.GetColumnInfos())
            for (int col = ci.firstColumn; col <= ci.lastColumn && col < 256; ++col) {
                ColumnRowView view;
                view.SetSize(ci.width);
                view.SetHidden(ci.hidden);
                to.SetColumnView(col, view);
            }
        for (const RRowRecord& r : from.GetRowRecords())
            if (r.customHeight)
                to.SetRowView(r.row, (r.height + 10) / 20);
        const SheetSettings& s = from.GetSettings();
        to.GetSettings().SetVerticalFreeze(s.GetVerticalFreeze());
        to.GetSettings().SetHorizontalFreeze(s.GetHorizontalFreeze());
        to.GetSettings().SetZoomFactor(s.GetZoomFactor());
        to.GetSettings().SetLeftMargin(s.GetLeftMargin());
        to.GetSettings().SetRightMargin(s.GetRightMargin());
        to.GetSettings().SetTopMargin(s.GetTopMargin());
        to.GetSettings().SetBottomMargin(s.GetBottomMargin());
        // Only a registered paper size outlives the read workbook.
        std::unique_ptr<PaperSize> unregistered;
        const PaperSize* paper =
            s.GetPaperSize() ? PaperSize::GetPaperSize(s.GetPaperSize()->GetValue(), unregistered) : nullptr;
        const PageOrientation& orientation =
            s.GetOrientation() ? *s.GetOrientation() : PageOrientation::PORTRAIT;
        if (paper && !unregistered)
            to.SetPageSetup(orientation, *paper, s.GetHeaderMargin(), s.GetFooterMargin());
        else
            to.SetPageSetup(orientation, s.GetHeaderMargin(), s.GetFooterMargin());
        CString l, c, r;
        SplitSections(from.GetHeader(), l, c, r);
        to.SetHeader(l, c, r);
        l.Empty(), c.Empty(), r.Empty();
        SplitSections(from.GetFooter(), l, c, r);
        to.SetFooter(l, c, r);
        for (int b : from.GetRowPageBreaks())
            to.AddRowPageBreak(b);
        for (const RPicture& p : from.GetPictures()) {
            const std::vector<uint8_t>& bytes = source.GetPicture(p.blip);
            if (bytes.empty() ||
                !to.AddImage(std::make_unique<WritableImage>(p.x, p.y, p.width, p.height, bytes)))
                notes.push_back("sheet " + from.GetName().ToUtf8() + ": a picture at column " +
                                std::to_string(static_cast<int>(p.x) + 1) + ", row " +
                                std::to_string(static_cast<int>(p.y) + 1) + " could not be copied");
        }
    }
    return notes;
}
