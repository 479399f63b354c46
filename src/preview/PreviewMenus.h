#pragma once
// The view's two context menus: the page menu (export, print, paging, zoom,
// page setup, margins, refresh, list, exit) with its items enabled as the
// toolbar's buttons are, and the chart menu (graph type, 2D/3D, legend
// position, data labels) set from the chart under the mouse. Each action
// carries its command identifier as its data.

#include <QPoint>
#include <memory>
#include <optional>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CChart;
class CReportForm;
class ILocalizedTexts;
class IPreviewOwner;
class PreviewCommands;
class QAction;
class QMenu;
class QWidget;

// What the chart menu shows of the chart it opens on.
struct ChartMenuState {
    int majorType = 1;      // CChart::GetMajorGraphType
    int minorType = -1;     // CChart::GetMinorGraphType
    int dimension = 2;      // 2 or 3
    int legendPosition = 0; // 0-12
    int seriesCount = 1;
    bool dataLabelVisible = false;
};

// The chart menu's state of a chart.
ChartMenuState ChartMenuStateOf(const CChart& chart);

// The page menu for the run form shown (null without one).
std::unique_ptr<QMenu> BuildPageMenu(IPreviewOwner& owner, CReportForm* runForm, QWidget* parent = nullptr);
std::unique_ptr<QMenu> BuildChartMenu(const ChartMenuState& state, QWidget* parent = nullptr);
// The toolbar tooltip the view gives a command: the command's label for
// 32768-32780 and the list button, nothing for the others.
std::optional<CString> CommandTooltip(const ILocalizedTexts& texts, UINT command);
// The action of the command anywhere in the menu and its submenus, or null.
QAction* FindCommandAction(const QMenu& menu, UINT command);

// Opens the page menu of a right click and runs the command chosen.
class PreviewContextMenu {
public:
    explicit PreviewContextMenu(PreviewCommands& commands) : m_commands(commands) {}
    // At the point (screen coordinates), only while no other menu of the
    // view is open, and only when the control's `popupmenu` property is on.
    void ShowPageMenu(IPreviewOwner& owner, CReportForm* runForm, QWidget* view, const QPoint& globalPos,
                      bool popupMenuOn);
    // The chart menu of the selected chart, at the point (screen
    // coordinates); the command chosen runs on that chart.
    void ShowChartMenu(const ChartMenuState& state, QWidget* view, const QPoint& globalPos);
    // Off while a menu is being built or shown.
    bool IsReady() const { return m_ready; }

private:
    PreviewCommands& m_commands;
    bool m_ready = true;
};
