#include "platform/XmlDom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Exceptions.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

using platform::XmlDocument;
using platform::XmlNode;
using platform::XmlNodeType;

namespace {

XmlDocument Load(const char* utf8) {
    XmlDocument doc = XmlDocument::Create();
    EXPECT_TRUE(doc.LoadXml(CString(utf8))) << utf8 << ": " << doc.ParseError().reason.ToUtf8();
    return doc;
}

std::string U8(const CString& s) {
    return s.ToUtf8();
}

// A byte string literal with its NUL bytes.
template <size_t N> std::string Bytes(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}

HRESULT ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const ComError& e) {
        return e.Error();
    }
    return S_OK;
}

} // namespace

TEST(XmlDomTest, NavigatesElementsAndAttributes) {
    XmlDocument doc = Load("<?xml version=\"1.0\"?>\n<R a=\"1\" e=\"\">\n  <X id=\"x1\"><X id=\"x2\"/></X>\n"
                           "  <!-- note -->\n  <Y/>\n  <X id=\"x3\"/>\n</R>");
    XmlNode root = doc.DocumentElement();
    ASSERT_FALSE(root.IsNull());
    EXPECT_EQ(U8(root.NodeName()), "R");
    EXPECT_EQ(root.NodeType(), XmlNodeType::Element);

    // A missing attribute differs from an empty one.
    EXPECT_EQ(root.GetAttribute(CString("a")), CString("1"));
    EXPECT_EQ(root.GetAttribute(CString("e")), CString(""));
    EXPECT_FALSE(root.GetAttribute(CString("zz")).has_value());

    // Indentation is not a node; the comment is.
    XmlNode first = root.FirstChild();
    EXPECT_EQ(root.ChildCount(), 4);
    EXPECT_EQ(U8(first.GetAttribute(CString("id")).value()), "x1");
    EXPECT_EQ(first.NextSibling().NodeType(), XmlNodeType::Comment);
    EXPECT_EQ(U8(root.LastChild().GetAttribute(CString("id")).value()), "x3");
    EXPECT_EQ(root.LastChild().PreviousSibling().NodeName(), CString("Y"));
    EXPECT_TRUE(root.ChildAt(4).IsNull());
    EXPECT_EQ(first.ParentNode(), root);
    EXPECT_EQ(root.ParentNode().NodeType(), XmlNodeType::Document);
    EXPECT_TRUE(root.ParentNode().ParentNode().IsNull());
    EXPECT_EQ(doc.AsNode().FirstChild().NodeName(), CString("xml"));

    // Descendants in document order, never the node itself.
    std::string ids;
    for (const XmlNode& x : root.GetElementsByTagName(CString("X")))
        ids += U8(x.GetAttribute(CString("id")).value()) + " ";
    EXPECT_EQ(ids, "x1 x2 x3 ");
    EXPECT_TRUE(first.ChildAt(0).GetElementsByTagName(CString("X")).empty());
    EXPECT_EQ(doc.GetElementsByTagName(CString("*")).size(), 5u);
}

TEST(XmlDomTest, TextTrimsAtTheEndsAndMarksDroppedWhiteSpace) {
    struct Case {
        const char* xml;
        const char* text;
    } cases[] = {
        {"<a>  abc  </a>", "abc"},
        {"<a>\r\n  two\r\n  lines\r\n</a>", "two\n  lines"},
        {"<a> Text &#65; end </a>", "Text A end"},
        // A white-space-only run between elements reads as one blank; CDATA
        // stops the trimming even when it is empty.
        {"<h>\n  <![CDATA[]]> This is<s> a</s>  <i>description</i><d>. </d><x/>\n</h>",
         " This is a description."},
        {"<a><![CDATA[  kept  ]]></a>", "  kept  "},
        {"<a> x <!--c--> <?p d?> y </a>", "x   y"},
        {"<a xml:space=\"preserve\">\n  <b>in</b> \n</a>", "\n  in \n"},
        {"<a>   </a>", ""},
        {"<a/>", ""},
    };
    for (const Case& c : cases) {
        XmlDocument doc = Load(c.xml);
        EXPECT_EQ(U8(doc.DocumentElement().Text()), c.text) << c.xml;
    }
    XmlDocument doc = Load("<a xml:space=\"preserve\"> <b/> </a>");
    EXPECT_EQ(doc.DocumentElement().ChildCount(), 3) << "preserved white space stays a node";
}

TEST(XmlDomTest, XmlWritesNodesAsTheyAre) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"<a y='2' x=\"1\"><b></b><c/>t&amp;&lt;&gt;\"'</a>",
         "<a y=\"2\" x=\"1\"><b/><c/>t&amp;&lt;&gt;\"'</a>"},
        {"<a v=\"&quot;&#10;&#9;&lt;&amp;'>\"/>", "<a v=\"&quot;&#10;&#9;&lt;&amp;'>\"/>"},
        {"<a>l1\nl2&#13;</a>", "<a>l1\r\nl2&#13;</a>"},
        {"<a>\n  <b/>\n</a>", "<a>\r\n<b/>\r\n</a>"},
        {"<a><![CDATA[<x>&]]><!--c--><?pi data?></a>", "<a><![CDATA[<x>&]]><!--c--><?pi data?></a>"},
        {"<보고서 제목=\"한글\">값</보고서>", "<보고서 제목=\"한글\">값</보고서>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U8(Load(c.in).DocumentElement().Xml()), c.out) << c.in;

    XmlDocument doc = Load("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<!--c-->\n<r/>\n");
    EXPECT_EQ(U8(doc.Xml()), "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<!--c-->\r\n<r/>\r\n");
    EXPECT_EQ(doc.SaveUtf8(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<!--c-->\r\n<r/>\r\n");

    XmlNode cdata = doc.CreateCDataSection(CString("a]]>b"));
    doc.DocumentElement().AppendChild(cdata);
    EXPECT_EQ(U8(doc.DocumentElement().Xml()), "<r><![CDATA[a]]]]><![CDATA[>b]]></r>");
    EXPECT_EQ(U8(doc.DocumentElement().Text()), "a]]>b");
}

// The serialised text must mean what the input meant: both canonicalised by
// libxml2 come out the same.
TEST(XmlDomTest, SerialisationMatchesTheInputUnderCanonicalisation) {
    ZEL_REQUIRE_PROGRAM("xmllint");
    const char* docs[] = {
        "<r a=\"1\" b='x&quot;y&apos;' c=\"&lt;&amp;&gt;\"><e/><e x=\"&#9;&#10;&#13;\">t &amp; &lt; &gt; "
        "]]&gt;</e></r>",
        "<r><![CDATA[ <not> & markup ]]><!-- a comment --><?target some data?>mixed<b>bold</b>tail</r>",
        "<r xmlns=\"urn:a\" xmlns:p=\"urn:p\"><p:e p:at=\"v\">한글 텍스트 &#xAC00;</p:e></r>",
        "<r xml:space=\"preserve\">\n  <a>  spaced  </a>\n  line one\r\n  line two\n</r>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!--top--><r><?pi?><empty></empty></r>",
    };
    zeltest::ScratchFolder dir;
    int i = 0;
    for (const char* text : docs) {
        XmlDocument doc = Load(text);
        std::string in = dir.File("in" + std::to_string(i) + ".xml");
        std::string out = dir.File("out" + std::to_string(i) + ".xml");
        zeltest::WriteTextFile(in, text);
        zeltest::WriteTextFile(out, doc.SaveUtf8());
        std::string expected = zeltest::RunCommand("xmllint --c14n '" + in + "' 2>&1");
        std::string actual = zeltest::RunCommand("xmllint --c14n '" + out + "' 2>&1");
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(actual, expected) << text;
        ++i;
    }
}

TEST(XmlDomTest, MalformedTextsLeaveAnEmptyDocument) {
    const char* bad[] = {
        "",
        "   ",
        "<a>",
        "<a></b>",
        "<a><b></a>",
        "abc<a/>",
        "<a/><b/>",
        "<a x='1' x='2'/>",
        "<a/><?xml version='1.0'?>",
        "<!-- only a comment -->",
        "<1a/>",
        "<a b=c/>",
    };
    for (const char* text : bad) {
        XmlDocument doc = XmlDocument::Create();
        ASSERT_TRUE(doc.LoadXml(CString("<old/>")));
        EXPECT_FALSE(doc.LoadXml(CString(text))) << text;
        EXPECT_TRUE(doc.ParseError().IsError()) << text;
        EXPECT_TRUE(doc.DocumentElement().IsNull()) << text;
        EXPECT_EQ(U8(doc.Xml()), "") << text;
        EXPECT_TRUE(XmlDocument::Parse(CString(text)).IsNull()) << text;
    }
    // The offset counts UTF-16 units of the text given.
    platform::XmlParseError ascii, korean;
    XmlDocument::Parse(CString("<r>ab</x>"), &ascii);
    XmlDocument::Parse(CString("<r>한글</x>"), &korean);
    EXPECT_GT(ascii.offset, 0);
    EXPECT_EQ(korean.offset, ascii.offset);
    EXPECT_EQ(U8(ascii.reason), "Start-end tags mismatch");
    EXPECT_TRUE(XmlDocument::Parse(CString(u"<a>x\u0000y</a>", 10)).IsNull());
}

TEST(XmlDomTest, NoEntityIsEverExpandedOrFetched) {
    // Entity declarations are refused outright: external ones would read
    // files, internal ones can multiply without bound.
    const char* refused[] = {
        "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>&x;</r>",
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY % p SYSTEM \"file:///etc/passwd\"> %p;]><r/>",
        "<!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol1 "
        "\"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
        "<!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">"
        "<!ENTITY lol3 "
        "\"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">]><lolz>&lol3;</lolz>",
    };
    for (const char* text : refused) {
        platform::XmlParseError error;
        EXPECT_TRUE(XmlDocument::Parse(CString(text), &error).IsNull()) << text;
        EXPECT_EQ(U8(error.reason), "Entity declarations are not supported.");
    }
    // A document type naming an outside DTD loads; nothing is fetched and an
    // undefined reference stays as written.
    XmlDocument doc = Load("<!DOCTYPE r SYSTEM \"file:///etc/passwd\"><r>&x;</r>");
    EXPECT_EQ(U8(doc.DocumentElement().Text()), "&x;");
    EXPECT_EQ(doc.AsNode().FirstChild().NodeType(), XmlNodeType::DocumentType);
    EXPECT_EQ(U8(doc.AsNode().FirstChild().NodeName()), "r");
    EXPECT_EQ(U8(doc.Xml()).find("root:"), std::string::npos);
}

TEST(XmlDomTest, LoadsBytesInTheirEncoding) {
    const std::string korean = "\xED\x95\x9C\xEA\xB8\x80"; // 한글 in UTF-8
    struct Case {
        std::string bytes;
        bool ok;
    } cases[] = {
        {"<r>" + korean + "</r>", true},
        {"\xEF\xBB\xBF<r>" + korean + "</r>", true},
        {Bytes("\xFF\xFE<\0r\0>\0\x5C\xD5\x00\xAE<\0/\0r\0>\0"), true},
        {Bytes("\xFE\xFF\0<\0r\0>\xD5\x5C\xAE\x00\0<\0/\0r\0>"), true},
        {"<?xml version=\"1.0\" encoding=\"EUC-KR\"?><r>\xC7\xD1\xB1\xDB</r>", true},
        {"<r>\xC7\xD1</r>", false},                              // not UTF-8
        {"<r>\xED\xA0\x80</r>", false},                          // an encoded surrogate
        {"<r>\xC0\xBC</r>", false},                              // an overlong form
        {Bytes("\xFF\xFE<\0r\0>\0\x00\xD8<\0/\0r\0>\0"), false}, // lone surrogate
        {"<?xml version=\"1.0\" encoding=\"x-no-such\"?><r/>", false},
        {Bytes("<r>\0</r>"), false},
    };
    for (const Case& c : cases) {
        XmlDocument doc = XmlDocument::Create();
        EXPECT_EQ(doc.LoadBytes(c.bytes), c.ok) << c.bytes << ": " << U8(doc.ParseError().reason);
        if (c.ok) {
            EXPECT_EQ(U8(doc.DocumentElement().Text()), "한글") << c.bytes;
        }
    }
    XmlDocument doc = XmlDocument::Create();
    EXPECT_FALSE(doc.LoadBytes("<r>ok</r>\xFF"));
    EXPECT_EQ(doc.ParseError().offset, 9);

    // Text handed over as a string is already decoded, whatever its
    // declaration says.
    XmlDocument text = Load("<?xml version=\"1.0\" encoding=\"EUC-KR\"?><r>한글</r>");
    EXPECT_EQ(U8(text.DocumentElement().Text()), "한글");
}

TEST(XmlDomTest, BuildSaveAndLoadBack) {
    XmlDocument doc = XmlDocument::Create();
    ASSERT_TRUE(doc.LoadXml(CString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Doc></Doc>")));
    XmlNode root = doc.DocumentElement();
    XmlNode page = root.AppendChild(doc.CreateElement(CString("Page")));
    page.SetAttribute(CString("no"), CString("1"));
    page.SetAttribute(CString("title"), CString("a \"quoted\" <title> & 한글\n2nd line"));
    XmlNode item = page.AppendChild(doc.CreateElement(CString("Item")));
    item.SetText(CString("  text & <markup>\nline 2  "));
    XmlNode first = page.InsertBefore(doc.CreateElement(CString("First")), item);
    first.AppendChild(doc.CreateComment(CString("c")));
    EXPECT_EQ(page.FirstChild(), first);

    zeltest::ScratchFolder dir;
    std::string path = dir.File("out.xml");
    ASSERT_TRUE(doc.Save(CString::FromUtf8(path)));
    EXPECT_EQ(zeltest::ReadTextFile(path), doc.SaveUtf8());

    XmlDocument back = XmlDocument::Create();
    ASSERT_TRUE(back.LoadFile(CString::FromUtf8("file://" + path)));
    EXPECT_EQ(back.Xml(), doc.Xml());
    XmlNode backPage = back.DocumentElement().FirstChild();
    EXPECT_EQ(backPage.GetAttribute(CString("title")), page.GetAttribute(CString("title")));
    EXPECT_EQ(U8(backPage.LastChild().FirstChild().NodeValue()), "  text & <markup>\nline 2  ");

    // Saving to no path goes back to the file it came from; a document made
    // from text has none.
    backPage.SetAttribute(CString("no"), CString("2"));
    EXPECT_TRUE(back.Save(CString()));
    EXPECT_NE(zeltest::ReadTextFile(path).find("no=\"2\""), std::string::npos);
    EXPECT_FALSE(doc.Save(CString()));
    EXPECT_FALSE(doc.Save(CString("/nonexistent-dir/x.xml")));
    EXPECT_TRUE(XmlDocument::Create().LoadFile(CString("/nonexistent-dir/x.xml")) == false);

    // A clone does not share the tree.
    XmlDocument copy = doc.Clone();
    copy.DocumentElement().SetAttribute(CString("only"), CString("copy"));
    EXPECT_FALSE(doc.DocumentElement().HasAttribute(CString("only")));
    EXPECT_EQ(copy.DocumentElement().FirstChild().Xml(), page.Xml());
}

TEST(XmlDomTest, AttributesKeepTheirPlace) {
    XmlDocument doc = Load("<a x=\"1\" y=\"2\" z=\"3\"/>");
    XmlNode a = doc.DocumentElement();
    a.SetAttribute(CString("y"), CString("new"));
    a.SetAttribute(CString("w"), CString("4"));
    EXPECT_EQ(U8(a.Xml()), "<a x=\"1\" y=\"new\" z=\"3\" w=\"4\"/>");
    EXPECT_EQ(a.AttributeCount(), 4);
    EXPECT_EQ(U8(a.AttributeName(1)), "y");
    EXPECT_EQ(U8(a.AttributeValue(3)), "4");
    EXPECT_EQ(U8(a.AttributeName(4)), "");
    const std::vector<std::pair<CString, CString>> all = a.Attributes();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(U8(all[1].first), "y");
    EXPECT_EQ(U8(all[1].second), "new");
    EXPECT_EQ(U8(all[3].first), "w");
    EXPECT_TRUE(doc.AsNode().Attributes().empty()) << "only elements have attributes";
    EXPECT_TRUE(a.RemoveAttribute(CString("x")));
    EXPECT_FALSE(a.RemoveAttribute(CString("x")));
    EXPECT_EQ(U8(a.Xml()), "<a y=\"new\" z=\"3\" w=\"4\"/>");
    for (const char* name : {"", "1x", "a b", "a<", "x=\"y"})
        EXPECT_EQ(ErrorOf([&] { a.SetAttribute(CString(name), CString("v")); }), E_FAIL) << name;
}

// The UTF-8 shortcuts build the tree the general calls build from the same
// text: replaced values in their place, U+0000 left out, non-ASCII text,
// the same errors for a bad name or a node that holds no attributes.
TEST(XmlDomTest, Utf8AttributesAndElementsMatchTheGeneralCalls) {
    const auto build = [](bool utf8) {
        XmlDocument doc = Load("<a x=\"1\" y=\"2\"/>");
        XmlNode a = doc.DocumentElement();
        const auto set = [&](XmlNode node, const std::string& name, const std::string& value) {
            if (utf8)
                node.SetAttributeUtf8(name, value);
            else
                node.SetAttribute(CString::FromUtf8(name), CString::FromUtf8(value));
        };
        const auto add = [&](XmlNode parent, const std::string& name) {
            return utf8 ? parent.AppendElementUtf8(name)
                        : parent.AppendChild(doc.CreateElement(CString::FromUtf8(name)));
        };
        set(a, "y", "new");
        set(a, "w", std::string("n\0ul", 4));
        set(a, "k", "한글 & <b>");
        XmlNode b = add(a, "b");
        set(b, "no", "-12");
        add(add(b, "c"), "표");
        std::vector<HRESULT> errors;
        for (const char* name : {"", "1x", "a b", "a<"}) {
            errors.push_back(ErrorOf([&] { set(b, name, "v"); }));
            errors.push_back(ErrorOf([&] { add(b, name); }));
        }
        XmlNode text = a.AppendChild(doc.CreateTextNode(CString("t")));
        errors.push_back(ErrorOf([&] { set(text, "x", "v"); }));
        errors.push_back(ErrorOf([&] { add(text, "x"); }));
        return std::make_pair(doc.SaveUtf8(), errors);
    };
    const auto general = build(false);
    const auto shortcut = build(true);
    EXPECT_EQ(shortcut.first, general.first);
    EXPECT_NE(general.first.find("w=\"nul\""), std::string::npos) << general.first;
    EXPECT_EQ(shortcut.second, general.second);
    EXPECT_EQ(std::count(general.second.begin(), general.second.end(), E_FAIL), 10);
}

// A path that holds no readable file is a load failure whose reason names
// what is there instead; nothing escapes as an exception.
TEST(XmlDomTest, LoadFileSaysWhyThePathCannotBeRead) {
    zeltest::ScratchFolder dir;
    const std::string plain = dir.File("plain.xml");
    std::ofstream(plain) << "<a/>";
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {dir.Path(), "The path is a folder, not a file."},
        {dir.Path() + "/", "The path is a folder, not a file."},
        {"file://" + dir.Path(), "The path is a folder, not a file."},
        {dir.File("missing.xml"), "The file does not exist."},
        {plain + "/below.xml", "The file cannot be read."},
        {"/dev/null", "The file cannot be read."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        XmlDocument doc = XmlDocument::Create();
        bool loaded = true;
        EXPECT_NO_THROW(loaded = doc.LoadFile(CString::FromUtf8(c.path)));
        EXPECT_FALSE(loaded);
        EXPECT_EQ(U8(doc.ParseError().reason), c.reason);
    }
    XmlDocument doc = XmlDocument::Create();
    EXPECT_TRUE(doc.LoadFile(CString::FromUtf8(plain))) << "the same reader still loads a file";
}

TEST(XmlDomTest, TreeChangesFollowTheRules) {
    XmlDocument doc = Load("<r><a><b/></a><c/></r>");
    XmlNode r = doc.DocumentElement();
    XmlNode a = r.FirstChild();
    XmlNode b = a.FirstChild();
    XmlNode c = r.LastChild();

    // A removed node stays usable and knows no parent or siblings.
    XmlNode removed = r.RemoveChild(a);
    EXPECT_EQ(removed, a);
    EXPECT_TRUE(a.ParentNode().IsNull());
    EXPECT_TRUE(a.NextSibling().IsNull());
    EXPECT_EQ(U8(a.Xml()), "<a><b/></a>");
    EXPECT_EQ(U8(r.Xml()), "<r><c/></r>");
    EXPECT_TRUE(doc.SelectNodes(CString("//b")).empty()) << "detached nodes are not part of the document";
    EXPECT_EQ(doc.GetElementsByTagName(CString("b")).size(), 0u);

    r.ReplaceChild(a, c);
    EXPECT_EQ(U8(r.Xml()), "<r><a><b/></a></r>");
    EXPECT_TRUE(c.ParentNode().IsNull());

    EXPECT_EQ(ErrorOf([&] { b.AppendChild(r); }), E_FAIL) << "a loop";
    EXPECT_EQ(ErrorOf([&] { b.AppendChild(b); }), E_FAIL);
    EXPECT_EQ(ErrorOf([&] { r.RemoveChild(b); }), E_INVALIDARG) << "not a child";
    EXPECT_EQ(ErrorOf([&] { r.InsertBefore(c, b); }), E_INVALIDARG);
    EXPECT_EQ(ErrorOf([&] { doc.AsNode().AppendChild(c); }), E_FAIL) << "a second document element";
    EXPECT_EQ(ErrorOf([&] { doc.AsNode().AppendChild(doc.CreateTextNode(CString("t"))); }), E_FAIL);
    EXPECT_EQ(ErrorOf([&] { doc.CreateElement(CString("bad name")); }), E_FAIL);

    XmlDocument other = Load("<o><p k=\"v\">x</p></o>");
    XmlNode p = other.DocumentElement().FirstChild();
    EXPECT_EQ(ErrorOf([&] { r.AppendChild(p); }), E_INVALIDARG) << "a node of another document";
    r.AppendChild(doc.ImportNode(p, true));
    r.AppendChild(doc.ImportNode(p, false));
    r.AppendChild(b.CloneNode(true));
    EXPECT_EQ(U8(r.Xml()), "<r><a><b/></a><p k=\"v\">x</p><p k=\"v\"/><b/></r>");
    EXPECT_EQ(U8(other.DocumentElement().Xml()), "<o><p k=\"v\">x</p></o>");

    // The document element can be swapped.
    XmlNode fresh = doc.CreateElement(CString("n"));
    doc.AsNode().ReplaceChild(fresh, r);
    EXPECT_EQ(doc.DocumentElement(), fresh);
    EXPECT_EQ(U8(doc.Xml()), "<n/>\r\n");

    // Empty handles.
    XmlNode none;
    EXPECT_EQ(ErrorOf([&] { none.Xml(); }), E_POINTER);
    EXPECT_EQ(ErrorOf([&] { none.GetAttribute(CString("x")); }), E_POINTER);
    EXPECT_EQ(ErrorOf([&] { r.AppendChild(none); }), E_POINTER);
    EXPECT_EQ(ErrorOf([&] { XmlDocument().DocumentElement(); }), E_POINTER);
}

TEST(XmlDomTest, NodesOutliveReloadAndTheDocumentObject) {
    XmlNode kept;
    {
        XmlDocument doc = Load("<r><k v=\"1\">text</k></r>");
        kept = doc.DocumentElement().FirstChild();
        ASSERT_TRUE(doc.LoadXml(CString("<other/>")));
        EXPECT_EQ(U8(doc.DocumentElement().NodeName()), "other");
        EXPECT_EQ(U8(kept.Xml()), "<k v=\"1\">text</k>");
        EXPECT_FALSE(doc.LoadXml(CString("<broken")));
        EXPECT_EQ(U8(kept.Text()), "text");
    }
    EXPECT_EQ(U8(kept.ParentNode().NodeName()), "r");
    EXPECT_FALSE(kept.OwnerDocument().IsNull());
}

TEST(XmlDomTest, SelectsByPath) {
    XmlDocument doc = Load("<Doc><Page n=\"1\"><Item id=\"a\"/><Item id=\"b\"/></Page><Page n=\"2\">"
                           "<Sub><Item id=\"c\"/></Sub></Page></Doc>");
    XmlNode root = doc.DocumentElement();
    EXPECT_EQ(root.SelectNodes(CString("Page")).size(), 2u);
    XmlNode page = root.SelectSingleNode(CString("Page"));
    EXPECT_EQ(page.SelectNodes(CString("Item")).size(), 2u) << "a bare name selects children only";
    EXPECT_EQ(U8(doc.SelectSingleNode(CString("//Item[@id='c']")).ParentNode().NodeName()), "Sub");
    EXPECT_TRUE(root.SelectSingleNode(CString("Nothing")).IsNull());
    EXPECT_TRUE(root.SelectNodes(CString("@*")).empty());
    EXPECT_EQ(ErrorOf([&] { root.SelectNodes(CString("Page[")); }), E_FAIL);
    EXPECT_EQ(ErrorOf([&] { root.SelectNodes(CString("1 + 1")); }), E_FAIL);
}

TEST(XmlDomTest, DeepNestingNeitherCrashesNorRecursesWithoutBound) {
    const int depth = 200000;
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<e>";
    text += "x";
    for (int i = 0; i < depth; ++i)
        text += "</e>";
    XmlDocument doc = XmlDocument::Create();
    ASSERT_TRUE(doc.LoadBytes(text));
    EXPECT_EQ(U8(doc.DocumentElement().Text()), "x");
    EXPECT_EQ(doc.DocumentElement().Xml().GetLength(), static_cast<int>(text.size()));
    EXPECT_EQ(doc.GetElementsByTagName(CString("e")).size(), static_cast<size_t>(depth));
    XmlDocument copy = doc.Clone();
    EXPECT_EQ(copy.Xml(), doc.Xml());
}
