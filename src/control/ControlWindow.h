#pragma once
// The control's own window, a Qt widget the host embeds: for the embedded
// viewer it holds the preview toolbar along the top, the "Show List" pane
// at the left when its button is checked, and the preview view filling the
// rest; for the print-only display types it holds a hidden, disabled view.

#include <memory>

#include <QPointer>
#include <QWidget>

#include "platform/WinTypes.h"

class ControlSettings;
class IPreviewToolBar;

class CControlWindow : public QWidget {
public:
    // The display type and the toolbar property lay it out; the list button
    // of the toolbar in `toolBar` (the display's, which may change) shows
    // the report list.
    CControlWindow(const ControlSettings& settings, const std::unique_ptr<IPreviewToolBar>& toolBar,
                   COLORREF background);
    void SetChildren(QWidget* toolBar, QWidget* reportTree, QWidget* preview);
    // Places the children for the window's size (also after the list
    // button or the toolbar property changed).
    void LayoutChildren();
    // The toolbar over the preview's whole page: the size a host gives a
    // window that shows one page.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    const ControlSettings& m_settings;
    const std::unique_ptr<IPreviewToolBar>& m_toolBarSlot;
    COLORREF m_background;
    // The children go when a full-screen frame takes the viewer over.
    QPointer<QWidget> m_toolBar;
    QPointer<QWidget> m_reportTree;
    QPointer<QWidget> m_preview;
};
