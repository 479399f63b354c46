#include "preview/ScaleDialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "platform/CheckedCast.h"
#include "platform/Notifier.h"

namespace {

constexpr int kScaleTemplateWidth = 127;
constexpr int kScaleTemplateHeight = 65;
constexpr int kSmallestPercent = 10;
constexpr int kArrowStep = 10;
constexpr int kOkLabel = 10051;
constexpr int kCancelLabel = 10052;

// A scale as a whole percentage, the fraction dropped. The small allowance
// keeps a scale made from a percentage (0.29f is 28.99999...) on it.
int ScaleToPercent(float scale) {
    return platform::SaturatingCast<int>(std::floor(static_cast<double>(scale) * 100.0 + 1e-4));
}

} // namespace

CScaleDialog::CScaleDialog(QWidget* parent, IPreview* preview, float currentScale, float largestScale,
                           const ILocalizedTexts* texts)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_preview(preview), m_scale(currentScale),
      m_largestScale(largestScale), m_largestPercent(ScaleToPercent(largestScale)),
      m_units(preview::MakeDialogFont(CString(u"굴림"), 9)) {
    setFont(preview::MakeDialogFont(CString(u"굴림"), 9));
    setFixedSize(m_units.ToPixels(kScaleTemplateWidth, kScaleTemplateHeight));
    setModal(true);

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("230"));
    m_edit->setAlignment(Qt::AlignCenter);
    m_edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    m_units.Place(m_edit, 48, 7, 63, 12);
    m_up = new QToolButton(this);
    m_up->setObjectName(QStringLiteral("228up"));
    m_up->setArrowType(Qt::UpArrow);
    m_down = new QToolButton(this);
    m_down->setObjectName(QStringLiteral("228down"));
    m_down->setArrowType(Qt::DownArrow);
    const QRect spin = m_units.ToPixels(111, 7, 9, 13);
    m_up->setGeometry(spin.x(), spin.y(), spin.width(), spin.height() / 2);
    m_down->setGeometry(spin.x(), spin.y() + spin.height() / 2, spin.width(),
                        spin.height() - spin.height() / 2);
    for (QToolButton* arrow : {m_up, m_down}) {
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setAutoRepeat(true);
    }
    m_scaleLabel = new QLabel(QStringLiteral("배율(%):"), this);
    m_scaleLabel->setObjectName(QStringLiteral("229"));
    m_units.Place(m_scaleLabel, 7, 10, 37, 13);
    m_rangeLabel = new QLabel(this);
    m_rangeLabel->setObjectName(QStringLiteral("231"));
    m_units.Place(m_rangeLabel, 49, 23, 68, 8);
    m_ok = new QPushButton(QStringLiteral("확인"), this);
    m_ok->setObjectName(QStringLiteral("1"));
    m_ok->setDefault(true);
    m_units.Place(m_ok, 10, 44, 50, 14);
    m_cancel = new QPushButton(QStringLiteral("취소"), this);
    m_cancel->setObjectName(QStringLiteral("2"));
    m_units.Place(m_cancel, 66, 44, 50, 14);

    connect(m_up, &QToolButton::clicked, this, [this] { OnDeltaPos(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { OnDeltaPos(-1); });
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
    m_edit->installEventFilter(this);
    OnInitDialog(texts);
}

CScaleDialog::~CScaleDialog() = default;

void CScaleDialog::OnInitDialog(const ILocalizedTexts* texts) {
    m_edit->setMaxLength(3);
    SetEditNumber(ScaleToPercent(m_scale));
    m_rangeLabel->setText(
        preview::ToQString(FormatString(CString(u"(범위 : 10%% ~ %d%%)"), m_largestPercent)));
    if (texts) {
        m_ok->setText(preview::ToQString(texts->Label(kOkLabel, CString("Ok"))));
        m_cancel->setText(preview::ToQString(texts->Label(kCancelLabel, CString("Cancel"))));
    }
    m_edit->setFocus();
    m_edit->selectAll();
}

int CScaleDialog::DoModal() {
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

int CScaleDialog::GetEditNumber() const {
    bool ok = false;
    const int value = m_edit->text().toInt(&ok);
    return ok ? value : 0;
}

void CScaleDialog::SetEditNumber(int value) {
    m_edit->setText(QString::number(value));
}

void CScaleDialog::OnDeltaPos(int steps) {
    const int value = GetEditNumber() + steps * kArrowStep;
    SetEditNumber(std::clamp(value, kSmallestPercent, std::max(kSmallestPercent, m_largestPercent)));
}

void CScaleDialog::OnOK() {
    const int percent = GetEditNumber();
    const float scale = static_cast<float>(percent) / 100.0f;
    if (scale > m_largestScale) {
        AfxMessageBox(CString(u"허용범위를 초과하여 최대값으로 변경됩니다."), MB_OK | MB_ICONWARNING);
        SetEditNumber(m_largestPercent);
        return;
    }
    if (scale < 0.1f) {
        AfxMessageBox(CString(u"허용범위를 미달하여 최소값으로 변경됩니다."), MB_OK | MB_ICONWARNING);
        SetEditNumber(kSmallestPercent);
        return;
    }
    m_scale = scale;
    if (m_preview)
        m_preview->SetScaleValue(percent);
    accept();
}

bool CScaleDialog::eventFilter(QObject* watched, QEvent* event) {
    // The arrow keys in the edit step the number as the arrows do.
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            OnDeltaPos(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CScaleDialog::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    preview::PaintModalFrame(painter, rect());
}
