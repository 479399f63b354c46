/*
 * Carries out the preview's commands by number: zoom fitting, the list, page orientation, page
 * zoom and changes to the picked chart; other numbers go on to the owner. The page commands keep a
 * clone of the run's form, taken before the first change, as the base form. Later changes first
 * put that base back into the run and then turn and scale it, so scale factors do not pile up.
 * Each ends in Repaginate, which counts the pages again and shows the first. The base belongs to
 * one run and is dropped once another run is current.
 */
#include "preview/PreviewCommands.h"

#include <QApplication>
#include <QInputDialog>
#include <algorithm>
#include <cmath>

#include "chart/CChart.h"
#include "chart/CDataLabel.h"
#include "chart/CLegend.h"
#include "chart/csupporter/CGraph.h"
#include "engine/EngineReportForm.h"
#include "engine/IReportPageRun.h"
#include "platform/Notifier.h"
#include "preview/CPreview.h"
#include "repository/CPageInfo.h"
#include "repository/CReportForm.h"

namespace {

// Orientations are compared as exact text; an empty or unknown one equals neither of these.
const CString kPortrait("Portrait");
const CString kLandscape("Landscape");

// Returns a reference into the form's page info, or to an empty text without one. A caller that
// needs the value after resetting or turning the form must copy it first.
const CString& OrientationOf(const CReportForm& form) {
    static const CString none;
    return form.GetPageInfo() ? form.GetPageInfo()->GetOrientation() : none;
}

// The page turned from the orientation given: "Landscape" for anything but
// "Landscape" itself.
void TurnPage(CReportForm& form, const CString& from) {
    if (form.GetPageInfo())
        form.GetPageInfo()->SetOrientation(from == kLandscape ? kPortrait : kLandscape);
}

// A ratio of two printable sizes, cut to three decimals in single precision.
float CutRatio(int run, int base) {
    if (base == 0)
        return 1.0f;
    // Cutting instead of rounding keeps the scaled layout from growing past the space: 500 / 700
    // gives 0.714, and 2 / 3 gives 0.666, not 0.667.
    return std::floor(static_cast<float>(run) / static_cast<float>(base) * 1000.0f) / 1000.0f;
}

// The graph type of a graph-type command; 0 for other commands.
int GraphTypeOfCommand(UINT command) {
    // 32806 to 32814 become types 1 to 9. No command yields type 0, so the caller can read 0 as
    // "not a graph type".
    if (command >= 32806 && command <= 32814)
        return static_cast<int>(command - 32805);
    if (command == 32831)
        return chart_type::kDoughnut;
    return 0;
}

// The minor graph the chart was defined with comes back after a change
// that dropped it.
void RestoreDefinedMinorGraph(CChart& chart) {
    if (chart.GetDefinedMinorGraphType() != chart_type::kNone) {
        chart.SetMinorGraphType(chart.GetDefinedMinorGraphType());
        chart.RemoveMinorGraph();
    }
}

// A setting of the major graph changed for one drawing and put back after.
class TemporaryGraphSetting {
public:
    // With apply false, neither constructor nor destructor touches the chart. Otherwise the old
    // value returns at the end of the scope, so the drawing has to happen inside it and the chart
    // must outlive the object.
    TemporaryGraphSetting(CChart& chart, ChartGraphSetting setting, int value, bool apply)
        : m_chart(chart), m_setting(setting), m_apply(apply) {
        if (!m_apply)
            return;
        m_saved = chart.GetMajorGraphSetting(setting);
        chart.SetMajorGraphSetting(setting, value);
    }
    ~TemporaryGraphSetting() {
        if (m_apply)
            m_chart.SetMajorGraphSetting(m_setting, m_saved);
    }
    TemporaryGraphSetting(const TemporaryGraphSetting&) = delete;
    TemporaryGraphSetting& operator=(const TemporaryGraphSetting&) = delete;

private:
    CChart& m_chart;
    ChartGraphSetting m_setting;
    bool m_apply;
    int m_saved = 0;
};

std::optional<float> AskPageZoom(float factor, double proposed) {
    // A widget dialog needs a QApplication; under a plain core application, or none, the question
    // counts as cancelled.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return std::nullopt;
    bool ok = false;
    // The box starts at the current factor, and the proposal appears only in the prompt. It
    // accepts 0, which ZoomPage then turns down.
    const double value = QInputDialog::getDouble(
        QApplication::activeWindow(), QStringLiteral("Page Zoom"),
        QStringLiteral("Page zoom (proposed %1):").arg(proposed, 0, 'f', 3), factor, 0.0, 10.0, 3, &ok);
    if (!ok)
        return std::nullopt;
    return static_cast<float>(value);
}

} // namespace

PreviewCommands::PreviewCommands(CPreview& view, IPreviewOwner& owner)
    : m_view(view), m_owner(owner), m_pageZoomDialog(AskPageZoom) {}

PreviewCommands::~PreviewCommands() = default;

IReportPageRun* PreviewCommands::CurrentRun() const {
    EngineReportForm* form = EngineReportForm::FromInterface(m_owner.GetReportForm());
    return form ? form->GetPageRun() : nullptr;
}

CReportForm* PreviewCommands::RunForm() const {
    IReportPageRun* run = CurrentRun();
    return run ? &run->GetForm() : nullptr;
}

// Call this before using m_baseForm: it also drops a base left by another run, which must not be
// copied into the current one.
bool PreviewCommands::HasBaseForm() {
    // A base form of an earlier run is not this run's page set-up.
    if (m_baseForm && m_baseRun != CurrentRun())
        ForgetBaseForm();
    return m_baseForm != nullptr;
}

void PreviewCommands::ForgetBaseForm() {
    m_baseForm.reset();
    m_baseRun = nullptr;
}

void PreviewCommands::Run(UINT command) {
    switch (command) {
    case 32837:
        FitZoom(kZoomPageWidth);
        break;
    case 32838:
        FitZoom(kZoomWholePage);
        break;
    case kCommandShowList:
        ToggleList();
        break;
    case kCommandSwitchOrientation:
        SwitchOrientation();
        break;
    case kCommandPageZoom:
        ZoomPage();
        break;
    case kCommandOriginalPage:
        RestoreLoadedPageSetup();
        break;
    default:
        // The chart menu's commands act on the chart picked in the view; the
        // rest are the control's.
        if (command >= 32806 && command <= 32831)
            ChangeSelectedChart(command);
        else
            m_owner.RunCommand(command);
        break;
    }
}

void PreviewCommands::ChangeSelectedChart(UINT command) {
    CChart* chart = m_view.GetSelectedChart();
    if (!chart)
        return;
    if (const int type = GraphTypeOfCommand(command)) {
        CGraph* before = chart->GetMajorGraph();
        // Read before ChangeChartType, since the temporary looks below depend on the type
        // changing. Choosing doughnut for a doughnut chart leaves its thickness alone.
        const int typeBefore = before ? before->GetType() : chart->GetMajorGraphType();
        chart->ChangeChartType(type);
        if (CGraph* major = chart->GetMajorGraph())
            major->SetCurrentSubType(major->GetDefinedSubType());
        RestoreDefinedMinorGraph(*chart);
        // A graph drawn in its new type for the first time gets the look
        // that type shows best, for this drawing only.
        const TemporaryGraphSetting doughnut(*chart, ChartGraphSetting::DoughnutThickness, 50,
                                             type == chart_type::kDoughnut &&
                                                 typeBefore != chart_type::kDoughnut);
        const TemporaryGraphSetting line(*chart, ChartGraphSetting::LineStyle, 1,
                                         type == chart_type::kLine && typeBefore != chart_type::kLine);
        const TemporaryGraphSetting radar(*chart, ChartGraphSetting::RadarRotation, 1,
                                          type == chart_type::kRadar && typeBefore != chart_type::kRadar);
        // The temporary settings are still in force during this call and are put back on return.
        m_view.RedrawSelectedChart();
        return;
    }
    if (command == 32815 || command == 32816) {
        chart->SetDimension(command == 32815 ? 2 : 3);
    } else if (command >= 32817 && command <= 32829) {
        // 32817 to 32829 become positions 0 to 12.
        const int position = static_cast<int>(command - 32817);
        if (CLegend* legend = chart->GetLegend())
            legend->SetPosition(position);
        if (position == 3)
            RestoreDefinedMinorGraph(*chart);
    } else if (command == 32830) {
        if (CDataLabel* label = chart->GetDataLabel())
            label->SetVisible(label->IsVisible() ? 0 : 1);
    } else {
        return;
    }
    m_view.RedrawSelectedChart();
}

void PreviewCommands::FitZoom(int zoom) {
    if (IPreviewToolBar* toolBar = m_owner.GetToolBar())
        toolBar->SelectZoomEntry(zoom);
    m_view.SetZoom(zoom);
}

void PreviewCommands::ToggleList() {
    // The button is flipped before the owner runs the command; without a toolbar the owner still
    // runs it.
    if (IPreviewToolBar* toolBar = m_owner.GetToolBar())
        toolBar->SetCommandChecked(kCommandShowList, !toolBar->IsCommandChecked(kCommandShowList));
    m_owner.RunCommand(kCommandShowList);
}

// False without a run, without a base form or when the run does not take the form; callers then
// stop before turning or scaling anything.
bool PreviewCommands::ResetRunForm() {
    IReportPageRun* run = CurrentRun();
    return run && m_baseForm && run->ReplaceForm(*m_baseForm);
}

void PreviewCommands::SwitchOrientation() {
    if (m_owner.IsRetrieveRunning())
        return;
    CReportForm* form = RunForm();
    if (!form || !form->GetPageInfo())
        return;
    // On the first change the run's form still equals the clone just made, so only later changes
    // need the reset.
    const bool first = !HasBaseForm();
    if (first) {
        m_baseForm = CloneReportForm(*form);
        m_baseRun = CurrentRun();
        if (!m_baseForm)
            return;
    }
    if (!m_baseForm->CanRescale())
        return;
    // Copied before the reset, which brings back the base orientation: a page already turned would
    // otherwise be turned the same way again.
    const CString from = OrientationOf(*form);
    if (!first && !ResetRunForm())
        return;
    TurnPage(*form, from);
    const CPageInfo& run = *form->GetPageInfo();
    const CPageInfo& base = *m_baseForm->GetPageInfo();
    const float fx = CutRatio(run.GetPrintableWidth(), base.GetPrintableWidth());
    const float fy = CutRatio(run.GetPrintableHeight(), base.GetPrintableHeight());
    // The zoom can only shrink here. Starting at 1, a printable width going from 700 to 500 gives
    // 0.714, while 500 to 700 gives 1.4 and leaves 1. ZoomPage and RestoreLoadedPageSetup set it
    // anew.
    m_pageZoom = std::min(m_pageZoom, fx);
    form->ScaleLayout(m_pageZoom, fy);
    Repaginate(true);
}

// Proposes 1 unless the page is turned against its base. Turned to portrait, it is the ratio of
// the widths, about 0.714 for 500 against 700; otherwise the base form's own fit scale.
double PreviewCommands::ProposedPageZoom() {
    CReportForm* form = RunForm();
    if (!form || !form->GetPageInfo() || !HasBaseForm() || OrientationOf(*form) == OrientationOf(*m_baseForm))
        return 1.0;
    if (OrientationOf(*form) == kPortrait)
        return static_cast<double>(form->GetPageInfo()->GetPrintableWidth()) /
               m_baseForm->GetPageInfo()->GetPrintableWidth();
    return m_baseForm->GetFitScale();
}

void PreviewCommands::ZoomPage() {
    if (m_owner.IsRetrieveRunning())
        return;
    CReportForm* form = RunForm();
    if (!form || !form->GetPageInfo())
        return;
    const std::optional<float> factor = m_pageZoomDialog(m_pageZoom, ProposedPageZoom());
    if (!factor || *factor <= 0.0f)
        return;
    m_pageZoom = *factor;
    if (!HasBaseForm()) {
        m_baseForm = CloneReportForm(*form);
        m_baseRun = CurrentRun();
        if (!m_baseForm)
            return;
    }
    // Orientation and height ratio are taken before ResetRunForm, which overwrites the turned page
    // they describe.
    const CString turned = OrientationOf(*form);
    const CString& loaded = OrientationOf(*m_baseForm);
    float ry = static_cast<float>(form->GetPageInfo()->GetPrintableHeight()) /
               static_cast<float>(std::max(1, m_baseForm->GetPageInfo()->GetPrintableHeight()));
    if (!ResetRunForm())
        return;
    // The reset undid the turn, so a turned page is turned again from the loaded orientation. An
    // unturned page keeps its height scale of 1.
    if (turned != loaded)
        TurnPage(*form, loaded);
    else
        ry = 1.0f;
    form->ScaleLayout(m_pageZoom, ry);
    Repaginate(false);
}

void PreviewCommands::RestoreLoadedPageSetup() {
    if (m_owner.IsRetrieveRunning())
        return;
    if (!HasBaseForm() || !ResetRunForm())
        return;
    // The base form is kept, so a later turn or zoom starts from the same loaded layout.
    m_pageZoom = 1.0f;
    Repaginate(true);
}

void PreviewCommands::Repaginate(bool recomputeGeometry) {
    IReportPageRun* run = CurrentRun();
    if (!run)
        return;
    // A failed count shows its error text, if it has one, and the view is still refreshed with the
    // page count the run reports.
    const PageLoopResult counted = run->CalculatePages({});
    if (!counted.ok && !counted.error.IsEmpty())
        AfxMessageBox(counted.error, MB_OK);
    // The view takes the new page count (and, with it, the page geometry:
    // a page zoom keeps the sheet, so measuring it again changes nothing).
    (void)recomputeGeometry;
    // View, owner and toolbar learn of the new pagination before a page is shown; the view returns
    // to page 1, as the old page number may no longer exist.
    m_view.OnReportRun();
    m_owner.SetTotalPageCount(run->GetPageCount());
    if (IPreviewToolBar* toolBar = m_owner.GetToolBar())
        toolBar->SetPageCount(run->GetPageCount());
    m_view.ShowPage(1);
}
