// The interface texts: labels in Korean, English and Spanish, messages in
// Korean and English, the first language from the user's locale and the
// switch at run time.

#include "preview/LocalizedTexts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// Sets the locale variables for one test and puts the old values back.
class LocaleEnvironment {
public:
    LocaleEnvironment(const char* all, const char* messages, const char* lang) {
        Set("LC_ALL", all);
        Set("LC_MESSAGES", messages);
        Set("LANG", lang);
    }
    ~LocaleEnvironment() {
        for (const auto& [name, value] : m_saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

LocalizedTexts TextsIn(const char* code) {
    LocalizedTexts texts;
    texts.SetLanguage(CString(code));
    return texts;
}

// The keys under which a table holds a text, found by asking for every key
// of the ranges the tables use.
std::set<int> LabelKeys(const LocalizedTexts& texts) {
    std::set<int> keys;
    for (int key = 1; key < 50000; ++key)
        if (!texts.Label(key).IsEmpty())
            keys.insert(key);
    return keys;
}

std::set<int> MessageKeys(const LocalizedTexts& texts) {
    std::set<int> keys;
    for (int key = -50000; key < 0; ++key)
        if (!texts.Message(key).IsEmpty())
            keys.insert(key);
    return keys;
}

} // namespace

TEST(LocalizedTextsTest, TextsByLanguage) {
    const CString fallback("fallback");
    struct Case {
        const char* language;
        bool message;
        int key;
        const char* expected;
    } cases[] = {
        {"US", false, 10003, "Name"},
        {"KR", false, 10003, "이름"},
        {"ES", false, 10003, "Nombre"},
        {"US", false, 10105, "Previous Page"},
        {"ES", false, 10105, "Pagina anterior"},
        {"ES", false, 10108, "Aumentar el zoom"},
        {"KR", false, 10116, "Export Option"},
        {"ES", false, 10305, "Página original …"},
        {"US", false, 40008, "We couldn’t find what you were looking for."},
        {"KR", false, 40009, "더 이상 찾는 내용이 없습니다."},
        // Spanish has no search texts: the caller's own stands in.
        {"ES", false, 10126, "fallback"},
        {"ES", false, 40001, "fallback"},
        {"ES", false, 40009, "fallback"},
        {"US", false, 10009, "fallback"},
        // Messages and labels are apart: one table's key misses in the other.
        {"US", true, 10003, "fallback"},
        {"US", false, -10003, "fallback"},
        {"US", true, -10003, "We cannot find the report file"},
        {"KR", true, -10003, "해당 리포트가 존재하지 않습니다."},
        {"ES", true, -20001, "File is aleady open."},
        {"US", true, -10002, "Query timeout!\nPlease contact a system manager."},
        {"KR", true, -10004, "컬럼 수가 너무 많습니다(256컬럼 이상). \n일부 셀이 무시될 수 있습니다."},
    };
    for (const Case& c : cases) {
        const LocalizedTexts texts = TextsIn(c.language);
        const CString got = c.message ? texts.Message(c.key, fallback) : texts.Label(c.key, fallback);
        EXPECT_EQ(got, CString(c.expected)) << c.language << " " << c.key;
        // Without a fallback an absent key reads as the empty text.
        const CString bare = c.message ? texts.Message(c.key) : texts.Label(c.key);
        EXPECT_EQ(bare, got == fallback ? CString() : got) << c.language << " " << c.key;
    }
}

TEST(LocalizedTextsTest, EveryLanguageHoldsTheSameKeys) {
    const std::set<int> english = LabelKeys(TextsIn("US"));
    EXPECT_EQ(english.size(), 77u);
    EXPECT_EQ(LabelKeys(TextsIn("KR")), english);
    std::set<int> spanish = english;
    for (int key : {10126, 40001, 40002, 40003, 40004, 40005, 40006, 40007, 40008, 40009})
        spanish.erase(key);
    EXPECT_EQ(LabelKeys(TextsIn("ES")), spanish);

    const std::set<int> messages{-20001, -10004, -10003, -10002, -10001};
    for (const char* language : {"US", "KR", "ES"})
        EXPECT_EQ(MessageKeys(TextsIn(language)), messages) << language;
}

TEST(LocalizedTextsTest, LanguageSwitchRefillsBothTables) {
    LocalizedTexts texts = TextsIn("KR");
    EXPECT_EQ(texts.GetLanguage(), CString("KR"));
    EXPECT_EQ(texts.Label(10113), CString("종료"));
    texts.SetLanguage(CString("KR"));
    EXPECT_EQ(texts.Label(10113), CString("종료"));

    // Spanish labels, English messages.
    texts.SetLanguage(CString("ES"));
    EXPECT_EQ(texts.Label(10113), CString("Salir"));
    EXPECT_EQ(texts.Message(-20001), CString("File is aleady open."));

    texts.SetLanguage(CString("KR"));
    EXPECT_EQ(texts.Message(-20001), CString("파일이 이미 열려 있습니다."));

    // The code is kept as given and compared exactly; any code but KR and
    // ES reads English.
    for (const char* code : {"us", "kr", "JP", ""}) {
        texts.SetLanguage(CString(code));
        EXPECT_EQ(texts.GetLanguage(), CString(code));
        EXPECT_EQ(texts.Label(10113), CString("Exit")) << code;
        EXPECT_EQ(texts.Message(-20001), CString("File is aleady open.")) << code;
    }
}

TEST(LocalizedTextsTest, FirstLanguageFromTheLocale) {
    struct Case {
        const char* locale;
        const char* code;
    } locales[] = {
        {"ko_KR.UTF-8", "KR"}, {"ko_KR", "KR"},     {"ko", "KR"},          {"es_ES.UTF-8", "ES"},
        {"es_ES@euro", "ES"},  {"es", "ES"},        {"es_MX.UTF-8", "US"}, {"en_US.UTF-8", "US"},
        {"ja_JP.UTF-8", "US"}, {"C.UTF-8", "US"},   {"POSIX", "US"},       {"", "US"},
        {"kok_IN", "US"},      {"esperanto", "US"},
    };
    for (const Case& c : locales)
        EXPECT_EQ(LocalizedTexts::LanguageOfLocale(c.locale), CString(c.code)) << c.locale;

    struct EnvCase {
        const char* all;
        const char* messages;
        const char* lang;
        const char* code;
    } environments[] = {
        {nullptr, nullptr, "ko_KR.UTF-8", "KR"},
        {nullptr, "es_ES.UTF-8", "ko_KR.UTF-8", "ES"},
        {"en_US.UTF-8", "es_ES.UTF-8", "ko_KR.UTF-8", "US"},
        // An empty variable counts as not set.
        {"", "", "ko_KR.UTF-8", "KR"},
        {nullptr, nullptr, nullptr, "US"},
    };
    for (const EnvCase& e : environments) {
        LocaleEnvironment environment(e.all, e.messages, e.lang);
        EXPECT_EQ(LocalizedTexts::SystemLanguage(), CString(e.code)) << e.lang;
        LocalizedTexts texts;
        EXPECT_EQ(texts.GetLanguage(), CString(e.code)) << e.lang;
    }
    LocaleEnvironment korean(nullptr, nullptr, "ko_KR.UTF-8");
    EXPECT_EQ(LocalizedTexts().Label(10201), CString("폭 맞춤"));
}
