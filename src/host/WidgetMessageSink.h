#pragma once
// The control's message boxes as real boxes over the viewer's window, for a
// person who opened a file with the viewer. A box asked for on the window
// thread is modal and answers with the button chosen; one asked for by a
// job thread is shown without waiting, and the job goes on with the box's
// default button, so that no job waits on a person. Every box is also
// passed on to the next sink (the log line on standard error).

#include <QPointer>
#include <QWidget>

#include "platform/Notifier.h"

class WidgetMessageSink final : public IMessageSink {
public:
    WidgetMessageSink(QWidget* parent, CString title, IMessageSink* next);
    int Show(const CString& text, const CString& caption, unsigned type) override;
    void Warn(const CString& text) override;

private:
    int ShowBox(const CString& text, const CString& caption, unsigned type);

    QPointer<QWidget> m_parent;
    CString m_title;
    IMessageSink* m_next;
};
