#pragma once
// Fallback faces by script for multi-language PDF output: a character that
// the item's own font cannot show is drawn with the face of the first script
// (in the order scripts were added) whose ranges hold the character and
// whose face has a glyph for it.
//
// Built in: KR Gulim (Hangul), JP MS Gothic (kana, CJK symbols, full-width
// forms, unified ideographs), CN SimSun (ideographs and extension A), CNEXT
// MingLiU-ExtB (high surrogates: the supplementary ideographs). The
// control's settings replace faces, add scripts and add ranges; entries are
// never removed.
//
// The table is read while drawing and changed only by settings, which the
// control never applies while a job draws; it has no lock of its own.

#include <cstdint>
#include <map>
#include <vector>

#include "platform/CDC.h"
#include "platform/CString.h"

struct UNICODE_RANGE {
    uint16_t first = 0;
    uint16_t last = 0; // inclusive
};

struct ScriptFontEntry {
    CString face;
    std::vector<UNICODE_RANGE> ranges;
};

class ScriptFontTable {
public:
    ScriptFontTable() = default;

    // 1 when the script exists (its face is replaced, its ranges stay), else 0.
    int SetScriptFace(const CString& code, const CString& face);
    // As SetScriptFace; an unknown script is added at the end without ranges.
    void AddScriptFace(const CString& code, const CString& face);
    // 1 when the script exists and the range was appended, else 0.
    int AddScriptRange(const CString& code, uint16_t first, uint16_t last);

    const ScriptFontEntry* FindScript(const CString& code) const;
    // Script codes in the order they were added.
    const std::vector<CString>& GetOrder() const { return m_order; }

private:
    std::map<CString, ScriptFontEntry> m_entries;
    std::vector<CString> m_order;
};

// Fills the table with the built-in scripts.
void BuildScriptFontTable(ScriptFontTable& table);

// The face that has a glyph for the code unit (a character outside the
// basic plane is asked for by its high surrogate), or empty text.
CString FindFallbackFace(const ScriptFontTable& table, CDC* dc, char16_t ch);
// 1 when the font selected into the device covers the code unit; 0 also for
// no device or when the font's coverage cannot be read.
int HasGlyph(CDC* dc, char16_t ch);
