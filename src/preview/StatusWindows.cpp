#include "preview/StatusWindows.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <tuple>

namespace {

constexpr int kStatusTemplateWidth = 149;
constexpr int kStatusTemplateHeight = 25;
const QColor kSilver(0xC0, 0xC0, 0xC0);

// The popup's background picture, shown at its own size (242 x 50 pixels)
// and clipped by the window: a silver panel with a darker rim.
QPixmap MakePanelPicture() {
    QPixmap picture(242, 50);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 0, picture.height());
    gradient.setColorAt(0.0, QColor(0xE4, 0xE4, 0xE4));
    gradient.setColorAt(1.0, kSilver);
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    return picture;
}

// The close button's picture: a dark cross on a clear 17 x 16 field.
QPixmap MakeClosePicture() {
    QPixmap picture(17, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 2.0));
    painter.drawLine(QPointF(4.5, 4), QPointF(12.5, 12));
    painter.drawLine(QPointF(12.5, 4), QPointF(4.5, 12));
    return picture;
}

} // namespace

CStatusWindowBase::CStatusWindowBase(QWidget* parent, int templateWidth, int templateHeight)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint),
      m_units(preview::MakeDialogFont(CString("Arial"), 10)),
      m_windowSize(m_units.ToPixels(templateWidth, templateHeight)), m_state(this, [this] { ApplyState(); }) {
    setFont(preview::MakeDialogFont(CString("Arial"), 10));
    setFixedSize(m_windowSize);
    setModal(false);
    // Status windows never take the focus from the preview.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
}

CStatusWindowBase::~CStatusWindowBase() = default;

void CStatusWindowBase::CreateCaption(int x, int y, int width, int height) {
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("225"));
    m_units.Place(m_caption, x, y, width, height);
}

void CStatusWindowBase::SetCaption(const CString& caption) {
    m_state.Change([&] { m_captionText = caption; });
}

void CStatusWindowBase::Show() {
    m_state.Change([this] {
        m_visible = true;
        m_minimized = false;
    });
}

void CStatusWindowBase::Hide() {
    m_state.Change([this] { m_visible = false; });
}

void CStatusWindowBase::Minimize() {
    m_state.Change([this] { m_minimized = true; });
}

bool CStatusWindowBase::IsVisible() const {
    return m_state.Read([this] { return m_visible; });
}

CString CStatusWindowBase::GetCaption() const {
    return m_state.Read([this] { return m_captionText; });
}

bool CStatusWindowBase::IsMinimized() const {
    return m_state.Read([this] { return m_minimized; });
}

void CStatusWindowBase::MoveTo(int left, int top) {
    m_state.Change([&] { m_place = QPoint(left, top); });
}

void CStatusWindowBase::ApplyState() {
    const auto [caption, visible, minimized, place] =
        m_state.Read([this] { return std::make_tuple(m_captionText, m_visible, m_minimized, m_place); });
    if (m_caption) {
        const QString text = preview::ToQString(caption);
        if (m_caption->text() != text) {
            // The caption paints without erasing: what lies under it is
            // painted again first.
            update(m_caption->geometry());
            m_caption->setText(text);
        }
    }
    if (place && pos() != *place)
        move(*place);
    if (!visible) {
        if (isVisible())
            hide();
        return;
    }
    if (minimized) {
        if (!isMinimized())
            showMinimized();
    } else if (!isVisible() || isMinimized()) {
        showNormal();
    }
}

void CStatusWindowBase::closeEvent(QCloseEvent* event) {
    // The control hides and shows the window; a close request only hides it.
    Hide();
    event->ignore();
}

CStatusDialog::CStatusDialog(QWidget* parent, std::function<void()> stopPageLoading)
    : CStatusWindowBase(parent, kStatusTemplateWidth, kStatusTemplateHeight),
      m_stopPageLoading(std::move(stopPageLoading)) {
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("235"));
    m_picture->move(GetUnits().ToPixelsX(0), GetUnits().ToPixelsY(0));
    CreateCaption(8, 6, 126, 15);
    m_closeButton = new QToolButton(this);
    m_closeButton->setObjectName(QStringLiteral("226"));
    m_closeButton->setText(QStringLiteral("X"));
    GetUnits().Place(m_closeButton, 139, 0, 10, 10);
    OnInitDialog();
    connect(m_closeButton, &QToolButton::clicked, this, [this] {
        if (m_stopPageLoading)
            m_stopPageLoading();
    });
}

CStatusDialog::~CStatusDialog() = default;

void CStatusDialog::OnInitDialog() {
    // The picture keeps its real size; the window clips it.
    const QPixmap panel = MakePanelPicture();
    m_picture->setPixmap(panel);
    m_picture->resize(panel.size());
    // The flat close button takes its picture's size and shows what lies
    // beneath it around the cross.
    const QPixmap cross = MakeClosePicture();
    m_closeButton->setIcon(QIcon(cross));
    m_closeButton->setIconSize(cross.size());
    m_closeButton->resize(cross.size());
    m_closeButton->setAutoRaise(true);
    m_closeButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_closeButton->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    // The caption's text is drawn over a silver field.
    QLabel* caption = GetCaptionControl();
    QPalette palette = caption->palette();
    palette.setColor(QPalette::Window, kSilver);
    palette.setColor(QPalette::WindowText, Qt::black);
    caption->setPalette(palette);
    caption->setAutoFillBackground(true);
}

CStatusBarDialog::CStatusBarDialog(QWidget* parent)
    : CStatusWindowBase(parent, kStatusTemplateWidth, kStatusTemplateHeight) {
    CreateCaption(8, 6, 137, 15);
    OnInitDialog();
}

CStatusBarDialog::~CStatusBarDialog() = default;

void CStatusBarDialog::OnInitDialog() {
    // Where the platform cannot blend windows the setting is ignored and the
    // strip stays opaque.
    setWindowOpacity(kOpacity / 255.0);
    // The caption has no background of its own: the strip shows through.
    GetCaptionControl()->setAutoFillBackground(false);
}
