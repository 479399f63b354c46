/*
 * Rebuilds a read workbook inside a writable one, sheet by sheet, and returns a line for each
 * thing it had to leave out or simplify. The palette goes first, then all sheets are created, then
 * each is filled with cells, ranges, views, settings and pictures. CopiedFormats is shared by all
 * sheets, so an XF used in several of them is made once. PlainCell supplies the value form of a
 * cell when there is no formula or the target did not take it.
 */
#include "export/XLS/read/ReadWorkbookCopy.h"

#include "export/XLS/WritableCells.h"
#include "export/XLS/WritableWorkbookImpl.h"
#include "export/XLS/read/WorkbookParser.h"
#include "platform/CheckedCast.h"

#include <map>
#include <memory>

namespace {

// A header or footer text split at its &L, &C and &R section codes.
void SplitSections(const CString& text, CString& left, CString& centre, CString& right) {
    // Text before the first section code belongs to the centre. The three strings are appended to,
    // so the caller must pass them empty. "&LDate&RPage" gives left "Date" and right "Page", while
    // "Title" alone goes to the centre.
    CString* part = &centre;
    const std::u16string& s = text.Str();
    for (size_t i = 0; i < s.size(); ++i) {
        // The bound on i + 1 lets a lone "&" at the end through as text. Other codes, such as
        // "&P", are also kept with their "&" for the target to interpret.
        if (s[i] == u'&' && i + 1 < s.size() && (s[i + 1] == u'L' || s[i + 1] == u'C' || s[i + 1] == u'R')) {
            part = s[i + 1] == u'L' ? &left : s[i + 1] == u'C' ? &centre : &right;
            // Steps over the section letter; the loop's own increment steps over the "&".
            ++i;
            continue;
        }
        part->Str().push_back(s[i]);
    }
}

// The writable cell formats made from a read workbook's XF records, one per
// XF index, with their fonts and number formats kept by the target.
class CopiedFormats {
public:
    CopiedFormats(const WorkbookParser& source, WritableWorkbookImpl& target)
        : m_source(source), m_target(target) {}

    // The copy of cell format xf; null when the workbook has no such XF
    // (the cell then takes the writer's default).
    CellFormat* Get(int xf) {
        // The test is for an entry, not for a non-null pointer, so an index without an XF is
        // remembered as null and not looked up again.
        const auto it = m_made.find(xf);
        if (it != m_made.end())
            return it->second;
        CellFormat* made = Make(xf);
        m_made.emplace(xf, made);
        return made;
    }

private:
    // Builds font and number format first, because the cell format is constructed from pointers to
    // them. The target takes ownership of all three; the pointers kept here and in the cells do
    // not own.
    CellFormat* Make(int index) {
        const XFRecord* xf = m_source.GetXFRecord(index);
        if (!xf)
            return nullptr;
        // Stays null when the XF has no font record, and the format is then constructed from its
        // number format alone.
        WritableFont* font = nullptr;
        if (const FontRecord* f = xf->GetFontRecord()) {
            auto copy = std::make_unique<WritableFont>(
                f->GetName(), f->GetPointSize(), f->GetBoldWeight(), f->IsItalic(), *f->GetUnderlineStyle(),
                Colour::GetInternalColour(f->GetColourValue()), *f->GetScriptStyle());
            copy->SetStruckOut(f->IsStruckOut());
            font = m_target.AddFont(std::move(copy));
        }
        DisplayFormat* number = nullptr;
        // A FORMAT record of the source takes precedence over a built-in format with the same
        // index. The source index is not carried over, so the text is what links the two formats.
        if (const FormatRecord* f = m_source.GetFormatRecord(xf->GetFormatIndex())) {
            // Not numbered yet: the target gives it the next free custom index.
            auto copy = std::make_unique<FormatRecord>();
            copy->SetFormatString(f->GetFormatString());
            number = m_target.AddNumberFormat(std::move(copy));
        } else {
            number = WBuiltInFormat::Get(xf->GetFormatIndex());
        }
        auto format = font ? std::make_unique<WritableCellFormat>(font, number)
                           : std::make_unique<WritableCellFormat>(number);
        format->SetAlignment(*xf->GetAlignment());
        format->SetVerticalAlignment(*xf->GetVerticalAlignment());
        format->SetOrientation(*xf->GetOrientation());
        format->SetWrap(xf->GetWrap());
        format->SetShrinkToFit(xf->IsShrinkToFit());
        format->SetLocked(xf->IsLocked());
        // Only sides with a line are set, so the others keep what the new format started with.
        for (const Border* side : {&Border::LEFT, &Border::RIGHT, &Border::TOP, &Border::BOTTOM,
                                   &Border::DIAGONAL_DOWN, &Border::DIAGONAL_UP})
            if (xf->GetBorderLine(*side) != &BorderLineStyle::NONE)
                format->SetBorder(*side, *xf->GetBorderLine(*side), *xf->GetBorderColour(*side));
        // The qualified name calls the base class's version directly, whatever the derived class
        // declares under that name.
        if (xf->GetPattern() != &Pattern::NONE)
            format->CellXFRecord::SetBackground(*xf->GetBackgroundColour(), *xf->GetPattern());
        return m_target.AddCellFormat(std::move(format));
    }

    const WorkbookParser& m_source;
    WritableWorkbookImpl& m_target;
    std::map<int, CellFormat*> m_made;
};

// Makes a cell from the stored value alone, ignoring any formula. The result has no owner yet; the
// caller hands it to the sheet.
std::unique_ptr<WritableCell> PlainCell(const ReadCell& c, CellFormat* f) {
    const int col = c.GetColumn(), row = c.GetRow();
    const CellType* t = c.GetType();
    // Dates are tested before the types, because a formula with a date result keeps the type
    // NUMBER_FORMULA and would otherwise be written as a bare number. A null format is passed on
    // here; the default below is for the other kinds.
    if (c.IsDate())
        return std::make_unique<WDateTime>(col, row, c.GetDateMillis(), f, c.IsTime());
    if (!f)
        f = &WritableDefaults::NormalStyle();
    if (t == &CellType::LABEL || t == &CellType::STRING_FORMULA)
        return std::make_unique<WLabel>(col, row, c.GetString(), f);
    if (t == &CellType::NUMBER || t == &CellType::NUMBER_FORMULA)
        return std::make_unique<WNumber>(col, row, c.GetValue(), f);
    if (t == &CellType::BOOLEAN || t == &CellType::BOOLEAN_FORMULA)
        return std::make_unique<WBoolean>(col, row, c.GetBooleanValue(), f);
    // An error value becomes a text: error code 7 is written as the label "ERROR 7".
    if (t == &CellType::ERROR_ || t == &CellType::FORMULA_ERROR)
        return std::make_unique<WLabel>(col, row, c.GetContents(), f);
    // What is left is an empty cell, kept because it can still carry a format.
    return std::make_unique<WBlank>(col, row, f);
}

// A changed palette goes with the formats whose colours index it.
void CopyPalette(const WorkbookParser& source, WritableWorkbookImpl& target) {
    const PaletteRecord* palette = source.GetPalette();
    if (!palette)
        return;
    // Values 8 to 63 are 56 colours, the same number of entries the palette reader takes at most.
    // Values the registry does not know are passed over.
    for (int value = 8; value < 64; ++value) {
        const Colour& c = Colour::GetInternalColour(value);
        if (&c == &Colour::UNKNOWN)
            continue;
        const XRGB rgb = palette->GetColourRGB(value);
        target.GetFormattingRecords().SetColourRGB(c, rgb.red, rgb.green, rgb.blue);
    }
}

} // namespace

std::vector<std::string> CopyReadWorkbook(WorkbookParser& source, WritableWorkbookImpl& target) {
    std::vector<std::string> notes;
    CopyPalette(source, target);
    CopiedFormats formats(source, target);
    const int sheets = source.GetNumberOfSheets();
    // Every sheet first, so that formulas may name the ones after theirs.
    std::vector<WritableSheet*> made;
    // Created in source order, so that made[i] is the counterpart of source sheet i in the loop
    // below.
    for (int i = 0; i < sheets; ++i)
        made.push_back(target.CreateSheet(source.GetSheet(i)->GetName(), i));
    for (int i = 0; i < sheets; ++i) {
        SheetImpl& from = *source.GetSheet(i);
        WritableSheet& to = *made[static_cast<size_t>(i)];
        to.SetHidden(from.IsHidden());
        for (const ReadCell* c : from.GetCells()) {
            // May be null; a formula needs a format at once and takes the normal style instead,
            // while PlainCell settles it for itself.
            CellFormat* format = formats.Get(c->GetXFIndex());
            if (!c->GetFormula().IsEmpty()) {
                try {
                    // The target can decline a formula in two ways, by returning false or by
                    // throwing. Both end at the note below and then at the plain cell; only a cell
                    // that was taken goes on to the next.
                    if (to.AddCell(
                            std::make_unique<WFormula>(c->GetColumn(), c->GetRow(), c->GetFormula(),
                                                       format ? format : &WritableDefaults::NormalStyle())))
                        continue;
                } catch (CException&) {
                }
                // Rows and columns count from 0 inside and from 1 in the note.
                notes.push_back("sheet " + from.GetName().ToUtf8() + " row " +
                                std::to_string(c->GetRow() + 1) + " column " +
                                std::to_string(c->GetColumn() + 1) + ": formula " + c->GetFormula().ToUtf8() +
                                " kept as its value");
            }
            to.AddCell(PlainCell(*c, format));
        }
        for (const RMergedRange& m : from.GetMergedCells())
            to.MergeCells(m.firstColumn, m.firstRow, m.lastColumn, m.lastRow);
        // The last column is a 16-bit field of the file, so the loop is also held to the 256
        // columns of a sheet: a range from 250 to 300 sets 250 to 255.
        for (const RColumnInfoRecord& ci : from.GetColumnInfos())
            for (int col = ci.firstColumn; col <= ci.lastColumn && col < 256; ++col) {
                ColumnRowView view;
                view.SetSize(ci.width);
                view.SetHidden(ci.hidden);
                to.SetColumnView(col, view);
            }
        // Row records are also kept for hidden or formatted rows; only those with a height of
        // their own are applied. The height is in twentieths of a point and is rounded to whole
        // points: 255 gives 265 / 20 = 13.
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
        // Looked up again by number rather than taken from the source settings, whose object may
        // belong to the source sheet. A size made for this call lands in unregistered and is gone
        // at the end of this pass.
        const PaperSize* paper =
            s.GetPaperSize() ? PaperSize::GetPaperSize(s.GetPaperSize()->GetValue(), unregistered) : nullptr;
        const PageOrientation& orientation =
            s.GetOrientation() ? *s.GetOrientation() : PageOrientation::PORTRAIT;
        // Without a registered size the page set-up is still made, with orientation and margins
        // only.
        if (paper && !unregistered)
            to.SetPageSetup(orientation, *paper, s.GetHeaderMargin(), s.GetFooterMargin());
        else
            to.SetPageSetup(orientation, s.GetHeaderMargin(), s.GetFooterMargin());
        CString l, c, r;
        SplitSections(from.GetHeader(), l, c, r);
        to.SetHeader(l, c, r);
        // Emptied because SplitSections appends; the footer would otherwise begin with the
        // header's text.
        l.Empty(), c.Empty(), r.Empty();
        SplitSections(from.GetFooter(), l, c, r);
        to.SetFooter(l, c, r);
        for (int b : from.GetRowPageBreaks())
            to.AddRowPageBreak(b);
        // The writable workbook has no chart records to write them with.
        for (const XChart& chart : from.GetCharts())
            notes.push_back("sheet " + from.GetName().ToUtf8() + ": a chart (object " +
                            std::to_string(chart.GetObjectId()) + ") could not be copied");
        for (const RPicture& p : from.GetPictures()) {
            const std::vector<uint8_t>& bytes = source.GetPicture(p.blip);
            // Empty bytes are tested first, so no image is built from a picture the store holds no
            // data for. An image the target declines ends in the same note.
            if (bytes.empty() ||
                !to.AddImage(std::make_unique<WritableImage>(p.x, p.y, p.width, p.height, bytes)))
                notes.push_back("sheet " + from.GetName().ToUtf8() + ": a picture at column " +
                                std::to_string(platform::SaturatingCast<int>(p.x) + 1) + ", row " +
                                std::to_string(platform::SaturatingCast<int>(p.y) + 1) +
                                " could not be copied");
        }
    }
    return notes;
}
