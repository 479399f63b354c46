#pragma once
// One result column of a query.

#include "platform/Collections.h"

class CColumnInfo : public CObject {
public:
    CColumnInfo(const CString& index, const CString& name, const CString& type, const CString& detail,
                const CString& comment)
        : m_index(index), m_name(name), m_type(type), m_detail(detail), m_comment(comment) {}
    CColumnInfo(const CColumnInfo&) = default;
    const char* GetKindName() const override { return "CColumnInfo"; }

    const CString& GetIndex() const { return m_index; }
    const CString& GetName() const { return m_name; }
    const CString& GetType() const { return m_type; }
    const CString& GetDetail() const { return m_detail; }
    const CString& GetComment() const { return m_comment; }
    void SetIndex(const CString& v) { m_index = v; }
    void SetName(const CString& v) { m_name = v; }
    void SetType(const CString& v) { m_type = v; }
    void SetDetail(const CString& v) { m_detail = v; }
    void SetComment(const CString& v) { m_comment = v; }

private:
    CString m_index;
    CString m_name;
    CString m_type;
    CString m_detail;
    CString m_comment;
};
