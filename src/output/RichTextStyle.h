#pragma once
// What the rich-text layout reads of an item's text style: the style's
// defaults and its styled runs. The report model keeps them in its own
// classes and hands the layout a view through IRichTextStyle.
//
// A run field counts as set when the face is not empty, the style and size
// are not -1, the colours are not 0, and the flags and line height differ
// from the default's; fields not set take the default.

#include <vector>

#include "platform/CString.h"
#include "platform/GdiTypes.h"

// One run over the characters startindex..endindex; the model keeps its runs
// in this record too.
struct TextStyleRun {
    TextStyleRun() = default;
    TextStyleRun(int start, int end) : startindex(start), endindex(end) {}

    int startindex = 0;
    int endindex = 0; // inclusive
    CString fontname;
    int fontstyle = -1;
    int fontsize = -1;
    COLORREF fontcolor = 0;
    int underline = 0;
    int strike = 0;
    COLORREF bgcolor = 0;
    int bgtransparent = 1; // no highlight
    int superscript = 0;
    int subscript = 0;
    int lineheight = 0;
};

class IRichTextStyle {
public:
    virtual ~IRichTextStyle() = default;
    // The style's own values (the range is not used).
    virtual TextStyleRun GetDefaults() const = 0;
    virtual int GetStyleCount() const = 0;
    virtual TextStyleRun GetStyle(int index) const = 0;
};

// A style held by value, for callers that build one on the spot.
class RichTextStyleData : public IRichTextStyle {
public:
    TextStyleRun defaults;
    std::vector<TextStyleRun> runs;

    TextStyleRun GetDefaults() const override { return defaults; }
    int GetStyleCount() const override { return static_cast<int>(runs.size()); }
    TextStyleRun GetStyle(int index) const override { return runs.at(static_cast<size_t>(index)); }
};

// The state of a flag for a run: -1 when it equals the default, else 1 when
// set and 0 when clear.
int RunFlagState(int runValue, int defaultValue);
// True when the run sets its face, style or size.
bool RunHasOwnFont(const TextStyleRun& run);
// The run's font as FillLogFont makes it, unset fields from the defaults.
LOGFONTW RunStyleFont(const TextStyleRun& run, const TextStyleRun& defaults);
