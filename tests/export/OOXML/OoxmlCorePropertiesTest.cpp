/*
 * Builds the core properties of a workbook, a word processor document and a presentation with the
 * real builders and compares each result byte for byte with text written out here. What the three
 * have in common comes from shared constants, while the line ends, the byte order mark and the
 * elements that differ are spelled out for each format. The times come from the clock and change
 * with each run, so they are replaced with a fixed word before the comparison.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "export/OOXML/PptxDocument.h"
#include "export/OOXML/XlsxDocument.h"
#include "export/OOXML/docx/DocxDocument.h"

namespace {

// Only the full form with seconds and a final Z is replaced, so a time in another form stays in
// the text and fails the comparison.
std::string WithoutStamps(const std::string& xml) {
    return std::regex_replace(xml, std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z"),
                              "STAMP");
}

// Ends without a line end: the workbook and the presentation add one after it, the document goes
// straight on with its first element.
const std::string kOpen =
    "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
    "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
    "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">";
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
const std::string kBom = "\xEF\xBB\xBF";

} // namespace

// The three packages share one core-properties builder but keep the bytes
// each has always written: line ends, creator, revision and created time
// differ by format, and office readers have been given exactly these.
TEST(OoxmlCoreProperties, EachPackageKeepsItsOwnForm) {
    const std::string workbook = XlsxDocument(CString("Sheet")).BuildCoreProperties();
    EXPECT_EQ(WithoutStamps(workbook),
              kBom + kDeclaration + "\r\n" + kOpen + "\r\n<dc:creator>ZelReport</dc:creator>\r\n" +
                  "<cp:lastModifiedBy>ZelReport</cp:lastModifiedBy>\r\n"
                  "<dcterms:created xsi:type=\"dcterms:W3CDTF\">STAMP</dcterms:created>\r\n"
                  "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">STAMP</dcterms:modified>\r\n"
                  "</cp:coreProperties>\r\n");

    // Of the three only the document starts without the byte order mark, and after its declaration
    // no line end follows.
    const std::string document = DocxDocument(DocxPageSetup{}).BuildCoreXml();
    EXPECT_EQ(
        WithoutStamps(document),
        kDeclaration + "\r\n" + kOpen +
            "<dc:creator>ZelViewer</dc:creator><cp:lastModifiedBy>ZelReport</cp:lastModifiedBy>"
            "<cp:revision>1</cp:revision>"
            "<dcterms:created xsi:type=\"dcterms:W3CDTF\">STAMP</dcterms:created>"
            "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">STAMP</dcterms:modified></cp:coreProperties>");
    // The word processor's stamp is to the minute.
    EXPECT_TRUE(std::regex_search(document, std::regex(":00Z</dcterms:created>"))) << document;

    const std::string presentation = BuildPptxCoreProperties();
    EXPECT_EQ(WithoutStamps(presentation),
              kBom + kDeclaration + "\r\n" + kOpen + "\r\n<dc:title>슬라이드 1</dc:title>\r\n" +
                  "<dc:creator>ZelViewer</dc:creator>\r\n<cp:lastModifiedBy>ZelReport</cp:lastModifiedBy>\r\n"
                  "<cp:revision>1</cp:revision>\r\n"
                  "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">STAMP</dcterms:modified>\r\n"
                  "</cp:coreProperties>\r\n");
}
