#include "engine/EngineReportForm.h"

#include "engine/ContextRun.h"
#include "engine/ReportRun.h"

EngineReportForm::EngineReportForm() = default;

EngineReportForm::~EngineReportForm() = default;

void EngineReportForm::SetRun(std::unique_ptr<ReportRun> run) {
    m_run = std::move(run);
}

IReportPageRun* EngineReportForm::GetPageRun() const {
    return m_run.get();
}

std::unique_ptr<IReportPageRun> EngineReportForm::CopyShownRun(IEngineContext& context, CString& error) {
    if (!m_run) {
        error = CString("There is no report run to print.");
        return nullptr;
    }
    std::unique_ptr<ReportRun> run = MakeSiblingRun(context, *this, *m_run, error);
    if (!run)
        return nullptr;
    // The copy counts its pages again: the carried values and group pages
    // of each page are its own.
    const PageLoopResult counted = run->CalculatePages(nullptr);
    if (!counted.ok) {
        error = CString("The pages could not be calculated: ") + counted.error;
        return nullptr;
    }
    return run;
}

std::unique_ptr<IReportPageRun> EngineReportForm::QueryNewRun(IEngineContext& context, CString& error) {
    std::unique_ptr<ReportRun> run = MakeContextRun(context, *this, error);
    if (!run || !QueryAndCountPages(context, *run, error))
        return nullptr;
    return run;
}

const CMap<CString, CString>* EngineReportForm::GetResourcePictures() const {
    return m_picturesForgotten ? nullptr : m_form.GetResourceImages();
}

EngineReportForm* EngineReportForm::FromInterface(IReportForm* form) {
    return dynamic_cast<EngineReportForm*>(form);
}
