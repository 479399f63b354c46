#include "engine/EngineServices.h"

#include "document/ZelDocument.h"

std::unique_ptr<ZelDocument> IExportService::MakeDocument(IEngineContext&, IReportForm*, int,
                                                          CString& error) {
    error = CString("Building a page document is not available.");
    return nullptr;
}

bool BasicScriptFontTable::SetFont(const CString& code, const CString& face) {
    auto it = m_faces.find(code);
    if (it == m_faces.end())
        return false;
    it->second = face;
    return true;
}

bool BasicScriptFontTable::AddScript(const CString& code, const CString& face) {
    if (m_faces.find(code) == m_faces.end())
        m_codes.Add(code);
    m_faces[code] = face;
    return true;
}

bool BasicScriptFontTable::AddRange(const CString& code, uint16_t first, uint16_t last) {
    if (m_faces.find(code) == m_faces.end())
        return false;
    m_ranges[code].push_back(static_cast<uint32_t>(first) | (static_cast<uint32_t>(last) << 16));
    return true;
}

CString BasicScriptFontTable::GetFace(const CString& code) const {
    auto it = m_faces.find(code);
    return it == m_faces.end() ? CString() : it->second;
}

std::vector<uint32_t> BasicScriptFontTable::GetRanges(const CString& code) const {
    auto it = m_ranges.find(code);
    return it == m_ranges.end() ? std::vector<uint32_t>() : it->second;
}
