#include <algorithm>
#include <cmath>
#include <optional>

#include "export/RTF/RtfPageDevice.h"
#include "output/CheckBoxMark.h"

// The engine's own lines, the author's text too: each line is a line of the
// frame, so that a reader shows the lines the report has, only those the box
// shows, instead of wrapping the text again. A cross table's value and
// vertical text (whose engine lines are cut for a horizontal box) whole.
TextEntryLayout RtfPageDevice::GetTextEntryLayout(const PageTextEntry& entry) const {
    return entry.tableCell || entry.item.textDirection != 0 ? TextEntryLayout::None : TextEntryLayout::Text;
}

void RtfPageDevice::AddTextEntry(const PageTextEntry& entry) {
    // A picture keeps no frame of its own here.
    if (entry.pictureFrame)
        return;
    LoadTextEntryState(entry);
    // The engine's lines keep its distance, so that they stand where the
    // page has them.
    const float pitch = GetWrappedLinePitch();
    SetWrappedLinePitch(0);
    const bool engineLines = GetTextEntryLayout(entry) == TextEntryLayout::Text;
    m_linePitch = pitch > 0 && engineLines && !entry.markup ? static_cast<int>(std::lround(pitch * 20)) : 0;
    CString source = TextEntrySource(entry);
    // Marked-up lines each as tall as the page sets them (their largest
    // run's line; the item's spacing is not among them), one paragraph
    // each.
    // Their runs keep their own looks.
    const IRichTextStyle* style = entry.item.richTextStyle;
    RichTextStyleData markupStyle;
    if (entry.markup && engineLines)
        if (std::optional<CString> lines = GetMarkupLinesText(source)) {
            source = *lines;
            for (const MarkupTextLine& line : GetMarkupLines())
                m_lineHeights.push_back(std::max(line.height, 1) * 20);
            markupStyle = GetMarkupLinesStyle();
            if (entry.item.checkBox == 0 && markupStyle.GetStyleCount() > 0)
                style = &markupStyle;
            // A table's cells stand in a table of the format's own: the
            // item becomes a text box, which can hold one.
            if (entry.item.checkBox == 0 && MarkupLinesHoldTable(GetMarkupLines()))
                m_markupBlocks = MarkupTextBlocks(GetMarkupLines());
        }
    ClearMarkupLines();
    AddText(entry.box.left, entry.box.top, entry.box.width, entry.box.height, WithCheckBoxMark(entry, source),
            style, entry.margins);
    m_linePitch = 0;
    m_lineHeights.clear();
    m_markupBlocks.clear();
}
