// Component elements and the bands, band pages and children inside them.

#include "file/DefinitionLimits.h"
#include "file/LoaderReading.h"
#include "file/XMLManager.h"
#include "repository/CCRBand.h"
#include "repository/component/CChartComponent.h"
#include "repository/component/CCrossTabComponent.h"
#include "repository/component/CGridComponent.h"
#include "repository/component/CMasterDataComponent.h"
#include "repository/component/CSubDataComponent.h"
#include "repository/component/CTableComponent.h"
#include "repository/item/CReportItem.h"
#include "supporter/StringSplit.h"
#include "supporter/ValueConvert.h"

using platform::XmlNode;
using namespace loader;

// The attributes every component element carries.
struct ComponentHead {
    CString type;
    CString id;
    CString sqlid;
    int rx = -1;
    int ry = -1;
    int rwidth = -1;
    int rheight = -1;
    int ly = -1;
    CString caption;
};

namespace {

// Components nest through their bands; a definition nested deeper than any
// report needs is refused before it can exhaust the stack.
constexpr int kMaxComponentDepth = 64;

DataRepetition ReadRepetition(const XmlNode& e) {
    DataRepetition r;
    r.nuplines = Int(e, "nuplines", 1);
    if (r.nuplines < 1)
        r.nuplines = 1;
    r.maxrows = Int(e, "maxrows", 0);
    r.dummy = Int(e, "dummy", 0);
    r.dummypage = Bool(e, "dummypage", 0);
    r.skipcomp = Bool(e, "skipcomp", 0);
    r.nupright = Bool(e, "nupright", 0);
    r.isnupiterationda = Bool(e, "isnupiterationda", 0);
    return r;
}

ChartLink ReadLink(const XmlNode& e, const char* linked, const char* fileName, const char* style,
                   const char* argTag) {
    ChartLink link;
    link.linked = Bool(e, linked, 0);
    link.fileName = Dec(e, fileName);
    link.style = Str(e, style, CString("REPORT"));
    for (const XmlNode& arg : Children(e, argTag))
        link.args[Dec(arg, "name")] = Decode(Text(arg), arg);
    if (link.style == CString("SCRIPT")) {
        // A script call ending in ";" is passed on as one quoted statement.
        link.fileName.Trim();
        if (!link.fileName.IsEmpty() && link.fileName[link.fileName.GetLength() - 1] == u';')
            link.fileName = CString("'") + link.fileName + CString("'");
    }
    return link;
}

CArray<int> ReadSizes(const XmlNode& grid, const char* tag) {
    CArray<int> sizes;
    const XmlNode child = Child(grid, tag);
    if (child.IsNull())
        return sizes;
    StringSplit split(Text(child), CString(";"), false);
    for (int i = 0; i < split.GetCount(); ++i) {
        CheckListedSize(child, split.GetToken(i));
        sizes.Add(StringToInt(split.GetToken(i)));
    }
    return sizes;
}

void MarkTablePageBand(CTableComponent& table, int marker) {
    table.SetPageBandMarker(marker);
    for (const ItemList* list : {&table.GetCells(), &table.GetBItems(), &table.GetFItems()}) {
        for (const auto& item : *list)
            item->SetPageBandMarker(marker);
    }
}

} // namespace

std::unique_ptr<CReportComponent> XMLManager::ReadFormComponents(CReportForm& form, const XmlNode& element,
                                                                 int depth) {
    if (depth > kMaxComponentDepth)
        Fail(ReportLoadError::TooDeep,
             Where(element) + CString(": components are nested more than 64 deep."));
    ComponentHead head;
    head.type = Str(element, "type");
    head.id = Str(element, "id");
    if (head.type.IsEmpty() && head.id.IsEmpty())
        return LeaveOutComponent(element, head.type);
    head.sqlid = Dec(element, "sqlid");
    for (const char* name : {"rx", "ry", "ly"})
        CheckCoordinate(element, name);
    for (const char* name : {"rwidth", "rheight"})
        CheckSize(element, name);
    head.rx = Int(element, "rx", -1);
    head.ry = Int(element, "ry", -1);
    head.rwidth = Int(element, "rwidth", -1);
    head.rheight = Int(element, "rheight", -1);
    head.ly = Int(element, "ly", -1);
    head.caption = Dec(element, "caption");

    std::unique_ptr<CReportComponent> component;
    CBaseComponent* banded = nullptr;
    const CString& type = head.type;
    if (type == CString("BC")) {
        auto c = std::make_unique<CBaseComponent>(type, head.id, head.rx, head.ry, head.rwidth, head.rheight,
                                                  head.ly, head.sqlid);
        banded = c.get();
        component = std::move(c);
    } else if (type == CString("MDC")) {
        auto c =
            std::make_unique<CMasterDataComponent>(type, head.id, head.rx, head.ry, head.rwidth, head.rheight,
                                                   head.ly, head.sqlid, BandList(), ReadRepetition(element));
        banded = c.get();
        component = std::move(c);
    } else if (type == CString("SDC")) {
        const DataRepetition repetition = ReadRepetition(element);
        auto c = std::make_unique<CSubDataComponent>(
            type, head.id, head.rx, head.ry, head.rwidth, head.rheight, head.ly, head.sqlid, BandList(),
            ChildTexts(element, "MdcColumn"), ChildTexts(element, "SdcColumn"), repetition);
        banded = c.get();
        component = std::move(c);
    } else if (type == CString("CROSSTAB")) {
        CStringArray mdc = ChildTexts(element, "MdcColumn");
        CStringArray sdc = ChildTexts(element, "SdcColumn");
        auto c = std::make_unique<CCrossTabComponent>(type, head.id, head.rx, head.ry, head.rwidth,
                                                      head.rheight, head.ly, head.sqlid, BandList(),
                                                      std::move(mdc), std::move(sdc));
        c->SetFilteredData(Bool(element, "filtereddata", 1));
        banded = c.get();
        component = std::move(c);
    } else if (type == CString("CHART")) {
        component = ReadChart(form, element, head);
    } else if (type == CString("TABLE")) {
        component = ReadTable(form, element, head);
    } else if (type == CString("GRID")) {
        component = ReadGrid(form, element, head);
    } else {
        return LeaveOutComponent(element, head.type);
    }
    if (!head.id.IsEmpty() && !m_componentIds.insert(head.id.ToUtf8()).second)
        m_warnings.Add(Where(element) + CString(": another component has the same id; both are kept."));

    component->SetCaption(head.caption);
    if (banded) {
        ReadBands(form, *banded, element, depth);
        if (type == CString("BC") && banded->GetBandCount() < 3) {
            // Only the page bands the definition lacks are added: a second
            // "PH" before the report's own would hide it (and its height)
            // from everything that looks the band up by its id.
            if (!banded->FindBand(CString("PH")))
                banded->InsertBand(0, std::make_unique<CDCBand>(CString("PH"), CString("PRINT HEADER"), 0));
            if (!banded->FindBand(CString("PT"))) {
                const int main = banded->FindBandIndex(CString("MP"));
                banded->InsertBand(main >= 0 ? main + 1 : 2,
                                   std::make_unique<CDCBand>(CString("PT"), CString("PRINT FOOTER"), 0));
            }
            banded->RestackBands();
        }
    }
    if (m_owner && m_owner->IsFastMode() &&
        (type == CString("MDC") || type == CString("SDC") || type == CString("TABLE"))) {
        component->UpdateFastMode();
        if (m_owner->IsLogOn() && type != CString("TABLE"))
            m_owner->WriteLog(FormatString(CString("[%s] FastMode flag : %s\n"), head.id,
                                           component->GetFastFlag() ? "TRUE" : "FALSE"));
    }
    return component;
}

std::unique_ptr<CReportComponent> XMLManager::LeaveOutComponent(const XmlNode& element, const CString& type) {
    m_warnings.Add(Where(element) + CString(": the component type \"") + type.Left(32) +
                   CString("\" is unknown; the component and everything in it are left out."));
    return nullptr;
}

void XMLManager::ReadBands(CReportForm& form, CBaseComponent& component, const XmlNode& element, int depth) {
    const bool crosstab = component.GetType() == CString("CROSSTAB");
    const CString ph("PH");
    const CString pt("PT");
    auto markerOf = [&](const CString& id) { return id == ph ? 0 : id == pt ? 1 : -1; };
    auto markChild = [&component](const CReportComponent& child) {
        if (!child.GetGroupPageUse())
            return;
        if (auto* mdc = dynamic_cast<CMasterDataComponent*>(&component))
            mdc->SetChildGroupPageUse(1);
        else if (component.GetType() == CString("SDC"))
            component.SetGroupPageUse(1);
    };

    for (const XmlNode& b : Children(element, "Band")) {
        const CString id = Str(b, "id");
        const CString title = Str(b, "title");
        const CString groupId = Str(b, "groupid");
        const CString userTitle = Dec(b, "usertitle");
        CheckCoordinate(b, "top");
        CheckSize(b, "height");
        const int top = Int(b, "top", -1);
        const int height = Int(b, "height", -1);
        const int pagebreak = Bool(b, "pagebreak", 0);
        const int iteration = Bool(b, "iteration", 0);
        const int viteration = Bool(b, "viteration", 1);
        const int hiteration = Bool(b, "hiteration", 1);
        int fixedposition = Bool(b, "fixedposition", 0);
        if (Bool(b, "fixedfooter", 0))
            fixedposition = 1;
        const int skipbandheight = Int(b, "skipbandheight", 0);
        const int showfirstpage = Bool(b, "showfirstpage", 0);

        CStringArray groupColumns = ChildTexts(b, "GroupColumn");
        SortColumnList sortColumns;
        for (const XmlNode& s : Children(b, "SortColumn"))
            sortColumns.push_back(std::make_unique<CSortColumn>(Decode(Text(s), s), Str(s, "dir")));
        CStringArray suppColumns = ChildTexts(b, "SuppColumn");
        const int expandable = Bool(b, "expandable", 0);
        const int comppagebreak = Bool(b, "comppagebreak", 0);

        ExpressionMap expressions;
        int heightExpression = 0;
        for (const XmlNode& x : Children(b, "BandExpr")) {
            const CString code = Str(x, "prop");
            expressions.insert_or_assign(code, ExpressionTree(Decode(Text(x), x), m_parser));
            if (code == CString("3"))
                heightExpression = 1;
        }

        std::unique_ptr<CDCBand> band;
        if (crosstab) {
            band = std::make_unique<CCRBand>(id, title, groupId, top, height, std::move(groupColumns),
                                             std::move(sortColumns), std::move(suppColumns), pagebreak,
                                             iteration, expandable, comppagebreak, viteration, hiteration);
        } else {
            band = std::make_unique<CDCBand>(id, title, groupId, top, height, std::move(groupColumns),
                                             std::move(sortColumns), std::move(suppColumns), pagebreak,
                                             iteration, expandable, comppagebreak, fixedposition,
                                             std::move(expressions));
            band->SetSkipBandHeight(skipbandheight);
            band->SetShowFirstPage(showfirstpage);
        }
        CDCBand* bandPtr = band.get();
        component.AppendBand(std::move(band));
        const int position = component.GetBandCount() - 1;
        const int marker = markerOf(id);

        for (const XmlNode& i : Children(b, "Item")) {
            std::unique_ptr<CReportItem> item = ReadFormItems(form, i);
            if (!item)
                continue;
            if (marker >= 0)
                item->SetPageBandMarker(marker);
            if (item->UsesGroupPage())
                component.SetGroupPageUse(1);
            component.AddBandItem(position, std::move(item));
        }

        const int curediting = Int(b, "curediting", 1);
        bandPtr->SetBackColor(Color(b, "bgcolor", 0xFFFFFF));
        bandPtr->SetUserTitle(userTitle);

        const std::vector<XmlNode> pages = Children(b, "BandPage");
        BandPageList pageList;
        for (const XmlNode& p : pages) {
            auto page = std::make_unique<CBandPage>(bandPtr->GetHeight(), Bool(p, "condrawing", 0));
            page->SetName(Dec(p, "usertitle"));
            pageList.push_back(std::move(page));
        }
        bandPtr->SetBandPages(std::move(pageList));

        for (const XmlNode& c : Children(b, "Comp")) {
            std::unique_ptr<CReportComponent> child = ReadFormComponents(form, c, depth + 1);
            if (!child)
                continue;
            if (marker >= 0) {
                if (auto* table = dynamic_cast<CTableComponent*>(child.get()))
                    MarkTablePageBand(*table, marker);
            }
            markChild(*child);
            AddChildComponent(&component, position, std::move(child));
        }

        for (size_t p = 0; p < pages.size(); ++p) {
            for (const XmlNode& i : Children(pages[p], "Item")) {
                std::unique_ptr<CReportItem> item = ReadFormItems(form, i);
                if (!item)
                    continue;
                if (item->UsesGroupPage())
                    component.SetGroupPageUse(1);
                component.AddBandPageItem(position, std::move(item), static_cast<int>(p));
            }
            for (const XmlNode& c : Children(pages[p], "Comp")) {
                std::unique_ptr<CReportComponent> child = ReadFormComponents(form, c, depth + 1);
                if (!child)
                    continue;
                markChild(*child);
                AddChildComponentToPage(&component, position, std::move(child), static_cast<int>(p));
            }
        }

        bandPtr->SetCurEditing(curediting);
        bandPtr->SetHeightExpressionFlag(heightExpression);
        if (m_owner && m_owner->IsFastMode())
            bandPtr->UpdateFastMode();
    }
}

std::unique_ptr<CReportComponent> XMLManager::ReadChart(CReportForm& form, const XmlNode& element,
                                                        const ComponentHead& head) {
    ChartColumns columns;
    columns.mdcColumns = ChildTexts(element, "MdcColumn");
    columns.sdcColumns = ChildTexts(element, "SdcColumn");
    ItemList items;
    for (const XmlNode& i : Children(element, "Item")) {
        if (std::unique_ptr<CReportItem> item = ReadFormItems(form, i))
            items.push_back(std::move(item));
    }
    columns.categoryColumnName = Dec(element, "categorycolumnname");
    const CString yColumnName = Dec(element, "ycolumnname");
    columns.seriesColumnName = Dec(element, "seriescolumnname");
    columns.mseriesColumnName = Dec(element, "mseriescolumnname");
    for (const XmlNode& v : Children(element, "ValueColumn")) {
        columns.valueColumnNames.Add(Dec(v, "name"));
        columns.valueColumnAliases.Add(Dec(v, "alias"));
    }
    ChartLink link = ReadLink(element, "linked", "linkfilename", "linkstyle", "LinkArg");
    ChartLink xlink = ReadLink(element, "xlinked", "xlinkfilename", "xlinkstyle", "xLinkArg");

    std::unique_ptr<IChartModel> chart;
    if (m_chartReader) {
        try {
            chart = m_chartReader(element, head.rwidth, head.rheight, m_warnings);
        } catch (const CMemoryException&) {
            throw;
        } catch (const CException& e) {
            Fail(e.GetStatus() == E_POINTER ? ReportLoadError::MissingElement : ReportLoadError::BadValue,
                 Where(element) + CString(": the chart definition cannot be read: ") + e.GetErrorMessage() +
                     CString("."));
        } catch (const ComError& e) {
            Fail(e.Error() == E_POINTER ? ReportLoadError::MissingElement : ReportLoadError::Internal,
                 Where(element) +
                     FormatString(CString(": the chart definition cannot be read (DOM error 0x%08x)."),
                                  static_cast<uint32_t>(e.Error())));
        }
        if (chart && !columns.seriesColumnName.IsEmpty())
            chart->SetSeriesBound(1);
    }
    auto component = std::make_unique<CChartComponent>(
        head.type, head.id, head.rx, head.ry, head.rwidth, head.rheight, head.ly, head.sqlid,
        std::move(columns), std::move(chart), std::move(items), std::move(link), std::move(xlink));
    component->SetYColumnName(yColumnName);
    return component;
}

std::unique_ptr<CReportComponent> XMLManager::ReadTable(CReportForm& form, const XmlNode& element,
                                                        const ComponentHead& head) {
    auto table = std::make_unique<CTableComponent>(head.type, head.id, head.rx, head.ry, head.rwidth,
                                                   head.rheight, head.ly);
    const int bandSizeControl = Bool(element, "bandsizecontrol", 0);
    table->SetBandSizeControl(bandSizeControl);
    table->SetSkipRow(Bool(element, "skiprow", 0));
    for (const XmlNode& p : Children(element, "LineProperty"))
        table->AddLineProperty(std::make_unique<CTableLineProperty>(Str(p, "type"), Decode(Text(p), p),
                                                                    Str(p, "itemids"), m_parser));

    for (const XmlNode& i : Children(element, "Item")) {
        std::unique_ptr<CReportItem> item = ReadFormItems(form, i);
        if (!item)
            continue;
        if (item->UsesGroupPage())
            table->SetGroupPageUse(1);
        table->AddItem(std::move(item));
    }
    for (const char* tag : {"BItem", "FItem"}) {
        const bool before = tag[0] == 'B';
        for (const XmlNode& i : Children(element, tag)) {
            std::unique_ptr<CReportItem> item = ReadFormItems(form, i);
            if (!item)
                continue;
            item->SetTableEdgeItem(1);
            if (item->UsesGroupPage())
                table->SetGroupPageUse(1);
            if (before)
                table->AddBItem(std::move(item));
            else
                table->AddFItem(std::move(item));
        }
    }
    table->SetLinesCoverCells(0);

    if (head.ry == 0 && bandSizeControl) {
        int total = 0;
        for (int k = static_cast<int>(table->GetLineProperties().size()) - 1; k >= 0; --k) {
            const CStringArray ids = table->GetLineProperties()[static_cast<size_t>(k)]->GetItemIds();
            bool allCells = true;
            for (const CString& id : ids) {
                bool found = false;
                for (const auto& cell : table->GetCells()) {
                    if (cell->GetId() == id) {
                        found = true;
                        break;
                    }
                }
                if (!found) {
                    allCells = false;
                    break;
                }
            }
            if (!allCells) {
                table->RemoveLineProperty(k);
                continue;
            }
            total += ids.GetSize();
        }
        if (table->GetCellCount() <= total)
            table->SetLinesCoverCells(1);
    }
    return table;
}

std::unique_ptr<CReportComponent> XMLManager::ReadGrid(CReportForm& form, const XmlNode& element,
                                                       const ComponentHead& head) {
    auto grid = std::make_unique<CGridComponent>(
        CString("GRID"), head.id, head.rx, head.ry, head.rwidth, head.rheight, head.ly, head.sqlid,
        Int(element, "maxrows", 0), Int(element, "dummy", 0), Bool(element, "skipcomp", 0));
    grid->SetGridTitleVisibleType(Int(element, "gridtitlevisibletype", -1));
    grid->SetStartGridTitleIndex(Int(element, "startgridtitleindex", -1));
    grid->SetEndGridTitleIndex(Int(element, "endgridtitleindex", -1));
    grid->SetStartDataIndex(Int(element, "startdataindex", -1));
    grid->SetEndDataIndex(Int(element, "enddataindex", -1));
    // A grid without sizes gets empty lists rather than a half-built grid.
    grid->SetCellWidths(ReadSizes(element, "CellWidths"));
    grid->SetCellHeights(ReadSizes(element, "CellHeights"));
    grid->SetMdcColumns(ChildTexts(element, "MdcColumn"));
    grid->SetSdcColumns(ChildTexts(element, "SdcColumn"));

    const std::vector<XmlNode> groupElements = Descendants(element, "GridGroup");
    GridGroupMap groups;
    int key = static_cast<int>(groupElements.size());
    for (const XmlNode& g : groupElements) {
        CStringArray columns;
        for (const XmlNode& c : Descendants(g, "GroupColumn"))
            columns.Add(Decode(Text(c), c));
        auto group = std::make_unique<CGridGroupInfo>(Str(g, "groupid"), std::move(columns));
        group->SetStartHeaderIndex(Int(g, "startheaderindex", -1));
        group->SetEndHeaderIndex(Int(g, "endheaderindex", -1));
        group->SetStartFooterIndex(Int(g, "startfooterindex", -1));
        group->SetEndFooterIndex(Int(g, "endfooterindex", -1));
        group->SetHeaderVisible(Bool(g, "headervisible", 0));
        group->SetFooterVisible(Bool(g, "footervisible", 0));
        group->SetHeaderRepeat(Bool(g, "headerrepeat", 0));
        group->SetFooterRepeat(Bool(g, "footerrepeat", 0));
        group->SetPageBreak(Bool(g, "pagebreak", 0));
        groups.insert_or_assign(FormatString(CString("GF%d"), key), std::move(group));
        --key;
    }
    grid->SetGroups(std::move(groups));

    for (const XmlNode& i : Children(element, "Item")) {
        std::unique_ptr<CReportItem> item = ReadGridCellItem(form, i);
        if (!item)
            continue;
        if (item->UsesGroupPage())
            grid->SetGroupPageUse(1);
        grid->GetItems().push_back(std::move(item));
    }
    return grid;
}
