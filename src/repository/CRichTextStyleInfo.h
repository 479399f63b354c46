#pragma once
// Styled runs of one item text over the item's own style (the defaults). A
// run field counts as set when it differs from "not set" (face not empty,
// style and size not -1, colours not 0) or, for the flags, from the default
// of the same name; fields that are not set take the default.

#include <climits>
#include <memory>
#include <vector>

#include "output/RichTextStyle.h"
#include "platform/Collections.h"
#include "platform/WinTypes.h"

// One run over the characters startindex..endindex (inclusive, 0-based):
// the record the rich-text layout reads.
using TextStyleInfo = TextStyleRun;

// The font a run asks for, with unset parts taken from the defaults. The
// font layer turns it into a font; height is the negative of the size.
struct TextStyleFont {
    CString faceName;
    int style = 0;
    int height = 0;
};

// The layout reads it as it is, through IRichTextStyle.
class CRichTextStyleInfo : public CObject, public IRichTextStyle {
public:
    CRichTextStyleInfo() = default;
    CRichTextStyleInfo(const CRichTextStyleInfo&) = default;
    CRichTextStyleInfo& operator=(const CRichTextStyleInfo&) = default;
    const char* GetKindName() const override { return "CRichTextStyleInfo"; }

    // Appends a copy; returns its index.
    int AddStyle(const TextStyleInfo& run);
    // Inserts a copy before the first run that starts later; runs with equal
    // starts keep the order they came in.
    void InsertStyle(const TextStyleInfo& run);
    int GetStyleCount() const override { return static_cast<int>(m_runs.size()); }
    const std::vector<TextStyleInfo>& GetStyles() const { return m_runs; }
    std::vector<TextStyleInfo>& GetStyles() { return m_runs; }
    TextStyleRun GetDefaults() const override { return m_defaults; }
    TextStyleRun GetStyle(int index) const override { return m_runs.at(static_cast<size_t>(index)); }

    bool HasOwnFont(const TextStyleInfo& run) const;
    TextStyleFont GetStyleFont(const TextStyleInfo& run) const;
    // -1 when the run's flag equals the default, else 1 for on and 0 for off.
    int GetUnderlineState(const TextStyleInfo& run) const {
        return RunFlagState(run.underline, m_defaults.underline);
    }
    int GetStrikeState(const TextStyleInfo& run) const { return RunFlagState(run.strike, m_defaults.strike); }
    int GetNoHighlightState(const TextStyleInfo& run) const {
        return RunFlagState(run.bgtransparent, m_defaults.bgtransparent);
    }
    int GetSuperscriptState(const TextStyleInfo& run) const {
        return RunFlagState(run.superscript, m_defaults.superscript);
    }
    int GetSubscriptState(const TextStyleInfo& run) const {
        return RunFlagState(run.subscript, m_defaults.subscript);
    }
    // -1 when equal to the default, else the run's value.
    int GetLineHeightState(const TextStyleInfo& run) const {
        return run.lineheight == m_defaults.lineheight ? -1 : run.lineheight;
    }

    // The defaults: the item's own style (the range is not used).
    TextStyleRun m_defaults;

private:
    std::vector<TextStyleInfo> m_runs;
};

inline std::unique_ptr<CRichTextStyleInfo> CopyRichTextStyleInfo(const CRichTextStyleInfo& source) {
    return std::make_unique<CRichTextStyleInfo>(source);
}
