#pragma once
// The interface texts of the control's windows in the user's language:
// captions, tooltips and menu texts (labels) in Korean, English and Spanish,
// and a few error messages in Korean and English.

#include <map>
#include <string_view>

#include "preview/ViewerInterfaces.h"

// Built on the user's language; the control's own instance changes language
// through its "Language" setting, a short-lived instance never does. Not
// locked: it changes only while no job of the control runs.
class LocalizedTexts : public ILocalizedTexts {
public:
    // Takes the language of the user's locale (SystemLanguage).
    LocalizedTexts();

    CString GetLanguage() const override { return m_language; }
    // The code is compared exactly: "us" is not "US" and refills the tables
    // (in English, as every code but "KR" and "ES" does).
    void SetLanguage(const CString& code) override;
    CString Label(int key, const CString& fallback) const override;
    CString Message(int key, const CString& fallback) const override;
    using ILocalizedTexts::Label;
    using ILocalizedTexts::Message;

    // The language code of a locale name such as "ko_KR.UTF-8": Korean for
    // ko, Spanish for the Spanish of Spain (es, es_ES), English otherwise.
    static CString LanguageOfLocale(std::string_view locale);
    // The language of the first locale variable set among LC_ALL,
    // LC_MESSAGES and LANG, as the C library chooses the message language;
    // English when none is set.
    static CString SystemLanguage();

private:
    void Fill();

    std::map<int, CString> m_labels;
    std::map<int, CString> m_messages;
    CString m_language;
};
