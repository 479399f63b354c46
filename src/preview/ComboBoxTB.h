#pragma once
// A drop-down list painted flat to sit on the preview toolbar: a light grey
// field with a thin border, the selected text and a small blue arrow. When
// the user changes the selection (mouse, keyboard or wheel), it reports
// its command to its parent the way a toolbar button does; changes made by
// code report nothing.

#include <QComboBox>

#include "platform/WinTypes.h"

// A window that takes commands from the lists inside it.
class ICommandTarget {
public:
    virtual ~ICommandTarget() = default;
    virtual void OnCommand(UINT command) = 0;
};

class CComboBoxTB : public QComboBox {
public:
    // The selection field's height; the widget adds its 3-pixel frame.
    static constexpr int kFieldHeight = 20;
    static constexpr int kHeight = kFieldHeight + 6;

    CComboBoxTB();

    // Becomes a child of the parent at the rectangle (its height is always
    // kHeight) and reports the command to it. False without a parent or
    // when already created.
    bool Create(const QRect& rect, QWidget* parent, UINT command);
    UINT GetCommand() const { return m_command; }
    void showPopup() override;
    // The width of the arrow's strip at the right.
    int ArrowStripWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void OnActivated(int index);

    UINT m_command = 0;
    bool m_created = false;
    // The selection when the user started to act on the list.
    int m_indexBeforeUser = -1;
};
