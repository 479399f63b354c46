#pragma once
// The export dialog: the person picks the format, the page range and the
// format's options; the dialog turns them into an export option string, a
// page range and the adjust-page flag, which the export manager reads after
// it closes. The states of the controls follow the format and each other
// (no paging exports every page, "Data" has no page range, ...), so the
// option built always names an exporter.

#include <QDialog>
#include <optional>
#include <utility>

#include "export/ExportOptions.h"
#include "platform/CString.h"
#include "platform/Collections.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class ILocalizedTexts;

// What the dialog knows of the control and its current report.
struct ExportDialogInputs {
    // The paper-size name of the report's page setup ("A4", ...).
    CString paperName;
    // Format names to hide, comma-separated ("invisibleexporttypes").
    CString invisibleTypes;
    // The settings "Export.Type", "Excel.AdjustPage", "Excel.IgnorePaging"
    // and "Excel.SkipMasterItem".
    CString exportType;
    bool excelAdjustPage = true;
    int excelIgnorePaging = 0;
    int excelSkipMasterItem = 0;
    // The control shows a page document, and whether its pages have more
    // than one page setup (then only PDF can hold them).
    bool showsDocument = false;
    bool documentHasMixedPageSetup = false;
    bool canExportWithoutPaging = false;
    bool isFormulaCrosstab = false;
    // "IsTableMerge", and "exportsetmode" equal to 1.
    bool mergeTables = false;
    bool allPagesDefault = false;
    int currentPage = 1;
    int pageCount = 1;
};

class CExportDialog : public QDialog {
public:
    CExportDialog(QWidget* parent, const ExportDialogInputs& inputs, const ILocalizedTexts& texts);
    ~CExportDialog() override;
    CExportDialog(const CExportDialog&) = delete;
    CExportDialog& operator=(const CExportDialog&) = delete;

    // IDOK, or IDCANCEL after Cancel (no range, no option).
    int DoModal();

    // The results after OK.
    const std::optional<std::pair<int, int>>& GetRange() const { return m_range; }
    const CString& GetOption() const { return m_option; }
    bool GetAdjustPage() const { return m_adjustPage; }

    // The format entries offered, in list order.
    CStringArray GetFormatEntries() const;
    // The option string of the selected entry and the check boxes.
    CString BuildExportOption() const;
    // The page range of the radio buttons and the edits; (0, 0) when none
    // is checked.
    std::pair<int, int> GetPageRange() const;

    // The control handlers, also called by tests in place of clicks.
    void SelectFormat(const CString& entry);
    void OnFormatChanged();
    void OnIgnorePagingClicked();
    void OnAllPages();
    void OnCurrentPage();
    void OnPageRange();
    void OnOK();

    // The controls, by their part in the dialog.
    QComboBox* FormatList() const { return m_format; }
    QRadioButton* AllPagesButton() const { return m_allPages; }
    QRadioButton* CurrentPageButton() const { return m_currentPageButton; }
    QRadioButton* PageRangeButton() const { return m_pageRange; }
    QLineEdit* FromEdit() const { return m_from; }
    QLineEdit* ToEdit() const { return m_to; }
    QCheckBox* IgnorePagingBox() const { return m_ignorePaging; }
    QCheckBox* UseFormulasBox() const { return m_useFormulas; }
    QCheckBox* MergeTablesBox() const { return m_mergeTablesBox; }
    QCheckBox* AdjustPageBox() const { return m_adjustPageBox; }
    QCheckBox* SkipMasterItemsBox() const { return m_skipMasterItems; }

protected:
    // A white panel with a grey border above a grey strip for the buttons.
    void paintEvent(QPaintEvent* event) override;

private:
    void CreateControls();
    void LocalizeLabels(const ILocalizedTexts& texts);
    void OnInitDialog();
    void UpdateOptionControls();
    void ApplyExcelDefaults();
    CString SelectedEntry() const;
    // The registry's row the selected entry and the option boxes choose;
    // null for an entry the registry does not know.
    const ExportFormatRow* ChosenRow() const;

    ExportDialogInputs m_inputs;
    bool m_adjustPage = false;
    std::optional<std::pair<int, int>> m_range;
    CString m_option;

    QComboBox* m_format = nullptr;
    QRadioButton* m_allPages = nullptr;
    QRadioButton* m_currentPageButton = nullptr;
    QRadioButton* m_pageRange = nullptr;
    QLineEdit* m_from = nullptr;
    QLineEdit* m_to = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QLabel* m_toLabel = nullptr;
    QLabel* m_fromLabel = nullptr;
    QLabel* m_typeLabel = nullptr;
    QGroupBox* m_formatBox = nullptr;
    QGroupBox* m_rangeBox = nullptr;
    QGroupBox* m_optionBox = nullptr;
    QCheckBox* m_ignorePaging = nullptr;
    QCheckBox* m_useFormulas = nullptr;
    QCheckBox* m_mergeTablesBox = nullptr;
    QCheckBox* m_adjustPageBox = nullptr;
    QCheckBox* m_skipMasterItems = nullptr;
};

// Whether the process runs a widget application, so dialogs can be shown.
bool CanShowControlDialogs();
// The export dialog, shown modally on the application's thread (a job
// thread waits for it): what the person chose, result 2 after Cancel.
ExportDialogChoice RunExportDialog(const ExportDialogInputs& inputs, const ILocalizedTexts& texts);
// The save-as dialog for an export: the path chosen (with the default
// extension when the person typed none), empty after Cancel. `filter` is
// "Description(*.ext)|*.ext||".
CString AskExportSaveFileName(const CString& defaultExtension, const CString& baseName,
                              const CString& filter);
// The same with a title and the filter shown first (by its place, from
// 0); `chosenFilter` is the place of the filter the path was chosen under.
CString AskExportSaveFileName(const CString& defaultExtension, const CString& baseName, const CString& filter,
                              const CString& title, int shownFilter, int& chosenFilter);
// A "Description|pattern|...||" filter as a file dialog's filter list.
CString ToFileDialogFilter(const CString& filter);
// Where the save-as dialog starts for a bare file name: the person's
// documents folder when there is one, else their home folder.
QString SaveStartFolder();
