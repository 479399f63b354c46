#include "print/ZelPrintDialog.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

#include "platform/CheckedCast.h"
#include "platform/Notifier.h"
#include "preview/DialogTemplate.h"
#include "preview/ViewerInterfaces.h"
#include "supporter/PageOrientationText.h"
#include "supporter/ValueConvert.h"

using preview::FromQString;
using preview::ToQString;

namespace {

// The conditions that keep a printer from printing: an error, a jam, no
// paper or toner, offline, a full output bin, not available, no memory, an
// open door.
constexpr uint32_t kAlertStatusMask = 0x6418DA;

struct StatusText {
    uint32_t flag;
    const char* text;
};

constexpr std::array<StatusText, 25> kStatusTexts{{
    {0x1, "The printer is paused."},
    {0x2, "The printer is in an error state."},
    {0x4, "The printer is being deleted."},
    {0x8, "Paper is jammed in the printer"},
    {0x10, "The printer is out of paper."},
    {0x20, "The printer is in a manual feed state."},
    {0x40, "The printer has a paper problem."},
    {0x80, "The printer is offline."},
    {0x100, "The printer is in an active input/output state"},
    {0x200, "The printer is busy."},
    {0x400, "The printer is printing."},
    {0x800, "The printer's output bin is full."},
    {0x1000, "The printer is not available for printing."},
    {0x2000, "The printer is waiting."},
    {0x4000, "The printer is processing a print job."},
    {0x8000, "The printer is initializing."},
    {0x10000, "The printer is warming up."},
    {0x20000, "The printer is low on toner."},
    {0x40000, "The printer is out of toner."},
    {0x80000, "The printer cannot print the current page."},
    {0x100000, "The printer has an error that requires the user to do something."},
    {0x200000, "The printer has run out of memory."},
    {0x400000, "The printer door is open."},
    {0x800000, "The printer status is unknown."},
    {0x1000000, "The printer is in power save mode."},
}};

// The labels of the dialog's items: item, label key, English text and what
// follows it.
struct ItemLabel {
    int id;
    int key;
    const char* text;
    const char* suffix;
};

constexpr std::array<ItemLabel, 28> kItemLabels{{
    {242, 10002, "Printer", ":"},
    {241, 10003, "Name", ":"},
    {221, 10008, "Properties", ""},
    {217, 10004, "Status", ":"},
    {218, 10005, "Type", ":"},
    {219, 10006, "Where", ":"},
    {220, 10007, "Comment", ":"},
    {243, 10010, "Page range", ""},
    {236, 10011, "All", ""},
    {222, 10012, "Current page", ""},
    {238, 10013, "Pages", ":"},
    {247, 10041, "From", ""},
    {248, 10042, "To", ""},
    {244, 10020, "Copies", ""},
    {249, 10021, "Number of copies", ":"},
    {229, 10022, "Collate", ""},
    {246, 10030, "Zoom", ""},
    {253, 10032, "Scale to paper size", ":"},
    {234, 10038, "Multiple", ""},
    {252, 10031, "Pages per sheet", ":"},
    {239, 10035, "Print order", ":"},
    {235, 10036, "Horizontal", ""},
    {237, 10037, "Vertical", ""},
    {245, 10060, "Margins", "(mm)"},
    {250, 10061, "Top", ":"},
    {251, 10062, "Left", ":"},
    {1, 10051, "Ok", ""},
    {2, 10052, "Cancel", ""},
}};

constexpr int kUserPaperLabel = 10034;
constexpr const char16_t* kCannotOpenPrinter = u"프린터를 열 수 없습니다.";
constexpr const char16_t* kByPrinterSettings = u"프린터 설정에 따름";
constexpr std::array<int, 5> kPagesPerSheet{1, 2, 4, 6, 8};
// The paper list's drop-down is wider than the list itself.
constexpr int kPaperDropDownWidth = 150;
// The grey band of the buttons below the white area, and the frame around
// that area.
constexpr int kFrameInset = 8;
constexpr int kButtonBandHeight = 40;

template <class Widget> Widget* Named(Widget* widget, int id) {
    widget->setObjectName(QString::number(id));
    return widget;
}

QLabel* MakeLabel(QWidget* parent, int id) {
    return Named(new QLabel(parent), id);
}

} // namespace

CString PrinterStatusText(uint32_t status) {
    for (const StatusText& entry : kStatusTexts) {
        if (entry.flag == status)
            return CString(entry.text);
    }
    return CString();
}

bool IsPrinterAlertStatus(uint32_t status) {
    return (status & kAlertStatusMask) != 0;
}

CString PrinterStateText(const platform::PrinterInformation& info) {
    if (IsPrinterAlertStatus(info.status))
        return PrinterStatusText(info.status);
    if (info.jobs > 0)
        return FormatString(CString(u"Waiting... (%d)"), info.jobs);
    return CString(u"Waiting...");
}

bool SelectPaperSource(platform::IPrinterSystem& printers, const CString& printer, const CString& trayName,
                       DEVMODE& devMode) {
    for (const platform::PrinterBin& bin : printers.GetBins(printer)) {
        if (bin.name == trayName) {
            devMode.dmDefaultSource = static_cast<short>(bin.number);
            devMode.dmFields |= DM_DEFAULTSOURCE;
            return true;
        }
    }
    return false;
}

// Two stacks of three sheets, each stack one copy (collated), or three
// stacks of two equal sheets (not collated), as the collate box says.
class CZelPrintDialog::CollatePicture : public QWidget {
public:
    explicit CollatePicture(QWidget* parent) : QWidget(parent) { setFixedSize(96, 40); }
    void SetCollated(bool collated) {
        m_collated = collated;
        update();
    }
    bool IsCollated() const { return m_collated; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const int stacks = m_collated ? 2 : 3;
        const int sheets = m_collated ? 3 : 2;
        const int sheetWidth = 18;
        const int sheetHeight = 24;
        const int step = 5;
        for (int stack = 0; stack < stacks; ++stack) {
            const int left = stack * (sheetWidth + (sheets - 1) * step + 6);
            // The back sheet first, so the front one (page 1 of a copy, or
            // the page of its stack) covers it.
            for (int sheet = sheets - 1; sheet >= 0; --sheet) {
                const QRect page(left + sheet * step, 2 + sheet * step, sheetWidth, sheetHeight);
                painter.fillRect(page, Qt::white);
                painter.setPen(Qt::black);
                painter.drawRect(page);
                const int number = m_collated ? sheet + 1 : stack + 1;
                painter.drawText(page, Qt::AlignCenter, QString::number(number));
            }
        }
    }

private:
    bool m_collated = true;
};

CZelPrintDialog::CZelPrintDialog(QWidget* parent, const ILocalizedTexts& texts, short paperCode,
                                 int currentPage, int pageCount, int copies, double leftMargin,
                                 double topMargin, const CString& printerName, const CString& paperName,
                                 const CStringArray& printers, const CString& trayName,
                                 const PrintDialogDefaults& defaults, int rangeChoice, int usePrinterSettings,
                                 int pagesPerSheet, int pageOrder, platform::IPrinterSystem& printerSystem)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), m_texts(texts), m_printerSystem(printerSystem),
      m_paperCode(paperCode), m_currentPage(currentPage), m_pageCount(pageCount), m_copies(copies),
      m_leftMargin(leftMargin), m_topMargin(topMargin), m_printerName(printerName), m_paperName(paperName),
      m_printers(printers), m_trayName(trayName), m_defaults(defaults), m_rangeChoice(rangeChoice),
      m_usePrinterSettings(usePrinterSettings), m_pagesPerSheet(pagesPerSheet), m_pageOrder(pageOrder) {
    setWindowTitle(QStringLiteral("Print"));
    setFont(preview::MakeDialogFont(CString(u"굴림"), 9));
    setModal(true);
    BuildControls();
}

CZelPrintDialog::~CZelPrintDialog() = default;

void CZelPrintDialog::BuildControls() {
    // The boxes sit on the white area; the buttons on the grey band below.
    auto* content = new QWidget(this);
    auto* contentLayout = new QGridLayout(content);
    contentLayout->setContentsMargins(kFrameInset * 2, kFrameInset * 2, kFrameInset * 2, kFrameInset);

    auto* printerBox = Named(new QGroupBox(content), 242);
    auto* printerLayout = new QGridLayout(printerBox);
    printerLayout->addWidget(MakeLabel(printerBox, 241), 0, 0);
    m_printerList = Named(new QComboBox(printerBox), IDC_PRINTER_LIST);
    m_printerList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_printerList->setMinimumContentsLength(30);
    printerLayout->addWidget(m_printerList, 0, 1);
    m_properties = Named(new QPushButton(printerBox), IDC_PROPERTIES);
    printerLayout->addWidget(m_properties, 0, 2);
    const std::array<std::pair<int, QLabel**>, 4> infoRows{{
        {IDC_STATUS, &m_status},
        {IDC_DRIVER, &m_driver},
        {IDC_PORT, &m_port},
        {IDC_COMMENT, &m_comment},
    }};
    int row = 1;
    for (const auto& [id, label] : infoRows) {
        // The captions are 217 to 220, the values 213 to 216.
        printerLayout->addWidget(MakeLabel(printerBox, id + 4), row, 0);
        *label = MakeLabel(printerBox, id);
        printerLayout->addWidget(*label, row, 1, 1, 2);
        ++row;
    }
    printerLayout->setColumnStretch(1, 1);
    contentLayout->addWidget(printerBox, 0, 0, 1, 2);

    auto* rangeBox = Named(new QGroupBox(content), 243);
    auto* rangeLayout = new QGridLayout(rangeBox);
    m_rangeAll = Named(new QRadioButton(rangeBox), IDC_RANGE_ALL);
    m_rangeCurrent = Named(new QRadioButton(rangeBox), IDC_RANGE_CURRENT);
    m_rangePages = Named(new QRadioButton(rangeBox), IDC_RANGE_PAGES);
    auto* rangeGroup = new QButtonGroup(this);
    for (QRadioButton* radio : {m_rangeAll, m_rangeCurrent, m_rangePages})
        rangeGroup->addButton(radio);
    const auto numberEdit = [](QWidget* parent, int id) {
        auto* edit = Named(new QLineEdit(parent), id);
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        edit->setMaximumWidth(60);
        return edit;
    };
    m_from = numberEdit(rangeBox, IDC_FROM);
    m_to = numberEdit(rangeBox, IDC_TO);
    rangeLayout->addWidget(m_rangeAll, 0, 0, 1, 5);
    rangeLayout->addWidget(m_rangeCurrent, 1, 0, 1, 5);
    // Read as "Pages: From [1] To [9]": each label before its box.
    rangeLayout->addWidget(m_rangePages, 2, 0);
    rangeLayout->addWidget(MakeLabel(rangeBox, 247), 2, 1);
    rangeLayout->addWidget(m_from, 2, 2);
    rangeLayout->addWidget(MakeLabel(rangeBox, 248), 2, 3);
    rangeLayout->addWidget(m_to, 2, 4);
    contentLayout->addWidget(rangeBox, 1, 0);

    auto* copiesBox = Named(new QGroupBox(content), 244);
    auto* copiesLayout = new QGridLayout(copiesBox);
    copiesLayout->addWidget(MakeLabel(copiesBox, 249), 0, 0);
    m_copiesEdit = Named(new QLineEdit(copiesBox), IDC_COPIES);
    m_copiesEdit->setMaximumWidth(60);
    copiesLayout->addWidget(m_copiesEdit, 0, 1);
    m_collatePicture = Named(new CollatePicture(copiesBox), IDC_COLLATE_PICTURE);
    copiesLayout->addWidget(m_collatePicture, 1, 0);
    m_collate = Named(new QCheckBox(copiesBox), IDC_COLLATE);
    copiesLayout->addWidget(m_collate, 1, 1);
    contentLayout->addWidget(copiesBox, 1, 1);

    auto* paperBox = Named(new QGroupBox(content), 246);
    auto* paperLayout = new QVBoxLayout(paperBox);
    paperLayout->addWidget(MakeLabel(paperBox, 253));
    m_paperList = Named(new QComboBox(paperBox), IDC_PAPER_LIST);
    m_paperList->view()->setMinimumWidth(kPaperDropDownWidth);
    paperLayout->addWidget(m_paperList);
    paperLayout->addStretch();
    contentLayout->addWidget(paperBox, 2, 0);

    auto* sheetBox = Named(new QGroupBox(content), 234);
    auto* sheetLayout = new QGridLayout(sheetBox);
    sheetLayout->addWidget(MakeLabel(sheetBox, 252), 0, 0);
    m_pagesPerSheetList = Named(new QComboBox(sheetBox), IDC_PAGES_PER_SHEET);
    sheetLayout->addWidget(m_pagesPerSheetList, 0, 1, 1, 2);
    sheetLayout->addWidget(MakeLabel(sheetBox, 239), 1, 0);
    m_orderAcross = Named(new QRadioButton(sheetBox), IDC_ORDER_ACROSS);
    m_orderDown = Named(new QRadioButton(sheetBox), IDC_ORDER_DOWN);
    auto* orderGroup = new QButtonGroup(this);
    orderGroup->addButton(m_orderAcross);
    orderGroup->addButton(m_orderDown);
    sheetLayout->addWidget(m_orderAcross, 1, 1);
    sheetLayout->addWidget(m_orderDown, 1, 2);
    contentLayout->addWidget(sheetBox, 2, 1);

    auto* offsetBox = Named(new QGroupBox(content), 245);
    auto* offsetLayout = new QHBoxLayout(offsetBox);
    m_topOffset = Named(new QLineEdit(offsetBox), IDC_TOP_OFFSET);
    m_leftOffset = Named(new QLineEdit(offsetBox), IDC_LEFT_OFFSET);
    for (QLineEdit* edit : {m_topOffset, m_leftOffset})
        edit->setMaximumWidth(60);
    offsetLayout->addWidget(MakeLabel(offsetBox, 250));
    offsetLayout->addWidget(m_topOffset);
    offsetLayout->addSpacing(12);
    offsetLayout->addWidget(MakeLabel(offsetBox, 251));
    offsetLayout->addWidget(m_leftOffset);
    offsetLayout->addStretch();
    contentLayout->addWidget(offsetBox, 3, 0, 1, 2);

    auto* buttons = new QWidget(this);
    buttons->setFixedHeight(kButtonBandHeight);
    auto* buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->setContentsMargins(kFrameInset, 4, kFrameInset, 4);
    buttonLayout->addStretch();
    m_ok = Named(new QPushButton(buttons), IDC_OK);
    m_ok->setDefault(true);
    m_cancel = Named(new QPushButton(buttons), IDC_CANCEL);
    buttonLayout->addWidget(m_ok);
    buttonLayout->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content);
    layout->addWidget(buttons);

    connect(m_printerList, &QComboBox::currentIndexChanged, this, [this] { OnPrinterChanged(); });
    connect(m_rangeAll, &QRadioButton::clicked, this, [this] { OnRangeAll(); });
    connect(m_rangeCurrent, &QRadioButton::clicked, this, [this] { OnRangeCurrent(); });
    connect(m_rangePages, &QRadioButton::clicked, this, [this] { OnRangePages(); });
    connect(m_collate, &QCheckBox::clicked, this, [this] { OnCollate(); });
    connect(m_properties, &QPushButton::clicked, this, [this] { OnProperties(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
}

QWidget* CZelPrintDialog::GetDlgItem(int id) const {
    return findChild<QWidget*>(QString::number(id));
}

void CZelPrintDialog::SetOrientationFromPage(const CString& orientation) {
    m_orientation = IsPortraitOrientation(orientation) ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
}

int CZelPrintDialog::DoModal() {
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CZelPrintDialog::showEvent(QShowEvent* event) {
    OnInitDialog();
    QDialog::showEvent(event);
}

void CZelPrintDialog::LocalizeLabels() {
    for (const ItemLabel& item : kItemLabels) {
        const QString text = ToQString(m_texts.Label(item.key, CString(item.text)) + CString(item.suffix));
        QWidget* widget = GetDlgItem(item.id);
        if (auto* box = qobject_cast<QGroupBox*>(widget))
            box->setTitle(text);
        else if (auto* label = qobject_cast<QLabel*>(widget))
            label->setText(text);
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->setText(text);
    }
}

void CZelPrintDialog::OnInitDialog() {
    if (m_initialized)
        return;
    m_initialized = true;
    LocalizeLabels();

    (m_rangeChoice == 1 ? m_rangeAll : m_rangeCurrent)->setChecked(true);
    m_from->setText(QString::number(m_currentPage));
    m_to->setText(QString::number(m_pageCount));
    SetRangeEditsEnabled(false);
    m_copiesEdit->setText(QString::number(m_copies));
    if (m_leftMargin >= 0)
        m_leftOffset->setText(QString::number(m_leftMargin));
    if (m_topMargin >= 0)
        m_topOffset->setText(QString::number(m_topMargin));

    for (int value : kPagesPerSheet)
        m_pagesPerSheetList->addItem(QString::number(value));
    const auto perSheet = std::find(kPagesPerSheet.begin(), kPagesPerSheet.end(), m_pagesPerSheet);
    m_pagesPerSheetList->setCurrentIndex(
        perSheet == kPagesPerSheet.end() ? 0 : static_cast<int>(perSheet - kPagesPerSheet.begin()));
    (m_pageOrder != 0 ? m_orderDown : m_orderAcross)->setChecked(true);

    {
        // The printer is read once below, for the entry finally chosen.
        const QSignalBlocker blocker(m_printerList);
        // Each name goes on top, so the list keeps the service's order and the
        // last one put in is its first printer.
        for (int i = m_printers.GetUpperBound(); i >= 0; --i)
            m_printerList->insertItem(0, ToQString(m_printers.GetAt(i)));
        const int named =
            m_printerList->findText(ToQString(m_printerName), Qt::MatchExactly | Qt::MatchCaseSensitive);
        m_printerList->setCurrentIndex(named >= 0 ? named : 0);
    }

    m_collate->setChecked(m_defaults.collate != 0);
    m_collatePicture->SetCollated(m_collate->isChecked());
    OnPrinterChanged();

    if (m_defaults.copiesEnabled == 0)
        m_copiesEdit->setEnabled(false);
    if (m_defaults.collateEnabled == 0)
        m_collate->setEnabled(false);
    if (m_defaults.rangeEnabled == 0) {
        for (QWidget* widget :
             std::initializer_list<QWidget*>{m_rangeAll, m_rangeCurrent, m_rangePages, m_from, m_to})
            widget->setEnabled(false);
    }
    if (m_defaults.marginEnabled == 0) {
        m_topOffset->setEnabled(false);
        m_leftOffset->setEnabled(false);
    }
    if (m_defaults.propertiesEnabled == 0)
        m_properties->setEnabled(false);
    if (m_defaults.paperSizeEnabled == 0)
        m_paperList->setEnabled(false);

    // The dialog stays above the host's windows, at the screen's corner.
    move(0, 0);
}

CString CZelPrintDialog::SelectedPrinter() const {
    if (m_printerList->count() == 0)
        return CString();
    const int index = std::max(0, m_printerList->currentIndex());
    return FromQString(m_printerList->itemText(index));
}

bool CZelPrintDialog::ReadPrinterInformation(const CString& printer) {
    platform::PrinterInformation info;
    if (!m_printerSystem.GetPrinterInformation(printer, info)) {
        AfxMessageBox(CString(kCannotOpenPrinter));
        return false;
    }
    // Assigned in place: a result handed out earlier keeps pointing at the
    // record, now the new printer's.
    if (m_printerInfo)
        *m_printerInfo = std::move(info);
    else
        m_printerInfo.emplace(std::move(info));
    return true;
}

DEVMODE* CZelPrintDialog::GetPrinterDevMode(const CString& printer) {
    return ReadPrinterInformation(printer) ? &m_printerInfo->devMode : nullptr;
}

void CZelPrintDialog::OnPrinterChanged() {
    if (m_printerList->count() == 0)
        return;
    const CString printer = SelectedPrinter();
    if (!ReadPrinterInformation(printer))
        return;
    ShowPrinterInfo();
    FillPaperList(printer);
    if (!m_trayName.IsEmpty())
        SelectPaperSource(m_printerSystem, printer, m_trayName, m_printerInfo->devMode);
    m_result.devMode = &m_printerInfo->devMode;
}

void CZelPrintDialog::ShowPrinterInfo() {
    m_status->setText(ToQString(PrinterStateText(*m_printerInfo)));
    m_driver->setText(ToQString(m_printerInfo->driverName));
    m_port->setText(ToQString(m_printerInfo->portName));
    m_comment->setText(ToQString(m_printerInfo->comment));
}

void CZelPrintDialog::FillPaperList(const CString& printer) {
    const std::vector<platform::PrinterPaper> papers = m_printerSystem.GetPapers(printer);
    m_paperList->clear();
    m_paperCodes.clear();
    bool hasUserSize = false;
    for (const platform::PrinterPaper& paper : papers) {
        m_paperCodes.push_back(paper.code);
        m_paperList->addItem(ToQString(paper.name));
        hasUserSize = hasUserSize || paper.code == DMPAPER_USER;
    }
    // A size given by width and height is always offered.
    if (!hasUserSize) {
        m_paperCodes.push_back(DMPAPER_USER);
        m_paperList->addItem(ToQString(m_texts.Label(kUserPaperLabel, CString("user-defined paper sizes"))));
    }
    if (m_usePrinterSettings != 0) {
        m_paperCodes.push_back(-1);
        m_paperList->addItem(ToQString(CString(kByPrinterSettings)));
        m_paperList->setCurrentIndex(m_paperList->count() - 1);
        return;
    }

    const auto lastWithCode = [this](int code) {
        const auto found = std::find(m_paperCodes.rbegin(), m_paperCodes.rend(), code);
        return found == m_paperCodes.rend() ? -1 : static_cast<int>(m_paperCodes.rend() - found) - 1;
    };
    int selected = lastWithCode(m_paperCode);
    if (selected < 0)
        selected = lastWithCode(DMPAPER_USER);
    m_paperList->setCurrentIndex(selected);
    // A size given by width and height may still be one the printer names:
    // the first paper whose name begins with the report's paper name.
    if (m_paperCode == DMPAPER_USER && !m_paperName.IsEmpty()) {
        const int named = m_paperList->findText(ToQString(m_paperName), Qt::MatchStartsWith);
        if (named >= 0)
            m_paperList->setCurrentIndex(named);
    }
}

void CZelPrintDialog::SetRangeEditsEnabled(bool enabled) {
    m_from->setEnabled(enabled);
    m_to->setEnabled(enabled);
}

void CZelPrintDialog::OnRangeAll() {
    SetRangeEditsEnabled(false);
}

void CZelPrintDialog::OnRangeCurrent() {
    SetRangeEditsEnabled(false);
}

void CZelPrintDialog::OnRangePages() {
    SetRangeEditsEnabled(true);
}

void CZelPrintDialog::OnCollate() {
    m_collatePicture->SetCollated(m_collate->isChecked());
}

void CZelPrintDialog::OnProperties() {
    platform::PrinterInformation opened;
    if (!m_printerSystem.GetPrinterInformation(SelectedPrinter(), opened)) {
        AfxMessageBox(CString(kCannotOpenPrinter));
        return;
    }
    // Without a record read before, the printer's own settings are edited.
    if (!m_printerInfo)
        m_printerInfo.emplace(std::move(opened));
    DEVMODE& devMode = m_printerInfo->devMode;
    devMode.dmOrientation = m_orientation;
    devMode.dmFields |= DM_ORIENTATION;
    const int paperIndex = m_paperList->currentIndex();
    if (paperIndex >= 0 && m_paperCodes[static_cast<size_t>(paperIndex)] > 0) {
        devMode.dmPaperSize = static_cast<short>(m_paperCodes[static_cast<size_t>(paperIndex)]);
        devMode.dmFields |= DM_PAPERSIZE;
    }
    m_result.devMode = &devMode;
    if (!EditPrinterSettings(devMode))
        return;
    m_orientation = devMode.dmOrientation;
    // A paper chosen there that the list offers becomes the list's choice.
    const auto paper = std::find(m_paperCodes.begin(), m_paperCodes.end(), devMode.dmPaperSize);
    if (devMode.dmPaperSize != DMPAPER_USER && paper != m_paperCodes.end())
        m_paperList->setCurrentIndex(static_cast<int>(paper - m_paperCodes.begin()));
}

bool CZelPrintDialog::EditPrinterSettings(DEVMODE& devMode) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(ToQString(SelectedPrinter()));
    const QPageSize size = devMode.dmPaperSize == DMPAPER_USER
                               ? QPageSize(QSizeF(devMode.dmPaperWidth / 10.0, devMode.dmPaperLength / 10.0),
                                           QPageSize::Millimeter)
                               : QPageSize(QPageSize::id(devMode.dmPaperSize));
    if (size.isValid())
        printer.setPageSize(size);
    printer.setPageOrientation(devMode.dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                           : QPageLayout::Portrait);
    QPageSetupDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QPageLayout layout = printer.pageLayout();
    devMode.dmOrientation =
        layout.orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    const int code = layout.pageSize().windowsId();
    if (code > 0 && code != DMPAPER_USER) {
        devMode.dmPaperSize = static_cast<short>(code);
    } else {
        const QSizeF millimetres = layout.pageSize().size(QPageSize::Millimeter);
        devMode.dmPaperSize = DMPAPER_USER;
        devMode.dmPaperWidth = platform::SaturatingCast<short>(millimetres.width() * 10.0 + 0.5);
        devMode.dmPaperLength = platform::SaturatingCast<short>(millimetres.height() * 10.0 + 0.5);
        devMode.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
    }
    devMode.dmFields |= DM_PAPERSIZE;
    return true;
}

void CZelPrintDialog::CollectResult() {
    if (m_rangeAll->isChecked()) {
        m_result.firstPage = 1;
        m_result.lastPage = m_pageCount;
    } else if (m_rangeCurrent->isChecked()) {
        m_result.firstPage = m_currentPage;
        m_result.lastPage = m_currentPage;
    } else if (m_rangePages->isChecked()) {
        m_result.firstPage = std::max(1, StringToInt(FromQString(m_from->text())));
        m_result.lastPage = std::min(m_pageCount, StringToInt(FromQString(m_to->text())));
    } else {
        m_result.firstPage = 1;
        m_result.lastPage = 1;
    }
    m_result.copies = StringToInt(FromQString(m_copiesEdit->text()));

    const int paperIndex = m_paperList->currentIndex();
    m_result.paperName = FromQString(m_paperList->currentText());
    m_result.paperCode =
        paperIndex < 0 ? 0 : static_cast<short>(m_paperCodes[static_cast<size_t>(paperIndex)]);

    const auto offset = [](const QLineEdit* edit) {
        return edit->text().isEmpty() ? -1.0 : StringToDouble(FromQString(edit->text()));
    };
    m_result.leftMargin = offset(m_leftOffset);
    m_result.topMargin = offset(m_topOffset);

    if (m_printerInfo) {
        m_result.printerName = m_printerInfo->printerName;
        m_result.driverName = m_printerInfo->driverName;
        m_result.portName = m_printerInfo->portName;
    }
    m_result.collate = m_collate->isChecked() ? 1 : 0;
    m_result.orientation = m_orientation;
    m_result.pagesPerSheet = StringToInt(FromQString(m_pagesPerSheetList->currentText()));
    m_result.pageOrder = m_orderAcross->isChecked() ? 0 : 1;
}

void CZelPrintDialog::OnOK() {
    CollectResult();
    accept();
}

void CZelPrintDialog::paintEvent(QPaintEvent* event) {
    // A light frame around a white area, the buttons on the light band below.
    QPainter painter(this);
    const QRect client = rect();
    painter.fillRect(client, QColor(0xF0, 0xF0, 0xF0));
    const QRect framed = client.adjusted(kFrameInset, kFrameInset, -kFrameInset, -kButtonBandHeight);
    painter.fillRect(framed, QColor(0xAC, 0xAC, 0xAC));
    painter.fillRect(framed.adjusted(1, 1, -1, -1), Qt::white);
    QDialog::paintEvent(event);
}
