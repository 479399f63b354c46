// The view's interaction on a real run: the linked and editable items of
// the shown page, following links (and refusing unsafe ones), the in-place
// edit written back into the report, keys, the wheel and the data tip.

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "PreviewTestSupport.h"
#include "expression/ExprTreeParser.h"
#include "file/XMLManager.h"
#include "preview/DataTip.h"
#include "preview/EditItem.h"
#include "preview/PreviewLinks.h"
#include "repository/item/CReportItem.h"

using namespace zeltest;

namespace {

// The page header gets a web link over its title, an editable note below
// it, and a report link beside the note.
class PreviewInteractionTest : public PreviewFixture {
protected:
    void EditDefinition(std::string& definition) override {
        const std::string title =
            R"(<Item id="TITLE" type="TEXT" x1="0" y1="0" x2="200" y2="20" font="0" border="0">)";
        definition.replace(
            definition.find(title), title.size(),
            R"(<Item id="TITLE" type="TEXT" x1="0" y1="0" x2="200" y2="20" font="0" border="0" )"
            R"(linked="true" linkstyle="WEBPAGE" linkfilename="'example.com/page'">)"
            R"(<LinkArg name="q">'a b#c'</LinkArg><LinkArg name="x">'1'</LinkArg>)");
        const std::string band = R"(<Band id="PH" title="Page header" top="0" height="40">)";
        definition.replace(
            definition.find(band), band.size(),
            band + R"(<Item id="NOTE" type="TEXT" x1="0" y1="20" x2="200" y2="40" font="0" )"
                   R"(border="0" iseditable="true" bgcolor="255.255.192"><ItemValue>Note</ItemValue></Item>)"
                   R"(<Item id="SUB" type="TEXT" x1="200" y1="20" x2="400" y2="40" font="0" )"
                   R"(border="0" linked="true" linkstyle="REPORT" linkfilename="'sub'">)"
                   R"(<LinkArg name="p">'1'</LinkArg><ItemValue>Details</ItemValue></Item>)");
        m_definition = definition;
    }

    void SetUp() override {
        PreviewFixture::SetUp();
        // The control's own form, which the run copied: an edit goes into
        // both.
        static const ExprTreeParser parser;
        XMLManager loader(nullptr, &parser);
        ASSERT_TRUE(loader.LoadReportDefinition(form.GetForm(), CString::FromUtf8(m_definition)).Ok());
        preview->ShowPage(1);
    }

    // Scrolls: the sheet is higher than the window.
    void ZoomToScroll() {
        toolBar.zoom = 150;
        preview->SetZoom(150);
    }

    std::string m_definition;

    static const CPreview::HitItem* Find(const std::vector<CPreview::HitItem>& list, const char* id) {
        for (const CPreview::HitItem& hit : list)
            if (hit.item->GetId() == CString(id))
                return &hit;
        return nullptr;
    }

    // The middle of a registered item in the viewport's coordinates.
    QPoint PointOf(const CPreview::HitItem& hit) {
        const QPoint sheet = preview->GetSheetOrigin();
        const QPoint scroll(preview->horizontalScrollBar()->value(), preview->verticalScrollBar()->value());
        return QPoint((hit.rect->left + hit.rect->right) / 2, (hit.rect->top + hit.rect->bottom) / 2) +
               sheet - scroll;
    }

    void Click(const QPoint& point) {
        QTest::mouseMove(preview->viewport(), point);
        QTest::mouseClick(preview->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    }

    void Wheel(int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPointF at(100, 100);
        QWheelEvent event(at, preview->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(preview->viewport(), &event);
    }
};

TEST_F(PreviewInteractionTest, TheShownPageRegistersItsLinkedAndEditableItemsWithRectangles) {
    const CPreview::HitItem* title = Find(preview->GetLinkItems(), "TITLE");
    const CPreview::HitItem* sub = Find(preview->GetLinkItems(), "SUB");
    const CPreview::HitItem* note = Find(preview->GetEditItems(), "NOTE");
    ASSERT_TRUE(title && sub && note);
    ASSERT_TRUE(title->rect && sub->rect && note->rect);
    // Target and arguments come evaluated; the rectangles are sheet pixels,
    // inside the printable area.
    EXPECT_EQ(title->item->GetLinkFileName(), CString("example.com/page"));
    EXPECT_EQ(title->item->GetLinkArgs().at(CString("q")), CString("a b#c"));
    const CPreview::Geometry& g = preview->GetGeometry();
    EXPECT_EQ(title->rect->left, g.leftOffset);
    EXPECT_EQ(note->rect->top, title->rect->bottom);
    EXPECT_LT(title->rect->left, sub->rect->left);

    // Showing another page rebuilds the lists for that page.
    preview->ShowPage(2);
    EXPECT_EQ(preview->GetLinkItems().size(), 2u);
    EXPECT_EQ(preview->GetEditItems().size(), 1u);
}

TEST_F(PreviewInteractionTest, ARectangleGoesToTheInstanceOfItsIdRegisteredLast) {
    // TITLE is linked; made editable too, it sits in both lists.
    std::unique_ptr<CReportItem> title = form.GetRun()->GetForm().FindItem(CString("TITLE"))->Clone();
    const CString id("TITLE");
    const CRect first(0, 0, 10, 10), second(0, 20, 10, 30);
    preview->ClearHitLists();
    // Each instance drawn right after it is bound gets its own rectangle,
    // in both lists.
    for (const CRect& r : {first, second}) {
        preview->AddLinkItem(title->Clone());
        preview->AddEditItem(title->Clone());
        preview->SetLinkItemRect(id, r);
        preview->SetEditItemRect(id, r);
    }
    for (const auto* list : {&preview->GetLinkItems(), &preview->GetEditItems()}) {
        ASSERT_EQ(list->size(), 2u);
        EXPECT_EQ((*list)[0].rect, first);
        EXPECT_EQ((*list)[1].rect, second);
    }
    // Both bound before either is drawn: both rectangles go to the second
    // instance, and the first is never hit.
    preview->ClearHitLists();
    preview->AddLinkItem(title->Clone());
    preview->AddLinkItem(title->Clone());
    preview->SetLinkItemRect(id, first);
    preview->SetLinkItemRect(id, second);
    EXPECT_FALSE(preview->GetLinkItems()[0].rect.has_value());
    EXPECT_EQ(preview->GetLinkItems()[1].rect, second);
}

TEST_F(PreviewInteractionTest, ClickingAWebLinkOpensItsEncodedAddressOrHandsItToTheHost) {
    const CPreview::HitItem* title = Find(preview->GetLinkItems(), "TITLE");
    ASSERT_TRUE(title && title->rect);
    QTest::mouseMove(preview->viewport(), PointOf(*title));
    EXPECT_EQ(preview->viewport()->cursor().shape(), Qt::PointingHandCursor);

    // "PluginWebPage" on: the host gets the first link and the setting
    // becomes its address, so the second link opens the browser.
    owner.pluginWebPage = CString("true");
    Click(PointOf(*title));
    const CString url("http://example.com/page?q=a%20b%23c&x=1");
    ASSERT_EQ(owner.linkEvents.size(), 1u);
    EXPECT_EQ(owner.linkEvents[0].first, url);
    EXPECT_EQ(owner.linkEvents[0].second, CString("?q=a%20b%23c&x=1"));
    EXPECT_EQ(owner.pluginWebPage, url);
    EXPECT_TRUE(owner.openedPages.empty());
    Click(PointOf(*Find(preview->GetLinkItems(), "TITLE")));
    ASSERT_EQ(owner.openedPages.size(), 1u);
    EXPECT_EQ(owner.openedPages[0], url);

    // Off the link the cursor is the plain one again.
    QTest::mouseMove(preview->viewport(), QPoint(2, 2));
    EXPECT_NE(preview->viewport()->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(PreviewInteractionTest, AReportLinkRaisesTheEventAndRunsTheLinkedReport) {
    Click(PointOf(*Find(preview->GetLinkItems(), "SUB")));
    ASSERT_EQ(owner.linkEvents.size(), 1u);
    EXPECT_EQ(owner.linkEvents[0], std::make_pair(CString("sub"), CString("#p#1#")));
    ASSERT_EQ(owner.openedReports.size(), 1u);
    EXPECT_EQ(owner.openedReports[0], std::make_pair(CString("sub.jrf"), CString("#p#1#")));

    // "#" inside an argument cannot start another one; an empty target runs
    // the report shown, a ".jrf" name is kept.
    CMapStringToString arguments;
    arguments[CString("a#b")] = CString("1#c#2");
    preview->FollowLink(CString(""), CString("REPORT"), arguments);
    preview->FollowLink(CString("Sub.JRF"), CString("REPORT"), {});
    ASSERT_EQ(owner.openedReports.size(), 3u);
    EXPECT_EQ(owner.openedReports[1], std::make_pair(CString(""), CString("#a%23b#1%23c%232#")));
    EXPECT_EQ(owner.openedReports[2].first, CString("Sub.JRF"));
}

TEST_F(PreviewInteractionTest, UnsafeWebLinksAreRefusedAndMailLinksKeepTheirScheme) {
    for (const char* target :
         {"javascript:alert(1)", "file:///etc/passwd", "ftp://example.com/x", "vbscript://x", "http://"}) {
        SCOPED_TRACE(target);
        preview->FollowLink(CString(target), CString("WEBPAGE"), {});
    }
    EXPECT_TRUE(owner.openedPages.empty());
    EXPECT_TRUE(owner.linkEvents.empty());

    CMapStringToString arguments;
    arguments[CString("subject")] = CString("Q&A");
    preview->FollowLink(CString("mailto:someone@example.com"), CString("WEBPAGE"), arguments);
    preview->FollowLink(CString("https://example.com/a b"), CString("WEBPAGE"), {});
    ASSERT_EQ(owner.openedPages.size(), 2u);
    EXPECT_EQ(owner.openedPages[0], CString("mailto:someone@example.com?subject=Q%26A"));
    EXPECT_EQ(owner.openedPages[1], CString("https://example.com/a%20b"));
}

TEST_F(PreviewInteractionTest, ScriptLinksCallTheHostWithValuesNeverScriptText) {
    CMapStringToString arguments;
    arguments[CString("v")] = CString("a,b'c\")");
    preview->FollowLink(CString("show(\"page\", 2)"), CString("SCRIPT"), arguments);
    ASSERT_EQ(owner.hostCalls.size(), 1u);
    EXPECT_EQ(owner.hostCalls[0].first, CString("show"));
    EXPECT_EQ(owner.hostCalls[0].second, (CStringArray{CString("page"), CString("2")}));
    ASSERT_EQ(owner.linkEvents.size(), 1u);
    EXPECT_EQ(owner.linkEvents[0].second, CString("?v=a%2Cb%27c%22%29"));

    // A call text that is not a plain function name calls nothing, but the
    // host still hears of the click.
    preview->FollowLink(CString("x=1;alert(1)"), CString("SCRIPT"), {});
    EXPECT_EQ(owner.hostCalls.size(), 1u);
    EXPECT_EQ(owner.linkEvents.size(), 2u);
}

TEST(PreviewLinks, TheQueryGoesIntoTheCallTextAsTheTextEnds) {
    struct Case {
        const char* call;
        const char* function;
        CStringArray arguments;
    };
    const CString query("?x=1");
    const Case cases[] = {
        // Before a closing double quote.
        {"go(\"a\", \"b\"", "go", {}},
        {"go(\"a\", \"b\")\"", "go", {CString("a"), CString("b")}},
        // Before a closing double quote and semicolon.
        {"go(\"p\");\"  ", "go", {CString("p")}},
        // Appended otherwise: past the last ")" it is not an argument.
        {"go('p')", "go", {CString("p")}},
        {"page.open(1)", "page.open", {CString("1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        CString function;
        CStringArray arguments;
        ASSERT_TRUE(SplitLinkScript(CString(c.call), query, function, arguments));
        EXPECT_EQ(function, CString(c.function));
        EXPECT_EQ(arguments, c.arguments);
    }
    CString function;
    CStringArray arguments;
    for (const char* bad : {"go", "1go(2)", "a..b(1)", "x;go(1)", "go bad(1)", "(1)"})
        EXPECT_FALSE(SplitLinkScript(CString(bad), query, function, arguments)) << bad;
}

TEST_F(PreviewInteractionTest, AnInPlaceEditGoesIntoTheReportAndTheRedrawnPage) {
    const CPreview::HitItem* note = Find(preview->GetEditItems(), "NOTE");
    ASSERT_TRUE(note && note->rect);
    const QPoint at = PointOf(*note);
    const QImage before = Grab();

    // A click selects the item, a double click opens the box over it with
    // the item's text.
    Click(at);
    ASSERT_TRUE(preview->GetItemSelection().has_value());
    QTest::mouseDClick(preview->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    CEditItem* box = preview->GetEditBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->toPlainText(), QString("Note"));
    EXPECT_EQ(box->GetBkColor(), RGB(0xff, 0xff, 0xc0));
    EXPECT_TRUE(box->geometry().contains(at));

    // Typing replaces the selected text; two lines keep one line feed.
    QTest::keyClicks(box, "Checked");
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, "by Kim");
    preview->CommitTextEdit();
    EXPECT_EQ(preview->GetEditBox(), nullptr);
    EXPECT_FALSE(preview->GetItemSelection().has_value());
    for (CReportForm* edited : {&form.GetForm(), &form.GetRun()->GetForm()}) {
        const CReportItem* item = edited->FindItem(CString("NOTE"));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetValue(), CString("Checked\nby Kim"));
    }

    // The page was laid out again with the new text, which the next layout
    // keeps too.
    const CPreview::HitItem* redrawn = Find(preview->GetEditItems(), "NOTE");
    ASSERT_TRUE(redrawn);
    EXPECT_EQ(redrawn->item->GetValue(), CString("Checked\nby Kim"));
    const QImage after = Grab();
    EXPECT_NE(before, after);
    after.save("/tmp/interaction-edit.png");
    preview->ShowPage(2);
    preview->ShowPage(1);
    EXPECT_EQ(Find(preview->GetEditItems(), "NOTE")->item->GetValue(), CString("Checked\nby Kim"));
}

TEST_F(PreviewInteractionTest, LosingTheFocusEndsTheEdit) {
    const QPoint at = PointOf(*Find(preview->GetEditItems(), "NOTE"));
    Click(at);
    QTest::mouseDClick(preview->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_NE(preview->GetEditBox(), nullptr);
    preview->GetEditBox()->setPlainText("Done");
    preview->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(preview.get()));
    ASSERT_TRUE(preview->GetEditBox()->hasFocus());
    preview->setFocus();
    QTRY_COMPARE(preview->GetEditBox(), nullptr);
    const CReportItem* item = form.GetForm().FindItem(CString("NOTE"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetValue(), CString("Done"));
}

TEST_F(PreviewInteractionTest, KeysReachTheControlAndLineStepsTurnPagesAtTheEnds) {
    owner.scrollPage = 1;
    ZoomToScroll();
    QScrollBar* bar = preview->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // Ctrl goes down first, then F with it.
    QTest::keyClick(preview.get(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(owner.keys.size(), 2u);
    EXPECT_EQ(owner.keys[0].key, 0x11);
    EXPECT_EQ(owner.keys[1].key, 0x46);
    EXPECT_TRUE(owner.keys[1].ctrl);
    EXPECT_FALSE(owner.keys[1].shift || owner.keys[1].alt);

    QTest::keyClick(preview.get(), Qt::Key_End);
    EXPECT_EQ(bar->value(), bar->maximum());
    // At the bottom the first step only shows the end, the second turns.
    QTest::keyClick(preview.get(), Qt::Key_Down);
    EXPECT_TRUE(owner.commands.empty());
    QTest::keyClick(preview.get(), Qt::Key_Down);
    EXPECT_EQ(owner.commands, std::vector<UINT>{32773});
    EXPECT_EQ(bar->value(), 0);
    QTest::keyClick(preview.get(), Qt::Key_Home);
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(PreviewInteractionTest, TheWheelZoomsWithCtrlScrollsLinesAndTurnsPagesThatFit) {
    Wheel(120, Qt::ControlModifier);
    Wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(owner.commands, (std::vector<UINT>{32776, 32775}));
    owner.commands.clear();

    ZoomToScroll();
    QScrollBar* bar = preview->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    Wheel(-120);
    EXPECT_EQ(bar->value(), QApplication::wheelScrollLines() * bar->singleStep());
    Wheel(120);
    EXPECT_EQ(bar->value(), 0);

    // A page that fits the window turns with the wheel when "ScrollPage" is 1.
    owner.scrollPage = 1;
    toolBar.zoom = 20;
    preview->SetZoom(20);
    ASSERT_EQ(bar->maximum(), 0);
    Wheel(-120);
    EXPECT_EQ(owner.commands, std::vector<UINT>{32773});
    Wheel(120); // on page 1 there is no page before
    EXPECT_EQ(owner.commands.size(), 1u);
}

TEST(DataTip, ShowsAfterTheRestNearThePointAndHidesOnAKeyOrAMoveAway) {
    QWidget parent;
    parent.resize(300, 200);
    parent.show();
    TFXDataTip tip;
    tip.SetTip(QPoint(50, 50), CString("ignored")); // unarmed, not created
    tip.Show();
    EXPECT_FALSE(tip.IsShown());
    ASSERT_TRUE(tip.Create(&parent));
    tip.SetArmed(true);
    tip.SetTip(QPoint(500, 50), CString("outside"));
    EXPECT_TRUE(tip.GetText().IsEmpty());
    tip.SetTip(QPoint(50, 60), CString("Sales: 1,200"));
    // The same point again keeps the text and the running rest time.
    tip.SetTip(QPoint(50, 60), CString("other"));
    EXPECT_EQ(tip.GetText(), CString("Sales: 1,200"));
    QTRY_VERIFY_WITH_TIMEOUT(tip.IsShown(), 2000);
    const QPoint anchor = parent.mapToGlobal(QPoint(50, 60));
    EXPECT_EQ(tip.geometry().topLeft(), anchor + QPoint(1, -17));
    const QImage picture = tip.grab().toImage();
    picture.save("/tmp/interaction-datatip.png");

    // Moves inside the box keep it; a key hides it at once.
    QMouseEvent near(QEvent::MouseMove, QPointF(48, 58), QPointF(anchor - QPoint(2, 2)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&parent, &near);
    EXPECT_TRUE(tip.IsShown());
    QTest::keyClick(&parent, Qt::Key_A);
    EXPECT_FALSE(tip.IsShown());

    // Shown again, a move 2 pixels right of the point hides it; a second
    // tip shown hides the first.
    tip.Show();
    QMouseEvent away(QEvent::MouseMove, QPointF(52, 60), QPointF(anchor + QPoint(2, 0)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&parent, &away);
    EXPECT_FALSE(tip.IsShown());
    TFXDataTip other;
    ASSERT_TRUE(other.Create(&parent));
    tip.Show();
    other.Show();
    EXPECT_FALSE(tip.IsShown());
    EXPECT_TRUE(other.IsShown());
}

} // namespace
