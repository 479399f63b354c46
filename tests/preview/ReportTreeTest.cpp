// The report list: following the page shown without moving the preview,
// moving the preview when the person picks a report, and its look.

#include "preview/ReportTree.h"

#include <gtest/gtest.h>

#include "WidgetTestSupport.h"

namespace {

class FakeTreeOwner : public IReportTreeOwner {
public:
    bool TryGetDocumentReports(std::vector<int>& starts, int& count) const override {
        // Without a document the answer is false and both output arguments stay as the caller
        // passed them.
        if (!hasDocument)
            return false;
        starts = startPages;
        count = pageCount;
        return true;
    }
    void UpdateToolbarPage(int page) override { moves.push_back(page); }

    bool hasDocument = true;
    // Pages count from 1. With 12 pages the three reports cover 1 to 3, 4 to 8 and 9 to 12.
    std::vector<int> startPages{1, 4, 9};
    int pageCount = 12;
    // The pages the list asked the preview to go to, in order; an empty list means it was left
    // alone.
    std::vector<int> moves;
};

void FillReports(ReportTree& tree, int reports) {
    // The captions count from 1, while the items and the selected report count from 0.
    for (int i = 1; i <= reports; ++i)
        tree.AddReport(FormatString(CString(u"보고서 %d"), i));
}

void ClickReport(ReportTree& tree, int index) {
    // visualItemRect() answers in viewport coordinates, so the events go to the viewport and not
    // to the tree itself. The item must exist.
    const QPoint centre = tree.visualItemRect(tree.topLevelItem(index)).center();
    QWidget* viewport = tree.viewport();
    zeltest::SendMouse(viewport, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    zeltest::SendMouse(viewport, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
}

} // namespace

TEST(ReportTreeTest, ThePageShownSelectsItsReportWithoutMovingThePreview) {
    FakeTreeOwner owner;
    ReportTree tree(nullptr, &owner);
    FillReports(tree, 3);
    const struct {
        int page;
        int selected;
    } cases[] = {{9, 2}, {3, 0}, {12, 2}, {4, 1}, {1, 0}, {8, 1}};
    // The rows take in first and last pages of reports, and each expects another selection than
    // the row before, so a call that did nothing would show up.
    for (const auto& c : cases) {
        tree.SelectPageReport(c.page);
        EXPECT_EQ(tree.GetSelectedReport(), c.selected) << c.page;
    }
    EXPECT_TRUE(owner.moves.empty());
    // A page outside the document leaves the selection as it was.
    tree.SelectPageReport(13);
    // Neither 13, past the 12 pages, nor 0 belongs to a report, so the selection made by page 8
    // stays.
    tree.SelectPageReport(0);
    EXPECT_EQ(tree.GetSelectedReport(), 1);
}

TEST(ReportTreeTest, NothingIsSelectedWithoutItsItemOrADocument) {
    FakeTreeOwner owner;
    ReportTree shortTree(nullptr, &owner);
    FillReports(shortTree, 2);
    // Page 10 belongs to the third report, but the list holds only two items, so there is nothing
    // to select.
    shortTree.SelectPageReport(10);
    EXPECT_EQ(shortTree.GetSelectedReport(), -1);

    owner.hasDocument = false;
    ReportTree noDocument(nullptr, &owner);
    FillReports(noDocument, 3);
    noDocument.SelectPageReport(1);
    EXPECT_EQ(noDocument.GetSelectedReport(), -1);

    ReportTree noOwner(nullptr, nullptr);
    FillReports(noOwner, 3);
    noOwner.SelectPageReport(1);
    EXPECT_EQ(noOwner.GetSelectedReport(), -1);
    // A click on a list without an owner has no one to tell and must still be harmless.
    ClickReport(noOwner, 1);
    EXPECT_TRUE(owner.moves.empty());
}

TEST(ReportTreeTest, PickingAReportMovesThePreviewToItsFirstPage) {
    FakeTreeOwner owner;
    // The last report starts on the last of the 12 pages, so its start equals the page count, the
    // upper limit of what counts as inside the document.
    owner.startPages = {1, 4, 12};
    ReportTree tree(nullptr, &owner);
    tree.resize(200, 120);
    FillReports(tree, 3);
    tree.show();
    ClickReport(tree, 1);
    ClickReport(tree, 0);
    // The last report, one page long, is reached by a click as well.
    ClickReport(tree, 2);
    EXPECT_EQ(owner.moves, (std::vector<int>{4, 1, 12}));
    // Clicking the selected report again moves nothing.
    ClickReport(tree, 2);
    EXPECT_EQ(owner.moves.size(), 3u);
}

TEST(ReportTreeTest, SelectedItemsAreBlackOnButtonFaceInsideAGreyFrame) {
    FakeTreeOwner owner;
    ReportTree tree(nullptr, &owner);
    tree.resize(200, 120);
    FillReports(tree, 3);
    // Page 5 lies in the second report, so the item at index 1 is the selected one.
    tree.SelectPageReport(5);
    const QRect item = tree.visualItemRect(tree.topLevelItem(1));
    EXPECT_EQ(item.height(), 18);

    const QImage picture = zeltest::GrabAndSave(tree, "report-tree");
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(0xA0, 0xA0, 0xA0));
    EXPECT_EQ(picture.pixelColor(picture.width() - 1, picture.height() - 1), QColor(0xA0, 0xA0, 0xA0));
    // The whole row, its indentation included.
    const QRect inPicture =
        QRect(0, item.top(), tree.viewport()->width(), item.height()).translated(tree.viewport()->pos());
    const QColor face = QApplication::palette().color(QPalette::Button);
    const QColor highlight = QApplication::palette().color(QPalette::Highlight);
    // More than 8 of the row's 18 pixel lines must be in the button colour, which leaves room for
    // the text; 200 pixels across would need over 1600.
    EXPECT_GT(zeltest::CountPixels(picture, inPicture, [&](QColor c) { return c == face; }),
              inPicture.width() * 8);
    // One highlight pixel would mean that the style's usual selection colour still shows through
    // somewhere in the row.
    EXPECT_EQ(zeltest::CountPixels(picture, inPicture, [&](QColor c) { return c == highlight; }), 0);
    EXPECT_GT(zeltest::CountPixels(picture, inPicture, zeltest::IsDark), 10);
}
