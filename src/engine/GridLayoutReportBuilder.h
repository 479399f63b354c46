#pragma once
// A report made at run time from a Nexacro grid: the grid's layout text
// ("Nexacro.DesignData") gives column widths, row heights and the cells of
// its head, body and summary bands; the builder puts them as tables into
// the bands "DH" and "DA" of the template's data component (and into group
// bands for the summary rows), binds the component to the data set
// "nexadataset_01" with one column COL_0, COL_1, ... per body cell, and
// reads the grid's data text ("Nexacro.DatasetInfos") into that data set.
//
// Both texts are records separated by 0x1E with fields separated by 0x1F.
// Sizes taken from them are bounded, and every sum over the widths and
// heights stays inside their lists.

#include <array>
#include <memory>
#include <vector>

#include "platform/CString.h"

class CReportForm;
class CBaseComponent;
struct DATASET_DATAINFO;

struct GridLayoutReportRequest {
    CString layout;
    CString data;
    // "FastMode": the data component's print state is reset after building.
    bool fastMode = false;
    // The largest layout and data texts read, in UTF-16 units.
    size_t maxLayoutLength = 4 * 1024 * 1024;
    size_t maxDataLength = 64 * 1024 * 1024;
};

struct GridBorderSide {
    int style = 0;
    int thickness = 1;
    int color = 0;
    CString styleExpr, thicknessExpr, colorExpr;
};

struct GridCellInfo {
    CString band;
    int row = 0;
    int col = 0;
    int rowspan = 1;
    int colspan = 1;
    CString align;
    int halign = 1;
    int valign = 1;
    CString halignexpr, valignexpr;
    CString value, valueexpr;
    int background = 0xFFFFFF;
    CString backgroundexpr;
    int foreground = 0;
    CString foregroundexpr;
    CString fontexpr;
    int merge = 0;
    int autosize = 1;
    CString autosizeexpr;
    int autofont = 0;
    CString autofontexpr;
    int linespace = 0;
    int suppressing = 0;
    int leftmargin = 0, topmargin = 0, rightmargin = 0, bottommargin = 0;
    GridBorderSide left, right, top, bottom;
    GridBorderSide upDiagonal{0, 0, 0, {}, {}, {}};
    GridBorderSide downDiagonal{0, 0, 0, {}, {}, {}};
    CString mergeexpr;
};

class GridLayoutReportBuilder {
public:
    static constexpr int kKeyCount = 80;
    static constexpr int kMaxGridRows = 10000;
    static constexpr int kMaxGridColumns = 10000;
    static const CString kDatasetId;

    using Row = std::array<CString, kKeyCount>;

    // Builds into the form. True when it built; false when there was
    // nothing to build (fewer than two layout records) or the template was
    // refused (`error` says why; the form is unchanged then).
    bool Build(CReportForm& form, const GridLayoutReportRequest& request, CString& error);
    // The data set of the grid's rows; null when the data text was empty
    // or nothing was built.
    std::shared_ptr<DATASET_DATAINFO> TakeDataset() { return std::move(m_dataset); }

    // Reading alone: false with fewer than two records.
    bool ReadLayout(const CString& layout);
    static int FindKeyIndex(const CString& name);
    static CString GetRowValue(const Row& row, const CString& name);
    static CString GetRowValueOr(const Row& row, const CString& name, const CString& fallback);
    static void ReadCell(const Row& row, GridCellInfo& cell);
    static void ParseAlign(GridCellInfo& cell, const CString& align);
    static void ParseColor(int& destination, const CString& text, int fallback);
    // Scales the widths to the width W (nothing with a width total of 0).
    void ScaleWidths(int width);
    std::shared_ptr<DATASET_DATAINFO> ReadData(const CString& data) const;

    const std::vector<int>& GetWidths() const { return m_widths; }
    const std::vector<int>& GetHeights() const { return m_heights; }
    const std::vector<GridCellInfo>& GetHeadCells() const { return m_head; }
    const std::vector<GridCellInfo>& GetBodyCells() const { return m_body; }
    const std::vector<GridCellInfo>& GetSummaryCells() const { return m_summary; }
    int GetHeadRows() const { return m_headRows; }
    int GetBodyRows() const { return m_bodyRows; }
    int GetSummaryRows() const { return m_summaryRows; }
    bool IsSummaryAtTop() const { return m_summaryAtTop; }

private:
    void BuildBandTable(CReportForm& form, CBaseComponent& mdc, const CString& bandId, int first, int last,
                        const std::vector<GridCellInfo>& cells);
    void AddSummaryBands(CReportForm& form, CBaseComponent& mdc);
    int SumWidths(long long from, long long count) const;
    int SumHeights(long long from, long long count) const;

    std::vector<GridCellInfo> m_head, m_body, m_summary;
    std::vector<int> m_widths, m_heights;
    long long m_widthTotal = 0;
    int m_headRows = 0, m_bodyRows = 0, m_summaryRows = 0, m_bodyCellCount = 0;
    bool m_summaryAtTop = false;
    int m_tableCounter = 999;
    std::shared_ptr<DATASET_DATAINFO> m_dataset;
};
