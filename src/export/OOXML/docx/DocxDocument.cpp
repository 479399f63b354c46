#include "export/OOXML/docx/DocxDocument.h"

#include <algorithm>

#include "export/OOXML/OoxmlPackage.h"
#include "platform/AtomicFileWriter.h"
#include "platform/CxImage.h"
#include "platform/WorkFolder.h"
#include "platform/ZipArchive.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kWordType = "application/vnd.openxmlformats-officedocument.wordprocessingml.";

CString PictureName(int number) {
    return CString("media/image") + CString::FromUtf8(std::to_string(number)) + CString(".png");
}

void AppendRelationship(XmlText& xml, int id, const char* type, const CString& target) {
    xml.Raw("<Relationship Id=\"rId").Int(id).Raw("\" Type=\"").Raw(kOoxmlRelationshipType).Raw(type);
    xml.Raw("\" Target=\"").Text(target).Raw("\"/>");
}

void AppendOverride(XmlText& xml, const char* part, std::string_view typePrefix, const char* type) {
    xml.Raw("<Override PartName=\"").Raw(part).Raw("\" ContentType=\"").Raw(typePrefix).Raw(type).Raw("\"/>");
}

} // namespace

DocxDocument::DocxDocument(const DocxPageSetup& setup)
    : m_setup(setup), m_topOffset(std::max(setup.topMargin - 10, 0)),
      m_leftOffset(std::max(setup.leftMargin, 0)),
      m_rightMargin(std::max(setup.pageWidth - setup.printableWidth - setup.leftMargin, 0)),
      m_bottomMargin(std::max(setup.pageHeight - setup.printableHeight - setup.topMargin - 10, 0)),
      m_headerHeight(setup.headerHeight), m_footerHeight(setup.footerHeight),
      m_hasHeader(setup.headerHeight > 0), m_hasFooter(setup.footerHeight > 0),
      m_body(*this, m_hasHeader, m_hasFooter) {
    m_body.SetRightToLeft(setup.rightToLeft);
    m_body.SetTableFixed(setup.tableFixed);
    m_workFolder = platform::WorkFolder::TryCreate(CString("zelreport_docx"), m_workFolderError);
}

DocxDocument::~DocxDocument() = default;

CString DocxDocument::GetWorkFolderPath() const {
    return m_workFolder ? m_workFolder->GetPath() : CString();
}

int DocxDocument::AddPicture(const CxImage& picture, int area) {
    // A picture for a page the document does not have would be dropped with
    // its drawing; it is not stored at all, so no part names it.
    if (!m_body.FindPage(area))
        return 0;
    if (!m_workFolder) {
        ++m_missingPictures;
        return 0;
    }
    const int number = m_pictureCount + 1;
    const CString name = PictureName(number);
    const CString entry = CString("word/") + name;
    if (m_workFolder->TryMakeFoldersFor(entry) != 0 ||
        !picture.Save(m_workFolder->PathOf(entry), CXIMAGE_FORMAT_PNG)) {
        ++m_missingPictures;
        return 0;
    }
    m_pictureCount = number;
    m_pictures.push_back(Picture{number, area});
    (area == kDocxAreaBody     ? m_bodyPictures
     : area == kDocxAreaHeader ? m_headerPictures
                               : m_footerPictures)
        .push_back(name);
    return number;
}

// --- relationships ----------------------------------------------------------------

int DocxDocument::GetHeaderRelationshipId() const {
    if (!m_hasHeader)
        return -1;
    return 3 + static_cast<int>(m_bodyPictures.size()) + 3;
}

int DocxDocument::GetFooterRelationshipId() const {
    if (!m_hasFooter)
        return -1;
    return 3 + static_cast<int>(m_bodyPictures.size()) + 3 + (m_hasHeader ? 1 : 0);
}

std::string DocxDocument::BuildDocumentRelsXml() const {
    XmlText xml;
    xml.Raw(kDocxXmlDeclaration).Raw(kOoxmlRelationshipsOpening);
    AppendRelationship(xml, 1, "styles", CString("styles.xml"));
    AppendRelationship(xml, 2, "settings", CString("settings.xml"));
    AppendRelationship(xml, 3, "webSettings", CString("webSettings.xml"));
    int id = 3;
    for (const CString& name : m_bodyPictures)
        AppendRelationship(xml, ++id, "image", name);
    if (m_hasHeader || m_hasFooter) {
        AppendRelationship(xml, ++id, "footnotes", CString("footnotes.xml"));
        AppendRelationship(xml, ++id, "endnotes", CString("endnotes.xml"));
    }
    if (m_hasHeader)
        AppendRelationship(xml, ++id, "header", CString("header1.xml"));
    if (m_hasFooter)
        AppendRelationship(xml, ++id, "footer", CString("footer1.xml"));
    AppendRelationship(xml, ++id, "fontTable", CString("fontTable.xml"));
    AppendRelationship(xml, ++id, "theme", CString("theme/theme1.xml"));
    xml.Raw("</Relationships>");
    return xml.Str();
}

std::string DocxDocument::BuildAreaRelsXml(const std::vector<CString>& names) const {
    XmlText xml;
    xml.Raw(kDocxXmlDeclaration).Raw(kOoxmlRelationshipsOpening);
    for (size_t i = 0; i < names.size(); ++i)
        AppendRelationship(xml, static_cast<int>(i) + 1, "image", names[i]);
    xml.Raw("</Relationships>");
    return xml.Str();
}

std::string DocxDocument::BuildContentTypesXml() const {
    XmlText xml;
    xml.Raw(kDocxXmlDeclaration);
    xml.Raw("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">");
    xml.Raw("<Default Extension=\"png\" ContentType=\"image/png\"/>");
    xml.Raw("<Default Extension=\"rels\" "
            "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>");
    xml.Raw("<Default Extension=\"xml\" ContentType=\"application/xml\"/>");
    AppendOverride(xml, "/word/document.xml", kWordType, "document.main+xml");
    AppendOverride(xml, "/word/styles.xml", kWordType, "styles+xml");
    AppendOverride(xml, "/word/settings.xml", kWordType, "settings+xml");
    AppendOverride(xml, "/word/webSettings.xml", kWordType, "webSettings+xml");
    if (m_hasHeader || m_hasFooter) {
        AppendOverride(xml, "/word/footnotes.xml", kWordType, "footnotes+xml");
        AppendOverride(xml, "/word/endnotes.xml", kWordType, "endnotes+xml");
    }
    if (m_hasHeader)
        AppendOverride(xml, "/word/header1.xml", kWordType, "header+xml");
    if (m_hasFooter)
        AppendOverride(xml, "/word/footer1.xml", kWordType, "footer+xml");
    AppendOverride(xml, "/word/fontTable.xml", kWordType, "fontTable+xml");
    AppendOverride(xml, "/word/theme/theme1.xml", "application/vnd.openxmlformats-officedocument.",
                   "theme+xml");
    AppendOverride(xml, "/docProps/core.xml", "application/vnd.openxmlformats-package.",
                   "core-properties+xml");
    AppendOverride(xml, "/docProps/app.xml", "application/vnd.openxmlformats-officedocument.",
                   "extended-properties+xml");
    xml.Raw("</Types>");
    return xml.Str();
}

// --- the body, header and footer parts -------------------------------------------

bool DocxDocument::BuildDocumentXml(XmlText& xml, CString& error) const {
    xml.Raw(kDocxXmlDeclaration).Raw("<w:document").Raw(kDocxNamespaces).Raw("<w:body>");
    if (!m_body.AppendBodyXml(xml, error))
        return false;
    xml.Raw("<w:sectPr>");
    if (m_hasHeader)
        xml.Raw("<w:headerReference w:type=\"default\" r:id=\"rId")
            .Int(GetHeaderRelationshipId())
            .Raw("\"/>");
    if (m_hasFooter)
        xml.Raw("<w:footerReference w:type=\"default\" r:id=\"rId")
            .Int(GetFooterRelationshipId())
            .Raw("\"/>");
    xml.Raw("<w:pgSz w:w=\"").Int(PointsToTwips(m_setup.pageWidth)).Raw("\" w:h=\"");
    xml.Int(PointsToTwips(m_setup.pageHeight))
        .Raw(m_setup.landscape ? "\" w:orient=\"landscape\"/>" : "\"/>");
    xml.Raw("<w:pgMar w:top=\"").Int(PointsToTwips(m_topOffset)).Raw("\" w:right=\"");
    xml.Int(PointsToTwips(m_rightMargin)).Raw("\" w:bottom=\"").Int(PointsToTwips(m_bottomMargin));
    xml.Raw("\" w:left=\"")
        .Int(PointsToTwips(m_leftOffset))
        .Raw("\" w:header=\"")
        .Int(PointsToTwips(m_topOffset));
    xml.Raw("\" w:footer=\"").Int(PointsToTwips(m_footerHeight)).Raw("\" w:gutter=\"0\"/>");
    xml.Raw("<w:cols w:space=\"425\"/>");
    if (m_setup.rightToLeft)
        xml.Raw("<w:rtlGutter/>");
    xml.Raw("</w:sectPr></w:body></w:document>");
    return true;
}

std::string DocxDocument::BuildDocumentXml() const {
    XmlText xml;
    CString error;
    return BuildDocumentXml(xml, error) ? xml.Str() : std::string();
}

bool DocxDocument::BuildHeaderXml(XmlText& xml, CString& error) const {
    xml.Raw(kDocxXmlDeclaration).Raw("<w:hdr").Raw(kDocxNamespaces);
    if (!m_body.AppendHeaderBodyXml(xml, m_headerHeight, error))
        return false;
    xml.Raw("</w:hdr>");
    return true;
}

bool DocxDocument::BuildFooterXml(XmlText& xml, CString& error) const {
    xml.Raw(kDocxXmlDeclaration).Raw("<w:ftr").Raw(kDocxNamespaces);
    if (!m_body.AppendFooterBodyXml(xml, error))
        return false;
    xml.Raw("</w:ftr>");
    return true;
}

// --- the package -------------------------------------------------------------------

namespace {

bool AddPartWithMark(platform::ZipArchive& archive, const char* name, const std::string& text,
                     CString& error) {
    std::string part;
    part.reserve(text.size() + kByteOrderMark.size());
    part.append(kByteOrderMark).append(text);
    return AddOoxmlPart(archive, CString(name), part, error);
}

// A part whose text is made in pieces straight into the deflater.
bool AddBuiltPart(platform::ZipArchive& archive, const char* name,
                  const std::function<bool(XmlText&, CString&)>& build, CString& error) {
    return AddStreamedOoxmlPart(
        archive, CString(name),
        [&](platform::ZipDeflater& out, CString& why) {
            XmlText xml(&out);
            xml.Raw(kByteOrderMark);
            return build(xml, why) && xml.Flush(why);
        },
        error);
}

} // namespace

bool DocxDocument::AddParts(platform::ZipArchive& archive, CString& error) const {
    std::vector<Picture> pictures = m_pictures;
    std::sort(pictures.begin(), pictures.end(),
              [](const Picture& a, const Picture& b) { return a.number < b.number; });
    for (const Picture& picture : pictures) {
        const CString entry = CString("word/") + PictureName(picture.number);
        // PNG data is deflated already.
        if (!archive.AddFile(entry, m_workFolder->PathOf(entry), platform::ZipStorage::Stored, error))
            return false;
    }
    const bool band = m_hasHeader || m_hasFooter;
    return AddPartWithMark(archive, "[Content_Types].xml", BuildContentTypesXml(), error) &&
           AddPartWithMark(archive, "docProps/app.xml", BuildAppXml(), error) &&
           AddPartWithMark(archive, "docProps/core.xml", BuildCoreXml(), error) &&
           AddPartWithMark(archive, "word/_rels/document.xml.rels", BuildDocumentRelsXml(), error) &&
           (!m_hasHeader || m_headerPictures.empty() ||
            AddPartWithMark(archive, "word/_rels/header1.xml.rels", BuildHeaderRelsXml(), error)) &&
           (!m_hasFooter || m_footerPictures.empty() ||
            AddPartWithMark(archive, "word/_rels/footer1.xml.rels", BuildFooterRelsXml(), error)) &&
           AddPartWithMark(archive, "word/theme/theme1.xml", BuildThemeXml(), error) &&
           (!band || (AddPartWithMark(archive, "word/footnotes.xml", BuildFootnotesXml(), error) &&
                      AddPartWithMark(archive, "word/endnotes.xml", BuildEndnotesXml(), error))) &&
           (!m_hasHeader ||
            AddBuiltPart(
                archive, "word/header1.xml",
                [this](XmlText& xml, CString& why) { return BuildHeaderXml(xml, why); }, error)) &&
           (!m_hasFooter ||
            AddBuiltPart(
                archive, "word/footer1.xml",
                [this](XmlText& xml, CString& why) { return BuildFooterXml(xml, why); }, error)) &&
           AddBuiltPart(
               archive, "word/document.xml",
               [this](XmlText& xml, CString& why) { return BuildDocumentXml(xml, why); }, error) &&
           AddPartWithMark(archive, "word/fontTable.xml", BuildFontTableXml(), error) &&
           AddPartWithMark(archive, "word/settings.xml", BuildSettingsXml(), error) &&
           AddPartWithMark(archive, "word/styles.xml", BuildStylesXml(), error) &&
           AddPartWithMark(archive, "word/webSettings.xml", BuildWebSettingsXml(), error) &&
           AddPartWithMark(archive, "_rels/.rels", BuildPackageRelsXml(), error);
}

bool DocxDocument::SaveTo(const CString& path, CString& error) {
    if (!m_workFolder) {
        error = m_workFolderError;
        return false;
    }
    platform::ZipArchive archive;
    return archive.Create(path, error) && AddParts(archive, error) && archive.Close(error);
}

bool DocxDocument::Save(platform::AtomicFileWriter& out, CString& error) {
    if (!m_workFolder) {
        error = m_workFolderError;
        return false;
    }
    const CString package = m_workFolder->PathOf(CString("package.docx"));
    return SaveTo(package, error) && CopyPackageInto(package, out, "document", error);
}
