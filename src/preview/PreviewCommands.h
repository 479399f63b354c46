#pragma once
// The commands the preview view receives from its toolbar and its context
// menus. Most belong to the control and go to it unchanged; the view itself
// answers the two fit-zoom commands, the list button and the page-setup
// commands: turn the page, zoom its content, and go back to the page set-up
// as loaded. A page-setup change lays the run's form out again and counts
// its pages anew.

#include <functional>
#include <memory>
#include <optional>

#include "platform/WinTypes.h"

class CPreview;
class CReportForm;
class IPreviewOwner;
class IReportPageRun;

// Command identifiers the view answers itself.
constexpr UINT kCommandSwitchOrientation = 32833;
constexpr UINT kCommandPageZoom = 32834;
constexpr UINT kCommandOriginalPage = 32835;
constexpr UINT kCommandShowList = 32846;

class PreviewCommands {
public:
    // Asks for the page-zoom factor: gets the current factor and the value
    // proposed for it, gives the new factor or nothing when cancelled.
    using PageZoomDialog = std::function<std::optional<float>(float factor, double proposed)>;

    PreviewCommands(CPreview& view, IPreviewOwner& owner);
    ~PreviewCommands();
    PreviewCommands(const PreviewCommands&) = delete;
    PreviewCommands& operator=(const PreviewCommands&) = delete;

    // Runs a command the view received (32768-32847).
    void Run(UINT command);

    // The factor the page-setup commands scale the page content by; 1.0 at
    // first and after "Original Page...", kept across runs otherwise.
    float GetPageZoom() const { return m_pageZoom; }
    // The page set-up as loaded is kept from the first page-setup command
    // until the next run of the report.
    bool HasBaseForm();
    // A new run of the report: the kept page set-up is dropped.
    void ForgetBaseForm();
    // Replaces the page-zoom dialog (a modal input box by default).
    void SetPageZoomDialog(PageZoomDialog dialog) { m_pageZoomDialog = std::move(dialog); }

    void SwitchOrientation();
    void ZoomPage();
    void RestoreLoadedPageSetup();
    // The value proposed by the page-zoom dialog: what makes the turned page
    // fit, or 1.0 while the page is turned as loaded.
    double ProposedPageZoom();
    // The chart menu's commands (32806-32831) on the chart selected in the
    // view: graph type, 2D/3D, legend position, data labels; the chart is
    // drawn again in the page picture.
    void ChangeSelectedChart(UINT command);

private:
    IReportPageRun* CurrentRun() const;
    CReportForm* RunForm() const;
    void FitZoom(int zoom);
    void ToggleList();
    // The run's form becomes a fresh copy of the page set-up as loaded.
    bool ResetRunForm();
    // Counts the pages of the changed form, refreshes the page list and
    // shows page 1.
    void Repaginate(bool recomputeGeometry);

    CPreview& m_view;
    IPreviewOwner& m_owner;
    std::unique_ptr<CReportForm> m_baseForm;
    // The run the base form was taken from: another run drops it.
    const IReportPageRun* m_baseRun = nullptr;
    float m_pageZoom = 1.0f;
    PageZoomDialog m_pageZoomDialog;
};
