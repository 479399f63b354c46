#include "control/ControlProgress.h"

#include "control/ControlDisplay.h"
#include "control/ControlSettings.h"
#include "control/ControlWindow.h"
#include "control/ViewerWindows.h"
#include "preview/DialogTemplate.h"
#include "preview/ProgressDlg.h"

void ControlProgress::Show() {
    if (!m_settings.RunValues().progress)
        return;
    if (!m_display.ProgressWindow()) {
        // A window of its own over the host's when the control has a
        // window; the job thread that may ask for it first has it made on
        // the window thread.
        if (m_display.ControlWindow())
            m_display.ProgressWindow() = preview::MakeOnApplicationThread<CProgressDlg>(nullptr);
        else
            m_display.ProgressWindow() = std::make_unique<HeadlessProgressWindow>();
    }
    m_display.ProgressWindow()->SetProgress(0, CString());
    m_display.ProgressWindow()->Show();
}

bool ControlProgress::IsShown() const {
    return m_settings.RunValues().progress && m_display.ProgressWindow() &&
           m_display.ProgressWindow()->IsVisible();
}

void ControlProgress::Update(int percent, const CString& caption) {
    if (IsShown())
        m_display.ProgressWindow()->SetProgress(percent, caption);
}

void ControlProgress::SetText(const CString& caption) {
    if (IsShown())
        m_display.ProgressWindow()->SetCaption(caption);
}

void ControlProgress::Hide() {
    if (IsShown())
        m_display.ProgressWindow()->Hide();
}
