#pragma once
// The control's handle on a form of the report model: the model's CReportForm
// behind the control's IReportForm. The engine's services find their own form
// again through FromInterface; a form made elsewhere (a host's or a test's)
// is none of theirs.

#include <memory>

#include "engine/EngineServices.h"
#include "repository/CReportForm.h"

class IEngineContext;
class IReportPageRun;
class ReportRun;

class EngineReportForm final : public IReportForm {
public:
    // The one place where the engine makes a model form for the control.
    EngineReportForm();
    ~EngineReportForm() override;

    CReportForm& GetForm() { return m_form; }
    const CReportForm& GetForm() const { return m_form; }

    // The pages of the last run (none until the form has been laid out).
    int GetPageCount() const override { return m_form.m_totalPages; }
    bool HasArgInfo() const override { return m_form.GetArgInfo() != nullptr; }
    // Null once the control has taken the pictures over (it deletes the files).
    const CMap<CString, CString>* GetResourcePictures() const override;
    void ForgetResourcePictures() override { m_picturesForgotten = true; }

    bool IsSecondary() const override { return m_secondary; }
    void MarkSecondary() override { m_secondary = true; }
    bool IsSingleRun() const override { return m_singleRun; }
    void MarkSingleRun() override { m_singleRun = true; }

    // The last run of the form into the preview: its own copy of the form,
    // its data and its counted pages; null before the first run.
    ReportRun* GetRun() const { return m_run.get(); }
    void SetRun(std::unique_ptr<ReportRun> run);
    // The same run as the preview and printing see it.
    IReportPageRun* GetPageRun() const;

    // Runs of their own for a print job, made from the control's run values:
    // a copy of the last run's form that reads the data that run loaded, so
    // that printing draws what the preview shows while the preview goes on
    // drawing from its own run; and the form queried for the job alone, with
    // the progress window showing the steps. Both have their pages counted.
    // Null with the reason.
    std::unique_ptr<IReportPageRun> CopyShownRun(IEngineContext& context, CString& error);
    std::unique_ptr<IReportPageRun> QueryNewRun(IEngineContext& context, CString& error);

    // Null when the form is not one the engine made.
    static EngineReportForm* FromInterface(IReportForm* form);

private:
    CReportForm m_form;
    bool m_picturesForgotten = false;
    bool m_secondary = false;
    bool m_singleRun = false;
    std::unique_ptr<ReportRun> m_run;
};
