// The HML writer from the device context to the file's XML: text runs, the
// line-spacing rule, alignments turned for vertical text, the formatting
// tables and how entries are shared, merged and one-table modes, the page,
// header and footer containers, shapes, pictures and the characters XML
// cannot hold.

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "MarkupTableRuns.h"
#include "export/HWP/HmlWriter.h"
#include "export/HWP/HmlXml.h"
#include "output/BorderLines.h"
#include "output/RichTextStyle.h"
#include "platform/AtomicFileWriter.h"
#include "platform/CDC.h"
#include "platform/CxImage.h"
#include "platform/XmlDom.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"
#include "supporter/Base64Codec.h"

namespace hml_writer_test {

using platform::XmlDocument;
using platform::XmlNode;

CString Attr(const XmlNode& node, const char* name) {
    return node.GetAttribute(CString(name)).value_or(CString("<none>"));
}

// The UTF-8 form of Attr, which compares directly with string literals and prints legibly in a
// failed expectation.
std::string A(const XmlNode& node, const char* name) {
    return Attr(node, name).ToUtf8();
}

// Finds descendants at any depth in document order, not just children, so a search from an outer
// table also returns the cells of tables nested in it. Callers that index the result rely on that
// order; at(0) on an empty result throws and so fails the test instead of reading past the end.
std::vector<XmlNode> All(const XmlNode& root, const char* name) {
    return root.GetElementsByTagName(CString(name));
}

// A height of 0 means that the page has no header or no footer: an item sent to that area is then
// dropped with a warning, as the area test checks.
HmlPageSetup PageSetupOf(int header = 0, int footer = 0) {
    HmlPageSetup setup;
    setup.headerHeight = header;
    setup.footerHeight = footer;
    return setup;
}

// Drives one writer through the order that it needs: Page for each page, items on the device of
// that page, then Save once at the end. Page and Save both flush the device they find, so a test
// does not flush by itself unless it saves without Save.
class Fixture {
public:
    // With merge 1, the default, the text cells of a page that fit together share one table; with
    // 0 each cell becomes a table of its own.
    explicit Fixture(const HmlPageSetup& setup = PageSetupOf(), int merge = 1) : writer(&reference, setup) {
        writer.SetTableMerge(merge);
        writer.SetTextWrap(CString("InFrontOfText"));
    }

    // A page is started and a device made for it.
    HmlPageDevice& Page() {
        // The last page's items have to be flushed before NewPage starts another page, since the
        // device being replaced still belongs to the page before.
        if (device)
            device->FlushPage();
        writer.NewPage();
        device = writer.CreateDC();
        // Sets every page to the same plain state, so a test changes just what it is about. The
        // choice of face here takes no entry in the font table yet: the test with 260 faces finds
        // "Arial" after all of them, although it was set first.
        device->SetFont(CString("Arial"), 0, 10);
        device->SetFontColor(0);
        device->SetHAlign(0);
        device->SetVAlign(0);
        device->SetBorder(nullptr);
        return *device;
    }

    // Adds a plain text cell with no margins, horizontal direction and zero alignments. The area
    // is -1 for the page body, 0 for the header and 1 for the footer. It needs a device, so Page
    // has to come first.
    void Text(double x, double y, double w, double h, const CString& text, int area = -1,
              const IRichTextStyle* style = nullptr) {
        device->AddCell(x, y, w, h, text, CString(), style, 0, EntryMargins{}, 0, 0, 0, 0, area);
    }

    // Flushes the last page, saves to memory and parses the bytes again, so that the tests read
    // what a reader of the file would see and not the writer's own state. With no page started
    // there is no device, and the document is saved empty.
    XmlNode Save() {
        if (device)
            device->FlushPage();
        // The device goes before the save, so nothing can be drawn on a page that is already
        // written. A test must not use a device reference from Page after this point.
        device.reset();
        std::string bytes;
        CString error;
        EXPECT_TRUE(writer.TrySave(bytes, error)) << error.ToUtf8();
        saved = bytes;
        document = XmlDocument::Create();
        EXPECT_TRUE(document.LoadBytes(bytes)) << bytes.substr(0, 400);
        XmlNode root = document.DocumentElement();
        // Runs for every document saved this way, so each such test also checks that its ids
        // resolve, whatever else it is about.
        CheckReferences(root);
        return root;
    }

    // Every id the body refers to is defined in the head.
    static void CheckReferences(const XmlNode& root) {
        // Collects the ids that the head defines for one kind of entry; they are compared as text,
        // just as the body names them.
        auto ids = [&](const char* element) {
            std::vector<std::string> list;
            for (const XmlNode& node : All(root, element))
                list.push_back(A(node, "Id"));
            return list;
        };
        auto defined = [](const std::vector<std::string>& list, const std::string& id) {
            return std::find(list.begin(), list.end(), id) != list.end();
        };
        const auto chars = ids("CHARSHAPE"), paras = ids("PARASHAPE"), fills = ids("BORDERFILL"),
                   bins = ids("BINDATA");
        for (const XmlNode& text : All(root, "TEXT"))
            EXPECT_TRUE(defined(chars, A(text, "CharShape"))) << A(text, "CharShape");
        for (const XmlNode& p : All(root, "P"))
            if (p.HasAttribute(CString("ParaShape"))) {
                EXPECT_TRUE(defined(paras, A(p, "ParaShape"))) << A(p, "ParaShape");
            }
        for (const XmlNode& cell : All(root, "CELL"))
            EXPECT_TRUE(defined(fills, A(cell, "BorderFill"))) << A(cell, "BorderFill");
        for (const XmlNode& image : All(root, "IMAGE"))
            EXPECT_TRUE(defined(bins, A(image, "BinItem"))) << A(image, "BinItem");
    }

    // The writer is given this object's address. Members are built in the order declared and
    // destroyed in reverse, so the reference is there before the writer and outlasts it, and the
    // device goes before the writer that made it.
    CDC reference;
    HmlWriter writer;
    std::unique_ptr<HmlPageDevice> device;
    XmlDocument document;
    // The exact bytes of the last Save, for tests that compare text and not nodes.
    std::string saved;
};

// The texts of the CHAR elements, TAB elements as "\t", paragraphs of a
// cell joined with "\n".
std::string CellText(const XmlNode& cell) {
    // A paragraph without text still adds its line break, so "a", an empty paragraph and "b" read
    // as "a\n\nb" and the number of paragraphs shows in the result.
    std::string out;
    bool first = true;
    for (const XmlNode& p : All(cell, "P")) {
        if (!first)
            out += "\n";
        first = false;
        for (const XmlNode& c : All(p, "CHAR"))
            for (const XmlNode& part : c.ChildNodes())
                out += part.NodeName() == CString("TAB") ? std::string("\t") : part.Text().ToUtf8();
    }
    return out;
}

// Starts at the parent, so a node does not count as being within itself, and climbs until there is
// no parent left.
bool Within(const XmlNode& node, const char* name) {
    for (XmlNode up = node.ParentNode(); !up.IsNull(); up = up.ParentNode())
        if (up.NodeName() == CString(name))
            return true;
    return false;
}

// Makes a real JPEG of the given size, so that the picture tests can tell from the PNG they find
// in the file that the writer converted it.
std::string JpegBase64(int width, int height) {
    CxImage picture;
    picture.Create(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 24);
    std::vector<uint8_t> jpeg;
    EXPECT_TRUE(picture.Encode(jpeg, CXIMAGE_FORMAT_JPG));
    std::vector<uint8_t> text;
    Base64Codec().Encode(jpeg.data(), static_cast<uint32_t>(jpeg.size()), text);
    return reinterpret_cast<const char*>(text.data());
}

// --- runs and the line-spacing rule ---------------------------------------------

TEST(HmlWriterTest, RunsCoverTheTextAroundTheStyleEntries) {
    struct Case {
        const char* text;
        // Entries name their first and last character, while runs end one past the last: the entry
        // {0, 1} on "abc" gives the run {0, 2}, and the rest of the text the default run {2, 3}.
        std::vector<std::pair<int, int>> entries;
        std::vector<std::pair<int, int>> runs;
    };
    const Case cases[] = {
        {"abc", {{0, 1}}, {{0, 2}, {2, 3}}},
        {"abcdef", {{3, 4}}, {{0, 3}, {3, 5}, {5, 6}}},
        {"", {}, {{0, 0}}},
        {"abcdef", {{0, 5}}, {{0, 6}}},
        // Entries that go back do not make the default run go back.
        {"abcdef", {{2, 4}, {1, 1}}, {{0, 2}, {2, 5}, {1, 2}, {5, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Fixture f;
        HmlPageDevice& dc = f.Page();
        RichTextStyleData style;
        for (auto [s, e] : c.entries)
            style.runs.emplace_back(s, e);
        // The empty text without entries passes no style at all, and still has to give one run,
        // {0, 0}, so that the cell gets a run to carry its formatting.
        const std::vector<HmlRun> runs =
            dc.MakeRuns(CString::FromUtf8(c.text), c.entries.empty() && !*c.text ? nullptr : &style);
        // Traced for the entries {2, 4} and {1, 1} on "abcdef": the default run {0, 2} fills the
        // gap, then come {2, 5} and {1, 2} as given. The closing default run starts at 5, the
        // furthest end reached, and not at 2, where the last entry stopped.
        std::vector<std::pair<int, int>> got;
        for (const HmlRun& run : runs)
            got.emplace_back(run.start, run.end);
        EXPECT_EQ(got, c.runs);
    }
}

// The spacing is a percentage of the line. No extra space, or a negative one, gives 100. Extra
// space adds its share of the font size, cut to a whole number: 3 on size 7 is 42.86, so 142. The
// face matters too: with the same size 10 and extra 2, one face gives 130 and another 120.
TEST(HmlWriterTest, LineSpacingFollowsTheFaceSizeAndExtraSpace) {
    struct Case {
        const char16_t* face;
        int size;
        int extra;
        int spacing;
    };
    const Case cases[] = {
        {u"맑은 고딕", 10, 2, 130}, {u"바탕", 10, 2, 120}, {u"맑은 고딕", 10, 0, 100},
        {u"Arial", 12, -3, 100},    {u"Arial", 7, 3, 142},
    };
    for (const Case& c : cases) {
        Fixture f;
        HmlPageDevice& dc = f.Page();
        dc.SetFont(CString(c.face), 0, c.size);
        EXPECT_EQ(dc.LineSpacing(c.extra), c.spacing) << CString(c.face).ToUtf8() << " " << c.extra;
    }
}

// A quarter turn swaps the two axes. The item's vertical alignment becomes the paragraph's: 0 is
// Left, 1 Center, 2 Right and 3 Justify. Its horizontal alignment becomes the cell's, in reverse:
// 0 is Bottom, 1 Center and 2 Top, with the outside value 9 also giving Top.
TEST(HmlWriterTest, VerticalTextTurnsTheAlignments) {
    struct Case {
        int direction;
        int hAlign;
        int vAlign;
        const char* align;
        const char* vertAlign;
    };
    // The setters leave "Left" and "Top"; vertical text takes the item's
    // report alignments turned by a quarter.
    const Case cases[] = {
        {1, 0, 1, "Center", "Bottom"}, {1, 2, 2, "Right", "Top"},
        {1, 1, 0, "Left", "Center"},   {1, 9, 3, "Justify", "Top"}, // outside values keep the code
        {0, 2, 2, "Left", "Top"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.direction) + " " + std::to_string(c.hAlign) + " " +
                     std::to_string(c.vAlign));
        Fixture f;
        HmlPageDevice& dc = f.Page();
        // The alignments go in as arguments of the cell here, not through the setters. The last
        // case, direction 0, passes 2 and 2 and still reads Left and Top, since horizontal text
        // keeps to what the setters left.
        dc.AddCell(10, 10, 50, 20, CString("v"), CString(), nullptr, 0, EntryMargins{}, c.direction, 0,
                   c.hAlign, c.vAlign, -1);
        const XmlNode root = f.Save();
        const XmlNode cell = All(root, "CELL").at(0);
        const XmlNode list = All(cell, "PARALIST").at(0);
        EXPECT_EQ(A(list, "VertAlign"), c.vertAlign);
        EXPECT_EQ(A(list, "TextDirection"), std::to_string(c.direction));
        const std::string para = A(All(cell, "P").at(0), "ParaShape");
        // A paragraph only names its shape, so the alignment has to be looked up by id. If no
        // shape matched, this loop would check nothing, but Save has already failed the test for
        // an undefined id.
        for (const XmlNode& shape : All(root, "PARASHAPE"))
            if (A(shape, "Id") == para) {
                EXPECT_EQ(A(shape, "Align"), c.align);
            }
    }
}

TEST(HmlWriterTest, ItemMarginsKeepTheirSides) {
    // Left and right are the paragraph's margins (in half units); top and
    // bottom widen the cell's one-point margin, so that the text stands as
    // far from the box's edges as on the page.
    Fixture f;
    HmlPageDevice& dc = f.Page();
    // The margins are left, right, top and bottom in points. The file counts 100 units to a point,
    // and twice that for paragraph margins: left 24 gives 4800 and right 8 gives 1600. Top 6 and
    // bottom 4 are added to the cell's own 100, giving 700 and 500.
    dc.AddCell(10, 10, 100, 40, CString("m"), CString(), nullptr, 0, EntryMargins{24, 8, 6, 4}, 0, 0, 0, 0,
               -1);
    const XmlNode root = f.Save();
    const XmlNode cell = All(root, "CELL").at(0);
    const XmlNode margin = All(cell, "CELLMARGIN").at(0);
    // The cell's side margins stay at one point. If the item's were added here as well, the text
    // would be moved in twice.
    EXPECT_EQ(A(margin, "Left"), "100");
    EXPECT_EQ(A(margin, "Right"), "100");
    EXPECT_EQ(A(margin, "Top"), "700");
    EXPECT_EQ(A(margin, "Bottom"), "500");
    const std::string para = A(All(cell, "P").at(0), "ParaShape");
    for (const XmlNode& shape : All(root, "PARASHAPE"))
        if (A(shape, "Id") == para) {
            EXPECT_EQ(A(All(shape, "PARAMARGIN").at(0), "Left"), "4800");
            EXPECT_EQ(A(All(shape, "PARAMARGIN").at(0), "Right"), "1600");
        }
}

// Cells of every look and kind of text on a page, and on the next page the
// same cells in the other order, so the text cells the document hands back
// come again with other content: each reads back with its own margins,
// alignment, direction and text, and is the bytes the page document's tree
// saves for the same elements.
TEST(HmlWriterTest, CellsOfEveryLookAndTextArePageAfterPageWhatTheTreeWouldSave) {
    struct Case {
        const char* what;
        std::u16string text;
        // The text as the file holds it, each paragraph a line, tabs as
        // tabs.
        std::u16string held;
        int vAlign;
        EntryMargins margins;
        int direction;
        COLORREF back;
        const char* vertAlign;
    };
    // The surrogate is joined on as a separate character because "b" is a hexadecimal digit:
    // written in one literal after \xD800, it would be read as part of the escape.
    const std::u16string lone = std::u16string(u"a") + char16_t(0xD800) + u"b";
    const std::u16string longText(300, u'가');
    // As a background colour, -1 stands for no fill.
    const COLORREF none = static_cast<COLORREF>(-1);
    const Case cases[] = {
        {"plain", u"Order 1", u"Order 1", 0, {}, 0, none, "Top"},
        {"Korean, centred", u"주문 서울", u"주문 서울", 1, {}, 0, none, "Center"},
        {"escapes, bottom, filled", u"a<b>&c\"", u"a<b>&c\"", 2, {0, 0, 3, 0}, 0, 0xE0E0E0, "Bottom"},
        {"controls", u"x\x01y\x1Fz", u"xyz", 0, {0, 0, 0, 5}, 0, none, "Top"},
        {"lone surrogate", lone, u"a\uFFFDb", 0, {}, 0, none, "Top"},
        {"long", longText, longText, 0, {}, 0, none, "Top"},
        // Vertical text takes the item's alignments turned: Bottom here.
        {"vertical", u"세로", u"세로", 0, {}, 1, none, "Bottom"},
        {"empty", u"", u"", 0, {}, 0, none, "Top"},
        {"tab", u"a\tb", u"a\tb", 0, {}, 0, none, "Top"},
        {"lines", u"one\r\ntwo\n", u"one\ntwo", 1, {}, 0, none, "Center"},
    };
    const size_t count = std::size(cases);
    Fixture f;
    for (int page = 0; page < 2; ++page) {
        HmlPageDevice& dc = f.Page();
        for (size_t i = 0; i < count; ++i) {
            // The second page runs the list backwards, so a cell that is used again follows a
            // different one: anything left over from its earlier margins, fill, direction or text
            // would show.
            const Case& c = cases[page == 0 ? i : count - 1 - i];
            // Both settings stay on the device until they are changed, so each case sets them, the
            // plain ones too; otherwise a fill would pass on to the cells after it.
            dc.SetVAlign(c.vAlign);
            dc.SetBackColor(c.back);
            dc.AddCell(10, 10 + 30.0 * static_cast<double>(i), 100, 30, CString(c.text), CString(), nullptr,
                       0, c.margins, c.direction, 0, 0, 0, -1);
        }
    }
    const XmlNode root = f.Save();
    const std::vector<XmlNode> cells = All(root, "CELL");
    ASSERT_EQ(cells.size(), 2 * count);
    size_t from = 0;
    std::map<COLORREF, std::string> fills;
    for (size_t k = 0; k < cells.size(); ++k) {
        // Undoes the reversal of the second page. With 10 cases, cell 10 is the first one there
        // and maps to case 19 - 10 = 9, the last in the list.
        const Case& c = cases[k < count ? k : 2 * count - 1 - k];
        SCOPED_TRACE(std::string(c.what) + (k < count ? ", page 1" : ", page 2"));
        const XmlNode& cell = cells[k];
        EXPECT_EQ(CString::FromUtf8(CellText(cell)).Str(), c.held);
        const XmlNode margin = All(cell, "CELLMARGIN").at(0);
        EXPECT_EQ(A(margin, "Top"), std::to_string(100 + static_cast<int>(c.margins.top) * 100));
        EXPECT_EQ(A(margin, "Bottom"), std::to_string(100 + static_cast<int>(c.margins.bottom) * 100));
        const XmlNode list = All(cell, "PARALIST").at(0);
        EXPECT_EQ(A(list, "VertAlign"), c.vertAlign);
        EXPECT_EQ(A(list, "TextDirection"), std::to_string(c.direction));
        // Equal fills share their entry, others do not.
        const auto [fill, added] = fills.emplace(c.back, A(cell, "BorderFill"));
        EXPECT_EQ(fill->second, A(cell, "BorderFill"));
        if (added) {
            // Runs when a new colour turns up: no colour seen earlier may already hold this id, or
            // two looks would share one entry.
            for (const auto& [back, id] : fills) {
                EXPECT_TRUE(back == c.back || id != fill->second);
            }
        }

        // The same cell through the tree, the numbers the file gave it.
        const size_t at = f.saved.find("<CELL ", from);
        ASSERT_NE(at, std::string::npos);
        // The 7 is the length of "</CELL>", so the closing tag belongs to the piece compared.
        const size_t end = f.saved.find("</CELL>", at) + 7;
        // Moved on before the skip below, so that a skipped cell does not leave the search one
        // cell behind.
        from = end;
        // The tree built below has one paragraph with one piece of text. Cells with tabs or
        // several paragraphs do not fit it and are covered by the checks above alone.
        if (c.held.find_first_of(u"\n\t") != std::u16string::npos)
            continue;
        CXmlDocumentWrapper document;
        ASSERT_TRUE(document.Load(CString("<ROW/>")));
        const CXmlNodeWrapper node = hml::Add(document.AsNode(), "CELL");
        // The values are copied from the file, so the final comparison is about the order of
        // attributes, the escapes and the form of empty elements. Whether the values are right is
        // checked above.
        for (const char* name : {"ColAddr", "RowAddr", "ColSpan", "RowSpan", "Width", "Height", "BorderFill"})
            hml::Set(node, name, Attr(cell, name));
        hml::Set(node, "HasMargin", "true");
        const CXmlNodeWrapper cellMargin = hml::Add(node, "CELLMARGIN");
        for (const char* side : {"Left", "Right", "Top", "Bottom"})
            hml::Set(cellMargin, side, Attr(margin, side));
        const CXmlNodeWrapper paragraphs = hml::Add(node, "PARALIST");
        for (const char* name : {"Count", "TextDirection", "LineWrap", "VertAlign"})
            hml::Set(paragraphs, name, Attr(list, name));
        const CXmlNodeWrapper paragraph = hml::Add(paragraphs, "P");
        hml::Set(paragraph, "ParaShape", Attr(All(cell, "P").at(0), "ParaShape"));
        // A cell without text has a paragraph with no TEXT element at all, not an empty one.
        if (!c.held.empty()) {
            const CXmlNodeWrapper text = hml::Add(paragraph, "TEXT");
            hml::Set(text, "CharShape", Attr(All(cell, "TEXT").at(0), "CharShape"));
            platform::XmlNode chars = hml::Add(text, "CHAR").Interface();
            // The tree gets the original text put through HmlXmlSafeText, because dropping control
            // characters and replacing lone surrogates is not left to the tree. For the "controls"
            // case that turns the five characters into "xyz".
            chars.AppendChild(chars.OwnerDocument().CreateTextNode(HmlXmlSafeText(CString(c.text))));
        }
        EXPECT_EQ(f.saved.substr(at, end - at), node.Interface().XmlUtf8());
    }
}

// An unknown style is replaced as a whole by 0: 7 does not turn into the nearest known style,
// while 5 passes unchanged.
TEST(HmlWriterTest, SetFontKeepsOnlyTheKnownStyles) {
    Fixture f;
    HmlPageDevice& dc = f.Page();
    dc.SetFont(CString("Arial"), 7, 10);
    EXPECT_EQ(dc.GetFontStyle(), 0);
    dc.SetFont(CString("Arial"), 5, 10);
    EXPECT_EQ(dc.GetFontStyle(), 5);
}

// --- the formatting tables --------------------------------------------------------

TEST(HmlWriterTest, EqualFormattingSharesItsEntries) {
    Fixture f;
    HmlPageDevice& dc = f.Page();
    BorderLineMap border;
    border.Set(CString("T"), BorderLine{0, 1, RGB(0, 0, 255)});
    dc.SetBorder(&border);
    f.Text(0, 0, 50, 20, CString("a"));
    f.Text(0, 40, 50, 20, CString("b"));
    // Underline colours count only for underlined text; -1 is the text colour.
    dc.SetUnderlineColor(RGB(255, 0, 0));
    // Cell "c" has a red underline colour but no underline, so it must share the character shape
    // of "a". A writer that compared the colour regardless would make a needless entry.
    f.Text(0, 80, 50, 20, CString("c"));
    dc.SetUnderline(1);
    dc.SetUnderlineColor(static_cast<COLORREF>(-1));
    f.Text(0, 120, 50, 20, CString("d"));
    // The text colour is 0, set when the page was started, so naming 0 outright is the same look
    // as -1 and "e" shares the shape of "d".
    dc.SetUnderlineColor(0);
    f.Text(0, 160, 50, 20, CString("e"));
    dc.SetFont(CString("NanumGothic"), 1, 10);
    f.Text(0, 200, 50, 20, CString("f"));
    const XmlNode root = f.Save();
    std::map<std::string, std::string> shapeOf;
    std::map<std::string, std::string> fillOf;
    for (const XmlNode& cell : All(root, "CELL")) {
        const std::string text = CellText(cell);
        shapeOf[text] = A(All(cell, "TEXT").at(0), "CharShape");
        fillOf[text] = A(cell, "BorderFill");
    }
    EXPECT_EQ(shapeOf["a"], shapeOf["b"]);
    EXPECT_EQ(shapeOf["a"], shapeOf["c"]);
    EXPECT_NE(shapeOf["a"], shapeOf["d"]);
    EXPECT_EQ(shapeOf["d"], shapeOf["e"]);
    EXPECT_NE(shapeOf["e"], shapeOf["f"]);
    EXPECT_EQ(fillOf["a"], fillOf["f"]);
    // Fill 1 is the default entry, so a cell with a border must not end up there.
    EXPECT_NE(fillOf["a"], "1");
    // The faces: the three defaults, the cells' "Arial" and the new face,
    // the same in every language.
    const std::vector<XmlNode> groups = All(root, "FONTFACE");
    ASSERT_EQ(groups.size(), 7u);
    for (const XmlNode& group : groups) {
        const std::vector<XmlNode> fonts = All(group, "FONT");
        // Each language group lists the whole set, 3 defaults and 2 faces in order of first use,
        // because one font id has to mean the same face in every group.
        ASSERT_EQ(fonts.size(), 5u);
        EXPECT_EQ(A(fonts[0], "Name"), "바탕");
        EXPECT_EQ(A(fonts[3], "Name"), "Arial");
        EXPECT_EQ(A(fonts[4], "Name"), "NanumGothic");
    }
    EXPECT_EQ(A(groups[6], "Lang"), "User");
    // Default entries: character shape 0 and border fill 1.
    EXPECT_EQ(A(All(root, "CHARSHAPE").at(0), "Id"), "0");
    // Both are the colour -1: the shade is written as an unsigned number, 2 to the power 32 less
    // 1, while the text colour keeps its sign.
    EXPECT_EQ(A(All(root, "CHARSHAPE").at(0), "ShadeColor"), "4294967295");
    EXPECT_EQ(A(All(root, "CHARSHAPE").at(0), "TextColor"), "-1");
    EXPECT_EQ(A(All(root, "BORDERFILL").at(0), "Id"), "1");
}

TEST(HmlWriterTest, BorderWidthsTakeTheStepNearestThePagesLineAndKindsPastTheTableTheLast) {
    struct Case {
        int type;
        int thickness;
        const char* style;
        const char* width;
    };
    // The report's line type + 1 is the file's kind. The page draws half a
    // point, 0.176mm, per unit: 1 is nearer 0.2mm than 0.15mm, 7 (1.23mm)
    // nearer 1.0mm than 1.5mm; past 5.0mm the widest step.
    const Case cases[] = {
        {0, 1, "Solid", "0.2mm"},    {1, 7, "Dot", "1.0mm"},    {2, 8, "Dash", "1.5mm"},
        {3, 10, "DashDot", "2.0mm"}, {4, 12, "Solid", "2.0mm"}, {7, 0, "Solid", "0mm"},
        {0, 2, "Solid", "0.4mm"},    {0, 3, "Solid", "0.5mm"},  {0, 4, "Solid", "0.7mm"},
        {0, 17, "Solid", "3.0mm"},   {0, 60, "Solid", "5.0mm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.thickness));
        Fixture f;
        HmlPageDevice& dc = f.Page();
        BorderLineMap border;
        border.Set(CString("L"), BorderLine{c.type, c.thickness, RGB(1, 2, 3)});
        dc.SetBorder(&border);
        f.Text(0, 0, 50, 20, CString("x"));
        const XmlNode root = f.Save();
        // The default fill stands at index 0, so the fill made for this cell is at index 1.
        const XmlNode fill = All(root, "BORDERFILL").at(1);
        const XmlNode left = All(fill, "LEFTBORDER").at(0);
        EXPECT_EQ(A(left, "Type"), c.style);
        EXPECT_EQ(A(left, "Width"), c.width);
        EXPECT_EQ(A(left, "Color"), std::to_string(RGB(1, 2, 3)));
        // Just the left side was given, so the other sides must be None and no diagonal may
        // appear.
        EXPECT_EQ(A(All(fill, "TOPBORDER").at(0), "Type"), "None");
        EXPECT_TRUE(All(fill, "DIAGONAL").empty());
    }
}

TEST(HmlWriterTest, ASlashAloneWritesItsDiagonal) {
    Fixture f;
    HmlPageDevice& dc = f.Page();
    BorderLineMap border;
    // The key "DU" sets the slash alone. The DIAGONAL element must be written for it even though
    // the backslash is off, or the line's kind, width and colour would have nowhere to stand.
    border.Set(CString("DU"), BorderLine{2, 1, RGB(0, 128, 0)});
    dc.SetBorder(&border);
    f.Text(0, 0, 50, 20, CString("x"));
    const XmlNode fill = All(f.Save(), "BORDERFILL").at(1);
    EXPECT_EQ(A(fill, "BackSlash"), "0");
    EXPECT_EQ(A(fill, "Slash"), "2");
    EXPECT_EQ(A(All(fill, "DIAGONAL").at(0), "Type"), "Dash");
}

TEST(HmlWriterTest, FacesPastAByteUseTheFirstFaceWithAWarning) {
    Fixture f;
    HmlPageDevice& dc = f.Page();
    for (int i = 0; i < 260; ++i) {
        // The face takes its id when a cell uses it. The defaults hold ids 0 to 2, so "Face 0"
        // gets 3 and "Face 252" gets 255, the last that fits a byte.
        dc.SetFont(FormatString(CString("Face %d"), i), 0, 10);
        f.Text(0, i * 2, 50, 2, CString("x"));
    }
    const XmlNode root = f.Save();
    // The three defaults, the 260 faces and the cells' "Arial" last.
    EXPECT_EQ(All(All(root, "FONTFACE").at(0), "FONT").size(), 264u);
    int maxId = 0;
    for (const XmlNode& font : All(root, "FONTID"))
        maxId = std::max(maxId, std::stoi(A(font, "Hangul")));
    EXPECT_EQ(maxId, 255);
    // Faces 253 to 259 and "Arial" are past the 256 ids; each is reported
    // once.
    EXPECT_EQ(f.writer.GetWarnings().size(), 8u);
    EXPECT_NE(f.writer.GetWarnings().at(0).ToUtf8().find("Face 253"), std::string::npos);
}

// --- tables -------------------------------------------------------------------------

TEST(HmlWriterTest, MergedAndOneTableModesCutTheCells) {
    struct Case {
        int merge;
        size_t tables;
        const char* colCount;
        const char* rowCount;
    };
    // Two cells side by side and one under both.
    const Case cases[] = {{1, 1, "2", "2"}, {0, 3, "1", "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.merge);
        Fixture f(PageSetupOf(), c.merge);
        f.Page();
        f.Text(0, 0, 50, 20, CString("a"));
        f.Text(50, 0, 50, 20, CString("b"));
        f.Text(0, 20, 100, 20, CString("c"));
        const XmlNode root = f.Save();
        const std::vector<XmlNode> tables = All(root, "TABLE");
        ASSERT_EQ(tables.size(), c.tables);
        EXPECT_EQ(A(tables[0], "ColCount"), c.colCount);
        EXPECT_EQ(A(tables[0], "RowCount"), c.rowCount);
        EXPECT_EQ(A(All(tables[0], "SHAPEOBJECT").at(0), "Id"), "1");
        EXPECT_EQ(A(All(tables[0], "SHAPEOBJECT").at(0), "NumberingType"), "Table");
        // Addresses and spans mean something just in the merged table. The lower cell comes third,
        // in row 1, and covers columns 0 and 1.
        if (c.merge) {
            const std::vector<XmlNode> cells = All(tables[0], "CELL");
            ASSERT_EQ(cells.size(), 3u);
            EXPECT_EQ(All(tables[0], "ROW").size(), 2u);
            EXPECT_EQ(A(cells[1], "ColAddr"), "1");
            EXPECT_EQ(A(cells[2], "RowAddr"), "1");
            EXPECT_EQ(A(cells[2], "ColSpan"), "2");
            EXPECT_EQ(A(cells[0], "RowSpan"), "1");
        }
    }
}

TEST(HmlWriterTest, AddressesSkipGridLinesWhereNoCellBegins) {
    Fixture f;
    f.Page();
    // A tall cell beside two stacked ones, and a cell offset below them all.
    f.Text(0, 0, 40, 40, CString("tall"));
    f.Text(40, 0, 40, 20, CString("top"));
    f.Text(40, 20, 40, 20, CString("low"));
    const XmlNode root = f.Save();
    const std::vector<XmlNode> cells = All(root, "CELL");
    ASSERT_EQ(cells.size(), 3u);
    std::map<std::string, std::string> address;
    for (const XmlNode& cell : cells)
        address[CellText(cell)] = A(cell, "ColAddr") + "," + A(cell, "RowAddr") + " " + A(cell, "ColSpan") +
                                  "x" + A(cell, "RowSpan");
    EXPECT_EQ(address["tall"], "0,0 1x2");
    EXPECT_EQ(address["top"], "1,0 1x1");
    EXPECT_EQ(address["low"], "1,1 1x1");
}

TEST(HmlWriterTest, TabsAndLineFeedsBecomeTabsAndParagraphs) {
    struct Case {
        const char16_t* text;
        size_t paragraphs;
        size_t tabs;
        const char* read;
    };
    const Case cases[] = {
        {u"a\tb", 1, 1, "a\tb"},
        {u"a\nb", 2, 0, "a\nb"},
        {u"a\r\nb\n", 2, 0, "a\nb"},
        {u"a\n\nb", 3, 0, "a\n\nb"},
        // Characters XML 1.0 cannot hold are dropped; a lone surrogate
        // shows as U+FFFD, as in the other document formats.
        {u"x\x01y\xFFFE\xD800z", 1, 0, "xy\xEF\xBF\xBDz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.text).ToUtf8());
        Fixture f;
        f.Page();
        f.Text(0, 0, 50, 20, CString(c.text));
        const XmlNode root = f.Save();
        const XmlNode cell = All(root, "CELL").at(0);
        const std::vector<XmlNode> ps = All(cell, "P");
        EXPECT_EQ(ps.size(), c.paragraphs);
        for (const XmlNode& p : ps)
            EXPECT_EQ(A(p, "ParaShape"), A(ps[0], "ParaShape"));
        EXPECT_EQ(All(cell, "TAB").size(), c.tabs);
        EXPECT_EQ(CellText(cell), c.read);
    }
}

// --- containers, shapes and pictures -------------------------------------------------

// A marked-up table is a table inside the item's cell, set in its text as
// a character: its rows and cells as the page has them, a nested table in
// its cell, each cell as wide as the page's and lined as the page draws it,
// the lines around it paragraphs in order.
TEST(HmlWriterTest, AMarkedUpTableIsATableInTheItemsCell) {
    Fixture f;
    HmlPageDevice& dc = f.Page();
    PageTextEntry entry;
    entry.item.fontName = CString("Arial");
    entry.item.fontSize = 10;
    entry.box = EntryBox{0, 0, 200, 200};
    // Marks the entry as one whose lines hold table runs; the runs themselves are made by the
    // shared test helper, which the device is passed to.
    entry.markup = true;
    entry.lines = zeltest::PutMarkupTableRuns(dc);
    dc.AddTextEntry(entry);
    const XmlNode root = f.Save();
    // Tables as [ ], rows as ( ), cells as { }, with the texts of the runs.
    std::string shape;
    // A generic lambda cannot name itself, so it receives itself as its first argument to recurse.
    // Texts end in "|", which shows an empty cell as "{}" and keeps neighbouring texts apart.
    const auto walk = [&](const auto& self, const XmlNode& node) -> void {
        const std::string name = node.NodeName().ToUtf8();
        const char* marks = name == "TABLE" ? "[]" : name == "ROW" ? "()" : name == "CELL" ? "{}" : nullptr;
        if (marks)
            shape += marks[0];
        // The walk stops at CHAR and takes its whole text, so the text is not counted again
        // through its children.
        if (name == "CHAR")
            shape += node.Text().ToUtf8() + "|";
        else
            for (const XmlNode& child : node.ChildNodes())
                if (child.NodeType() == platform::XmlNodeType::Element)
                    self(self, child);
        if (marks)
            shape += marks[1];
    };
    walk(walk, root);
    // Read from outside in: the item's cell holds "Before", the table and "After" in this order.
    // The table's second row has "C", a cell with the nested table, and an empty cell that must be
    // kept so that the row still has three.
    EXPECT_NE(shape.find("[({Before|[({A|}{B|}{Z|})({C|}{[({Q1|}{120|})({Q2|}{140|})]}{})]After|})]"),
              std::string::npos)
        << shape;
    const std::vector<XmlNode> tables = All(root, "TABLE");
    // In document order these are the item's own table, the marked-up table and the one nested
    // inside it.
    ASSERT_EQ(tables.size(), 3u);
    EXPECT_EQ(A(tables[1], "RowCount"), "2");
    EXPECT_EQ(A(tables[1], "ColCount"), "3");
    // The first POSITION below the table is its own, as the nested table's comes later.
    EXPECT_EQ(A(All(tables[1], "POSITION").front(), "TreatAsChar"), "true");
    std::vector<std::string> widths;
    for (const XmlNode& cell : All(tables[1], "CELL"))
        if (cell.ParentNode().ParentNode() == tables[1])
            widths.push_back(A(cell, "Width"));
    // At 100 units a point, the columns are 30, 60 and 20 points wide, the same in both rows.
    EXPECT_EQ(widths, (std::vector<std::string>{"3000", "6000", "2000", "3000", "6000", "2000"}));
}

TEST(HmlWriterTest, AreasGoToTheirContainersOrAreLeftOutWithAWarning) {
    struct Case {
        int header;
        int footer;
        int area;
        const char* container; // the element the table is in, or "" when dropped
    };
    // The last two cases ask for an area that the page does not have: a header with no header
    // height, and a footer when there is just a header.
    const Case cases[] = {
        {0, 0, -1, "SECTION"}, {30, 0, 0, "HEADER"}, {0, 30, 1, "FOOTER"}, {0, 0, 0, ""}, {30, 0, 1, ""},
    };
    for (const Case& c : cases) {
        // The area has to be respected in both modes, whether the cell goes into a shared table or
        // into one of its own.
        for (int merge : {1, 0}) {
            SCOPED_TRACE(std::to_string(c.area) + " merge " + std::to_string(merge));
            Fixture f(PageSetupOf(c.header, c.footer), merge);
            f.Page();
            f.Text(0, 0, 50, 20, CString("t"), c.area);
            const XmlNode root = f.Save();
            const std::vector<XmlNode> tables = All(root, "TABLE");
            if (!*c.container) {
                EXPECT_TRUE(tables.empty());
                // The loss must be reported, and reported once for the one item. ASSERT stops the
                // test here, as the next line reads the first warning.
                ASSERT_EQ(f.writer.GetWarnings().size(), 1u);
                EXPECT_NE(f.writer.GetWarnings()[0].ToUtf8().find("left out"), std::string::npos);
                continue;
            }
            ASSERT_EQ(tables.size(), 1u);
            EXPECT_TRUE(Within(tables[0], c.container));
            EXPECT_EQ(Within(tables[0], "HEADER") || Within(tables[0], "FOOTER"), c.area != -1);
            EXPECT_TRUE(f.writer.GetWarnings().empty());
        }
    }
}

TEST(HmlWriterTest, PagesCarryTheSectionAndPageBreaks) {
    Fixture f(PageSetupOf(20, 20));
    f.Page();
    // The first page has no items at all, and still has to leave its page, header and footer
    // paragraphs behind.
    f.Page();
    const XmlNode root = f.Save();
    const XmlNode section = All(root, "SECTION").at(0);
    std::vector<XmlNode> ps;
    for (const XmlNode& child : section.ChildNodes())
        ps.push_back(child);
    ASSERT_EQ(ps.size(), 6u); // page, header, footer, twice
    // The first paragraph carries no attribute, so no page break either: a break there would put
    // an empty page before the document. The second page's paragraph, at index 3, does carry one.
    EXPECT_EQ(ps[0].AttributeCount(), 0);
    EXPECT_EQ(All(ps[0], "SECDEF").size(), 1u);
    EXPECT_EQ(A(All(ps[0], "PAGEDEF").at(0), "Width"), "59500");
    EXPECT_EQ(A(All(ps[0], "PAGEMARGIN").at(0), "Header"), "2000");
    EXPECT_EQ(A(ps[3], "PageBreak"), "true");
    EXPECT_EQ(A(ps[1], "PageBreak"), "<none>");
    EXPECT_EQ(All(ps[1], "HEADER").size(), 1u);
    EXPECT_EQ(All(ps[2], "FOOTER").size(), 1u);
    // Without pictures both places for picture data are left out altogether.
    EXPECT_TRUE(All(root, "TAIL").empty());
    EXPECT_TRUE(All(root, "BINDATALIST").empty());
}

TEST(HmlWriterTest, ShapesWriteTheirGeometry) {
    Fixture f;
    HmlPageDevice& dc = f.Page();
    // The kind goes in as the argument after an empty text, and the line's settings through the
    // device's shape, which has to be filled in before the cell is added.
    auto shape = [&](const char* kind, double w, double h, int radius = 0) {
        dc.shape.lineType = 0;
        dc.shape.thickness = 1;
        dc.shape.edgeWidth = radius;
        dc.AddCell(10, 10, w, h, CString(), CString(kind), nullptr, 0, EntryMargins{}, 0, 0, 0, 0, -1);
    };
    shape("LINE", 40, 1);
    // A line with no width is given a width of 100, one point, so that the object does not
    // collapse to nothing.
    shape("LINE", 0, 40);
    shape("CIRCLE", 3, 10);
    shape("RECTANGLE", 40, 20, 30);
    shape("RECTANGLE", 40, 20, 5);
    shape("RECTANGLE", 0, 20, 5);
    // Kinds are matched by exact case, so this one is written as an ordinary cell and accounts for
    // the one table counted at the end.
    shape("line", 40, 20); // not a kind: a text cell
    dc.shape.lineType = 9;
    shape("RECTANGLE", 10, 10);
    const XmlNode root = f.Save();
    const std::vector<XmlNode> lines = All(root, "LINE");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(A(lines[0], "EndY"), "0");
    EXPECT_EQ(A(All(lines[0], "SHAPECOMPONENT").at(0), "CurHeight"), "1");
    EXPECT_EQ(A(All(lines[0], "SHAPECOMPONENT").at(0), "OriHeight"), "100");
    EXPECT_EQ(A(All(lines[0], "SIZE").at(0), "Height"), "1");
    // A line of thickness 1 is half a point, 50 units, the same measure as the borders of cells
    // use.
    EXPECT_EQ(A(All(lines[0], "LINESHAPE").at(0), "Width"), "50");
    EXPECT_EQ(A(All(lines[1], "SIZE").at(0), "Width"), "100");
    EXPECT_EQ(A(All(lines[1], "SHAPEOBJECT").at(0), "Id"), "2");
    const XmlNode ellipse = All(root, "ELLIPSE").at(0);
    // Three points across are 300 units, so the centre and the half axis both lie at 150.
    EXPECT_EQ(A(ellipse, "CenterX"), "150");
    EXPECT_EQ(A(ellipse, "Axis2X"), "150");
    // The ellipse is the third shape on the page but has id 1, while the second line has id 2: ids
    // are counted for each kind of object separately.
    EXPECT_EQ(A(All(ellipse, "SHAPEOBJECT").at(0), "Id"), "1");
    const std::vector<XmlNode> rects = All(root, "RECTANGLE");
    ASSERT_EQ(rects.size(), 4u);
    // The ratio is the corner radius as a percentage of the width: 30 of 40 would be 75 and is
    // held at 50, and 5 of 40 is 12.5, cut to 12. A width of 0 gives 0 and is not divided by.
    EXPECT_EQ(A(rects[0], "Ratio"), "50");
    EXPECT_EQ(A(rects[1], "Ratio"), "12");
    EXPECT_EQ(A(rects[2], "Ratio"), "0");
    EXPECT_EQ(A(All(rects[3], "LINESHAPE").at(0), "Style"), "Solid");
    EXPECT_EQ(All(root, "TABLE").size(), 1u);
}

TEST(HmlWriterTest, PicturesAreEmbeddedAsPngAndInTextPicturesOnce) {
    Fixture f(PageSetupOf(40, 0));
    HmlPageDevice& dc = f.Page();
    const CString jpeg = CString::FromUtf8(JpegBase64(8, 6));
    // The result is the picture's number, counted from 1, or -1 when it could not be read. Area 0
    // puts this one in the header.
    EXPECT_EQ(dc.AddImageData(10, 10, 30, 20, false, jpeg, 0, 0), 1);
    // Marked as in-text, the picture is only registered here. Its number is then handed to
    // AddImageObject, which places it in a cell; drawing it in both calls would show it twice.
    const int inText = dc.AddImageData(10, 50, 3, 20, true, jpeg, 0, -1);
    ASSERT_EQ(inText, 2);
    dc.ClearTextLines();
    dc.AddImageObject(10, 50, 30, 20, inText, CString(), -1);
    // A picture that no reader knows is left out with a warning.
    EXPECT_EQ(dc.AddImageData(10, 90, 30, 20, false, CString("bm90IGEgcGljdHVyZQ=="), 0, -1), -1);
    const XmlNode root = f.Save();
    EXPECT_EQ(f.writer.GetWarnings().size(), 1u);
    const std::vector<XmlNode> pictures = All(root, "PICTURE");
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].ParentNode().NodeName().ToUtf8(), "TEXT");
    // The page comes before its header.
    EXPECT_TRUE(Within(pictures[1], "HEADER"));
    EXPECT_FALSE(Within(pictures[0], "HEADER"));
    EXPECT_TRUE(Within(pictures[0], "CELL"));
    // The in-text picture sits in the cell's TEXT, centred, once.
    const XmlNode cell = All(root, "CELL").at(0);
    const std::vector<XmlNode> inCell = All(cell, "PICTURE");
    ASSERT_EQ(inCell.size(), 1u);
    EXPECT_EQ(A(inCell[0], "Reverse"), "True");
    EXPECT_EQ(A(All(inCell[0], "ROTATIONINFO").at(0), "CenterX"), "100");
    EXPECT_EQ(A(All(inCell[0], "POSITION").at(0), "VertAlign"), "Center");
    const std::vector<XmlNode> data = All(root, "BINDATA");
    // Both calls passed the same JPEG, and each still has its data of its own. The unreadable
    // picture leaves no entry.
    ASSERT_EQ(data.size(), 2u);
    for (const XmlNode& item : data) {
        std::vector<uint8_t> bytes;
        Base64Codec().Decode(item.Text().ToUtf8().c_str(), bytes);
        // A PNG file starts with a signature of eight bytes, whose second to fourth are the
        // letters PNG. The length is asserted first because those bytes are read next.
        ASSERT_GE(bytes.size(), 8u);
        EXPECT_EQ(bytes[1], 'P');
        EXPECT_EQ(bytes[2], 'N');
        EXPECT_EQ(bytes[3], 'G');
        // The size given is the length of the Base64 text, not of the picture's bytes.
        EXPECT_EQ(A(item, "Size"), std::to_string(item.Text().GetLength()));
    }
    const std::vector<XmlNode> items = All(root, "BINITEM");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(A(items[1], "BinData"), "2");
    EXPECT_EQ(A(items[1], "Format"), "PNG");
    EXPECT_EQ(All(root, "MAPPINGTABLE").at(0).LastChild().NodeName().ToUtf8(), "BINDATALIST");
}

TEST(HmlWriterTest, AnEmptyDocumentIsComplete) {
    Fixture f;
    const XmlNode root = f.Save();
    // Searching backwards from position 0 can match just at the very start, so this checks that
    // the file begins with the declaration.
    EXPECT_EQ(f.saved.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
    EXPECT_EQ(A(root, "Version"), "2.1");
    EXPECT_EQ(All(root, "FONTFACE").size(), 7u);
    EXPECT_EQ(All(All(root, "FONTFACE").at(0), "FONT").size(), 3u);
    EXPECT_EQ(All(root, "TABDEF").size(), 3u);
    EXPECT_EQ(All(root, "CHARSHAPE").size(), 1u);
    // Paragraph shape 1, which the page paragraphs name, always exists.
    EXPECT_EQ(All(root, "PARASHAPE").size(), 2u);
    EXPECT_EQ(A(All(root, "PARAMARGIN").at(0), "LineSpacing"), "160");
    // A document without pages still has its section, default shapes and fonts, so it can be
    // opened like any other.
    EXPECT_EQ(All(root, "SECTION").size(), 1u);
}

// --- a document written page by page --------------------------------------------

// Pages of tables with a header, a footer and pictures (one inside a cell's
// text), the document kept whole or each page written out as the next starts;
// with `file`, saved into that file, the spooled pages copied file to file.
std::string ManyPages(bool spool, int pages, const std::string& file = {}) {
    Fixture f(PageSetupOf(30, 20));
    if (spool) {
        CString error;
        // Spooling has to be chosen before the first page is started, since finished pages are
        // written out from then on.
        EXPECT_TRUE(f.writer.SpoolBody(error)) << error.ToUtf8();
    }
    const CString jpeg = CString::FromUtf8(JpegBase64(4, 3));
    for (int page = 1; page <= pages; ++page) {
        HmlPageDevice& dc = f.Page();
        f.Text(10, 5, 200, 20, CString::FromUtf8("head " + std::to_string(page)), 0);
        for (int row = 0; row < 5; ++row) {
            // Ten numbers are set aside for each page and five are used, so each row's text is
            // unique: page 1 has 10 to 14 and page 400 has 4000 to 4004.
            const std::string n = std::to_string(page * 10 + row);
            f.Text(10, 40 + row * 20, 100, 20, CString::FromUtf8("row " + n));
            // Face, style and size change from row to row and size also from page to page, so
            // pages written early refer to entries of tables that are still growing.
            dc.SetFont(row % 2 ? CString("Courier New") : CString("Arial"), row % 3, 9 + page % 4);
            dc.SetBackColor(row == 2 ? 0xE0E0E0 : static_cast<COLORREF>(-1));
            // Needs escaping and holds a letter of two UTF-8 bytes, so a fault at the edge of a
            // written piece would show.
            f.Text(110, 40 + row * 20, 80, 20, CString::FromUtf8("<&" + n + "\u00e9>"));
        }
        // Every third page adds two pictures, one in a cell's text and one in the footer, so a
        // document has pages / 3 * 2 of them, with the division cut to a whole number.
        if (page % 3 == 0) {
            const int inText = dc.AddImageData(10, 200, 3, 20, true, jpeg, 0, -1);
            dc.ClearTextLines();
            dc.AddImageObject(10, 200, 30, 20, inText, CString(), -1);
            dc.AddImageData(50, 200, 30, 20, false, jpeg, 0, 1);
        }
        f.Text(10, 2, 100, 15, CString::FromUtf8("foot " + std::to_string(page)), 1);
    }
    if (file.empty()) {
        f.Save();
        return f.saved;
    }
    // This path does not go through Save, so the last page has to be flushed and its device let go
    // here before the writer can save.
    f.device->FlushPage();
    f.device.reset();
    platform::AtomicFileWriter out;
    EXPECT_EQ(out.TryOpen(CString::FromUtf8(file)), 0);
    CString error;
    // The save gets two ways to write: one takes pieces of text held in memory, the other copies
    // from an open file, which is how spooled pages reach the result without being loaded whole.
    EXPECT_TRUE(f.writer.TrySave(
        [&out](std::string_view piece) {
            return out.TryWrite(reinterpret_cast<const uint8_t*>(piece.data()), piece.size());
        },
        [&out](int fd) { return out.TryWriteFrom(fd); }, error))
        << error.ToUtf8();
    // The file is read back after the commit, since the name holds the finished document only from
    // then on.
    EXPECT_EQ(out.TryCommit(), 0);
    return zeltest::ReadTextFile(file);
}

TEST(HmlWriterTest, ADocumentWrittenPageByPageIsTheDocumentKeptWhole) {
    zeltest::ScratchFolder scratch;
    // 40 pages: more than wait for the spill thread at once.
    for (int pages : {1, 2, 7, 40}) {
        const std::string whole = ManyPages(false, pages);
        EXPECT_EQ(ManyPages(true, pages), whole) << pages << " pages";
        EXPECT_EQ(ManyPages(true, pages, scratch / "copied.hml"), whole) << pages << " pages";
        // The first page's paragraph must follow the section's opening tag directly, where the
        // spooled pages are joined to the rest.
        EXPECT_NE(whole.find("<SECTION Id=\"0\"><P>"), std::string::npos);
    }
    // A document without a page keeps its empty section.
    Fixture empty;
    CString error;
    ASSERT_TRUE(empty.writer.SpoolBody(error));
    empty.Save();
    EXPECT_NE(empty.saved.find("<SECTION Id=\"0\"/>"), std::string::npos);
}

// Once its work file is let go, a spooled document cannot be saved again:
// the save fails rather than writing a section without its pages. The work
// file is closed with the document, not left open to the process (a viewer
// exporting again and again would keep every spool's disk space).
TEST(HmlWriterTest, ASaveAfterTheWorkFileIsReleasedFails) {
    const auto openFiles = [] {
        // On Linux this folder has one entry for each open file of the process. Listing it opens
        // one more, but that is so in both counts and does not change the comparison.
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator());
    };
    const auto before = openFiles();
    {
        Fixture f(PageSetupOf(30, 20));
        CString error;
        ASSERT_TRUE(f.writer.SpoolBody(error)) << error.ToUtf8();
        for (int page = 1; page <= 3; ++page) {
            f.Page();
            f.Text(10, 40, 100, 20, CString::FromUtf8("row " + std::to_string(page)));
        }
        f.Save();
        // The first save succeeds while the work file is still there, which shows that the later
        // failure comes from the release and not from the document.
        EXPECT_NE(f.saved.find("row 3"), std::string::npos);
        f.writer.ReleaseSpool();
        std::string again;
        EXPECT_FALSE(f.writer.TrySave(again, error));
        EXPECT_EQ(error.ToUtf8(), "The HML document could not be written: its work file is closed.");
    }
    EXPECT_EQ(openFiles(), before);
}

TEST(HmlWriterTest, ALongSpooledDocumentReadsBackWithEveryText) {
    ZEL_REQUIRE_PROGRAM("python3");
    const int pages = 400;
    const std::string bytes = ManyPages(true, pages);
    // Python's own XML parser, apart from the DOM that wrote the file.
    const char* script = R"(import sys, xml.etree.ElementTree as ET
root = ET.fromstring(sys.stdin.buffer.read())
texts = [''.join(c.itertext()) for c in root.iter('CHAR')]
rows = [t for t in texts if t.startswith('row ')]
marks = [t for t in texts if t.startswith('<&')]
heads = [t for t in texts if t.startswith('head ')]
pics = len(root.findall('./TAIL/BINDATASTORAGE/BINDATA'))
print(len(rows), rows[0], rows[-1], len(marks), marks[-1], len(heads), heads[-1], pics))";
    const zeltest::ProcessResult result =
        zeltest::RunProgram({zeltest::PythonProgram(), "-c", script}, bytes);
    ASSERT_EQ(result.status, 0) << result.errors;
    // 400 pages of 5 rows give 2000 texts of each kind, and 400 / 3 is 133 pages with two
    // pictures, so 266. The first and last texts show that the order is kept and that the escapes
    // were undone by the other parser.
    EXPECT_EQ(zeltest::TrimmedOutput(result.output),
              "2000 row 10 row 4004 2000 <&4004\u00e9> 400 head 400 " + std::to_string(pages / 3 * 2));
}

// The body is written as text without a tree: the same elements built in
// the page document's tree save to the same bytes, escapes, empty elements
// and the characters XML cannot hold included.
TEST(HmlWriterTest, TheBodyTextIsWhatTheTreeWouldSave) {
    // Mixes what has to be escaped, what has to be dropped or replaced and what has to survive:
    // the last two units form a valid surrogate pair and must stay one character, unlike the lone
    // surrogate before them.
    const std::u16string oddText = std::u16string(u"a<b>&c\td\re\x01f") + char16_t(0xD800) + u"g" +
                                   char16_t(0xFFFE) + u"한" + char16_t(0xD83D) + char16_t(0xDE00);
    // Both writers take the same calls: open, set, text, in this order.
    auto build = [&](auto top, auto text) {
        auto p = hml::Add(top, "P");
        hml::Set(p, "Id", 0);
        hml::Set(p, "Odd", CString(u"q\"<&>\t\n\r\x02z"));
        auto t = hml::Add(p, "TEXT");
        hml::Set(t, "CharShape", -12);
        hml::Add(t, "SECDEF");
        auto chars = hml::Add(t, "CHAR");
        text(chars, oddText);
        hml::Add(chars, "TAB");
        text(chars, std::u16string_view(u"line\nnext"));
        // The only character here is one XML cannot hold, so the element is left with empty text;
        // both writers have to close it in the same form.
        auto empty = hml::Add(t, "CHAR");
        text(empty, std::u16string_view(u"\x03"));
        hml::Add(hml::Add(p, "TABLE"), "ROW");
        // Goes back up to the top while elements below the first paragraph are still open in the
        // stream; the streaming writer has to close them before this one starts.
        auto second = hml::Add(top, "P");
        hml::Set(second, "Long", CString(std::u16string(200, u'x')));
        hml::Add(hml::Add(second, "A"), "B");
    };
    std::string streamed;
    hml::XmlOut xml(streamed);
    build(xml.Top(), [](const hml::Element& node, std::u16string_view text) { node.out->Text(node, text); });
    // Closes what is still open. Before this the streamed text lacks its last closing tags and
    // cannot be compared.
    xml.Finish();

    CXmlDocumentWrapper document;
    ASSERT_TRUE(document.Load(CString("<SECTION/>")));
    const CXmlNodeWrapper section = document.AsNode();
    build(section, [](const CXmlNodeWrapper& node, std::u16string_view text) {
        platform::XmlNode element = node.Interface();
        element.AppendChild(
            element.OwnerDocument().CreateTextNode(HmlXmlSafeText(CString(std::u16string(text)))));
    });
    std::string saved;
    // The stream wrote the paragraphs without a section around them, so the section's children are
    // joined here and its own tag is left out.
    for (XmlNode child = section.Interface().FirstChild(); !child.IsNull(); child = child.NextSibling())
        saved += child.XmlUtf8();
    EXPECT_EQ(streamed, saved);
    EXPECT_NE(streamed.find("<SECDEF/>"), std::string::npos);

    // An attribute once the element has children would be lost or misplaced.
    std::string out;
    hml::XmlOut late(out);
    const hml::Element p = hml::Add(late.Top(), "P");
    hml::Add(p, "TEXT");
    // The streaming writer refuses with an exception, so a call in the wrong order fails loudly
    // and does not leave broken XML behind.
    EXPECT_THROW(hml::Set(p, "Late", 1), std::logic_error);
}

} // namespace hml_writer_test
