// How values become attribute texts and back: the conventions every ZRF
// reader and writer relies on.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "document/CXmlNodeWrapper.h"
#include "platform/Exceptions.h"

namespace {

CXmlNodeWrapper Element(CXmlDocumentWrapper& doc, const char16_t* xml) {
    EXPECT_TRUE(doc.Load(xml));
    return doc.AsNode();
}

} // namespace

TEST(CXmlNodeWrapper, ReadsValuesByTheFormatsRules) {
    CXmlDocumentWrapper doc;
    CXmlNodeWrapper e =
        Element(doc, u"<e i=\"12\" bad=\"abc\" neg=\" -7x\" empty=\"\" d=\"1.5\" dbad=\"1.5 \" "
                     u"c=\"4080ff\" cu=\"FFFFFF\" c5=\"4080f\" c3=\"fff\" k=\"서울\"/>");
    EXPECT_EQ(e.GetAttributeInt(u"i", -1), 12);
    EXPECT_EQ(e.GetAttributeInt(u"bad", -1), 0);
    EXPECT_EQ(e.GetAttributeInt(u"neg", -1), -7);
    EXPECT_EQ(e.GetAttributeInt(u"empty", -1), -1);
    EXPECT_EQ(e.GetAttributeInt(u"absent", -1), -1);
    EXPECT_EQ(e.GetAttributeDouble(u"d", 9), 1.5);
    EXPECT_EQ(e.GetAttributeDouble(u"dbad", 9), 0);
    EXPECT_EQ(e.GetAttributeDouble(u"absent", 9), 9);
    EXPECT_EQ(e.GetAttributeColor(u"c"), RGB(0x40, 0x80, 0xFF));
    EXPECT_EQ(e.GetAttributeColor(u"cu"), RGB(255, 255, 255));
    EXPECT_EQ(e.GetAttributeColor(u"c5"), 0u);
    EXPECT_EQ(e.GetAttributeColor(u"c3"), 0u);
    EXPECT_EQ(e.GetAttributeText(u"k"), u"서울");
    EXPECT_EQ(e.GetAttributeText(u"empty", u"d"), u"");
    EXPECT_EQ(e.GetAttributeText(u"absent", u"d"), u"d");
}

TEST(CXmlNodeWrapper, FlagsReadBackAsWritten) {
    struct Case {
        const char16_t* text;
        bool expected;
    };
    const Case cases[] = {{u"0", false},   {u"false", false}, {u"1", true},
                          {u"true", true}, {u"False", true},  {u"no", true}};
    CXmlDocumentWrapper doc;
    CXmlNodeWrapper e = Element(doc, u"<e empty=\"\"/>");
    for (const Case& c : cases) {
        e.SetAttributeText(u"f", c.text);
        EXPECT_EQ(e.GetAttributeBool(u"f", !c.expected), c.expected) << CString(c.text).ToUtf8();
    }
    EXPECT_TRUE(e.GetAttributeBool(u"empty", true));
    EXPECT_FALSE(e.GetAttributeBool(u"absent", false));
    for (bool value : {false, true}) {
        e.SetAttributeBool(u"g", value);
        EXPECT_EQ(e.GetAttributeBool(u"g", !value), value);
    }
    e.SetAttributeDouble(u"d", 2);
    e.SetAttributeColor(u"c", RGB(0x40, 0x80, 0xFF));
    e.SetAttributeInt(u"i", -12);
    e.SetAttributeText(u"i", u"13"); // replaces, in place
    EXPECT_EQ(e.GetXml(), u"<e empty=\"\" f=\"no\" g=\"1\" d=\"2.000000\" c=\"4080ff\" i=\"13\"/>");
}

TEST(CXmlNodeWrapper, NamesWrittenInTheCodeGiveWhatNamesAsTextsGive) {
    // The page writer names its attributes with literals, which take a
    // shorter way than a CString name; both must write the same element.
    CXmlDocumentWrapper literalDoc;
    CXmlDocumentWrapper textDoc;
    CXmlNodeWrapper literal = Element(literalDoc, u"<e/>");
    CXmlNodeWrapper text = Element(textDoc, u"<e/>");
    const int ints[] = {INT_MIN, -1, 0, 7, 1000000, INT_MAX};
    for (int value : ints) {
        literal.SetAttributeInt(u"i", value);
        text.SetAttributeInt(CString(u"i"), value);
        EXPECT_EQ(literal.GetXml(), text.GetXml()) << value;
        EXPECT_EQ(literal.GetAttributeInt(u"i", 1), value);
    }
    for (COLORREF color : {RGB(0, 0, 0), RGB(0x0A, 0xB0, 0xFF), RGB(255, 255, 255)}) {
        literal.SetAttributeColor(u"c", color);
        text.SetAttributeColor(CString(u"c"), color);
        EXPECT_EQ(literal.GetXml(), text.GetXml()) << color;
        EXPECT_EQ(literal.GetAttributeColor(u"c"), color);
    }
    literal.SetAttributeBool(u"b", true);
    text.SetAttributeBool(CString(u"b"), true);
    const CString values[] = {CString(u"plain"), CString(u"서울 <&\">"), CString(std::u16string(u"a\0b", 3))};
    for (const CString& value : values) {
        literal.SetAttributeText(u"t", value);
        text.SetAttributeText(CString(u"t"), value);
        literal.SetAttributeText(u"이름", value);
        text.SetAttributeText(CString(u"이름"), value);
        literal.InsertNode(u"항목").SetAttributeInt(u"n", 1);
        text.InsertNode(CString(u"항목")).SetAttributeInt(CString(u"n"), 1);
        EXPECT_EQ(literal.GetXml(), text.GetXml()) << value.ToUtf8();
    }
    EXPECT_THROW(literal.SetAttributeInt(u"1bad", 1), ComError);
    EXPECT_THROW(literal.InsertNode(u"a b"), ComError);
}

TEST(CXmlNodeWrapper, ElementTextKeepsItsEnds) {
    CXmlDocumentWrapper doc;
    CXmlNodeWrapper e =
        Element(doc, u"<r><a>  abc  </a><b>\r\nx\ty </b><c/><d>a &amp; <![CDATA[<b>]]></d></r>");
    EXPECT_EQ(e.SelectSingleNode(u"a").GetText(), u"  abc  ");
    EXPECT_EQ(e.SelectSingleNode(u"b").GetText(), u"\nx\ty ");
    EXPECT_EQ(e.SelectSingleNode(u"c").GetText(), u"");
    EXPECT_EQ(e.SelectSingleNode(u"d").GetText(), u"a & <b>");
    EXPECT_FALSE(e.SelectSingleNode(u"z").IsValid());
    EXPECT_EQ(e.SelectSingleNode(u"z").GetText(), u"");
    EXPECT_EQ(e.SelectNodes(u"a").GetLength(), 1);
    CXmlNodeWrapper added = e.InsertNode(u"n");
    EXPECT_EQ(e.GetChild(e.GetChildCount() - 1).GetName(), u"n");
    EXPECT_TRUE(added.IsValid());
    EXPECT_THROW(CXmlNodeWrapper().InsertNode(u"n"), ComError);
}

namespace {

// One way of writing elements under a parent, run through the DOM and
// through the text writer.
struct WriteCase {
    const char* name;
    void (*write)(const CXmlNodeWrapper& parent);
    // The text writer can follow it (else it must say it cannot).
    bool followed;
};

// Text over children: the DOM drops the children, the text writer has
// written them already.
void TextOverChildren(const CXmlNodeWrapper& parent) {
    CXmlNodeWrapper page = parent.InsertNode(u"Page");
    page.InsertNode(u"Child").SetAttributeInt(u"n", 1);
    page.SetText(CString());
}

// The first three write in document order and read nothing back.
const WriteCase kWriteCases[] = {
    {"attributes, children and texts",
     [](const CXmlNodeWrapper& parent) {
         CXmlNodeWrapper page = parent.InsertNode(u"Page");
         page.SetAttributeInt(u"n", -12);
         page.SetAttributeColor(u"c", RGB(0x0A, 0xB0, 0xFF));
         page.SetAttributeBool(u"b", true);
         page.SetAttributeDouble(CString("d"), 1.25);
         page.SetAttributeText(u"empty", CString());
         page.InsertNode(u"Empty");
         CXmlNodeWrapper item = page.InsertNode(CString("Item"));
         item.SetAttributeText(u"k", CString(u"서울 & <\"q\"> \t\n\r"));
         item.SetAttributeUtf8("u", "plain");
         item.SetAttributeUtf8("v", "\xEC\x84\x9C<");
         // Plain ASCII goes through as it is, one escape anywhere does not.
         item.SetAttributeText(u"ascii", CString(u"L0000001 page 1 / 72"));
         item.SetAttributeText(u"amp", CString(u"a&b"));
         item.SetAttributeUtf8("quote", "say \"x\"");
         item.SetAttributeUtf8("nothing", "");
         item.InsertNode(u"Text").SetText(CString(u"a < b & c > d\r\n\te\x01]]>"));
         page.InsertNodeUtf8("Tail").SetText(CString(u"서울"));
         page.InsertNode(u"Last").InsertNode(u"Deep").InsertNode(u"Deeper");
     },
     true},
    {"text before children, empty texts",
     [](const CXmlNodeWrapper& parent) {
         CXmlNodeWrapper e = parent.InsertNode(u"E");
         e.SetText(CString());
         e.SetAttributeInt(u"after", 1); // no content yet: still the start tag
         CXmlNodeWrapper nul = e.InsertNode(u"Nul");
         nul.SetText(CString(u"\0", 1)); // nothing but U+0000: no text at all
         nul.SetAttributeText(u"z", CString(u"a\0b", 3));
         e.InsertNode(u"T").SetText(CString(u"x"));
     },
     true},
    {"values short and longer than an attribute's piece of the writer",
     [](const CXmlNodeWrapper& parent) {
         CXmlNodeWrapper e = parent.InsertNode(u"E");
         const CString longPlain(u'x', 400);
         e.SetAttributeText(u"plain", longPlain);
         e.SetAttributeText(u"escaped", longPlain + CString(u"&") + longPlain);
         e.SetAttributeText(u"korean", longPlain + CString(u"서울"));
         e.SetAttributeUtf8("utf8", std::string(300, 'y') + "\xEC\x84\x9C");
         e.SetAttributeUtf8("utf8escaped", std::string(300, 'y') + "<");
         e.SetAttributeUtf8("short", "\xEC\x84\x9C");
         e.SetAttributeText(u"nul", CString(u"a\0b", 3) + longPlain);
     },
     true},
    {"nothing written", [](const CXmlNodeWrapper&) {}, true},
    {"text over children", TextOverChildren, false},
    {"an attribute set twice",
     [](const CXmlNodeWrapper& parent) {
         CXmlNodeWrapper e = parent.InsertNode(u"E");
         e.SetAttributeInt(u"a", 1);
         e.SetAttributeInt(u"b", 2);
         e.SetAttributeInt(u"a", 3);
     },
     false},
    {"an attribute after a child",
     [](const CXmlNodeWrapper& parent) {
         CXmlNodeWrapper e = parent.InsertNode(u"E");
         e.InsertNode(u"C");
         e.SetAttributeInt(u"a", 1);
     },
     false},
    {"a closed element written to",
     [](const CXmlNodeWrapper& parent) {
         CXmlNodeWrapper e = parent.InsertNode(u"E");
         CXmlNodeWrapper first = e.InsertNode(u"C");
         e.InsertNode(u"D");
         first.InsertNode(u"Late");
     },
     false},
    {"text twice",
     [](const CXmlNodeWrapper& parent) {
         CXmlNodeWrapper e = parent.InsertNode(u"E");
         e.SetText(CString(u"a"));
         e.SetText(CString(u"b"));
     },
     false},
    {"a name outside ASCII",
     [](const CXmlNodeWrapper& parent) {
         parent.InsertNode(u"E").SetAttributeText(CString(u"이름"), CString(u"v"));
     },
     false},
    {"something read back",
     [](const CXmlNodeWrapper& parent) {
         CXmlNodeWrapper e = parent.InsertNode(u"E");
         e.SetAttributeInt(u"a", e.GetAttributeInt(u"a", 0) + 1);
     },
     false},
};

} // namespace

TEST(CXmlNodeWrapper, TextWriterGivesTheDomsBytesOrSaysItCannot) {
    for (const WriteCase& c : kWriteCases) {
        SCOPED_TRACE(c.name);
        CXmlDocumentWrapper dom;
        ASSERT_TRUE(dom.Load(u"<Doc/>"));
        c.write(dom.AsNode());
        const CXmlNodeWrapper root = dom.AsNode();
        std::string expected;
        for (int i = 0; i < root.GetChildCount(); ++i)
            expected += root.GetChild(i).Interface().XmlUtf8();

        std::string text = "kept ";
        platform::XmlTextWriter writer(text);
        c.write(CXmlNodeWrapper(writer, platform::XmlTextWriter::kParent));
        if (c.followed) {
            ASSERT_TRUE(writer.Finish());
            EXPECT_EQ(text, "kept " + expected);
        } else {
            EXPECT_FALSE(writer.Finish());
        }
    }
}

TEST(CXmlNodeWrapper, TextWriterTakesOneElementUnderItsParent) {
    std::string text;
    platform::XmlTextWriter writer(text);
    const CXmlNodeWrapper parent(writer, platform::XmlTextWriter::kParent);
    parent.InsertNode(u"A");
    parent.InsertNode(u"B");
    EXPECT_FALSE(writer.Finish());
    // The parent itself is not written: it takes no attribute or text.
    for (auto write : {+[](const CXmlNodeWrapper& p) { p.SetAttributeInt(u"a", 1); },
                       +[](const CXmlNodeWrapper& p) { p.SetText(CString(u"t")); }}) {
        std::string other;
        platform::XmlTextWriter w(other);
        write(CXmlNodeWrapper(w, platform::XmlTextWriter::kParent));
        EXPECT_FALSE(w.Finish());
    }
}
