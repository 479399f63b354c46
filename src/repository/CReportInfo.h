#pragma once
// The report's title; the exporters use it as document or sheet title.

#include "platform/Collections.h"

class CReportInfo : public CObject {
public:
    explicit CReportInfo(const CString& title = CString()) : m_title(title) {}
    CReportInfo(const CReportInfo&) = default;
    const char* GetKindName() const override { return "CReportInfo"; }

    const CString& GetTitle() const { return m_title; }
    void SetTitle(const CString& title) { m_title = title; }

private:
    CString m_title;
};
