/*
 * Assembles the modal search window in code and turns its text and options into find requests. The
 * constructor creates the controls first and then sets labels and starting states, since the
 * second step writes to widgets made by the first. Typing decides whether the two search buttons
 * are enabled. A click on one of them, or Enter, builds a fresh request from the controls and
 * hands it to the callback while the window stays open.
 */
#include "preview/SearchDialog.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/Notifier.h"

namespace {

constexpr int kSearchTemplateWidth = 266;
constexpr int kSearchTemplateHeight = 80;

// Label keys of the dialog's texts.
constexpr int kTitleLabel = 40001;
constexpr int kFindWhatLabel = 40002;
constexpr int kMatchCaseLabel = 40003;
constexpr int kWholeWordLabel = 40004;
constexpr int kWrapLabel = 40005;
constexpr int kNextLabel = 40006;
constexpr int kPreviousLabel = 40007;
constexpr int kCloseLabel = 10053;

// A text without cased letters (digits, Hangul) reads the same in both
// cases, and is searched as it is written.
bool HasNoCasedLetters(const CString& text) {
    // "123" equals both converted copies and gives true; "abc" equals the lower copy but not the
    // upper one, so both comparisons are needed. An empty text also gives true.
    CString upper = text;
    CString lower = text;
    upper.MakeUpper();
    lower.MakeLower();
    return text == upper && text == lower;
}

} // namespace

SearchDialog::SearchDialog(QWidget* parent, const ILocalizedTexts* texts, SearchCallback search)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_search(std::move(search)), m_units(preview::MakeDialogFont(CString(u"굴림"), 9)) {
    // The same face and size m_units was built from. Change both together, or the text no longer
    // suits the rectangles computed from the units.
    setFont(preview::MakeDialogFont(CString(u"굴림"), 9));
    setFixedSize(m_units.ToPixels(kSearchTemplateWidth, kSearchTemplateHeight));
    setModal(true);
    setWindowTitle(QStringLiteral("찾기"));
    CreateControls();
    OnInitDialog(texts);
}

SearchDialog::~SearchDialog() = default;

// Rectangles are left, top, width and height in template units. The order of creation is also the
// Tab order, and the dialog owns each control as its Qt parent.
void SearchDialog::CreateControls() {
    m_findLabel = new QLabel(QStringLiteral("찾을 문자(열):"), this);
    m_findLabel->setObjectName(QStringLiteral("244"));
    m_units.Place(m_findLabel, 7, 10, 49, 12);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("222"));
    m_units.Place(m_edit, 58, 7, 144, 14);
    m_matchCase = new QCheckBox(QStringLiteral("대/소문자 구분"), this);
    m_matchCase->setObjectName(QStringLiteral("240"));
    m_units.Place(m_matchCase, 7, 41, 63, 16);
    m_wholeWord = new QCheckBox(QStringLiteral("단어 단위로"), this);
    m_wholeWord->setObjectName(QStringLiteral("241"));
    m_units.Place(m_wholeWord, 84, 40, 88, 19);
    m_wrap = new QCheckBox(QStringLiteral("페이지 끝에서 되돌리기"), this);
    m_wrap->setObjectName(QStringLiteral("242"));
    m_units.Place(m_wrap, 7, 58, 146, 15);
    m_next = new QPushButton(QStringLiteral("다음"), this);
    m_next->setObjectName(QStringLiteral("223"));
    m_units.Place(m_next, 209, 7, 50, 14);
    m_previous = new QPushButton(QStringLiteral("이전"), this);
    m_previous->setObjectName(QStringLiteral("224"));
    m_units.Place(m_previous, 209, 26, 50, 14);
    m_close = new QPushButton(QStringLiteral("닫기"), this);
    m_close->setObjectName(QStringLiteral("226"));
    m_units.Place(m_close, 209, 59, 50, 14);

    // Enter belongs to the dialog as a whole, not to a default button.
    for (QPushButton* button : {m_next, m_previous, m_close}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    // Has to follow the creation of the last control: findChildren sees only widgets that exist
    // now, and one added later would miss the Enter handling.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    installEventFilter(this);

    connect(m_edit, &QLineEdit::textChanged, this, [this] { OnTextChanged(); });
    connect(m_next, &QPushButton::clicked, this, [this] { OnNext(); });
    connect(m_previous, &QPushButton::clicked, this, [this] { OnPrevious(); });
    connect(m_close, &QPushButton::clicked, this, [this] { OnClose(); });
}

void SearchDialog::OnInitDialog(const ILocalizedTexts* texts) {
    if (texts) {
        const auto label = [texts](int key, const char* fallback) {
            return preview::ToQString(texts->Label(key, CString(fallback)));
        };
        setWindowTitle(label(kTitleLabel, "Find"));
        m_findLabel->setText(label(kFindWhatLabel, "Find what") + QLatin1Char(':'));
        m_matchCase->setText(label(kMatchCaseLabel, "Match case"));
        m_wholeWord->setText(label(kWholeWordLabel, "Whole word only"));
        m_wrap->setText(label(kWrapLabel, "Wrap at the end of page"));
        m_next->setText(label(kNextLabel, "Next"));
        m_previous->setText(label(kPreviousLabel, "Previous"));
        m_close->setText(label(kCloseLabel, "Close"));
    }
    // The edit starts empty and textChanged has not fired yet, so the buttons are disabled by
    // hand, with or without texts.
    m_next->setEnabled(false);
    m_previous->setEnabled(false);
    m_wrap->setChecked(true);
    m_edit->setFocus();
}

int SearchDialog::DoModal() {
    exec();
    return IDCANCEL;
}

void SearchDialog::OnTextChanged() {
    // Spaces count as text: a single blank enables both buttons.
    const bool hasText = !m_edit->text().isEmpty();
    m_next->setEnabled(hasText);
    m_previous->setEnabled(hasText);
}

FindRequest SearchDialog::BuildRequest(bool forward) const {
    FindRequest request;
    ResetFindRequest(request);
    request.text = preview::FromQString(m_edit->text());
    request.wholeWord = m_wholeWord->isChecked() ? 1 : 0;
    request.wrap = m_wrap->isChecked() ? 1 : 0;
    // Searching for "2024" with the box clear still sends matchCase 1, while "Page" follows the
    // box.
    request.matchCase = (m_matchCase->isChecked() || HasNoCasedLetters(request.text)) ? 1 : 0;
    request.forward = forward ? 1 : 0;
    request.fromEnd = 0;
    return request;
}

void SearchDialog::OnNext() {
    // Calling an empty std::function would throw, hence the test.
    if (m_search)
        m_search(BuildRequest(true));
}

void SearchDialog::OnPrevious() {
    if (m_search)
        m_search(BuildRequest(false));
}

void SearchDialog::OnClose() {
    // Posted, so the button's own click handling ends before the dialog.
    QMetaObject::invokeMethod(
        this, [this] { reject(); }, Qt::QueuedConnection);
}

bool SearchDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return is the main key, Enter the one on the keypad. Returning true ends the event here,
        // so neither the focused control nor QDialog acts on it; other keys, such as Escape, keep
        // their usual handling.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OnNext();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
