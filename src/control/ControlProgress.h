#pragma once
// The progress window of the control's jobs: shown only while the
// "progress" property is on, made the first time a job asks for it (a
// window over the host's when the control has a window, else one without a
// screen), and changed by a job on whatever thread it runs.

class CString;
class ControlDisplay;
class ControlSettings;

class ControlProgress {
public:
    // Both outlive it; the window it makes is the display's.
    ControlProgress(const ControlSettings& settings, ControlDisplay& display)
        : m_settings(settings), m_display(display) {}
    ControlProgress(const ControlProgress&) = delete;
    ControlProgress& operator=(const ControlProgress&) = delete;

    void Show();
    void Update(int percent, const CString& caption);
    void SetText(const CString& caption);
    void Hide();

private:
    // The window is shown and the property still wants it.
    bool IsShown() const;

    const ControlSettings& m_settings;
    ControlDisplay& m_display;
};
