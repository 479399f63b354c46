#pragma once
// A query script of a report with its type ("sqlPre", "sqlPost",
// "sqlPrintEnd", ...).

#include "platform/Collections.h"

class CScriptInfo : public CObject {
public:
    CScriptInfo(const CString& type, const CString& text) : m_type(type), m_text(text) {}
    CScriptInfo(const CScriptInfo&) = default;
    const char* GetKindName() const override { return "CScriptInfo"; }

    const CString& GetType() const { return m_type; }
    const CString& GetScriptText() const { return m_text; }
    void SetType(const CString& v) { m_type = v; }
    void SetScriptText(const CString& v) { m_text = v; }

private:
    CString m_type;
    CString m_text;
};
