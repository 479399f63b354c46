#include "engine/EngineReportForm.h"

#include "engine/ReportRun.h"

EngineReportForm::EngineReportForm() = default;

EngineReportForm::~EngineReportForm() = default;

void EngineReportForm::SetRun(std::unique_ptr<ReportRun> run) {
    m_run = std::move(run);
}

const CMap<CString, CString>* EngineReportForm::GetResourcePictures() const {
    return m_picturesForgotten ? nullptr : m_form.GetResourceImages();
}

EngineReportForm* EngineReportForm::FromInterface(IReportForm* form) {
    return dynamic_cast<EngineReportForm*>(form);
}
