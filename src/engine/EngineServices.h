#pragma once
// The services the control calls in the other subsystems: the report model
// and loader, the text layer, the data layer, the preview and printing, the
// page document, the export framework and the elevated helper. The control
// sees them only through these interfaces and hands each call the narrow
// context of its run values (IEngineContext); the engine library implements
// them (EngineLibrary.h) and each control is handed them when it is made:
// the module gives the engine's, a test its own doubles.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/IEngineContext.h"
#include "platform/CString.h"
#include "platform/Collections.h"
#include "platform/ComTypes.h"
#include "platform/WinTypes.h"
#include "repository/component/RuntimeItemRequest.h"

// A report form of the report model. The control owns the forms it creates.
class IReportForm {
public:
    virtual ~IReportForm() = default;
    virtual int GetPageCount() const = 0;
    // True once a definition is loaded (the form has its argument information).
    virtual bool HasArgInfo() const = 0;
    // Picture id to temp-file path of the pictures embedded in the definition.
    virtual const CMap<CString, CString>* GetResourcePictures() const = 0;
    virtual void ForgetResourcePictures() = 0;
    // A form of a print or export job keeps its data sets apart from the
    // shown report's (the secondary data-set maps).
    virtual bool IsSecondary() const { return false; }
    virtual void MarkSecondary() {}
    // A form made for one export job, run once and then dropped: its run
    // takes over the data texts handed to it (rows that can be as large as
    // the data set), so that they are freed once read instead of staying
    // with the form until the job ends.
    virtual bool IsSingleRun() const { return false; }
    virtual void MarkSingleRun() {}
};

// A page document (ZRF). Owned by the control.
class IZelDocument {
public:
    virtual ~IZelDocument() = default;
    virtual int GetPageCount() const = 0;
    // Back to the reset find request; the hit list is deleted.
    virtual void ResetFind() = 0;
    // The first page (1-based) from the start page on, in the request's
    // direction, whose text items match; with wrap on the search goes on
    // from the other end up to the page next to the start page. -1 when no
    // page matches.
    virtual int FindFromPage(const FindRequest& request, int startPage) = 0;
    // Whether the pages have more than one page setup.
    virtual bool HasMixedPageSetup() const { return false; }
    // How many documents were merged into this one.
    virtual int GetDocumentCount() const { return 1; }
};

// The host application's data-set interface, asked of the objects that
// SetDatasetFromApp receives.
inline constexpr IID IID_HostDataSetInterface = platform::MakeGuid("{BD5FF3F5-483D-4C93-BFD4-B2D8E735AEEB}");

// A parsed XML data set of the data layer, kept by the control for the next
// runs; deleting it releases the document it reads.
class IXmlDatasetReader {
public:
    virtual ~IXmlDatasetReader() = default;
};

// A column of the data set a run-time report is bound to.
struct RuntimeColumn {
    CString id;
    CString type;
};

// The cells of a run-time report's detail band as the CSV export lays them
// out: the grid the edges of its items make, and the grid cells (row times
// columns plus column) that repeat an item met before in reading order.
struct CsvCellGrid {
    int columns = 0;
    int rows = 0;
    std::vector<int> mergedCells;
};

struct HtmlTableReportRequest;
struct GridLayoutReportRequest;
struct DATASET_DATAINFO;

// Report definition model and loader.
class IReportModelService {
public:
    virtual ~IReportModelService() = default;
    virtual bool IsAvailable() const = 0;
    // A new, empty form; null when the model is not there.
    virtual std::unique_ptr<IReportForm> CreateReportForm() = 0;
    // Builds the model of the definition text into the form; false with the
    // loader's reason when it cannot (the form then stays as it was).
    virtual bool LoadReportDefinition(IEngineContext& context, IReportForm& form, const CString& definition,
                                      CString& error) = 0;
    // Reads the definition the file name or address names (through the
    // context, which decides what may be read) and builds it into the form;
    // false with the reader's or the loader's reason.
    virtual bool LoadReportFile(IEngineContext& context, IReportForm& form, const CString& source,
                                CString& error) = 0;

    // Run-time building on a loaded form. The target is the child of the
    // root's main page band with the component id (the first child for an
    // empty id).
    virtual bool HasRuntimeComponent(IReportForm& form, const CString& componentId) = 0;
    // Adds a column item (column true) or a text item. False when the
    // component or its band is missing; nothing is created then.
    virtual bool AddRuntimeItem(IReportForm& form, const CString& componentId, bool column,
                                const RuntimeItemRequest& item, const RuntimeItemSettings& settings) = 0;
    // The number of the new group; empty when the component is missing.
    virtual CString AddRuntimeGroupBand(IReportForm& form, const CString& componentId) = 0;
    // Replaces the form's queries by one query of the columns (indexed from
    // 1 in order) under the SQL id, binds the component to it and fits its
    // bands to its width. False when the component is missing; the queries
    // are replaced all the same.
    virtual bool BindRuntimeColumns(IReportForm& form, const CString& sqlId, const CString& componentId,
                                    const std::vector<RuntimeColumn>& columns, bool runtimeTable) = 0;
    // The grid of the component's detail band: the cells of the table that
    // comes first in it (runtimeTable), else its column items. Empty when
    // the component or its band is missing.
    virtual CsvCellGrid BuildCsvCellGrid(IReportForm& /*form*/, const CString& /*componentId*/,
                                         bool /*runtimeTable*/) {
        return CsvCellGrid();
    }
    // Builds the report of an HTML table into the form's data component
    // (HtmlTableReportBuilder). True when it was built; `datasetText` then
    // holds the text of the data set "SQL1" (empty when none was made).
    // False when there was nothing to build or the template or the text was
    // refused; `error` says why (empty when there was nothing to build) and
    // the form is unchanged. Either way `messages` gets what the caller
    // shows the person, a box each (HtmlTableReportBuilder::GetMessages).
    virtual bool BuildHtmlTableReport(IReportForm& /*form*/, const HtmlTableReportRequest& /*request*/,
                                      CString& /*datasetText*/, std::vector<CString>& /*messages*/,
                                      CString& error) {
        error = CString("The report engine cannot generate reports.");
        return false;
    }
    // Builds the report of a grid layout into the form's first data
    // component (GridLayoutReportBuilder). True when it was built; `dataset`
    // is then the data set of the grid's rows, or null without a data text.
    // False when there was nothing to build (`error` empty) or the template
    // or the texts were refused (`error` says why); the form is unchanged.
    virtual bool BuildGridLayoutReport(IReportForm& /*form*/, const GridLayoutReportRequest& /*request*/,
                                       std::shared_ptr<DATASET_DATAINFO>& /*dataset*/, CString& error) {
        error = CString("The report engine cannot generate reports.");
        return false;
    }
};

class ScriptFontTable;

// The text layer: the script font table.
class IScriptFontTable {
public:
    virtual ~IScriptFontTable() = default;
    virtual bool SetFont(const CString& code, const CString& face) = 0;
    virtual bool AddScript(const CString& code, const CString& face) = 0;
    virtual bool AddRange(const CString& code, uint16_t first, uint16_t last) = 0;
    // The table the drawing layer consults for characters an item's face
    // lacks; null while the text layer has none.
    virtual const ScriptFontTable* GetFallbackTable() const { return nullptr; }
};

// The table the text layer starts with until it gives its own (with its
// built-in scripts): scripts, faces and ranges as the settings add them.
class BasicScriptFontTable : public IScriptFontTable {
public:
    bool SetFont(const CString& code, const CString& face) override;
    bool AddScript(const CString& code, const CString& face) override;
    bool AddRange(const CString& code, uint16_t first, uint16_t last) override;

    // Codes in the order they were added.
    const CStringArray& GetCodes() const { return m_codes; }
    // Empty for an unknown code.
    CString GetFace(const CString& code) const;
    // First code unit in the low 16 bits, last in the high 16 bits.
    std::vector<uint32_t> GetRanges(const CString& code) const;

private:
    CStringArray m_codes;
    CMap<CString, CString> m_faces;
    CMap<CString, std::vector<uint32_t>> m_ranges;
};

class ITextLayerService {
public:
    virtual ~ITextLayerService() = default;
    virtual std::unique_ptr<IScriptFontTable> CreateScriptFontTable() = 0;
};

// Where the data sources of a loaded form take their data from: the
// control's run values at the time of binding.
struct DataSourceBinding {
    // The "#"-separated name/value text of `datasource`.
    CString datasource;
    // The name every data source takes when `datasource` names just one.
    CString singleName;
    bool isLocalData = false;
    // "LDfile:<path>" or "LRfile:<path>" names a local data file (read, and
    // for "LDfile" deleted when allowed); with local data and no such text,
    // `datasource` itself carries the data texts.
    CString servletURL2;
    // The `datasource` text is for this report alone: data for an id it
    // does not have is a mistake worth a warning. Several reports of one
    // run share the text, each taking its own part.
    bool soleReport = true;
};

// Data access: binding a form's data sources before its run.
class IDataService {
public:
    virtual ~IDataService() = default;
    virtual bool IsAvailable() const = 0;
    // Binds the form's database and user data sources as the binding says;
    // names of files go through the context's folder rules.
    virtual void BindDataSources(IEngineContext& /*context*/, IReportForm* /*form*/,
                                 const DataSourceBinding& /*binding*/) {}
    virtual void SetServletParameters(IReportForm* form, const CMap<CString, CString>* arguments) = 0;
    virtual void ApplySqlTexts(IReportForm* form, const CMap<CString, CString>* sqlTexts) = 0;
};

// Preview and printing: running a form into pages and printing them.
class IViewerService {
public:
    virtual ~IViewerService() = default;
    virtual bool IsAvailable() const = 0;
    // Runs the report into the control's preview; false with a reason.
    virtual bool RunReportPreview(IEngineContext& context, IReportForm& form, CString& error) = 0;
    // Prints the form from the page (the dialog's current page); an empty
    // paper name takes the report's own.
    virtual bool PrintReport(IEngineContext& context, IReportForm& form, int page, const CString& paperName,
                             bool withDialog, CString& error) = 0;
    virtual CString GetDefaultPrinterName() = 0;
    // The root component of the preview's report may be exported without
    // paging; false while the preview shows no report.
    virtual bool IsNoPageExportable(IEngineContext& context) = 0;
    virtual void EnumeratePrinterNames(CStringArray& names) = 0;
    // Runs the modal search window for the control; its buttons call the
    // context's FindText.
    virtual void RunSearchDialog(IEngineContext& context) = 0;
};

// Page documents (ZRF).
class IDocumentService {
public:
    virtual ~IDocumentService() = default;
    virtual bool IsAvailable() const = 0;
    virtual std::unique_ptr<IZelDocument> LoadZrfFile(const CString& path, CString& error) = 0;
};

// The export framework.
class IExportService {
public:
    virtual ~IExportService() = default;
    virtual bool IsAvailable() const = 0;
    // Exports the form (or, without one, the control's shown report) in the
    // format the type text names; the written path goes to the context
    // (SetExportFilePath).
    virtual bool Export(IEngineContext& context, IReportForm* form, const CString& type, bool withDialog,
                        CString& error) = 0;
    // The report of the form queried, paged and recorded into a new page
    // document of its own (the searchable preview, report lists); its page
    // numbers follow `pageOffset` pages. Null with the reason.
    virtual std::unique_ptr<ZelDocument> MakeDocument(IEngineContext& context, IReportForm* form,
                                                      int pageOffset, CString& error);
    // Whether the format the type text names can be exported from a page
    // document (ExportDocument).
    virtual bool CanExportDocument(const CString& /*type*/) const { return false; }
    // Exports pages 1 to `pageCount` of a page document the same way; the
    // pages may be streamed in while the export runs
    // (IEngineContext::IsStreamingPages).
    virtual bool ExportDocument(IEngineContext& /*context*/, ZelDocument& /*document*/, int /*pageCount*/,
                                const CString& /*type*/, bool /*withDialog*/, CString& error) {
        error = CString("Exporting a page document is not available.");
        return false;
    }
};

// The elevated helper program, called by method name. Every call is false
// with the reason when the helper is missing or its work failed.
class IElevatedHelperService {
public:
    virtual ~IElevatedHelperService() = default;
    virtual bool IsAvailable() const = 0;
    // Renders the HTML file into a PNG file (content width, 200 %).
    virtual bool HtmlToImage4(const CString& source, const CString& destination, int width, int height,
                              CString& error) = 0;
    // Moves the files of the line-feed separated `sources` to those of
    // `destinations` with raised rights.
    virtual bool FileMove(const CString& /*sources*/, const CString& /*destinations*/, CString& error) {
        error = CString("The elevated helper is not available.");
        return false;
    }
    // Converts the RTF file into a Word document at `destination` and
    // removes the RTF file; the move into place has raised rights.
    virtual bool ConvertRtfToDoc(const CString& /*source*/, const CString& /*destination*/, CString& error) {
        error = CString("The elevated helper is not available.");
        return false;
    }
};

// The services a control is made with. Every entry is set, except `helper`,
// which is null when there is no helper program.
struct EngineServices {
    IReportModelService* model = nullptr;
    ITextLayerService* text = nullptr;
    IDataService* data = nullptr;
    IViewerService* viewer = nullptr;
    IDocumentService* documents = nullptr;
    IExportService* exporter = nullptr;
    IElevatedHelperService* helper = nullptr;
};
