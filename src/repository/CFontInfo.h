#pragma once
// A common font of a report definition; items refer to it by position.

#include "platform/Collections.h"

class CFontInfo : public CObject {
public:
    CFontInfo(const CString& name, int size, int style) : m_name(name), m_size(size), m_style(style) {}
    CFontInfo(const CFontInfo&) = default;
    const char* GetKindName() const override { return "CFontInfo"; }

    const CString& GetName() const { return m_name; }
    int GetSize() const { return m_size; }
    // 0 regular, 1 bold, 2 italic, 3 bold italic.
    int GetStyle() const { return m_style; }
    void SetName(const CString& v) { m_name = v; }
    void SetSize(int v) { m_size = v; }
    void SetStyle(int v) { m_style = v; }

private:
    CString m_name;
    int m_size;
    int m_style;
};
