#include "export/XLS/SpreadsheetRules.h"
#include "export/XLS/XlsPageDevice.h"
#include "output/CheckBoxMark.h"

#include <algorithm>

TextEntryLayout XlsPageDevice::GetTextEntryLayout(const PageTextEntry& entry) const {
    if (KeepsShownText(entry))
        return TextEntryLayout::ShownText;
    return entry.markup || entry.fitting ? TextEntryLayout::Text : TextEntryLayout::None;
}

void XlsPageDevice::AddTextEntry(const PageTextEntry& entry) {
    // A picture keeps no frame of its own here.
    if (entry.pictureFrame)
        return;
    CString text = LoadCellEntryState(entry);
    if (KeepsShownText(entry)) {
        SetCellType(CString(u"String"));
        SetCellFormat(CString());
        text = entry.lines;
    } else if (m_mask.IsEmpty() && m_kind.CompareNoCase(CString(u"Number")) == 0) {
        SetCellFormat(ShownDecimalsMask(text));
    }
    // A marked-up table's rows stay rows in the cell, their cells side by
    // side as the page shows them; each run keeps its look as a run of the
    // cell's rich text.
    m_runs.clear();
    if (entry.markup && entry.item.checkBox == 0 && GetMarkupLinesText(text)) {
        ArrangeMarkupLinesAsGrid();
        text = JoinMarkupLines();
        TakeStyleRuns(GetMarkupLinesStyle(), text.GetLength());
    } else if (const IRichTextStyle* style = entry.item.richTextStyle;
               style && style->GetStyleCount() > 0 && entry.item.checkBox == 0 && text == entry.text) {
        // A styled text's runs count the characters of the item's text.
        TakeStyleRuns(*style, text.GetLength());
    }
    ClearMarkupLines();
    m_indent = SpreadsheetIndentLevels(entry.item.hAlign, entry.margins.left, entry.margins.right);
    m_wrap = CellTextWraps(entry, text);
    AddText(entry.box.left, entry.box.top, entry.box.width, entry.box.height, WithCheckBoxMark(entry, text));
    m_wrap = true;
    m_runs.clear();
}

void XlsPageDevice::TakeStyleRuns(const IRichTextStyle& style, int length) {
    if (style.GetStyleCount() <= 0)
        return;
    WritableFont* cell = CellFont();
    // A run in the font of the one before it goes on as that run.
    const auto put = [&](int start, WritableFont* font) {
        if (!m_runs.empty() && m_runs.back().start == start)
            m_runs.pop_back();
        const FontRecord* before = m_runs.empty() ? cell : m_runs.back().font;
        if (font != before)
            m_runs.push_back(SharedStringRun{start, font});
    };
    const auto fontOf = [&](const TextStyleRun& run) {
        const CString face = run.fontname.IsEmpty() ? cell->GetName() : run.fontname;
        const int points =
            run.fontsize > 0 ? (m_exactFontSize ? run.fontsize : run.fontsize - 1) : cell->GetPointSize();
        const int weight = run.fontstyle == 1 || run.fontstyle == 3 ? BoldStyle::BOLD.GetValue()
                                                                    : BoldStyle::NORMAL.GetValue();
        const bool italic = run.fontstyle == 2 || run.fontstyle == 3;
        const UnderlineStyle& underline =
            run.underline ? UnderlineStyle::SINGLE : UnderlineStyle::NO_UNDERLINE;
        const Colour& colour = CellColour(run.fontcolor);
        const bool strike = run.strike != 0;
        if (cell->IsStruckOut() == strike && cell->Matches(face, points, weight, italic, colour, underline))
            return cell;
        if (WritableFont* found = FindFont(face, points, weight, italic, underline, colour, strike))
            return found;
        if (m_fonts->size() + Fonts::NUM_DEFAULT_FONTS >= static_cast<size_t>(kXlsMaxFonts)) {
            ++m_report->runsInCellFont;
            return cell;
        }
        m_fonts->push_back(std::make_unique<WFont>(face, points, weight, italic, underline, colour));
        m_fonts->back()->SetStruckOut(strike);
        return m_fonts->back().get();
    };
    int at = 0;
    for (int i = 0; i < style.GetStyleCount(); ++i) {
        const TextStyleRun run = style.GetStyle(i);
        // What lies between runs (the line breaks, a line in the entry's
        // look) is in the cell's font.
        if (run.startindex > at)
            put(at, cell);
        put(run.startindex, fontOf(run));
        at = std::max(at, run.endindex + 1);
    }
    if (at < length)
        put(at, cell);
    while (!m_runs.empty() && m_runs.back().start >= length)
        m_runs.pop_back();
}
