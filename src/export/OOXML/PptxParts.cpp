// The fixed parts of a presentation: one master with one layout, the
// Office default theme and table style, and the package's properties,
// which name this system as the application that made the file.

#include <cstring>
#include <vector>

#include "export/OOXML/OfficeTheme.h"
#include "export/OOXML/OoxmlPackage.h"
#include "export/OOXML/PptxDocument.h"
#include "supporter/XmlText.h"

namespace {

// Declared once on the root of the presentation, presProps, viewProps, master and layout parts;
// the fragments written inside them use a:, r: and p: without declaring them. The text has no
// space at either end, so the caller writes the one after the element name.
constexpr std::string_view kNamespaces =
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";
// Ends in a dot: callers append the rest, so "slide+xml" gives the full content type of a slide.
constexpr std::string_view kPresentationType =
    "application/vnd.openxmlformats-officedocument.presentationml.";
// Carries the closing bracket of the level's opening tag, so no attribute can follow it. The tab
// size 914400 is one inch in EMU.
constexpr std::string_view kLevelAttributes =
    " defTabSz=\"914400\" rtl=\"0\" eaLnBrk=\"1\" latinLnBrk=\"1\" hangingPunct=\"1\">";
// References into the theme, not face names: Latin, East Asian and complex scripts each resolve to
// the minor font that BuildPptxTheme supplies.
constexpr std::string_view kMinorFonts =
    "<a:latin typeface=\"+mn-lt\"/><a:ea typeface=\"+mn-ea\"/><a:cs typeface=\"+mn-cs\"/>";
// tx1 is a mapped colour: the master's p:clrMap turns it into the theme's dk1.
constexpr std::string_view kTextColor = "<a:solidFill><a:schemeClr val=\"tx1\"/></a:solidFill>";

// The type is only the tail of the type address, put after kOoxmlRelationshipType. An id has to be
// unique within its own relationships part and must match the r:id in the markup that refers to
// it.
void Relationship(XmlText& xml, int id, std::string_view type, std::string_view target) {
    xml.Raw("<Relationship Id=\"rId").Int(id).Raw("\" Type=\"").Raw(kOoxmlRelationshipType).Raw(type);
    xml.Raw("\" Target=\"").Raw(target).Raw("\"/>");
}

void Override(XmlText& xml, std::string_view part, std::string_view type) {
    xml.Raw("<Override PartName=\"").Raw(part).Raw("\" ContentType=\"").Raw(type).Raw("\"/>");
}

void PresentationOverride(XmlText& xml, std::string_view part, std::string_view kind) {
    xml.Raw("<Override PartName=\"").Raw(part).Raw("\" ContentType=\"").Raw(kPresentationType).Raw(kind);
    xml.Raw("\"/>");
}

// Leaves the element open, so spacing, bullets and the default run can follow, in that order,
// before LevelClose with the same level. A negative marL leaves the attribute out while 0 is
// written as marL="0"; an indent of 0 is left out.
void LevelOpen(XmlText& xml, int level, long long marL, long long indent, const char* algn) {
    xml.Raw("<a:lvl").Int(level).Raw("pPr");
    if (marL >= 0)
        xml.Raw(" marL=\"").Int(marL).Raw("\"");
    if (indent != 0)
        xml.Raw(" indent=\"").Int(indent).Raw("\"");
    xml.Raw(" algn=\"").Raw(algn).Raw("\"").Raw(kLevelAttributes);
}

void LevelClose(XmlText& xml, int level) {
    xml.Raw("</a:lvl").Int(level).Raw("pPr>");
}

// Both numbers are hundredths of a point: size 900 is 9 pt text, and kern 1200 turns kerning on
// from 12 pt upwards. This is the last child of a level, after spacing and bullets.
void DefaultRun(XmlText& xml, int size, int kern, std::string_view fonts) {
    xml.Raw("<a:defRPr sz=\"").Int(size).Raw("\" kern=\"").Int(kern).Raw("\">").Raw(kTextColor).Raw(fonts);
    xml.Raw("</a:defRPr>");
}

// 12700 EMU is one point, the width of each line inside and around the whole table.
const char* const kTableLine = "<a:ln w=\"12700\" cmpd=\"sng\"><a:solidFill><a:schemeClr val=\"lt1\"/>"
                               "</a:solidFill></a:ln>";
const char* const kBoldText = "<a:tcTxStyle b=\"on\"><a:fontRef idx=\"minor\"><a:prstClr val=\"black\"/>"
                              "</a:fontRef><a:schemeClr val=\"lt1\"/></a:tcTxStyle>";
const char* const kAccentFill = "<a:fill><a:solidFill><a:schemeClr val=\"accent1\"/></a:solidFill></a:fill>";
const char* const kBandFill = "<a:tcStyle><a:tcBdr/><a:fill><a:solidFill><a:schemeClr val=\"accent1\">"
                              "<a:tint val=\"40000\"/></a:schemeClr></a:solidFill></a:fill></a:tcStyle>";

// Writes a header or total row: bold light text on the accent fill, with a 3 pt line (38100 EMU)
// on the one side given. The callers pass the side that faces the table body, "top" for the last
// row and "bottom" for the first.
void EdgeRowStyle(XmlText& xml, const char* element, const char* side) {
    xml.Raw("<a:").Raw(element).Raw(">").Raw(kBoldText).Raw("<a:tcStyle><a:tcBdr><a:").Raw(side);
    xml.Raw(
        "><a:ln w=\"38100\" cmpd=\"sng\"><a:solidFill><a:schemeClr val=\"lt1\"/></a:solidFill></a:ln></a:");
    xml.Raw(side).Raw("></a:tcBdr>").Raw(kAccentFill).Raw("</a:tcStyle></a:").Raw(element).Raw(">");
}

// The faces of the other scripts in the presentation's theme: the
// published ones, with the presentation's own for Chinese and Thai.
std::vector<OfficeThemeScriptFace> PresentationScriptFaces() {
    // The published list is read-only, so it is copied before faces are replaced.
    const std::span<const OfficeThemeScriptFace> published = DefaultOfficeScriptFaces();
    std::vector<OfficeThemeScriptFace> faces(published.begin(), published.end());
    // Entries are replaced in place, which keeps the order and number of scripts. A script absent
    // from the published list is not added.
    for (OfficeThemeScriptFace& face : faces) {
        if (std::strcmp(face.script, "Hans") == 0)
            face = {"Hans", "Arial", "Arial"};
        else if (std::strcmp(face.script, "Thai") == 0)
            face = {"Thai", "Angsana New", "Cordia New"};
    }
    return faces;
}

} // namespace

// Opens the p:spTree of the master and the layout, where the group's own properties have to come
// before any shape. It takes shape id 1, so shapes put after it need other ids.
const std::string_view kPptxGroupShapeHeader =
    "<p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr><a:xfrm>"
    "<a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/><a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"0\" cy=\"0\"/>"
    "</a:xfrm></p:grpSpPr>";

// The slide names run from slide1.xml to the given count and have to agree with the targets in
// BuildPptxPresentationRels. A count of 0 writes no slide entry.
std::string BuildPptxContentTypes(int slides) {
    XmlText xml;
    xml.Raw(kPptxXmlDeclaration)
        .Raw("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">");
    PresentationOverride(xml, "/ppt/slideMasters/slideMaster1.xml", "slideMaster+xml");
    PresentationOverride(xml, "/ppt/presProps.xml", "presProps+xml");
    for (int i = 1; i <= slides; ++i) {
        xml.Raw("<Override PartName=\"/ppt/slides/slide")
            .Int(i)
            .Raw(".xml\" ContentType=\"")
            .Raw(kPresentationType);
        xml.Raw("slide+xml\"/>");
    }
    Override(xml, "/ppt/theme/theme1.xml", "application/vnd.openxmlformats-officedocument.theme+xml");
    // Parts without an Override get their type from the extension. Pictures are covered as jpeg,
    // gif and png; a picture part stored under another extension, such as jpg, would need its own
    // Default here.
    xml.Raw("<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/><Default Extension=\"gif\" "
            "ContentType=\"image/gif\"/><Default Extension=\"png\" ContentType=\"image/png\"/>"
            "<Default Extension=\"rels\" "
            "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
            "<Default Extension=\"xml\" ContentType=\"application/xml\"/>");
    PresentationOverride(xml, "/ppt/presentation.xml", "presentation.main+xml");
    PresentationOverride(xml, "/ppt/slideLayouts/slideLayout1.xml", "slideLayout+xml");
    Override(xml, "/docProps/app.xml",
             "application/vnd.openxmlformats-officedocument.extended-properties+xml");
    PresentationOverride(xml, "/ppt/tableStyles.xml", "tableStyles+xml");
    PresentationOverride(xml, "/ppt/viewProps.xml", "viewProps+xml");
    Override(xml, "/docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml");
    xml.Raw("</Types>");
    return xml.Str();
}

std::string BuildPptxPackageRels() {
    XmlText xml;
    xml.Raw(kPptxXmlDeclaration).Raw(kOoxmlRelationshipsOpening);
    // Written out in full because this type belongs to the package namespace, not to the one
    // Relationship puts in front.
    xml.Raw("<Relationship Id=\"rId3\" "
            "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
            "Target=\"docProps/core.xml\"/>");
    Relationship(xml, 1, "officeDocument", "ppt/presentation.xml");
    Relationship(xml, 4, "extended-properties", "docProps/app.xml");
    xml.Raw("</Relationships>");
    return xml.Str();
}

// The slide count appears three times and the title list depends on it, so all of them have to
// change together.
std::string BuildPptxAppProperties(int slides) {
    XmlText xml;
    xml.Raw(kPptxXmlDeclaration);
    xml.Raw(
        "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
        "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\"><TotalTime>1"
        "</TotalTime><Words>0</Words><Application>ZelViewer</Application><PresentationFormat>화면 슬라이드 "
        "쇼(4:3)</PresentationFormat><Paragraphs>0</Paragraphs><Slides>");
    xml.Int(slides);
    // The vector of size 4 holds two pairs of name and count: one theme, then the slides.
    xml.Raw(
        "</Slides><Notes>0</Notes><HiddenSlides>0</HiddenSlides><MMClips>0</MMClips><ScaleCrop>false"
        "</ScaleCrop><HeadingPairs><vt:vector size=\"4\" baseType=\"variant\"><vt:variant><vt:lpstr>테마"
        "</vt:lpstr></vt:variant><vt:variant><vt:i4>1</vt:i4></vt:variant><vt:variant><vt:lpstr>슬라이드 제목"
        "</vt:lpstr></vt:variant><vt:variant><vt:i4>");
    xml.Int(slides).Raw("</vt:i4></vt:variant></vt:vector></HeadingPairs><TitlesOfParts><vt:vector size=\"");
    // One title for the theme plus one per slide, in the order of the heading pairs: 3 slides give
    // size 4, the theme name and three numbered slide titles.
    xml.Int(slides + 1).Raw("\" baseType=\"lpstr\"><vt:lpstr>Office 테마</vt:lpstr>");
    for (int i = 1; i <= slides; ++i)
        xml.Raw("<vt:lpstr>슬라이드 ").Int(i).Raw("</vt:lpstr>");
    xml.Raw("</vt:vector></TitlesOfParts><LinksUpToDate>false</LinksUpToDate><SharedDoc>false</SharedDoc>"
            "<HyperlinksChanged>false</HyperlinksChanged><AppVersion>12.0000</AppVersion></Properties>");
    return xml.Str();
}

std::string BuildPptxCoreProperties() {
    // The declaration ends its own line; the presentation has no created time.
    OoxmlCoreProperties properties;
    properties.declaration = kPptxXmlDeclaration;
    properties.lineEnd = "\r\n";
    properties.title = "슬라이드 1";
    properties.creator = "ZelViewer";
    properties.revision = true;
    properties.created = false;
    return BuildOoxmlCoreProperties(properties);
}

// Refers to the master and slides by relationship id, so its numbering has to stay in step with
// BuildPptxPresentationRels.
std::string BuildPptxPresentation(int slides, int pageWidth, int pageHeight) {
    XmlText xml;
    xml.Raw(kPptxXmlDeclaration).Raw("<p:presentation ").Raw(kNamespaces);
    xml.Raw(" saveSubsetFonts=\"1\"><p:sldMasterIdLst><p:sldMasterId id=\"2147483648\" r:id=\"rId1\"/>"
            "</p:sldMasterIdLst><p:sldIdLst>");
    // Slide ids start at 256, the lowest the format allows, and rId1 belongs to the master. The
    // first slide therefore gets id 256 with rId2, the second 257 with rId3.
    for (int k = 1; k <= slides; ++k)
        xml.Raw("<p:sldId id=\"").Int(255 + k).Raw("\" r:id=\"rId").Int(k + 1).Raw("\"/>");
    // The page size comes in points, at 12700 EMU each: 595 by 842 becomes 7556500 by 10693400.
    // The LL constant makes the product 64-bit, as an int would overflow above 169093 points.
    const long long cx = 12700LL * pageWidth, cy = 12700LL * pageHeight;
    xml.Raw("</p:sldIdLst><p:sldSz cx=\"").Int(cx).Raw("\" cy=\"").Int(cy).Raw("\"/>");
    xml.Raw("<p:notesSz cx=\"").Int(cx).Raw("\" cy=\"").Int(cy).Raw("\"/>");
    xml.Raw("<p:defaultTextStyle><a:defPPr><a:defRPr lang=\"ko-KR\"/></a:defPPr>");
    // The format has nine levels, lvl1pPr to lvl9pPr. Each is indented half an inch (457200 EMU)
    // more than the one before, so level 1 starts at 0 and level 3 at 914400.
    for (int level = 1; level <= 9; ++level) {
        LevelOpen(xml, level, 457200LL * (level - 1), 0, "l");
        DefaultRun(xml, 900, 600, kMinorFonts);
        LevelClose(xml, level);
    }
    xml.Raw("</p:defaultTextStyle></p:presentation>");
    return xml.Str();
}

// Id 1 is the master, 2 to slides + 1 are the slides, and the four shared parts follow. With 3
// slides these are rId2 to rId4, then presProps 5, viewProps 6, theme 7 and tableStyles 8. Targets
// are relative to the ppt folder.
std::string BuildPptxPresentationRels(int slides) {
    XmlText xml;
    xml.Raw(kPptxXmlDeclaration).Raw(kOoxmlRelationshipsOpening);
    Relationship(xml, slides + 2, "presProps", "presProps.xml");
    for (int k = 1; k <= slides; ++k) {
        const std::string target = "slides/slide" + std::to_string(k) + ".xml";
        Relationship(xml, k + 1, "slide", target);
    }
    Relationship(xml, 1, "slideMaster", "slideMasters/slideMaster1.xml");
    Relationship(xml, slides + 5, "tableStyles", "tableStyles.xml");
    Relationship(xml, slides + 4, "theme", "theme/theme1.xml");
    Relationship(xml, slides + 3, "viewProps", "viewProps.xml");
    xml.Raw("</Relationships>");
    return xml.Str();
}

std::string BuildPptxPresProps() {
    // The string_view constants are turned into std::string because operator+ does not join a
    // string with a view.
    return std::string(kPptxXmlDeclaration) + "<p:presentationPr " + std::string(kNamespaces) + "/>";
}

// All view settings are constants, independent of slide count and page size. The slide view opens
// at a scale of 84/100.
std::string BuildPptxViewProps() {
    return std::string(kPptxXmlDeclaration) + "<p:viewPr " + std::string(kNamespaces) +
           "><p:normalViewPr showOutlineIcons=\"0\"><p:restoredLeft sz=\"15620\"/><p:restoredTop "
           "sz=\"94660\"/>"
           "</p:normalViewPr><p:slideViewPr><p:cSldViewPr><p:cViewPr varScale=\"1\"><p:scale><a:sx n=\"84\" "
           "d=\"100\"/><a:sy n=\"84\" d=\"100\"/></p:scale><p:origin x=\"-360\" y=\"-78\"/></p:cViewPr>"
           "<p:guideLst><p:guide orient=\"horz\" pos=\"2160\"/><p:guide pos=\"2880\"/></p:guideLst>"
           "</p:cSldViewPr></p:slideViewPr><p:notesTextViewPr><p:cViewPr><p:scale><a:sx n=\"100\" d=\"100\"/>"
           "<a:sy n=\"100\" d=\"100\"/></p:scale><p:origin x=\"0\" y=\"0\"/></p:cViewPr></p:notesTextViewPr>"
           "<p:gridSpacing cx=\"73736200\" cy=\"73736200\"/></p:viewPr>";
}

// The list's default id and the style's own id are the same GUID, which makes this style the
// default; changing one requires changing the other. The elements after wholeTbl follow the order
// the schema fixes: bands, columns, last row, first row.
std::string BuildPptxTableStyles() {
    XmlText xml;
    xml.Raw(kPptxXmlDeclaration);
    xml.Raw("<a:tblStyleLst xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
            "def=\"{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}\"><a:tblStyle "
            "styleId=\"{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}\" styleName=\"보통 스타일 2 - 강조 1\">");
    xml.Raw("<a:wholeTbl><a:tcTxStyle><a:fontRef idx=\"minor\"><a:prstClr val=\"black\"/></a:fontRef>"
            "<a:schemeClr val=\"dk1\"/></a:tcTxStyle><a:tcStyle><a:tcBdr>");
    // The schema fixes this order of the sides too.
    for (const char* side : {"left", "right", "top", "bottom", "insideH", "insideV"})
        xml.Raw("<a:").Raw(side).Raw(">").Raw(kTableLine).Raw("</a:").Raw(side).Raw(">");
    xml.Raw(
        "</a:tcBdr><a:fill><a:solidFill><a:schemeClr val=\"accent1\"><a:tint val=\"20000\"/></a:schemeClr>"
        "</a:solidFill></a:fill></a:tcStyle></a:wholeTbl>");
    // Odd bands are tinted to 40% of the accent colour. Even bands set nothing, so the 20% tint of
    // wholeTbl shows through and gives the stripes.
    xml.Raw("<a:band1H>")
        .Raw(kBandFill)
        .Raw("</a:band1H><a:band2H><a:tcStyle><a:tcBdr/></a:tcStyle></a:band2H>");
    xml.Raw("<a:band1V>")
        .Raw(kBandFill)
        .Raw("</a:band1V><a:band2V><a:tcStyle><a:tcBdr/></a:tcStyle></a:band2V>");
    // Both outer columns look like the edge rows but add no border of their own.
    for (const char* column : {"lastCol", "firstCol"}) {
        xml.Raw("<a:").Raw(column).Raw(">").Raw(kBoldText).Raw("<a:tcStyle><a:tcBdr/>").Raw(kAccentFill);
        xml.Raw("</a:tcStyle></a:").Raw(column).Raw(">");
    }
    EdgeRowStyle(xml, "lastRow", "top");
    EdgeRowStyle(xml, "firstRow", "bottom");
    xml.Raw("</a:tblStyle></a:tblStyleLst>");
    return xml.Str();
}

std::string BuildPptxSlideMaster() {
    XmlText xml;
    xml.Raw(kPptxXmlDeclaration).Raw("<p:sldMaster ").Raw(kNamespaces);
    // Index 1001 picks the first background fill of the theme, coloured here with bg1, which the
    // map below turns into lt1.
    xml.Raw("><p:cSld><p:bg><p:bgRef idx=\"1001\"><a:schemeClr val=\"bg1\"/></p:bgRef></p:bg><p:spTree>");
    xml.Raw(kPptxGroupShapeHeader).Raw("</p:spTree></p:cSld>");
    // Gives the scheme names used in the styles, such as tx1 and bg1, their theme colours. The
    // layout is found through rId1 of BuildPptxSlideMasterRels, and its id has to differ from the
    // master's 2147483648 in BuildPptxPresentation.
    xml.Raw(
        "<p:clrMap bg1=\"lt1\" tx1=\"dk1\" bg2=\"lt2\" tx2=\"dk2\" accent1=\"accent1\" accent2=\"accent2\" "
        "accent3=\"accent3\" accent4=\"accent4\" accent5=\"accent5\" accent6=\"accent6\" hlink=\"hlink\" "
        "folHlink=\"folHlink\"/><p:sldLayoutIdLst><p:sldLayoutId id=\"2147483649\" r:id=\"rId1\"/>"
        "</p:sldLayoutIdLst><p:txStyles>");
    xml.Raw("<p:titleStyle>");
    // The -1 leaves the margin out altogether; titles define only this one, centred level.
    LevelOpen(xml, 1, -1, 0, "ctr");
    xml.Raw("<a:spcBef><a:spcPct val=\"0\"/></a:spcBef><a:buNone/>");
    DefaultRun(xml, 4400, 1200,
               "<a:latin typeface=\"+mj-lt\"/><a:ea typeface=\"+mj-ea\"/><a:cs typeface=\"+mj-cs\"/>");
    LevelClose(xml, 1);
    xml.Raw("</p:titleStyle><p:bodyStyle>");
    // Text margins in EMU, one per level. Together with the negative indent below they put the
    // bullets half an inch apart: 342900 - 342900 = 0, 742950 - 285750 = 457200, 1143000 - 228600
    // = 914400. Changing a margin alone moves the bullet off that grid.
    static constexpr long long kBodyMargins[] = {342900,  742950,  1143000, 1600200, 2057400,
                                                 2514600, 2971800, 3429000, 3886200};
    // Indexed by level - 1 like the margins, so both arrays need nine entries.
    static constexpr const char* kBullets[] = {".", "-", ".", "-", "ㆍ", ".", ".", ".", "."};
    for (int level = 1; level <= 9; ++level) {
        // Negative, so the first line hangs to the left of the text margin and leaves room for the
        // bullet.
        const long long indent = level == 1 ? -342900 : level == 2 ? -285750 : -228600;
        // 32, 28 and 24 pt for the first three levels, 20 pt for the remaining six.
        const int size = level == 1 ? 3200 : level == 2 ? 2800 : level == 3 ? 2400 : 2000;
        LevelOpen(xml, level, kBodyMargins[level - 1], indent, "l");
        xml.Raw(
            "<a:spcBef><a:spcPct val=\"20000\"/></a:spcBef><a:buFont typeface=\"Arial\" pitchFamily=\"34\" "
            "charset=\"0\"/><a:buChar char=\"");
        xml.Raw(kBullets[level - 1]).Raw("\"/>");
        DefaultRun(xml, size, 1200, kMinorFonts);
        LevelClose(xml, level);
    }
    xml.Raw("</p:bodyStyle><p:otherStyle><a:defPPr><a:defRPr lang=\"ko-KR\"/></a:defPPr>");
    for (int level = 1; level <= 9; ++level) {
        LevelOpen(xml, level, 457200LL * (level - 1), 0, "l");
        // Text outside title and body placeholders takes 7 pt at level 1 and 18 pt at the deeper
        // levels unless it sets a size itself.
        DefaultRun(xml, level == 1 ? 700 : 1800, 1200, kMinorFonts);
        LevelClose(xml, level);
    }
    xml.Raw("</p:otherStyle></p:txStyles></p:sldMaster>");
    return xml.Str();
}

// The layout has to stay rId1, since the master's layout list names that id. The theme is not
// named by id in the master's markup; its relationship type identifies it.
std::string BuildPptxSlideMasterRels() {
    XmlText xml;
    xml.Raw(kPptxXmlDeclaration).Raw(kOoxmlRelationshipsOpening);
    Relationship(xml, 2, "theme", "../theme/theme1.xml");
    Relationship(xml, 1, "slideLayout", "../slideLayouts/slideLayout1.xml");
    xml.Raw("</Relationships>");
    return xml.Str();
}

// An empty shape tree, so the layout adds nothing to a slide. masterClrMapping makes it use the
// master's colour map.
std::string BuildPptxSlideLayout() {
    XmlText xml;
    xml.Raw(kPptxXmlDeclaration).Raw("<p:sldLayout ").Raw(kNamespaces);
    xml.Raw(" preserve=\"1\" userDrawn=\"1\"><p:cSld name=\"제목 슬라이드\"><p:spTree>")
        .Raw(kPptxGroupShapeHeader);
    xml.Raw("</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>");
    return xml.Str();
}

// The link back to the master, whose own relationships point to this layout. The target climbs one
// folder because it is resolved from ppt/slideLayouts.
std::string BuildPptxSlideLayoutRels() {
    XmlText xml;
    xml.Raw(kPptxXmlDeclaration).Raw(kOoxmlRelationshipsOpening);
    Relationship(xml, 1, "slideMaster", "../slideMasters/slideMaster1.xml");
    xml.Raw("</Relationships>");
    return xml.Str();
}

// The +mj and +mn font references in the master and presentation styles resolve to the faces set
// here, so changing a face here reaches those styles without editing them.
std::string BuildPptxTheme() {
    return std::string(kPptxXmlDeclaration) +
           BuildOfficeTheme("맑은 고딕", "맑은 고딕", PresentationScriptFaces());
}
