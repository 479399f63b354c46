#pragma once
// Lists the fonts of a TrueType collection, one PostScript name per member
// in collection order. All work is done by the constructor; the file is
// closed when it returns.

#include <vector>

#include "export/PDF/TrueTypeFont.h"

class EnumerateTTC : public TrueTypeFont {
public:
    explicit EnumerateTTC(const CString& path);
    ~EnumerateTTC() override;

    void GetNames(std::vector<CString>& names) const { names = m_names; }

private:
    void FindNames();

    std::vector<CString> m_names;
};
