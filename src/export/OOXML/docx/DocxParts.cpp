// The fixed parts of the word-processing package: what Word 2007 writes
// for a new document, with the page count, the time stamp and the header
// and footer settings filled in.

#include <algorithm>
#include <cstdio>
#include <vector>

#include "export/OOXML/OfficeTheme.h"
#include "export/OOXML/OoxmlPackage.h"
#include "export/OOXML/docx/DocxDocument.h"

namespace {

// Main namespace of the font table, web settings, settings and styles parts, which each build
// their own root tag. The notes parts take the ready-made kDocxNamespaces instead, so a change
// here does not reach them.
constexpr std::string_view kWordMainNamespace =
    "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr std::string_view kWordRelationshipsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Builds a whole notes part from two element names, the plural root and the singular note, which
// go into the tags as they are. For "footnotes" and "footnote" the result is a w:footnotes root
// holding two w:footnote elements. kDocxNamespaces follows the root's name directly, so it has to
// bring the space before the attributes and the bracket that ends the tag.
std::string NotesXml(const char* root, const char* note) {
    std::string xml(kDocxXmlDeclaration);
    xml += "<w:";
    xml += root;
    xml += kDocxNamespaces;
    // Each pair is a note type and its id. BuildSettingsXml names the same ids, -1 and 0, in its
    // footnotePr and endnotePr, so the two places have to change together.
    const char* kinds[][2] = {{"separator", "-1"}, {"continuationSeparator", "0"}};
    for (const auto& kind : kinds) {
        xml += "<w:";
        xml += note;
        xml += " w:type=\"";
        xml += kind[0];
        xml += "\" w:id=\"";
        xml += kind[1];
        xml += "\"><w:p><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/></w:pPr><w:r><w:";
        xml += kind[0];
        xml += "/></w:r></w:p></w:";
        xml += note;
        xml += ">";
    }
    xml += "</w:";
    xml += root;
    xml += ">";
    return xml;
}

// Latent styles: visible (semiHidden and unhideWhenUsed 0), priority (-1
// none), quick format.
struct LatentStyle {
    // Written into an attribute without escaping, so a name must not contain a quote, an ampersand
    // or an angle bracket.
    std::string name;
    bool visible;
    int priority;
    bool quick;
    // Only w:unhideWhenUsed="0".
    bool unhideOnly = false;
};

// Writes only what differs from the defaults on the w:latentStyles element (hidden, unhide when
// used, priority 99, no quick format), so a false flag leaves its attribute out. {"heading 2",
// false, 9, true} gives just the name, w:uiPriority="9" and w:qFormat="1".
void AppendLatent(std::string& xml, const LatentStyle& style) {
    xml += "<w:lsdException w:name=\"" + style.name + "\"";
    // These entries stop here: their visible, priority and quick values are not looked at, and the
    // style stays semi-hidden by default.
    if (style.unhideOnly) {
        xml += " w:unhideWhenUsed=\"0\"/>";
        return;
    }
    if (style.visible)
        xml += " w:semiHidden=\"0\"";
    // Zero is a real priority, the one of "Normal", and is written; only a negative value falls
    // back to the default of 99.
    if (style.priority >= 0)
        xml += " w:uiPriority=\"" + std::to_string(style.priority) + "\"";
    if (style.visible)
        xml += " w:unhideWhenUsed=\"0\"";
    if (style.quick)
        xml += " w:qFormat=\"1\"";
    xml += "/>";
}

// The list is written in this order, one w:lsdException per entry. Each entry reads name, visible,
// priority, quick format, and a fifth value only where just the unhide attribute is wanted.
std::vector<LatentStyle> LatentStyles() {
    std::vector<LatentStyle> styles;
    styles.push_back({"Normal", true, 0, true});
    styles.push_back({"heading 1", true, 9, true});
    // Unlike "heading 1", levels 2 to 9 stay hidden until used, though they keep its priority and
    // quick format.
    for (int i = 2; i <= 9; ++i)
        styles.push_back({"heading " + std::to_string(i), false, 9, true});
    for (int i = 1; i <= 9; ++i)
        styles.push_back({"toc " + std::to_string(i), false, 39, false});
    styles.push_back({"caption", false, 35, true});
    styles.push_back({"Title", true, 10, true});
    styles.push_back({"Default Paragraph Font", false, 1, false});
    styles.push_back({"Subtitle", true, 11, true});
    styles.push_back({"Strong", true, 22, true});
    styles.push_back({"Emphasis", true, 20, true});
    styles.push_back({"Table Grid", true, 59, false});
    styles.push_back({"Placeholder Text", false, -1, false, true});
    styles.push_back({"No Spacing", true, 1, true});
    static const char* const kTableStyles[] = {
        "Light Shading", "Light List",       "Light Grid",    "Medium Shading 1", "Medium Shading 2",
        "Medium List 1", "Medium List 2",    "Medium Grid 1", "Medium Grid 2",    "Medium Grid 3",
        "Dark List",     "Colorful Shading", "Colorful List", "Colorful Grid"};
    // Pass 0 gives the plain table styles and passes 1 to 6 the accented ones, so 7 passes of 14
    // names make 98 entries.
    for (int accent = 0; accent <= 6; ++accent) {
        const std::string suffix = accent == 0 ? std::string() : " Accent " + std::to_string(accent);
        // The 14 is the length of kTableStyles and has to follow it when a name is added or
        // removed.
        for (int i = 0; i < 14; ++i) {
            // The priority depends on the name's place alone and repeats for each accent: "Light
            // List" and "Light List Accent 3" both get 61, and the range ends at 73 with "Colorful
            // Grid".
            styles.push_back({std::string(kTableStyles[i]) + suffix, true, 60 + i, false});
            // Puts these four entries once into the run of table styles, right after "Medium List
            // 1 Accent 1".
            if (accent == 1 && i == 5) {
                styles.push_back({"Revision", false, -1, false, true});
                styles.push_back({"List Paragraph", true, 34, true});
                styles.push_back({"Quote", true, 29, true});
                styles.push_back({"Intense Quote", true, 30, true});
            }
        }
    }
    styles.push_back({"Subtle Emphasis", true, 19, true});
    styles.push_back({"Intense Emphasis", true, 21, true});
    styles.push_back({"Subtle Reference", true, 31, true});
    styles.push_back({"Intense Reference", true, 32, true});
    styles.push_back({"Book Title", true, 33, true});
    styles.push_back({"Bibliography", false, 37, false});
    styles.push_back({"TOC Heading", false, 39, true});
    return styles;
}

// The revision ids of the settings: ascending, the root among them.
std::vector<unsigned> RevisionIds() {
    // Fixed values, so each document gets the same 54 ids: these two, 49 evenly spaced ones and
    // three more.
    std::vector<unsigned> ids = {0x00022423, 0x000233A6};
    // Runs from 00030000 to 00F30000 (48 steps of 0x50000). The low four digits are always zero,
    // so none of these equals one of the ids added by hand.
    for (unsigned i = 0; i < 49; ++i)
        ids.push_back(0x00030000 + i * 0x50000);
    // The root id, which BuildSettingsXml also writes as a literal in w:rsidRoot; both must stay
    // the same.
    ids.push_back(0x005444BF);
    ids.push_back(0x00FF2807);
    ids.push_back(0x00FF4700);
    // Needed because the root was appended after the run but belongs inside it, between 00530000
    // and 00580000.
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

// The page count is taken from the body at the time of the call, so the pages must all be in the
// document before this runs. The word, character, line and paragraph figures are constants and do
// not follow the content.
std::string DocxDocument::BuildAppXml() const {
    std::string xml(kDocxXmlDeclaration);
    xml += "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
           "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">";
    xml += "<Template>Normal.dotm</Template><TotalTime>1</TotalTime><Pages>";
    // Breaks stand between pages, so there is one page more than breaks: 4 breaks give 5 pages,
    // and a body without a break counts as 1.
    xml += std::to_string(m_body.GetPageBreakCount() + 1);
    xml +=
        "</Pages><Words>0</Words><Characters>0</Characters><Application>ZelViewer</Application>"
        "<DocSecurity>0</DocSecurity><Lines>1</Lines><Paragraphs>1</Paragraphs><ScaleCrop>false</ScaleCrop>"
        "<LinksUpToDate>false</LinksUpToDate><CharactersWithSpaces>30</CharactersWithSpaces>"
        "<SharedDoc>false</SharedDoc><HyperlinksChanged>false</HyperlinksChanged><AppVersion>12.0000"
        "</AppVersion></Properties>";
    return xml;
}

std::string DocxDocument::BuildCoreXml() const {
    // The declaration's own line end is the only one: the elements follow
    // each other on one line.
    OoxmlCoreProperties properties;
    properties.declaration = kDocxXmlDeclaration;
    // The same name that BuildAppXml gives as the application.
    properties.creator = "ZelViewer";
    properties.revision = true;
    properties.precision = OoxmlTimestampPrecision::Minutes;
    return BuildOoxmlCoreProperties(properties);
}

// The package's root relationships. A reader finds the main document through the relationship
// type, not the file name, so the targets must match the names under which the parts are stored.
// They are relative to the package root, and the ids only have to be unique within this part.
std::string DocxDocument::BuildPackageRelsXml() {
    std::string xml(kDocxXmlDeclaration);
    xml += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId3\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties\" "
           "Target=\"docProps/app.xml\"/>"
           "<Relationship Id=\"rId2\" "
           "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
           "Target=\"docProps/core.xml\"/>"
           "<Relationship Id=\"rId1\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
           "Target=\"word/document.xml\"/></Relationships>";
    return xml;
}

std::string DocxDocument::BuildFootnotesXml() const {
    return NotesXml("footnotes", "footnote");
}

std::string DocxDocument::BuildEndnotesXml() const {
    return NotesXml("endnotes", "endnote");
}

// A fixed table: faces that the document's text uses are not added to it.
std::string DocxDocument::BuildFontTableXml() {
    std::string xml(kDocxXmlDeclaration);
    xml += "<w:fonts xmlns:r=\"";
    xml += kWordRelationshipsNamespace;
    xml += "\" xmlns:w=\"";
    xml += kWordMainNamespace;
    xml += "\">";
    xml += "<w:font w:name=\"맑은 고딕\"><w:panose1 w:val=\"020B0503020000020004\"/><w:charset w:val=\"81\"/>"
           "<w:family w:val=\"modern\"/><w:pitch w:val=\"variable\"/><w:sig w:usb0=\"900002AF\" "
           "w:usb1=\"09D77CFB\" w:usb2=\"00000012\" w:usb3=\"00000000\" w:csb0=\"00080001\" "
           "w:csb1=\"00000000\"/></w:font>";
    xml += "<w:font w:name=\"Arial\"><w:panose1 w:val=\"020B0604020202020204\"/><w:charset w:val=\"00\"/>"
           "<w:family w:val=\"swiss\"/><w:pitch w:val=\"variable\"/><w:sig w:usb0=\"E0002AFF\" "
           "w:usb1=\"C0007843\" w:usb2=\"00000009\" w:usb3=\"00000000\" w:csb0=\"000001FF\" "
           "w:csb1=\"00000000\"/></w:font>";
    xml += "<w:font w:name=\"Times New Roman\"><w:panose1 w:val=\"02020603050405020304\"/><w:charset "
           "w:val=\"00\"/><w:family w:val=\"roman\"/><w:pitch w:val=\"variable\"/><w:sig w:usb0=\"E0002AFF\" "
           "w:usb1=\"C0007841\" w:usb2=\"00000009\" w:usb3=\"00000000\" w:csb0=\"000001FF\" "
           "w:csb1=\"00000000\"/></w:font>";
    xml += "</w:fonts>";
    return xml;
}

// Constant content; nothing of the document is read.
std::string DocxDocument::BuildWebSettingsXml() {
    std::string xml(kDocxXmlDeclaration);
    xml += "<w:webSettings xmlns:r=\"";
    xml += kWordRelationshipsNamespace;
    xml += "\" xmlns:w=\"";
    xml += kWordMainNamespace;
    xml += "\"><w:optimizeForBrowser/><w:allowPNG/></w:webSettings>";
    return xml;
}

// The schema defines the children of w:settings as a sequence, so a new setting has to be put at
// its schema position and not simply at the end. The prefixes used further down (o, m, v, w) are
// all declared on the root here.
std::string DocxDocument::BuildSettingsXml() const {
    std::string xml(kDocxXmlDeclaration);
    xml += "<w:settings xmlns:o=\"urn:schemas-microsoft-com:office:office\" xmlns:r=\"";
    xml += kWordRelationshipsNamespace;
    xml += "\" xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\" "
           "xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:w10=\"urn:schemas-microsoft-com:office:word\" "
           "xmlns:w=\"";
    xml += kWordMainNamespace;
    xml += "\" xmlns:sl=\"http://schemas.openxmlformats.org/schemaLibrary/2006/main\">";
    xml += "<w:zoom w:percent=\"100\"/><w:bordersDoNotSurroundHeader/><w:bordersDoNotSurroundFooter/>"
           "<w:defaultTabStop w:val=\"800\"/><w:displayHorizontalDrawingGridEvery w:val=\"0\"/>"
           "<w:displayVerticalDrawingGridEvery w:val=\"2\"/><w:noPunctuationKerning/>"
           "<w:characterSpacingControl w:val=\"doNotCompress\"/>";
    // Written only for a document with a header or footer. The note ids are those of the separator
    // notes that NotesXml creates, and its place before w:compat is part of the sequence.
    if (m_hasHeader || m_hasFooter)
        xml += "<w:hdrShapeDefaults><o:shapedefaults v:ext=\"edit\" spidmax=\"2050\"/></w:hdrShapeDefaults>"
               "<w:footnotePr><w:footnote w:id=\"-1\"/><w:footnote w:id=\"0\"/></w:footnotePr><w:endnotePr>"
               "<w:endnote w:id=\"-1\"/><w:endnote w:id=\"0\"/></w:endnotePr>";
    xml += "<w:compat><w:spaceForUL/><w:balanceSingleByteDoubleByteWidth/><w:doNotLeaveBackslashAlone/>"
           "<w:ulTrailSpace/><w:doNotExpandShiftReturn/><w:adjustLineHeightInTable/><w:useFELayout/>"
           "</w:compat>";
    xml += "<w:rsids><w:rsidRoot w:val=\"005444BF\"/>";
    for (unsigned id : RevisionIds()) {
        char text[48];
        // Eight upper-case hex digits with leading zeros, so 0x00022423 becomes "00022423". The
        // element takes 26 characters and its terminator, well within the buffer.
        std::snprintf(text, sizeof text, "<w:rsid w:val=\"%08X\"/>", id);
        xml += text;
    }
    xml += "</w:rsids>";
    xml += "<m:mathPr><m:mathFont m:val=\"Cambria Math\"/><m:brkBin m:val=\"before\"/><m:brkBinSub "
           "m:val=\"--\"/><m:smallFrac/><m:dispDef/><m:lMargin m:val=\"0\"/><m:rMargin m:val=\"0\"/><m:defJc "
           "m:val=\"centerGroup\"/><m:wrapIndent m:val=\"1440\"/><m:intLim m:val=\"subSup\"/><m:naryLim "
           "m:val=\"undOvr\"/></m:mathPr>";
    // The languages match w:lang in the style defaults. The mapping ties the document's colour
    // names to the slots of the theme part.
    xml += "<w:themeFontLang w:val=\"en-US\" w:eastAsia=\"ko-KR\"/><w:clrSchemeMapping w:bg1=\"light1\" "
           "w:t1=\"dark1\" w:bg2=\"light2\" w:t2=\"dark2\" w:accent1=\"accent1\" w:accent2=\"accent2\" "
           "w:accent3=\"accent3\" w:accent4=\"accent4\" w:accent5=\"accent5\" w:accent6=\"accent6\" "
           "w:hyperlink=\"hyperlink\" w:followedHyperlink=\"followedHyperlink\"/>";
    xml += "<w:shapeDefaults><o:shapedefaults v:ext=\"edit\" spidmax=\"2050\"/><o:shapelayout v:ext=\"edit\">"
           "<o:idmap v:ext=\"edit\" data=\"1\"/></o:shapelayout></w:shapeDefaults><w:decimalSymbol "
           "w:val=\".\"/><w:listSeparator w:val=\",\"/>";
    xml += "</w:settings>";
    return xml;
}

// Order matters here as well: defaults first, then the latent styles, then the real ones. The
// defaults reach every paragraph that does not set its own values: 200 twentieths are 10 points
// after it, a line of 276 out of 240 is 1.15 lines, and the text is justified. A paragraph that
// needs an exact height has to override them, as the notes' separators do.
std::string DocxDocument::BuildStylesXml() {
    std::string xml(kDocxXmlDeclaration);
    xml += "<w:styles xmlns:r=\"";
    xml += kWordRelationshipsNamespace;
    xml += "\" xmlns:w=\"";
    xml += kWordMainNamespace;
    xml += "\">";
    xml +=
        "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:asciiTheme=\"minorHAnsi\" "
        "w:eastAsiaTheme=\"minorEastAsia\" w:hAnsiTheme=\"minorHAnsi\" w:cstheme=\"minorBidi\"/><w:kern "
        "w:val=\"2\"/><w:szCs w:val=\"22\"/><w:lang w:val=\"en-US\" w:eastAsia=\"ko-KR\" "
        "w:bidi=\"ar-SA\"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after=\"200\" "
        "w:line=\"276\" w:lineRule=\"auto\"/><w:jc w:val=\"both\"/></w:pPr></w:pPrDefault></w:docDefaults>";
    // These defaults are what AppendLatent leaves out, so changing one changes the meaning of
    // every entry that omits it. The count is not the length of the list below, which has 137
    // entries; styles without an entry simply take the defaults.
    xml += "<w:latentStyles w:defLockedState=\"0\" w:defUIPriority=\"99\" w:defSemiHidden=\"1\" "
           "w:defUnhideWhenUsed=\"1\" w:defQFormat=\"0\" w:count=\"267\">";
    for (const LatentStyle& style : LatentStyles())
        AppendLatent(xml, style);
    xml += "</w:latentStyles>";
    // The default paragraph style, which applies wherever a paragraph names none. With wordWrap 0
    // Latin text may break inside a word, and the two autoSpace settings keep Word from adding
    // space between East Asian text and Latin letters or digits.
    xml +=
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"a\"><w:name w:val=\"Normal\"/><w:qFormat/>"
        "<w:pPr><w:widowControl w:val=\"0\"/><w:wordWrap w:val=\"0\"/><w:autoSpaceDE w:val=\"0\"/>"
        "<w:autoSpaceDN w:val=\"0\"/></w:pPr></w:style>";
    xml += "<w:style w:type=\"character\" w:default=\"1\" w:styleId=\"a0\"><w:name w:val=\"Default Paragraph "
           "Font\"/><w:uiPriority w:val=\"1\"/><w:semiHidden/><w:unhideWhenUsed/></w:style>";
    // A table that sets no cell margins of its own gets 108 twentieths (5.4 points) on the left
    // and right, which takes 10.8 points from the text width of each cell.
    xml += "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"a1\"><w:name w:val=\"Normal Table\"/>"
           "<w:uiPriority w:val=\"99\"/><w:semiHidden/><w:unhideWhenUsed/><w:tblPr><w:tblInd w:w=\"0\" "
           "w:type=\"dxa\"/><w:tblCellMar><w:top w:w=\"0\" w:type=\"dxa\"/><w:left w:w=\"108\" "
           "w:type=\"dxa\"/><w:bottom w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"108\" "
           "w:type=\"dxa\"/></w:tblCellMar></w:tblPr></w:style>";
    xml += "<w:style w:type=\"numbering\" w:default=\"1\" w:styleId=\"a2\"><w:name w:val=\"No List\"/>"
           "<w:uiPriority w:val=\"99\"/><w:semiHidden/><w:unhideWhenUsed/></w:style>";
    xml += "</w:styles>";
    return xml;
}

// The style defaults name theme fonts only (minorHAnsi, minorEastAsia), so text without a face of
// its own gets its face from this part.
std::string DocxDocument::BuildThemeXml() {
    // This package's declaration ends in CR LF; the byte-order mark is added
    // with every part.
    return std::string(kDocxXmlDeclaration) +
           BuildOfficeTheme("맑은 고딕", "맑은 고딕", DefaultOfficeScriptFaces());
}
