#pragma once
// The Word document one DOCX export fills and saves: the body pages, the
// page header and page footer, the pictures (saved as PNG files in the
// export's private work folder as they arrive) and the page setup. Save
// writes the WordprocessingML package in the form Word 2007 writes: the
// pictures this document registered, in picture-number order, then every
// part, deflated into an archive in the work folder, which is then copied
// into the target. The work folder goes with the document, after a failure
// too.

#include <memory>
#include <string>
#include <vector>

#include "export/OOXML/docx/DocxBody.h"

class CxImage;
namespace platform {
class AtomicFileWriter;
class WorkFolder;
class ZipArchive;
} // namespace platform

// The page set-up in points, as the report lays its pages out.
struct DocxPageSetup {
    CString pageSizeName;
    int landscape = 0;
    int rightToLeft = 0;
    int pageWidth = 0;
    int pageHeight = 0;
    int printableWidth = 0;
    int printableHeight = 0;
    int leftMargin = 0;
    int topMargin = 0;
    int headerHeight = 0;
    int footerHeight = 0;
    int tableFixed = 1;
};

class DocxDocument {
public:
    explicit DocxDocument(const DocxPageSetup& setup);
    ~DocxDocument();
    DocxDocument(const DocxDocument&) = delete;
    DocxDocument& operator=(const DocxDocument&) = delete;

    // Saves the picture as media file imageN.png and files it for the area;
    // returns N, or 0 when it was not saved (the area names no page, or
    // the file could not be written: counted as a missing picture).
    int AddPicture(const CxImage& picture, int area);
    void AddTableToArea(int area, const DocxTableRegion& region) { m_body.AddTable(area, region); }
    void AddBodyTable(const DocxTableRegion& region) { m_body.AddTable(kDocxAreaBody, region); }
    DocxBody& GetBody() { return m_body; }
    const DocxBody& GetBody() const { return m_body; }
    int NextShapeId() { return ++m_shapeIds; }

    int GetLeftOffset() const { return m_leftOffset; }
    int GetTopOffset() const { return m_topOffset; }
    int GetRightMargin() const { return m_rightMargin; }
    int GetBottomMargin() const { return m_bottomMargin; }
    int GetHeaderHeight() const { return m_headerHeight; }
    int GetFooterHeight() const { return m_footerHeight; }
    bool HasHeader() const { return m_hasHeader; }
    bool HasFooter() const { return m_hasFooter; }
    int GetCurrentPageIndex() const { return m_body.GetPageBreakCount(); }
    int GetMissingPictureCount() const { return m_missingPictures; }
    // The private work folder; empty when it could not be made.
    CString GetWorkFolderPath() const;

    // Writes the package into `out` (not committed). False with the reason.
    bool Save(platform::AtomicFileWriter& out, CString& error);
    // The same into an archive at `path`.
    bool SaveTo(const CString& path, CString& error);

    // The parts' texts, each starting with the XML declaration.
    std::string BuildContentTypesXml() const;
    std::string BuildAppXml() const;
    std::string BuildCoreXml() const;
    std::string BuildDocumentRelsXml() const;
    std::string BuildHeaderRelsXml() const { return BuildAreaRelsXml(m_headerPictures); }
    std::string BuildFooterRelsXml() const { return BuildAreaRelsXml(m_footerPictures); }
    std::string BuildFootnotesXml() const;
    std::string BuildEndnotesXml() const;
    bool BuildHeaderXml(XmlText& xml, CString& error) const;
    bool BuildFooterXml(XmlText& xml, CString& error) const;
    bool BuildDocumentXml(XmlText& xml, CString& error) const;
    std::string BuildDocumentXml() const;
    static std::string BuildThemeXml();
    static std::string BuildFontTableXml();
    std::string BuildSettingsXml() const;
    static std::string BuildStylesXml();
    static std::string BuildWebSettingsXml();
    static std::string BuildPackageRelsXml();
    // The ids the relationships part gives header1.xml and footer1.xml; -1
    // for a part the document lacks.
    int GetHeaderRelationshipId() const;
    int GetFooterRelationshipId() const;

private:
    struct Picture {
        int number;
        int area;
    };
    std::string BuildAreaRelsXml(const std::vector<CString>& names) const;
    bool AddParts(platform::ZipArchive& archive, CString& error) const;

    std::unique_ptr<platform::WorkFolder> m_workFolder;
    CString m_workFolderError;
    DocxPageSetup m_setup;
    int m_topOffset;
    int m_leftOffset;
    int m_rightMargin;
    int m_bottomMargin;
    int m_headerHeight;
    int m_footerHeight;
    bool m_hasHeader;
    bool m_hasFooter;
    DocxBody m_body;
    int m_pictureCount = 0;
    int m_missingPictures = 0;
    int m_shapeIds = 0;
    std::vector<Picture> m_pictures;
    std::vector<CString> m_bodyPictures;
    std::vector<CString> m_headerPictures;
    std::vector<CString> m_footerPictures;
};
