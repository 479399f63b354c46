// Crosstabs that a designer or a data set can break: each is prepared as a
// page pass prepares it and must give its defined result, never a crash or
// a read outside what it holds (the test programs run under the address
// and undefined-behaviour sanitizers). Also the master instances: their
// keys, their rows and their cache.

#include <gtest/gtest.h>

#include <string>

#include "CrosstabTestSupport.h"

namespace {

using zeltest::CrosstabDefinition;
using zeltest::CrosstabItem;

const char* const kRows = "R1,R2,C1,C2,V,W\nA,a,X,x,1,p\nB,b,Y,y,2,q\nA,b,X,y,3,r\n";

std::string Header() {
    return CrosstabItem("CRHEADER", "HEAD", 0, 0, 50, 20);
}
std::string Column(int level, const char* column) {
    const std::string l = std::to_string(level);
    return CrosstabItem("CRCOLUMN", "COL" + l, 50, 20 * level, 110, 20 * level + 20,
                        std::string("colname=\":") + column + "\" index=\"" + l + "\" sort=\"ASC\"");
}
std::string Row(int level, const char* column) {
    const std::string l = std::to_string(level);
    return CrosstabItem("CRROW", "ROW" + l, 50 * level, 20, 50 * level + 50, 40,
                        std::string("colname=\":") + column + "\" index=\"" + l + "\" sort=\"ASC\"");
}
std::string Data(const char* formula, const char* cref = "CRCOLUMN0", const char* rref = "CRROW0") {
    return CrosstabItem("CRDATA", "DATA0", 50, 20, 110, 40,
                        std::string("colname=\"") + formula + "\" index=\"0\" crefitem=\"" + cref +
                            "\" rrefitem=\"" + rref + "\"");
}
std::string Totals() {
    return CrosstabItem("CRSUMHEADER", "CT0", 200, 0, 260, 20, "index=\"0\" refitem=\"CRCOLUMN0\"") +
           CrosstabItem("CRSUMHEADER", "RT0", 0, 100, 50, 120, "index=\"0\" refitem=\"CRROW0\"");
}

struct Prepared {
    std::unique_ptr<zeltest::LayoutRun> run;
    CCrossTabComponent* crosstab = nullptr;
};

Prepared Prepare(const CrosstabDefinition& definition, const char* csv = kRows) {
    Prepared p;
    p.run = std::make_unique<zeltest::LayoutRun>(zeltest::CrosstabReportText(definition));
    EXPECT_TRUE(p.run->status.Ok()) << p.run->status.message.ToUtf8();
    p.run->AddCsvText("Q", csv);
    p.run->form.GetRootComponent()->ResolveMetaColumns(&p.run->form);
    p.crosstab = zeltest::FindCrosstab(*p.run);
    return p;
}

bool EveryCellEmpty(const CCrossTabComponent& c) {
    for (const auto& row : c.GetCells()) {
        for (const CString& cell : row) {
            if (!cell.IsEmpty())
                return false;
        }
    }
    return true;
}

TEST(CrosstabBroken, DefinitionsThatLackAPart) {
    struct Case {
        const char* name;
        std::string items;
        int rows;
        int columns;
        bool empty;
    } cases[] = {
        // No data field: one line per position, and the totals add nothing.
        {"no data field", Header() + Column(0, "C1") + Row(0, "R1") + Totals(), 3, 3, false},
        // Without row or column fields no value is collected.
        {"no row field", Header() + Column(0, "C1") + Data("sum(:V)") + Totals(), 1, 3, true},
        {"no column field", Header() + Row(0, "R1") + Data("sum(:V)") + Totals(), 3, 1, true},
        {"nothing", std::string(), 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CrosstabDefinition definition;
        definition.items = c.items;
        Prepared p = Prepare(definition);
        ASSERT_NE(p.crosstab, nullptr);
        p.crosstab->PreparePass(&p.run->form, nullptr);
        EXPECT_EQ(p.crosstab->GetRowCount(), c.rows);
        EXPECT_EQ(p.crosstab->GetColumnCount(), c.columns);
        EXPECT_EQ(EveryCellEmpty(*p.crosstab), c.empty);
        EXPECT_EQ(static_cast<int>(p.crosstab->GetRowDataIndex().size()), p.crosstab->GetRowCount());
        EXPECT_EQ(static_cast<int>(p.crosstab->GetColumnDataIndex().size()), p.crosstab->GetColumnCount());
        // References outside the grid read empty or "0", never past it.
        p.crosstab->SetLineCursor(p.crosstab->GetRowCount());
        EXPECT_EQ(p.crosstab->ResolveReference(&p.run->form, CString(u"RDINDEX")), CString());
        EXPECT_EQ(p.crosstab->ResolveReference(&p.run->form, CString(u"ROW1")), CString());
        EXPECT_EQ(p.crosstab->GetCellText(-1, 0), CString(u"0"));
        EXPECT_EQ(p.crosstab->GetCellText(p.crosstab->GetRowCount(), 0), CString(u"0"));
    }
}

TEST(CrosstabBroken, NoBandNoRowsNoQuery) {
    {
        SCOPED_TRACE("no band CM");
        zeltest::LayoutRun run(
            "<ZelReport VERSION=\"4.0\"><General/><PageInfo/><FontInfos><FontInfo name=\"Arial\" size=\"10\" "
            "style=\"0\"/></FontInfos><BorderInfos><BorderInfo/></BorderInfos><BC type=\"BC\" "
            "id=\"ROOT\"><Band "
            "id=\"PH\" height=\"20\"/><Band id=\"MP\" height=\"700\"><Comp type=\"CROSSTAB\" id=\"X\" "
            "sqlid=\"\" "
            "rx=\"0\" ry=\"0\" rwidth=\"500\" rheight=\"300\" ly=\"0\"/></Band><Band id=\"PT\" "
            "height=\"20\"/></BC>"
            "</ZelReport>");
        ASSERT_TRUE(run.status.Ok()) << run.status.message.ToUtf8();
        run.form.GetRootComponent()->ResolveMetaColumns(&run.form);
        CCrossTabComponent* crosstab = zeltest::FindCrosstab(run);
        ASSERT_NE(crosstab, nullptr);
        crosstab->PreparePass(&run.form, nullptr);
        EXPECT_EQ(crosstab->GetSharedRows()->size(), 0u) << "an empty query id loads no rows";
        EXPECT_TRUE(crosstab->GetCells().empty() || EveryCellEmpty(*crosstab));
    }
    {
        SCOPED_TRACE("no rows");
        CrosstabDefinition definition;
        definition.items = Header() + Column(0, "C1") + Row(0, "R1") + Data("sum(:V)") + Totals();
        Prepared p = Prepare(definition, "R1,R2,C1,C2,V,W\n");
        p.crosstab->PreparePass(&p.run->form, nullptr);
        EXPECT_EQ(p.crosstab->GetRowCount(), 0);
        EXPECT_EQ(p.crosstab->GetColumnCount(), 0);
        EXPECT_TRUE(p.crosstab->GetRowLabels().empty());
        EXPECT_FALSE(p.crosstab->GetInstances().at(CString(u"ALL")).hasSize);
    }
}

TEST(CrosstabBroken, AReferenceCycleResolvesToEmpty) {
    // The data field reads an item whose value reads the item itself.
    CrosstabDefinition definition;
    definition.items = Header() + Column(0, "C1") + Row(0, "R1") + Data("sum(:[I]LOOP)") + Totals() +
                       CrosstabItem("TEXT", "LOOP", 300, 300, 350, 320, "", ":[I]LOOP");
    Prepared p = Prepare(definition);
    p.crosstab->PreparePass(&p.run->form, nullptr);
    ASSERT_EQ(p.crosstab->GetRowCount(), 3);
    EXPECT_EQ(p.crosstab->GetCells()[0][0], CString(u"0"));
    EXPECT_EQ(p.crosstab->ResolveReference(&p.run->form, CString(u"[I]LOOP")), CString());
}

TEST(CrosstabBroken, AFullGridTooLargeToHoldFailsWithAClearError) {
    // 3,000 distinct values on each of two levels per axis: some 9,000,000
    // lines each way.
    std::string csv = "R1,R2,C1,C2,V,W\n";
    for (int i = 0; i < 3000; ++i) {
        const std::string v = std::to_string(i);
        csv += v + "," + v + "," + v + "," + v + ",1,\n";
    }
    CrosstabDefinition definition;
    definition.attributes = "filtereddata=\"false\"";
    definition.items = Header() + Column(0, "C1") + Column(1, "C2") + Row(0, "R1") + Row(1, "R2") +
                       Data("sum(:V)", "CRCOLUMN1", "CRROW1") + Totals();
    Prepared p = Prepare(definition, csv.c_str());
    try {
        p.crosstab->PreparePass(&p.run->form, nullptr);
        ADD_FAILURE() << "the grid was built";
    } catch (const CrosstabError& e) {
        EXPECT_NE(std::string(e.what()).find("Crosstab \"X\": "), std::string::npos) << e.what();
    }
}

TEST(CrosstabMasters, EachMasterValueIsAnInstanceOfItsOwn) {
    CrosstabDefinition definition;
    definition.items = Header() + Column(0, "C1") + Row(0, "R1") + Data("sum(:V)") + Totals();
    definition.links = "<MdcColumn>K</MdcColumn><SdcColumn>K</SdcColumn>";
    definition.columns = {"K", "R1", "C1", "V"};
    definition.masterColumns = {"K"};
    // Master keys "AB"+"C" and "A"+"BC" would join to one text.
    Prepared p = Prepare(definition, "K,R1,C1,V\nA,r,c,1\nB,r,c,2\nB,s,c,4\nA,s,d,8\n");
    auto prepare = [&](std::initializer_list<const char*> values) {
        CStringArray list;
        for (const char* v : values)
            list.Add(CString(v));
        p.crosstab->PreparePass(&p.run->form, &list);
    };
    EXPECT_NE(CCrossTabComponent::MakeMasterKey(nullptr), CCrossTabComponent::MakeMasterKey(nullptr) + u"x");
    CStringArray ab{CString(u"AB"), CString(u"C")};
    CStringArray a{CString(u"A"), CString(u"BC")};
    EXPECT_NE(CCrossTabComponent::MakeMasterKey(&ab), CCrossTabComponent::MakeMasterKey(&a));
    CStringArray empty;
    EXPECT_EQ(CCrossTabComponent::MakeMasterKey(&empty), CString(u"ALL"));

    prepare({"B"});
    ASSERT_EQ(p.crosstab->GetRowCount(), 3);
    EXPECT_EQ(p.crosstab->GetCells()[2][1].Left(1), CString(u"6"));
    prepare({"Z"});
    EXPECT_EQ(p.crosstab->GetRowCount(), 0) << "a master without rows shows nothing of the one before";
    prepare({"A"});
    ASSERT_EQ(p.crosstab->GetRowCount(), 3);
    EXPECT_EQ(p.crosstab->GetColumnCount(), 3);
    // Empty master values select every row.
    CStringArray none;
    p.crosstab->PreparePass(&p.run->form, &none);
    EXPECT_EQ(p.crosstab->GetMasterKey(), CString(u"ALL"));
    EXPECT_EQ(p.crosstab->GetRowList().size(), 6u) << "two run starts and four rows";
    EXPECT_EQ(p.crosstab->GetInstances().size(), 4u);

    // A second pass of a key restores it from the cache, even after the
    // rows it was built from are gone.
    prepare({"B"});
    EXPECT_EQ(p.crosstab->GetCells()[2][1].Left(1), CString(u"6"));
    const std::unique_ptr<CReportComponent> clone = p.crosstab->Clone();
    auto* copy = dynamic_cast<CCrossTabComponent*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetSharedRows(), p.crosstab->GetSharedRows());
    EXPECT_EQ(copy->GetInstances().size(), 4u);
}

} // namespace
