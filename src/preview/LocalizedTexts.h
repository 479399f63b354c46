#pragma once
// The interface texts of the control's windows in the user's language.

#include "preview/ViewerInterfaces.h"

// Until the preview's tables are there: the language is kept, every text is
// its default. The first language follows the user's locale setting.
class BasicLocalizedTexts : public ILocalizedTexts {
public:
    BasicLocalizedTexts();
    CString GetLanguage() const override { return m_language; }
    void SetLanguage(const CString& code) override { m_language = code; }
    CString Message(int, const CString& defaultText) const override { return defaultText; }

private:
    CString m_language;
};
