// Charts in a page document: every chart element is written, read back and
// written again unchanged; nothing is left out for being a default; a merge
// renames every resource id a chart names; and a chart naming a resource the
// document lacks stops the load.

#include <gtest/gtest.h>

#include "document/DocumentTestSupport.h"
#include "document/IZrfPictureSource.h"
#include "document/ZelChartComponent.h"
#include "platform/Notifier.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

using namespace zeldoctest;

namespace {

// The keys come from the document that holds the chart; a load stops at a key that no resource
// has, so the fillers cannot make keys up.
struct ChartTestIds {
    CString font;
    CString line;
    CString color;
};

// Every attribute of the table away from its absent value, texts with
// characters XML must escape, so that a value lost or swapped on the way
// shows. Ids name real resources.
template <class T>
void ChartFillAll(std::type_identity_t<T>& object, ZelChartAttrs<T> attrs, const ChartTestIds& ids,
                  int seed) {
    // n rises before it is used, so the first attribute gets seed + 1 and each later one the next
    // number. An int whose absent value equals its number takes one more instead: absent 2 at n =
    // 2 gives 3. A bool is set to the opposite of its absent value.
    int n = seed;
    for (const ZelChartAttr<T>& attr : attrs) {
        ++n;
        std::visit(zelchart_detail::Overload{
                       [&](int T::*m) { object.*m = attr.absent == n ? n + 1 : n; },
                       [&](bool T::*m) { object.*m = attr.absent == 0; },
                       [&](CString T::*m) {
                           // A string that names a resource gets a real key of that kind; the
                           // others get the attribute's own name, with a leading space, markup
                           // characters and quotes.
                           switch (attr.resource) {
                           case ZelResourceKind::Font:
                               object.*m = ids.font;
                               break;
                           case ZelResourceKind::Line:
                               object.*m = ids.line;
                               break;
                           case ZelResourceKind::Color:
                               object.*m = ids.color;
                               break;
                           case ZelResourceKind::None:
                               object.*m = FormatString(u" %s <&> \"%d\"", CString(attr.name), n);
                               break;
                           }
                       },
                   },
                   attr.field);
    }
}

// Each attribute in T's table is written, so a value that a test picks by hand has to be set after
// this call. The seeds the callers pass lie apart to keep the numbers of different parts apart
// too.
template <class T> T& ChartFilled(T& part, const ChartTestIds& ids, int seed) {
    ChartFillAll(part, T::Attributes(), ids, seed);
    return part;
}

template <class T> std::unique_ptr<T> ChartFilledPart(const ChartTestIds& ids, int seed) {
    auto part = std::make_unique<T>();
    ChartFilled(*part, ids, seed);
    return part;
}

// One page with one chart component holding every chart element kind, each
// at values that are not its absent ones.
std::unique_ptr<ZelDoc> BuildChartDocument() {
    auto doc = std::make_unique<ZelDoc>();
    ZelPage* page = doc->AddPage();
    const ChartTestIds ids{doc->AddFont(u"Arial", 1, 9), doc->AddLine(2, 3, doc->AddColor(RGB(1, 2, 3))),
                           doc->AddColor(RGB(200, 10, 10))};
    page->AddFontId(ids.font);
    page->AddLineId(ids.line);
    page->AddColorId(ids.color);

    auto component = std::make_unique<ZelChartComponent>();
    // doc is a plain back pointer that owns nothing; component and chart each get theirs by hand
    // here.
    component->doc = doc.get();
    ChartFilled(*component, ids, 0);
    component->linkargs = {{u"year", u"2026"}, {u"region", u"  north & <south> "}};
    component->items.Add(MakeText(*doc, u"over", 5, 6, u"note"));

    auto chart = std::make_unique<ZelChart>();
    chart->doc = doc.get();
    ChartFilled(*chart, ids, 100);
    chart->categorysort = 2;
    // More than a chart model uses: all stay in the document.
    for (int i = 0; i < ZelChart::kSeriesColors + 2; ++i)
        chart->seriesColorIds.push_back(doc->AddColor(RGB(i, 0, 40)));
    chart->graphs.Add(ChartFilledPart<ZelGraph>(ids, 200));
    chart->graphs.Add(ChartFilledPart<ZelGraph>(ids, 300));
    // A graph sums unless told otherwise, so the filler has switched both graphs to false. One is
    // switched back, which puts both values in the file.
    chart->graphs.GetAt(0)->autosum = true;
    for (int kind = 0; kind < 4; ++kind) {
        chart->axes.Add(ChartFilledPart<ZelAxis>(ids, 400 + 50 * kind));
        // Overwrites the filled type so that the four axes have the types 0 to 3 in order.
        chart->axes.GetAt(kind)->type = kind;
    }
    ChartFilled(*chart->title, ids, 700);
    ChartFilled(*chart->dataLabel, ids, 720);
    ChartFilled(*chart->categoryLabel, ids, 740);
    ChartFilled(*chart->grid, ids, 760);
    ChartFilled(*chart->legend, ids, 780);
    chart->hlines.Add(ChartFilledPart<ZelHorizontalLine>(ids, 800));
    chart->hlines.Add(ChartFilledPart<ZelHorizontalLine>(ids, 820));
    chart->vlines.Add(ChartFilledPart<ZelVerticalLine>(ids, 840));
    // Two conditions are fewer than the fifteen a saved chart carries, so saving has to fill up
    // the rest.
    chart->colorInfo->Add(u"255", u"value > 10");
    chart->colorInfo->Add(u"65280", u"value < 0 & \"x\"");
    chart->categoryNames = std::vector<CString>{u"Q1", u"", u" Q3 "};
    chart->seriesNames = std::vector<CString>{u"Sales", u"Costs"};
    chart->seriesGroupNames = std::vector<CString>{u"Sales"};
    chart->valueTable = std::vector<std::vector<CString>>{{u"1", u"2.5", u""}, {u"3", u"-4", u"5"}};
    // The second row has no values at all and must still come back as a row.
    chart->extraValueTable = std::vector<std::vector<CString>>{{u"7", u"", u"9"}, {}};
    component->chart = std::move(chart);
    page->AddChartComponent(std::move(component));
    return doc;
}

// Pages count from 1 and charts from 0. The reference is valid only as long as the document; when
// a test passes a temporary document, that lasts to the end of the statement.
ZelChartComponent& FirstChart(const ZelDoc& doc, int page = 1) {
    return *doc.GetPage(page)->charts.GetAt(0);
}

// The names of the element's children, each run of one name once.
std::vector<CString> ChildRuns(const CXmlNodeWrapper& node) {
    std::vector<CString> runs;
    for (int i = 0; i < node.GetChildCount(); ++i) {
        CString name = node.GetChild(i).GetName();
        if (runs.empty() || runs.back() != name)
            runs.push_back(name);
    }
    return runs;
}

ZrfLoadResult LoadChartPage(const CString& components) {
    return ZelDoc::LoadZrfText(
        u"<Doc pagecount=\"1\"><Fontobj id=\"f\" name=\"Arial\" style=\"0\" size=\"9\"/>"
        u"<Page pagenum=\"1\">" +
        components + u"</Page></Doc>");
}

std::vector<CString> ChartIdsOf(const ZelChart& chart) {
    std::vector<CString> ids;
    // The ids are copied in the order of the visit, so two lists can be compared one by one, and a
    // list taken before a merge keeps the old ids.
    chart.VisitResources([&](ZelResourceKind, const CString& id) { ids.push_back(id); });
    return ids;
}

} // namespace

// Three texts are compared: the built document's, the one after a first load, and the one after a
// second. The last two must be equal; the first may differ only in what reading drops.
TEST(ZrfChart, EveryElementKindSurvivesSavingTwice) {
    const std::string first = BuildChartDocument()->SaveZrfXml();
    ZrfLoadResult once = ZelDoc::LoadZrfText(CString::FromUtf8(first));
    ASSERT_TRUE(once) << once.detail.ToUtf8();
    const std::string second = once.root->SaveZrfXml();
    ZrfLoadResult twice = ZelDoc::LoadZrfText(CString::FromUtf8(second));
    ASSERT_TRUE(twice) << twice.detail.ToUtf8();
    EXPECT_EQ(twice.root->SaveZrfXml(), second);

    // On the way only the series-group names are lost: they are not read.
    std::string expected = first;
    const std::string groups = "<MSeries><Value>Sales</Value></MSeries>";
    // The search has to succeed, since replacing at a position not found would throw.
    ASSERT_NE(expected.find(groups), std::string::npos);
    expected.replace(expected.find(groups), groups.size(), "<MSeries/>");
    EXPECT_EQ(second, expected);

    const ZelChartComponent& component = FirstChart(*once.root);
    EXPECT_EQ(component.linkargs.at(u"region"), u"  north & <south> ");
    ASSERT_EQ(component.items.GetCount(), 1);
    EXPECT_EQ(component.items.GetAt(0)->id, u"over");
    const ZelChart& chart = *component.chart;
    EXPECT_EQ(chart.categorysort, 2);
    // kSeriesColors + 2: the two beyond what a chart model uses are read back as well.
    EXPECT_EQ(chart.seriesColorIds.size(), 32u);
    EXPECT_TRUE(chart.graphs.GetAt(0)->autosum);
    EXPECT_FALSE(chart.graphs.GetAt(1)->autosum);
    EXPECT_EQ(chart.axes.GetAt(3)->type, 3);
    // The two conditions, then the filler up to fifteen.
    ASSERT_EQ(chart.colorInfo->GetCount(), ZelColorInfo::kMinConditions);
    EXPECT_EQ(chart.colorInfo->expressions[1], u"value < 0 & \"x\"");
    EXPECT_EQ(chart.colorInfo->colors[2], u"14255935");
    EXPECT_EQ(chart.colorInfo->expressions[2], u"");
    EXPECT_EQ(chart.categoryNames, (std::vector<CString>{u"Q1", u"", u" Q3 "}));
    ASSERT_TRUE(chart.valueTable);
    EXPECT_EQ((*chart.valueTable)[1], (std::vector<CString>{u"3", u"-4", u"5"}));
    EXPECT_FALSE(chart.seriesGroupNames);
    // The points' second values, an empty row among them, and the series a
    // minor graph draws on which axis.
    EXPECT_EQ(chart.extraValueTable, (ZelChart::Table{{u"7", u"", u"9"}, {}}));
    // The absent values are -1 and 2; anything else shows that the filled numbers came through.
    EXPECT_NE(chart.graphs.GetAt(1)->minorseriesindex, -1);
    EXPECT_NE(chart.graphs.GetAt(1)->minoraxisindex, 2);

    CXmlDocumentWrapper xml;
    ASSERT_TRUE(xml.LoadBytes(first));
    CXmlNodeWrapper node = xml.AsNode().SelectSingleNode(u"Page").SelectSingleNode(u"Chartcomponent");
    EXPECT_EQ(ChildRuns(node), (std::vector<CString>{u"Linkarg", u"Item", u"Chart"}));
    EXPECT_EQ(ChildRuns(node.SelectSingleNode(u"Chart")),
              (std::vector<CString>{u"Foreground", u"Graph", u"Axis", u"Title", u"Datalabel",
                                    u"Categorylabel", u"Grid", u"Legend", u"Hline", u"Vline", u"Colorinfo",
                                    u"Category", u"Series", u"MSeries", u"Data", u"Extra"}));
}

TEST(ZrfChart, AbsentElementsAndAttributesReadAsTheirAbsentValues) {
    // The first Chart leaves parts out; the second component has no Chart at all.
    ZrfLoadResult loaded = LoadChartPage(u"<Chartcomponent id=\"c\"><Chart categorysort=\"2\">"
                                         u"<Graph type=\"12\"/><Category/><Series><Value>s</Value></Series>"
                                         u"<Data/></Chart></Chartcomponent>"
                                         u"<Chartcomponent id=\"bare\"/>");
    ASSERT_TRUE(loaded) << loaded.detail.ToUtf8();
    const ZelChartComponent& component = FirstChart(*loaded.root);
    EXPECT_EQ(component.linkstyle, u"");
    EXPECT_FALSE(component.linked);
    const ZelChart& chart = *component.chart;
    EXPECT_EQ(chart.categorysort, 2);
    ASSERT_EQ(chart.graphs.GetCount(), 1);
    EXPECT_EQ(chart.graphs.GetAt(0)->type, 12);
    // The values whose absence does not read as zero: a graph sums, is bound
    // to no series and lies on the second axis.
    EXPECT_TRUE(chart.graphs.GetAt(0)->autosum);
    EXPECT_EQ(chart.graphs.GetAt(0)->minorseriesindex, -1);
    EXPECT_EQ(chart.graphs.GetAt(0)->minoraxisindex, 2);
    EXPECT_FALSE(chart.extraValueTable);
    EXPECT_FALSE(chart.title->visible);
    EXPECT_EQ(chart.legend->position, 0);
    EXPECT_EQ(chart.grid->lineid, u"");
    EXPECT_FALSE(chart.dataLabel->visible);
    EXPECT_FALSE(chart.categoryLabel->visible);
    // Filling up to fifteen conditions happens on saving, not on loading: with no Colorinfo in the
    // file none is made up here.
    EXPECT_EQ(chart.colorInfo->GetCount(), 0);
    // An empty list reads as no list at all.
    EXPECT_FALSE(chart.categoryNames);
    EXPECT_EQ(chart.seriesNames, std::vector<CString>{u"s"});
    EXPECT_FALSE(chart.valueTable);

    const ZelChartComponent& bare = *loaded.root->GetPage(1)->charts.GetAt(1);
    EXPECT_EQ(bare.chart, nullptr);
}

TEST(ZrfChart, DefaultsAreWrittenToo) {
    ZelDoc doc;
    ZelPage* page = doc.AddPage();
    auto component = std::make_unique<ZelChartComponent>();
    component->chart = std::make_unique<ZelChart>();
    component->chart->graphs.Add(std::make_unique<ZelGraph>());
    page->AddChartComponent(std::move(component));
    CXmlDocumentWrapper xml;
    ASSERT_TRUE(xml.LoadBytes(doc.SaveZrfXml()));
    CXmlNodeWrapper node = xml.AsNode().SelectSingleNode(u"Page").SelectSingleNode(u"Chartcomponent");
    EXPECT_TRUE(node.HasAttribute(u"linkstyle"));
    // loadtype is the exception: it is read, as the picture test shows, but not written.
    EXPECT_FALSE(node.HasAttribute(u"loadtype"));
    CXmlNodeWrapper chart = node.SelectSingleNode(u"Chart");
    EXPECT_EQ(chart.SelectSingleNode(u"Graph").GetAttributeText(u"autosum"), u"1");
    CXmlNodeWrapper legend = chart.SelectSingleNode(u"Legend");
    for (const char16_t* name : {u"format", u"expression", u"sort", u"transparent"})
        EXPECT_TRUE(legend.HasAttribute(name)) << CString(name).ToUtf8();
    EXPECT_EQ(chart.SelectNodes(u"Colorinfo").GetLength(), ZelColorInfo::kMinConditions);
    // Lists without a value are still written as empty elements, which read back as no list.
    for (const char16_t* list : {u"Category", u"Series", u"MSeries", u"Data"})
        EXPECT_TRUE(chart.SelectSingleNode(list).IsValid()) << CString(list).ToUtf8();
}

TEST(ZrfChart, TheWrittenXmlMatchesTheSchema) {
    ZEL_REQUIRE_PROGRAM("xmllint");
    zeltest::ScratchFolder folder;
    ZelDoc bare;
    // One document holds two edge cases: a component without a chart and one whose chart has
    // nothing set.
    bare.AddPage()->AddChartComponent(std::make_unique<ZelChartComponent>());
    auto defaults = std::make_unique<ZelChartComponent>();
    defaults->chart = std::make_unique<ZelChart>();
    bare.GetPage(1)->AddChartComponent(std::move(defaults));
    const std::pair<const char*, std::string> cases[] = {
        {"full.xml", BuildChartDocument()->SaveZrfXml()},
        {"defaults.xml", bare.SaveZrfXml()},
    };
    for (const auto& [name, text] : cases) {
        const std::string path = folder.Path() + "/" + name;
        zeltest::WriteTextFile(path, text);
        // With --noout xmllint prints no document; its status is 0 only when the text matches the
        // schema, and its complaints go into the failure message.
        zeltest::ProcessResult lint = zeltest::RunProgram(
            {"xmllint", "--noout", "--relaxng", std::string(ZEL_TEST_DATA_DIR) + "/document/zrf.rng", path});
        EXPECT_EQ(lint.status, 0) << name << ": " << lint.errors;
    }
}

TEST(ZrfChart, MergingRenamesEveryIdTheChartNames) {
    std::unique_ptr<ZelDoc> doc = BuildChartDocument();
    // Both documents are built alike, so their keys coincide. Without renaming, those of the
    // second would point at resources of the first.
    std::unique_ptr<ZelDoc> other = BuildChartDocument();
    ZelChart& moving = *FirstChart(*other).chart;
    // "None" stays none: a prefixed empty id would name nothing.
    moving.graphs.GetAt(0)->trendlinecolorid.Empty();
    const std::vector<CString> before = ChartIdsOf(moving);
    doc->AppendDocument(*other);

    // The receiving document's own ids must stay as they were; a freshly built document gives the
    // unchanged list.
    EXPECT_EQ(ChartIdsOf(*FirstChart(*doc).chart), ChartIdsOf(*FirstChart(*BuildChartDocument()).chart));
    const ZelChartComponent& moved = FirstChart(*doc, 2);
    EXPECT_EQ(moved.chart->graphs.GetAt(0)->trendlinecolorid, u"");
    std::vector<CString> expected;
    for (const CString& id : before)
        expected.push_back(PrefixedId(1, id));
    const std::vector<CString> after = ChartIdsOf(*moved.chart);
    EXPECT_EQ(after, expected);
    // Text items lying on the chart are renamed too. The prefix for 1 is 1_.
    EXPECT_EQ(moved.items.GetAt(0)->forecolorid.Left(2), u"1_");
    // What the chart will look its resources up in is the merged document.
    for (ZelDoc* owner : {moved.doc, moved.items.GetAt(0)->doc, moved.chart->doc, moved.chart->legend->doc,
                          moved.chart->graphs.GetAt(1)->doc, moved.chart->vlines.GetAt(0)->doc})
        EXPECT_EQ(owner, doc.get());

    // A load stops at a key without a resource, so loading the merged text proves that the renamed
    // resources came along under the same names.
    ZrfLoadResult back = ZelDoc::LoadZrfText(CString::FromUtf8(doc->SaveZrfXml()));
    ASSERT_TRUE(back) << back.detail.ToUtf8();
    EXPECT_EQ(ChartIdsOf(*FirstChart(*back.root, 2).chart), after);
}

namespace {

struct ChartMissingCase {
    const char* name;
    // The first element whose tag starts so gets the attribute (or, without
    // one, its text) replaced by an id no resource has.
    const char* tag;
    // Null means the id is the element's text, as with Foreground, where it starts right after the
    // tag.
    const char* attribute;
    const char16_t* message;
};

// The space that ends a tag matters: "<Chart " must not match the start of "<Chartcomponent ",
// which comes earlier in the text.
const ChartMissingCase kChartMissingCases[] = {
    {"chart border line", "<Chart ", "lineid", u"Error:LINE NOT FOUND!"},
    {"series colour", "<Foreground>", nullptr, u"Error:COLOR NOT FOUND!"},
    {"axis title font", "<Axis ", "titlefontid", u"Error:FONT NOT FOUND!"},
    {"graph accumulated value colour", "<Graph ", "accumvalueFontcolor", u"Error:COLOR NOT FOUND!"},
    {"reference line label colour", "<Vline ", "colorid", u"Error:COLOR NOT FOUND!"},
    {"data label leader line", "<Datalabel ", "leaderlineid", u"Error:LINE NOT FOUND!"},
};

std::string WithMissingId(std::string xml, const ChartMissingCase& c) {
    size_t at = xml.find(c.tag);
    // EXPECT, since ASSERT returns without a value and this function has to return a string.
    EXPECT_NE(at, std::string::npos) << c.tag;
    if (c.attribute) {
        // The leading space makes the whole name match: a search for lineid alone would also hit
        // the end of leaderlineid.
        at = xml.find(std::string(" ") + c.attribute + "=\"", at);
        at = xml.find('"', at) + 1;
    } else {
        at += std::strlen(c.tag);
    }
    // The word is put in front of the old id, so an id of 5 becomes missing5, which no resource
    // has.
    xml.insert(at, "missing");
    return xml;
}

class ZrfChartMissing : public ::testing::TestWithParam<ChartMissingCase> {};

} // namespace

TEST_P(ZrfChartMissing, StopsTheLoadWithItsMessage) {
    const ChartMissingCase& c = GetParam();
    const std::string xml = WithMissingId(BuildChartDocument()->SaveZrfXml(), c);
    RecordingMessageSink messages;
    platform::ScopedMessageSink scoped(&messages);
    ZrfLoadResult loaded = ZelDoc::LoadZrfText(CString::FromUtf8(xml));
    EXPECT_FALSE(loaded.root);
    EXPECT_EQ(loaded.status, ZrfStatus::MissingResource);
    EXPECT_NE(loaded.detail.Find(u"missing"), -1) << loaded.detail.ToUtf8();
    EXPECT_EQ(loaded.message, CString(c.message));
    // The message is handed back in the result and not shown.
    EXPECT_TRUE(messages.Texts().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ZrfChartMissing, ::testing::ValuesIn(kChartMissingCases),
                         [](const auto& info) {
                             // Google Test accepts only letters, digits and underscores here:
                             // "chart border line" becomes chart_border_line. The results must
                             // stay distinct, as two equal names are refused. The cast below keeps
                             // isalnum from getting a negative value.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

namespace {

// Hands out a picture for every image id but "gone".
class ChartPictureSource : public IZrfPictureSource {
public:
    std::unique_ptr<CxImage> FetchPicture(const CString& address, const CString& folder) override {
        // Requests are noted before the answer is chosen, so a failed one is in the list as well.
        // The equals sign ties the match to the start of a value in the address.
        requests.push_back(address + u"|" + folder);
        return address.Find(u"=gone") >= 0 ? nullptr : SmallPicture();
    }
    std::vector<CString> requests;
};

} // namespace

TEST(ZrfChart, PictureModeTakesItsIdFromThePictureAndKeepsNoChart) {
    struct Case {
        const char16_t* loadtype;
        const char16_t* loadsrc;
        // The id expected after loading: the source up to its last dot, so sales.q1.png gives
        // sales.q1 and nodot gives an empty id. Without a picture the id from the file stays.
        const char16_t* id;
        bool picture;
        bool fetched;
    };
    const Case cases[] = {
        {u"2", u"sales.q1.png", u"sales.q1", true, true},
        {u"1", u"nodot", u"", true, true},
        {u"2", u"", u"given", false, false},
        {u"1", u"gone.png", u"given", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.loadsrc).ToUtf8());
        // A new source for each case starts with no requests. The options only point at it, so it
        // must outlive the load.
        ChartPictureSource source;
        ZrfReadOptions options;
        options.imageRequestPrefix = u"http://host/img?k=";
        options.pictureSource = &source;
        ZrfLoadResult loaded = ZelDoc::LoadZrfText(
            FormatString(
                u"<Doc pagecount=\"1\"><Page pagenum=\"1\"><Chartcomponent id=\"given\" loadtype=\"%s\" "
                u"loadsrc=\"%s\"><Chart><Graph/></Chart></Chartcomponent></Page></Doc>",
                CString(c.loadtype), CString(c.loadsrc)),
            options);
        ASSERT_TRUE(loaded);
        const ZelChartComponent& component = FirstChart(*loaded.root);
        EXPECT_EQ(component.id, c.id);
        EXPECT_EQ(component.GetPicture() != nullptr, c.picture);
        // The file does contain a Chart element; in picture mode it is dropped, even if the fetch
        // fails or there is nothing to fetch.
        EXPECT_EQ(component.chart, nullptr);
        if (c.fetched)
            EXPECT_EQ(source.requests,
                      std::vector<CString>{u"http://host/img?k=3&imageid=" + CString(c.loadsrc) + u"|"});
        else
            EXPECT_TRUE(source.requests.empty());

        // Saved again it is a component without chart, and the save works.
        CXmlDocumentWrapper xml;
        ASSERT_TRUE(xml.LoadBytes(loaded.root->SaveZrfXml()));
        CXmlNodeWrapper node = xml.AsNode().SelectSingleNode(u"Page").SelectSingleNode(u"Chartcomponent");
        // The id is saved as it stands after loading, so one taken from the picture replaces the
        // one first read.
        EXPECT_EQ(node.GetAttributeText(u"id"), c.id);
        EXPECT_FALSE(node.HasAttribute(u"loadtype"));
        EXPECT_EQ(node.GetChildCount(), 0);
    }
}
