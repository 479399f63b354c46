// How values become attribute texts and back: the conventions every ZRF
// reader and writer relies on.

#include <gtest/gtest.h>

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
