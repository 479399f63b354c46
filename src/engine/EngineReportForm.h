#pragma once
// The control's handle on a form of the report model: the model's CReportForm
// behind the control's IReportForm. The engine's services find their own form
// again through FromInterface; a form made elsewhere (a host's or a test's)
// is none of theirs.

#include "engine/EngineServices.h"
#include "repository/CReportForm.h"

class EngineReportForm final : public IReportForm {
public:
    // The one place where the engine makes a model form for the control.
    EngineReportForm();

    CReportForm& GetForm() { return m_form; }
    const CReportForm& GetForm() const { return m_form; }

    // The pages of the last run (none until the form has been laid out).
    int GetPageCount() const override { return m_form.m_totalPages; }
    bool HasArgInfo() const override { return m_form.GetArgInfo() != nullptr; }
    // Null once the control has taken the pictures over (it deletes the files).
    const CMap<CString, CString>* GetResourcePictures() const override;
    void ForgetResourcePictures() override { m_picturesForgotten = true; }

    // Null when the form is not one the engine made.
    static EngineReportForm* FromInterface(IReportForm* form);

private:
    CReportForm m_form;
    bool m_picturesForgotten = false;
};
