// A document saved as a ZRF file, read back and saved again gives the same
// file; what it holds comes back as it was, and the XML inside is checked
// against the format's schema by an independent validator.

#include <gtest/gtest.h>

#include "document/DocumentTestSupport.h"
#include "document/IZrfPictureSource.h"
#include "platform/Notifier.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

using namespace zeldoctest;

namespace {

CString Path(const std::string& path) {
    return CString::FromUtf8(path);
}

// Pages count from 1 and items from 0. The cast is to a reference, so an item of another class
// throws std::bad_cast and fails the test instead of giving a null pointer; the page itself must
// exist.
const ZelTextItem& TextAt(const ZelDoc& doc, int page, int index) {
    return dynamic_cast<const ZelTextItem&>(*doc.GetPage(page)->GetItem(index));
}

// Compares field by field, so a difference names the field, where comparing bytes only shows that
// the files differ. An ASSERT here leaves this function, not the calling test. The counts are
// asserted before the loops because each loop takes its bound from the first document and indexes
// the second with it.
void ExpectSameItems(const ZelDoc& a, const ZelDoc& b) {
    ASSERT_EQ(a.GetPageCount(), b.GetPageCount());
    ASSERT_EQ(a.GetPages().GetCount(), b.GetPages().GetCount());
    for (int n = 1; n <= a.GetPageCount(); ++n) {
        const ZelPage& pa = *a.GetPage(n);
        const ZelPage& pb = *b.GetPage(n);
        EXPECT_EQ(pa.pagenum, pb.pagenum);
        EXPECT_EQ(pa.masterflag, pb.masterflag);
        EXPECT_EQ(pa.mastertitle, pb.mastertitle);
        EXPECT_EQ(pa.fontIds, pb.fontIds);
        EXPECT_EQ(pa.lineIds, pb.lineIds);
        EXPECT_EQ(pa.colorIds, pb.colorIds);
        EXPECT_EQ(pa.borderIds, pb.borderIds);
        EXPECT_EQ(pa.objectIds, pb.objectIds);
        ASSERT_EQ(pa.items.GetCount(), pb.items.GetCount()) << "page " << n;
        for (int i = 0; i < pa.items.GetCount(); ++i) {
            const ZelItem& ia = *pa.GetItem(i);
            const ZelItem& ib = *pb.GetItem(i);
            SCOPED_TRACE(ia.id.ToUtf8());
            EXPECT_EQ(ia.GetTypeName(), ib.GetTypeName());
            EXPECT_EQ(ia.id, ib.id);
            EXPECT_EQ(ia.x, ib.x);
            EXPECT_EQ(ia.width, ib.width);
            EXPECT_EQ(ia.forecolorid, ib.forecolorid);
            EXPECT_EQ(ia.backcolorid, ib.backcolorid);
            EXPECT_EQ(ia.transparent, ib.transparent);
            EXPECT_EQ(ia.linked, ib.linked);
            EXPECT_EQ(ia.linkstyle, ib.linkstyle);
            EXPECT_EQ(ia.linkargs, ib.linkargs);
            EXPECT_EQ(ia.ispreview, ib.ispreview);
            EXPECT_EQ(ia.isprint, ib.isprint);
            EXPECT_EQ(ia.bandtype, ib.bandtype);
            // The pointer cast gives null for an item that is no text and skips the block. The
            // reference cast throws if the second document holds another class there, since the
            // type name check above only records its failure and goes on.
            if (const auto* ta = dynamic_cast<const ZelTextItem*>(&ia)) {
                const auto& tb = dynamic_cast<const ZelTextItem&>(ib);
                EXPECT_EQ(ta->text, tb.text);
                EXPECT_EQ(ta->fontid, tb.fontid);
                EXPECT_EQ(ta->underlinecolor, tb.underlinecolor);
                EXPECT_EQ(ta->highlight, tb.highlight);
                EXPECT_EQ(ta->nohighlight, tb.nohighlight);
                EXPECT_EQ(ta->runs != nullptr, tb.runs != nullptr);
            }
        }
    }
    EXPECT_EQ(a.GetRefValues(), b.GetRefValues());
    ASSERT_EQ(a.GetFonts().GetCount(), b.GetFonts().GetCount());
    // Fonts are matched by position and key, so the same fonts read back in another order would
    // fail here.
    for (int i = 0; i < a.GetFonts().GetCount(); ++i) {
        EXPECT_EQ(a.GetFonts().GetKeyAt(i), b.GetFonts().GetKeyAt(i));
        EXPECT_TRUE(a.GetFonts().GetValueAt(i)->IsEqual(*b.GetFonts().GetValueAt(i)));
    }
    ASSERT_EQ(a.GetColors().GetCount(), b.GetColors().GetCount());
    for (int i = 0; i < a.GetColors().GetCount(); ++i)
        EXPECT_TRUE(a.GetColors().GetValueAt(i)->IsEqual(*b.GetColors().GetValueAt(i)));
    EXPECT_EQ(a.GetLines().GetCount(), b.GetLines().GetCount());
    EXPECT_EQ(a.GetBorders().GetCount(), b.GetBorders().GetCount());
    EXPECT_EQ(a.GetImages().GetCount(), b.GetImages().GetCount());
}

class ZrfRoundTrip : public ::testing::Test {
protected:
    RecordingMessageSink messages;
    // Holds the address of messages, which therefore has to be declared first: members are
    // destroyed in reverse order, so this object goes before the sink it points to.
    platform::ScopedMessageSink scoped{&messages};
    zeltest::ScratchFolder folder;
};

} // namespace

TEST_F(ZrfRoundTrip, SavedLoadedAndSavedAgainGivesTheSameFileAndContent) {
    std::unique_ptr<ZelDoc> built = BuildSampleDocument();
    const std::string first = folder / "first.zrf";
    ASSERT_EQ(built->SaveZrf(Path(first)), ZrfStatus::Ok);
    const std::string bytes = zeltest::ReadTextFile(first);
    // One zlib stream at the highest compression level.
    ASSERT_GE(bytes.size(), 2u);
    // The cast matters where char is signed: 0xDA would otherwise compare as -38. The two bytes
    // also form a valid zlib header, since 0x78DA is 30938, or 31 x 998, and zlib requires a
    // multiple of 31.
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0x78);
    EXPECT_EQ(static_cast<uint8_t>(bytes[1]), 0xDA);

    ZrfLoadResult loaded = ZelDoc::LoadZrfFile(Path(first));
    ASSERT_TRUE(loaded) << loaded.detail.ToUtf8();
    const std::string second = folder / "second.zrf";
    ASSERT_EQ(loaded.root->SaveZrf(Path(second)), ZrfStatus::Ok);
    // The XML is compared apart from the compressed bytes, so a change of content shows as
    // readable text and can be told from a change in the compression.
    EXPECT_EQ(built->SaveZrfXml(), loaded.root->SaveZrfXml());
    EXPECT_EQ(bytes, zeltest::ReadTextFile(second));
    ExpectSameItems(*built, *loaded.root);
    EXPECT_TRUE(messages.Texts().empty());

    const ZelDoc& doc = *loaded.root;
    EXPECT_EQ(doc.GetVersion(), "1.0");
    EXPECT_EQ(doc.GetPaperName(), "A4");
    // Exact comparison of doubles works because 595.5, like the bar width scale 1.5 below, has an
    // exact binary form.
    EXPECT_EQ(doc.GetProperty().dwidth, 595.5);
    // Texts keep their blanks at both ends, their markup characters and
    // their line breaks.
    EXPECT_EQ(TextAt(doc, 1, 0).text, u"  Sales & \"returns\" <2026>  ");
    EXPECT_EQ(TextAt(doc, 1, 1).text, u"Line one\nbold part and red");
    EXPECT_EQ(doc.GetRefValue(u"[A]title"), u"Quarterly  <report> & more ");
    // Flags come back as written, off as well as on.
    EXPECT_TRUE(TextAt(doc, 1, 0).ispreview);
    EXPECT_FALSE(TextAt(doc, 1, 0).isprint);
    EXPECT_FALSE(doc.GetPage(1)->GetItem(3)->ispreview);
    EXPECT_TRUE(doc.GetPage(1)->GetItem(3)->isprint);
    EXPECT_FALSE(TextAt(doc, 3, 1).ispreview);
    EXPECT_FALSE(TextAt(doc, 3, 1).isprint);
    EXPECT_TRUE(doc.GetPage(1)->masterflag);
    EXPECT_FALSE(doc.GetPage(2)->masterflag);
    // Style runs with their own look; what a run leaves to the item stays so.
    const CRichTextStyleInfo& runs = *TextAt(doc, 1, 1).runs;
    ASSERT_EQ(runs.GetStyleCount(), 2);
    // The index counts the line break as one character: "Line one" takes 0 to 7, the break is 8,
    // and the bold run starts at the "b" of "bold", 9.
    EXPECT_EQ(runs.GetStyle(0).startindex, 9);
    EXPECT_EQ(runs.GetStyle(0).fontstyle, 1);
    EXPECT_EQ(runs.GetStyle(0).underline, 1);
    EXPECT_EQ(runs.GetStyle(1).fontname, u"Arial");
    EXPECT_EQ(runs.GetStyle(1).fontcolor, RGB(255, 0, 0));
    EXPECT_EQ(runs.GetStyle(1).superscript, 1);
    EXPECT_EQ(runs.GetNoHighlightState(runs.GetStyle(1)), -1);
    EXPECT_EQ(runs.GetDefaults().fontname, u"맑은 고딕");
    // The picture itself, and the barcode settings.
    const ZelImageObject* logo = doc.FindImage(u"logo.png");
    ASSERT_NE(logo, nullptr);
    ASSERT_NE(logo->GetPicture(), nullptr);
    EXPECT_EQ(logo->GetPicture()->GetWidth(), 5u);
    // Columns count from 0, so column 4 is the last of a picture 5 pixels wide.
    EXPECT_EQ(logo->GetPicture()->GetPixelColor(4, 2).rgbBlue, 160);
    EXPECT_EQ(logo->GetPicture()->GetPixelColor(4, 2).rgbGreen, 160);
    EXPECT_TRUE(logo->GetOriginalSize());
    const auto& code = dynamic_cast<const ZelBarcodeItem&>(*doc.GetPage(3)->GetItem(0));
    EXPECT_TRUE(code.isgs1);
    EXPECT_EQ(code.datamatrixcellsize, 4);
    EXPECT_EQ(code.barwidthscale, 1.5);
    EXPECT_EQ(code.value, u"012345678905");
    const auto& html = dynamic_cast<const ZelHtmlItem&>(*doc.GetPage(2)->GetItem(1));
    EXPECT_EQ(html.halign, 1);
    // A marked-up text keeps its content and what it was laid out into, in
    // drawing order: without them the page read back shows nothing there.
    EXPECT_EQ(html.content, u"<p>Sales <b>rose</b></p>");
    // Stops before the parts are indexed. The reference casts below then check the order too: a
    // rectangle, a text and a line, each throwing if another kind stands in its place.
    ASSERT_EQ(html.parts.size(), 3u);
    const auto& fill = dynamic_cast<const ZelHtmlRect&>(*html.parts[0]);
    EXPECT_EQ(fill.width, 40);
    // RGB gives an unsigned COLORREF while the part keeps an int; the cast avoids a comparison of
    // mixed signedness. The value, 200 + 220 x 256 + 255 x 65536 = 16768200, fits an int.
    EXPECT_EQ(fill.color, static_cast<int>(RGB(200, 220, 255)));
    const auto& run = dynamic_cast<const ZelHtmlText&>(*html.parts[1]);
    EXPECT_EQ(run.text, u"  Sales & <rose> ");
    EXPECT_EQ(run.fontName, u"맑은 고딕");
    EXPECT_EQ(run.y, 101);
    EXPECT_EQ(run.fontStyle, 1);
    EXPECT_EQ(run.fontSize, 10);
    EXPECT_EQ(run.underlined, 1);
    EXPECT_EQ(run.valign, 2);
    EXPECT_EQ(run.color, static_cast<int>(RGB(200, 40, 0)));
    const auto& rule = dynamic_cast<const ZelHtmlLine&>(*html.parts[2]);
    EXPECT_EQ(rule.y, 120);
    EXPECT_EQ(rule.width, 300);
    EXPECT_EQ(rule.color, static_cast<int>(RGB(0, 0, 255)));
}

TEST_F(ZrfRoundTrip, InflatedXmlMatchesTheSchema) {
    ZEL_REQUIRE_CHECKER(zeltest::MissingProgram("xmllint"));
    ZEL_REQUIRE_CHECKER(zeltest::MissingProgram("python3"));
    const std::string file = folder / "sample.zrf";
    const std::string xml = folder / "sample.xml";
    ASSERT_EQ(BuildSampleDocument()->SaveZrf(Path(file)), ZrfStatus::Ok);
    // zlib of the standard library is the independent reader of the container.
    zeltest::ProcessResult inflate = zeltest::RunProgram(
        {"python3", "-c",
         "import sys,zlib; open(sys.argv[2],'wb').write(zlib.decompress(open(sys.argv[1],'rb').read()))",
         file, xml});
    // With "-c" Python puts the option itself in sys.argv[0], so argv[1] is the ZRF file and
    // argv[2] the XML to write. A failure stops here, before the XML file is read.
    ASSERT_EQ(inflate.status, 0) << inflate.errors;
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(zeltest::ReadTextFile(xml).rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
    zeltest::ProcessResult lint = zeltest::RunProgram(
        {"xmllint", "--noout", "--relaxng", std::string(ZEL_TEST_DATA_DIR) + "/document/zrf.rng", xml});
    EXPECT_EQ(lint.status, 0) << lint.errors;
}

TEST_F(ZrfRoundTrip, AttributesHoldingTheirDefaultAreLeftOut) {
    ZelDoc doc;
    ZelPage* page = doc.AddPage();
    auto plain = MakeText(doc, u"P", 1, 2, u"x");
    plain->transparent = true;
    page->AddTextItem(std::move(plain));
    auto lower = MakeText(doc, u"Q", 1, 2, u"y");
    // Differs from the default "REPORT" only in case. That it is written all the same shows that
    // the comparison with the default is case-sensitive.
    lower->linkstyle = u"report";
    lower->transparent = false;
    lower->textwidth = 90;
    lower->underlined = 1; // underline colour 0: no colour attribute
    page->AddTextItem(std::move(lower));
    auto rect = std::make_unique<ZelRectangleItem>();
    page->AddShapeItem(std::move(rect));

    platform::XmlDocument xml = platform::XmlDocument::Parse(CString::FromUtf8(doc.SaveZrfXml()));
    ASSERT_FALSE(xml.IsNull());
    std::vector<platform::XmlNode> items = xml.SelectNodes(u"/Doc/Page/Item");
    ASSERT_EQ(items.size(), 3u);
    std::vector<std::pair<CString, CString>> attrs = items[0].Attributes();
    std::vector<CString> names;
    // Only the names are collected, in document order, so the comparison below checks which
    // attributes are written and also their sequence. "transparent" is missing from it because the
    // first item holds true, the value that is left out.
    for (auto& [name, value] : attrs)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<CString>{u"classname", u"id", u"x", u"y", u"width", u"height",
                                           u"forecolorid", u"backcolorid"}));
    CXmlNodeWrapper text(items[0].SelectSingleNode(u"Text"));
    EXPECT_EQ(text.Interface().AttributeCount(), 2); // fontid and border only
    EXPECT_EQ(items[1].GetAttribute(u"linkstyle"), CString(u"report"));
    EXPECT_EQ(items[1].GetAttribute(u"transparent"), CString(u"0"));
    CXmlNodeWrapper lowerText(items[1].SelectSingleNode(u"Text"));
    EXPECT_EQ(lowerText.GetAttributeText(u"textwidth"), u"90");
    EXPECT_EQ(lowerText.GetAttributeText(u"underlined"), u"1");
    EXPECT_FALSE(lowerText.HasAttribute(u"underlinecolor"));
    CXmlNodeWrapper shape(items[2].SelectSingleNode(u"Shape"));
    EXPECT_EQ(shape.Interface().AttributeCount(), 1);
    EXPECT_TRUE(shape.HasAttribute(u"lineid"));
    // An item without the omitted attributes reads them as their defaults.
    ZrfLoadResult back = ZelDoc::LoadZrfText(CString::FromUtf8(doc.SaveZrfXml()));
    ASSERT_TRUE(back);
    const ZelItem& first = *back.root->GetPage(1)->GetItem(0);
    EXPECT_TRUE(first.transparent);
    EXPECT_TRUE(first.ispreview);
    EXPECT_TRUE(first.isprint);
    EXPECT_EQ(first.linkstyle, u"REPORT");
    EXPECT_EQ(first.bandtype, -1);
}

TEST_F(ZrfRoundTrip, UnknownItemsAndImageItemsWithoutPictures) {
    // The first item names a class the reader does not know. It is dropped without failing the
    // load, and the text item after it is still read, so one item remains of two.
    const CString xml =
        u"<Doc pagecount=\"1\"><Page pagenum=\"1\">"
        u"<Item classname=\"ZelFutureItem\" id=\"F\"/>"
        u"<Item classname=\"ZelTextItem\" id=\"T\"><Text fontid=\"\" border=\"\">kept</Text></Item>"
        u"</Page></Doc>";
    ZrfLoadResult loaded = ZelDoc::LoadZrfText(xml);
    ASSERT_TRUE(loaded);
    ZelPage& page = *loaded.root->GetPage(1);
    EXPECT_EQ(page.items.GetCount(), 1);

    // Without pictures, image items and picture resources stay out, while
    // the page still lists the picture's id.
    std::unique_ptr<ZelDoc> doc = BuildSampleDocument();
    // The setting acts on what is saved, so it has to come before SaveZrfXml; the document still
    // holds its pictures.
    doc->SetIncludeImages(false);
    platform::XmlDocument lean = platform::XmlDocument::Parse(CString::FromUtf8(doc->SaveZrfXml()));
    EXPECT_TRUE(lean.SelectNodes(u"/Doc/Imageobj").empty());
    EXPECT_TRUE(lean.SelectNodes(u"//Item[@classname='ZelImageItem']").empty());
    EXPECT_EQ(lean.SelectSingleNode(u"/Doc/Page/Objectid").Text(), u"logo.png");
    ZrfLoadResult back = ZelDoc::LoadZrfText(lean.Xml());
    ASSERT_TRUE(back) << back.detail.ToUtf8();
    EXPECT_EQ(back.root->GetImages().GetCount(), 0);
}

namespace {

// Answers each request with a picture and notes it as "address|folder" in the order of arrival, so
// one comparison covers the addresses, the folder, the order and the absence of further requests.
class RecordingPictureSource : public IZrfPictureSource {
public:
    std::unique_ptr<CxImage> FetchPicture(const CString& address, const CString& folder) override {
        requests.push_back(address + u"|" + folder);
        return SmallPicture();
    }
    std::vector<CString> requests;
};

} // namespace

TEST_F(ZrfRoundTrip, PicturesNamedByAddressAreLeftToTheHost) {
    // A real picture at the path the file names: it must not be opened.
    const std::string local = folder / "secret.png";
    std::vector<uint8_t> png;
    // The file has to be a decodable picture: if the reader opened it, the picture would be set
    // and the null checks below would fail.
    ASSERT_TRUE(SmallPicture()->Encode(png, CXIMAGE_FORMAT_PNG));
    zeltest::WriteTextFile(local, std::string(png.begin(), png.end()));
    const CString xml =
        FormatString(u"<Doc><Imageobj id=\"a\" loadtype=\"1\" loadsrc=\"17\"><src/></Imageobj>"
                     u"<Imageobj id=\"b\" loadtype=\"2\" loadsrc=\"%s\"/>"
                     u"<Imageobj id=\"c\" imageurl=\"shown.png\" loadsrc=\"%s\"><src></src></Imageobj>"
                     u"<Imageobj id=\"d\" loadtype=\"1\" loadsrc=\"\"/>"
                     u"<Page><Item classname=\"ZelBarcodeItem\" id=\"B\"><Barcode loadtype=\"1\" "
                     u"loadsrc=\"9\"/></Item></Page>"
                     u"</Doc>",
                     Path(local), Path(local));

    ZrfLoadResult plain = ZelDoc::LoadZrfText(xml);
    ASSERT_TRUE(plain);
    // The image objects must exist even though their pictures do not, because the result of
    // FindImage is used directly.
    for (const char16_t* id : {u"a", u"b", u"c", u"d"})
        EXPECT_EQ(plain.root->FindImage(id)->GetPicture(), nullptr) << CString(id).ToUtf8();
    EXPECT_EQ(plain.root->FindImage(u"a")->GetLocation(), u"17");
    // With both attributes present the location is taken from imageurl, not from loadsrc.
    EXPECT_EQ(plain.root->FindImage(u"c")->GetLocation(), u"shown.png");
    EXPECT_EQ(plain.root->FindImage(u"d")->GetLocation(), u"");

    RecordingPictureSource source;
    ZrfReadOptions options;
    options.imageRequestPrefix = u"https://server/zel?cmd=";
    options.imageBase = u"/pictures";
    // The options hold a plain pointer, so the source has to live until the load is done.
    options.pictureSource = &source;
    ZrfLoadResult fetched = ZelDoc::LoadZrfText(xml, options);
    ASSERT_TRUE(fetched);
    // Requests follow the order of the file. Load type 1 builds an address from the prefix and the
    // number, so 17 becomes "cmd=3&imageid=17"; "b" and "c" ask for their loadsrc unchanged. The
    // empty loadsrc of "d" asks for nothing, which leaves four requests for five elements.
    EXPECT_EQ(source.requests, (std::vector<CString>{u"https://server/zel?cmd=3&imageid=17|/pictures",
                                                     Path(local) + u"|/pictures", Path(local) + u"|/pictures",
                                                     u"https://server/zel?cmd=3&imageid=9|/pictures"}));
    EXPECT_NE(fetched.root->FindImage(u"b")->GetPicture(), nullptr);
    EXPECT_NE(dynamic_cast<const ZelBarcodeItem&>(*fetched.root->GetPage(1)->GetItem(0)).picture, nullptr);
}
