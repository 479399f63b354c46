#include "supporter/XMLSupporter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "platform/Exceptions.h"
#include "platform/Notifier.h"
#include "supporter/XmlText.h"

using platform::XmlDocument;
using platform::XmlNode;

namespace {

std::string U8(const CString& s) {
    return s.ToUtf8();
}

XmlDocument LoadFixture(const char* name) {
    std::ifstream f(std::string(ZEL_TEST_DATA_DIR) + "/supporter/xml/" + name, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(bytes.empty()) << name;
    return XMLSupporter::LoadXmlText(CString::FromUtf8(bytes));
}

XmlNode Element(const char* xml) {
    XmlDocument doc = XMLSupporter::LoadXmlText(CString(xml));
    EXPECT_FALSE(doc.IsNull()) << xml;
    return doc ? doc.DocumentElement() : XmlNode();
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

TEST(XMLSupporterTest, AttributeReadersUseTheDefaultOnlyForEmptyText) {
    RecordingMessageSink sink;
    platform::ScopedMessageSink scoped(&sink);
    XmlDocument doc = LoadFixture("definition.xml");
    ASSERT_FALSE(doc.IsNull());
    XmlNode label = XMLSupporter::GetChildElement(doc.DocumentElement(), CString("Label"));
    ASSERT_FALSE(label.IsNull());

    EXPECT_EQ(XMLSupporter::GetIntAttribute(label, CString("missing"), 5), 5);
    EXPECT_EQ(XMLSupporter::GetIntAttribute(label, CString("missing")), -1);
    EXPECT_EQ(XMLSupporter::GetIntAttribute(label, CString("empty"), 5), 5);
    EXPECT_EQ(XMLSupporter::GetIntAttribute(label, CString("width"), 5), 12);
    EXPECT_EQ(XMLSupporter::GetIntAttribute(label, CString("ratio"), 5), 1);
    EXPECT_EQ(XMLSupporter::GetIntAttribute(label, CString("text"), 5), 0)
        << "letters give 0, not the default";
    EXPECT_EQ(XMLSupporter::GetIntAttribute(Element("<a v=\"0\" w=\"7.9\"/>"), CString("w"), 5), 7);
    EXPECT_EQ(XMLSupporter::GetIntAttribute(Element("<a v=\"0\" w=\"7.9\"/>"), CString("v"), 5), 0);

    EXPECT_DOUBLE_EQ(XMLSupporter::GetDoubleAttribute(label, CString("ratio"), 9.0), 1.5);
    EXPECT_DOUBLE_EQ(XMLSupporter::GetDoubleAttribute(label, CString("bad"), 9.0), 0.0);
    EXPECT_DOUBLE_EQ(XMLSupporter::GetDoubleAttribute(label, CString("missing"), 9.0), 9.0);
    EXPECT_DOUBLE_EQ(XMLSupporter::GetDoubleAttribute(label, CString("missing")), -1.0);

    EXPECT_TRUE(XMLSupporter::GetBoolAttribute(label, CString("on"), false));
    EXPECT_FALSE(XMLSupporter::GetBoolAttribute(label, CString("one"), true));
    EXPECT_TRUE(XMLSupporter::GetBoolAttribute(label, CString("missing"), true));
    EXPECT_TRUE(XMLSupporter::GetBoolAttribute(label, CString("empty"), true));
    EXPECT_FALSE(XMLSupporter::GetBoolAttribute(label, CString("missing")));

    EXPECT_EQ(XMLSupporter::GetColorAttribute(label, CString("color"), 7), 0x0000FFu);
    EXPECT_EQ(XMLSupporter::GetColorAttribute(label, CString("missing")), 0xFFFFFFu);
    EXPECT_EQ(XMLSupporter::GetColorAttribute(label, CString("empty"), 7), 7u);

    EXPECT_EQ(U8(XMLSupporter::GetStringAttribute(label, CString("text"))), "보고서");
    EXPECT_EQ(U8(XMLSupporter::GetStringAttribute(label, CString("empty"), CString("dflt"))), "dflt");
    EXPECT_EQ(U8(XMLSupporter::GetStringAttribute(label, CString("missing"), CString("dflt"))), "dflt");
    EXPECT_EQ(U8(XMLSupporter::GetStringAttribute(label, CString("missing"))), "");

    EXPECT_TRUE(XMLSupporter::HasAttribute(label, CString("empty")));
    EXPECT_FALSE(XMLSupporter::HasAttribute(label, CString("missing")));
    EXPECT_TRUE(sink.Entries().empty());

    // Reading from a child that is not there is an error, not a default.
    XmlNode none = XMLSupporter::GetChildElement(doc.DocumentElement(), CString("NoSuchChild"));
    EXPECT_TRUE(none.IsNull());
    EXPECT_EQ(ErrorOf([&] { XMLSupporter::GetIntAttribute(none, CString("x"), 1); }), E_POINTER);
    EXPECT_EQ(ErrorOf([&] { XMLSupporter::GetStringAttribute(none, CString("x")); }), E_POINTER);
    EXPECT_EQ(ErrorOf([&] { XMLSupporter::GetColorAttribute(none, CString("x")); }), E_POINTER);
}

TEST(XMLSupporterTest, ChildElementIsADirectChild) {
    XmlDocument doc = LoadFixture("definition.xml");
    ASSERT_FALSE(doc.IsNull());
    XmlNode root = doc.DocumentElement();
    // The first ArgInfo in document order is the grandchild inside BC.
    XmlNode arg = XMLSupporter::GetChildElement(root, CString("ArgInfo"));
    ASSERT_FALSE(arg.IsNull());
    EXPECT_EQ(U8(arg.GetAttribute(CString("name")).value()), "top");
    EXPECT_EQ(XMLSupporter::FindChildElement(root, CString("ArgInfo")), arg);
    EXPECT_TRUE(XMLSupporter::GetChildElement(root, CString("Band")).IsNull()) << "only a grandchild";
    EXPECT_TRUE(XMLSupporter::GetChildElement(root, CString("arginfo")).IsNull())
        << "names are case-sensitive";

    EXPECT_EQ(ErrorOf([&] { XMLSupporter::GetChildText(root, CString("Band")); }), E_POINTER);
    EXPECT_EQ(ErrorOf([&] { XMLSupporter::GetChildPlainText(root, CString("Band")); }), E_POINTER);
    EXPECT_EQ(ErrorOf([&] { XMLSupporter::GetChildElement(XmlNode(), CString("x")); }), E_POINTER);
}

TEST(XMLSupporterTest, NodeTextRestoresOuterBlanksAndExpandsEntitiesOnceMore) {
    struct Case {
        const char* xml;
        const char* plain;
        const char* text;
    } cases[] = {
        {"<t>  abc  </t>", "abc", "  abc  "},
        // Entities are decoded once: an escaped entity stays as written.
        {"<t>  a &amp;lt; b</t>", "a &lt; b", "  a &lt; b"},
        {"<t>&amp;amp; &amp;gt; &amp;quot;</t>", "&amp; &gt; &quot;", "&amp; &gt; &quot;"},
        {"<t> a &lt; b &amp; c </t>", "a < b & c", " a < b & c "},
        // A line break before the text comes back as one line feed, the
        // indentation after it does not; a line break after the text is lost.
        {"<t>\r\n    abc</t>", "abc", "\nabc"},
        {"<t>abc  \n</t>", "abc", "abc"},
        {"<t>a&#13;&#10;b</t>", "a\r\nb", "a\nb"},
        // A blank alone before an element is dropped as white space and
        // written back as a line break.
        {"<t> <b>x</b> y </t>", "x y", "\nx y "},
        {"<t/>", "", ""},
        {"<t>한글  </t>", "한글", "한글  "},
    };
    for (const Case& c : cases) {
        XmlNode node = Element(c.xml);
        EXPECT_EQ(U8(XMLSupporter::GetNodePlainText(node)), c.plain) << c.xml;
        EXPECT_EQ(U8(XMLSupporter::GetNodeText(node)), c.text) << c.xml;
    }

    XmlDocument doc = LoadFixture("definition.xml");
    ASSERT_FALSE(doc.IsNull());
    XmlNode root = doc.DocumentElement();
    EXPECT_EQ(U8(XMLSupporter::GetChildText(root, CString("Sql"))), "\nSELECT 1");
    EXPECT_EQ(U8(XMLSupporter::GetChildPlainText(root, CString("Sql"))), "SELECT 1");
    XmlNode band =
        XMLSupporter::GetChildElement(XMLSupporter::GetChildElement(root, CString("BC")), CString("Band"));
    EXPECT_EQ(U8(XMLSupporter::GetChildText(band, CString("Sql"))), "  SELECT a &lt; b  ");
    EXPECT_EQ(XMLSupporter::GetElementText(band, CString("Sql")),
              XMLSupporter::GetChildPlainText(band, CString("Sql")));

    EXPECT_EQ(ErrorOf([&] { XMLSupporter::GetNodeText(XmlNode()); }), E_POINTER);
    EXPECT_EQ(ErrorOf([&] { XMLSupporter::GetNodePlainText(XmlNode()); }), E_POINTER);
}

TEST(XMLSupporterTest, SameNodeXmlComparesSerialisedText) {
    XmlDocument doc = XMLSupporter::LoadXmlText(CString("<r><x a=\"1\"/><x a=\"1\"/><x a=\"2\"/></r>"));
    ASSERT_FALSE(doc.IsNull());
    XmlNode r = doc.DocumentElement();
    EXPECT_EQ(XMLSupporter::IsSameNodeXml(r, r), 1);
    EXPECT_EQ(XMLSupporter::IsSameNodeXml(r.ChildAt(0), r.ChildAt(1)), 1) << "equal text, different nodes";
    EXPECT_EQ(XMLSupporter::IsSameNodeXml(r.ChildAt(0), r.ChildAt(2)), 0);
    EXPECT_EQ(XMLSupporter::IsSameNodeXml(r, r.ChildAt(0)), 0);
    EXPECT_TRUE(XMLSupporter::IsSameNode(r.ChildAt(1).ParentNode(), r));
}

TEST(XMLSupporterTest, StripXmlEncodingTouchesOnlyTheDeclaration) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"EUC-KR\"?><r/>", "<?xml version=\"1.0\"?><r/>"},
        {"\r\n<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<r/>",
         "\r\n<?xml version=\"1.0\"?>\n<r/>"},
        {"<?xml version=\"1.0\"?><r/>", "<?xml version=\"1.0\"?><r/>"},
        // Without such a declaration the text is left alone: the quoted 1.0 of
        // an attribute and the end of a processing instruction are no cut.
        {"<r/>", "<r/>"},
        {"<r v=\"1.0\"><x/><?pi data?></r>", "<r v=\"1.0\"><x/><?pi data?></r>"},
        {"<?pi x?><r v=\"1.0\"/>", "<?pi x?><r v=\"1.0\"/>"},
        {"<?xml version='1.0' encoding='UTF-8'?><r/>", "<?xml version='1.0' encoding='UTF-8'?><r/>"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U8(XMLSupporter::StripXmlEncoding(CString(c.in))), c.out) << c.in;
}

TEST(XMLSupporterTest, LoadXmlTextGivesNoDocumentForBadText) {
    RecordingMessageSink sink;
    platform::ScopedMessageSink scoped(&sink);
    XmlDocument doc =
        XMLSupporter::LoadXmlText(CString("<?xml version=\"1.0\" encoding=\"EUC-KR\"?><r>한글</r>"));
    ASSERT_FALSE(doc.IsNull());
    EXPECT_EQ(U8(doc.DocumentElement().Text()), "한글");
    EXPECT_FALSE(XMLSupporter::LoadXmlText(CString("<r v=\"1.0\"><x/><?pi?></r>")).IsNull());

    const char* bad[] = {
        "",
        "<r>",
        "<?xml version=\"1.0\"?>",
        "<r><x></r>",
        "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>&x;</r>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a/><b/>",
    };
    for (const char* text : bad)
        EXPECT_TRUE(XMLSupporter::LoadXmlText(CString(text)).IsNull()) << text;
    EXPECT_TRUE(sink.Entries().empty()) << "a text that does not parse gives no message";
}

TEST(XmlTextTest, TextIsEscapedAndEncodedWhereverThePlainRunEnds) {
    // A plain ASCII run is copied as it is; whatever follows it is escaped,
    // encoded and cleaned of forbidden characters all the same.
    struct Case {
        std::u16string text;
        std::string written;
    } cases[] = {
        {u"", ""},
        {u"TableCell12", "TableCell12"},
        {u"a<b>&\"c\"", "a&lt;b&gt;&amp;&quot;c&quot;"},
        {u"&start", "&amp;start"},
        {u"tab\there\nnext\rend", "tab\there\nnext\rend"},
        {std::u16string(u"ab") + u'\x01' + u"cd" + u'\xFFFE', "abcd"},
        {u"del\x7F", "del\x7F"},
        {u"\uD488\uBAA9 x", "\xED\x92\x88\xEB\xAA\xA9 x"},
        {u"caf\u00E9!", "caf\xC3\xA9!"},
        {u"lone\xD800x", "lone\xEF\xBF\xBDx"},
        {u"pair\xD83D\xDE00", "pair\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        XmlText xml;
        xml.Raw("[").Text(std::u16string_view(c.text)).Raw("]");
        EXPECT_EQ(xml.Str(), "[" + c.written + "]") << CString(c.text).ToUtf8();
    }
}
