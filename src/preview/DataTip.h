#pragma once
// The data tip: a one-line text in a small bordered window near the mouse
// pointer, shown once the pointer has rested for 500 ms at the point the
// tip was set for. Any key, a right or middle button press, a click on the
// tip or a move out of a 4-pixel box around that point hides it. One tip of
// the process is shown at a time. Window thread only.

#include <QBasicTimer>
#include <QPoint>
#include <QWidget>

#include "platform/CString.h"

class TFXDataTip : public QWidget {
public:
    TFXDataTip();
    ~TFXDataTip() override;

    // Makes the tip window, owned by the parent's window; false without a
    // parent.
    bool Create(QWidget* parent);
    bool IsCreated() const { return m_created; }
    // The caller arms the tip around SetTip; an unarmed tip ignores it.
    void SetArmed(bool armed) { m_armed = armed; }
    // Starts the rest time for a point in the parent's coordinates; a point
    // outside the parent, or the point already set, changes nothing.
    void SetTip(const QPoint& point, const CString& text);
    void Show();
    void Hide();
    bool IsShown() const { return s_shown == this; }
    CString GetText() const { return m_text; }
    // The global point the tip was set for.
    QPoint GetAnchor() const { return m_anchor; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_parentWindow = nullptr;
    CString m_text;
    QPoint m_offset{10, 5};
    QPoint m_anchor{-1, -1};
    // The pointer's last global position seen while the timer ran.
    QPoint m_pointer{-1, -1};
    bool m_created = false;
    bool m_armed = false;
    QBasicTimer m_restTimer;

    static TFXDataTip* s_shown;
};
