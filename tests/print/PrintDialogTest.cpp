// The print dialog on the offscreen platform over a printer system of the
// test's own: the paper list and its preselection, the page range, copies
// and offsets it returns, the printer states it shows, the parts the host
// can disable, the printer and tray it preselects, a printer that cannot be
// opened, the page set-up hook, a modal run answered by OK, and its picture.

#include "print/ZelPrintDialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/Notifier.h"
#include "preview/DialogTemplate.h"
#include "preview/LocalizedTexts.h"

namespace {

// Printers held in memory; a name it does not hold cannot be opened.
class FakePrinterSystem : public platform::IPrinterSystem {
public:
    struct Printer {
        platform::PrinterInformation info;
        std::vector<platform::PrinterPaper> papers;
        std::vector<platform::PrinterBin> bins;
    };

    void Add(const CString& name, uint32_t status, int jobs, std::vector<platform::PrinterPaper> papers,
             std::vector<platform::PrinterBin> bins = {}) {
        Printer& printer = m_printers[name];
        printer.info.printerName = name;
        printer.info.driverName = name + CString(" Driver");
        printer.info.portName = CString("ipp://host/printers/") + name;
        printer.info.comment = CString("by the window");
        printer.info.status = status;
        printer.info.jobs = jobs;
        printer.info.devMode.dmDeviceName = name;
        printer.papers = std::move(papers);
        printer.bins = std::move(bins);
        m_names.Add(name);
    }

    void EnumPrinterNames(CStringArray& names) override { names = m_names; }
    CString GetDefaultPrinterName() override { return m_names.IsEmpty() ? CString() : m_names.GetAt(0); }
    bool GetPrinterInformation(const CString& printer, platform::PrinterInformation& info) override {
        const auto found = m_printers.find(printer);
        if (found == m_printers.end())
            return false;
        info = found->second.info;
        return true;
    }
    std::vector<platform::PrinterPaper> GetPapers(const CString& printer) override {
        const auto found = m_printers.find(printer);
        return found == m_printers.end() ? std::vector<platform::PrinterPaper>{} : found->second.papers;
    }
    std::vector<platform::PrinterBin> GetBins(const CString& printer) override {
        const auto found = m_printers.find(printer);
        return found == m_printers.end() ? std::vector<platform::PrinterBin>{} : found->second.bins;
    }
    bool ValidateDevMode(const CString& printer, DEVMODE&) override { return m_printers.count(printer) != 0; }

private:
    std::map<CString, Printer> m_printers;
    CStringArray m_names;
};

platform::PrinterPaper Paper(int code, const char* name) {
    platform::PrinterPaper paper;
    paper.code = code;
    paper.name = CString(name);
    return paper;
}

platform::PrinterBin Bin(int number, const char* name) {
    platform::PrinterBin bin;
    bin.number = number;
    bin.name = CString(name);
    return bin;
}

// The construction arguments, as the print flow passes them.
struct DialogArgs {
    short paperCode = 9;
    int currentPage = 3;
    int pageCount = 7;
    int copies = 1;
    double leftMargin = -1;
    double topMargin = -1;
    CString printerName = CString("Office");
    CString paperName;
    CStringArray printers{CString("Office"), CString("Plotter"), CString("Ghost")};
    CString trayName;
    PrintDialogDefaults defaults;
    int rangeChoice = 1;
    int usePrinterSettings = 0;
    int pagesPerSheet = 1;
    int pageOrder = 0;
};

// The page set-up answered without a window: landscape on Letter.
class AnsweredPrintDialog : public CZelPrintDialog {
public:
    using CZelPrintDialog::CZelPrintDialog;
    bool answer = true;
    short orientationSeen = 0;

protected:
    bool EditPrinterSettings(DEVMODE& devMode) override {
        orientationSeen = devMode.dmOrientation;
        if (!answer)
            return false;
        devMode.dmOrientation = DMORIENT_LANDSCAPE;
        devMode.dmPaperSize = 1;
        return true;
    }
};

class PrintDialogTest : public ::testing::Test {
protected:
    PrintDialogTest() : m_sink(&m_messages) {
        m_texts.SetLanguage(CString("US"));
        // "Ghost" is offered but cannot be opened.
        m_printers.Add(CString("Office"), 0, 0, {Paper(9, "A4"), Paper(1, "Letter"), Paper(5, "Legal")},
                       {Bin(1, "Tray 1"), Bin(2, "Tray 2")});
        m_printers.Add(
            CString("Plotter"), PRINTER_STATUS_PAPER_OUT, 3,
            {Paper(8, "A3"), Paper(9, "A4"), Paper(DMPAPER_USER, "Custom size"), Paper(9, "A4 borderless")});
    }

    // As the flow makes it; showing it fills it.
    template <class Dialog = CZelPrintDialog> std::unique_ptr<Dialog> Construct(const DialogArgs& a) {
        return std::make_unique<Dialog>(nullptr, m_texts, a.paperCode, a.currentPage, a.pageCount, a.copies,
                                        a.leftMargin, a.topMargin, a.printerName, a.paperName, a.printers,
                                        a.trayName, a.defaults, a.rangeChoice, a.usePrinterSettings,
                                        a.pagesPerSheet, a.pageOrder, m_printers);
    }

    template <class Dialog = CZelPrintDialog> std::unique_ptr<Dialog> Make(const DialogArgs& a) {
        auto dialog = Construct<Dialog>(a);
        dialog->OnInitDialog();
        return dialog;
    }

    template <class Widget> static Widget* Item(const CZelPrintDialog& dialog, int id) {
        auto* widget = qobject_cast<Widget*>(dialog.GetDlgItem(id));
        EXPECT_NE(widget, nullptr) << "item " << id;
        return widget;
    }

    static std::vector<QString> Entries(const CZelPrintDialog& dialog, int id) {
        std::vector<QString> entries;
        const QComboBox* list = Item<QComboBox>(dialog, id);
        for (int i = 0; i < list->count(); ++i)
            entries.push_back(list->itemText(i));
        return entries;
    }

    static QString Text(const CZelPrintDialog& dialog, int id) { return Item<QLabel>(dialog, id)->text(); }

    LocalizedTexts m_texts;
    FakePrinterSystem m_printers;
    RecordingMessageSink m_messages;
    platform::ScopedMessageSink m_sink;
};

TEST_F(PrintDialogTest, PaperListOffersTheUserSizeAndPreselectsByCodeOrName) {
    struct Case {
        const char* printer;
        short paperCode;
        const char* paperName;
        int usePrinterSettings;
        std::vector<QString> entries;
        QString selected;
        short resultCode;
    };
    const std::vector<QString> office{"A4", "Letter", "Legal", "user-defined paper sizes"};
    const std::vector<QString> plotter{"A3", "A4", "Custom size", "A4 borderless"};
    const std::vector<Case> cases{
        {"Office", 9, "", 0, office, "A4", 9},
        // The last entry of the code wins.
        {"Plotter", 9, "", 0, plotter, "A4 borderless", 9},
        // A code the printer lacks falls back to the user size: the added
        // entry, or the printer's own.
        {"Office", 13, "", 0, office, "user-defined paper sizes", 256},
        {"Plotter", 13, "", 0, plotter, "Custom size", 256},
        // A user size named by the report: the first entry the name begins,
        // in any letter case.
        {"Office", 256, "let", 0, office, "Letter", 1},
        {"Office", 256, "B5", 0, office, "user-defined paper sizes", 256},
        {"Office",
         9,
         "",
         1,
         {"A4", "Letter", "Legal", "user-defined paper sizes", "프린터 설정에 따름"},
         "프린터 설정에 따름",
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.printer) + " " + std::to_string(c.paperCode) + " " + c.paperName);
        DialogArgs args;
        args.printerName = CString(c.printer);
        args.paperCode = c.paperCode;
        args.paperName = CString(c.paperName);
        args.usePrinterSettings = c.usePrinterSettings;
        const auto dialog = Make(args);
        EXPECT_EQ(Entries(*dialog, 233), c.entries);
        EXPECT_EQ(Item<QComboBox>(*dialog, 233)->currentText(), c.selected);
        dialog->CollectResult();
        EXPECT_EQ(dialog->GetResult().paperCode, c.resultCode);
        EXPECT_EQ(preview::ToQString(dialog->GetResult().paperName), c.selected);
    }
    EXPECT_TRUE(m_messages.Texts().empty());
}

TEST_F(PrintDialogTest, PageRangeFollowsTheRadiosAndClampsTheTypedPages) {
    struct Case {
        int rangeChoice;
        int click; // 0: none, else the radio clicked
        const char* from;
        const char* to;
        int first;
        int last;
    };
    const std::vector<Case> cases{
        {1, 0, "", "", 1, 7},      {0, 0, "", "", 3, 3},     {0, 236, "", "", 1, 7}, {1, 222, "", "", 3, 3},
        {1, 238, "0", "99", 1, 7}, {1, 238, "2", "5", 2, 5}, {1, 238, "", "", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rangeChoice << " " << c.click << " " << c.from << "-" << c.to);
        DialogArgs args;
        args.rangeChoice = c.rangeChoice;
        const auto dialog = Make(args);
        auto* from = Item<QLineEdit>(*dialog, 210);
        auto* to = Item<QLineEdit>(*dialog, 211);
        EXPECT_EQ(from->text(), "3");
        EXPECT_EQ(to->text(), "7");
        EXPECT_FALSE(from->isEnabled());
        EXPECT_FALSE(to->isEnabled());
        if (c.click != 0)
            Item<QRadioButton>(*dialog, c.click)->click();
        EXPECT_EQ(from->isEnabled(), c.click == 238);
        EXPECT_EQ(to->isEnabled(), c.click == 238);
        if (c.click == 238) {
            from->setText(c.from);
            to->setText(c.to);
        }
        dialog->CollectResult();
        EXPECT_EQ(dialog->GetResult().firstPage, c.first);
        EXPECT_EQ(dialog->GetResult().lastPage, c.last);
    }
}

TEST_F(PrintDialogTest, TypedValuesReadAsTheSystemReadsThem) {
    DialogArgs args;
    args.copies = 2;
    args.leftMargin = 10;
    args.topMargin = -1;
    args.pagesPerSheet = 4;
    args.pageOrder = 1;
    args.defaults.collate = 0;
    auto dialog = Make(args);
    EXPECT_EQ(Item<QLineEdit>(*dialog, 227)->text(), "2");
    EXPECT_EQ(Item<QLineEdit>(*dialog, 231)->text(), "10");
    EXPECT_EQ(Item<QLineEdit>(*dialog, 230)->text(), "");
    EXPECT_EQ(Entries(*dialog, 232), (std::vector<QString>{"1", "2", "4", "6", "8"}));
    EXPECT_EQ(Item<QComboBox>(*dialog, 232)->currentText(), "4");
    EXPECT_TRUE(Item<QRadioButton>(*dialog, 237)->isChecked());
    EXPECT_FALSE(Item<QCheckBox>(*dialog, 229)->isChecked());

    struct Case {
        const char* copies;
        const char* left;
        const char* top;
        int resultCopies;
        double resultLeft;
        double resultTop;
    };
    const std::vector<Case> cases{
        {"abc", "", "", 0, -1, -1},
        {"3", "12.5", "0", 3, 12.5, 0},
        {"5x", "", "7", 5, -1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.copies);
        Item<QLineEdit>(*dialog, 227)->setText(c.copies);
        Item<QLineEdit>(*dialog, 231)->setText(c.left);
        Item<QLineEdit>(*dialog, 230)->setText(c.top);
        dialog->CollectResult();
        const PrintSettings& result = dialog->GetResult();
        EXPECT_EQ(result.copies, c.resultCopies);
        EXPECT_DOUBLE_EQ(result.leftMargin, c.resultLeft);
        EXPECT_DOUBLE_EQ(result.topMargin, c.resultTop);
        EXPECT_EQ(result.pagesPerSheet, 4);
        EXPECT_EQ(result.pageOrder, 1);
        EXPECT_EQ(result.collate, 0);
    }

    // An n-up value the list lacks starts at one page per sheet, across.
    args.pagesPerSheet = 3;
    args.pageOrder = 0;
    dialog = Make(args);
    Item<QRadioButton>(*dialog, 237)->click();
    Item<QCheckBox>(*dialog, 229)->click();
    dialog->CollectResult();
    EXPECT_EQ(dialog->GetResult().pagesPerSheet, 1);
    EXPECT_EQ(dialog->GetResult().pageOrder, 1);
    EXPECT_EQ(dialog->GetResult().collate, 1);
}

TEST_F(PrintDialogTest, PrinterStatusTexts) {
    struct Case {
        uint32_t status;
        int jobs;
        const char* text;
    };
    const std::vector<Case> cases{
        {0, 0, "Waiting..."},
        {0, 3, "Waiting... (3)"},
        {PRINTER_STATUS_PAPER_OUT, 3, "The printer is out of paper."},
        {PRINTER_STATUS_DOOR_OPEN, 0, "The printer door is open."},
        {PRINTER_STATUS_ERROR, 0, "The printer is in an error state."},
        // Several flags, one an alert: no single text fits.
        {PRINTER_STATUS_PAPER_OUT | PRINTER_STATUS_PAUSED, 0, ""},
        // States that are not alerts leave the printer waiting.
        {PRINTER_STATUS_PAUSED, 0, "Waiting..."},
        {PRINTER_STATUS_PRINTING | PRINTER_STATUS_TONER_LOW, 2, "Waiting... (2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        platform::PrinterInformation info;
        info.status = c.status;
        info.jobs = c.jobs;
        EXPECT_EQ(PrinterStateText(info), CString(c.text));
    }
    EXPECT_EQ(PrinterStatusText(PRINTER_STATUS_PAUSED), CString("The printer is paused."));
    EXPECT_EQ(PrinterStatusText(0x1000000), CString("The printer is in power save mode."));
    EXPECT_EQ(PrinterStatusText(0x2000000), CString());
    EXPECT_EQ(PrinterStatusText(0), CString());
    EXPECT_TRUE(IsPrinterAlertStatus(PRINTER_STATUS_OFFLINE));
    EXPECT_FALSE(
        IsPrinterAlertStatus(PRINTER_STATUS_PAUSED | PRINTER_STATUS_PRINTING | PRINTER_STATUS_TONER_LOW));

    // The dialog shows the chosen printer's state and where it is reached.
    DialogArgs args;
    const auto dialog = Make(args);
    EXPECT_EQ(Text(*dialog, 213), "Waiting...");
    Item<QComboBox>(*dialog, 212)->setCurrentIndex(1);
    EXPECT_EQ(Text(*dialog, 213), "The printer is out of paper.");
    EXPECT_EQ(Text(*dialog, 214), "Plotter Driver");
    EXPECT_EQ(Text(*dialog, 215), "ipp://host/printers/Plotter");
    EXPECT_EQ(Text(*dialog, 216), "by the window");
    EXPECT_EQ(Entries(*dialog, 233), (std::vector<QString>{"A3", "A4", "Custom size", "A4 borderless"}));
}

TEST_F(PrintDialogTest, EnableFlagsLeaveOnlyTheRestUsable) {
    const auto usable = [](const CZelPrintDialog& dialog) {
        std::set<int> ids;
        for (const QWidget* widget : dialog.findChildren<QWidget*>()) {
            bool numbered = false;
            const int id = widget->objectName().toInt(&numbered);
            const bool input = qobject_cast<const QComboBox*>(widget) ||
                               qobject_cast<const QLineEdit*>(widget) ||
                               qobject_cast<const QAbstractButton*>(widget);
            if (numbered && input && widget->isEnabled())
                ids.insert(id);
        }
        return ids;
    };
    DialogArgs args;
    EXPECT_EQ(usable(*Make(args)),
              (std::set<int>{1, 2, 212, 221, 222, 227, 229, 230, 231, 232, 233, 235, 236, 237, 238}));
    for (int* flag :
         {&args.defaults.copiesEnabled, &args.defaults.collateEnabled, &args.defaults.rangeEnabled,
          &args.defaults.marginEnabled, &args.defaults.propertiesEnabled, &args.defaults.paperSizeEnabled})
        *flag = 0;
    EXPECT_EQ(usable(*Make(args)), (std::set<int>{1, 2, 212, 232, 235, 237}));
}

TEST_F(PrintDialogTest, PrinterIsPreselectedByNameElseTheFirst) {
    struct Case {
        const char* name;
        const char* selected;
    };
    const std::vector<Case> cases{
        {"Plotter", "Plotter"}, {"Office", "Office"}, {"plotter", "Office"}, {"", "Office"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogArgs args;
        args.printerName = CString(c.name);
        const auto dialog = Make(args);
        EXPECT_EQ(Entries(*dialog, 212), (std::vector<QString>{"Office", "Plotter", "Ghost"}));
        EXPECT_EQ(Item<QComboBox>(*dialog, 212)->currentText(), c.selected);
        dialog->CollectResult();
        const PrintSettings& result = dialog->GetResult();
        EXPECT_EQ(result.printerName, CString(c.selected));
        EXPECT_EQ(result.driverName, CString(c.selected) + CString(" Driver"));
        EXPECT_EQ(result.portName, CString("ipp://host/printers/") + CString(c.selected));
        ASSERT_NE(result.devMode, nullptr);
        EXPECT_EQ(result.devMode->dmDeviceName, CString(c.selected));
    }
}

TEST_F(PrintDialogTest, TrayNameSetsThePaperSource) {
    struct Case {
        const char* tray;
        short source;
    };
    for (const Case& c : std::vector<Case>{{"Tray 2", 2}, {"Tray 1", 1}, {"tray 2", 0}, {"", 0}}) {
        SCOPED_TRACE(c.tray);
        DialogArgs args;
        args.trayName = CString(c.tray);
        const auto dialog = Make(args);
        ASSERT_NE(dialog->GetResult().devMode, nullptr);
        EXPECT_EQ(dialog->GetResult().devMode->dmDefaultSource, c.source);
        EXPECT_EQ((dialog->GetResult().devMode->dmFields & DM_DEFAULTSOURCE) != 0, c.source != 0);
    }
}

TEST_F(PrintDialogTest, PrinterThatCannotBeOpenedChangesNothing) {
    DialogArgs args;
    args.trayName = CString("Tray 2");
    const auto dialog = Make(args);
    const DEVMODE* settings = dialog->GetResult().devMode;
    ASSERT_NE(settings, nullptr);
    Item<QComboBox>(*dialog, 212)->setCurrentIndex(2);
    EXPECT_EQ(m_messages.Texts(), std::vector<CString>{CString(u"프린터를 열 수 없습니다.")});
    EXPECT_EQ(Text(*dialog, 214), "Office Driver");
    EXPECT_EQ(Entries(*dialog, 233),
              (std::vector<QString>{"A4", "Letter", "Legal", "user-defined paper sizes"}));
    EXPECT_EQ(dialog->GetResult().devMode, settings);
    EXPECT_EQ(settings->dmDeviceName, CString("Office"));
    EXPECT_EQ(settings->dmDefaultSource, 2);
    dialog->CollectResult();
    EXPECT_EQ(dialog->GetResult().printerName, CString("Office"));

    // Read without the dialog shown, as the flow does without one.
    m_messages.Clear();
    EXPECT_EQ(dialog->GetPrinterDevMode(CString("Ghost")), nullptr);
    EXPECT_EQ(m_messages.Texts(), std::vector<CString>{CString(u"프린터를 열 수 없습니다.")});
    const DEVMODE* plotter = dialog->GetPrinterDevMode(CString("Plotter"));
    ASSERT_NE(plotter, nullptr);
    EXPECT_EQ(plotter->dmDeviceName, CString("Plotter"));
    // The record stays where results point to.
    EXPECT_EQ(plotter, settings);
}

TEST_F(PrintDialogTest, OnlyTheGivenPrintersAreOffered) {
    DialogArgs args;
    args.printers = CStringArray{};
    auto dialog = Make(args);
    EXPECT_TRUE(Entries(*dialog, 212).empty());
    EXPECT_EQ(dialog->GetResult().devMode, nullptr);
    EXPECT_TRUE(m_messages.Texts().empty());

    args.printers = CStringArray{CString("Ghost")};
    dialog = Make(args);
    EXPECT_EQ(m_messages.Texts(), std::vector<CString>{CString(u"프린터를 열 수 없습니다.")});
    EXPECT_EQ(dialog->GetResult().devMode, nullptr);
    dialog->CollectResult();
    EXPECT_TRUE(dialog->GetResult().printerName.IsEmpty());
    EXPECT_EQ(dialog->GetResult().paperCode, 0);
}

TEST_F(PrintDialogTest, OrientationFromThePageAndThePrinterSettings) {
    struct Case {
        const char* page;
        short orientation;
    };
    for (const Case& c : std::vector<Case>{{"Portrait", 1},
                                           {"Landscape", 2},
                                           {"portrait", 1},
                                           {"PORTRAIT", 1},
                                           {"landscape", 2},
                                           {"", 2}}) {
        SCOPED_TRACE(c.page);
        const auto dialog = Make(DialogArgs{});
        dialog->SetOrientationFromPage(CString(c.page));
        EXPECT_EQ(dialog->GetOrientation(), c.orientation);
        dialog->CollectResult();
        EXPECT_EQ(dialog->GetResult().orientation, c.orientation);
    }

    const auto dialog = Make<AnsweredPrintDialog>(DialogArgs{});
    dialog->SetOrientationFromPage(CString("Portrait"));
    dialog->answer = false;
    dialog->OnProperties();
    EXPECT_EQ(dialog->orientationSeen, DMORIENT_PORTRAIT);
    EXPECT_EQ(dialog->GetOrientation(), DMORIENT_PORTRAIT);
    EXPECT_EQ(Item<QComboBox>(*dialog, 233)->currentText(), "A4");

    dialog->answer = true;
    Item<QPushButton>(*dialog, 221)->click();
    EXPECT_EQ(dialog->GetOrientation(), DMORIENT_LANDSCAPE);
    EXPECT_EQ(Item<QComboBox>(*dialog, 233)->currentText(), "Letter");
    dialog->CollectResult();
    EXPECT_EQ(dialog->GetResult().orientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(dialog->GetResult().paperCode, 1);
    ASSERT_NE(dialog->GetResult().devMode, nullptr);
    EXPECT_EQ(dialog->GetResult().devMode->dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_TRUE(m_messages.Texts().empty());
}

TEST_F(PrintDialogTest, ModalRunAnsweredByOkLeavesTheResult) {
    DialogArgs args;
    args.rangeChoice = 0;
    args.copies = 4;
    args.printerName = CString("Plotter");
    const auto owner = Construct(args);
    CZelPrintDialog* dialog = owner.get();
    QTimer::singleShot(0, [dialog] {
        // Showing the dialog filled it.
        EXPECT_EQ(dialog->windowTitle(), "Print");
        EXPECT_EQ(qobject_cast<QComboBox*>(dialog->GetDlgItem(212))->currentText(), "Plotter");
        EXPECT_EQ(dialog->pos(), QPoint(0, 0));
        qobject_cast<QPushButton*>(dialog->GetDlgItem(1))->click();
    });
    EXPECT_EQ(dialog->DoModal(), IDOK);
    EXPECT_EQ(dialog->GetResult().printerName, CString("Plotter"));
    EXPECT_EQ(dialog->GetResult().copies, 4);
    EXPECT_EQ(dialog->GetResult().firstPage, 3);
    EXPECT_EQ(dialog->GetResult().lastPage, 3);
    EXPECT_EQ(dialog->GetResult().paperCode, 9);

    QTimer::singleShot(0, [dialog] { qobject_cast<QPushButton*>(dialog->GetDlgItem(2))->click(); });
    EXPECT_EQ(dialog->DoModal(), IDCANCEL);
}

TEST_F(PrintDialogTest, PaintsLabelsOnWhiteAndTheCollationPicture) {
    const auto dialog = Make(DialogArgs{});
    EXPECT_EQ(Item<QGroupBox>(*dialog, 242)->title(), "Printer:");
    EXPECT_EQ(Item<QGroupBox>(*dialog, 245)->title(), "Margins(mm)");
    EXPECT_EQ(Item<QRadioButton>(*dialog, 238)->text(), "Pages:");
    EXPECT_EQ(Text(*dialog, 249), "Number of copies:");
    EXPECT_EQ(Item<QPushButton>(*dialog, 1)->text(), "Ok");

    dialog->resize(dialog->sizeHint());
    const QImage picture = dialog->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.pixelColor(2, 2), QColor(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(picture.pixelColor(8, 8), QColor(0xAC, 0xAC, 0xAC));
    EXPECT_EQ(picture.pixelColor(10, 10), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(10, picture.height() - 20), QColor(0xF0, 0xF0, 0xF0));

    QWidget* collation = dialog->GetDlgItem(240);
    ASSERT_NE(collation, nullptr);
    const QImage collated = collation->grab().toImage();
    Item<QCheckBox>(*dialog, 229)->click();
    const QImage separate = collation->grab().toImage();
    EXPECT_NE(collated, separate);
    Item<QCheckBox>(*dialog, 229)->click();
    EXPECT_EQ(collation->grab().toImage(), collated);
}

} // namespace
