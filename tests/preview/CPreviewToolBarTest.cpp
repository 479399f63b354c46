// The preview toolbar on the offscreen platform: its zoom and page lists,
// its keyword groups (checked on the grabbed picture), clicks and the
// vertical dock.

#include "preview/CPreviewToolBar.h"

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QToolBar>
#include <atomic>
#include <thread>

#include "output/PictureHelpers.h"
#include "platform/CxImage.h"
#include "preview/ToolbarPictures.h"

#include "preview/ToolbarTestSupport.h"

namespace {

// Collects the texts in list order, so that a test can compare the whole list at once.
QStringList Entries(const QComboBox& list) {
    QStringList entries;
    for (int i = 0; i < list.count(); ++i)
        entries.append(list.itemText(i));
    return entries;
}

// Looks at a single pixel, just left of the middle and at half height. For a rectangle at left 10
// and 8 wide that is x = 10 + 4 - 1 = 13. The colour has to match exactly, so a line drawn
// elsewhere or in another grey counts as not drawn.
bool SeparatorLineDrawn(const QImage& picture, const QRect& rect) {
    const int x = rect.left() + rect.width() / 2 - 1;
    return picture.pixel(x, rect.center().y()) == qRgb(0x75, 0x75, 0x75);
}

// The command ids of the buttons, as they stand at positions 5 to 8 and 11 to 12 of the layout
// below.
constexpr UINT kFirst = 32771, kPrevious = 32772, kNext = 32773, kLast = 32774;
constexpr UINT kZoomOut = 32775, kZoomIn = 32776;

} // namespace

TEST(CPreviewToolBarTest, LayoutHasThirtyPositionsInOrder) {
    ToolbarFixture f;
    // A 0 is a separator, the other numbers are command ids. The zeros stand at 1, 4, 10, 14, 17,
    // 19, 25 and 27, the positions KeywordGroupsHideButtonsAndSeparators refers to; a change of
    // the layout has to be followed there.
    const std::vector<UINT> expected = {32768, 0,     32769, 32770, 0,     32771, 32772, 32773, 32774, 32784,
                                        0,     32775, 32776, 32783, 0,     32837, 32838, 0,     32847, 0,
                                        32841, 32839, 32842, 32844, 32845, 0,     32779, 0,     32846, 32780};
    ASSERT_EQ(f.toolbar->GetButtonCount(), 30);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(f.toolbar->GetButtonCommand(i), expected[static_cast<size_t>(i)]) << "position " << i;
    // Positions 9 and 13 have a command id of their own and still count as separators.
    EXPECT_TRUE(f.toolbar->IsSeparator(9));
    EXPECT_TRUE(f.toolbar->IsSeparator(13));
    // Outside a frame there is no exit button; in a frame there is.
    EXPECT_FALSE(f.toolbar->IsCommandVisible(32780));
    // The first argument is the zoom step, the second puts the toolbar in a frame.
    ToolbarFixture frame(20, true);
    EXPECT_TRUE(frame.toolbar->IsCommandVisible(32780));
    EXPECT_EQ(f.toolbar->height(), 44);
}

TEST(CPreviewToolBarTest, ZoomListFollowsTheZoomStep) {
    // The steps run from 60 to 300 and the two named entries follow. A step of 20 gives 240 / 20 +
    // 1 = 13 steps and 15 entries, a step of 10 gives 25 and 27. The third entry is the selected
    // one: 60, 80, 100 in the first list and 60, 70, 80 in the second.
    struct Case {
        int scaleUnit;
        int entries;
        QString selected;
        int selectedValue;
    };
    // A step of zero or less falls back to 20 rather than never ending.
    const Case cases[] = {
        {20, 15, "100%", 100}, {10, 27, "80%", 80}, {0, 15, "100%", 100}, {-10, 15, "100%", 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scaleUnit);
        ToolbarFixture f(c.scaleUnit);
        const QStringList entries = Entries(f.toolbar->ZoomList());
        ASSERT_EQ(entries.size(), c.entries);
        EXPECT_EQ(entries.first(), "60%");
        EXPECT_EQ(entries[entries.size() - 3], "300%");
        EXPECT_EQ(entries[entries.size() - 2], "10201:Page Width");
        EXPECT_EQ(entries.last(), "10202:Whole Page");
        EXPECT_EQ(f.toolbar->ZoomList().currentText(), c.selected);
        EXPECT_EQ(f.toolbar->GetZoom(), c.selectedValue);
        // The last two entries are no percentages; GetZoomValue answers them with their own
        // constants.
        EXPECT_EQ(f.toolbar->GetZoomValue(c.entries - 2), kZoomPageWidth);
        EXPECT_EQ(f.toolbar->GetZoomValue(c.entries - 1), kZoomWholePage);
        // c.entries is one past the last index, the first one that has to throw.
        EXPECT_THROW(f.toolbar->GetZoomValue(c.entries), std::out_of_range);
    }
}

TEST(CPreviewToolBarTest, ZoomStepsStopAtTheEnds) {
    ToolbarFixture f;
    // SelectZoomEntry only moves the selection; the view is not told, which is why 300 is missing
    // from the recorded zooms below.
    f.toolbar->SelectZoomEntry(300);
    EXPECT_EQ(f.toolbar->ZoomIn(), kZoomPageWidth);
    EXPECT_EQ(f.toolbar->ZoomIn(), kZoomWholePage);
    EXPECT_FALSE(f.toolbar->IsCommandEnabled(kZoomIn));
    EXPECT_TRUE(f.toolbar->IsCommandEnabled(kZoomOut));
    // At the last entry zooming in changes nothing and answers 300.
    EXPECT_EQ(f.toolbar->ZoomIn(), 300);
    // The selection is still the whole page although the call above returned 300: at the end of
    // the list the returned value is not the current zoom.
    EXPECT_EQ(f.toolbar->GetZoom(), kZoomWholePage);
    // Three calls of ZoomIn but two zooms: the one at the end of the list did not reach the view.
    EXPECT_EQ(f.preview.zooms, (std::vector<int>{kZoomPageWidth, kZoomWholePage}));

    f.toolbar->SelectZoomEntry(80);
    EXPECT_EQ(f.toolbar->ZoomOut(), 60);
    EXPECT_FALSE(f.toolbar->IsCommandEnabled(kZoomOut));
    // Forgets the earlier zooms, so that the check below is about the next call alone.
    f.preview.zooms.clear();
    EXPECT_EQ(f.toolbar->ZoomOut(), 60);
    EXPECT_TRUE(f.preview.zooms.empty());
    EXPECT_EQ(f.toolbar->GetZoom(), 60);

    // A value the list lacks changes nothing.
    f.toolbar->SelectZoomEntry(75);
    EXPECT_EQ(f.toolbar->GetZoom(), 60);
}

TEST(CPreviewToolBarTest, RefillKeepsTheSelectedValue) {
    ToolbarFixture f(20);
    // 140 is a step of 20 as well as of 10, so it can be found again in the new list.
    f.toolbar->SelectZoomEntry(140);
    f.owner.scaleUnit = 10;
    // The owner's new step takes effect only when the list is filled again.
    f.toolbar->RefillZoomList();
    EXPECT_EQ(f.toolbar->ZoomList().count(), 27);
    EXPECT_EQ(f.toolbar->GetZoom(), 140);
    // 130 exists only with the step of 10: 60 + 7 x 10.
    f.toolbar->SelectZoomEntry(130);
    f.owner.scaleUnit = 20;
    f.toolbar->RefillZoomList();
    // 130 is no step of 20: the new list's own selection stays.
    EXPECT_EQ(f.toolbar->GetZoom(), 100);
}

TEST(CPreviewToolBarTest, ZoomPickedInTheListZoomsTheView) {
    ToolbarFixture f;
    CComboBoxTB& list = f.toolbar->ZoomList();
    // Picks an entry the way a user does. Unlike SelectZoomEntry this zooms the view and passes
    // the focus to it.
    PressKey(list, Qt::Key_End);
    EXPECT_EQ(f.toolbar->GetZoom(), kZoomWholePage);
    EXPECT_EQ(f.preview.zooms, std::vector<int>{kZoomWholePage});
    EXPECT_EQ(f.preview.focusTaken, 1);
    EXPECT_FALSE(f.toolbar->IsCommandEnabled(kZoomIn));
}

TEST(CPreviewToolBarTest, MissingZoomSelectionFallsBackToTheFirstStep) {
    ToolbarFixture f;
    // Index -1 is a combo box without a selection, and GetZoom answers -1 for it.
    f.toolbar->ZoomList().setCurrentIndex(-1);
    EXPECT_EQ(f.toolbar->GetZoom(), -1);
    f.toolbar->OnZoomSelect();
    // The fallback is the first step, 60, and not the 100 a new list starts with.
    EXPECT_EQ(f.toolbar->GetZoom(), 60);
    EXPECT_EQ(f.preview.zooms, std::vector<int>{60});
    // No entry is lost on the way.
    EXPECT_EQ(f.toolbar->ZoomList().count(), 15);
}

TEST(CPreviewToolBarTest, ZoomIsReadableFromAnotherThread) {
    ToolbarFixture f;
    f.toolbar->SelectZoomEntry(240);
    int seen = 0;
    std::thread reader([&] { seen = f.toolbar->GetZoom(); });
    // This thread waits here without handling events, so GetZoom has to answer without the GUI
    // thread's help; a call passed on to it would hang the test. seen is read only after the join.
    reader.join();
    EXPECT_EQ(seen, 240);
}

TEST(CPreviewToolBarTest, NavigationFollowsTheCurrentPage) {
    ToolbarFixture f;
    // The current page is 1 from the start, so the buttons that lead back are disabled and those
    // that lead on are enabled.
    f.toolbar->SetPageCount(12);
    EXPECT_EQ(f.toolbar->PageList().count(), 12);
    EXPECT_FALSE(f.toolbar->IsCommandEnabled(kFirst));
    EXPECT_TRUE(f.toolbar->IsCommandEnabled(kLast));

    f.toolbar->GoToPage(12);
    EXPECT_TRUE(f.toolbar->IsCommandEnabled(kFirst));
    EXPECT_TRUE(f.toolbar->IsCommandEnabled(kPrevious));
    EXPECT_FALSE(f.toolbar->IsCommandEnabled(kNext));
    EXPECT_FALSE(f.toolbar->IsCommandEnabled(kLast));
    EXPECT_EQ(f.toolbar->PageList().currentText(), "12");

    f.toolbar->GoToPage(1);
    EXPECT_FALSE(f.toolbar->IsCommandEnabled(kFirst));
    EXPECT_FALSE(f.toolbar->IsCommandEnabled(kPrevious));
    EXPECT_TRUE(f.toolbar->IsCommandEnabled(kNext));
    EXPECT_TRUE(f.toolbar->IsCommandEnabled(kLast));

    // Out of range: ignored. At the ends: no move.
    f.toolbar->GoToPage(13);
    f.toolbar->GoToPage(0);
    f.toolbar->PreviousPage();
    f.toolbar->NextPage();
    f.toolbar->LastPage();
    f.toolbar->NextPage();
    // The pages traced: 12 and 1 come from the two calls further up. 13 and 0 are ignored,
    // PreviousPage stays on 1, NextPage goes to 2, LastPage to 12, and the last NextPage has
    // nowhere to go.
    EXPECT_EQ(f.preview.shownPages, (std::vector<int>{12, 1, 2, 12}));
    // The view, the tree and the owner are told of the same moves in the same order; calls that
    // move nothing reach none of them.
    EXPECT_EQ(f.tree.pages, f.preview.shownPages);
    EXPECT_EQ(f.owner.pageMoves, f.preview.shownPages);

    // A shown page document is paged through the document.
    f.owner.zrfShown = true;
    f.toolbar->FirstPage();
    // The move is recorded in the list for document pages and not among the pages of the view.
    EXPECT_EQ(f.preview.shownDocumentPages, std::vector<int>{1});
}

TEST(CPreviewToolBarTest, PageCountCanBeSetFromAJobThread) {
    ToolbarFixture f;
    // Atomic because the job thread sets it while this thread keeps reading it.
    std::atomic<bool> done{false};
    std::thread job([&] {
        f.toolbar->SetPageCount(7);
        done = true;
    });
    // Handles events while the job runs, since widgets may be changed only on this thread and the
    // job's call may need it. Waiting in join straight away could leave both threads waiting for
    // each other.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    job.join();
    EXPECT_EQ(f.toolbar->GetPageCount(), 7);
    EXPECT_EQ(f.toolbar->PageList().count(), 7);
    EXPECT_TRUE(f.toolbar->IsCommandEnabled(kNext));
}

TEST(CPreviewToolBarTest, AppendPageGrowsTheList) {
    ToolbarFixture f;
    // The argument is the number of pages so far, not one page to add: 2 after 3 changes nothing,
    // and 5 after 3 adds the entries 4 and 5.
    f.toolbar->AppendPage(1);
    EXPECT_EQ(Entries(f.toolbar->PageList()), QStringList{"1"});
    // With a single page there is nowhere to go on to; the button comes on once further pages
    // arrive while page 1 is current.
    EXPECT_FALSE(f.toolbar->IsCommandEnabled(kNext));
    f.toolbar->AppendPage(2);
    f.toolbar->AppendPage(3);
    EXPECT_EQ(Entries(f.toolbar->PageList()), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(f.toolbar->GetPageCount(), 3);
    EXPECT_TRUE(f.toolbar->IsCommandEnabled(kNext));
    // A late count adds nothing; a count further on fills the pages between.
    f.toolbar->AppendPage(2);
    f.toolbar->AppendPage(5);
    EXPECT_EQ(Entries(f.toolbar->PageList()), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(f.toolbar->GetPageCount(), 5);
}

TEST(CPreviewToolBarTest, PreviewModeDisablesPaging) {
    ToolbarFixture f;
    f.owner.previewMode = true;
    // Five pages would enable the ways forward, so what keeps them off here is the preview mode.
    f.toolbar->SetPageCount(5);
    for (UINT command : {kFirst, kPrevious, kNext, kLast, CPreviewToolBar::kPageListCommand})
        EXPECT_FALSE(f.toolbar->IsCommandEnabled(command)) << command;
    EXPECT_FALSE(f.toolbar->PageList().isEnabled());
    f.owner.previewMode = false;
    // Changing the owner's flag does nothing by itself; the buttons and the list follow at the
    // next update.
    f.toolbar->UpdateNavigationButtons();
    EXPECT_TRUE(f.toolbar->PageList().isEnabled());
}

TEST(CPreviewToolBarTest, PagePickedInTheListIsClamped) {
    ToolbarFixture f;
    f.toolbar->SetPageCount(3);
    CComboBoxTB& list = f.toolbar->PageList();
    // Goes from the first entry to the second, as a user's choice: the page is shown and the focus
    // moves to the view.
    PressKey(list, Qt::Key_Down);
    EXPECT_EQ(f.preview.shownPages, std::vector<int>{2});
    EXPECT_EQ(f.toolbar->GetCurrentPage(), 2);

    // An entry beyond the page count picks the last page and goes away.
    list.addItem("7");
    // End selects the "7" at index 3. It is above the count of 3, so page 3 is shown, the extra
    // entry is removed and index 2 is selected.
    PressKey(list, Qt::Key_End);
    EXPECT_EQ(f.toolbar->GetCurrentPage(), 3);
    EXPECT_EQ(Entries(list), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(list.currentIndex(), 2);
    // An entry below 1 picks the first page.
    list.insertItem(0, "0");
    // The entries are now 0, 1, 2 and 3. Selecting index 1 by code shows no page; Home then picks
    // the "0", which becomes page 1. With the "0" removed, page 1 is at index 0 again.
    list.setCurrentIndex(1);
    PressKey(list, Qt::Key_Home);
    EXPECT_EQ(f.toolbar->GetCurrentPage(), 1);
    EXPECT_EQ(list.currentIndex(), 0);
    EXPECT_EQ(f.preview.shownPages, (std::vector<int>{2, 3, 1}));
    // One focus change for each of the three key presses.
    EXPECT_EQ(f.preview.focusTaken, 3);

    // Without pages there is nothing to show, only the focus moves.
    f.toolbar->SetPageCount(0);
    // The list keeps its entry "1" even when there are no pages, so it does not become empty.
    EXPECT_EQ(Entries(list), QStringList{"1"});
    f.toolbar->OnPageSelect();
    EXPECT_EQ(f.preview.shownPages.size(), 3u);
    EXPECT_EQ(f.preview.focusTaken, 4);
}

TEST(CPreviewToolBarTest, KeywordGroupsHideButtonsAndSeparators) {
    // linesDrawn and linesLeftOut are layout positions of separators whose line has to be there or
    // be missing once the groups are hidden.
    struct Case {
        std::vector<const char*> keywords;
        std::vector<UINT> hidden;
        std::vector<int> linesDrawn;
        std::vector<int> linesLeftOut;
    };
    // A separator's line goes when nothing is left for it to divide. Hiding 32769 alone leaves
    // 32770 between positions 1 and 4 and both lines stay; with 32770 gone too, 4 is left out.
    // Hiding 32768 leaves nothing before position 1. The zoom group is different: 11 to 13 are
    // hidden, yet 10 and 14 both keep their lines. Keywords count in any letter case, and an
    // unknown one changes nothing.
    const Case cases[] = {
        {{"zoom"}, {kZoomOut, CPreviewToolBar::kZoomListCommand, kZoomIn}, {10, 14}, {}},
        {{"PRINT"}, {32769}, {4}, {}},
        {{"PRINT", "printset"}, {32769, 32770}, {1, 10}, {4}},
        {{"Export"}, {32768}, {4}, {1}},
        {{"ZOOM_PAGE", "ZOOM_PAGEWIDTH", "REFRESH"}, {32838, 32837, 32779}, {14}, {17, 27}},
        {{"EXPORT_PDF", "EXPORT_EXCEL", "EXPORT_DOC", "EXPORT_PPT"}, {32841, 32839, 32842, 32844}, {25}, {}},
        {{"EXPORT_PDF", "EXPORT_EXCEL", "EXPORT_DOC", "EXPORT_PPT", "EXPORT_HWP"}, {32845}, {}, {25}},
        {{"NO_SUCH_GROUP"}, {}, {1, 4, 10, 14, 17, 19, 25, 27}, {}},
    };
    for (const Case& c : cases) {
        // A new toolbar for each case, because hidden groups stay hidden.
        ToolbarFixture f;
        SCOPED_TRACE(c.keywords.front());
        // One call hides one group, and the calls add up: the export groups have to be hidden one
        // by one before the line at 25 goes.
        for (const char* keyword : c.keywords)
            f.toolbar->BuildButtons(CString(keyword), false);
        for (UINT command : c.hidden)
            EXPECT_FALSE(f.toolbar->IsCommandVisible(command)) << command;
        const QImage picture = f.Grab();
        for (int position : c.linesDrawn)
            EXPECT_TRUE(SeparatorLineDrawn(picture, f.toolbar->GetItemRect(position))) << position;
        for (int position : c.linesLeftOut)
            EXPECT_FALSE(SeparatorLineDrawn(picture, f.toolbar->GetItemRect(position))) << position;
    }
}

TEST(CPreviewToolBarTest, ListsFollowTheirGroups) {
    ToolbarFixture f;
    f.toolbar->BuildButtons(CString("page"), false);
    EXPECT_FALSE(f.toolbar->PageList().isVisible());
    EXPECT_TRUE(f.toolbar->ZoomList().isVisible());
    // The zoom list moved left into the page list's place of the layout.
    const QRect zoomRect = f.toolbar->GetCommandRect(CPreviewToolBar::kZoomListCommand);
    // The list is smaller than its cell: one pixel free on either side, 6 from the top and 26
    // high. A cell at left 200 and 90 wide gives a list at 201 and 88 wide.
    EXPECT_EQ(f.toolbar->ZoomList().geometry(), QRect(zoomRect.left() + 1, 6, zoomRect.width() - 2, 26));
    f.toolbar->BuildButtons(CString("PAGE"), true);
    EXPECT_TRUE(f.toolbar->PageList().isVisible());
    // With its group shown again, the page list takes its place back and pushes the zoom list to
    // the right.
    EXPECT_GT(f.toolbar->ZoomList().x(), f.toolbar->PageList().x());
}

TEST(CPreviewToolBarTest, HostHiddenGroupsApplyAtCreation) {
    // The owner is set up by hand because its hidden groups have to be there before CreateControls
    // runs. It is declared before the toolbar and so outlives it.
    KeyedOwner owner;
    owner.hiddenGroups.Add(CString("navigation"));
    owner.hiddenGroups.Add(CString("EXPORT"));
    CPreviewToolBar toolbar;
    toolbar.LoadButtons(CPreviewToolBar::kButtonsResource);
    toolbar.SetOwnerControl(&owner);
    toolbar.CreateControls(false);
    // "navigation" takes all four page buttons, and "EXPORT" only the button 32768.
    for (UINT command : {32768u, kFirst, kPrevious, kNext, kLast})
        EXPECT_FALSE(toolbar.IsCommandVisible(command)) << command;
    EXPECT_TRUE(toolbar.IsCommandVisible(32769));
    // A number that is no toolbar resource is answered with false.
    EXPECT_FALSE(toolbar.LoadButtons(206));
}

TEST(CPreviewToolBarTest, ClicksRunTheOwnersCommands) {
    ToolbarFixture f;
    // With several pages the next-page button is enabled and takes the click below.
    f.toolbar->SetPageCount(4);
    f.Click(32769);
    f.Click(kNext);
    f.Click(kFirst); // disabled on page 1
    f.Click(32841);
    // The owner only records the commands and turns no page. After the click on kNext page 1 is
    // still current, so the click on kFirst finds its button disabled and leaves no entry.
    EXPECT_EQ(f.owner.commands, (std::vector<UINT>{32769, kNext, 32841}));

    // The list button is a check button the control checks.
    f.toolbar->SetCommandChecked(32846, false);
    f.Click(32846);
    EXPECT_TRUE(f.toolbar->IsCommandChecked(32846));
    EXPECT_EQ(f.owner.commands.back(), 32846u);

    // A disabled toolbar takes no clicks.
    const size_t before = f.owner.commands.size();
    f.toolbar->EnableWindow(false);
    f.Click(32769);
    EXPECT_EQ(f.owner.commands.size(), before);
}

TEST(CPreviewToolBarTest, ToolTipsComeFromTheOwnersTexts) {
    ToolbarFixture f;
    EXPECT_EQ(f.toolbar->GetToolTipText(32769), CString("10102:Print"));
    EXPECT_EQ(f.toolbar->GetToolTipText(32776), CString("10108:Zoom In"));
    EXPECT_EQ(f.toolbar->GetToolTipText(32847), CString("10126:Search"));
    // A command without a text of the owner's has an empty tooltip.
    EXPECT_TRUE(f.toolbar->GetToolTipText(32841).IsEmpty());
}

TEST(CPreviewToolBarTest, VerticalDockDropsTheLists) {
    ToolbarFixture f;
    f.toolbar->BuildButtons(CString("PAGE"), false);
    // Taken with the page list already hidden, so it can be compared with the same layout at the
    // end of the test.
    const QRect zoomRect = f.toolbar->GetCommandRect(CPreviewToolBar::kZoomListCommand);
    f.toolbar->SetOrientation(Qt::Vertical);
    EXPECT_FALSE(f.toolbar->ZoomList().isVisible());
    EXPECT_FALSE(f.toolbar->IsCommandVisible(CPreviewToolBar::kZoomListCommand));
    // A command that is not shown has no place: its rectangle is empty.
    EXPECT_TRUE(f.toolbar->GetCommandRect(CPreviewToolBar::kZoomListCommand).isEmpty());
    const QRect print = f.toolbar->GetCommandRect(32769);
    const QRect setup = f.toolbar->GetCommandRect(32770);
    // The same left edge and a greater top mean that the buttons now stand in a column.
    EXPECT_EQ(print.left(), setup.left());
    EXPECT_GT(setup.top(), print.top());
    EXPECT_GT(f.toolbar->sizeHint().height(), f.toolbar->sizeHint().width());

    // Horizontal again: the zoom list comes back where it was, and the page
    // list the host hid stays hidden.
    f.toolbar->SetOrientation(Qt::Horizontal);
    EXPECT_TRUE(f.toolbar->ZoomList().isVisible());
    // A list can be hidden by its group or by the vertical dock, and the two are kept apart.
    // Turning back ends only the second, so the page list stays away.
    EXPECT_FALSE(f.toolbar->PageList().isVisible());
    EXPECT_EQ(f.toolbar->GetCommandRect(CPreviewToolBar::kZoomListCommand), zoomRect);
}

TEST(CPreviewToolBarTest, FollowsTheOrientationOfItsDock) {
    KeyedOwner owner;
    QMainWindow window;
    auto* dock = new QToolBar(&window);
    window.addToolBar(Qt::TopToolBarArea, dock);
    // Not deleted here: addWidget below gives it to the dock, and the window deletes both. The
    // owner is declared before the window and so outlives them.
    auto* toolbar = new CPreviewToolBar;
    toolbar->LoadButtons(CPreviewToolBar::kButtonsResource);
    toolbar->SetOwnerControl(&owner);
    toolbar->CreateControls(true);
    dock->addWidget(toolbar);
    toolbar->FollowDock(dock);
    // isVisible() is true only when all parents are shown too, so the window has to be shown
    // before the lists are checked.
    window.show();
    EXPECT_TRUE(toolbar->ZoomList().isVisible());
    // Adding a toolbar the window already has moves it. The dock's new orientation then reaches
    // the preview toolbar through FollowDock.
    window.addToolBar(Qt::LeftToolBarArea, dock);
    EXPECT_EQ(toolbar->GetOrientation(), Qt::Vertical);
    EXPECT_FALSE(toolbar->ZoomList().isVisible());
    window.addToolBar(Qt::TopToolBarArea, dock);
    EXPECT_TRUE(toolbar->ZoomList().isVisible());
    EXPECT_TRUE(toolbar->PageList().isVisible());
}

TEST(CPreviewToolBarTest, EveryButtonHasThreePictures) {
    // Has to come first, so that the pictures can be loaded by their numbers below.
    RegisterToolbarPictures();
    // The 30 positions less 8 separators and the two lists leave 20 buttons. The check also keeps
    // the loop from passing over an empty table.
    ASSERT_EQ(ToolbarPictureTable().size(), 20u);
    for (const ToolbarPictureIds& ids : ToolbarPictureTable()) {
        SCOPED_TRACE(ids.command);
        const auto normal = LoadPngResource(ids.normal);
        const auto highlighted = LoadPngResource(ids.highlighted);
        const auto disabled = LoadPngResource(ids.disabled);
        // A missing picture has to end the test here, because the lines below read through the
        // pointers.
        ASSERT_TRUE(normal && highlighted && disabled);
        for (const CxImage* picture : {normal.get(), highlighted.get(), disabled.get()}) {
            EXPECT_EQ(picture->GetWidth(), 34u);
            EXPECT_EQ(picture->GetHeight(), 31u);
        }
        // Catches a table entry that names the same picture for two states.
        EXPECT_NE(normal->Image(), highlighted->Image());
        EXPECT_NE(normal->Image(), disabled->Image());
    }
}

TEST(CPreviewToolBarTest, ButtonsShowTheirPictureForTheirState) {
    ToolbarFixture f;
    // Page 1 of 5 gives one button of each kind: the first-page button is disabled and the
    // next-page button enabled.
    f.toolbar->SetPageCount(5);
    const QImage picture = f.Grab();
    picture.save(ZEL_TEST_BINARY_DIR "/preview-toolbar.png"); // for a look by eye
    // Each button shows something; the disabled first-page button is grey,
    // the enabled next-page button is not.
    const auto colours = [&](UINT command) {
        // The picture starts 2 pixels right of and 4 below the button's corner; the loops cover
        // its 34 x 31 pixels.
        const QRect r = f.toolbar->GetCommandRect(command).adjusted(2, 4, 0, 0);
        int nonWhite = 0;
        int coloured = 0;
        for (int y = r.top(); y < r.top() + 31; ++y)
            for (int x = r.left(); x < r.left() + 34; ++x) {
                const QColor c = picture.pixelColor(x, y);
                nonWhite += c != Qt::white;
                // Grey and white have equal red and blue, so their difference is 0. The limit of
                // 40 also leaves out pale tints: the highlight colour E4 F0 FC differs by only 24.
                coloured += std::abs(c.red() - c.blue()) > 40;
            }
        return std::pair{nonWhite, coloured};
    };
    for (UINT command : {32768u, 32769u, 32770u, kNext, kZoomIn, 32837u, 32841u, 32779u})
        EXPECT_GT(colours(command).first, 40) << command;
    EXPECT_EQ(colours(kFirst).second, 0);
    EXPECT_GT(colours(kNext).second, 20);

    // The button under the mouse shows its highlighted picture.
    const QRect print = f.toolbar->GetCommandRect(32769);
    // A point near the corner, 3 pixels into the picture both ways, where the normal picture is
    // still white and the highlighted one shows its background.
    const QPoint inside(print.left() + 5, print.top() + 7);
    EXPECT_EQ(picture.pixel(inside), qRgb(255, 255, 255));
    QMouseEvent move(QEvent::MouseMove, QPointF(print.center()),
                     f.toolbar->mapToGlobal(QPointF(print.center())), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // sendEvent returns only when the toolbar has handled the event, so the picture grabbed next
    // already shows the new state.
    QApplication::sendEvent(f.toolbar.get(), &move);
    EXPECT_EQ(f.Grab().pixel(inside), qRgb(0xE4, 0xF0, 0xFC));
}
