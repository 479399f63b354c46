#include <gtest/gtest.h>

#include <cmath>

#include "export/PDF/Chunk.h"
#include "export/PDF/DocWriter.h"
#include "export/PDF/Document.h"
#include "export/PDF/Font.h"
#include "export/PDF/HeaderFooter.h"
#include "export/PDF/Paragraph.h"
#include "export/PDF/TextRectangle.h"
#include "platform/Exceptions.h"

namespace {

TEST(FontTest, DefaultsStylesAndColours) {
    Font font;
    EXPECT_EQ(font.GetCalculatedSize(), 12);
    EXPECT_FALSE(font.IsBold());
    EXPECT_FALSE(font.IsItalic());
    font.SetStyle(Font::BOLD);
    EXPECT_EQ(font.GetStyle(), 1);
    font.SetStyle(Font::ITALIC);
    EXPECT_EQ(font.GetStyle(), 3);
    EXPECT_TRUE(font.IsBold() && font.IsItalic());
    font.SetColor(255, 0, 0);
    EXPECT_EQ(font.GetColor(), 0x0000FF);
    font.SetColor(256 + 1, 2, 3);
    EXPECT_EQ(font.GetColor(), 1 + 2 * 256 + 3 * 65536);
    EXPECT_EQ(Font(0, 10).GetCalculatedLeading(1.5f), 15);
    Font named;
    named.SetStyle(CString("bold"));
    EXPECT_EQ(named.GetStyle(), Font::NORMAL);
    named.SetFamily("Helvetica");
    EXPECT_EQ(named.GetFamily(), Font::UNDEFINED);
}

TEST(TextRectangleTest, SizeBordersAndDescription) {
    TextRectangle page(595, 842);
    EXPECT_EQ(page.Width(), 595);
    EXPECT_EQ(page.Height(), 842);
    EXPECT_EQ(page.GetBorder(), -1);
    EXPECT_FALSE(page.HasBorder(TextRectangle::TOP));
    EXPECT_EQ(page.Describe(), CString("Rectangle: 595.000000x842.000000 (rot: 0 degrees)"));
    EXPECT_EQ(page.Kind(), 30);

    TextRectangle box(10, 10);
    box.SetBorderWidth(2);
    EXPECT_EQ(box.BorderWidthLeft(), 2); // an undefined border counts as every side
    TextRectangle cleared(10, 10);
    cleared.SetBorderWidthLeft(0);
    EXPECT_EQ(cleared.GetBorder(), 0);
    cleared.SetBorderWidth(3);
    EXPECT_EQ(cleared.BorderWidthTop(), 0);
    EXPECT_FALSE(cleared.HasBorders());
    cleared.SetBorderWidthTop(1.5f);
    EXPECT_TRUE(cleared.HasBorder(TextRectangle::TOP));
    EXPECT_EQ(cleared.BorderWidthTop(), 1.5f);
    EXPECT_EQ(cleared.BorderWidthBottom(), 0);
    EXPECT_TRUE(cleared.HasBorders());

    box.SetGrayFill(1.5f);
    EXPECT_EQ(box.GetGrayFill(), 0);
    box.SetGrayFill(0.25f);
    EXPECT_EQ(box.GetGrayFill(), 0.25f);
}

TEST(TextRectangleTest, RotateClipNormalizeMerge) {
    TextRectangle r(1, 2, 30, 40);
    TextRectangle twice = r.Rotate().Rotate();
    EXPECT_EQ(twice.GetRotation(), 180);
    EXPECT_EQ(twice.Left(), 1);
    EXPECT_EQ(twice.Bottom(), 2);
    EXPECT_EQ(twice.Right(), 30);
    EXPECT_EQ(twice.Top(), 40);

    TextRectangle framed(0, 0, 100, 100);
    framed.SetBorder(TextRectangle::TOP | TextRectangle::BOTTOM | TextRectangle::LEFT);
    TextRectangle clipped = framed.ClipVertically(80, 20);
    EXPECT_EQ(clipped.Top(), 80);
    EXPECT_EQ(clipped.Bottom(), 20);
    EXPECT_EQ(clipped.GetBorder(), TextRectangle::LEFT);

    TextRectangle inverted(10, 10, 0, 0);
    inverted.Normalize();
    EXPECT_EQ(inverted.Left(), 0);
    EXPECT_EQ(inverted.Top(), 10);

    TextRectangle target(0, 0, 5, 5), source(1, 1, 2, 2);
    source.SetBackgroundColor(0xFF);
    source.SetBorderWidthRight(2);
    target.MergeAttributes(source);
    EXPECT_EQ(target.GetBackgroundColor(), 0xFF);
    EXPECT_EQ(target.BorderWidthRight(), 2);
    EXPECT_EQ(target.Right(), 5);
}

TEST(ElementsTest, ChunksPhrasesParagraphsAndHeaders) {
    Chunk a(u'A');
    EXPECT_EQ(a.Describe(), CString("A"));
    EXPECT_EQ(a.Kind(), 10);
    Chunk text(CString("abc"));
    text.Append("de");
    EXPECT_EQ(text.Content(), CString("abcde"));

    EXPECT_EQ(Phrase().Leading(), 16);
    EXPECT_EQ(Phrase(CString("x")).Leading(), 0);
    EXPECT_EQ(Phrase::GetInstance(20, "x").Leading(), 20);

    Paragraph paragraph(10.0f);
    EXPECT_EQ(paragraph.Alignment(), -1);
    EXPECT_TRUE(paragraph.AddElement(Paragraph()));
    EXPECT_FALSE(paragraph.AddElement(a));
    paragraph.SetLeading(10, 1.5f);
    EXPECT_EQ(paragraph.TotalLeading(), 10 + 18);
    Paragraph withFont(CString("x"), Font(0, 10));
    withFont.SetLeading(std::nanf(""), 2);
    EXPECT_EQ(withFont.TotalLeading(), 20);

    const char* names[] = {"Left",   "Center", "Right",    "Justify", "Top",
                           "Middle", "Bottom", "Baseline", "Justify"};
    for (int i = 0; i <= 8; ++i)
        EXPECT_EQ(Paragraph::AlignmentName(i), CString(names[i]));
    EXPECT_EQ(Paragraph::AlignmentName(9), CString("Default"));
    EXPECT_EQ(Paragraph::AlignmentName(-1), CString("Default"));

    HeaderFooter header(Phrase(14.0f), Phrase());
    EXPECT_EQ(header.GetBorder(), TextRectangle::TOP | TextRectangle::BOTTOM);
    EXPECT_TRUE(header.IsNumbered());
    header.SetAlignment(2);
    auto fromHeader = header.ToParagraph();
    EXPECT_EQ(fromHeader->Leading(), 14);
    EXPECT_EQ(fromHeader->Alignment(), 2);
    EXPECT_EQ(HeaderFooter(Phrase(), false).GetAfter(), nullptr);
}

// Records every event it receives.
class RecordingListener : public DocListener {
public:
    explicit RecordingListener(std::vector<std::string>& log, bool* destroyed = nullptr)
        : m_log(log), m_destroyed(destroyed) {}
    ~RecordingListener() override {
        if (m_destroyed)
            *m_destroyed = true;
    }
    void Open() override { m_log.push_back("Open"); }
    bool SetPageSize(const TextRectangle& r) override {
        m_log.push_back("SetPageSize " + std::to_string(static_cast<int>(r.Width())));
        return true;
    }
    bool SetMargins(float l, float, float, float) override {
        m_log.push_back("SetMargins " + std::to_string(static_cast<int>(l)));
        return true;
    }
    bool NewPage() override {
        m_log.push_back("NewPage");
        return true;
    }
    void ResetPageCount() override { m_log.push_back("ResetPageCount"); }
    void SetPageCount(int32_t n) override { m_log.push_back("SetPageCount " + std::to_string(n)); }
    void ReservedOpenNotice() override { m_log.push_back("ReservedOpenNotice"); }
    void Close() override { m_log.push_back("Close"); }

private:
    std::vector<std::string>& m_log;
    bool* m_destroyed;
};

TEST(DocumentTest, DefaultGeometry) {
    Document document;
    EXPECT_EQ(document.LeftMargin(), 36);
    EXPECT_EQ(document.GetPageSize().Width(), 595);
    EXPECT_EQ(document.GetPageSize().Height(), 842);
    EXPECT_EQ(document.Left(), 36);
    EXPECT_EQ(document.Right(), 559);
    EXPECT_EQ(document.Top(), 806);
    EXPECT_EQ(document.Bottom(), 36);
    EXPECT_EQ(document.Left(4), 40);
    EXPECT_EQ(Document::VersionText(), CString("ZelReport v4.0"));
}

TEST(DocumentTest, EventsReachTheListenersInTheirStates) {
    std::vector<std::string> log;
    bool destroyed = false;
    {
        Document document(TextRectangle(300, 400), 10, 20, 30, 40);
        document.AddListener(std::make_unique<RecordingListener>(log, &destroyed));
        EXPECT_FALSE(document.NewPage());
        document.ReservedOpenNotice();
        EXPECT_TRUE(log.empty());

        document.Open();
        EXPECT_TRUE(document.IsOpen());
        EXPECT_TRUE(document.NewPage());
        document.ReservedOpenNotice();
        document.SetPageCount(5);
        document.ResetPageCount();
        EXPECT_EQ(document.PageNumber(), 0);
        document.Close();
        document.Close();
        EXPECT_FALSE(document.NewPage());
        document.Open();
        EXPECT_FALSE(document.IsOpen());
        EXPECT_TRUE(document.IsClosed());
    }
    EXPECT_TRUE(destroyed);
    const std::vector<std::string> expected = {"SetPageSize 300",
                                               "SetMargins 10",
                                               "Open",
                                               "NewPage",
                                               "ReservedOpenNotice",
                                               "SetPageCount 5",
                                               "ResetPageCount",
                                               "Close",
                                               "Close",
                                               "SetPageSize 300",
                                               "SetMargins 10",
                                               "Open"};
    EXPECT_EQ(log, expected);
}

TEST(DocumentTest, AddAcceptsKindsByStateAndRemoveListenerChecks) {
    std::vector<std::string> log;
    Document document;
    auto listener = std::make_unique<RecordingListener>(log);
    DocListener* raw = listener.get();
    document.AddListener(std::move(listener));
    EXPECT_TRUE(document.Add(Element()));    // kind 0 before opening
    EXPECT_FALSE(document.Add(Chunk(u'x'))); // kind 10 only while open
    document.Open();
    EXPECT_TRUE(document.Add(Chunk(u'x')));
    EXPECT_TRUE(document.Add(TextRectangle(1, 1)));
    EXPECT_FALSE(document.Add(Element()));
    document.Close();
    EXPECT_FALSE(document.Add(Chunk(u'x')));
    RecordingListener stranger(log);
    EXPECT_THROW(document.RemoveListener(&stranger), CInvalidArgException);
    EXPECT_EQ(document.RemoveListener(raw).get(), raw);
}

TEST(DocWriterTest, ToBytesKeepsTheLowByte) {
    int length = -1;
    const std::vector<uint8_t> bytes = DocWriter::ToBytes(CString(u"\u00e9\u20ac"), length);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0xE9, 0xAC, 0}));
    EXPECT_TRUE(DocWriter::ToBytes(CString(), length).empty());
    EXPECT_EQ(length, 0);
}

} // namespace
