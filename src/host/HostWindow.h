#pragma once
// The viewer host's main window as Qt widgets: the window whose client area
// holds the control's window, placed on command, with its About entry and
// the icon it shows while minimised.

#include <QDialog>
#include <QIcon>
#include <QWidget>
#include <functional>

#include "host/ZelViewerDlg.h"
#include "platform/CopyData.h"

class QAction;

// The host's own icon: the window's icon, the minimised window's picture and the About box's.
QIcon HostProgramIcon();
// A minimised window's client area: its icon centred on the erased background.
// Nothing is painted while the window is not minimised.
void PaintMinimisedIcon(QWidget& window);

// "ZelViewer 정보": the program's name and version with an OK button.
class CAboutDlg final : public QDialog {
public:
    explicit CAboutDlg(QWidget* parent);
};

class CHostWindow final : public QWidget, public IHostWindow {
public:
    struct Events {
        // The client area's new size in pixels.
        std::function<void(int width, int height)> resized;
        // The close box or the window menu's close: the program ends.
        std::function<void()> closed;
    };
    explicit CHostWindow(Events events);

    // IHostWindow
    void ShowMaximized() override;
    void ShowMinimized() override;
    void Hide() override;
    void PostShowWindowHide() override;
    void RestoreAt(int left, int top, int width, int height) override;
    int GetScreenHeight() override;

    // Raises the window and makes it the active one.
    void BringToFront();
    // The window menu's About entry ("ZelViewer 정보(&A)..."); it opens the About box modally.
    QAction* GetAboutAction() const { return m_about; }
    void OnAbout();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Events m_events;
    QAction* m_about = nullptr;
};

// One message of the host's socket: WM_CLOSE ends the program through
// `close`; the raise request brings the window to the front; every other
// WM_COPYDATA is a command for the dialog.
LRESULT DispatchHostMessage(const platform::CopyDataMessage& message, CZelViewerDlg& dialog,
                            CHostWindow& window, const std::function<void()>& close);
