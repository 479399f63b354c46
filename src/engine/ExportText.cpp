#include "engine/ExportText.h"

#include <algorithm>

#include "db/DatasetLookup.h"
#include "engine/ExporterFactories.h"
#include "engine/IEngineContext.h"
#include "engine/ReportRun.h"
#include "engine/SpreadsheetExport.h"
#include "export/OOXML/XlsxWriter.h"
#include "export/TextWriter.h"
#include "output/DateMask.h"
#include "platform/AtomicFileWriter.h"
#include "platform/CheckedCast.h"
#include "platform/ConfinedPath.h"
#include "platform/Exceptions.h"
#include "repository/CColumnInfo.h"
#include "repository/CReportForm.h"
#include "repository/CSQLInfo.h"
#include "repository/component/CBaseComponent.h"

namespace {

bool EqualsNoCase(const CString& a, const char* b) {
    return a.CompareNoCase(CString(b)) == 0;
}

// The SQL definition of a data set: the report's own, else a meta one.
const CSQLInfo* FindSqlDefinition(const CReportForm& form, const CString& id) {
    for (const SqlInfoMap* map : {form.GetSqlInfos(), form.GetMetaSqlInfos()}) {
        if (!map)
            continue;
        const auto found = map->find(id);
        if (found != map->end() && found->second)
            return found->second.get();
    }
    return nullptr;
}

// One field of a data line: quoted, with its quotes doubled, when a reader
// would otherwise split it or take its quotes for the field's own.
void AppendDataField(std::u16string& line, std::u16string_view text, char16_t separator) {
    const bool quote = text.find(separator) != std::u16string_view::npos ||
                       text.find_first_of(u"\"\r\n") != std::u16string_view::npos;
    if (!quote) {
        line += text;
        return;
    }
    line += u'"';
    for (char16_t c : text) {
        if (c == u'"')
            line += u'"';
        line += c;
    }
    line += u'"';
}

// Every cell of the data export in order, `cell` (column, kind, text) and
// `endRow` after each row: each data set of `ids` its heading row when it
// has an SQL definition (column comment, else name; kind 0), then its rows
// (kinds by the column types, dates with `dateFormat` when it is not
// empty). Nothing when the run holds no data set at all.
template <class Cell, class EndRow>
void VisitDataCells(const CReportForm& form, DatasetMaps& maps, bool secondaryRun, const CStringArray& ids,
                    const CString& dateFormat, Cell cell, EndRow endRow) {
    if (maps.Fetched(secondaryRun).empty() && maps.Scripted(secondaryRun).empty())
        return;
    for (const CString& id : ids) {
        const CSQLInfo* sql = FindSqlDefinition(form, id);
        const ColumnInfoList* columns = sql ? sql->GetColumns() : nullptr;
        if (sql) {
            for (size_t k = 0; columns && k < columns->size(); ++k) {
                const CColumnInfo& column = *(*columns)[k];
                const CString& heading =
                    column.GetComment().IsEmpty() ? column.GetName() : column.GetComment();
                cell(k, 0, heading.Str());
            }
            endRow();
        }
        const std::shared_ptr<DATASET_DATAINFO> data = FindDatasetBySqlId(maps, secondaryRun, id, nullptr);
        if (!data)
            continue;
        for (const DatasetRowPtr& row : data->rows) {
            if (!row)
                continue;
            for (size_t i = 0; i < row->size(); ++i) {
                const int kind = columns && i < columns->size() ? ColumnKind((*columns)[i]->GetType()) : 0;
                if (kind == 2 && !dateFormat.IsEmpty())
                    cell(i, kind, FormatDateValue(CString(row->View(i)), dateFormat).Str());
                else
                    cell(i, kind, row->View(i));
            }
            endRow();
        }
    }
}

CString DefaultTextExtension(const CString& option) {
    return EqualsNoCase(option, "EXCEL_DATA") || EqualsNoCase(option, "EXCEL_TEXT") ||
                   EqualsNoCase(option, "EXCEL_TEXT_NO")
               ? CString(".xlsx")
               : CString(".txt");
}

} // namespace

int ColumnKind(const CString& typeName) {
    static const char* const kNumeric[] = {
        "INT",   "NUMBER",     "SMALLINT", "BIGINT",    "DECIMAL", "NUMERIC", "REAL",       "FLOAT",
        "MONEY", "SMALLMONEY", "TINYINT",  "MEDIUMINT", "DOUBLE",  "INTEGER", "SMALLFLOTE", "INT64"};
    static const char* const kDate[] = {"DATE", "TIMESTAMP", "DATETIME", "DATETIME2", "SMALLDATETIME"};
    for (const char* name : kNumeric)
        if (EqualsNoCase(typeName, name))
            return 1;
    for (const char* name : kDate)
        if (EqualsNoCase(typeName, name))
            return 2;
    return 0;
}

bool IsDataExportOption(const CString& option) {
    return EqualsNoCase(option, "Data") || EqualsNoCase(option, "TEXT_DATA") ||
           EqualsNoCase(option, "EXCEL_DATA");
}

TextExportOutput ChooseTextExportOutput(const CString& option, const CString& exportFileName) {
    TextExportOutput out;
    out.option = option;
    out.path = exportFileName;
    out.defaultExtension = DefaultTextExtension(option);
    const CString extension = ExportText::GetExtension(exportFileName);
    if (extension.IsEmpty() || EqualsNoCase(extension, "xlsx")) {
        out.option = CString("EXCEL_DATA");
        out.defaultExtension = CString(".xlsx");
        out.worksheet = true;
        return out;
    }
    if (ExportExe::DottedExtension(exportFileName).CompareNoCase(out.defaultExtension) != 0) {
        out.appended = out.defaultExtension;
        out.path += out.appended;
    }
    if (out.defaultExtension == CString(".xlsx")) {
        out.option = CString("EXCEL_DATA");
        out.worksheet = true;
    }
    return out;
}

const char* const kTextExportFilters =
    "All Files(*.*)|*.*|Text Files(*.txt)|*.txt|Excel Files(*.xlsx)|*.xlsx|CSV Files(*.csv)|*.csv||";

TextExportOutput ChooseTextExportOutput(const CString& option, const CString& chosenPath,
                                        TextExportFilter filter) {
    // A name without an extension, or an .xlsx one, is a workbook whatever
    // the filter.
    const CString extension = ExportText::GetExtension(chosenPath);
    if (extension.IsEmpty() || EqualsNoCase(extension, "xlsx"))
        return ChooseTextExportOutput(option, chosenPath);
    TextExportOutput out;
    out.option = option;
    out.path = chosenPath;
    out.defaultExtension = DefaultTextExtension(option);
    switch (filter) {
    case TextExportFilter::AllFiles:
        return out;
    case TextExportFilter::Text:
        out.defaultExtension = CString(".txt");
        break;
    case TextExportFilter::Excel:
        out.option = CString("EXCEL_DATA");
        out.defaultExtension = CString(".xlsx");
        out.worksheet = true;
        break;
    case TextExportFilter::Csv:
        out.defaultExtension = CString(".csv");
        break;
    }
    if (ExportExe::DottedExtension(chosenPath).CompareNoCase(out.defaultExtension) != 0) {
        out.appended = out.defaultExtension;
        out.path += out.appended;
    }
    return out;
}

ExportFileTarget MakeExportFileTarget(const platform::ConfinedPath* target, const TextExportOutput& output) {
    CString path = output.path;
    if (target && target->IsOpen())
        path = target->GetResolvedPath() + output.appended;
    return MakeExportFileTarget(target, path, output.appended);
}

ExportText::ExportText(IEngineContext& context, ReportRun& run, int fromPage, int toPage,
                       const ExportGeometry& geometry, double scale, const CString& option)
    : ExportExe(context, run, fromPage, toPage, geometry, scale, option) {}

ExportText::ExportText(ReportRun& run, const CString& option, IEngineContext& context)
    : ExportExe(context, run, 1, run.GetPageCount(), GeometryOfForm(run.GetForm(), 1.0), 1.0, option) {}

CString ExportText::GetExtension(const CString& path) {
    return DottedExtension(path).Mid(1);
}

bool ExportText::Run(CString& error) {
    const CString fileName = m_context.GetExportFileName();
    TextExportOutput output;
    if (fileName.IsEmpty()) {
        // No name given: the person chooses one, and its kind by the filter.
        const std::optional<IEngineContext::ExportFileChoice> chosen = m_context.AskExportFile(
            CString("Save data file"), DefaultTextExtension(m_option).Mid(1), MakeBaseName(m_settings),
            CString(kTextExportFilters), static_cast<int>(TextExportFilter::Text));
        if (!chosen) {
            error = CString("No export file name is set.");
            return false;
        }
        // Cancel ends the export without a word.
        if (chosen->path.IsEmpty())
            return false;
        const int filter = chosen->filter;
        output = ChooseTextExportOutput(m_option, chosen->path,
                                        filter >= 0 && filter <= static_cast<int>(TextExportFilter::Csv)
                                            ? static_cast<TextExportFilter>(filter)
                                            : TextExportFilter::AllFiles);
    } else {
        output = ChooseTextExportOutput(m_option, fileName);
    }
    // A name from the dialog is the person's own choice and written by path.
    const ExportFileTarget target =
        MakeExportFileTarget(fileName.IsEmpty() ? nullptr : m_context.FindExportTarget(), output);
    m_context.ShowProgressWindow();
    m_context.UpdateProgress(0, CString("Text Exporting Start.."));
    const bool written = IsDataExportOption(output.option) ? RunData(target, output, error)
                                                           : RunLayoutText(target, output, error);
    if (written)
        m_context.UpdateProgress(100, CString("Text Exporting finished.."));
    m_context.HideProgressWindow();
    if (!written)
        return false;
    m_context.SetExportFilePath(target.path);
    return true;
}

bool ExportText::RunLayoutText(const ExportFileTarget& target, const TextExportOutput& output,
                               CString& error) {
    TextWriter writer(&GetMeasuringDC(), output.option, output.defaultExtension);
    const bool opened =
        target.confined ? writer.Open(target.confined->GetFolderFd(), target.confinedName, target.path, error)
                        : writer.Open(target.path, error);
    if (!opened)
        return false;
    std::unique_ptr<TextPageCDC> device = writer.CreateDC();
    // Each page opens and closes on the text device, which keeps the
    // page's cells until then.
    class TextPages final : public PageSink {
    public:
        TextPages(TextWriter& writer, TextPageCDC& device) : m_writer(writer), m_device(device) {}
        CDC* BeginPage(int, CString&) override {
            m_writer.StartPage(m_device);
            return &m_device;
        }
        bool EndPage(int, CDC&, CString&) override {
            m_writer.EndPage(m_device);
            return true;
        }

    private:
        TextWriter& m_writer;
        TextPageCDC& m_device;
    } pages(writer, *device);
    if (!RunPages(pages, error))
        return false;
    return writer.Close(error);
}

std::string ExportText::BuildDataText(const CReportForm& form, DatasetMaps& maps, bool secondaryRun,
                                      const CStringArray& ids, char16_t separator,
                                      const CString& dateFormat) {
    std::string out = "\xEF\xBB\xBF";
    std::u16string line;
    VisitDataCells(
        form, maps, secondaryRun, ids, dateFormat,
        [&](size_t column, int, std::u16string_view text) {
            if (column > 0)
                line += separator;
            AppendDataField(line, text, separator);
        },
        [&]() {
            line += u"\r\n";
            out += CString(line).ToUtf8();
            line.clear();
        });
    return out;
}

bool ExportText::RunData(const ExportFileTarget& target, const TextExportOutput& output, CString& error) {
    m_context.UpdateProgress(100, FormatString(CString("Exporting  : Page %d / %d"), 1, 1));
    CStringArray ids;
    if (CBaseComponent* root = m_run.GetForm().GetRootComponent())
        root->CollectSqlIdsRecursive(ids);
    if (output.worksheet)
        return RunDataWorksheet(target, ids, error);
    const bool csv =
        EqualsNoCase(GetExtension(target.path), "csv") || EqualsNoCase(output.defaultExtension, ".csv");
    const std::string text = BuildDataText(m_run.GetForm(), m_run.GetDatasetMaps(), m_run.IsSecondaryRun(),
                                           ids, csv ? u',' : u'\t', m_dateFormat);
    return WriteWholeFile(target, reinterpret_cast<const uint8_t*>(text.data()), text.size(), "data", error);
}

bool ExportText::RunDataWorksheet(const ExportFileTarget& target, const CStringArray& ids, CString& error) {
    platform::AtomicFileWriter file;
    if (const int err = target.TryOpenWriter(file)) {
        error = WriteFailure("XLSX", target.path, err);
        return false;
    }
    try {
        return WriteDataWorksheet(file, target, ids, error);
    } catch (const CException& e) {
        error = WriteFailure("XLSX", target.path, e.GetErrorMessage());
        return false;
    }
}

bool ExportText::WriteDataWorksheet(platform::AtomicFileWriter& file, const ExportFileTarget& target,
                                    const CStringArray& ids, CString& error) {
    XlsxPageSetupArgs setup;
    setup.orientation = CString("Portrait");
    setup.paper = CString("A4");
    // Without a page height the sheet's rows are exactly the data rows: a
    // page edge would split the row it falls in.
    XlsxWriter writer(&GetMeasuringDC(), m_settings.sheetName, setup,
                      platform::SaturatingCast<int>(m_printableWidth), 0, CString("EXCEL_DATA"), false);
    std::vector<int> columns;
    std::unique_ptr<XlsxPageDevice> device = writer.CreateDCSameSheet(&columns);
    device->SetFontColor(0);
    device->SetUnderline(0);
    device->SetStrikeOut(0);
    device->SetFont(CString("맑은 고딕"), 0, 11);
    device->SetHAlign(0);
    device->SetVAlign(0);
    // Each cell 60 by 15 points, the rows one below the other.
    constexpr double kCellWidth = 60;
    constexpr double kCellHeight = 15;
    double y = 0;
    VisitDataCells(
        m_run.GetForm(), m_run.GetDatasetMaps(), m_run.IsSecondaryRun(), ids, m_dateFormat,
        [&](size_t column, int kind, std::u16string_view text) {
            device->SetCellType(CString(kind == 1 ? "Number" : "String"));
            device->SetHAlign(kind == 1 ? 2 : 0);
            device->AddText(static_cast<double>(column) * kCellWidth, y, kCellWidth, kCellHeight,
                            CString(text));
        },
        [&]() { y += kCellHeight; });
    writer.EndPage(*device);
    CString reason;
    if (!writer.Save(file, reason)) {
        error = WriteFailure("XLSX", target.path, reason);
        return false;
    }
    if (const int err = file.TryCommit()) {
        error = WriteFailure("XLSX", target.path, err);
        return false;
    }
    ShowExportWarnings(m_context, writer.GetWarnings());
    return true;
}

std::unique_ptr<ExportExe> MakeExportText(const ExporterArgs& args) {
    return std::make_unique<ExportText>(args.context, args.run, args.fromPage, args.toPage, args.geometry,
                                        args.scale, args.option);
}
