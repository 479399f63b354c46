// Lookups over the crosstab's template band "CM": from a header label or a
// line back to the item that draws it, the data titles and total headers,
// the arithmetic between lines and positions, and the column edges the
// spreadsheet exports align to. The band is small; every lookup scans it in
// its stored order, so the first match wins and a changed band is seen at
// once.

#include <algorithm>

#include "platform/Exceptions.h"
#include "repository/CDCBand.h"
#include "repository/CLineProperty.h"
#include "repository/component/CCRColumnItem.h"
#include "repository/component/CCRDataItem.h"
#include "repository/component/CCRRowItem.h"
#include "repository/component/CCRSumHeaderItem.h"
#include "repository/component/CCRSumItem.h"
#include "repository/component/CCRTitleItem.h"
#include "repository/component/CCrossTabComponent.h"
#include "supporter/ValueConvert.h"

namespace {

// These strings are compared with an item's type and are also the stems of reference names. A row
// header of index 1 is known as "CRROW1", and cells, total headers and titles hold such names, so
// a changed string here stops stored references from matching.
const CString kHeader("CRHEADER");
const CString kColumn("CRCOLUMN");
const CString kRow("CRROW");
const CString kData("CRDATA");
const CString kSum("CRSUM");
const CString kSumHeader("CRSUMHEADER");
const CString kTitle("CRTITLE");

// The index field of any crosstab item; -1 for other items and the corner
// header, which has none.
int IndexOf(const CReportItem& item) {
    if (const auto* c = dynamic_cast<const CCRColumnItem*>(&item))
        return c->GetIndex();
    if (const auto* r = dynamic_cast<const CCRRowItem*>(&item))
        return r->GetIndex();
    if (const auto* d = dynamic_cast<const CCRDataItem*>(&item))
        return d->GetIndex();
    if (const auto* s = dynamic_cast<const CCRSumItem*>(&item))
        return s->GetIndex();
    if (const auto* h = dynamic_cast<const CCRSumHeaderItem*>(&item))
        return h->GetIndex();
    if (const auto* t = dynamic_cast<const CCRTitleItem*>(&item))
        return t->GetIndex();
    return -1;
}

// The references of a cell template ("CRDATA" or "CRSUM"); false for any
// other item.
bool CellReferences(const CReportItem& item, CString& cref, CString& rref, int& index) {
    // The class of the item decides here, while IsCellTemplate goes by the type string, so a cell
    // must satisfy both to be found. On false the three outputs keep whatever the caller put in
    // them.
    if (const auto* d = dynamic_cast<const CCRDataItem*>(&item)) {
        cref = d->GetCRefItem();
        rref = d->GetRRefItem();
        index = d->GetIndex();
        return true;
    }
    if (const auto* s = dynamic_cast<const CCRSumItem*>(&item)) {
        cref = s->GetCRefItem();
        rref = s->GetRRefItem();
        index = s->GetIndex();
        return true;
    }
    return false;
}

bool IsCellTemplate(const CReportItem& item) {
    return item.GetType() == kData || item.GetType() == kSum;
}

// A new border map with every side present and drawn as none.
LinePropertyMap MakeDefaultBorderMap() {
    LinePropertyMap borders;
    for (const char* side : {"T", "B", "L", "R", "H", "V", "DU", "DD"})
        borders.emplace(CString(side), CLineProperty(-1, 1, 0));
    return borders;
}

// A title's place as origin and extent. MakeTitle turns it into two corners, so left 100 and width
// 40 give a right edge of 140, and a width or height of 0 gives an item whose opposite edges
// coincide.
struct TitleBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// A data title beside the header item `beside`, in that header's colours
// and font.
std::unique_ptr<CCRTitleItem> MakeTitle(const CReportItem& beside, const TitleBox& box, const CString& value,
                                        int index, const CString& refitem) {
    ReportItemProps p;
    p.type = kTitle;
    // Titles made here share this one id, so it can't tell them apart. FindTitleItem goes by the
    // data index and the header's reference name instead, and both must be set correctly through
    // the constructor below.
    p.id = CString("CRTITLE0");
    p.topLeft = ItemPoint{box.left, box.top};
    p.bottomRight = ItemPoint{box.left + box.width, box.top + box.height};
    p.fgColor = beside.GetForeColor();
    p.bgColor = beside.GetBackColor();
    p.faceName = beside.GetFaceName();
    p.fontSize = beside.GetFontSize();
    p.fontStyle = beside.GetFontStyle();
    p.visible = 1;
    p.transparent = 1;
    p.value = value;
    p.hAlign = 0;
    p.vAlign = 0;
    p.autoSize = 0;
    p.thickness = 0;
    p.linked = 0;
    p.linkStyle = CString("REPORT");
    p.textDirection = CString("H");
    p.borders = MakeDefaultBorderMap();
    p.autoFont = 0;
    auto title = std::make_unique<CCRTitleItem>(std::move(p), index, refitem);
    title->SetStoredHeight(box.height);
    // The title takes the owner of the header it stands beside, so that header must already have
    // one.
    title->SetOwner(&beside.GetOwner());
    return title;
}

} // namespace

// ---------------------------------------------------------------------------
// Template items

CReportItem* CCrossTabComponent::FindTemplateItem(const CString& kind, int n) const {
    // Picks the n-th item of the kind, counting items of that kind alone and ignoring their own
    // index field. In a band of CRHEADER, CRROW, CRCOLUMN, CRROW, asking for CRROW with n = 1
    // gives the fourth item. The corner header ignores n. Cells of type CRSUM and titles are not
    // reachable this way and give null, as does a negative n or one past the last item.
    const CDCBand* band = FindBand(CString("CM"));
    if (!band)
        return nullptr;
    const bool counted = kind == kColumn || kind == kRow || kind == kData || kind == kSumHeader;
    if (kind != kHeader && (!counted || n < 0))
        return nullptr;
    int seen = 0;
    for (const auto& item : band->GetItems()) {
        if (item->GetType() != kind)
            continue;
        if (kind == kHeader || seen == n)
            return item.get();
        ++seen;
    }
    return nullptr;
}

// The letter in the label chooses between a level's own header and its total header, and the
// number after it gives the level: for columns, "C1" is the second CRCOLUMN item and "H1" the
// total header that refers to it. The axis comes from kind, not from the letter. A label with none
// of the letters, such as an empty one, gives null.
CReportItem* CCrossTabComponent::FindHeaderTemplate(const CString& kind, const CString& label) const {
    if (label.Find(u'C') >= 0 || label.Find(u'R') >= 0)
        return FindTemplateItem(kind, LabelLevel(label));
    if (label.Find(u'H') >= 0)
        return FindTotalHeaderOf(kind, LabelLevel(label));
    return nullptr;
}

// Turns both labels into header templates, then into the names a cell stores, and looks for the
// cell holding that pair and the data index. If "R1" leads to a row header of index 1 and "H0" to
// a total header of index 2, the cell sought has row reference "CRROW1" and column reference
// "CRSUMHEADER2". Null means that no template covers the crossing, which BuildCrosstabTree answers
// with a default formula.
CReportItem* CCrossTabComponent::FindCellTemplate(const CString& rowLabel, const CString& columnLabel,
                                                  int dataIndex) const {
    const CReportItem* rowHeader = FindHeaderTemplate(kRow, rowLabel);
    const CReportItem* columnHeader = FindHeaderTemplate(kColumn, columnLabel);
    if (!rowHeader || !columnHeader)
        return nullptr;
    // Cells name their headers by kind and level only; a total header's
    // own reference is not part of it.
    auto cellReference = [](const CReportItem& header, const CString& fieldKind) {
        if (header.GetType() == fieldKind || header.GetType() == kSumHeader)
            return header.GetType() + IntToString(IndexOf(header));
        return CString();
    };
    const CString rowReference = cellReference(*rowHeader, kRow);
    const CString columnReference = cellReference(*columnHeader, kColumn);
    const CDCBand* band = FindBand(CString("CM"));
    if (!band)
        return nullptr;
    for (const auto& item : band->GetItems()) {
        if (!IsCellTemplate(*item))
            continue;
        CString cref;
        CString rref;
        int index = 0;
        if (CellReferences(*item, cref, rref, index) && cref == columnReference && rref == rowReference &&
            index == dataIndex)
            return item.get();
    }
    return nullptr;
}

// Asks for each level in turn, outermost first, up to the level count of the axis. A level without
// a template is skipped, so an entry's place in the result need not be its level. Kinds other than
// columns and rows have no levels here and give an empty list.
std::vector<CReportItem*> CCrossTabComponent::ListTemplateItems(const CString& kind) const {
    int levels = 0;
    if (kind == kColumn)
        levels = m_columnLevelCount;
    else if (kind == kRow)
        levels = m_rowLevelCount;
    std::vector<CReportItem*> items;
    for (int level = 0; level < levels; ++level) {
        if (CReportItem* item = FindTemplateItem(kind, level))
            items.push_back(item);
    }
    return items;
}

std::vector<CReportItem*> CCrossTabComponent::ListCellTemplates() const {
    std::vector<CReportItem*> items;
    if (const CDCBand* band = FindBand(CString("CM"))) {
        for (const auto& item : band->GetItems()) {
            if (IsCellTemplate(*item))
                items.push_back(item.get());
        }
    }
    return items;
}

namespace {

// Takes the result of a band lookup directly: a missing band counts as 0, so the callers need no
// check of their own.
int CountKind(const CDCBand* band, const CString& kind) {
    if (!band)
        return 0;
    return static_cast<int>(std::count_if(band->GetItems().begin(), band->GetItems().end(),
                                          [&kind](const auto& item) { return item->GetType() == kind; }));
}

} // namespace

int CCrossTabComponent::CountColumnTemplates() const {
    return CountKind(FindBand(CString("CM")), kColumn);
}

int CCrossTabComponent::CountRowTemplates() const {
    return CountKind(FindBand(CString("CM")), kRow);
}

int CCrossTabComponent::CountDataTemplates() const {
    return CountKind(FindBand(CString("CM")), kData);
}

// ---------------------------------------------------------------------------
// Labels, cells and lines

int CCrossTabComponent::LabelLevel(const CString& label) {
    // The first of C, R and H that occurs in the label marks where the number starts, so "H2"
    // gives 2. A label without a letter gives 0, the same as the outermost level, so a caller that
    // must tell the two apart has to test for the letter first, as FindHeaderTemplate does.
    for (char16_t letter : {u'C', u'R', u'H'}) {
        const int at = label.Find(letter);
        if (at >= 0)
            return StringToInt(label.Mid(at + 1));
    }
    return 0;
}

// The matrix is indexed by level first and position second. Both are checked and a bad one throws,
// unlike GetCellText, which answers a reference outside its grid with a value.
CString CCrossTabComponent::GetLabel(const CrosstabTextMatrix& labels, int level, int position) {
    if (level < 0 || level >= static_cast<int>(labels.size()))
        throw CInvalidArgException();
    const auto& row = labels[static_cast<size_t>(level)];
    if (position < 0 || position >= static_cast<int>(row.size()))
        throw CInvalidArgException();
    return row[static_cast<size_t>(position)];
}

CString CCrossTabComponent::GetCellText(int row, int column) {
    // A reference outside the grid reads as the number 0, as stored reports
    // expect.
    if (row < 0 || row >= m_rowCount || column < 0 || column >= m_columnCount ||
        row >= static_cast<int>(m_cellText.size()))
        return CString("0");
    // The stored lines are measured as well as the declared counts, since a line may be shorter
    // than the column count. A cell that exists but is blank is returned blank, not as "0".
    const auto& line = m_cellText[static_cast<size_t>(row)];
    if (column >= static_cast<int>(line.size()))
        return CString("0");
    return line[static_cast<size_t>(column)];
}

namespace {

// The axis the data fields repeat on: "ROW" when they run down rows (tested
// first), "COLUMN" when they lie across columns, else empty.
CString DataAxisOf(const CCrossTabInfo* info) {
    if (!info)
        return CString();
    if (info->IsDataVertical())
        return CString("ROW");
    if (info->IsDataHorizontal())
        return CString("COLUMN");
    return CString();
}

// An index outside the list reads as 0, which means the first data field to CellDataIndex and a
// column of no width to CollectColumnEdges.
int ValueAt(const std::vector<int>& values, int i) {
    return i >= 0 && i < static_cast<int>(values.size()) ? values[static_cast<size_t>(i)] : 0;
}

} // namespace

int CCrossTabComponent::CellDataIndex(int rowLine, int columnLine) const {
    const CString axis = DataAxisOf(m_crossTabInfo.get());
    if (axis == u"ROW")
        return ValueAt(m_rowDataIndex, rowLine);
    if (axis == u"COLUMN")
        return ValueAt(m_columnDataIndex, columnLine);
    return 0;
}

// A crosstab without data field templates still has one value per line.
int CCrossTabComponent::PositionOfLine(int line, int dataIndex) const {
    return (line - dataIndex) / std::max(m_dataFieldCount, 1);
}

// As PositionOfLine, but for a named axis: lines are divided by the field count on the axis the
// data fields repeat on, and by 1 on the other. The data index is subtracted in both cases, so on
// the other axis a line equals its position when 0 is passed.
int CCrossTabComponent::AxisPositionOfLine(int line, int dataIndex, const CString& axis) const {
    const bool repeats = (axis == u"COLUMN" || axis == u"ROW") && axis == DataAxisOf(m_crossTabInfo.get());
    return (line - dataIndex) / (repeats ? std::max(m_dataFieldCount, 1) : 1);
}

// ---------------------------------------------------------------------------
// Reference names, total headers and data titles

CString CCrossTabComponent::ReferenceNameOf(const CReportItem& item) {
    // Builds the name by which other items refer to this one. A column header of index 1 gives
    // "CRCOLUMN1". A total header adds its own reference, so index 0 over that column gives
    // "CRSUMHEADER0CRCOLUMN1". FindCellTemplate uses the shorter form without that last part, so
    // the two forms must not be exchanged. Types without a numbered name return the bare type.
    const CString& type = item.GetType();
    if (type == kColumn || type == kRow)
        return type + IntToString(IndexOf(item));
    if (type == kSumHeader) {
        CString name = type + IntToString(IndexOf(item));
        if (const auto* total = dynamic_cast<const CCRSumHeaderItem*>(&item))
            name += total->GetRefItem();
        return name;
    }
    return type;
}

// A title is identified by its data index together with the name ReferenceNameOf gives its header,
// the same pair GenerateDataTitles writes. A change to that name has to reach both sides.
CCRTitleItem* CCrossTabComponent::FindTitleItem(const CString& referenceName, int dataIndex) const {
    const CDCBand* band = FindBand(CString("CM"));
    if (!band)
        return nullptr;
    for (const auto& item : band->GetItems()) {
        if (item->GetType() != kTitle)
            continue;
        auto* title = dynamic_cast<CCRTitleItem*>(item.get());
        if (title && title->GetIndex() == dataIndex && title->GetRefItem() == referenceName)
            return title;
    }
    return nullptr;
}

CCRSumHeaderItem* CCrossTabComponent::FindTotalHeader(const CString& referenceName) const {
    const CDCBand* band = FindBand(CString("CM"));
    if (!band)
        return nullptr;
    for (const auto& item : band->GetItems()) {
        if (item->GetType() != kSumHeader)
            continue;
        auto* total = dynamic_cast<CCRSumHeaderItem*>(item.get());
        if (total && total->GetRefItem() == referenceName)
            return total;
    }
    return nullptr;
}

// Goes from a level to its header template, from there to its name, and then to the total header
// holding that name as its reference. If the level has no template the name stays empty, and the
// search then matches a total header whose reference is empty.
CCRSumHeaderItem* CCrossTabComponent::FindTotalHeaderOf(const CString& kind, int level) const {
    try {
        const CReportItem* header = FindTemplateItem(kind, level);
        CString name;
        if (header && (header->GetType() == kColumn || header->GetType() == kRow))
            name = ReferenceNameOf(*header);
        return FindTotalHeader(name);
    } catch (const CException&) {
        // A failed lookup is reported as no total header, so callers have one result to test for.
        return nullptr;
    }
}

// Lists totals in level order, outermost first. Room means width for a column total and height for
// a row total. One with 0 there is left out, and so it is neither moved by the shift methods nor
// given data titles.
std::vector<CCRSumHeaderItem*> CCrossTabComponent::ListTotalHeaders(const CString& kind) const {
    std::vector<CCRSumHeaderItem*> totals;
    const bool columns = kind == kColumn;
    if (!columns && kind != kRow)
        return totals;
    // A total line exists only when its header has room on the axis.
    for (CReportItem* header : ListTemplateItems(kind)) {
        CCRSumHeaderItem* total = FindTotalHeader(ReferenceNameOf(*header));
        if (total && (columns ? total->GetWidth() : total->GetHeight()) > 0)
            totals.push_back(total);
    }
    return totals;
}

// Adds levels 0 to n - 1. Heights of 20, 15 and 10 with n = 2 give 35, the depth of the header
// rows above level 2. A level without a template adds nothing, and n of 0 or less gives 0.
int CCrossTabComponent::SumColumnHeaderHeights(int n) const {
    int sum = 0;
    for (int level = 0; level < n; ++level) {
        if (const CReportItem* item = FindTemplateItem(kColumn, level))
            sum += item->GetHeight();
    }
    return sum;
}

int CCrossTabComponent::SumRowHeaderWidths(int n) const {
    int sum = 0;
    for (int level = 0; level < n; ++level) {
        if (const CReportItem* item = FindTemplateItem(kRow, level))
            sum += item->GetWidth();
    }
    return sum;
}

namespace {

// Both corners move by the same amount, so the item keeps its size.
void MoveItem(CReportItem& item, int dx, int dy) {
    item.GetTopLeft().x += dx;
    item.GetTopLeft().y += dy;
    item.GetBottomRight().x += dx;
    item.GetBottomRight().y += dy;
}

} // namespace

// Moves all that lies to the right of the row headers: column headers, their shown totals and the
// cells. The corner and the row headers stay, which opens a gap dx wide between them and the
// cells.
void CCrossTabComponent::ShiftColumnItems(int dx) {
    for (CReportItem* item : ListTemplateItems(kColumn))
        MoveItem(*item, dx, 0);
    for (CCRSumHeaderItem* item : ListTotalHeaders(kColumn))
        MoveItem(*item, dx, 0);
    for (CReportItem* item : ListCellTemplates())
        MoveItem(*item, dx, 0);
}

// The counterpart for rows: row headers, their shown totals and the cells go down by dy, while the
// corner and the column headers keep their place.
void CCrossTabComponent::ShiftRowItems(int dy) {
    for (CReportItem* item : ListTemplateItems(kRow))
        MoveItem(*item, 0, dy);
    for (CCRSumHeaderItem* item : ListTotalHeaders(kRow))
        MoveItem(*item, 0, dy);
    for (CReportItem* item : ListCellTemplates())
        MoveItem(*item, 0, dy);
}

// Every line the layout places looks a data title up beside its header:
// on the data axis one title per data field beside every header the data
// fields repeat under (with its data field's name), on the other axis one
// empty title of no thickness beside every header.
void CCrossTabComponent::GenerateDataTitles() {
    // Works in two parts, first the axis the data fields repeat on and then the other one. Running
    // it twice does no harm: the first run leaves titles in the band, and the check below then
    // returns before the corner is enlarged and the items are shifted again.
    const int bandIndex = FindBandIndex(CString("CM"));
    if (bandIndex < 0 || !m_crossTabInfo)
        return;
    // Titles the definition (or an earlier call) made are kept as they are.
    if (CountKind(FindBand(CString("CM")), kTitle) > 0)
        return;
    const CCrossTabInfo& info = *m_crossTabInfo;
    const bool down = info.IsDataVertical() != 0;
    if (!down && !info.IsDataHorizontal())
        return;
    const bool withTitles = info.HasDataTitle() != 0;
    const CString dataKind = down ? kRow : kColumn;
    const CString crossKind = down ? kColumn : kRow;
    const int dataLast = (down ? m_rowLevelCount : m_columnLevelCount) - 1;
    const int crossLast = (down ? m_columnLevelCount : m_rowLevelCount) - 1;

    // The headers of an axis the titles stand beside: its total headers,
    // then its last level's template.
    auto headersOf = [this](const CString& kind, CReportItem* last) {
        std::vector<CReportItem*> headers;
        for (CCRSumHeaderItem* total : ListTotalHeaders(kind))
            headers.push_back(total);
        headers.push_back(last);
        return headers;
    };

    // Titles are gathered here and put into the band at the very end, so the band does not change
    // while the lookups below still scan it.
    std::vector<std::unique_ptr<CCRTitleItem>> titles;
    CReportItem* dataTemplate = dataLast >= 0 ? FindTemplateItem(dataKind, dataLast) : nullptr;
    const int n = m_dataFieldCount;
    if (dataTemplate && n > 0) {
        const int titleW = dataTemplate->GetWidth();
        const int titleH = dataTemplate->GetHeight();
        const std::vector<CReportItem*> headers = headersOf(dataKind, dataTemplate);
        if (withTitles) {
            // Open a title column between the row headers and the cells, or
            // a title row between the column headers and the cells.
            CReportItem* corner = FindTemplateItem(kHeader);
            // With row headers ending at x = 100 and a title width of 40, the column headers and
            // cells move from 100 to 140 and the titles fill the gap. The corner grows by the same
            // 40 to keep covering the headers and the title column.
            if (down) {
                if (corner)
                    corner->SetWidth(corner->GetWidth() + titleW);
                ShiftColumnItems(titleW);
            } else {
                if (corner) {
                    corner->SetHeight(corner->GetHeight() + titleH);
                    corner->SetStoredHeight(corner->GetHeight());
                }
                ShiftRowItems(titleH);
            }
        }
        const CrossTabFieldList& dataFields = info.GetDataFields();
        for (CReportItem* h : headers) {
            const int total = down ? h->GetHeight() : h->GetWidth();
            const int per = total / n;
            const CString refitem = ReferenceNameOf(*h);
            for (int j = 0; j < n; ++j) {
                // The last title takes what integer division leaves over, so the titles fill the
                // header exactly: a height of 100 for three fields gives 33, 33 and 34.
                const int extent = j > 0 && j == n - 1 ? total - (n - 1) * per : per;
                TitleBox box;
                if (down) {
                    // Titles are made even when the definition shows none. They then have no
                    // width, or no height in the branch below, and take no space, yet
                    // FindTitleItem still finds one for each data field.
                    box = {h->GetRight(), h->GetTop() + j * per, withTitles ? titleW : 0, extent};
                } else {
                    box = {h->GetLeft() + j * per, h->GetBottom(), extent, withTitles ? titleH : 0};
                }
                const CString name = j < static_cast<int>(dataFields.size())
                                         ? dataFields[static_cast<size_t>(j)]->GetName()
                                         : CString();
                titles.push_back(MakeTitle(*h, box, name, j, refitem));
            }
        }
    }

    // This part comes after the shift on purpose: the headers of this axis are the ones that may
    // have moved, and their titles must be placed from the new edges.
    CReportItem* crossTemplate = crossLast >= 0 ? FindTemplateItem(crossKind, crossLast) : nullptr;
    if (crossTemplate) {
        for (CReportItem* h : headersOf(crossKind, crossTemplate)) {
            TitleBox box;
            if (down)
                box = {h->GetLeft(), h->GetBottom(), h->GetWidth(), 0};
            else
                box = {h->GetRight(), h->GetTop(), 0, h->GetHeight()};
            titles.push_back(MakeTitle(*h, box, CString(), 0, ReferenceNameOf(*h)));
        }
    }

    for (auto& title : titles)
        AddBandItem(bandIndex, std::move(title));
}

// ---------------------------------------------------------------------------
// Header and footer bands, column edges

bool CCrossTabComponent::HasEmptyHeaderFooterBands() const {
    // Looks at the components in the header and footer bands, not at their plain items. A missing
    // band counts as empty.
    for (const char* id : {"CH", "CF"}) {
        const CDCBand* band = FindBand(CString(id));
        if (band && band->GetComponentCount() > 0)
            return false;
    }
    return true;
}

// Appends to the list without clearing, sorting or removing duplicates, so several components can
// add to one list and the caller has to tidy it. Nested components get the same params and work
// out their own left edge.
void CCrossTabComponent::CollectColumnEdges(const ColumnEdgeParams& params, std::vector<int>& edges) const {
    const int x0 = GetAbsoluteX() + params.xOffset;
    for (const char* id : {"CH", "CF"}) {
        const CDCBand* band = FindBand(CString(id));
        if (!band)
            continue;
        for (const auto& item : band->GetItems()) {
            edges.push_back(x0 + item->GetLeft());
            edges.push_back(x0 + item->GetLeft() + item->GetWidth());
        }
        for (const auto& child : band->GetComponents())
            child->CollectColumnEdges(params, edges);
    }
    // Every finished instance: its row-header columns, its title column and
    // its cell columns, side by side from the crosstab's left edge.
    for (const auto& [key, instance] : m_instances) {
        (void)key;
        int x = x0;
        // Both edges are added for each column, so neighbours repeat the shared one: starting at
        // 10, widths 30 and 50 add 10, 40, 40 and 90. The running x carries over from the row
        // headers to the title column and the cells, so the order of the calls below matters.
        auto addColumn = [&](int width) {
            edges.push_back(x);
            x += width;
            edges.push_back(x);
        };
        for (size_t level = 0; level < instance.rowLabels.size(); ++level)
            addColumn(ValueAt(instance.rowHeaderWidths, static_cast<int>(level)));
        if (instance.dataTitleWidth > 0)
            addColumn(instance.dataTitleWidth);
        // An instance without a size adds no cell columns, though its row headers and title column
        // still count.
        const int columns = instance.hasSize ? instance.columnCount : 0;
        for (int c = 0; c < columns; ++c)
            addColumn(ValueAt(instance.columnWidths, c));
    }
}
