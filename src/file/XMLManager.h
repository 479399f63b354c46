#pragma once
// The report-definition loader: turns a definition's XML text into a
// CReportForm with its information objects, data-source and query
// definitions, and the component tree with its bands, band pages and items.
//
// The loader is the only code that reads a definition's XML: the model it
// builds holds values, never DOM nodes. A definition that cannot be read
// whole (not XML, an unsupported VERSION, a missing General, PageInfo, BC or
// ItemValue, a font or border index out of range, a value that cannot be
// decoded, a geometry value outside the limits of DefinitionLimits.h, a
// picture that cannot be written) gives a failure status with a clear
// message, and the caller's form stays as it was. An item or component of an
// unknown type (left out) and a second item or component with an id already
// used (kept) are warnings of a successful load.

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "file/ILoaderHost.h"
#include "file/ReportLoadStatus.h"
#include "platform/XmlDom.h"
#include "repository/CReportForm.h"
#include "repository/ExpressionTree.h"
#include "repository/component/IChartModel.h"

class CBaseComponent;
class CReportComponent;
class CReportItem;
class CSQLInfo;
struct ComponentHead;

// Reads the chart definition nested in a CHART element; the chart subsystem
// installs it. Without one a chart component holds no chart model. A chart
// that cannot be read raises a CException (or ComError) whose message says
// why; the load then fails naming the chart's element (E_POINTER: a
// required element is missing).
using ChartDefinitionReader =
    std::function<std::unique_ptr<IChartModel>(const platform::XmlNode& element, int width, int height)>;
// The same, also given the load's warnings, to which it adds a line for
// each thing it read doubtfully.
using ChartDefinitionReaderWithWarnings = std::function<std::unique_ptr<IChartModel>(
    const platform::XmlNode& element, int width, int height, CStringArray& warnings)>;

class XMLManager {
public:
    // Expressions read are parsed with the parser; without one the model
    // holds their texts only.
    explicit XMLManager(ILoaderHost* owner = nullptr, const IExpressionParser* parser = nullptr);
    ILoaderHost* GetOwner() const { return m_owner; }

    // Reads the definition into a new form and, when the whole definition was
    // read, moves it into `form`. On failure `form` is untouched and every
    // picture file the load wrote is gone.
    ReportLoadStatus LoadReportDefinition(CReportForm& form, const CString& definition);
    // The most items a definition may hold. An item takes about 1.5 KB in
    // the model besides the tree it is read from, so the model of the
    // largest definition stays near 300 MB; one with more items is refused
    // before its model is built.
    static constexpr int kMaxDefinitionItems = 200000;
    // The most one item's value text may take in memory. It is copied
    // several times on its way to a page (the item, its clones, formatted
    // texts, lines), so a larger one is refused and left empty, with a
    // warning.
    static constexpr uint64_t kMaxItemTextBytes = uint64_t{32} << 20;

    void SetChartDefinitionReader(ChartDefinitionReader reader);
    void SetChartDefinitionReader(ChartDefinitionReaderWithWarnings reader) {
        m_chartReader = std::move(reader);
    }

    // Comments removed ("//" to the line end, "/*" to "*/", not inside double
    // quotes) and white space trimmed at both ends.
    static CString CleanScriptText(const CString& text);
    // An id as it may stand in a file name: ASCII letters, digits, '-' and
    // '_' kept, every other character '_', at most 64 characters.
    static CString SafeFileNamePart(const CString& id);
    // The build flag: BuildNo compared with "2.502.1109.501" as text.
    static int BuildFlagOf(const CString& buildNo);

private:
    void ReadFormRoot(CReportForm& form, const platform::XmlNode& root);
    void ReadFormInfos(CReportForm& form, const platform::XmlNode& root);
    void ReadGeneralAndPage(CReportForm& form, const platform::XmlNode& root);
    void ReadArgAndScripts(CReportForm& form, const platform::XmlNode& root);
    void ReadDataSources(CReportForm& form, const platform::XmlNode& root);
    std::unique_ptr<CUDSInfo> ReadUdsInfo(const platform::XmlNode& element);
    void ReadFontsBordersResources(CReportForm& form, const platform::XmlNode& root);
    std::unique_ptr<CSQLInfo> ReadSqlInfos(const platform::XmlNode& element);

    std::unique_ptr<CReportComponent> ReadFormComponents(CReportForm& form, const platform::XmlNode& element,
                                                         int depth);
    void ReadBands(CReportForm& form, CBaseComponent& component, const platform::XmlNode& element, int depth);
    // Notes the element of an unknown component type; gives no component.
    std::unique_ptr<CReportComponent> LeaveOutComponent(const platform::XmlNode& element,
                                                        const CString& type);
    std::unique_ptr<CReportComponent> ReadChart(CReportForm& form, const platform::XmlNode& element,
                                                const ComponentHead& head);
    std::unique_ptr<CReportComponent> ReadTable(CReportForm& form, const platform::XmlNode& element,
                                                const ComponentHead& head);
    std::unique_ptr<CReportComponent> ReadGrid(CReportForm& form, const platform::XmlNode& element,
                                               const ComponentHead& head);

    std::unique_ptr<CReportItem> ReadFormItems(CReportForm& form, const platform::XmlNode& element);
    std::unique_ptr<CReportItem> ReadGridCellItem(CReportForm& form, const platform::XmlNode& element);

    ILoaderHost* m_owner;
    const IExpressionParser* m_parser;
    ChartDefinitionReaderWithWarnings m_chartReader;
    // What the current load noticed without failing, and the item and
    // component ids it met.
    CStringArray m_warnings;
    std::set<std::string> m_itemIds;
    std::set<std::string> m_componentIds;
};
