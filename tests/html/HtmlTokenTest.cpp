#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "html/HtmlDomTokenizer.h"
#include "platform/HtmlDom.h"
#include "platform/HtmlNestingGuard.h"
#include "support/ThreadTime.h"

namespace {

// One token a line: "head name [attr=value ...]", "tail name", "text 'x'",
// "br (enclosing)".
std::string DumpTokens(const HtmlTokenList& tokens) {
    std::string out;
    for (int i = 0; i < tokens.GetCount(); ++i) {
        const std::string kind = tokens.kinds[static_cast<size_t>(i)].ToUtf8();
        const HtmlTokenPayload& payload = tokens.payloads[static_cast<size_t>(i)];
        if (kind == "content") {
            out += "text '" + payload.text.ToUtf8() + "'\n";
        } else if (kind == "tag_tail") {
            out += "tail " + tokens.names[static_cast<size_t>(i)].ToUtf8() + "\n";
        } else if (!payload.isAttributePair) {
            out += "br (" + payload.text.ToUtf8() + ")\n";
        } else {
            out += "head " + tokens.names[static_cast<size_t>(i)].ToUtf8();
            EXPECT_EQ(payload.names.size(), payload.values.size());
            for (size_t k = 0; k < payload.names.size(); ++k)
                out += " " + payload.names[k].ToUtf8() + "=" + payload.values[k].ToUtf8();
            out += "\n";
        }
    }
    return out;
}

std::string Tokens(const char16_t* html) {
    HtmlDomTokenizer tokenizer;
    return DumpTokens(tokenizer.Tokenize(CString(html)));
}

} // namespace

TEST(HtmlTokens, FragmentsGiveTheirTokenLists) {
    struct Case {
        const char16_t* html;
        const char* tokens;
    } cases[] = {
        {u"", ""},
        {u"plain", "head body\ntext 'plain'\ntail body\n"},
        {u"a<b>b</b>c", "head body\ntext 'a'\nhead b\ntext 'b'\ntail b\ntext 'c'\ntail body\n"},
        {u"x<br>y", "head body\ntext 'x'\nbr (body)\ntext 'y'\ntail body\n"},
        {u"x<br class=\"k\" style=\"color:red\">y", "head body\ntext 'x'\nbr (body)\ntext 'y'\ntail body\n"},
        // Blanks and line ends only give no token; a lone &nbsp; gives one blank.
        {u"<p> \r\n </p><p>&nbsp;</p>", "head body\nhead p\ntail p\nhead p\ntext ' '\ntail p\ntail body\n"},
        {u"<i>a\r\nb</i> <i> x </i>",
         "head body\nhead i\ntext 'ab'\ntail i\ntext ' '\nhead i\ntext ' x '\ntail i\ntail body\n"},
        // Blanks between two inline elements, or text and one, are the space
        // between two words; between blocks they are nothing.
        {u"<b>big</b> <i>small</i>",
         "head body\nhead b\ntext 'big'\ntail b\ntext ' '\nhead i\ntext 'small'\ntail i\ntail body\n"},
        {u"<b>big</b>\r\n\t<u>under</u>",
         "head body\nhead b\ntext 'big'\ntail b\ntext ' '\nhead u\ntext 'under'\ntail u\ntail body\n"},
        {u"<p>a</p> <p>b</p>", "head body\nhead p\ntext 'a'\ntail p\nhead p\ntext 'b'\ntail p\ntail body\n"},
        {u"<b>a</b> <br>", "head body\nhead b\ntext 'a'\ntail b\nbr (body)\ntail body\n"},
        // Each reference is decoded once, numeric ones and &quot; included.
        {u"&amp;lt; &quot;&#65;&#x42;&lt;", "head body\ntext '&lt; \"AB<'\ntail body\n"},
        // Identical siblings keep the text between them in place.
        {u"<b>x</b>1<b>x</b>2",
         "head body\nhead b\ntext 'x'\ntail b\ntext '1'\nhead b\ntext 'x'\ntail b\ntext "
         "'2'\ntail body\n"},
        // Comments produce nothing; text around them is one piece.
        {u"a<!-- c -->b", "head body\ntext 'ab'\ntail body\n"},
        // Unknown tags keep their written name.
        {u"<Foo>z</Foo>", "head Foo\ntext 'z'\ntail Foo\n"},
    };
    for (const Case& c : cases) {
        std::string expected = c.tokens;
        // Unknown tags sit in the body too.
        if (std::string(c.tokens).rfind("head Foo", 0) == 0)
            expected = "head body\n" + expected + "tail body\n";
        EXPECT_EQ(Tokens(c.html), expected) << CString(c.html).ToUtf8();
    }
}

TEST(HtmlTokens, AttributesAndStylesByTag) {
    struct Case {
        const char16_t* html;
        const char* head;
    } cases[] = {
        {u"<table border=1 bgcolor=red cellpadding=3 width=9><tr><td>a</td></tr></table>",
         "head table border=1 cellpadding=3 bgcolor=255.0.0"},
        {u"<font size=9 color=#00ff00 face=Arial>a</font>", "head font color=0.255.0 face=Arial size=46"},
        {u"<font size=+1>a</font>", "head font size=10"},
        {u"<font size=0>a</font>", "head font size=10"},
        {u"<span style=\"font-size:16px\">a</span>", "head span font-size=12"},
        {u"<span style=\"font-size:13px\">a</span>", "head span font-size=9"},
        {u"<span style=\"font-size:10pt; font-weight: bold\">a</span>",
         "head span font-size=10 font-weight=bold"},
        {u"<span style=\"font-size:1.5em\">a</span>", "head span"},
        {u"<p>a</p>", "head p"},
        {u"<p align=center style=\"font-family: ' Gulim ' \">a</p>",
         "head p align=center font-family=' Gulim '"},
        {u"<div style=\"border: 2px double #ABC\">a</div>",
         "head div borderleftcolor=171.12.0 borderleftstyle=0 borderleftwidth=2 borderrightcolor=171.12.0 "
         "borderrightstyle=0 borderrightwidth=2 bordertopcolor=171.12.0 bordertopstyle=0 bordertopwidth=2 "
         "borderbottomcolor=171.12.0 borderbottomstyle=0 borderbottomwidth=2"},
        {u"<div style=\"border-left-style: dashed; border-left-width: thin\">a</div>",
         "head div borderleftstyle=2 borderleftwidth=thin"},
        {u"<ol style=\"font-style:italic\" type=a><li>a</li></ol>", "head ol font-style=italic"},
    };
    for (const Case& c : cases) {
        const std::string tokens = Tokens(c.html);
        const size_t head = tokens.find("head ", tokens.find('\n') + 1);
        ASSERT_NE(head, std::string::npos);
        EXPECT_EQ(tokens.substr(head, tokens.find('\n', head) - head), c.head) << CString(c.html).ToUtf8();
    }
}

TEST(HtmlTokens, ClassAndTagRulesOfTheStyleBlock) {
    const std::string tokens =
        Tokens(u"<style>.hot { color: red } ul { list-style: square; padding-left: 12px } "
               u"li { list-style: none }</style>"
               u"<span class=\"hot cold\">a</span><span class=cold>b</span>"
               u"<ul><li>c</li></ul>");
    EXPECT_NE(tokens.find("head span color=255.0.0 background-color=255.255.255\n"), std::string::npos)
        << tokens;
    EXPECT_NE(tokens.find("head span\n"), std::string::npos) << tokens;
    EXPECT_NE(tokens.find("head ul list-style=square left-padding=12\n"), std::string::npos) << tokens;
    EXPECT_NE(tokens.find("head li list-style=none left-padding=0\n"), std::string::npos) << tokens;
    // Without a closing tag there are no rules.
    EXPECT_EQ(Tokens(u"<style>.hot { color: red }<span class=hot>a</span>").find("color=255"),
              std::string::npos);
}

TEST(HtmlTokens, ValueConversions) {
    EXPECT_EQ(HtmlDomTokenizer::ColorText(u"#abc").ToUtf8(), "171.12.0");
    EXPECT_EQ(HtmlDomTokenizer::ColorText(u"navy").ToUtf8(), "0.0.128");
    EXPECT_EQ(HtmlDomTokenizer::BorderStyleCode(u"double").ToUtf8(), "0");
    EXPECT_EQ(HtmlDomTokenizer::BorderStyleCode(u"Dotted").ToUtf8(), "0");
    EXPECT_EQ(HtmlDomTokenizer::StripPx(u"2px").ToUtf8(), "2");
    EXPECT_EQ(HtmlDomTokenizer::StripPx(u"px").ToUtf8(), "px");
    EXPECT_EQ(HtmlDomTokenizer::RgbText(0x332211).ToUtf8(), "17.34.51");
}

TEST(HtmlDom, ReaderFunctions) {
    platform::HtmlDocument document;
    CString error;
    ASSERT_TRUE(
        document.TryParse(u"<table><tr><td colspan=3 rowspan=x>a &amp; b</td><td colspan=0>c</td>"
                          u"<td rowspan=\" 2 \">d</td></tr></table><p>one<br>two</p><div>  x \n y </div>",
                          error));
    const platform::HtmlElement* body = document.GetBody();
    ASSERT_TRUE(body);
    const platform::HtmlElement* table = body->GetChildren().at(0);
    EXPECT_EQ(table->GetTagName().ToUtf8(), "table");
    const platform::HtmlElement* row = table->GetChildren().at(0)->GetChildren().at(0);
    const std::vector<const platform::HtmlElement*> cells = row->GetChildren();
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0]->GetColSpan(), 3);
    EXPECT_EQ(cells[0]->GetRowSpan(), 1);
    EXPECT_EQ(cells[1]->GetColSpan(), 1);
    EXPECT_EQ(cells[2]->GetRowSpan(), 2);
    EXPECT_EQ(cells[2]->GetColSpan(), 1);
    EXPECT_EQ(cells[0]->GetInnerText().ToUtf8(), "a & b");
    EXPECT_EQ(body->GetInnerText().ToUtf8(), "a & b\tc\td\none\ntwo\nx y");

    // Too large a text is refused with a reason.
    EXPECT_FALSE(document.TryParse(u"<p>abcdef</p>", error, 4));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_FALSE(document.GetBody());
}

TEST(HtmlDom, DeepNestingIsFlattenedIntoText) {
    std::u16string html;
    for (int i = 0; i < 20000; ++i)
        html += u"<div>";
    html += u"deep";
    platform::HtmlDocument document;
    CString error;
    ASSERT_TRUE(document.TryParse(CString(html), error));
    int depth = 0;
    const platform::HtmlElement* element = document.GetBody();
    while (!element->GetChildren().empty()) {
        element = element->GetChildren().front();
        ++depth;
    }
    EXPECT_LT(depth, platform::HtmlDocument::kMaxDepth);
    EXPECT_EQ(element->GetInnerText().ToUtf8(), "deep");
}

namespace {

// The piece `times` over, a "#" in it standing for the number of the copy.
std::string Repeat(const std::string& piece, int times) {
    std::string out;
    out.reserve(piece.size() * static_cast<size_t>(times));
    const size_t mark = piece.find('#');
    for (int i = 0; i < times; ++i)
        out += mark == std::string::npos ? piece
                                         : piece.substr(0, mark) + std::to_string(i) + piece.substr(mark + 1);
    return out;
}

// The processor time of parsing `times` pieces.
double ParseSeconds(const std::string& head, const std::string& piece, int times) {
    const CString text = CString::FromUtf8(head + Repeat(piece, times));
    return zeltest::BestThreadSeconds(2, [&] {
        platform::HtmlDocument document;
        CString error;
        EXPECT_TRUE(document.TryParse(text, error, text.GetLength() * 4 + 16)) << error.ToUtf8();
    });
}

} // namespace

// Texts that nest only as deeply as a parser really goes pass the nesting
// guard unchanged, however many elements they leave open for the parser to
// close; texts that nest deeper lose the tags past the guard's depth, keep
// their text, and are parsed in time that grows with their length.
TEST(HtmlDom, NestingIsBoundedBeforeTheParser) {
    using platform::HtmlNestingGuard;
    const std::string ordinary[] = {
        Repeat("<div>", 300) + "x" + Repeat("</div>", 300),
        Repeat("<p>para", 5000),
        Repeat("<div><b>x</div>", 3000),
        "<table>" + Repeat("<tr><td><b>cell<td><i>cell", 2000) + "</table>",
        "<ul>" + Repeat("<li>item", 3000) + "</ul>",
        "<dl>" + Repeat("<dt>term<dd>what", 2000) + "</dl>",
        "<select>" + Repeat("<option>one", 3000) + "</select>",
        Repeat("<span title=\"</div>\">a</span>", 1000),
        "<script>" + Repeat("<div>", 3000) + "</script>x",
        "<!--" + Repeat("<div>", 3000) + "-->x",
    };
    for (const std::string& text : ordinary) {
        SCOPED_TRACE(text.substr(0, 60));
        std::string limited;
        EXPECT_FALSE(HtmlNestingGuard::TryLimit(text, limited));
    }
    struct Deep {
        const char* name;
        std::string head;
        std::string piece;
        // Whether the parse is timed (the guard is slow in a debug build).
        bool timed;
    };
    const Deep deep[] = {
        {"nested divs", "", "<div>a", true},
        {"nested lists", "", "<ul><li>a", false},
        {"end tags inside attribute values", "", "<div title=\"</div>\">", false},
        {"elements after a textarea's comment", "", "<textarea><!--</textarea><div>", false},
        {"end tags inside a script's escape", "", "<div><script><!--<script></script></div>--></script>",
         false},
        {"end tags a select hides", "", "<div><select></div></select>", false},
        {"end tags of the body", "", "<body><div></body>", false},
        {"formatting the parser opens again", "", "<div><b class=\"#\"><i></div>x", true},
        {"foreign content", "<svg>", "<desc><div></desc>", false},
    };
    for (const Deep& c : deep) {
        SCOPED_TRACE(c.name);
        const std::string text = c.head + Repeat(c.piece, 2000) + "tail";
        std::string limited;
        ASSERT_TRUE(HtmlNestingGuard::TryLimit(text, limited));
        EXPECT_LE(HtmlNestingGuard::DeepestNesting(limited), HtmlNestingGuard::kMaxNesting + 8);
        EXPECT_NE(limited.find("tail"), std::string::npos);
        if (!c.timed)
            continue;
        // Four times the text takes about four times the time, not sixteen.
        const double once = ParseSeconds(c.head, c.piece, 4000);
        const double four = ParseSeconds(c.head, c.piece, 16000);
        EXPECT_LT(four, 8 * once + 0.02) << once << " s, then " << four << " s";
    }
    // The text past the depth stays, as the document model keeps it.
    const std::string nested = Repeat("<div>", 2000) + "deep" + Repeat("</div>", 2000) + "after";
    platform::HtmlDocument document;
    CString error;
    ASSERT_TRUE(document.TryParse(CString::FromUtf8(nested), error));
    EXPECT_EQ(document.GetBody()->GetInnerText().ToUtf8(), "deep\nafter");
}
