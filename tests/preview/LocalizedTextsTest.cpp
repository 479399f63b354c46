// The interface texts: the language follows the user's locale at first and
// changes at run time.

#include "preview/LocalizedTexts.h"

#include <gtest/gtest.h>

TEST(LocalizedTextsTest, LanguageChangesAtRunTime) {
    BasicLocalizedTexts texts;
    texts.SetLanguage(CString("KR"));
    EXPECT_EQ(texts.GetLanguage(), CString("KR"));
    EXPECT_EQ(texts.Message(1, CString("Print")), CString("Print"));
}
