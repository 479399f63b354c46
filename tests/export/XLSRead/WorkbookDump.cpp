/*
 * Writes a parsed workbook as text, one line per fact, so that it can be compared as a string.
 * Workbook lines come first, then for each sheet its cells, merged ranges, column widths and row
 * heights, followed by settings and the remaining details. With valuesOnly, the workbook lines,
 * the cells' formulas and formats, and everything from the settings on are left out. The helpers
 * make the text uniform: Quoted keeps a string on one line, Number fixes the precision and Kind
 * sorts cell types into a few words. Nothing is kept between calls.
 */
#include "WorkbookDump.h"

#include "export/XLS/read/WorkbookParser.h"

#include <cstdio>
#include <iterator>
#include <map>

namespace xlsdump {
namespace {

std::string Quoted(const CString& s) {
    std::string out = "\"";
    char buf[8];
    for (char16_t c : s.Str()) {
        if (c == u'"' || c == u'\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
            out += buf;
        }
    }
    return out + "\"";
}

std::string Number(double v) {
    char buf[40];
    // Fifteen significant digits hide noise in the last bits: 0.1 + 0.2 prints as 0.3. Whole
    // numbers get no decimal point.
    snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

// The kinds xlrd gives a cell: formulas are the kind of their result.
std::string Kind(const ReadCell& c) {
    // Types are compared by address, against the shared CellType constants.
    const CellType* t = c.GetType();
    // Tested before the types, so that a date is not printed as a plain number. The value written
    // is still the number behind the date.
    if (c.IsDate())
        return "date " + Number(c.GetValue());
    if (t == &CellType::LABEL || t == &CellType::STRING_FORMULA)
        return "text " + Quoted(c.GetString());
    if (t == &CellType::NUMBER || t == &CellType::NUMBER_FORMULA)
        return "number " + Number(c.GetValue());
    if (t == &CellType::BOOLEAN || t == &CellType::BOOLEAN_FORMULA)
        return std::string("bool ") + (c.GetBooleanValue() ? "1" : "0");
    if (t == &CellType::ERROR_ || t == &CellType::FORMULA_ERROR)
        return "error " + std::to_string(c.GetErrorCode());
    // Any type not named above ends up here too, so a new cell type needs its own test to be
    // visible.
    return "blank";
}

} // namespace

std::string Dump(WorkbookParser& workbook, bool valuesOnly) {
    std::string out;
    if (!valuesOnly) {
        out += std::string("workbook biff") + (workbook.IsBiff8() ? "8" : "7") +
               " datemode=" + (workbook.IsNineteenFour() ? "1904" : "1900") +
               " protected=" + (workbook.IsProtected() ? "1" : "0") + "\n";
        for (const RNameRecord& n : workbook.GetNames())
            out += "name " + Quoted(n.name) + " sheet=" + std::to_string(n.sheet) + " " + Quoted(n.formula) +
                   "\n";
        for (const std::string& w : workbook.GetWarnings())
            out += "warning " + w + "\n";
    }
    for (int i = 0; i < workbook.GetNumberOfSheets(); ++i) {
        SheetImpl& s = *workbook.GetSheet(i);
        out += "sheet " + std::to_string(i) + " " + Quoted(s.GetName()) +
               " hidden=" + (s.IsHidden() ? "1" : "0") + "\n";
        for (const ReadCell* c : s.GetCells()) {
            out +=
                "cell " + std::to_string(c->GetRow()) + " " + std::to_string(c->GetColumn()) + " " + Kind(*c);
            if (!valuesOnly) {
                // Asks for the formula text only when the cell has formula data.
                if (!c->GetFormulaData().empty())
                    out += " formula=" + Quoted(c->GetFormula());
                const CString format = workbook.GetFormatString(c->GetXFIndex());
                // General is left out, so a format appears only where it differs from the default.
                if (format != CString("General"))
                    out += " format=" + Quoted(format);
                if (c->IsDate())
                    out += " shown=" + Quoted(c->GetContents());
            }
            out += "\n";
        }
        for (const RMergedRange& m : s.GetMergedCells())
            out += "merge " + std::to_string(m.firstRow) + " " + std::to_string(m.lastRow) + " " +
                   std::to_string(m.firstColumn) + " " + std::to_string(m.lastColumn) + "\n";
        // Runs of columns with the same width, however the records cut them.
        std::map<int, std::string> widths;
        // Spreads the records over single columns; where they overlap, the later one wins. Columns
        // from 256 on are ignored, even if a record reaches further.
        for (const RColumnInfoRecord& c : s.GetColumnInfos())
            for (int col = c.firstColumn; col <= c.lastColumn && col < 256; ++col)
                widths[col] = std::to_string(c.width) + (c.hidden ? " hidden" : "");
        // Joins neighbours with equal text. Columns 0 to 2 and 4, all of one width, give "0-2" and
        // "4-4", because the missing column 3 ends the run. The hidden mark is part of the text,
        // so hidden and visible columns never share a run.
        for (auto it = widths.begin(); it != widths.end();) {
            auto last = it;
            // The end test has to come first, since the other two conditions read the next entry.
            while (std::next(last) != widths.end() && std::next(last)->first == last->first + 1 &&
                   std::next(last)->second == it->second)
                ++last;
            out += "colwidth " + std::to_string(it->first) + "-" + std::to_string(last->first) + " " +
                   it->second + "\n";
            it = std::next(last);
        }
        // Rows with a default height are skipped; a row of zero height is listed as hidden.
        for (const RRowRecord& r : s.GetRowRecords())
            if (r.customHeight || r.zeroHeight)
                out += "rowheight " + std::to_string(r.row) + " " + std::to_string(r.height) +
                       (r.zeroHeight ? " hidden" : "") + "\n";
        // Anything added below this point is missing from a values-only dump.
        if (valuesOnly)
            continue;
        // A sheet without a paper size is printed as paper=0.
        const SheetSettings& st = s.GetSettings();
        out += "settings rows=" + std::to_string(s.GetRows()) + " columns=" + std::to_string(s.GetColumns()) +
               " frozen=" + std::to_string(st.GetVerticalFreeze()) + "," +
               std::to_string(st.GetHorizontalFreeze()) + " zoom=" + std::to_string(st.GetZoomFactor()) +
               " orientation=" +
               (st.GetOrientation() == &PageOrientation::LANDSCAPE ? "landscape" : "portrait") +
               " paper=" + std::to_string(st.GetPaperSize() ? st.GetPaperSize()->GetValue() : 0) +
               " scale=" + std::to_string(st.GetScaleFactor()) + " margins=" + Number(st.GetLeftMargin()) +
               "," + Number(st.GetRightMargin()) + "," + Number(st.GetTopMargin()) + "," +
               Number(st.GetBottomMargin()) + " grid=" + (st.GetShowGridLines() ? "1" : "0") +
               " protected=" + (st.IsProtected() ? "1" : "0") + "\n";
        // One filled text is enough for the line; the other is then shown as an empty pair of
        // quotes.
        if (!s.GetHeader().IsEmpty() || !s.GetFooter().IsEmpty())
            out += "headerfooter " + Quoted(s.GetHeader()) + " " + Quoted(s.GetFooter()) + "\n";
        for (int b : s.GetRowPageBreaks())
            out += "pagebreak " + std::to_string(b) + "\n";
        for (const RHyperlinkRecord& h : s.GetHyperlinks())
            out += "link " + std::to_string(h.firstRow) + " " + std::to_string(h.firstColumn) + " " +
                   Quoted(h.url) + " " + Quoted(h.location) + "\n";
        // The picture names its image by an index into the workbook, and only the size of the
        // image data is printed, not its contents.
        for (const RPicture& p : s.GetPictures())
            out += "picture " + Number(p.x) + " " + Number(p.y) + " " + Number(p.width) + " " +
                   Number(p.height) + " bytes=" + std::to_string(workbook.GetPicture(p.blip).size()) + "\n";
        for (const std::string& w : s.GetWarnings())
            out += "warning " + w + "\n";
    }
    return out;
}

} // namespace xlsdump
