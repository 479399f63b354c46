#include "preview/PreviewMenus.h"

#include <QMenu>
#include <QString>
#include <algorithm>

#include "chart/CChart.h"
#include "chart/CDataLabel.h"
#include "chart/CLegend.h"
#include "preview/PreviewCommands.h"
#include "preview/ViewerInterfaces.h"
#include "repository/CPageInfo.h"
#include "repository/CReportForm.h"
#include "supporter/PageOrientationText.h"

namespace {

QString MenuQString(const CString& text) {
    return QString::fromUtf16(text.GetString(), text.GetLength());
}

// One entry of a menu table: a command (0 for a separator) with its label
// key and fallback text.
struct MenuEntry {
    UINT command;
    int key;
    const char* fallback;
};

QAction* AddCommand(QMenu& menu, UINT command, const QString& text) {
    QAction* action = menu.addAction(text);
    action->setData(static_cast<uint>(command));
    return action;
}

void AddPageSetup(QMenu& menu, IPreviewOwner& owner, CReportForm* runForm) {
    const ILocalizedTexts& texts = owner.GetTexts();
    QMenu* setup = menu.addMenu(MenuQString(texts.Label(10301, CString("Page Setup"))));
    QAction* turn = AddCommand(*setup, kCommandSwitchOrientation, QString::fromUtf8("가로/세로 전환"));
    AddCommand(*setup, kCommandPageZoom, MenuQString(texts.Label(10304, CString("Page Zoom"))));
    setup->addSeparator();
    AddCommand(*setup, kCommandOriginalPage, MenuQString(texts.Label(10305, CString("Original Page..."))));
    if (!runForm || !runForm->GetPageInfo() || owner.IsPreviewMode() || !runForm->CanRescale()) {
        setup->setEnabled(false);
        setup->menuAction()->setEnabled(false);
        return;
    }
    if (!IsPortraitOrientation(runForm->GetPageInfo()->GetOrientation())) {
        turn->setText(MenuQString(texts.Label(10302, CString("Change to Portrait"))));
    } else {
        turn->setText(MenuQString(texts.Label(10303, CString("Change to Landscape"))));
        turn->setEnabled(runForm->FitsInLandscape());
    }
}

QAction* AddCheckable(QMenu& menu, UINT command, const char* text) {
    QAction* action = AddCommand(menu, command, QString::fromUtf8(text));
    action->setCheckable(true);
    return action;
}

// The graph-type item of a type, or 0 for a type the menu has no item for.
UINT GraphTypeCommand(int type) {
    if (type >= 1 && type <= 6)
        return 32805 + static_cast<UINT>(type);
    if (type == 9)
        return 32814;
    if (type == 16)
        return 32831;
    return 0;
}

// The label of each command the view names, with its key and fallback.
constexpr MenuEntry kCommandLabels[] = {
    {32768, 10101, "Export File"},   {32769, 10102, "Print"},
    {32770, 10103, "Print Setup"},   {32771, 10104, "First Page"},
    {32772, 10105, "Previous Page"}, {32773, 10106, "Next Page"},
    {32774, 10107, "Last Page"},     {32775, 10109, "Zoom Out"},
    {32776, 10108, "Zoom In"},       {32777, 10110, "Full Screen"},
    {32778, 10111, "Margin"},        {32779, 10112, "Refresh"},
    {32780, 10113, "Exit"},          {kCommandShowList, 10125, "Show List"},
};

const MenuEntry& LabelOf(UINT command) {
    for (const MenuEntry& entry : kCommandLabels)
        if (entry.command == command)
            return entry;
    return kCommandLabels[0];
}

void AddCommands(QMenu& menu, const IPreviewOwner& owner, std::initializer_list<UINT> commands) {
    const ILocalizedTexts& texts = owner.GetTexts();
    for (UINT command : commands) {
        if (command == 0) {
            menu.addSeparator();
            continue;
        }
        const MenuEntry& entry = LabelOf(command);
        AddCommand(menu, command, MenuQString(texts.Label(entry.key, CString(entry.fallback))));
    }
}

} // namespace

std::optional<CString> CommandTooltip(const ILocalizedTexts& texts, UINT command) {
    for (const MenuEntry& entry : kCommandLabels)
        if (entry.command == command)
            return texts.Label(entry.key, CString(entry.fallback));
    return std::nullopt;
}

QAction* FindCommandAction(const QMenu& menu, UINT command) {
    for (QAction* action : menu.actions()) {
        if (QMenu* sub = action->menu()) {
            if (QAction* found = FindCommandAction(*sub, command))
                return found;
        } else if (!action->isSeparator() && action->data().toUInt() == command) {
            return action;
        }
    }
    return nullptr;
}

std::unique_ptr<QMenu> BuildPageMenu(IPreviewOwner& owner, CReportForm* runForm, QWidget* parent) {
    auto menu = std::make_unique<QMenu>(parent);
    AddCommands(*menu, owner, {32768, 0, 32769, 32770, 0, 32771, 32772, 32773, 32774, 0, 32775, 32776, 0});
    AddPageSetup(*menu, owner, runForm);
    AddCommands(*menu, owner, {0, 32778, 32779, 0, kCommandShowList, 32780});
    // Items follow the toolbar's buttons of the same command.
    if (const IPreviewToolBar* toolBar = owner.GetToolBar()) {
        for (UINT command :
             {32768u, 32769u, 32770u, 32771u, 32772u, 32773u, 32774u, 32775u, 32776u, 32778u, 32779u})
            if (!toolBar->IsCommandEnabled(command))
                FindCommandAction(*menu, command)->setEnabled(false);
        if (!toolBar->IsCommandVisible(32780) || !toolBar->IsCommandEnabled(32780))
            FindCommandAction(*menu, 32780)->setEnabled(false);
    }
    return menu;
}

ChartMenuState ChartMenuStateOf(const CChart& chart) {
    ChartMenuState state;
    state.majorType = chart.GetMajorGraphType();
    state.minorType = chart.GetMinorGraphType();
    state.dimension = chart.GetDimension();
    state.legendPosition = chart.GetLegend() ? chart.GetLegend()->GetPosition() : 0;
    state.seriesCount = chart.GetSeriesCount();
    state.dataLabelVisible = chart.GetDataLabel() && chart.GetDataLabel()->IsVisible();
    return state;
}

std::unique_ptr<QMenu> BuildChartMenu(const ChartMenuState& state, QWidget* parent) {
    auto menu = std::make_unique<QMenu>(parent);
    QMenu* types = menu->addMenu(QStringLiteral("Graph Type"));
    for (const auto& [command, text] : {std::pair<UINT, const char*>{32806, "Bar"},
                                        {32807, "H-Bar"},
                                        {32808, "Cylinder"},
                                        {32809, "Line"},
                                        {32810, "Area"},
                                        {32811, "Pie"},
                                        {32831, "Doughnut"},
                                        {32814, "Radar"}})
        AddCheckable(*types, command, text);
    QMenu* dimensions = menu->addMenu(QStringLiteral("2D/3D"));
    QAction* flat = AddCheckable(*dimensions, 32815, "2D");
    QAction* solid = AddCheckable(*dimensions, 32816, "3D");
    QMenu* legend = menu->addMenu(QStringLiteral("Label Position"));
    static const char* const kPositions[] = {
        "No Legend",  "North",      "West",       "East",       "South",      "North East", "North West",
        "South East", "South West", "East North", "East South", "West North", "West South"};
    for (UINT p = 0; p < 13; ++p)
        AddCheckable(*legend, 32817 + p, kPositions[p]);
    AddCheckable(*menu, 32830, "Show DataLabel")->setChecked(state.dataLabelVisible);

    const int t = state.majorType;
    static const int kFixedTypes[] = {7, 8, 10, 11, 12, 13, 14, 15, 17, 18};
    const bool typeMenu = state.minorType == -1 && std::find(std::begin(kFixedTypes), std::end(kFixedTypes),
                                                             t) == std::end(kFixedTypes);
    const UINT checkedType = typeMenu ? GraphTypeCommand(t) : 0;
    for (QAction* action : types->actions()) {
        action->setEnabled(true);
        action->setChecked(action->data().toUInt() == checkedType && checkedType != 0);
    }
    types->menuAction()->setEnabled(typeMenu);
    dimensions->menuAction()->setEnabled(typeMenu && t != 9);
    const bool threeD = typeMenu && state.dimension == 3;
    solid->setChecked(threeD);
    flat->setChecked(!threeD);
    FindCommandAction(*types, 32814)->setEnabled(!threeD);

    for (QAction* action : legend->actions())
        action->setChecked(action->data().toUInt() == 32817u + static_cast<UINT>(state.legendPosition));
    legend->menuAction()->setEnabled(true);
    if (state.seriesCount == 1) {
        if (state.legendPosition != 0)
            for (UINT command : {32809u, 32810u, 32814u})
                FindCommandAction(*types, command)->setEnabled(false);
        if (t == 4 || t == 5 || t == 9)
            legend->menuAction()->setEnabled(false);
    }
    static const int kNoLegendTypes[] = {8, 10, 11, 12, 13, 14, 15, 17};
    if (std::find(std::begin(kNoLegendTypes), std::end(kNoLegendTypes), t) != std::end(kNoLegendTypes))
        legend->menuAction()->setEnabled(false);
    return menu;
}

void PreviewContextMenu::ShowPageMenu(IPreviewOwner& owner, CReportForm* runForm, QWidget* view,
                                      const QPoint& globalPos, bool popupMenuOn) {
    if (!m_ready)
        return;
    if (!popupMenuOn)
        return;
    m_ready = false;
    UINT chosen = 0;
    {
        std::unique_ptr<QMenu> menu = BuildPageMenu(owner, runForm, view);
        if (QAction* action = menu->exec(globalPos))
            chosen = action->data().toUInt();
    }
    m_ready = true;
    if (chosen != 0)
        m_commands.Run(chosen);
}

void PreviewContextMenu::ShowChartMenu(const ChartMenuState& state, QWidget* view, const QPoint& globalPos) {
    if (!m_ready)
        return;
    m_ready = false;
    UINT chosen = 0;
    {
        std::unique_ptr<QMenu> menu = BuildChartMenu(state, view);
        // Items of the submenus reach the menu as triggered actions.
        QObject::connect(menu.get(), &QMenu::triggered,
                         [&chosen](QAction* action) { chosen = action->data().toUInt(); });
        if (QAction* action = menu->exec(globalPos))
            chosen = action->data().toUInt();
    }
    m_ready = true;
    if (chosen != 0)
        m_commands.Run(chosen);
}
