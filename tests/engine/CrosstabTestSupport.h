#pragma once
// Crosstabs for the tests: a report whose main band holds one crosstab over
// the query "Q", loaded by the real loader with the engine's services, and a
// peer that reaches the members of the crosstab's current instance.
//
// Add accessors to the peer by inserting lines; every crosstab test of this
// program shares this one definition.

#include <string>
#include <vector>

#include "LayoutTestSupport.h"
#include "repository/component/CCrossTabComponent.h"

class CrosstabBuildAccess {
public:
    using C = CCrossTabComponent;
    static CrosstabTextMatrix& Cells(C& c) { return c.m_cellText; }
    static CrosstabTextMatrix& ColumnLabels(C& c) { return c.m_columnLabels; }
    static CrosstabTextMatrix& RowLabels(C& c) { return c.m_rowLabels; }
    static std::vector<int>& ColumnDataIndex(C& c) { return c.m_columnDataIndex; }
    static std::vector<int>& RowDataIndex(C& c) { return c.m_rowDataIndex; }
    static int& RowCount(C& c) { return c.m_rowCount; }
    static int& ColumnCount(C& c) { return c.m_columnCount; }
    static int& ColumnLevelCount(C& c) { return c.m_columnLevelCount; }
    static int& RowLevelCount(C& c) { return c.m_rowLevelCount; }
    static int& DataFieldCount(C& c) { return c.m_dataFieldCount; }
    static CStringArray& ColumnFieldSorts(C& c) { return c.m_columnFieldSorts; }
    static CStringArray& RowFieldSorts(C& c) { return c.m_rowFieldSorts; }
    static CrosstabTextMatrix& DataMatrix(C& c) { return c.m_dataMatrix; }
    static CrosstabFieldPositions& FieldPositions(C& c) { return c.m_fieldPositions; }
    static RowInfoArray& RowList(C& c) { return c.m_rowList; }
    static CString& MasterKey(C& c) { return c.m_masterKey; }
    static std::vector<CString>& SubtotalValues(C& c) { return c.m_subtotalValues; }
    static bool& EvaluatingSubtotal(C& c) { return c.m_evaluatingSubtotal; }
    static std::vector<int>& ColumnWidths(C& c) { return c.m_columnWidths; }
    static std::vector<int>& RowHeights(C& c) { return c.m_rowHeights; }
    static std::vector<int>& RowHeaderWidths(C& c) { return c.m_rowHeaderWidths; }
    static std::vector<int>& ColumnHeaderHeights(C& c) { return c.m_columnHeaderHeights; }
    static int& DataTitleWidth(C& c) { return c.m_dataTitleWidth; }
    static int& DataTitleHeight(C& c) { return c.m_dataTitleHeight; }
    static int& HasMore(C& c) { return c.m_hasMore; }
    static std::shared_ptr<RowInfoArray>& SharedRows(C& c) { return c.m_sharedRows; }
    // Where the layout stands between two pages: the next row line, the
    // first column of the next slice, the line its slice run started at,
    // and the continuation and laid-out marks.
    static std::string PageState(const C& c) {
        return std::to_string(c.m_lineCursor) + "," + std::to_string(c.m_nextColumn) + "," +
               std::to_string(c.m_savedLine) + "," + std::to_string(c.m_hasMore) + "," +
               std::to_string(c.m_started);
    }
};

namespace zeltest {

// One item element of band "CM" (or any band): kind, id, box and the
// attributes after them (colname, index, sort, refitem, ...), with an
// optional value text.
inline std::string CrosstabItem(const std::string& type, const std::string& id, int x1, int y1, int x2,
                                int y2, const std::string& attributes = std::string(),
                                const std::string& value = {}) {
    return "<Item id=\"" + id + "\" type=\"" + type + "\" x1=\"" + std::to_string(x1) + "\" y1=\"" +
           std::to_string(y1) + "\" x2=\"" + std::to_string(x2) + "\" y2=\"" + std::to_string(y2) +
           "\" font=\"0\" border=\"0\" " + attributes + "><ItemValue>" + value + "</ItemValue></Item>";
}

struct CrosstabDefinition {
    // The items of band "CM".
    std::string items;
    // Extra attributes of the crosstab element (filtereddata="false", ...).
    std::string attributes;
    // "<MdcColumn>..</MdcColumn><SdcColumn>..</SdcColumn>" and the like.
    std::string links;
    // The columns of "Q", in order.
    std::vector<std::string> columns = {"R1", "R2", "C1", "C2", "V", "W"};
    // Extra bands of the crosstab ("CH", "CF") as XML.
    std::string extraBands;
    // When set, the crosstab sits in the data band of a master data
    // component "M" over the query "MQ" with these columns.
    std::vector<std::string> masterColumns;
    // The master's data band: its height and whether it grows with the
    // crosstab over pages.
    int masterBandHeight = 400;
    bool expandableMaster = false;
};

// A report whose main band holds the crosstab "X" over "Q".
inline std::string CrosstabReportText(const CrosstabDefinition& d) {
    auto columnInfos = [](const std::vector<std::string>& columns) {
        std::string text;
        for (size_t i = 0; i < columns.size(); ++i)
            text += "<ColumnInfo index=\"" + std::to_string(i + 1) + "\" name=\"" + columns[i] +
                    "\" type=\"VARCHAR\"/>";
        return text;
    };
    std::string text =
        "<ZelReport VERSION=\"4.0\"><General/><PageInfo/><FontInfos><FontInfo name=\"Arial\" size=\"10\" "
        "style=\"0\"/></FontInfos><BorderInfos><BorderInfo/></BorderInfos>"
        "<SQLInfo id=\"Q\" type=\"db\"><Sql>SELECT * FROM T</Sql>" +
        columnInfos(d.columns) + "</SQLInfo>";
    if (!d.masterColumns.empty())
        text += "<SQLInfo id=\"MQ\" type=\"db\"><Sql>SELECT * FROM M</Sql>" + columnInfos(d.masterColumns) +
                "</SQLInfo>";
    std::string crosstab = "<Comp type=\"CROSSTAB\" id=\"X\" sqlid=\"Q\" rx=\"0\" ry=\"0\" rwidth=\"500\" "
                           "rheight=\"300\" ly=\"0\" " +
                           d.attributes + ">" + d.links + "<Band id=\"CM\" top=\"0\" height=\"200\">" +
                           d.items + "</Band>" + d.extraBands + "</Comp>";
    if (!d.masterColumns.empty())
        crosstab =
            "<Comp type=\"MDC\" id=\"M\" sqlid=\"MQ\" rx=\"0\" ry=\"0\" rwidth=\"500\" rheight=\"600\" "
            "ly=\"0\"><Band id=\"DA\" top=\"0\" height=\"" +
            std::to_string(d.masterBandHeight) + "\"" + (d.expandableMaster ? " expandable=\"true\"" : "") +
            ">" + crosstab + "</Band></Comp>";
    text += "<BC type=\"BC\" id=\"ROOT\"><Band id=\"PH\" top=\"0\" height=\"20\"/><Band id=\"MP\" top=\"20\" "
            "height=\"700\">" +
            crosstab + "</Band><Band id=\"PT\" top=\"720\" height=\"20\"/></BC></ZelReport>";
    return text;
}

// The texts as a list of values.
inline CStringArray Texts(const std::vector<std::string>& texts) {
    CStringArray a;
    for (const std::string& t : texts)
        a.Add(CString::FromUtf8(t));
    return a;
}

// The crosstab "X" of a loaded report.
inline CCrossTabComponent* FindCrosstab(LayoutRun& run, const char* id = "X") {
    return dynamic_cast<CCrossTabComponent*>(run.form.FindComponent(CString(id)));
}

} // namespace zeltest
