// The runtime settings: SetVariable and GetVariable (the keys are
// ControlSettings'), the language switch, and the three language-font
// settings.

#include <string>
#include <utility>

#include "control/ControlPropertyTable.h"
#include "control/ZelViewerXCtrl.h"
#include "control/ZelViewerXSettingKeys.h"
#include "supporter/StrUtil.h"
#include "supporter/StringSplit.h"

void CZelViewerXCtrl::DecodeLocations(CString (*decode)(const CString&)) {
    for (CString* p : {&m_settings.Properties().ZelServerURL, &m_settings.Properties().fileURL,
                       &m_settings.Properties().servletRootURL, &m_settings.Properties().servletURL1,
                       &m_settings.Properties().servletURL2, &m_settings.Properties().jrfFileDir,
                       &m_settings.Properties().jrfFileName, &m_settings.Properties().datasource})
        *p = decode(*p);
    m_settings.RunValues().fileURL = m_settings.Properties().fileURL;
    m_settings.RunValues().servletRootURL = m_settings.Properties().servletRootURL;
    m_settings.RunValues().servletURL1 = m_settings.Properties().servletURL1;
    m_settings.RunValues().servletURL2 = m_settings.Properties().servletURL2;
    m_settings.RunValues().execType = m_settings.Properties().execType;
    m_settings.RunValues().jrfFileName = m_settings.Properties().jrfFileName;
    m_settings.RunValues().datasource = m_settings.Properties().datasource;
    m_settings.RunValues().jrfFileDir = m_settings.RunValues().execType == CString("TYPE0")
                                            ? ResolveJrfFileDir(m_settings.Properties().jrfFileDir)
                                            : m_settings.Properties().jrfFileDir;
}

const std::vector<std::string>& CZelViewerXCtrl::GetSettableNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const ControlProperty& property : GetControlPropertyTable())
            n.emplace_back(property.name);
        for (std::string& key : ZelViewerXSettingKeys::SettableKeyNames())
            n.push_back(std::move(key));
        return n;
    }();
    return names;
}

const std::vector<std::string>& CZelViewerXCtrl::GetFlagNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const ControlProperty& property : GetControlPropertyTable())
            if (property.GetDispType() == DispType::Bool)
                n.emplace_back(property.name);
        for (std::string& key : ZelViewerXSettingKeys::FlagKeyNames())
            n.push_back(std::move(key));
        return n;
    }();
    return names;
}

void CZelViewerXCtrl::SetVariable(const CString& key, const CString& value) {
    m_jobs.WaitForAll();
    ZelViewerXSettingKeys::SetKey(*this, key, value);
}

CString CZelViewerXCtrl::GetVariable(const CString& key) {
    return ZelViewerXSettingKeys::GetKey(*this, key);
}

void CZelViewerXCtrl::SwitchLanguage(const CString& value) {
    CString code = value.CompareNoCase(CString("KR")) == 0   ? CString("KR")
                   : value.CompareNoCase(CString("ES")) == 0 ? CString("ES")
                                                             : CString("US");
    if (code == m_pLocalizedTexts->GetLanguage())
        return;
    m_pLocalizedTexts->SetLanguage(code);
    LoadToolbarTexts();
}

void CZelViewerXCtrl::LoadToolbarTexts() {
    static const std::pair<int, const char*> kToolbarTexts[15] = {
        {10101, "Export File"},   {10102, "Print"},       {10103, "Print Setup"}, {10104, "First Page"},
        {10105, "Previous Page"}, {10106, "Next Page"},   {10107, "Last Page"},   {10108, "Zoom In"},
        {10109, "Zoom Out"},      {10110, "Full Screen"}, {10111, "Margin"},      {10112, "Refresh"},
        {10125, "Show List"},     {10113, "Exit"},        {10126, "Search"},
    };
    for (int i = 0; i < 15; ++i)
        m_display.ToolbarTexts()[i] =
            m_pLocalizedTexts->Label(kToolbarTexts[i].first, CString(kToolbarTexts[i].second));
}

namespace {

// Applies "code=face" pieces separated by ","; malformed pieces are skipped.
template <class Apply> void ForEachFacePiece(const CString& value, Apply apply) {
    if (value.IsEmpty())
        return;
    StringSplit split(value, CString(","), false);
    for (int i = 0; i < split.GetCount(); ++i) {
        CString piece = split.GetToken(i);
        int eq = piece.Find(u'=');
        if (eq <= 0)
            continue;
        CString code = piece.Left(eq), face = piece.Mid(eq + 1);
        code.Trim();
        face.Trim();
        if (code.IsEmpty() || face.IsEmpty())
            continue;
        code.MakeUpper();
        apply(code, face);
    }
}

} // namespace

void CZelViewerXCtrl::SetLanguageFonts(const CString& value) {
    ForEachFacePiece(
        value, [this](const CString& code, const CString& face) { m_pScriptFonts->SetFont(code, face); });
}

void CZelViewerXCtrl::AddLanguageFonts(const CString& value) {
    ForEachFacePiece(
        value, [this](const CString& code, const CString& face) { m_pScriptFonts->AddScript(code, face); });
}

void CZelViewerXCtrl::AddLanguageUnicodeRanges(const CString& value) {
    try {
        if (value.IsEmpty())
            return;
        int eq = value.Find(u'=');
        if (eq < 0)
            return;
        int comma = value.Find(u',', eq + 1);
        if (comma < 0)
            return;
        CString code = value.Left(eq), first = value.Mid(eq + 1, comma - eq - 1), last = value.Mid(comma + 1);
        code.Trim();
        first.Trim();
        last.Trim();
        if (code.IsEmpty() || first.IsEmpty() || last.IsEmpty())
            return;
        CString a = UnescapeText(CString("\\u") + first.Right(4));
        CString b = UnescapeText(CString("\\u") + last.Right(4));
        if (a.GetLength() != 1 || b.GetLength() != 1)
            return;
        code.MakeUpper();
        m_pScriptFonts->AddRange(code, a[0], b[0]);
    } catch (CException&) {
        // A range that cannot be read has no effect.
    }
}

void CZelViewerXCtrl::HandleLinkButton(const CString& fileName, const CString& argument) {
    SetVariable(CString("PluginScript"), fileName);
    FireLinkButtonDown(fileName, argument);
}
