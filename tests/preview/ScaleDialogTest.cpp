// The zoom-percentage dialog: its texts and layout, the arrows' steps and
// limits, what OK accepts and how it corrects values outside the range.

#include "preview/ScaleDialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <optional>

#include "FakeTexts.h"
#include "WidgetTestSupport.h"
#include "platform/Notifier.h"
#include "support/NullViewerWindows.h"

namespace {

// Records the scale value the dialog hands the view.
class ScaleRecordingPreview : public NullPreview {
public:
    void SetScaleValue(int value) override { scaleValue = value; }

    std::optional<int> scaleValue;
};

QLineEdit* ScaleEdit(CScaleDialog& dialog) {
    return dialog.findChild<QLineEdit*>(QStringLiteral("230"));
}

const CString kOverMessage(u"허용범위를 초과하여 최대값으로 변경됩니다.");
const CString kUnderMessage(u"허용범위를 미달하여 최소값으로 변경됩니다.");

} // namespace

TEST(ScaleDialogTest, OpensWithTheScaleTheRangeAndTheOwnersLabels) {
    FakeTexts texts;
    texts.table[10051] = CString(u"확인");
    CScaleDialog dialog(nullptr, nullptr, 1.25f, 4.0f, &texts);
    const preview::DialogUnits& units = dialog.GetUnits();
    EXPECT_EQ(dialog.size(), units.ToPixels(127, 65));
    EXPECT_EQ(ScaleEdit(dialog)->geometry(), units.ToPixels(48, 7, 63, 12));
    EXPECT_EQ(ScaleEdit(dialog)->text(), QStringLiteral("125"));
    EXPECT_EQ(ScaleEdit(dialog)->maxLength(), 3);
    EXPECT_EQ(ScaleEdit(dialog)->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("231"))->text(),
              QStringLiteral("(범위 : 10% ~ 400%)"));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("229"))->text(), QStringLiteral("배율(%):"));
    // Labels the table lacks take their English defaults.
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("1"))->text(), QStringLiteral("확인"));
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("2"))->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(dialog.GetLargestPercent(), 400);
    zeltest::GrabAndSave(dialog, "scale-dialog");
}

TEST(ScaleDialogTest, PercentagesOfScalesDropTheFractionOnly) {
    const struct {
        float scale;
        int percent;
    } cases[] = {{0.29f, 29}, {1.255f, 125}, {0.1f, 10}, {2.5f, 250}};
    for (const auto& c : cases) {
        CScaleDialog dialog(nullptr, nullptr, c.scale, c.scale);
        EXPECT_EQ(ScaleEdit(dialog)->text(), QString::number(c.percent)) << c.scale;
        EXPECT_EQ(dialog.GetLargestPercent(), c.percent) << c.scale;
    }
}

TEST(ScaleDialogTest, ArrowsStepByTenWithinTheRange) {
    CScaleDialog dialog(nullptr, nullptr, 1.0f, 4.0f);
    const struct {
        const char* from;
        int steps;
        const char* to;
    } cases[] = {{"395", 1, "400"}, {"400", 1, "400"}, {"15", -1, "10"},
                 {"10", -1, "10"},  {"100", 1, "110"}, {"", 1, "10"}};
    for (const auto& c : cases) {
        ScaleEdit(dialog)->setText(QString::fromUtf8(c.from));
        dialog.OnDeltaPos(c.steps);
        EXPECT_EQ(ScaleEdit(dialog)->text(), QString::fromUtf8(c.to)) << c.from << " " << c.steps;
    }
    // The arrow buttons and the arrow keys in the edit step it the same way.
    ScaleEdit(dialog)->setText(QStringLiteral("200"));
    dialog.findChild<QToolButton*>(QStringLiteral("228up"))->click();
    EXPECT_EQ(ScaleEdit(dialog)->text(), QStringLiteral("210"));
    dialog.findChild<QToolButton*>(QStringLiteral("228down"))->click();
    zeltest::SendKey(ScaleEdit(dialog), Qt::Key_Down);
    EXPECT_EQ(ScaleEdit(dialog)->text(), QStringLiteral("190"));
    zeltest::SendKey(ScaleEdit(dialog), Qt::Key_Up);
    EXPECT_EQ(ScaleEdit(dialog)->text(), QStringLiteral("200"));
}

TEST(ScaleDialogTest, TheEditTakesAtMostThreeDigits) {
    CScaleDialog dialog(nullptr, nullptr, 1.0f, 4.0f);
    ScaleEdit(dialog)->clear();
    for (const char* key : {"1", "2", "x", "3", "4"})
        zeltest::SendKey(ScaleEdit(dialog), key[0] == 'x' ? Qt::Key_X : Qt::Key_0 + (key[0] - '0'),
                         QString::fromUtf8(key));
    EXPECT_EQ(ScaleEdit(dialog)->text(), QStringLiteral("123"));
}

TEST(ScaleDialogTest, OkAcceptsTheRangeAndCorrectsWhatLiesOutside) {
    const struct {
        float largest;
        const char* entered;
        bool accepted;
        const char* editAfter;
        CString message;
        int scaleValue;
    } cases[] = {
        {4.0f, "5", false, "10", kUnderMessage, 0},   {4.0f, "", false, "10", kUnderMessage, 0},
        {4.0f, "10", true, "10", CString(), 10},      {4.0f, "400", true, "400", CString(), 400},
        {4.0f, "401", false, "400", kOverMessage, 0}, {2.0f, "300", false, "200", kOverMessage, 0},
        {2.0f, "75", true, "75", CString(), 75},
    };
    for (const auto& c : cases) {
        RecordingMessageSink messages;
        platform::ScopedMessageSink scope(&messages);
        ScaleRecordingPreview view;
        CScaleDialog dialog(nullptr, &view, 1.0f, c.largest);
        ScaleEdit(dialog)->setText(QString::fromUtf8(c.entered));
        dialog.OnOK();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.entered;
        EXPECT_EQ(ScaleEdit(dialog)->text(), QString::fromUtf8(c.editAfter)) << c.entered;
        if (c.accepted) {
            EXPECT_TRUE(messages.Texts().empty()) << c.entered;
            ASSERT_TRUE(view.scaleValue.has_value()) << c.entered;
            EXPECT_EQ(*view.scaleValue, c.scaleValue);
            EXPECT_FLOAT_EQ(dialog.GetScale(), static_cast<float>(c.scaleValue) / 100.0f);
        } else {
            ASSERT_EQ(messages.Texts().size(), 1u) << c.entered;
            EXPECT_EQ(messages.Texts()[0], c.message) << c.entered;
            EXPECT_FALSE(view.scaleValue.has_value()) << c.entered;
            EXPECT_FLOAT_EQ(dialog.GetScale(), 1.0f);
        }
    }
}

TEST(ScaleDialogTest, CancelLeavesTheViewAlone) {
    ScaleRecordingPreview view;
    CScaleDialog dialog(nullptr, &view, 1.0f, 4.0f);
    ScaleEdit(dialog)->setText(QStringLiteral("300"));
    dialog.findChild<QPushButton*>(QStringLiteral("2"))->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(view.scaleValue.has_value());
}

TEST(ScaleDialogTest, RunsModallyUntilAValueIsAccepted) {
    RecordingMessageSink messages;
    platform::ScopedMessageSink scope(&messages);
    ScaleRecordingPreview view;
    CScaleDialog dialog(nullptr, &view, 1.0f, 4.0f);
    QTimer::singleShot(0, &dialog, [&dialog] {
        ScaleEdit(dialog)->setText(QStringLiteral("500"));
        dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
        // The dialog stays open with the largest value, which OK then takes.
        dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(view.scaleValue, std::optional<int>(400));
}
