#pragma once
// The presentation of one PPTX export: what outlives a page. Each slide
// goes into the package (an archive in the export's private work folder)
// as its page is flushed, its text made and deflated on other threads while
// the next pages are laid out, so that no slide is kept on disk or in
// memory; pictures are
// kept as PNG media files in the folder once per key. The save adds the
// media, then the fixed parts (presentation, master, layout, theme, table
// styles, property parts), and closes the package.
//
// Every file and archive step is checked: the first failure is kept and
// fails the export, and a picture that could not be stored is left out of
// its slide (no picture shape, no relationship) and counted.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "export/OOXML/PptxTable.h"
#include "platform/CString.h"

class CxImage;
namespace platform {
class AtomicFileWriter;
class WorkFolder;
class ZipArchive;
} // namespace platform

// The page set-up in points, the paper in the page's orientation.
struct PptxPageSetup {
    int pageWidth = 0;
    int pageHeight = 0;
    int printableWidth = 0;
    int printableHeight = 0;
    int leftMargin = 0;
    int topMargin = 0;
};

// The byte-order mark and the XML declaration every part starts with.
inline constexpr std::string_view kPptxXmlDeclaration =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

// The fixed parts, for `slides` slides on a page of the set-up's size.
std::string BuildPptxContentTypes(int slides);
std::string BuildPptxPackageRels();
std::string BuildPptxAppProperties(int slides);
std::string BuildPptxCoreProperties();
std::string BuildPptxPresentation(int slides, int pageWidth, int pageHeight);
std::string BuildPptxPresentationRels(int slides);
std::string BuildPptxPresProps();
std::string BuildPptxViewProps();
std::string BuildPptxTableStyles();
std::string BuildPptxSlideMaster();
std::string BuildPptxSlideMasterRels();
std::string BuildPptxSlideLayout();
std::string BuildPptxSlideLayoutRels();
std::string BuildPptxTheme();
// The shape tree's group header of slides, master and layout.
extern const std::string_view kPptxGroupShapeHeader;

// The tables are numbered through the presentation in slide order, while
// each slide's tables are found on the thread that makes its text. A slide
// waits there for the count of the slides before it: those are taken up
// before it, in order, so they are being made or made already.
class PptxTableNumbering {
public:
    // How many tables the slides before slide `slide` (from 1) have, once
    // they have all told; `count` of this slide's own follow them.
    int Take(int slide, int count);

private:
    std::mutex m_mutex;
    std::condition_variable m_told;
    int m_slides = 0;
    int m_tables = 0;
};

class PptxDocument {
public:
    explicit PptxDocument(const PptxPageSetup& setup);
    ~PptxDocument();
    PptxDocument(const PptxDocument&) = delete;
    PptxDocument& operator=(const PptxDocument&) = delete;

    // Makes the private work folder; false with the reason.
    bool TryOpen(CString& error);

    // Stores the picture as the next media part unless its key has the
    // same picture already; the number text, empty when the picture could
    // not be stored. An empty key names no picture but this one.
    CString AddImage(const CxImage& picture, const CString& key);
    // The number text stored last for the key, or empty.
    CString GetImageNumber(const CString& key) const;
    // A picture shape that was left out.
    void CountMissingPicture() { ++m_missingPictures; }

    // Writes the next slide and its relationships: the shapes in the order
    // added, then a table for each region of the text cells, whose frames
    // take the ids after the `shapeCount` shapes of the slide. The tables
    // are found and the slide's text made on the package's thread that
    // deflates it, which takes the shapes and cells along. False when a part
    // failed.
    bool AddSlide(std::vector<std::string> shapes, std::vector<PptxCellRecord> cells,
                  const std::set<std::string>& relationships, int shapeCount);
    // Adds one part to the package (the declaration's byte-order mark
    // included in `text`) and lists its name.
    bool WritePart(const CString& name, std::string text);
    // The same with the text made by `make` on the thread that deflates it.
    bool WritePart(const CString& name, std::function<void(std::string&)> make);
    // The fixed parts and the archive, streamed into `out`.
    bool Save(platform::AtomicFileWriter& out, CString& error);

    // The first failure, empty while there was none.
    const CString& GetError() const { return m_error; }
    std::vector<CString> GetWarnings() const;
    int GetSlideCount() const { return m_slideCount; }
    // The most text cells a slide has had so far.
    size_t GetCellRoom() const { return m_cellRoom; }
    int GetLeftOffset() const { return m_setup.leftMargin; }
    int GetTopOffset() const { return m_setup.topMargin; }
    const std::vector<CString>& GetPartNames() const { return m_parts; }
    CString GetWorkFolderPath() const;

private:
    bool Fail(const CString& reason);
    // Creates the package at the first part; false when it failed.
    bool OpenPackage(CString& error);
    // Adds one part through `add`, keeping the first failure.
    bool AddPart(const CString& name, const std::function<bool(platform::ZipArchive&, CString&)>& add);

    PptxPageSetup m_setup;
    std::unique_ptr<platform::WorkFolder> m_workFolder;
    // Made in the work folder, and gone before it.
    std::unique_ptr<platform::ZipArchive> m_package;
    std::vector<CString> m_parts;
    struct StoredImage {
        uint64_t fingerprint = 0;
        size_t size = 0;
        CString number;
    };
    std::map<CString, std::vector<StoredImage>> m_images;
    std::vector<int> m_media;
    int m_slideCount = 0;
    size_t m_cellRoom = 0;
    int m_imageCount = 0;
    std::shared_ptr<PptxTableNumbering> m_tableNumbering;
    int m_missingPictures = 0;
    CString m_error;
};
