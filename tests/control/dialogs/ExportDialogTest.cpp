// The export dialog on the offscreen platform: the option strings its
// choices build, the formats it offers, how the controls follow the format,
// its page ranges, its picture, and a modal run answered by OK.

#include "control/ExportDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <tuple>
#include <vector>

#include "control/ViewerWindows.h"
#include "platform/Notifier.h"
#include "preview/LocalizedTexts.h"
#include "support/ScratchFolder.h"
#include "support/WidgetApplication.h"

namespace {

// Most tests here build a dialog from an ExportDialogInputs value, set its widgets directly and
// read back the option string, page range or widget state without showing it. Two tests go through
// the blocking calls instead and answer them from a zero-delay timer. The registration runs during
// static initialisation, so GoogleTest owns the environment and sets it up before the first test
// creates a widget.
const auto* const kApplication =
    ::testing::AddGlobalTestEnvironment(new zeltest::WidgetApplication("export-dialog-test"));

// GoogleTest builds a new fixture object for each test, so a language set on m_texts in one test
// is gone with that object. m_texts also outlives the dialogs, which are locals of the test
// bodies.
class ExportDialogTest : public ::testing::Test {
protected:
    // The parent is null, so the unique_ptr is the sole owner and no Qt parent deletes the dialog
    // a second time.
    std::unique_ptr<CExportDialog> Make(const ExportDialogInputs& inputs) {
        return std::make_unique<CExportDialog>(nullptr, inputs, m_texts);
    }

    static std::vector<CString> Entries(const CExportDialog& dialog) {
        const CStringArray entries = dialog.GetFormatEntries();
        std::vector<CString> list;
        for (int i = 0; i < entries.GetSize(); ++i)
            list.push_back(entries[i]);
        return list;
    }

    // Compares whole entries, so asking for "Excel" is not satisfied by "Excel97-2003".
    static bool Offers(const CExportDialog& dialog, const char* entry) {
        for (const CString& offered : Entries(dialog))
            if (offered == CString(entry))
                return true;
        return false;
    }

    LocalizedTexts m_texts;
};

TEST_F(ExportDialogTest, TheChoicesBuildTheOptionStrings) {
    struct Case {
        const char* entry;
        bool ignorePaging, formulas, skipMaster, merge;
        const char* option;
    };
    // The expected spelling is exact, and its letter case shifts with the choices: "Excel_NO_FOR"
    // but "EXCEL_NO_OMIT_FOR", "Xlsx_no_omit" in small letters. Formulas and skipped master items
    // leave a mark only together with ignored paging, so the first row ticks both and still gives
    // plain "Excel". PDF drops all four choices.
    const Case cases[] = {
        {"Excel97-2003", false, true, true, false, "Excel"},
        {"Excel97-2003", true, false, false, false, "Excel_NO"},
        {"Excel97-2003", true, true, false, false, "Excel_NO_FOR"},
        {"Excel97-2003", true, false, true, false, "EXCEL_NO_OMIT"},
        {"Excel97-2003", true, true, true, false, "EXCEL_NO_OMIT_FOR"},
        {"Excel", false, false, true, false, "Xlsx"},
        {"Excel", true, false, false, false, "Xlsx_no"},
        {"Excel", true, false, true, false, "Xlsx_no_omit"},
        {"Ods", true, false, false, false, "Ods_no"},
        {"Hancell", true, true, true, false, "HCELL_NO_OMIT_FOR"},
        {"Hancell", true, true, false, false, "Hcell_NO_FOR"},
        {"Hancell", false, false, false, false, "Hcell"},
        {"Text", true, false, true, false, "TEXT_NO_OMIT"},
        {"Text", true, false, false, false, "Text_NO"},
        {"Hwp", false, false, false, true, "Hwp_Merge"},
        {"Hwp", false, false, false, false, "Hwp"},
        {"PDF", true, true, true, true, "PDF"},
        {"Docx", false, false, false, false, "Docx"},
    };
    for (const Case& c : cases) {
        auto dialog = Make({});
        // The format comes first because selecting one can itself change the boxes. setChecked
        // does not emit clicked, so no click handler alters the other ticks and the row's four
        // flags stand as given.
        dialog->SelectFormat(CString(c.entry));
        dialog->IgnorePagingBox()->setChecked(c.ignorePaging);
        dialog->UseFormulasBox()->setChecked(c.formulas);
        dialog->SkipMasterItemsBox()->setChecked(c.skipMaster);
        dialog->MergeTablesBox()->setChecked(c.merge);
        EXPECT_EQ(dialog->BuildExportOption(), CString(c.option)) << c.entry << " " << c.option;
    }
}

TEST_F(ExportDialogTest, HiddenFormatsAndThePreselection) {
    ExportDialogInputs inputs;
    // The blank after the comma matters: "Docx" must still be recognised as the second hidden
    // name.
    inputs.invisibleTypes = CString("Pptx, Docx");
    // The small letters are deliberate, as the preselection has to find the entry "Odt" whatever
    // the case.
    inputs.exportType = CString("odt");
    auto dialog = Make(inputs);
    EXPECT_FALSE(Offers(*dialog, "Pptx"));
    EXPECT_FALSE(Offers(*dialog, "Docx"));
    EXPECT_FALSE(Offers(*dialog, "Html"));
    EXPECT_TRUE(Offers(*dialog, "Odp"));
    // The total catches an entry added or lost that the checks by name would not notice.
    EXPECT_EQ(Entries(*dialog).size(), 13u);
    EXPECT_EQ(dialog->FormatList()->currentText().toStdString(), "Odt");

    // Clearing the inputs also drops the hidden list, without which "Docx" could not be
    // preselected.
    inputs = {};
    inputs.exportType = CString("docx");
    EXPECT_EQ(Make(inputs)->FormatList()->currentText().toStdString(), "Docx");
    // An unknown type is no error; the list falls back to PDF.
    inputs.exportType = CString("nothing");
    EXPECT_EQ(Make(inputs)->FormatList()->currentText().toStdString(), "PDF");

    // A page document cannot be paged again as text or data; pages of
    // several setups fit only PDF.
    inputs = {};
    inputs.showsDocument = true;
    dialog = Make(inputs);
    EXPECT_FALSE(Offers(*dialog, "Text"));
    EXPECT_FALSE(Offers(*dialog, "Zrf"));
    EXPECT_FALSE(Offers(*dialog, "Data"));
    EXPECT_TRUE(Offers(*dialog, "Excel"));
    // Mixed page setups outrank the hidden list: PDF is hidden here and is still the one entry
    // left, so the list does not end up empty.
    inputs.documentHasMixedPageSetup = true;
    inputs.invisibleTypes = CString("PDF");
    EXPECT_EQ(Entries(*Make(inputs)), std::vector<CString>{CString("PDF")});
}

TEST_F(ExportDialogTest, TheControlsFollowTheFormat) {
    ExportDialogInputs inputs;
    inputs.paperName = CString("A4");
    inputs.excelAdjustPage = true;
    inputs.canExportWithoutPaging = true;
    inputs.isFormulaCrosstab = true;
    inputs.currentPage = 2;
    inputs.pageCount = 7;
    auto dialog = Make(inputs);
    EXPECT_TRUE(dialog->CurrentPageButton()->isChecked());
    EXPECT_FALSE(dialog->FromEdit()->isEnabled());
    // With page 2 of 7 current, the current-page choice is handed on as a range of one page, from
    // 2 to 2.
    EXPECT_EQ(dialog->GetPageRange(), std::make_pair(2, 2));

    // The old spreadsheet format fits A4 pages; without paging it exports
    // every page, may keep formulas for a crosstab and skips master items.
    dialog->SelectFormat(CString("Excel97-2003"));
    EXPECT_TRUE(dialog->AdjustPageBox()->isEnabled());
    EXPECT_TRUE(dialog->AdjustPageBox()->isChecked());
    EXPECT_TRUE(dialog->IgnorePagingBox()->isEnabled());
    dialog->SelectFormat(CString("Excel"));
    // Disabling the box does not clear it, so the tick made for the old format is still there when
    // the format changes.
    EXPECT_FALSE(dialog->AdjustPageBox()->isEnabled());
    EXPECT_TRUE(dialog->AdjustPageBox()->isChecked());
    // setChecked does not emit clicked, so the handler is called by hand to apply what follows
    // from the tick.
    dialog->IgnorePagingBox()->setChecked(true);
    dialog->OnIgnorePagingClicked();
    EXPECT_TRUE(dialog->AllPagesButton()->isChecked());
    EXPECT_FALSE(dialog->PageRangeButton()->isEnabled());
    EXPECT_TRUE(dialog->SkipMasterItemsBox()->isChecked());
    EXPECT_TRUE(dialog->UseFormulasBox()->isEnabled());
    // The formulas box is enabled but not ticked, so the string carries "_omit" and no formula
    // suffix.
    EXPECT_EQ(dialog->BuildExportOption(), CString("Xlsx_no_omit"));
    // Page 2 was the choice before; ignoring paging moved it to all pages, hence 1 to 7.
    EXPECT_EQ(dialog->GetPageRange(), std::make_pair(1, 7));

    // Data has no page range and no paging choice.
    dialog->SelectFormat(CString("Data"));
    EXPECT_TRUE(dialog->AllPagesButton()->isChecked());
    EXPECT_FALSE(dialog->CurrentPageButton()->isEnabled());
    EXPECT_FALSE(dialog->PageRangeButton()->isEnabled());
    EXPECT_FALSE(dialog->IgnorePagingBox()->isEnabled());
    // The tick set under "Excel" must go as well as the box being disabled, or it would stay
    // behind for a format that has no paging choice.
    EXPECT_FALSE(dialog->IgnorePagingBox()->isChecked());

    // Only the word-processor format merges tables; a format without
    // options leaves them all off.
    dialog->SelectFormat(CString("Hwp"));
    EXPECT_TRUE(dialog->MergeTablesBox()->isEnabled());
    dialog->SelectFormat(CString("PDF"));
    EXPECT_FALSE(dialog->MergeTablesBox()->isEnabled());
    EXPECT_FALSE(dialog->IgnorePagingBox()->isEnabled());
    EXPECT_FALSE(dialog->AdjustPageBox()->isEnabled());
    EXPECT_TRUE(dialog->PageRangeButton()->isEnabled());

    // The settings can start a spreadsheet export without paging.
    inputs.excelIgnorePaging = 1;
    // Zero turns the master item choice off, so the option below ends at "_no" where the earlier
    // one had "_omit".
    inputs.excelSkipMasterItem = 0;
    inputs.exportType = CString("Excel");
    dialog = Make(inputs);
    EXPECT_TRUE(dialog->IgnorePagingBox()->isChecked());
    EXPECT_EQ(dialog->BuildExportOption(), CString("Xlsx_no"));
}

TEST_F(ExportDialogTest, PageRanges) {
    ExportDialogInputs inputs;
    inputs.allPagesDefault = true;
    inputs.pageCount = 9;
    auto dialog = Make(inputs);
    EXPECT_TRUE(dialog->AllPagesButton()->isChecked());
    EXPECT_EQ(dialog->GetPageRange(), std::make_pair(1, 9));

    // A range backwards is handed on as it is and refused by the export;
    // a text that is no number counts as 0.
    dialog->PageRangeButton()->setChecked(true);
    // Checking the radio button from code emits no clicked signal, so this call does the enabling
    // of the edits that a click would bring.
    dialog->OnPageRange();
    EXPECT_TRUE(dialog->FromEdit()->isEnabled());
    dialog->FromEdit()->setText(QStringLiteral("5"));
    dialog->ToEdit()->setText(QStringLiteral("3"));
    EXPECT_EQ(dialog->GetPageRange(), std::make_pair(5, 3));
    dialog->FromEdit()->setText(QString());
    EXPECT_EQ(dialog->GetPageRange(), std::make_pair(0, 3));
}

TEST_F(ExportDialogTest, CaptionsInTheTablesLanguage) {
    // Korean has a caption for every label the dialog shows; Spanish too.
    for (const auto& [code, ignorePaging, cancel] :
         {std::tuple{"KR", "기본 페이징 무시", "취소"},
          std::tuple{"ES", "Ignorar la paginación por defecto", "Cancelar"},
          std::tuple{"US", "Ignore default paging", "Cancel"}}) {
        // The language is set before the dialog is made, so the captions are looked up in the
        // right table from the start.
        m_texts.SetLanguage(CString(code));
        auto dialog = Make({});
        EXPECT_EQ(dialog->IgnorePagingBox()->text(), QString::fromUtf8(ignorePaging)) << code;
        QStringList buttons;
        // The buttons are searched by caption, not position, so this check does not depend on the
        // order in which they were created.
        for (const QPushButton* button : dialog->findChildren<QPushButton*>())
            buttons.append(button->text());
        EXPECT_TRUE(buttons.contains(QString::fromUtf8(cancel))) << code;
    }
}

TEST_F(ExportDialogTest, APanelOverAButtonStrip) {
    auto dialog = Make({});
    // grab() renders the dialog without showing it. The positions below are picture pixels, so
    // they hold at a device pixel ratio of 1.
    const QImage picture = dialog->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    const int w = picture.width();
    const int h = picture.height();
    EXPECT_EQ(picture.pixelColor(3, 3), QColor(240, 240, 240));
    EXPECT_EQ(picture.pixelColor(8, h / 2), QColor(172, 172, 172));
    EXPECT_EQ(picture.pixelColor(10, h / 2), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(20, h - 20), QColor(240, 240, 240));
    // The panel's frame at its lower right corner: w - 9 leaves 8 columns to the right, matching x
    // = 8 on the left, and h - 41 leaves 40 rows below for the button strip.
    EXPECT_EQ(picture.pixelColor(w - 9, h - 41), QColor(172, 172, 172));
}

TEST_F(ExportDialogTest, AModalRunAnsweredByOk) {
    ExportDialogInputs inputs;
    inputs.exportType = CString("Text");
    inputs.canExportWithoutPaging = true;
    inputs.pageCount = 4;
    inputs.currentPage = 3;
    // Queued before the call because RunExportDialog blocks; the timer fires inside the dialog's
    // own event loop.
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<CExportDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // click() emits clicked, unlike setChecked, so the handler runs and turns current page 3
        // into the full range 1 to 4 expected below.
        dialog->IgnorePagingBox()->click();
        // findChildren lists children in creation order, so this relies on the OK button being
        // created first.
        dialog->findChildren<QPushButton*>()[0]->click();
    });
    const ExportDialogChoice choice = RunExportDialog(inputs, m_texts);
    EXPECT_EQ(choice.result, 1);
    EXPECT_EQ(choice.option, CString("Text_NO"));
    EXPECT_TRUE(choice.hasRange);
    EXPECT_EQ(choice.fromPage, 1);
    EXPECT_EQ(choice.toPage, 4);

    // Closing the window counts as cancelling: the result is 2, with no range and an empty option
    // even though "Text" was preselected.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    const ExportDialogChoice cancelled = RunExportDialog(inputs, m_texts);
    EXPECT_EQ(cancelled.result, 2);
    EXPECT_FALSE(cancelled.hasRange);
    EXPECT_TRUE(cancelled.option.IsEmpty());
}

// The input alternates description and patterns between bars and ends with two bars. The result
// joins the pairs with ";;" and puts the patterns in brackets, separated by blanks instead of
// semicolons.
TEST_F(ExportDialogTest, SaveAsFilters) {
    // A description that names its patterns already keeps them once.
    EXPECT_EQ(ToFileDialogFilter(CString("PDF Files(*.pdf)|*.pdf||")), CString("PDF Files(*.pdf)"));
    // The second description names *.xls while its pattern is *.xlsx, so the real pattern is added
    // after it; a near match does not count as already named.
    EXPECT_EQ(ToFileDialogFilter(CString("Text (*.txt)|*.txt|Sheets(*.xls)|*.xlsx||")),
              CString("Text (*.txt);;Sheets(*.xls) (*.xlsx)"));
    EXPECT_EQ(ToFileDialogFilter(CString("Pictures|*.png;*.jpg|All|*.*||")),
              CString("Pictures (*.png *.jpg);;All (*.*)"));
    EXPECT_EQ(ToFileDialogFilter(CString("")), CString(""));
}

// The save-as dialog as the person meets it: a bare name starts in their
// documents folder, or their home without one, whatever folder the program
// runs in; the type reads as the control names it.
TEST_F(ExportDialogTest, SaveAsStartsInTheDocumentsFolderElseHome) {
    zeltest::ScratchFolder scratch;
    // Links in the scratch path are resolved first, so the text can equal the absolute path the
    // dialog reports.
    const std::string home = std::filesystem::canonical(scratch.Path()).string();
    zeltest::ScopedEnv homeEnv("HOME", home);
    // Qt looks up the documents folder through the user directories file under this path, so
    // pointing it into the scratch folder keeps the machine's own settings out of the result.
    zeltest::ScopedEnv dirs("XDG_CONFIG_HOME", home + "/.config");
    struct Case {
        const char* name;
        bool documents;
        std::string folder;
    } cases[] = {
        {"no documents folder", false, home},
        {"a documents folder", true, home + "/Documents"},
    };
    // The order of the cases matters: the folder made for the second stays on disk, so the case
    // without one has to run first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.documents)
            std::filesystem::create_directories(home + "/Documents");
        QString folder, filters, file;
        // Capturing the locals by reference works because the timer fires while
        // AskExportSaveFileName is still blocking, before they leave scope.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            folder = dialog->directory().absolutePath();
            filters = dialog->nameFilters().join(QStringLiteral(";;"));
            // "fileNameEdit" is the object name Qt's own widget dialog gives its name field, so
            // the lookup depends on that dialog and not a native one.
            file = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            dialog->reject();
        });
        // The dialog is rejected, so the returned name is empty. The "pdf" extension is not added
        // to the suggested name, which reads just "orders".
        const CString chosen =
            AskExportSaveFileName(CString("pdf"), CString("orders"), CString("PDF Files(*.pdf)|*.pdf||"));
        EXPECT_TRUE(chosen.IsEmpty());
        EXPECT_EQ(folder.toStdString(), c.folder);
        EXPECT_EQ(filters, QStringLiteral("PDF Files(*.pdf)"));
        EXPECT_EQ(file, QStringLiteral("orders"));
    }
}

} // namespace
