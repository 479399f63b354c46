#include "repository/CRichTextStyleInfo.h"

int CRichTextStyleInfo::AddStyle(const TextStyleInfo& run) {
    m_runs.push_back(run);
    return static_cast<int>(m_runs.size()) - 1;
}

void CRichTextStyleInfo::InsertStyle(const TextStyleInfo& run) {
    for (size_t i = 0; i < m_runs.size(); ++i) {
        if (run.startindex < m_runs[i].startindex) {
            m_runs.insert(m_runs.begin() + static_cast<std::ptrdiff_t>(i), run);
            return;
        }
    }
    m_runs.push_back(run);
}

bool CRichTextStyleInfo::HasOwnFont(const TextStyleInfo& run) const {
    return RunHasOwnFont(run);
}

TextStyleFont CRichTextStyleInfo::GetStyleFont(const TextStyleInfo& run) const {
    TextStyleFont font;
    font.faceName = run.fontname.IsEmpty() ? m_defaults.fontname : run.fontname;
    font.style = run.fontstyle != -1 ? run.fontstyle : m_defaults.fontstyle;
    const int size = run.fontsize != -1 ? run.fontsize : m_defaults.fontsize;
    font.height = size == INT_MIN ? INT_MAX : -size;
    return font;
}
