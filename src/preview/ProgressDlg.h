#pragma once
// The progress window shown while a report is retrieved: a bar and one
// caption, without a title bar, above every other window. The person can
// drag it out of the way but not close it; its owner hides it and deletes it.
//
// Job threads update it: every operation of IProgressWindow may be called
// from any thread. The state is kept under a lock, so IsVisible and the
// caption answer at once, and the widgets follow on the window's thread.
// Construct and delete it on the application's thread.

#include <QDialog>

#include "preview/DialogTemplate.h"
#include "preview/ViewerInterfaces.h"

class QLabel;
class QProgressBar;

class CProgressDlg : public QDialog, public IProgressWindow {
public:
    explicit CProgressDlg(QWidget* parent = nullptr);
    ~CProgressDlg() override;
    CProgressDlg(const CProgressDlg&) = delete;
    CProgressDlg& operator=(const CProgressDlg&) = delete;

    // Sets the caption, then the bar (clamped to 0..100).
    void SetProgress(int percent, const CString& caption) override;
    void SetCaption(const CString& caption) override;
    // Shows it centred on the screen the first time it appears and after
    // every Hide.
    void Show() override;
    void Hide() override;
    bool IsVisible() const override;

    int GetPercent() const;
    CString GetCaption() const;
    const preview::DialogUnits& GetUnits() const { return m_units; }

protected:
    // The close request (system menu, Alt+F4) and Escape are swallowed.
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void OnInitDialog();
    void ApplyState();

    preview::DialogUnits m_units;
    QProgressBar* m_bar = nullptr;
    QLabel* m_caption = nullptr;
    // Where the left button went down (client coordinates) while dragging.
    QPoint m_dragStart;
    bool m_dragging = false;

    // Guarded by m_state.
    int m_percent = 0;
    CString m_captionText;
    bool m_visible = false;
    preview::WindowStateSync m_state;
    // Window thread only.
    bool m_shownOnScreen = false;
};
