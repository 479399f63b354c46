#pragma once
// What a writer whose reader wraps every cell's text itself takes of an
// author's own text: a reader cannot be told not to wrap, so a text the
// item neither wraps nor breaks into lines goes out as the part the page
// shows of it, the engine's line cut at the box's end.

#include <string_view>

#include "output/PageEntries.h"

// The engine's line when it is the start of a one-line text that the item
// does not wrap; the text whole otherwise (also when no line was laid out).
inline CString ShownAuthoredText(const PageTextEntry& entry) {
    const std::u16string_view text = entry.text.View(), line = entry.lines.View();
    const bool oneLine =
        text.find(u'\n') == std::u16string_view::npos && line.find(u'\n') == std::u16string_view::npos;
    if (entry.item.wordWrap != 0 || entry.markup || line.empty() || !oneLine || line.size() >= text.size() ||
        text.substr(0, line.size()) != line)
        return entry.text;
    return entry.lines;
}
