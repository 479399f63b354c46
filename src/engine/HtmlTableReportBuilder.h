#pragma once
// A report made at run time from an HTML table: the table's "thead" rows
// become a header table in the band "DH" of the template's data component,
// the first record of its "tbody" rows a data table in the band "DA" whose
// cells are bound to the columns COLUMN0, COLUMN1, ..., and every record a
// row of the data set "SQL1" ("^t" after each cell, "^n" after each record).
//
// The HTML is read with the document layer over the HTML parser and styled
// with the page's style sheet; cell text is measured in 돋움 10 with the same
// fonts as the preview and the PDF. Sizes taken from the text are bounded,
// so that no span or width can reach past the builder's arrays.

#include <functional>
#include <memory>
#include <vector>

#include "html/HtmlStyleSheet.h"
#include "platform/CString.h"
#include "platform/Collections.h"

class CDC;
class CxImage;
class CReportForm;
class CBaseComponent;
class CTableComponent;

namespace platform {
class HtmlElement;
}

// What the control hands the builder.
struct HtmlTableReportRequest {
    // Location of the style sheet ("HtmlCSS"); empty for none.
    CString styleSheet;
    // The HTML text ("HtmlCode").
    CString html;
    // "htmlTableWidth": the reference width for percentages when above 0.
    int tableWidth = 0;
    // "htmlImgScale": multiplies an image row's height when not 0.
    double imageScale = 0.0;
    // `fileURL`: the folder a relative image source is appended to.
    CString fileURL;
    // "IsTableSkipRow" of the generated tables.
    int tableSkipRow = 0;
    // The largest HTML text read, in UTF-8 bytes.
    size_t maxHtmlBytes = 4 * 1024 * 1024;
    // Loads the picture of an image cell under the control's rules for page
    // locations; null when it cannot. Without it no picture is loaded.
    std::function<std::unique_ptr<CxImage>(const CString&)> loadImage;
    // Takes each warning of the build (GetWarnings) as the run's own; none
    // when empty.
    std::function<void(const CString&)> warn;
};

// One header or data cell as read from the table.
struct CellInfo {
    CString text;
    int x = 0;
    int y = 0;
    int width = -1;
    int height = 0;
    int hAlign = 0;
    int vAlign = 1;
    int underline = 0;
    int lineSpace = 1;
    CString fontName;
    int fontStyle = 0;
    int fontSize = 9;
    CString columnName;
    CString imageSource;
    int backColor = 0xFFFFFF;
    int textColor = 0;
    int leftType = 0, rightType = 0, topType = -1, bottomType = 0;
    int leftThickness = 1, rightThickness = 1, topThickness = 1, bottomThickness = 1;
    int leftColor = 0, rightColor = 0, topColor = 0, bottomColor = 0;
    int rowSpan = 1;
    int colSpan = 1;
};

using CellRow = std::vector<CellInfo>;
using CellGrid = std::vector<CellRow>;
using SpanMarks = std::vector<std::vector<int>>;

class HtmlTableReportBuilder {
public:
    // Bounds on what the text may ask for.
    static constexpr int kMaxColumns = 1000;
    static constexpr int kMaxRowSpan = 256;
    static constexpr int kMaxHeaderRows = 256;
    static constexpr int kMaxWidth = 1000000;

    explicit HtmlTableReportBuilder(HtmlTableReportRequest request);
    ~HtmlTableReportBuilder();
    HtmlTableReportBuilder(const HtmlTableReportBuilder&) = delete;
    HtmlTableReportBuilder& operator=(const HtmlTableReportBuilder&) = delete;

    // Checks that the form has a data component with the bands "DH" and
    // "DA" as the first child of its band "MP" (with `anyChild`, as the
    // first "MDC" child of that band); the reason when not.
    static CBaseComponent* FindTarget(CReportForm& form, CString& reason, bool anyChild = false);

    // Reads the table and builds the two tables and the data set into the
    // form's target component. False when there was nothing to build (a
    // last table without "thead" has left its message then) or the text
    // was refused (`error` says why); the form is unchanged then.
    bool Build(CReportForm& form, CString& error);
    // What the person is told whether or not the build succeeds, in order: a
    // style sheet that could not be read, each table without "thead"
    // (which is left out). The caller shows each in a box.
    const std::vector<CString>& GetMessages() const { return m_messages; }
    // What the build left out of the table (body cells past the heading's
    // columns, records of another width, rows that make no whole record,
    // row spans past their record), one line per kind; also handed to the
    // request's `warn`.
    const std::vector<CString>& GetWarnings() const { return m_warnings; }

    // The data text of "SQL1"; empty when no data set was made.
    const CString& GetDatasetText() const { return m_datasetText; }
    bool MadeDataset() const { return m_madeDataset; }

    // The reader's state, for the callers that check it.
    int GetColumnCount() const { return m_columnCount; }
    const std::vector<int>& GetColumnWidths() const { return m_widths; }
    const CellGrid& GetHeaderGrid() const { return m_header; }
    const CellGrid& GetTemplateGrid() const { return m_template; }
    const CString& GetDataText() const { return m_dataText; }
    int GetImageRowHeight() const { return m_imageRowHeight; }

    // Reading alone (no form needed): 1 to go on building, 0 for nothing
    // to build; -1 when the text was refused.
    int ReadHtml(const CString& html, CString& error);
    // The widths after the spanning header cells, the colgroup's last col
    // and the fit to a target of `targetWidth` (none when below 0).
    void FinishWidths(int targetWidth);

private:
    void InitMeasuringDC();
    int ReadTable(const platform::HtmlElement& table);
    int ReadColGroup(const platform::HtmlElement& colgroup);
    int ReadHead(const platform::HtmlElement& thead, const CString& tableClass);
    int ReadBody(const platform::HtmlElement& tbody, const CString& tableClass);
    int ReadRow(const platform::HtmlElement& tr, CellRow& row, bool styled, const CString& parentKey);
    CellInfo ReadCell(const platform::HtmlElement& cell, bool styled, const CString& key);
    void AddRecord(const CellGrid& record, bool first);
    void LayoutHeader();
    void PlaceRow(const CellRow& row, size_t r, SpanMarks& marks, bool setMarks);
    void Widen(int column, int width);
    void AppendText(const CellInfo& cell);
    void CollectWarnings();
    int MeasureCell(const CString& text);
    void FindImage(const platform::HtmlElement& cell, CellInfo& info);
    void ApplyRule(const CCSSInfo& rule, CellInfo& info, bool colours);

    CTableComponent* CreateTable(const CString& bandId, const CString& tableId, int width, int height);
    void FillHeaderTable(CTableComponent& table);
    void FillDataTable(CTableComponent& table);
    void AddCellItem(CTableComponent& table, const CellInfo& cell);
    void CreateDataset(const CString& datasetId);
    int ComputeDataRowHeight(size_t rows) const;
    int SumWidths(int from, int count) const;

    HtmlTableReportRequest m_request;
    CReportForm* m_form = nullptr;
    CBaseComponent* m_target = nullptr;
    CString m_dataText;
    std::vector<CString> m_messages;
    std::vector<CString> m_warnings;
    int m_cellsPastColumns = 0;
    int m_recordsOfOtherWidth = 0;
    int m_rowsOutsideRecords = 0;
    int m_recordRows = 0;
    int m_spansPastRecord = 0;
    std::unique_ptr<CDC> m_measuringDC;
    int m_columnCount = 0;
    CellGrid m_header;
    CellGrid m_template;
    int m_nextCell = 1;
    CStringArray m_columnNames;
    int m_widthsFixed = 0;
    int m_hasImage = 0;
    int m_imageRowHeight = 0;
    std::vector<int> m_widths;
    SpanMarks m_headerMarks;
    SpanMarks m_templateMarks;
    const HtmlStyleRules* m_rules = nullptr;
    int m_tableWidth = 0;
    int m_colgroupCount = 0;
    int m_firstRecordSpanTotal = 0;
    int m_fittedWidth = 0;
    CString m_datasetText;
    bool m_madeDataset = false;
};
