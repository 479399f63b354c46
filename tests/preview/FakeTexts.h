#pragma once
// Interface texts from a small table a test fills; a key it lacks gives the
// caller's default, as the real tables do.

#include <map>

#include "preview/ViewerInterfaces.h"

class FakeTexts : public ILocalizedTexts {
public:
    CString GetLanguage() const override { return language; }
    void SetLanguage(const CString& code) override { language = code; }
    CString Label(int key, const CString& defaultText) const override {
        const auto found = table.find(key);
        return found == table.end() ? defaultText : found->second;
    }
    CString Message(int key, const CString& defaultText) const override { return Label(key, defaultText); }

    CString language = CString("KR");
    std::map<int, CString> table;
};
