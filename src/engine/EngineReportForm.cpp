#include "engine/EngineReportForm.h"

EngineReportForm::EngineReportForm() = default;

const CMap<CString, CString>* EngineReportForm::GetResourcePictures() const {
    return m_picturesForgotten ? nullptr : m_form.GetResourceImages();
}

EngineReportForm* EngineReportForm::FromInterface(IReportForm* form) {
    return dynamic_cast<EngineReportForm*>(form);
}
