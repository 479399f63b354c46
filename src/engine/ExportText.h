#pragma once
// The text exports of a run: the laid-out pages as tab- or comma-separated
// lines (the text device of TextWriter.h), or the run's data sets
// themselves as delimited UTF-8 text with a heading line per data set. The
// output's name decides between the two and the separator: a name without
// an extension or with ".xlsx" asks for a worksheet of an XLSX workbook,
// the data sets' cells one below the other. Every file replaces an earlier
// one only when it was written whole.

#include <string>

#include "engine/ExportExe.h"
#include "platform/CString.h"
#include "platform/Collections.h"

class CReportForm;
class IEngineContext;
class ReportRun;
struct DatasetMaps;
namespace platform {
class AtomicFileWriter;
class ConfinedPath;
} // namespace platform

// Kind of a data-set column by its SQL type name (any case): 1 numeric,
// 2 date, 0 text.
int ColumnKind(const CString& typeName);

// Where a text export goes and how, from the option and the export file
// name.
struct TextExportOutput {
    // The option as it runs ("EXCEL_DATA" when the name asks for a worksheet).
    CString option;
    // The file written: the export file name with the default extension
    // appended when its own differs.
    CString path;
    // What was appended to the export file name (empty or the extension).
    CString appended;
    CString defaultExtension;
    // The data go to a worksheet.
    bool worksheet = false;
};
TextExportOutput ChooseTextExportOutput(const CString& option, const CString& exportFileName);
// The save-as dialog's filters of the text export, in their order: all
// files, text files (shown first), Excel workbooks, CSV files.
enum class TextExportFilter : int { AllFiles = 0, Text = 1, Excel = 2, Csv = 3 };
extern const char* const kTextExportFilters;
// The same for a path the person chose in the save-as dialog under the
// filter: the filter decides the kind of file and its extension.
TextExportOutput ChooseTextExportOutput(const CString& option, const CString& chosenPath,
                                        TextExportFilter filter);

// True for the options that write the data sets rather than the pages.
bool IsDataExportOption(const CString& option);

// The target for the output: the control's confined target (its name
// extended as the path was) or the path alone.
ExportFileTarget MakeExportFileTarget(const platform::ConfinedPath* target, const TextExportOutput& output);

class ExportText final : public ExportExe {
public:
    ExportText(IEngineContext& context, ReportRun& run, int fromPage, int toPage,
               const ExportGeometry& geometry, double scale, const CString& option);
    // Every page of the run, with the geometry of its form.
    ExportText(ReportRun& run, const CString& option, IEngineContext& context);

    // The text after the last "." of the file's name, "" when there is none.
    static CString GetExtension(const CString& path);

    // The run's data sets as delimited text: each data set of `ids` (in
    // order) a heading line from its SQL definition (column comment, else
    // name) and its rows; fields holding the separator, a quote or a line
    // break are quoted with their quotes doubled, and date columns are
    // written with `dateFormat` when it is not empty. UTF-8 with a
    // byte-order mark, lines ending in CR LF.
    static std::string BuildDataText(const CReportForm& form, DatasetMaps& maps, bool secondaryRun,
                                     const CStringArray& ids, char16_t separator, const CString& dateFormat);

    // The date mask of data exports; empty: dates as they are.
    void SetDateFormat(const CString& format) { m_dateFormat = format; }

    // Writes the export to the control's export file; false with the reason.
    bool Run(CString& error) override;

private:
    bool RunLayoutText(const ExportFileTarget& target, const TextExportOutput& output, CString& error);
    bool RunData(const ExportFileTarget& target, const TextExportOutput& output, CString& error);
    bool RunDataWorksheet(const ExportFileTarget& target, const CStringArray& ids, CString& error);
    bool WriteDataWorksheet(platform::AtomicFileWriter& file, const ExportFileTarget& target,
                            const CStringArray& ids, CString& error);

    CString m_dateFormat;
};
