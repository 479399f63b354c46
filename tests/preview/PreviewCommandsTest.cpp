// The preview's commands on a real run: commands forwarded to the control,
// the fit and list commands, the page-setup commands that lay the report
// out again, and both context menus with their texts and enabled states.

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "PreviewTestSupport.h"
#include "preview/PreviewCommands.h"
#include "preview/PreviewMenus.h"
#include "repository/CPageInfo.h"

using namespace zeltest;

namespace {

// Stands in for the real toolbar. Page counts and zoom entries are kept as lists rather than last
// values, so a test can show that a command reported exactly once and in the right order.
class CommandToolBar : public ZoomToolBar {
public:
    void SetPageCount(int count) override { pageCounts.push_back(count); }
    void SelectZoomEntry(int value) override { zooms.push_back(value); }
    // Only the list button's state is kept. Other commands' states are dropped, and
    // IsCommandChecked then answers false for them.
    void SetCommandChecked(UINT command, bool checked) override {
        if (command == kCommandShowList)
            listChecked = checked;
    }
    bool IsCommandChecked(UINT command) const override { return command == kCommandShowList && listChecked; }
    // Commands count as enabled unless a test lists them in disabled, so a test names only the
    // exceptions.
    bool IsCommandEnabled(UINT command) const override {
        return std::find(disabled.begin(), disabled.end(), command) == disabled.end();
    }
    bool IsCommandVisible(UINT command) const override { return command != 32780 || exitVisible; }
    std::vector<int> pageCounts;
    std::vector<int> zooms;
    std::vector<UINT> disabled;
    bool listChecked = false;
    bool exitVisible = true;
};

class PreviewCommandsTest : public PreviewFixture {
protected:
    // The base set-up has to run first, because preview is dereferenced here. The language is
    // fixed since the menu tests compare English texts.
    void SetUp() override {
        PreviewFixture::SetUp();
        owner.toolBar = &commandBar;
        owner.texts.SetLanguage(CString("US"));
        commands = std::make_unique<PreviewCommands>(*preview, owner);
    }
    // Goes through the current run on each call, so a test sees the form in use after a command,
    // not one held from before.
    CReportForm& RunForm() { return form.GetRun()->GetForm(); }
    const CString& Orientation() { return RunForm().GetPageInfo()->GetOrientation(); }

    // Declared before commands and so destroyed after it: the toolbar that owner points to still
    // exists while commands is torn down.
    CommandToolBar commandBar;
    std::unique_ptr<PreviewCommands> commands;
};

// The menu's items in order: texts, "-" for a separator, ">" before a
// submenu's title.
std::vector<std::string> Items(const QMenu& menu) {
    std::vector<std::string> items;
    // Lists the top level only. A submenu gives one entry with its title, and its own items do not
    // appear.
    for (QAction* action : menu.actions())
        items.push_back(action->isSeparator() ? std::string("-")
                                              : (action->menu() ? ">" : "") + action->text().toStdString());
    return items;
}

TEST_F(PreviewCommandsTest, TheControlsCommandsGoToTheControlUnchanged) {
    const UINT forwarded[] = {32768, 32769, 32770, 32771, 32772, 32773, 32774, 32775, 32776, 32777,
                              32778, 32779, 32780, 32783, 32784, 32839, 32841, 32842, 32844, 32845};
    for (UINT command : forwarded)
        commands->Run(command);
    // Comparing the whole list catches a command that is missing, doubled, changed or out of
    // order.
    EXPECT_EQ(owner.commands, std::vector<UINT>(std::begin(forwarded), std::end(forwarded)));

    // The fit commands are the view's own.
    owner.commands.clear();
    // The owner's list was cleared just before, so finding it empty below proves that the fit
    // commands were not forwarded.
    commands->Run(32837);
    EXPECT_EQ(preview->GetFitMode(), CPreview::FitPageWidth);
    commands->Run(32838);
    EXPECT_EQ(preview->GetFitMode(), CPreview::FitWholePage);
    // The list was not cleared since the start of the test, so this also shows that none of the
    // forwarded commands selected a zoom entry.
    EXPECT_EQ(commandBar.zooms, (std::vector<int>{kZoomPageWidth, kZoomWholePage}));
    EXPECT_TRUE(owner.commands.empty());

    // The list button turns over, then the control shows or hides the list.
    commands->Run(kCommandShowList);
    EXPECT_TRUE(commandBar.listChecked);
    commands->Run(kCommandShowList);
    EXPECT_FALSE(commandBar.listChecked);
    // The owner gets the same command both times; whether the list is to be shown can only be read
    // from the button, which has to turn over first.
    EXPECT_EQ(owner.commands, (std::vector<UINT>{kCommandShowList, kCommandShowList}));
}

TEST_F(PreviewCommandsTest, SwitchingOrientationLaysThePagesOutAgain) {
    const int portraitPages = PageCount();
    ASSERT_EQ(Orientation(), CString("Portrait"));
    // A precondition: the zoom expected below is worked out from the page widths, which makes
    // sense only for a form that may be rescaled.
    ASSERT_TRUE(RunForm().CanRescale());
    const int portraitWidth = RunForm().GetPageInfo()->GetPrintableWidth();

    commands->Run(kCommandSwitchOrientation);
    EXPECT_EQ(Orientation(), CString("Landscape"));
    EXPECT_TRUE(commands->HasBaseForm());
    const int landscapePages = PageCount();
    EXPECT_NE(landscapePages, portraitPages);
    EXPECT_EQ(preview->GetPageCount(), landscapePages);
    // One entry means one report to the toolbar; a second one for the same switch would make the
    // list longer.
    EXPECT_EQ(commandBar.pageCounts, std::vector<int>{landscapePages});
    // The control's page count follows.
    EXPECT_EQ(owner.totalPages, landscapePages);
    // Wider printable area: the content is not shrunk.
    const float ratio = static_cast<float>(RunForm().GetPageInfo()->GetPrintableWidth()) / portraitWidth;
    // The expected factor is the width ratio cut down to three decimals and capped at 1. A ratio
    // of 0.7078 would give 0.707, while 1.4 gives 1.
    EXPECT_FLOAT_EQ(commands->GetPageZoom(), std::min(1.0f, std::floor(ratio * 1000) / 1000));
    EXPECT_EQ(preview->GetCurrentPage(), 1);

    // Back: portrait again, from a fresh copy of the page set-up as loaded.
    commands->Run(kCommandSwitchOrientation);
    EXPECT_EQ(Orientation(), CString("Portrait"));
    EXPECT_EQ(PageCount(), portraitPages);
    EXPECT_EQ(commandBar.pageCounts, (std::vector<int>{landscapePages, portraitPages}));
}

TEST_F(PreviewCommandsTest, PageZoomScalesTheContentAndOriginalPageUndoesIt) {
    const int pages = PageCount();
    // Starts at a value other than the expected 1.0, so the check below also proves that the
    // dialog callback was called.
    double proposed = -1;
    commands->SetPageZoomDialog([&](float factor, double offered) -> std::optional<float> {
        EXPECT_FLOAT_EQ(factor, 1.0f);
        proposed = offered;
        return 0.5f;
    });
    commands->Run(kCommandPageZoom);
    EXPECT_DOUBLE_EQ(proposed, 1.0); // the page is not turned
    EXPECT_FLOAT_EQ(commands->GetPageZoom(), 0.5f);
    // Content at half size needs fewer pages. The exact number depends on where pages break, so
    // only the direction is checked.
    EXPECT_LT(PageCount(), pages);
    EXPECT_EQ(commandBar.pageCounts.back(), PageCount());

    // A cancelled dialog or a factor of 0 changes nothing.
    const int zoomed = PageCount();
    for (std::optional<float> answer : {std::optional<float>(), std::optional<float>(0.0f)}) {
        // The answer is captured by value because the callback stays stored in commands after this
        // pass of the loop has ended.
        commands->SetPageZoomDialog([answer](float, double) { return answer; });
        commands->Run(kCommandPageZoom);
        EXPECT_EQ(PageCount(), zoomed);
        EXPECT_FLOAT_EQ(commands->GetPageZoom(), 0.5f);
    }

    commands->Run(kCommandOriginalPage);
    EXPECT_FLOAT_EQ(commands->GetPageZoom(), 1.0f);
    EXPECT_EQ(PageCount(), pages);
}

TEST_F(PreviewCommandsTest, OriginalPageWithoutAChangeDoesNothing) {
    commands->Run(kCommandOriginalPage);
    EXPECT_FALSE(commands->HasBaseForm());
    EXPECT_TRUE(commandBar.pageCounts.empty());
}

TEST_F(PreviewCommandsTest, ANewRunDropsThePageSetUpKept) {
    // Switching first makes sure there is a kept page set-up to drop; without it the final check
    // would hold trivially.
    commands->Run(kCommandSwitchOrientation);
    ASSERT_TRUE(commands->HasBaseForm());
    auto run =
        std::make_unique<ReportRun>(loaded->form, loaded->maps, false, CString("/nonexistent/pictures/"));
    run->GetForm().GetRootComponent()->ResolveMetaColumns(&run->GetForm());
    ASSERT_TRUE(run->CalculatePages({}).ok);
    // Ownership passes to the form and run is null afterwards. No command is run in between, so
    // replacing the run must itself drop the kept set-up.
    form.SetRun(std::move(run));
    EXPECT_FALSE(commands->HasBaseForm());
}

TEST_F(PreviewCommandsTest, ThePageMenuHasTheLabelsAndFollowsTheToolbar) {
    commandBar.disabled = {32769, 32779};
    commandBar.exitVisible = false;
    std::unique_ptr<QMenu> menu = BuildPageMenu(owner, &RunForm());
    EXPECT_EQ(
        Items(*menu),
        (std::vector<std::string>{
            "Export File", "-",         "Print",   "Print Setup", "-",         "First Page", "Previous Page",
            "Next Page",   "Last Page", "-",       "Zoom Out",    "Zoom In",   "-",          ">Page Setup",
            "-",           "Margin",    "Refresh", "-",           "Show List", "Exit"}));
    for (UINT command : {32768u, 32770u, 32771u, 32776u, 32778u, 32846u})
        EXPECT_TRUE(FindCommandAction(*menu, command)->isEnabled()) << command;
    // The first two are off through the disabled list, the third because the toolbar hides it. A
    // hidden command keeps its menu item, which is only greyed.
    for (UINT command : {32769u, 32779u, 32780u})
        EXPECT_FALSE(FindCommandAction(*menu, command)->isEnabled()) << command;

    QAction* turn = FindCommandAction(*menu, kCommandSwitchOrientation);
    ASSERT_NE(turn, nullptr);
    EXPECT_EQ(turn->text().toStdString(), "Change to Landscape");
    // Compared with the form's own answer, so the expectation does not depend on the size of the
    // loaded report.
    EXPECT_EQ(turn->isEnabled(), RunForm().FitsInLandscape());
    EXPECT_EQ(FindCommandAction(*menu, kCommandPageZoom)->text().toStdString(), "Page Zoom");
    EXPECT_EQ(FindCommandAction(*menu, kCommandOriginalPage)->text().toStdString(), "Original Page...");

    // A landscape page offers the way back.
    commands->Run(kCommandSwitchOrientation);
    // The menu is built anew because the earlier one was made for the portrait page, and the form
    // is looked up again after the new layout.
    menu = BuildPageMenu(owner, &RunForm());
    EXPECT_EQ(FindCommandAction(*menu, kCommandSwitchOrientation)->text().toStdString(),
              "Change to Portrait");
    EXPECT_TRUE(FindCommandAction(*menu, kCommandSwitchOrientation)->isEnabled());
}

TEST_F(PreviewCommandsTest, ThePageSetupSubmenuIsOffWithoutAFormOrInContinuousMode) {
    // Returns the state of the first submenu, the only one in the page menu. With no submenu it
    // returns true, so the two checks for false would fail rather than pass by accident.
    auto setupEnabled = [](QMenu& menu) {
        for (QAction* action : menu.actions())
            if (action->menu())
                return action->isEnabled();
        return true;
    };
    EXPECT_TRUE(setupEnabled(*BuildPageMenu(owner, &RunForm())));
    EXPECT_FALSE(setupEnabled(*BuildPageMenu(owner, nullptr)));
    owner.previewMode = true;
    EXPECT_FALSE(setupEnabled(*BuildPageMenu(owner, &RunForm())));
}

TEST_F(PreviewCommandsTest, AChosenMenuItemRunsItsCommand) {
    PreviewContextMenu contextMenu(*commands);
    // With the control's popupmenu property off no menu opens.
    contextMenu.ShowPageMenu(owner, &RunForm(), preview.get(), QPoint(10, 10), false);
    EXPECT_TRUE(owner.commands.empty());

    // Starts as true, so finding it false afterwards proves that the timer ran while the menu was
    // open.
    bool readyWhileOpen = true;
    // ShowPageMenu returns only once the menu is closed, so the key press must be queued
    // beforehand. The timer then fires from the event loop that runs while the menu is open.
    QTimer::singleShot(0, [&] {
        auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Leaves only the lambda, not the test; it guards the uses of the pointer below.
        ASSERT_NE(open, nullptr);
        readyWhileOpen = contextMenu.IsReady();
        open->setActiveAction(FindCommandAction(*open, 32773));
        QTest::keyClick(open, Qt::Key_Return);
    });
    contextMenu.ShowPageMenu(owner, &RunForm(), preview.get(), QPoint(10, 10), true);
    EXPECT_FALSE(readyWhileOpen);
    EXPECT_TRUE(contextMenu.IsReady());
    EXPECT_EQ(owner.commands, std::vector<UINT>{32773});
}

// One row of the table. The command lists must be in ascending order and the submenu titles in
// menu order, since that is how the loop collects them.
struct ChartCase {
    const char* name;
    ChartMenuState state;
    std::vector<UINT> disabledItems;
    std::vector<std::string> disabledSubmenus;
    std::vector<UINT> checked;
};

TEST(PreviewChartMenuTest, ItemsFollowTheChart) {
    // In the state, the first number picks the checked type as 32805 plus the number: 1 gives
    // 32806, 9 gives 32814. The third gives 32815 for 2 and 32816 for 3, and the fourth counts up
    // from 32817, so 3 gives 32820. Rows whose Graph Type submenu is off have no type checked.
    const ChartCase cases[] = {
        {"bar", {1, -1, 2, 3, 2, true}, {}, {}, {32806, 32815, 32820, 32830}},
        {"3D bar", {1, -1, 3, 0, 2, false}, {32814}, {}, {32806, 32816, 32817}},
        {"radar", {9, -1, 2, 0, 2, false}, {}, {"2D/3D"}, {32814, 32815, 32817}},
        {"one-series line with a legend",
         {4, -1, 2, 1, 1, false},
         {32809, 32810, 32814},
         {"Label Position"},
         {32809, 32815, 32818}},
        {"type 7", {7, -1, 2, 0, 2, false}, {}, {"Graph Type", "2D/3D"}, {32815, 32817}},
        {"type 8", {8, -1, 2, 0, 2, false}, {}, {"Graph Type", "2D/3D", "Label Position"}, {32815, 32817}},
        {"with a minor graph", {1, 4, 2, 0, 2, false}, {}, {"Graph Type", "2D/3D"}, {32815, 32817}},
    };
    for (const ChartCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QMenu> menu = BuildChartMenu(c.state);
        std::vector<std::string> disabledSubmenus;
        for (QAction* action : menu->actions())
            if (action->menu() && !action->isEnabled())
                disabledSubmenus.push_back(action->text().toStdString());
        EXPECT_EQ(disabledSubmenus, c.disabledSubmenus);
        std::vector<UINT> disabled, checked;
        // Numbers in this range without a menu item are skipped, so they appear in neither list.
        for (UINT command = 32806; command <= 32831; ++command) {
            QAction* action = FindCommandAction(*menu, command);
            if (!action)
                continue;
            // Tests the item's own flag. A disabled submenu leaves it alone: the radar row has
            // 2D/3D off but expects no disabled item.
            if (!action->isEnabled())
                disabled.push_back(command);
            if (action->isChecked())
                checked.push_back(command);
        }
        EXPECT_EQ(disabled, c.disabledItems);
        EXPECT_EQ(checked, c.checked);
    }
    // Types 7 and 8 have no item.
    std::unique_ptr<QMenu> menu = BuildChartMenu(ChartMenuState{});
    EXPECT_EQ(FindCommandAction(*menu, 32812), nullptr);
    EXPECT_EQ(FindCommandAction(*menu, 32813), nullptr);
}

TEST(PreviewTooltipTest, CommandsOfTheViewHaveTheirLabelAsTooltip) {
    LocalizedTexts texts;
    texts.SetLanguage(CString("US"));
    // The expected text is wrapped in an optional, so a missing tooltip fails the comparison
    // instead of being dereferenced.
    EXPECT_EQ(CommandTooltip(texts, 32777), std::optional<CString>(CString("Full Screen")));
    EXPECT_EQ(CommandTooltip(texts, 32775), std::optional<CString>(CString("Zoom Out")));
    EXPECT_EQ(CommandTooltip(texts, kCommandShowList), std::optional<CString>(CString("Show List")));
    // The search button and the export-and-open buttons get none from the view.
    EXPECT_EQ(CommandTooltip(texts, 32847), std::nullopt);
    EXPECT_EQ(CommandTooltip(texts, 32841), std::nullopt);
}

} // namespace
