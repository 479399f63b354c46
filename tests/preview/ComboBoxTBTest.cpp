// The flat toolbar list: one command per user change of the selection,
// none for changes made by code, a fixed field height, and its flat look.

#include "preview/ComboBoxTB.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <vector>

#include "preview/ToolbarTestSupport.h"

namespace {

class CommandRecorder : public QWidget, public ICommandTarget {
public:
    void OnCommand(UINT command) override { commands.push_back(command); }
    std::vector<UINT> commands;
};

struct ListFixture {
    ListFixture() {
        parent.resize(200, 60);
        EXPECT_TRUE(list.Create(QRect(10, 5, 80, 12), &parent, 32784));
        list.addItems({"1", "2", "3"});
        parent.show();
    }
    CommandRecorder parent;
    CComboBoxTB list;
};

} // namespace

TEST(ComboBoxTBTest, UserChangesSendOneCommandEach) {
    ListFixture f;
    PressKey(f.list, Qt::Key_Down);
    EXPECT_EQ(f.parent.commands, std::vector<UINT>{32784});
    PressKey(f.list, Qt::Key_End);
    EXPECT_EQ(f.parent.commands.size(), 2u);
    // At the last entry already: no change, no command.
    PressKey(f.list, Qt::Key_End);
    PressKey(f.list, Qt::Key_Down);
    // A change made by code is no pick.
    f.list.setCurrentIndex(0);
    EXPECT_EQ(f.parent.commands.size(), 2u);
    // Opening and closing the list without a pick sends nothing.
    f.list.showPopup();
    f.list.hidePopup();
    EXPECT_EQ(f.parent.commands.size(), 2u);
}

TEST(ComboBoxTBTest, CreateNeedsAParentAndHappensOnce) {
    // The parent outlives its child.
    CommandRecorder parent;
    CComboBoxTB orphan;
    EXPECT_FALSE(orphan.Create(QRect(0, 0, 60, 15), nullptr, 1));
    EXPECT_TRUE(orphan.Create(QRect(0, 0, 60, 15), &parent, 1));
    EXPECT_FALSE(orphan.Create(QRect(0, 0, 60, 15), &parent, 2));
    EXPECT_EQ(orphan.GetCommand(), 1u);
}

TEST(ComboBoxTBTest, ResizingKeepsTheFieldHeight) {
    ListFixture f;
    EXPECT_EQ(f.list.height(), CComboBoxTB::kHeight);
    f.list.resize(120, 200);
    EXPECT_EQ(f.list.size(), QSize(120, CComboBoxTB::kHeight));
    f.list.setGeometry(0, 0, 70, 10);
    EXPECT_EQ(f.list.height(), CComboBoxTB::kHeight);
}

TEST(ComboBoxTBTest, PaintsAFlatFieldWithABlueArrow) {
    ListFixture f;
    f.list.setCurrentIndex(1);
    const QImage picture = f.list.grab().toImage().convertToFormat(QImage::Format_RGB32);
    picture.save(ZEL_TEST_BINARY_DIR "/preview-combo.png");
    EXPECT_EQ(picture.pixel(0, 0), qRgb(0xBD, 0xBD, 0xBD));
    EXPECT_EQ(picture.pixel(picture.width() - 1, picture.height() - 1), qRgb(0xBD, 0xBD, 0xBD));
    EXPECT_EQ(picture.pixel(1, 1), qRgb(0xF1, 0xF1, 0xF1));
    int arrow = 0;
    int text = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            arrow += picture.pixel(x, y) == qRgb(0x23, 0x72, 0xB9);
            text += qGray(picture.pixel(x, y)) < 0x80;
        }
    EXPECT_EQ(arrow, 7 + 5 + 3 + 1);
    EXPECT_GT(text, 5);
}
