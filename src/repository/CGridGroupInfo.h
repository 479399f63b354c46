#pragma once
// One group of a grid component: its group columns, the grid rows of its
// header and footer, and whether they show and repeat and whether a group
// change breaks the page.

#include <memory>

#include "platform/Collections.h"

class CGridGroupInfo : public CObject {
public:
    CGridGroupInfo(const CString& groupId, CStringArray groupColumns)
        : m_groupColumns(std::move(groupColumns)), m_groupId(groupId) {}
    CGridGroupInfo(const CGridGroupInfo&) = default;
    const char* GetKindName() const override { return "CGridGroupInfo"; }
    std::unique_ptr<CGridGroupInfo> Clone() const { return std::make_unique<CGridGroupInfo>(*this); }

    const CString& GetGroupId() const { return m_groupId; }
    const CStringArray& GetGroupColumns() const { return m_groupColumns; }
    CStringArray& GetGroupColumns() { return m_groupColumns; }
    int GetStartHeaderIndex() const { return m_startHeader; }
    int GetEndHeaderIndex() const { return m_endHeader; }
    int GetStartFooterIndex() const { return m_startFooter; }
    int GetEndFooterIndex() const { return m_endFooter; }
    int GetHeaderVisible() const { return m_headerVisible; }
    int GetFooterVisible() const { return m_footerVisible; }
    int GetPageBreak() const { return m_pageBreak; }
    int GetHeaderRepeat() const { return m_headerRepeat; }
    int GetFooterRepeat() const { return m_footerRepeat; }
    void SetGroupId(const CString& v) { m_groupId = v; }
    void SetGroupColumns(CStringArray v) { m_groupColumns = std::move(v); }
    void SetStartHeaderIndex(int v) { m_startHeader = v; }
    void SetEndHeaderIndex(int v) { m_endHeader = v; }
    void SetStartFooterIndex(int v) { m_startFooter = v; }
    void SetEndFooterIndex(int v) { m_endFooter = v; }
    void SetHeaderVisible(int v) { m_headerVisible = v; }
    void SetFooterVisible(int v) { m_footerVisible = v; }
    void SetPageBreak(int v) { m_pageBreak = v; }
    void SetHeaderRepeat(int v) { m_headerRepeat = v; }
    void SetFooterRepeat(int v) { m_footerRepeat = v; }

private:
    CStringArray m_groupColumns;
    CString m_groupId;
    // The reader always sets all of these; until then the group covers no
    // rows and shows nothing.
    int m_startHeader = -1;
    int m_endHeader = -1;
    int m_startFooter = -1;
    int m_endFooter = -1;
    int m_headerVisible = 0;
    int m_footerVisible = 0;
    int m_pageBreak = 0;
    int m_headerRepeat = 0;
    int m_footerRepeat = 0;
};
