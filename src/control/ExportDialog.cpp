#include "control/ExportDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStandardPaths>
#include <QThread>

#include "control/ViewerWindows.h"
#include "export/ExportOptions.h"
#include "platform/CheckedCast.h"
#include "platform/Notifier.h"
#include "supporter/StringSplit.h"
#include "supporter/ValueConvert.h"

namespace {

// Dialog units of the layout to pixels, as a 9-point dialog font gives them.
constexpr double kUnitX = 1.75;
constexpr double kUnitY = 1.875;
constexpr int kDialogWidth = 195;
constexpr int kDialogHeight = 214;

QString ToQString(const CString& text) {
    return QString::fromStdString(text.ToUtf8());
}

CString FromQString(const QString& text) {
    return CString::FromUtf8(text.toStdString());
}

void Place(QWidget* widget, int x, int y, int width, int height) {
    widget->setGeometry(platform::SaturatingCast<int>(x * kUnitX), platform::SaturatingCast<int>(y * kUnitY),
                        platform::SaturatingCast<int>(width * kUnitX),
                        platform::SaturatingCast<int>(height * kUnitY));
}

bool IsChecked(const QAbstractButton* button) {
    return button->isChecked();
}

void SetState(QAbstractButton* button, bool checked, bool enabled) {
    button->setChecked(checked);
    button->setEnabled(enabled);
}

// The entry's own row (the one the list shows it for); null for a label
// the table does not know.
const ExportFormatRow* EntryRow(const CString& label) {
    for (const ExportFormatRow* format : GetExportDialogFormats())
        if (label == CString(format->dialog.label))
            return format;
    return nullptr;
}

// The paper sizes a spreadsheet page can be fitted to.
bool IsAdjustablePaper(const CString& paper) {
    for (const char* name : {"A4", "A5", "A3", "Letter", "Legal"})
        if (paper == CString(name))
            return true;
    return false;
}

} // namespace

CExportDialog::CExportDialog(QWidget* parent, const ExportDialogInputs& inputs, const ILocalizedTexts& texts)
    : QDialog(parent), m_inputs(inputs) {
    setWindowTitle(QStringLiteral("Export Dialog"));
    QFont font(QStringLiteral("굴림"));
    font.setPointSize(9);
    setFont(font);
    setFixedSize(platform::SaturatingCast<int>(kDialogWidth * kUnitX),
                 platform::SaturatingCast<int>(kDialogHeight * kUnitY));
    CreateControls();
    LocalizeLabels(texts);
    OnInitDialog();
}

CExportDialog::~CExportDialog() = default;

void CExportDialog::CreateControls() {
    // Group boxes first, so the controls inside them are drawn over them.
    m_formatBox = new QGroupBox(this);
    Place(m_formatBox, 11, 8, 173, 27);
    m_optionBox = new QGroupBox(QStringLiteral("Export Option"), this);
    Place(m_optionBox, 11, 40, 173, 66);
    m_rangeBox = new QGroupBox(QStringLiteral("페이지 범위"), this);
    Place(m_rangeBox, 11, 111, 173, 64);

    m_typeLabel = new QLabel(QStringLiteral("파일형식 :"), this);
    Place(m_typeLabel, 18, 19, 57, 10);
    m_format = new QComboBox(this);
    Place(m_format, 77, 17, 100, 14);

    m_ignorePaging = new QCheckBox(QStringLiteral("기본 페이징 무시"), this);
    Place(m_ignorePaging, 18, 55, 89, 10);
    m_useFormulas = new QCheckBox(QStringLiteral("Formula 사용"), this);
    Place(m_useFormulas, 113, 55, 68, 10);
    m_mergeTablesBox = new QCheckBox(QStringLiteral("테이블 합치기"), this);
    Place(m_mergeTablesBox, 18, 89, 89, 10);
    m_adjustPageBox = new QCheckBox(QStringLiteral("페이지 맞춤"), this);
    Place(m_adjustPageBox, 113, 72, 67, 10);
    m_skipMasterItems = new QCheckBox(QStringLiteral("마스터페이지 아이템 무시"), this);
    Place(m_skipMasterItems, 18, 72, 89, 10);
    for (QCheckBox* box :
         {m_ignorePaging, m_useFormulas, m_mergeTablesBox, m_adjustPageBox, m_skipMasterItems})
        box->setEnabled(false);

    m_allPages = new QRadioButton(QStringLiteral("모두"), this);
    Place(m_allPages, 17, 125, 59, 10);
    m_currentPageButton = new QRadioButton(QStringLiteral("현재 페이지"), this);
    Place(m_currentPageButton, 17, 141, 58, 10);
    m_pageRange = new QRadioButton(QStringLiteral("인쇄할 페이지:"), this);
    Place(m_pageRange, 17, 157, 61, 10);
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    m_from = new QLineEdit(this);
    Place(m_from, 78, 156, 26, 12);
    m_from->setValidator(digits);
    m_fromLabel = new QLabel(QStringLiteral("부터"), this);
    Place(m_fromLabel, 107, 158, 23, 8);
    m_to = new QLineEdit(this);
    Place(m_to, 130, 156, 25, 12);
    m_to->setValidator(digits);
    m_toLabel = new QLabel(QStringLiteral("까지"), this);
    Place(m_toLabel, 159, 158, 23, 8);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    Place(m_ok, 86, 192, 50, 17);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    Place(m_cancel, 140, 192, 50, 17);

    connect(m_allPages, &QRadioButton::clicked, this, [this] { OnAllPages(); });
    connect(m_currentPageButton, &QRadioButton::clicked, this, [this] { OnCurrentPage(); });
    connect(m_pageRange, &QRadioButton::clicked, this, [this] { OnPageRange(); });
    connect(m_ignorePaging, &QCheckBox::clicked, this, [this] { OnIgnorePagingClicked(); });
    connect(m_format, &QComboBox::activated, this, [this] { OnFormatChanged(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
}

void CExportDialog::LocalizeLabels(const ILocalizedTexts& texts) {
    auto text = [&](int key, const char* fallback) { return ToQString(texts.Label(key, CString(fallback))); };
    m_typeLabel->setText(text(20001, "Save as type") + QStringLiteral(":"));
    m_optionBox->setTitle(text(10116, "Export Option"));
    m_ignorePaging->setText(text(10117, "Ignore default paging"));
    m_useFormulas->setText(text(10118, "Use Formulas"));
    m_mergeTablesBox->setText(text(10119, "Merge Tables"));
    m_adjustPageBox->setText(text(10120, "Adjust Page"));
    m_skipMasterItems->setText(text(10123, "Skip Master Items"));
    m_rangeBox->setTitle(text(10010, "Page range"));
    m_allPages->setText(text(10011, "All"));
    m_currentPageButton->setText(text(10012, "Current page"));
    m_pageRange->setText(text(10013, "Pages") + QStringLiteral(":"));
    m_fromLabel->setText(text(10041, "From"));
    m_toLabel->setText(text(10042, "To"));
    m_ok->setText(text(10051, "Ok"));
    m_cancel->setText(text(10052, "Cancel"));
}

void CExportDialog::OnInitDialog() {
    // The format entries before any is hidden, in list order.
    QStringList entries;
    for (const ExportFormatRow* format : GetExportDialogFormats())
        entries.append(QString::fromUtf8(format->dialog.label));

    // A page document offers only what can draw from one, or for pages of
    // several page setups only what can hold them; some entries are never
    // listed.
    CString hidden = m_inputs.invisibleTypes;
    const auto hide = [&hidden](const char* label) {
        hidden += (hidden.IsEmpty() ? CString() : CString(",")) + CString(label);
    };
    if (m_inputs.showsDocument) {
        if (m_inputs.documentHasMixedPageSetup) {
            hidden.Empty();
            for (const ExportFormatRow* format : GetExportDialogFormats())
                if (format->dialog.listing != ExportDialogListing::ForMixedPageSetups)
                    hide(format->dialog.label);
        } else {
            for (const ExportFormatRow* format : GetExportDialogFormats())
                if (!format->row.fromDocument)
                    hide(format->dialog.label);
        }
    }
    for (const ExportFormatRow* format : GetExportDialogFormats())
        if (format->dialog.listing == ExportDialogListing::NotListed)
            hide(format->dialog.label);
    const StringSplit names(hidden, CString(","), false);
    for (int i = 0; i < names.GetCount(); ++i) {
        CString name = names.GetToken(i);
        name.Trim();
        entries.removeAll(ToQString(name));
    }
    m_format->clear();
    m_format->addItems(entries);

    int selected = 0;
    if (!m_inputs.exportType.IsEmpty()) {
        for (int i = 0; i < entries.size(); ++i)
            if (FromQString(entries[i]).CompareNoCase(m_inputs.exportType) == 0) {
                selected = i;
                break;
            }
    }
    m_format->setCurrentIndex(entries.isEmpty() ? -1 : selected);

    (m_inputs.allPagesDefault ? m_allPages : m_currentPageButton)->setChecked(true);
    m_from->setText(QString::number(m_inputs.currentPage));
    m_to->setText(QString::number(m_inputs.pageCount));
    m_from->setEnabled(false);
    m_to->setEnabled(false);
    m_mergeTablesBox->setChecked(m_inputs.mergeTables);
    UpdateOptionControls();
}

CStringArray CExportDialog::GetFormatEntries() const {
    CStringArray entries;
    for (int i = 0; i < m_format->count(); ++i)
        entries.Add(FromQString(m_format->itemText(i)));
    return entries;
}

CString CExportDialog::SelectedEntry() const {
    return FromQString(m_format->currentText());
}

void CExportDialog::SelectFormat(const CString& entry) {
    m_format->setCurrentIndex(m_format->findText(ToQString(entry)));
    OnFormatChanged();
}

const ExportFormatRow* CExportDialog::ChosenRow() const {
    unsigned checked = IsChecked(m_mergeTablesBox) ? unsigned{kDialogMergeTables} : 0u;
    if (IsChecked(m_ignorePaging)) {
        checked |= kDialogIgnorePaging;
        if (IsChecked(m_useFormulas))
            checked |= kDialogUseFormulas;
        if (IsChecked(m_skipMasterItems))
            checked |= kDialogSkipMasterItems;
    }
    return FindExportDialogOption(SelectedEntry(), checked);
}

CString CExportDialog::BuildExportOption() const {
    const ExportFormatRow* row = ChosenRow();
    if (!row)
        return SelectedEntry();
    return CString(row->dialog.spelling ? row->dialog.spelling : row->name);
}

void CExportDialog::UpdateOptionControls() {
    const ExportFormatRow* row = ChosenRow();
    m_currentPageButton->setEnabled(true);
    m_pageRange->setEnabled(true);
    m_mergeTablesBox->setEnabled(false);
    SetState(m_adjustPageBox, false, false);

    // Without paging the spreadsheet formats keep formulas for crosstabs
    // only; the settings may start with paging off.
    auto spreadsheetWithoutPaging = [&] {
        if (!m_inputs.canExportWithoutPaging)
            return;
        m_ignorePaging->setEnabled(true);
        SetState(m_useFormulas, false, false);
        m_skipMasterItems->setChecked(false);
        ApplyExcelDefaults();
    };
    switch (row ? row->dialog.controls : ExportDialogControls::Plain) {
    case ExportDialogControls::FittedSheets:
        if (IsAdjustablePaper(m_inputs.paperName)) {
            m_adjustPageBox->setEnabled(true);
            m_adjustPageBox->setChecked(m_inputs.excelAdjustPage);
        }
        spreadsheetWithoutPaging();
        break;
    case ExportDialogControls::AdjustedSheets:
        m_adjustPageBox->setChecked(true);
        spreadsheetWithoutPaging();
        break;
    case ExportDialogControls::StackedSheets:
        if (m_inputs.canExportWithoutPaging) {
            m_ignorePaging->setEnabled(true);
            SetState(m_useFormulas, false, false);
            SetState(m_skipMasterItems, true, false);
        }
        break;
    case ExportDialogControls::MergedTables:
        SetState(m_ignorePaging, false, false);
        m_mergeTablesBox->setEnabled(true);
        break;
    case ExportDialogControls::Paging:
        if (m_inputs.canExportWithoutPaging) {
            m_ignorePaging->setEnabled(true);
            SetState(m_useFormulas, false, false);
        }
        break;
    case ExportDialogControls::DataSets:
        m_allPages->setChecked(true);
        SetState(m_currentPageButton, false, false);
        SetState(m_pageRange, false, false);
        SetState(m_ignorePaging, false, false);
        break;
    case ExportDialogControls::PagingOff:
        SetState(m_ignorePaging, false, true);
        break;
    case ExportDialogControls::Plain:
        SetState(m_ignorePaging, false, false);
        SetState(m_skipMasterItems, false, false);
        break;
    }
}

void CExportDialog::ApplyExcelDefaults() {
    if (m_inputs.excelIgnorePaging != 0) {
        m_ignorePaging->setChecked(true);
        OnIgnorePagingClicked();
        m_skipMasterItems->setChecked(m_inputs.excelSkipMasterItem != 0);
    } else {
        m_skipMasterItems->setChecked(false);
    }
}

void CExportDialog::OnIgnorePagingClicked() {
    m_currentPageButton->setEnabled(true);
    m_pageRange->setEnabled(true);
    if (IsChecked(m_ignorePaging)) {
        // Without paging there is one page: every page is exported.
        m_allPages->setChecked(true);
        SetState(m_currentPageButton, false, false);
        SetState(m_pageRange, false, false);
        m_from->setEnabled(false);
        m_to->setEnabled(false);
        const ExportFormatRow* entry = EntryRow(SelectedEntry());
        const ExportDialogControls controls = entry ? entry->dialog.controls : ExportDialogControls::Plain;
        if (controls == ExportDialogControls::AdjustedSheets) {
            m_useFormulas->setEnabled(m_inputs.isFormulaCrosstab);
            SetState(m_skipMasterItems, true, true);
        } else if (controls == ExportDialogControls::StackedSheets) {
            SetState(m_skipMasterItems, true, false);
        }
    } else {
        m_useFormulas->setEnabled(false);
        SetState(m_skipMasterItems, false, false);
    }
}

void CExportDialog::OnAllPages() {
    m_from->setEnabled(false);
    m_to->setEnabled(false);
}

void CExportDialog::OnCurrentPage() {
    OnAllPages();
}

void CExportDialog::OnPageRange() {
    m_from->setEnabled(true);
    m_to->setEnabled(true);
}

void CExportDialog::OnFormatChanged() {
    UpdateOptionControls();
}

std::pair<int, int> CExportDialog::GetPageRange() const {
    if (IsChecked(m_allPages))
        return {1, m_inputs.pageCount};
    // A text that is not a number counts as 0, which no range holds.
    if (IsChecked(m_pageRange))
        return {StringToInt(FromQString(m_from->text())), StringToInt(FromQString(m_to->text()))};
    if (IsChecked(m_currentPageButton))
        return {m_inputs.currentPage, m_inputs.currentPage};
    return {0, 0};
}

void CExportDialog::OnOK() {
    m_range = GetPageRange();
    m_option = BuildExportOption();
    m_adjustPage = IsChecked(m_adjustPageBox);
    accept();
}

int CExportDialog::DoModal() {
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CExportDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect client = rect();
    painter.fillRect(client, QColor(240, 240, 240));
    const QRect panel = client.adjusted(8, 8, -8, -40);
    painter.fillRect(panel, QColor(172, 172, 172));
    painter.fillRect(panel.adjusted(1, 1, -1, -1), Qt::white);
}

namespace {

// Widgets live on the application's thread; a job thread hands the dialog
// over and waits.
template <typename Function> void RunOnApplicationThread(Function&& function) {
    QCoreApplication* app = QCoreApplication::instance();
    if (QThread::currentThread() == app->thread())
        function();
    else
        QMetaObject::invokeMethod(app, std::forward<Function>(function), Qt::BlockingQueuedConnection);
}

} // namespace

bool CanShowControlDialogs() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

ExportDialogChoice RunExportDialog(const ExportDialogInputs& inputs, const ILocalizedTexts& texts) {
    ExportDialogChoice choice;
    RunOnApplicationThread([&] {
        CExportDialog dialog(nullptr, inputs, texts);
        choice.result = dialog.DoModal() == IDOK ? 1 : 2;
        if (choice.result != 1)
            return;
        choice.option = dialog.GetOption();
        choice.adjustPage = dialog.GetAdjustPage();
        if (const auto& range = dialog.GetRange()) {
            choice.hasRange = true;
            choice.fromPage = range->first;
            choice.toPage = range->second;
        }
    });
    return choice;
}

CString ToFileDialogFilter(const CString& filter) {
    const StringSplit parts(filter, CString("|"), false);
    CString result;
    for (int i = 0; i + 1 < parts.GetCount(); i += 2) {
        const CString description = parts.GetToken(i);
        CString patterns = parts.GetToken(i + 1);
        if (description.IsEmpty() || patterns.IsEmpty())
            continue;
        patterns.Replace(CString(";"), CString(" "));
        if (!result.IsEmpty())
            result += CString(";;");
        // A description that already ends with its patterns, as "PDF
        // Files(*.pdf)" does, is shown once, not with them twice.
        CString tail = CString("(") + patterns + CString(")");
        CString trimmed = description;
        trimmed.TrimRight();
        if (trimmed.GetLength() >= tail.GetLength() && trimmed.Right(tail.GetLength()) == tail)
            result += trimmed;
        else
            result += description + CString(" ") + tail;
    }
    return result;
}

QString SaveStartFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

CString AskExportSaveFileName(const CString& defaultExtension, const CString& baseName,
                              const CString& filter) {
    int chosenFilter = 0;
    return AskExportSaveFileName(defaultExtension, baseName, filter, CString(), 0, chosenFilter);
}

CString AskExportSaveFileName(const CString& defaultExtension, const CString& baseName, const CString& filter,
                              const CString& title, int shownFilter, int& chosenFilter) {
    QString chosen;
    chosenFilter = shownFilter;
    RunOnApplicationThread([&] {
        QFileDialog dialog(nullptr);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        if (!title.IsEmpty())
            dialog.setWindowTitle(ToQString(title));
        const QStringList filters = ToQString(ToFileDialogFilter(filter)).split(QStringLiteral(";;"));
        dialog.setNameFilters(filters);
        if (shownFilter > 0 && shownFilter < filters.size())
            dialog.selectNameFilter(filters[shownFilter]);
        dialog.setDefaultSuffix(ToQString(defaultExtension));
        // A bare name starts in the person's documents folder (their home
        // without one), not in whatever folder the program runs in.
        const QString name = ToQString(baseName);
        if (QFileInfo(name).isRelative() && !name.contains(QLatin1Char('/')))
            dialog.setDirectory(SaveStartFolder());
        dialog.selectFile(name);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            chosen = dialog.selectedFiles().constFirst();
            chosenFilter = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
        }
    });
    return FromQString(chosen);
}
