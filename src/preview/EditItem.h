#pragma once
// The in-place edit box the preview opens over an editable text item: a
// multi-line edit in the item's colours and font. Losing the focus ends the
// edit: the owner takes the text back into the report.

#include <QPlainTextEdit>
#include <functional>

#include "platform/CDC.h"

class CEditItem : public QPlainTextEdit {
public:
    // `onFocusLost` runs once the box has lost the focus, after the event.
    explicit CEditItem(QWidget* parent, std::function<void()> onFocusLost = {});

    void SetBkColor(COLORREF color);
    void SetTextColor(COLORREF color);
    COLORREF GetBkColor() const { return m_background; }
    COLORREF GetTextColor() const { return m_text; }
    // The owner ends the edit itself: losing the focus then does nothing.
    void Detach() { m_onFocusLost = nullptr; }

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ApplyColors();

    std::function<void()> m_onFocusLost;
    COLORREF m_text = RGB(0, 0, 0);
    COLORREF m_background = RGB(255, 255, 255);
};
