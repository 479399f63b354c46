// The search dialog: its texts in the owner's language or its own, the
// buttons following the text, the find requests its buttons and the Enter
// key hand the search, and closing.

#include "preview/SearchDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <vector>

#include "FakeTexts.h"
#include "WidgetTestSupport.h"
#include "preview/LocalizedTexts.h"

namespace {

template <typename W> W* SearchControl(SearchDialog& dialog, const char* id) {
    return dialog.findChild<W*>(QString::fromUtf8(id));
}

struct SearchRecorder {
    SearchDialog::SearchCallback Callback() {
        return [this](const FindRequest& request) { requests.push_back(request); };
    }
    std::vector<FindRequest> requests;
};

} // namespace

TEST(SearchDialogTest, WithoutAnOwnerItKeepsItsOwnTexts) {
    SearchDialog dialog(nullptr, nullptr, nullptr);
    const preview::DialogUnits& units = dialog.GetUnits();
    EXPECT_EQ(dialog.size(), units.ToPixels(266, 80));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("찾기"));
    EXPECT_EQ(SearchControl<QLabel>(dialog, "244")->text(), QStringLiteral("찾을 문자(열):"));
    EXPECT_EQ(SearchControl<QLineEdit>(dialog, "222")->geometry(), units.ToPixels(58, 7, 144, 14));
    EXPECT_EQ(SearchControl<QPushButton>(dialog, "226")->geometry(), units.ToPixels(209, 59, 50, 14));
    EXPECT_FALSE(SearchControl<QPushButton>(dialog, "223")->isEnabled());
    EXPECT_FALSE(SearchControl<QPushButton>(dialog, "224")->isEnabled());
    EXPECT_TRUE(SearchControl<QCheckBox>(dialog, "242")->isChecked());
    EXPECT_FALSE(SearchControl<QCheckBox>(dialog, "240")->isChecked());
    EXPECT_FALSE(SearchControl<QCheckBox>(dialog, "241")->isChecked());
    // Without a search the buttons do nothing.
    SearchControl<QLineEdit>(dialog, "222")->setText(QStringLiteral("x"));
    dialog.OnNext();
}

TEST(SearchDialogTest, TheOwnersLabelsOrTheirEnglishDefaults) {
    FakeTexts korean;
    korean.table = {{40001, CString(u"찾기")},
                    {40002, CString(u"찾을 문자(열)")},
                    {40003, CString(u"대/소문자 구분")},
                    {40006, CString(u"다음")},
                    {10053, CString(u"닫기")}};
    LocalizedTexts english;
    const struct {
        const ILocalizedTexts* texts;
        const char* title;
        const char* findWhat;
        const char* matchCase;
        const char* wholeWord;
        const char* wrap;
        const char* next;
        const char* previous;
        const char* close;
    } cases[] = {
        {&english, "Find", "Find what:", "Match case", "Whole word only", "Wrap at the end of page", "Next",
         "Previous", "Close"},
        {&korean, "찾기", "찾을 문자(열):", "대/소문자 구분", "Whole word only", "Wrap at the end of page",
         "다음", "Previous", "닫기"},
    };
    for (const auto& c : cases) {
        SearchDialog dialog(nullptr, c.texts, nullptr);
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(SearchControl<QLabel>(dialog, "244")->text(), QString::fromUtf8(c.findWhat));
        EXPECT_EQ(SearchControl<QCheckBox>(dialog, "240")->text(), QString::fromUtf8(c.matchCase));
        EXPECT_EQ(SearchControl<QCheckBox>(dialog, "241")->text(), QString::fromUtf8(c.wholeWord));
        EXPECT_EQ(SearchControl<QCheckBox>(dialog, "242")->text(), QString::fromUtf8(c.wrap));
        EXPECT_EQ(SearchControl<QPushButton>(dialog, "223")->text(), QString::fromUtf8(c.next));
        EXPECT_EQ(SearchControl<QPushButton>(dialog, "224")->text(), QString::fromUtf8(c.previous));
        EXPECT_EQ(SearchControl<QPushButton>(dialog, "226")->text(), QString::fromUtf8(c.close));
        if (c.texts == &english) {
            const QImage picture = zeltest::GrabAndSave(dialog, "search-dialog");
            EXPECT_GT(zeltest::CountPixels(picture, SearchControl<QLabel>(dialog, "244")->geometry(),
                                           zeltest::IsDark),
                      20);
        }
    }
}

TEST(SearchDialogTest, NextAndPreviousFollowTheText) {
    SearchDialog dialog(nullptr, nullptr, nullptr);
    auto* edit = SearchControl<QLineEdit>(dialog, "222");
    zeltest::SendKey(edit, Qt::Key_A, QStringLiteral("a"));
    EXPECT_TRUE(SearchControl<QPushButton>(dialog, "223")->isEnabled());
    EXPECT_TRUE(SearchControl<QPushButton>(dialog, "224")->isEnabled());
    zeltest::SendKey(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QString());
    EXPECT_FALSE(SearchControl<QPushButton>(dialog, "223")->isEnabled());
    EXPECT_FALSE(SearchControl<QPushButton>(dialog, "224")->isEnabled());
}

TEST(SearchDialogTest, ButtonsHandTheSearchTheRequestOfTheOptions) {
    const struct {
        const char* text;
        bool matchCase;
        bool wholeWord;
        bool wrap;
        bool next;
        int expectedMatchCase;
    } cases[] = {
        {"Total", false, false, true, true, 0},     {"Total", true, true, false, false, 1},
        {"12345", false, false, true, true, 1},     {"합계", false, true, true, false, 1},
        {"합계 Sum", false, false, false, true, 0}, {"2026-12", false, false, true, true, 1},
    };
    for (const auto& c : cases) {
        SearchRecorder recorder;
        SearchDialog dialog(nullptr, nullptr, recorder.Callback());
        SearchControl<QLineEdit>(dialog, "222")->setText(QString::fromUtf8(c.text));
        SearchControl<QCheckBox>(dialog, "240")->setChecked(c.matchCase);
        SearchControl<QCheckBox>(dialog, "241")->setChecked(c.wholeWord);
        SearchControl<QCheckBox>(dialog, "242")->setChecked(c.wrap);
        SearchControl<QPushButton>(dialog, c.next ? "223" : "224")->click();
        ASSERT_EQ(recorder.requests.size(), 1u) << c.text;
        const FindRequest& request = recorder.requests[0];
        EXPECT_EQ(request.text, CString(c.text)) << c.text;
        EXPECT_EQ(request.matchCase, c.expectedMatchCase) << c.text;
        EXPECT_EQ(request.wholeWord, c.wholeWord ? 1 : 0) << c.text;
        EXPECT_EQ(request.wrap, c.wrap ? 1 : 0) << c.text;
        EXPECT_EQ(request.forward, c.next ? 1 : 0) << c.text;
        EXPECT_EQ(request.fromEnd, 0) << c.text;
    }
}

TEST(SearchDialogTest, EnterAnywhereSearchesForward) {
    SearchRecorder recorder;
    SearchDialog dialog(nullptr, nullptr, recorder.Callback());
    // Also with an empty text, when the buttons are disabled.
    zeltest::SendKey(SearchControl<QCheckBox>(dialog, "240"), Qt::Key_Return);
    ASSERT_EQ(recorder.requests.size(), 1u);
    EXPECT_EQ(recorder.requests[0].text, CString());
    EXPECT_EQ(recorder.requests[0].forward, 1);

    SearchControl<QLineEdit>(dialog, "222")->setText(QStringLiteral("abc"));
    zeltest::SendKey(SearchControl<QLineEdit>(dialog, "222"), Qt::Key_Enter);
    zeltest::SendKey(SearchControl<QPushButton>(dialog, "226"), Qt::Key_Return);
    zeltest::SendKey(SearchControl<QPushButton>(dialog, "224"), Qt::Key_Return);
    ASSERT_EQ(recorder.requests.size(), 4u);
    for (size_t i = 1; i < recorder.requests.size(); ++i) {
        EXPECT_EQ(recorder.requests[i].text, CString("abc"));
        EXPECT_EQ(recorder.requests[i].forward, 1);
    }
    EXPECT_EQ(dialog.result(), 0);
}

TEST(SearchDialogTest, CloseEndsTheDialog) {
    SearchRecorder recorder;
    SearchDialog dialog(nullptr, nullptr, recorder.Callback());
    dialog.show();
    SearchControl<QPushButton>(dialog, "226")->click();
    EXPECT_TRUE(dialog.isVisible());
    QApplication::processEvents();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(recorder.requests.empty());
}

TEST(SearchDialogTest, RunsModallyUntilClosed) {
    SearchRecorder recorder;
    SearchDialog dialog(nullptr, nullptr, recorder.Callback());
    QTimer::singleShot(0, &dialog, [&dialog] {
        SearchControl<QLineEdit>(dialog, "222")->setText(QStringLiteral("Sum"));
        SearchControl<QPushButton>(dialog, "224")->click();
        SearchControl<QPushButton>(dialog, "226")->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(recorder.requests.size(), 1u);
    EXPECT_EQ(recorder.requests[0].forward, 0);
}
