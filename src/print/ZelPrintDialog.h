#pragma once
// The system's own print dialog: the user picks a printer and sees its
// state, the page range, copies and collation, the paper, an offset of the
// print on the sheet, and how many report pages share a sheet and in which
// order. The print flow also uses it without showing it, only to read a
// printer's settings record. Every child control carries its dialog item
// number as object name ("212" is the printer list).

#include <QDialog>
#include <optional>
#include <vector>

#include "platform/Collections.h"
#include "platform/PrinterSystem.h"
#include "print/PrintSettings.h"

class ILocalizedTexts;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The text of one printer status flag; empty for any other value (several
// flags together included).
CString PrinterStatusText(uint32_t status);
// The status holds a condition that keeps the printer from printing.
bool IsPrinterAlertStatus(uint32_t status);
// What the dialog shows as a printer's state: the alert's text, else that it
// waits, with the number of queued jobs when there are any.
CString PrinterStateText(const platform::PrinterInformation& info);
// Makes the printer's bin of exactly that name the record's paper source;
// false (and the record unchanged) when the printer has no such bin.
bool SelectPaperSource(platform::IPrinterSystem& printers, const CString& printer, const CString& trayName,
                       DEVMODE& devMode);

class CZelPrintDialog : public QDialog {
public:
    // The dialog's item numbers.
    enum : int {
        IDC_PRINTER_LIST = 212,
        IDC_PROPERTIES = 221,
        IDC_STATUS = 213,
        IDC_DRIVER = 214,
        IDC_PORT = 215,
        IDC_COMMENT = 216,
        IDC_RANGE_ALL = 236,
        IDC_RANGE_CURRENT = 222,
        IDC_RANGE_PAGES = 238,
        IDC_FROM = 210,
        IDC_TO = 211,
        IDC_COPIES = 227,
        IDC_COLLATE = 229,
        IDC_COLLATE_PICTURE = 240,
        IDC_PAPER_LIST = 233,
        IDC_PAGES_PER_SHEET = 232,
        IDC_ORDER_ACROSS = 235,
        IDC_ORDER_DOWN = 237,
        IDC_TOP_OFFSET = 230,
        IDC_LEFT_OFFSET = 231,
        IDC_OK = 1,
        IDC_CANCEL = 2,
    };

    // All arguments are copied but the texts and the printer system, which
    // must outlive the dialog. A negative margin leaves its edit empty;
    // rangeChoice 1 preselects "All", 0 "Current page"; usePrinterSettings 1
    // offers (and preselects) the paper as the printer is set.
    CZelPrintDialog(QWidget* parent, const ILocalizedTexts& texts, short paperCode, int currentPage,
                    int pageCount, int copies, double leftMargin, double topMargin,
                    const CString& printerName, const CString& paperName, const CStringArray& printers,
                    const CString& trayName, const PrintDialogDefaults& defaults, int rangeChoice,
                    int usePrinterSettings, int pagesPerSheet, int pageOrder,
                    platform::IPrinterSystem& printerSystem);
    ~CZelPrintDialog() override;
    CZelPrintDialog(const CZelPrintDialog&) = delete;
    CZelPrintDialog& operator=(const CZelPrintDialog&) = delete;

    // 1 when the text is exactly "Portrait", else 2.
    void SetOrientationFromPage(const CString& orientation);
    short GetOrientation() const { return m_orientation; }
    // Reads the printer's information into the dialog; its settings record,
    // valid while the dialog lives, or null (after a message) when the
    // printer cannot be opened.
    DEVMODE* GetPrinterDevMode(const CString& printer);
    // What OK left; its settings record belongs to the dialog.
    const PrintSettings& GetResult() const { return m_result; }

    // Runs modally: IDOK with the result filled, IDCANCEL.
    int DoModal();

    // Fills the controls from the arguments. Showing the dialog runs it once;
    // tests call it to look at the dialog without showing it. Later calls
    // do nothing.
    void OnInitDialog();
    // The handlers of the controls; tests call them in place of clicks.
    void OnPrinterChanged();
    void OnRangeAll();
    void OnRangeCurrent();
    void OnRangePages();
    void OnCollate();
    void OnProperties();
    void OnOK();
    void CollectResult();

    // The child control of an item number, or null.
    QWidget* GetDlgItem(int id) const;

protected:
    // Lets the user change the printer's settings record (orientation and
    // paper); false when the user cancels. Tests replace it, since the
    // page set-up it shows is modal.
    virtual bool EditPrinterSettings(DEVMODE& devMode);
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class CollatePicture;

    void BuildControls();
    void LocalizeLabels();
    // Reads the printer's information, keeping the earlier one (after a
    // message) when the printer cannot be opened.
    bool ReadPrinterInformation(const CString& printer);
    void ShowPrinterInfo();
    // The print service needs only the printer's name, not its port.
    void FillPaperList(const CString& printer);
    void SetRangeEditsEnabled(bool enabled);
    CString SelectedPrinter() const;

    const ILocalizedTexts& m_texts;
    platform::IPrinterSystem& m_printerSystem;
    short m_paperCode;
    int m_currentPage;
    int m_pageCount;
    int m_copies;
    double m_leftMargin;
    double m_topMargin;
    CString m_printerName;
    CString m_paperName;
    CStringArray m_printers;
    CString m_trayName;
    PrintDialogDefaults m_defaults;
    int m_rangeChoice;
    int m_usePrinterSettings;
    int m_pagesPerSheet;
    int m_pageOrder;

    bool m_initialized = false;
    // The chosen printer's information; its settings record is what the
    // result points to, so it is assigned in place and never moved.
    std::optional<platform::PrinterInformation> m_printerInfo;
    // One per entry of the paper list.
    std::vector<int> m_paperCodes;
    short m_orientation = DMORIENT_PORTRAIT;
    PrintSettings m_result;

    QComboBox* m_printerList = nullptr;
    QPushButton* m_properties = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_driver = nullptr;
    QLabel* m_port = nullptr;
    QLabel* m_comment = nullptr;
    QRadioButton* m_rangeAll = nullptr;
    QRadioButton* m_rangeCurrent = nullptr;
    QRadioButton* m_rangePages = nullptr;
    QLineEdit* m_from = nullptr;
    QLineEdit* m_to = nullptr;
    QLineEdit* m_copiesEdit = nullptr;
    QCheckBox* m_collate = nullptr;
    CollatePicture* m_collatePicture = nullptr;
    QComboBox* m_paperList = nullptr;
    QComboBox* m_pagesPerSheetList = nullptr;
    QRadioButton* m_orderAcross = nullptr;
    QRadioButton* m_orderDown = nullptr;
    QLineEdit* m_topOffset = nullptr;
    QLineEdit* m_leftOffset = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
