#include "output/ScriptFontTable.h"

#include "output/ReportFont.h"

int ScriptFontTable::SetScriptFace(const CString& code, const CString& face) {
    auto it = m_entries.find(code);
    if (it == m_entries.end())
        return 0;
    it->second.face = face;
    return 1;
}

void ScriptFontTable::AddScriptFace(const CString& code, const CString& face) {
    if (SetScriptFace(code, face))
        return;
    ScriptFontEntry entry;
    entry.face = face;
    m_entries.emplace(code, std::move(entry));
    m_order.push_back(code);
}

int ScriptFontTable::AddScriptRange(const CString& code, uint16_t first, uint16_t last) {
    auto it = m_entries.find(code);
    if (it == m_entries.end())
        return 0;
    it->second.ranges.push_back(UNICODE_RANGE{first, last});
    return 1;
}

const ScriptFontEntry* ScriptFontTable::FindScript(const CString& code) const {
    auto it = m_entries.find(code);
    return it == m_entries.end() ? nullptr : &it->second;
}

void BuildScriptFontTable(ScriptFontTable& table) {
    table.AddScriptFace(CString("KR"), CString("Gulim"));
    table.AddScriptRange(CString("KR"), 0x3130, 0x318F);
    table.AddScriptRange(CString("KR"), 0xAC00, 0xD7AF);
    table.AddScriptFace(CString("JP"), CString("MS Gothic"));
    table.AddScriptRange(CString("JP"), 0x3000, 0x303F);
    table.AddScriptRange(CString("JP"), 0x3040, 0x309F);
    table.AddScriptRange(CString("JP"), 0x30A0, 0x30FF);
    table.AddScriptRange(CString("JP"), 0x31F0, 0x31FF);
    table.AddScriptRange(CString("JP"), 0xFF00, 0xFFEF);
    table.AddScriptRange(CString("JP"), 0x4E00, 0x9FAF);
    table.AddScriptFace(CString("CN"), CString("SimSun"));
    table.AddScriptRange(CString("CN"), 0x3400, 0x4DBF);
    table.AddScriptRange(CString("CN"), 0x4E00, 0x9FFF);
    table.AddScriptFace(CString("CNEXT"), CString("MingLiU-ExtB"));
    table.AddScriptRange(CString("CNEXT"), 0xD800, 0xDB7F);
}

int HasGlyph(CDC* dc, char16_t ch) {
    if (!dc || !dc->GetSafeHdc())
        return 0;
    std::vector<WCRANGE> ranges;
    if (dc->GetFontUnicodeRanges(&ranges) == 0)
        return 0;
    for (const WCRANGE& r : ranges)
        if (r.wcLow <= ch && ch < r.wcLow + r.cGlyphs)
            return 1;
    return 0;
}

CString FindFallbackFace(const ScriptFontTable& table, CDC* dc, char16_t ch) {
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CString result;
    for (const CString& code : table.GetOrder()) {
        const ScriptFontEntry* entry = table.FindScript(code);
        if (!entry)
            continue;
        for (const UNICODE_RANGE& range : entry->ranges) {
            if (ch < range.first || ch > range.last)
                continue;
            LOGFONTW lf;
            lf.lfHeight = 10;
            CopyFaceName(lf, entry->face);
            CFont font;
            font.CreateFontIndirect(&lf);
            CFont* old = memory.SelectObject(&font);
            int has = HasGlyph(&memory, ch);
            if (old)
                memory.SelectObject(old);
            if (has) {
                result = entry->face;
                break;
            }
        }
        if (!result.IsEmpty())
            break;
    }
    memory.DeleteDC();
    return result;
}
