// The text search over the pages of the searchable document, and the events
// the preview raises through the control.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "ControlTestSupport.h"
#include "platform/Notifier.h"
#include "support/NullViewerWindows.h"

using namespace zeltest;

namespace {

const CString kLastMatch("That was the last match we found.");
const CString kNotFound(u"We couldn\u2019t find what you were looking for.");

// A document whose pages hold words; a page matches when one of its words
// equals the text (ignoring letter case unless match case is on).
class FakeDocument : public IZelDocument {
public:
    struct Search {
        FindRequest request;
        int start;
    };
    FakeDocument(int pages, std::map<int, CString> words) : m_pages(pages), m_words(std::move(words)) {}
    ~FakeDocument() override {
        if (destroyed)
            *destroyed = true;
    }
    int GetPageCount() const override { return m_pages; }
    void ResetFind() override { ++resets; }
    int FindFromPage(const FindRequest& request, int start) override {
        searches.push_back({request, start});
        std::vector<int> order;
        if (request.forward) {
            for (int p = start; p <= m_pages; ++p)
                order.push_back(p);
            if (request.wrap)
                for (int p = 1; p < start; ++p)
                    order.push_back(p);
        } else {
            for (int p = start; p >= 1; --p)
                order.push_back(p);
            if (request.wrap)
                for (int p = m_pages; p > start; --p)
                    order.push_back(p);
        }
        for (int p : order) {
            auto it = m_words.find(p);
            if (it != m_words.end() && (request.matchCase ? it->second == request.text
                                                          : it->second.CompareNoCase(request.text) == 0))
                return p;
        }
        return -1;
    }
    int resets = 0;
    std::vector<Search> searches;
    bool* destroyed = nullptr;

private:
    int m_pages;
    std::map<int, CString> m_words;
};

class FakePreview : public NullPreview {
public:
    int GetCurrentPage() const override { return currentPage; }
    FindHitList* GetHitList() override { return hits.get(); }
    void SetFindRequest(const FindRequest& request) override { requests.push_back(request); }
    void ShowZelDocument(IZelDocument* document) override { shown = document; }
    void Invalidate() override { ++invalidations; }
    // The page now shows `count` hits, the first one current.
    void ShowHits(int count) {
        hits = std::make_unique<FindHitList>();
        for (int i = 0; i < count; ++i)
            hits->AppendHit(RECT{0, 10 * i, 5, 10 * i + 8});
    }
    int currentPage = 1;
    std::unique_ptr<FindHitList> hits;
    std::vector<FindRequest> requests;
    IZelDocument* shown = nullptr;
    int invalidations = 0;
};

class FakeToolBar : public PagingToolBar {
public:
    FakeToolBar(CZelViewerXCtrl* ctrl, FakePreview* preview) : m_ctrl(ctrl), m_preview(preview) {
        pageCount = 5;
    }
    void GoToPage(int page) override {
        PagingToolBar::GoToPage(page);
        pages.push_back(page);
        m_preview->currentPage = page;
        m_preview->hits.reset();
        m_ctrl->GetDisplay().CurrentPage() = page;
        m_ctrl->NotifyPageMove();
    }
    void ShowButtonGroup(const CString& group, BOOL show) override {
        groups.push_back(group + (show ? CString("+") : CString("-")));
    }
    std::vector<int> pages;
    std::vector<CString> groups;

private:
    CZelViewerXCtrl* m_ctrl;
    FakePreview* m_preview;
};

FindRequest Request(const char* text, int forward = 1, int wrap = 0, int matchCase = 0) {
    FindRequest r;
    r.text = CString(text);
    r.forward = forward;
    r.wrap = wrap;
    r.matchCase = matchCase;
    return r;
}

class ControlSearchTest : public testing::Test {
protected:
    void SetUp() override { Make(zeltest::WithDoubles()); }
    void Make(const EngineServices& services) {
        ctrl = new CZelViewerXCtrl(services);
        // The notices below are the English ones, whatever the user's locale.
        ctrl->GetLocalizedTexts().SetLanguage(CString("US"));
        auto p = std::make_unique<FakePreview>();
        preview = p.get();
        ctrl->GetDisplay().Preview() = std::move(p);
        auto t = std::make_unique<FakeToolBar>(ctrl, preview);
        toolbar = t.get();
        ctrl->GetDisplay().ToolBar() = std::move(t);
        ASSERT_TRUE(events.Connect(ctrl));
    }
    void TearDown() override {
        events.Disconnect();
        ctrl->Release();
    }
    // Words on the pages of a five-page document made searchable.
    FakeDocument* Load(std::map<int, CString> words) {
        auto d = std::make_unique<FakeDocument>(5, std::move(words));
        FakeDocument* doc = d.get();
        ctrl->SetSearchDocument(std::move(d));
        return doc;
    }
    void At(int page) {
        preview->currentPage = page;
        toolbar->currentPage = page;
        ctrl->GetDisplay().CurrentPage() = page;
    }

    platform::ApplicationScope app;
    RecordingMessageSink sink;
    platform::ScopedMessageSink scopedSink{&sink};
    EventRecorder events;
    CZelViewerXCtrl* ctrl = nullptr;
    FakePreview* preview = nullptr;
    FakeToolBar* toolbar = nullptr;
};

TEST_F(ControlSearchTest, ANewSearchGoesToThePageOfTheFirstHit) {
    FakeDocument* doc = Load({{4, CString("Total")}});
    EXPECT_EQ(preview->shown, doc);
    At(2);
    ctrl->Search().FindText(Request("total"));
    EXPECT_EQ(doc->resets, 1);
    ASSERT_EQ(doc->searches.size(), 1u);
    EXPECT_EQ(doc->searches[0].start, 2);
    ASSERT_EQ(preview->requests.size(), 1u);
    EXPECT_EQ(preview->requests[0].text, CString("total"));
    EXPECT_EQ(toolbar->pages, std::vector<int>{4});
    ASSERT_EQ(events.events, std::vector<DISPID>{EVENTID_OnPageMove});
    EXPECT_EQ(events.args[0][0].I4(), 4);
    EXPECT_TRUE(sink.Texts().empty());
    EXPECT_EQ(ctrl->Search().GetLastRequest().text, CString("total"));
}

TEST_F(ControlSearchTest, AContinuedSearchStepsThroughTheHitsThenThePages) {
    FakeDocument* doc = Load({{2, CString("x")}, {3, CString("x")}});
    At(1);
    ctrl->Search().FindText(Request("x"));
    EXPECT_EQ(preview->currentPage, 2);
    preview->ShowHits(2);

    // The second hit of the page: no page is searched, the view repaints.
    int repaints = preview->invalidations;
    ctrl->Search().FindText(Request("x"));
    EXPECT_EQ(doc->searches.size(), 1u);
    EXPECT_EQ(preview->invalidations, repaints + 1);
    EXPECT_EQ(preview->hits->GetCurrentHit(), 1);
    // Past the last hit of the page: the search goes on from the next page.
    ctrl->Search().FindText(Request("x"));
    ASSERT_EQ(doc->searches.size(), 2u);
    EXPECT_EQ(doc->searches[1].start, 3);
    EXPECT_EQ(preview->currentPage, 3);
    EXPECT_EQ(doc->resets, 1); // continued: the find state stays

    // Backward from a page's first hit: the previous page, searched from its end.
    preview->ShowHits(1);
    ctrl->Search().FindText(Request("x", 0));
    ASSERT_EQ(doc->searches.size(), 3u);
    EXPECT_EQ(doc->searches[2].start, 2);
    EXPECT_EQ(doc->searches[2].request.fromEnd, 1);
    EXPECT_EQ(preview->requests.back().fromEnd, 1);
    EXPECT_EQ(preview->currentPage, 2);
    EXPECT_EQ(toolbar->pages, (std::vector<int>{2, 3, 2}));
    EXPECT_EQ(events.events.size(), 3u);
    EXPECT_TRUE(sink.Texts().empty());
}

TEST_F(ControlSearchTest, AContinuedSearchPastTheLastMatchSaysSo) {
    FakeDocument* doc = Load({{5, CString("x")}});
    At(4);
    ctrl->Search().FindText(Request("x"));
    preview->ShowHits(1);
    size_t requests = preview->requests.size();
    ctrl->Search().FindText(Request("x"));
    EXPECT_EQ(doc->searches.back().start, 6);
    EXPECT_EQ(sink.Texts(), std::vector<CString>{kLastMatch});
    EXPECT_EQ(preview->requests.size(), requests); // the view keeps its request
}

TEST_F(ControlSearchTest, ANewSearchWithoutAHitTellsWhetherOneLiesBehind) {
    struct Case {
        std::map<int, CString> words;
        int page, forward, wrap;
        CString message;
        std::vector<int> starts;
    } cases[] = {
        // Forward from the last page, wrap off, an earlier hit: passed it.
        {{{2, CString("x")}}, 5, 1, 0, kLastMatch, {5, 4}},
        {{}, 5, 1, 0, kNotFound, {5, 4}},
        // Backward, wrap off, a hit after the page: the second search goes forward.
        {{{4, CString("x")}}, 2, 0, 0, kLastMatch, {2, 3}},
        // With wrap on the one search has looked at every page.
        {{}, 3, 1, 1, kNotFound, {3}},
        {{}, 1, 0, 1, kNotFound, {1}},
    };
    for (const auto& c : cases) {
        sink.Clear();
        preview->requests.clear();
        ctrl->GetDisplay().ZrfDocument().reset();
        FakeDocument* doc = Load(c.words);
        At(c.page);
        ctrl->Search().FindText(Request("x", c.forward, c.wrap));
        EXPECT_EQ(sink.Texts(), std::vector<CString>{c.message}) << c.page;
        std::vector<int> starts;
        for (const auto& s : doc->searches)
            starts.push_back(s.start);
        EXPECT_EQ(starts, c.starts) << c.page;
        if (starts.size() == 2) {
            EXPECT_EQ(doc->searches[1].request.forward, c.forward ? 0 : 1);
        }
        // The highlighting is cleared and the next search starts anew.
        ASSERT_EQ(preview->requests.size(), 1u);
        EXPECT_TRUE(preview->requests[0].text.IsEmpty());
        EXPECT_EQ(preview->requests[0].forward, 1);
        EXPECT_TRUE(ctrl->Search().GetLastRequest().text.IsEmpty());
        EXPECT_EQ(toolbar->pages.size(), 0u);
    }
}

TEST_F(ControlSearchTest, TheNoticesFollowTheControlsLanguage) {
    ctrl->SetVariable(CString("Language"), CString("KR"));
    Load({});
    At(3);
    ctrl->Search().FindText(Request("x", 1, 1));
    EXPECT_EQ(sink.Texts(), std::vector<CString>{CString("찾는 문자열이 없습니다.")});
    // Spanish has no search texts of its own: the English notice stands in.
    sink.Clear();
    ctrl->SetVariable(CString("Language"), CString("ES"));
    ctrl->GetDisplay().ZrfDocument().reset();
    Load({});
    ctrl->Search().FindText(Request("x", 1, 1));
    EXPECT_EQ(sink.Texts(), std::vector<CString>{kNotFound});
}

TEST_F(ControlSearchTest, WhatMakesASearchNew) {
    FakeDocument* doc = Load({{2, CString("Sum")}, {3, CString("Sum")}});
    At(1);
    ctrl->Search().FindText(Request("Sum"));
    EXPECT_EQ(doc->resets, 1);
    preview->ShowHits(1);
    // Only the wrap box changed: the same search goes on.
    ctrl->Search().FindText(Request("Sum", 1, 1));
    EXPECT_EQ(doc->resets, 1);
    EXPECT_EQ(preview->currentPage, 3);
    // Another letter case, or match case, or whole word: a new search.
    preview->ShowHits(1);
    ctrl->Search().FindText(Request("sum", 1, 1));
    EXPECT_EQ(doc->resets, 2);
    ctrl->Search().FindText(Request("Sum", 1, 1, 1));
    EXPECT_EQ(doc->resets, 3);
    FindRequest word = Request("Sum", 1, 1, 1);
    word.wholeWord = 1;
    ctrl->Search().FindText(word);
    EXPECT_EQ(doc->resets, 4);
    // The same text on a page without a hit list searches again from the page.
    ASSERT_EQ(preview->hits, nullptr);
    At(2);
    ctrl->Search().FindText(word);
    EXPECT_EQ(doc->resets, 4);
    EXPECT_EQ(doc->searches.back().start, 2);
    EXPECT_TRUE(sink.Texts().empty());
}

TEST_F(ControlSearchTest, WithoutASearchableDocumentNothingIsSearched) {
    ctrl->Search().FindText(Request("x"));
    EXPECT_TRUE(sink.Texts().empty());
    EXPECT_TRUE(preview->requests.empty());
    EXPECT_TRUE(ctrl->Search().GetLastRequest().text.IsEmpty());
}

TEST_F(ControlSearchTest, TheFirstSearchableDocumentStays) {
    bool firstGone = false, secondGone = false;
    ASSERT_TRUE(ctrl->OnCreate());
    FakeDocument* first = Load({});
    first->destroyed = &firstGone;
    ASSERT_NE(ctrl->GetDisplay().StatusBar().get(), nullptr);
    EXPECT_TRUE(ctrl->GetDisplay().StatusBar().get()->IsVisible());
    EXPECT_EQ(toolbar->groups, std::vector<CString>{CString("SEARCH+")});

    auto d = std::make_unique<FakeDocument>(2, std::map<int, CString>{});
    FakeDocument* second = d.get();
    second->destroyed = &secondGone;
    ctrl->SetSearchDocument(std::move(d));
    EXPECT_EQ(ctrl->GetDisplay().ZrfDocument().get(), first);
    EXPECT_EQ(preview->shown, second); // shown, and kept alive while shown
    EXPECT_FALSE(secondGone);
    ctrl->Search().FindText(Request("x"));
    EXPECT_EQ(first->searches.size(), 2u);
    EXPECT_TRUE(second->searches.empty());
    events.Disconnect();
    ctrl->Release();
    ctrl = new CZelViewerXCtrl(zeltest::WithDoubles());
    EXPECT_TRUE(firstGone);
    EXPECT_TRUE(secondGone);
}

TEST_F(ControlSearchTest, KeysOpenTheSearchWindowAndRaiseTheEvent) {
    HoldingEngine engine;
    events.Disconnect();
    ctrl->Release();
    Make(ServicesOf(engine));
    std::vector<std::string> order;
    bool openWhileShown = false;
    engine.onSearchDialog = [&](CZelViewerXCtrl* c) {
        order.push_back("dialog");
        openWhileShown = c->Search().IsWindowOpen() != 0;
    };
    events.onEvent = [&](DISPID id) { order.push_back(id == EVENTID_OnKeyDown ? "key" : "other"); };
    struct Case {
        int16_t key;
        BOOL ctrlKey, searchable;
        bool opens;
    } cases[] = {
        {0x47, TRUE, TRUE, true},   // Ctrl+G
        {0x66, TRUE, TRUE, true},   // keypad 6
        {0x67, TRUE, TRUE, true},   // keypad 7
        {0x46, TRUE, TRUE, false},  // Ctrl+F is the host page's key
        {0x47, FALSE, TRUE, false}, // G alone
        {0x47, TRUE, FALSE, false}, // not searchable
    };
    for (const auto& c : cases) {
        order.clear();
        events.args.clear();
        ctrl->GetControlSettings().Settings().PreviewIsSearchable = c.searchable;
        ctrl->HandleKeyDown(c.key, TRUE, c.ctrlKey, FALSE);
        EXPECT_EQ(order,
                  c.opens ? (std::vector<std::string>{"dialog", "key"}) : std::vector<std::string>{"key"})
            << c.key;
        ASSERT_EQ(events.args.size(), 1u);
        ASSERT_EQ(events.args[0].size(), 4u);
        EXPECT_EQ(events.args[0][0].Type(), VT_I2);
        EXPECT_EQ(events.args[0][0].I2(), c.key);
        EXPECT_TRUE(events.args[0][1].Bool());
        EXPECT_EQ(events.args[0][2].Bool(), c.ctrlKey != 0);
        EXPECT_FALSE(events.args[0][3].Bool());
    }
    EXPECT_TRUE(openWhileShown);
    EXPECT_FALSE(ctrl->Search().IsWindowOpen());
}

TEST_F(ControlSearchTest, PageMethodsMoveThroughTheToolbarAndRaiseTheEvent) {
    ASSERT_TRUE(ctrl->OnCreate());
    At(1);
    // Nothing to page through yet: no move, no event.
    EXPECT_EQ(Call(ctrl, "lastPage").I4(), 1);
    EXPECT_TRUE(events.events.empty());

    ctrl->SetReportForm(std::make_unique<FakeForm>());
    EXPECT_EQ(Call(ctrl, "lastPage").I4(), 5);
    EXPECT_EQ(Call(ctrl, "nextPage").I4(), 5); // already on the last page
    EXPECT_EQ(Call(ctrl, "previousPage").I4(), 4);
    EXPECT_EQ(Call(ctrl, "firstPage").I4(), 1);
    EXPECT_EQ(Call(ctrl, "previousPage").I4(), 1);
    Call(ctrl, "setPage", {Variant(int32_t{3})});
    Call(ctrl, "setPage", {Variant(int32_t{0})});
    Call(ctrl, "setPage", {Variant(int32_t{6})});
    EXPECT_EQ(Call(ctrl, "getCurrPage").I4(), 3);
    std::vector<int32_t> moves;
    for (size_t i = 0; i < events.events.size(); ++i) {
        EXPECT_EQ(events.events[i], EVENTID_OnPageMove);
        moves.push_back(events.args[i][0].I4());
    }
    EXPECT_EQ(moves, (std::vector<int32_t>{5, 4, 1, 3}));

    // In ZRF mode the document must be there.
    ctrl->GetControlSettings().RunValues().IsZRF = 1;
    Call(ctrl, "firstPage");
    EXPECT_EQ(events.events.size(), 4u);
}

TEST_F(ControlSearchTest, ALinkClickSetsThePluginScriptBeforeTheEvent) {
    CString seen;
    events.onEvent = [&](DISPID) { seen = ctrl->GetControlSettings().Settings().PluginScript; };
    ctrl->HandleLinkButton(CString("detail.jrf"), CString("#id#7"));
    ASSERT_EQ(events.events, std::vector<DISPID>{EVENTID_LinkButtonDown});
    EXPECT_EQ(seen, CString("detail.jrf"));
    EXPECT_EQ(events.args[0][0].Text(), CString("detail.jrf"));
    EXPECT_EQ(events.args[0][1].Text(), CString("#id#7"));
}

} // namespace
