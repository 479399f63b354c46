// The older text engine takes a cell that is one line, no line feed, and
// fits the width with one measurement instead of cutting it down. These
// tests hold that shortcut to what the full line taking gives: line by line,
// and as the lines and characters every device receives.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ItemTestSupport.h"
#include "ItemTextSupport.h"
#include "WriterShapeEntries.h"
#include "export/OOXML/docx/DocxCDC.h"
#include "output/ReportFont.h"
#include "output/WriterDeviceContexts.h"
#include "repository/item/LegacyTextLines.h"

using itemtext::MakeTextItem;
using itemtext::TextTestOwner;
using legacy_text::LegacyLine;

namespace {

struct ShortcutOwner : TextTestOwner {
    ShortcutOwner() { settings.fontRevision = 0; }
};

// A screen device that keeps every character put out with its position.
class ShortcutScreen : public CDC {
public:
    BOOL TextOut(int x, int y, const char16_t* text, int count) override {
        calls.push_back(std::to_string(x) + "," + std::to_string(y) + ":" + CString(text, count).ToUtf8());
        return TRUE;
    }
    std::vector<std::string> calls;
};

// A document writer that keeps the lines the engine hands it.
class ShortcutDocument : public DocxCDC {
public:
    void AddShapeEntry(const PageShapeEntry& entry) override { zeltest::ForwardShapeEntry(*this, entry); }
    explicit ShortcutDocument(CDC* reference) : DocxCDC(reference) {}
    void AddImage(int, int, int, int, const CxImage&, int, int) override {}
    void AppendTextLine(const CString& line) override {
        lines.push_back(line.ToUtf8());
        DocxCDC::AppendTextLine(line);
    }
    std::vector<std::string> lines;
};

// Texts where the shortcut and the full taking could part: blanks at the
// end, line feeds, tabs, wide and surrogate-pair characters.
const char* const kShortcutTexts[] = {"",
                                      "a",
                                      "1234.50",
                                      "Seoul region",
                                      "trailing   ",
                                      "   leading",
                                      " ",
                                      "a\tb",
                                      "\ttab",
                                      "a\nb",
                                      "line\n",
                                      "\n",
                                      "\n\nx",
                                      "가나다라마바사",
                                      "합계 12,345",
                                      "\xF0\x9F\x98\x80x",
                                      "x\xF0\x9F\x98\x80",
                                      "\xF0\x9D\x84\x9E\xF0\x9D\x84\x9E",
                                      "a\rb",
                                      "WWWWWWWWWWWWWWWW"};

// The faces and styles the engine measures differently: the plain face, a
// bold face that is measured with a bold-width font, and an odd size of a
// fixed Korean face whose wide characters are drawn narrower.
struct ShortcutFont {
    const char16_t* face;
    int style;
    int size;
};
const ShortcutFont kShortcutFonts[] = {{u"NanumGothic", 0, 10}, {u"NanumGothic", 1, 12}, {u"굴림체", 0, 11}};

std::unique_ptr<itemtext::PlainTextItem> MakeShortcutItem(const char* text, const ShortcutFont& font,
                                                          int width) {
    auto item = MakeTextItem(text, 0, 0, width, 40);
    item->SetFontName(CString(font.face));
    item->SetFontStyle(font.style);
    item->SetFontSize(font.size);
    return item;
}

} // namespace

TEST(ItemLegacyLineShortcut, GivesTheLineTheFullTakingGives) {
    ShortcutOwner owner;
    int shortcuts = 0;
    int declined = 0;
    for (const ShortcutFont& fontCase : kShortcutFonts)
        for (const char* utf8 : kShortcutTexts) {
            const CString text = CString::FromUtf8(utf8);
            auto item = MakeShortcutItem(utf8, fontCase, 100);
            item->SetOwner(&owner);
            std::unique_ptr<CFont> font =
                CreateReportFont(item->GetFaceName(), item->GetFontStyle(), item->GetFontSize(), 0);
            CDC reference;
            ShortcutDocument writer(&reference);
            CDC screen;
            for (CDC* dc : {static_cast<CDC*>(&screen), static_cast<CDC*>(&writer)}) {
                dc->SelectObject(font.get());
                const int full = item->MeasureTextWidthLegacy(dc, font.get(), text);
                // Around the text's own width: exactly fitting, one unit and
                // one character short, and room to spare.
                const int lastChar =
                    text.IsEmpty() ? 0 : item->MeasureTextWidthLegacy(dc, font.get(), text.Right(1));
                for (int width : {full, full - 1, full - lastChar, full + 1, 1000, 1}) {
                    for (int maxChars : {text.GetLength(), text.GetLength() - 1, 1000, 1}) {
                        SCOPED_TRACE(std::string(utf8) + " width " + std::to_string(width) + " max " +
                                     std::to_string(maxChars) + " style " + std::to_string(fontCase.style));
                        bool complete = false;
                        const std::vector<LegacyLine> lines = legacy_text::TakeLegacyLines(
                            *item, dc, font.get(), text, maxChars, width, complete);
                        LegacyLine whole;
                        whole.text = CString(u"stale");
                        if (legacy_text::TakeWholeLegacyLine(*item, dc, font.get(), text, maxChars, width,
                                                             whole)) {
                            ++shortcuts;
                            ASSERT_EQ(lines.size(), 1u);
                            EXPECT_TRUE(complete);
                            EXPECT_EQ(whole, lines[0]);
                        } else {
                            ++declined;
                            // Declined only where the full taking does more
                            // than take the text whole.
                            const bool takenWhole = complete && lines.size() == 1 && !lines[0].endedAtBreak &&
                                                    lines[0].consumed == text.GetLength();
                            EXPECT_FALSE(takenWhole);
                        }
                    }
                }
                dc->SelectStockObject(DEFAULT_GUI_FONT);
            }
        }
    EXPECT_GT(shortcuts, 100);
    EXPECT_GT(declined, 100);
}

// A text the shortcut takes and the same text closed by a line feed (which
// the full taking must take) put out the same characters at the same
// places, in every alignment: the position and alignment come from the line
// alone.
TEST(ItemLegacyLineShortcut, DevicesReceiveWhatTheFullTakingGives) {
    ShortcutOwner owner;
    for (const ShortcutFont& fontCase : kShortcutFonts)
        for (const char* utf8 : kShortcutTexts) {
            const CString text = CString::FromUtf8(utf8);
            if (text.IsEmpty() || text.Find(u'\n') >= 0)
                continue;
            for (int boxWidth : {30, 200})
                for (int hAlign : {0, 1, 2})
                    for (int vAlign : {0, 1, 2}) {
                        SCOPED_TRACE(std::string(utf8) + " box " + std::to_string(boxWidth) + " align " +
                                     std::to_string(hAlign) + "/" + std::to_string(vAlign));
                        auto put = [&](const CString& value, ShortcutScreen& screen, ShortcutDocument& doc) {
                            auto item = MakeShortcutItem("", fontCase, boxWidth);
                            item->SetOwner(&owner);
                            item->SetHAlign(hAlign);
                            item->SetVAlign(vAlign);
                            item->SetUnderline(1);
                            std::unique_ptr<CFont> font = CreateReportFont(
                                item->GetFaceName(), item->GetFontStyle(), item->GetFontSize(), 0);
                            screen.SelectObject(font.get());
                            doc.SelectObject(font.get());
                            EXPECT_EQ(item->DrawText(&screen, 5, 7, value, 1.0), -1);
                            item->DrawText(&doc, 5, 7, value, 1.5);
                            screen.SelectStockObject(DEFAULT_GUI_FONT);
                            doc.SelectStockObject(DEFAULT_GUI_FONT);
                        };
                        CDC reference;
                        ShortcutScreen shortScreen, fullScreen;
                        ShortcutDocument shortDoc(&reference), fullDoc(&reference);
                        put(text, shortScreen, shortDoc);
                        put(text + u"\n", fullScreen, fullDoc);
                        EXPECT_EQ(shortScreen.calls, fullScreen.calls);
                        EXPECT_EQ(shortDoc.lines, fullDoc.lines);
                    }
        }
}

// What the screen gets for a fitting line: right alignment ends the last
// character at the right edge, centring halves the room left, and trailing
// blanks count for neither.
TEST(ItemLegacyLineShortcut, AlignsTheShortcutLineInTheBox) {
    ShortcutOwner owner;
    struct Case {
        const char* text;
        int hAlign;
    };
    for (const Case& c :
         {Case{"abc", 0}, Case{"abc", 1}, Case{"abc", 2}, Case{"abc   ", 2}, Case{"가나", 1}}) {
        SCOPED_TRACE(std::string(c.text) + " align " + std::to_string(c.hAlign));
        auto item = MakeShortcutItem(c.text, kShortcutFonts[0], 100);
        item->SetOwner(&owner);
        item->SetHAlign(c.hAlign);
        std::unique_ptr<CFont> font = CreateReportFont(item->GetFaceName(), 0, 10, 0);
        ShortcutScreen screen;
        screen.SelectObject(font.get());
        item->DrawText(&screen, 0, 0, item->GetValue(), 1.0);
        CString shown = item->GetValue();
        shown.TrimRight();
        const int width = screen.GetTextExtent(shown).cx;
        // The content box is the item less its two 1-unit borders.
        const int room = 100 - 2 - width;
        const int expectedLeft = 1 + (c.hAlign == 1 ? room / 2 : c.hAlign == 2 ? room : 0);
        ASSERT_FALSE(screen.calls.empty());
        EXPECT_EQ(screen.calls.front().substr(0, screen.calls.front().find(',')),
                  std::to_string(expectedLeft));
        EXPECT_EQ(screen.calls.size(), static_cast<size_t>(shown.GetLength()));
        screen.SelectStockObject(DEFAULT_GUI_FONT);
    }
}
