#include "host/WidgetMessageSink.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>
#include <memory>
#include <vector>

namespace {

QString ToQt(const CString& text) {
    return QString::fromUtf16(text.GetString(), text.GetLength());
}

QMessageBox::Icon IconOf(unsigned type) {
    switch (type & 0xF0) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

struct ButtonAnswer {
    QMessageBox::StandardButton button;
    int answer;
};

std::vector<ButtonAnswer> ButtonsOf(unsigned type) {
    switch (type & 0xF) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {
            {QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox* MakeBox(QWidget* parent, const QString& title, const QString& text, unsigned type) {
    auto* box = new QMessageBox(IconOf(type), title, text, QMessageBox::NoButton, parent);
    box->setObjectName(QStringLiteral("controlMessage"));
    const std::vector<ButtonAnswer> buttons = ButtonsOf(type);
    for (const ButtonAnswer& b : buttons)
        box->addButton(b.button);
    const size_t preset = (type & MB_DEFBUTTON2) && buttons.size() > 1 ? 1 : 0;
    box->setDefaultButton(buttons[preset].button);
    return box;
}

} // namespace

WidgetMessageSink::WidgetMessageSink(QWidget* parent, CString title, IMessageSink* next)
    : m_parent(parent), m_title(std::move(title)), m_next(next) {}

int WidgetMessageSink::Show(const CString& text, const CString& caption, unsigned type) {
    if (m_next)
        m_next->Show(text, caption, type);
    return ShowBox(text, caption, type);
}

void WidgetMessageSink::Warn(const CString& text) {
    if (m_next)
        m_next->Warn(text);
    ShowBox(text, CString(), MB_OK | MB_ICONWARNING);
}

int WidgetMessageSink::ShowBox(const CString& text, const CString& caption, unsigned type) {
    QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return platform::DefaultButton(type);
    const QString title = ToQt(caption.IsEmpty() ? m_title : caption);
    const QString body = ToQt(text);
    if (QThread::currentThread() != app->thread()) {
        QPointer<QWidget> parent = m_parent;
        QMetaObject::invokeMethod(app, [parent, title, body, type] {
            QMessageBox* box = MakeBox(parent, title, body, type);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->open();
        });
        return platform::DefaultButton(type);
    }
    std::unique_ptr<QMessageBox> box(MakeBox(m_parent, title, body, type));
    box->exec();
    const auto clicked = box->standardButton(box->clickedButton());
    for (const ButtonAnswer& b : ButtonsOf(type))
        if (b.button == clicked)
            return b.answer;
    // Closed by its close box or Escape: the way out that changes nothing.
    const std::vector<ButtonAnswer> buttons = ButtonsOf(type);
    for (const ButtonAnswer& b : buttons)
        if (b.answer == IDCANCEL || b.answer == IDNO)
            return b.answer;
    return buttons.front().answer;
}
