#include "engine/GridLayoutReportBuilder.h"

#include <algorithm>

#include "engine/HtmlTableReportBuilder.h"
#include "expression/ExprTreeParser.h"
#include "output/RowBuffer.h"
#include "repository/CColumnInfo.h"
#include "repository/CDCBand.h"
#include "repository/CReportForm.h"
#include "repository/CSQLInfo.h"
#include "repository/component/CBaseComponent.h"
#include "repository/component/CTableComponent.h"
#include "repository/item/CCellItem.h"
#include "supporter/StringSplit.h"
#include "supporter/ValueConvert.h"

const CString GridLayoutReportBuilder::kDatasetId(u"nexadataset_01");

namespace {

const std::array<const char16_t*, GridLayoutReportBuilder::kKeyCount> kGridLayoutKeys{
    u"type",
    u"row",
    u"col",
    u"rowspan",
    u"colspan",
    u"align",
    u"halignexpr",
    u"valignexpr",
    u"value",
    u"valueexpr",
    u"background",
    u"backgroundexpr",
    u"foreground",
    u"foregroundexpr",
    u"font",
    u"fontexpr",
    u"merge",
    u"autosize",
    u"autosizeexpr",
    u"autofont",
    u"autofontexpr",
    u"linespace",
    u"suppressing",
    u"leftmargin",
    u"topmargin",
    u"rightmargin",
    u"bottommargin",
    u"leftborder",
    u"leftborderstyle",
    u"leftborderthickness",
    u"leftbordercolor",
    u"leftborderstyleexpr",
    u"leftborderthicknessexpr",
    u"leftbordercolorexpr",
    u"rightborder",
    u"rightborderstyle",
    u"rightborderthickness",
    u"rightbordercolor",
    u"rightborderstyleexpr",
    u"rightborderthicknessexpr",
    u"rightbordercolorexpr",
    u"topborder",
    u"topborderstyle",
    u"topborderthickness",
    u"topbordercolor",
    u"topborderstyleexpr",
    u"topborderthicknessexpr",
    u"topbordercolorexpr",
    u"bottomborder",
    u"bottomborderstyle",
    u"bottomborderthickness",
    u"bottombordercolor",
    u"bottomborderstyleexpr",
    u"bottomborderthicknessexpr",
    u"bottombordercolorexpr",
    u"updiagonalborder",
    u"updiagonalborderstyle",
    u"updiagonalborderthickness",
    u"updiagonalbordercolor",
    u"updiagonalborderstyleexpr",
    u"updiagonalborderthicknessexpr",
    u"updiagonalbordercolorexpr",
    u"downdiagonalborder",
    u"downdiagonalborderstyle",
    u"downdiagonalborderthickness",
    u"downdiagonalbordercolor",
    u"downdiagonalborderstyleexpr",
    u"downdiagonalborderthicknessexpr",
    u"downdiagonalbordercolorexpr",
    u"topleftpointexpr",
    u"widthexpr",
    u"heightexpr",
    u"visibleexpr",
    u"transperentexpr",
    u"underlineexpr",
    u"formatexpr",
    u"maskexpr",
    u"htmlconversionexpr",
    u"mergeexpr",
    u"summarytype",
};

const CString kRecordSeparator(u"\x1E");
const CString kFieldSeparator(u"\x1F");
const CString kNullMarker(u"\x03");

std::vector<CString> Split(const CString& text, const CString& delimiter) {
    const StringSplit split(text, delimiter, false);
    return std::vector<CString>(split.GetTokens(), split.GetTokens() + split.GetCount());
}

int Clamp(long long value, int low, int high) {
    return static_cast<int>(std::clamp<long long>(value, low, high));
}

// The sum of the entries from `from` on, `count` of them, of those the list
// has: a cell reaching past the list counts only what is in it.
int SumRange(const std::vector<int>& list, long long from, long long count) {
    long long sum = 0;
    const long long end = std::min<long long>(from + std::max<long long>(count, 0), list.size());
    for (long long i = std::max<long long>(from, 0); i < end; ++i)
        sum += list[i];
    return Clamp(sum, INT32_MIN, INT32_MAX);
}

void AddExpression(ExpressionMap& map, int id, CString text) {
    static const ExprTreeParser parser;
    text.Trim();
    if (!text.IsEmpty())
        map[IntToString(id)] = ExpressionTree(text, &parser);
}

void ReadSide(const GridLayoutReportBuilder::Row& row, const char16_t* side, bool diagonal,
              GridBorderSide& out) {
    using B = GridLayoutReportBuilder;
    const CString base(side);
    out.style = StringToInt(diagonal ? B::GetRowValueOr(row, base + u"borderstyle", CString(u"-1"))
                                     : B::GetRowValue(row, base + u"borderstyle"));
    out.thickness = StringToInt(diagonal ? B::GetRowValue(row, base + u"borderthickness")
                                         : B::GetRowValueOr(row, base + u"borderthickness", CString(u"1")));
    B::ParseColor(out.color, B::GetRowValue(row, base + u"bordercolor"), 0);
}

void ReadSideExpressions(const GridLayoutReportBuilder::Row& row, const char16_t* side, GridBorderSide& out) {
    const CString base(side);
    out.styleExpr = GridLayoutReportBuilder::GetRowValue(row, base + u"borderstyleexpr");
    out.thicknessExpr = GridLayoutReportBuilder::GetRowValue(row, base + u"borderthicknessexpr");
    out.colorExpr = GridLayoutReportBuilder::GetRowValue(row, base + u"bordercolorexpr");
}

} // namespace

int GridLayoutReportBuilder::FindKeyIndex(const CString& name) {
    for (int i = 0; i < kKeyCount; ++i)
        if (name == kGridLayoutKeys[i])
            return i;
    return -1;
}

CString GridLayoutReportBuilder::GetRowValue(const Row& row, const CString& name) {
    const int slot = FindKeyIndex(name);
    if (slot < 0 || row[slot] == kNullMarker)
        return CString();
    return row[slot];
}

CString GridLayoutReportBuilder::GetRowValueOr(const Row& row, const CString& name, const CString& fallback) {
    const int slot = FindKeyIndex(name);
    if (slot < 0 || row[slot] == kNullMarker)
        return fallback;
    return row[slot];
}

void GridLayoutReportBuilder::ParseAlign(GridCellInfo& cell, const CString& align) {
    if (align.IsEmpty()) {
        cell.halign = 1;
        cell.valign = 1;
        return;
    }
    const int blank = align.Find(u' ');
    const bool split = blank > 0;
    const CString horizontal = split ? align.Left(blank) : align;
    if (horizontal == u"left")
        cell.halign = 0;
    else if (horizontal == u"center")
        cell.halign = 1;
    else if (horizontal == u"right")
        cell.halign = 2;
    if (!split)
        return;
    const CString vertical = align.Mid(blank + 1);
    if (vertical == u"top")
        cell.valign = 0;
    else if (vertical == u"middle")
        cell.valign = 1;
    else if (vertical == u"bottom")
        cell.valign = 2;
}

void GridLayoutReportBuilder::ParseColor(int& destination, const CString& text, int fallback) {
    COLORREF color = 0;
    destination =
        !text.IsEmpty() && TryParseRgbColor(text, CString(u"."), color) ? static_cast<int>(color) : fallback;
}

void GridLayoutReportBuilder::ReadCell(const Row& row, GridCellInfo& cell) {
    cell.band = GetRowValue(row, u"type");
    cell.row = Clamp(StringToInt(GetRowValue(row, u"row")), 0, kMaxGridRows);
    cell.col = Clamp(StringToInt(GetRowValue(row, u"col")), 0, kMaxGridColumns);
    // A layout that leaves a span out (no such column, or an empty value)
    // means one row or column: read as 0, every such cell would vanish.
    const auto span = [&row](const char16_t* key, int most) {
        const CString text = GetRowValue(row, key);
        return text.IsEmpty() ? 1 : Clamp(StringToInt(text), 0, most);
    };
    cell.rowspan = span(u"rowspan", kMaxGridRows);
    cell.colspan = span(u"colspan", kMaxGridColumns);
    cell.align = GetRowValue(row, u"align");
    cell.halignexpr = GetRowValue(row, u"halignexpr");
    cell.valignexpr = GetRowValue(row, u"valignexpr");
    cell.value = GetRowValue(row, u"value");
    cell.valueexpr = GetRowValue(row, u"valueexpr");
    ParseAlign(cell, cell.align);
    ParseColor(cell.background, GetRowValue(row, u"background"), 0xFFFFFF);
    cell.backgroundexpr = GetRowValue(row, u"backgroundexpr");
    ParseColor(cell.foreground, GetRowValue(row, u"foreground"), 0);
    cell.foregroundexpr = GetRowValue(row, u"foregroundexpr");
    cell.fontexpr = GetRowValue(row, u"fontexpr");
    cell.merge = StringToBool(GetRowValue(row, u"merge")) ? 1 : 0;
    cell.mergeexpr = GetRowValue(row, u"mergeexpr");
    const CString autosize = GetRowValue(row, u"autosize");
    cell.autosize = autosize.IsEmpty() ? 1 : (StringToBool(autosize) ? 1 : 0);
    cell.autosizeexpr = GetRowValue(row, u"autosizeexpr");
    cell.autofont = StringToInt(GetRowValue(row, u"autofont"));
    cell.autofontexpr = GetRowValue(row, u"autofontexpr");
    cell.linespace = StringToInt(GetRowValue(row, u"linespace"));
    cell.suppressing = StringToBool(GetRowValue(row, u"suppressing")) ? 1 : 0;
    cell.leftmargin = StringToInt(GetRowValue(row, u"leftmargin"));
    cell.topmargin = StringToInt(GetRowValue(row, u"topmargin"));
    cell.rightmargin = StringToInt(GetRowValue(row, u"rightmargin"));
    cell.bottommargin = StringToInt(GetRowValue(row, u"bottommargin"));
    ReadSide(row, u"left", false, cell.left);
    ReadSide(row, u"top", false, cell.top);
    ReadSide(row, u"right", false, cell.right);
    ReadSide(row, u"bottom", false, cell.bottom);
    ReadSide(row, u"updiagonal", true, cell.upDiagonal);
    ReadSide(row, u"downdiagonal", true, cell.downDiagonal);
    ReadSideExpressions(row, u"left", cell.left);
    ReadSideExpressions(row, u"right", cell.right);
    ReadSideExpressions(row, u"top", cell.top);
    ReadSideExpressions(row, u"bottom", cell.bottom);
    ReadSideExpressions(row, u"updiagonal", cell.upDiagonal);
    ReadSideExpressions(row, u"downdiagonal", cell.downDiagonal);
}

bool GridLayoutReportBuilder::ReadLayout(const CString& layout) {
    const std::vector<CString> records = Split(layout, kRecordSeparator);
    if (records.size() < 2)
        return false;
    std::vector<int> slots;
    if (!records[1].IsEmpty()) {
        const std::vector<CString> header = Split(records[1], kFieldSeparator);
        slots.assign(header.size(), -1);
        for (size_t k = 1; k < header.size(); ++k) {
            const int colon = header[k].Find(u':');
            CString name = colon >= 0 ? header[k].Left(colon) : CString();
            if (name == u"text")
                name = CString(u"value");
            else if (name == u"bgcolor")
                name = CString(u"background");
            slots[k] = FindKeyIndex(name);
        }
    }
    auto readList = [](const CString& value, std::vector<int>& out, long long* total) {
        out.clear();
        for (const CString& item : Split(value, CString(u","))) {
            if (static_cast<int>(out.size()) >= kMaxGridColumns)
                break;
            out.push_back(StringToInt(item));
            if (total)
                *total += out.back();
        }
    };
    for (size_t r = 2; r < records.size(); ++r) {
        Row row;
        if (!records[r].IsEmpty()) {
            const std::vector<CString> fields = Split(records[r], kFieldSeparator);
            for (size_t k = 1; k < fields.size() && k < slots.size(); ++k)
                if (slots[k] >= 0)
                    row[slots[k]] = fields[k];
        }
        const CString type = GetRowValue(row, u"type");
        if (type == u"widths") {
            const CString value = GetRowValue(row, u"value");
            if (value.IsEmpty())
                continue;
            readList(value, m_widths, &m_widthTotal);
            if (GetRowValue(row, u"summarytype") == u"top")
                m_summaryAtTop = true;
        } else if (type == u"heights") {
            const CString value = GetRowValue(row, u"value");
            if (!value.IsEmpty())
                readList(value, m_heights, nullptr);
        } else if (type == u"head" || type == u"body" || type == u"summ") {
            GridCellInfo cell;
            ReadCell(row, cell);
            if (type == u"head") {
                m_headRows =
                    Clamp(std::max<long long>(m_headRows, static_cast<long long>(cell.row) + cell.rowspan), 0,
                          kMaxGridRows);
                m_head.push_back(std::move(cell));
            } else if (type == u"body") {
                m_bodyRows = Clamp(std::max(m_bodyRows, cell.row + 1), 0, kMaxGridRows);
                ++m_bodyCellCount;
                m_body.push_back(std::move(cell));
            } else {
                m_summaryRows = Clamp(std::max(m_summaryRows, cell.row + 1), 0, kMaxGridRows);
                m_summary.push_back(std::move(cell));
            }
        }
    }
    return true;
}

void GridLayoutReportBuilder::ScaleWidths(int width) {
    // A width total of 0 gives no ratio: the widths stay as they are.
    if (m_widths.empty() || m_widthTotal == 0)
        return;
    const double ratio = static_cast<double>(width) / static_cast<double>(m_widthTotal);
    const std::vector<int> read = m_widths;
    const size_t last = read.size() - 1;
    long long sum = 0;
    long long before = 0;
    for (size_t j = 0; j < read.size(); ++j) {
        const int s = Clamp(static_cast<long long>(read[j] * ratio), INT32_MIN, INT32_MAX);
        sum += s;
        if (j < last)
            m_widths[j] = s;
        else if (read[j] > 0)
            m_widths[j] = Clamp(width - before, INT32_MIN, INT32_MAX);
        before += s;
    }
    size_t p = read.size();
    for (size_t j = read.size(); j-- > 0;)
        if (read[j] > 0) {
            p = j;
            break;
        }
    if (p < last)
        m_widths[p] = Clamp(static_cast<long long>(m_widths[p]) + width - sum, INT32_MIN, INT32_MAX);
}

int GridLayoutReportBuilder::SumWidths(long long from, long long count) const {
    return SumRange(m_widths, from, count);
}

int GridLayoutReportBuilder::SumHeights(long long from, long long count) const {
    return SumRange(m_heights, from, count);
}

void GridLayoutReportBuilder::BuildBandTable(CReportForm& form, CBaseComponent& mdc, const CString& bandId,
                                             int first, int last, const std::vector<GridCellInfo>& cells) {
    CDCBand* band = mdc.FindBand(bandId);
    if (!band)
        return;
    if (m_summaryAtTop && bandId == u"DH") {
        band->SetHeight(0);
        return;
    }
    if (bandId == u"DH")
        band->SetExpandable(1);
    const CString tableId = CString(u"COMP") + IntToString(++m_tableCounter);
    const int h = first > last ? 0 : SumHeights(first, static_cast<long long>(last) - first + 1);
    band->SetHeight(h);
    auto table = std::make_unique<CTableComponent>(CString(u"TABLE"), tableId, 0, 0, 0, h, 0);
    const bool data = bandId == u"DA";
    CStringArray suppressed = band->GetSuppColumns();
    for (size_t i = 0; i < cells.size(); ++i) {
        const GridCellInfo& cell = cells[i];
        ReportItemProps p;
        const int x1 = SumWidths(0, cell.col);
        const int y1 = SumHeights(first, cell.row);
        p.topLeft = {x1, y1};
        p.bottomRight = {
            Clamp(static_cast<long long>(x1) + SumWidths(cell.col, cell.colspan), INT32_MIN, INT32_MAX),
            Clamp(static_cast<long long>(y1) +
                      SumHeights(static_cast<long long>(first) + cell.row, cell.rowspan),
                  INT32_MIN, INT32_MAX)};
        AddExpression(p.expressions, 0, cell.valueexpr);
        AddExpression(p.expressions, 4, cell.foregroundexpr);
        AddExpression(p.expressions, 6, cell.backgroundexpr);
        AddExpression(p.expressions, 10, cell.fontexpr);
        AddExpression(p.expressions, 11, cell.halignexpr);
        AddExpression(p.expressions, 12, cell.valignexpr);
        AddExpression(p.expressions, 17, cell.autosizeexpr);
        const std::pair<const GridBorderSide*, int> sides[] = {
            {&cell.top, 20},   {&cell.bottom, 23},     {&cell.left, 26},
            {&cell.right, 29}, {&cell.upDiagonal, 32}, {&cell.downDiagonal, 35}};
        for (const auto& [side, id] : sides) {
            AddExpression(p.expressions, id, side->styleExpr);
            AddExpression(p.expressions, id + 1, side->thicknessExpr);
            AddExpression(p.expressions, id + 2, side->colorExpr);
        }
        AddExpression(p.expressions, 46, cell.autofontexpr);
        AddExpression(p.expressions, 48, cell.mergeexpr);
        p.borders[CString(u"L")] = CLineProperty(cell.left.style, cell.left.thickness, cell.left.color);
        p.borders[CString(u"T")] = CLineProperty(cell.top.style, cell.top.thickness, cell.top.color);
        p.borders[CString(u"R")] = CLineProperty(cell.right.style, cell.right.thickness, cell.right.color);
        p.borders[CString(u"B")] = CLineProperty(cell.bottom.style, cell.bottom.thickness, cell.bottom.color);
        p.borders[CString(u"DU")] =
            CLineProperty(cell.upDiagonal.style, cell.upDiagonal.thickness, cell.upDiagonal.color);
        p.borders[CString(u"DD")] =
            CLineProperty(cell.downDiagonal.style, cell.downDiagonal.thickness, cell.downDiagonal.color);
        p.type = CString(u"CELL");
        p.id = CString(u"CELL") + IntToString(form.NextObjectNumber());
        p.fgColor = static_cast<COLORREF>(cell.foreground);
        p.bgColor = static_cast<COLORREF>(cell.background);
        p.transparent = cell.background == 0xFFFFFF ? 1 : 0;
        p.visible = 1;
        p.value = data ? CString() : cell.value;
        p.hAlign = cell.halign;
        p.vAlign = cell.valign;
        p.underline = 0;
        p.autoSize = cell.merge ? 0 : cell.autosize;
        p.thickness = 0;
        p.lineType = 0;
        if (data) {
            p.colName = CString(u"COL_") + IntToString(static_cast<int>(i));
            p.colType = CString(u"string");
        }
        p.faceName = CString(u"굴림체");
        p.fontSize = 9;
        p.fontStyle = 0;
        p.textDirection = CString(u"H");
        p.linkStyle = CString();
        p.originalSize = 0;
        p.fixedRate = 1;
        p.autoFont = cell.autofont;
        auto item = std::make_unique<CCellItem>(std::move(p));
        item->SetLeftMargin(cell.leftmargin);
        item->SetRightMargin(cell.rightmargin);
        item->SetTopMargin(cell.topmargin);
        item->SetBottomMargin(cell.bottommargin);
        item->SetLineSpace(cell.linespace);
        item->SetStrike(0);
        item->SetMerge(cell.merge);
        table->AddItem(std::move(item));
        if (data && cell.suppressing == 1)
            suppressed.Add(CString(u"COL_") + IntToString(static_cast<int>(i)));
    }
    band->SetSuppColumns(std::move(suppressed));
    AddChildComponent(&mdc, mdc.FindBandIndex(bandId), std::move(table));
}

void GridLayoutReportBuilder::AddSummaryBands(CReportForm& form, CBaseComponent& mdc) {
    int n = 0;
    for (const auto& band : mdc.GetBands())
        if (band->GetId().Left(2) == u"GF")
            n = std::max(n, StringToInt(band->GetId().Mid(2)));
    n = std::min(n, INT32_MAX - 2) + 1;
    auto makeBand = [](const char16_t* prefix, int number, const char16_t* title, const char16_t* group,
                       int top, int height, int iteration) {
        return std::make_unique<CDCBand>(CString(prefix) + IntToString(number), CString(title),
                                         CString(group), top, height, CStringArray(), SortColumnList(),
                                         CStringArray(), 0, iteration, 0, 0, 0, ExpressionMap());
    };
    auto total = [&mdc] {
        long long sum = 0;
        for (const auto& band : mdc.GetBands())
            sum += band->GetHeight();
        return Clamp(sum, INT32_MIN, INT32_MAX);
    };
    const int summaryFirst = m_headRows + m_bodyRows;
    const int summaryLast = summaryFirst + m_summaryRows - 1;
    if (m_summaryAtTop) {
        mdc.AppendBand(makeBand(u"GH", n, u"GROUP_X HEADER", u"GROUP_X", 0, 20, 1));
        mdc.AppendBand(makeBand(u"GH", n + 1, u"GROUP_Y HEADER", u"GROUP_Y", 20, 20, 0));
        BuildBandTable(form, mdc, CString(u"GH") + IntToString(n), 0, m_headRows - 1, m_head);
        BuildBandTable(form, mdc, CString(u"GH") + IntToString(n + 1), summaryFirst, summaryLast, m_summary);
        const int top = total();
        mdc.AppendBand(makeBand(u"GF", n + 1, u"GROUP_Y FOOTER", u"GROUP_Y", top, 0, 0));
        mdc.AppendBand(makeBand(u"GF", n, u"GROUP_X FOOTER", u"GROUP_X", top, 0, 0));
    } else {
        const int top = total();
        mdc.AppendBand(makeBand(u"GH", n, u"GROUP_X HEADER", u"GROUP_X", 0, 0, 0));
        mdc.AppendBand(makeBand(u"GF", n, u"GROUP_X FOOTER", u"GROUP_X", top, 20, 0));
        BuildBandTable(form, mdc, CString(u"GF") + IntToString(n), summaryFirst, summaryLast, m_summary);
    }
}

std::shared_ptr<DATASET_DATAINFO> GridLayoutReportBuilder::ReadData(const CString& data) const {
    auto dataset = std::make_shared<DATASET_DATAINFO>();
    dataset->name = kDatasetId;
    dataset->columnCount = m_bodyCellCount;
    dataset->isCopy = 0;
    const std::vector<CString> records = Split(data, kRecordSeparator);
    for (size_t r = 2; r < records.size(); ++r) {
        if (records[r].IsEmpty())
            continue;
        const std::vector<CString> fields = Split(records[r], kFieldSeparator);
        std::vector<CString> cells(static_cast<size_t>(m_bodyCellCount));
        for (size_t k = 1; k < fields.size() && k - 1 < cells.size(); ++k)
            cells[k - 1] = fields[k];
        dataset->rows.Add(MakeDatasetRow(cells));
        ++dataset->rowCount;
    }
    return dataset;
}

bool GridLayoutReportBuilder::Build(CReportForm& form, const GridLayoutReportRequest& request,
                                    CString& error) {
    if (static_cast<size_t>(request.layout.GetLength()) > request.maxLayoutLength ||
        static_cast<size_t>(request.data.GetLength()) > request.maxDataLength) {
        error = CString(u"The grid layout or its data is larger than the control reads.");
        return false;
    }
    if (!ReadLayout(request.layout))
        return false;
    CString reason;
    CBaseComponent* mdc = HtmlTableReportBuilder::FindTarget(form, reason, true);
    if (!mdc) {
        error = reason;
        return false;
    }
    ScaleWidths(mdc->GetRWidth());

    auto columns = std::make_unique<ColumnInfoList>();
    for (int i = 0; i < m_bodyCellCount; ++i)
        columns->push_back(std::make_unique<CColumnInfo>(
            IntToString(i + 1), CString(u"COL_") + IntToString(i), CString(u"string"), CString(), CString()));
    auto queries = std::make_unique<SqlInfoMap>();
    (*queries)[kDatasetId] =
        std::make_unique<CSQLInfo>(kDatasetId, CString(u"uds"), CString(), CString(), CString(), CString(),
                                   CString(), std::make_unique<TableInfoList>(), std::move(columns), 1, 0);
    // The form owns one map: the one it had is freed with its queries.
    form.SetSqlInfos(std::move(queries));
    mdc->SetSqlId(kDatasetId);

    BuildBandTable(form, *mdc, CString(u"DH"), 0, m_headRows - 1, m_head);
    BuildBandTable(form, *mdc, CString(u"DA"), m_headRows, m_headRows + m_bodyRows - 1, m_body);
    if (m_summaryRows > 0)
        AddSummaryBands(form, *mdc);
    mdc->RestackBands();
    if (request.fastMode)
        mdc->ResetLayout(&form);
    if (!request.data.IsEmpty())
        m_dataset = ReadData(request.data);
    return true;
}
