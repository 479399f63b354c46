#include "export/OOXML/PptxDocument.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "export/OOXML/OoxmlPackage.h"
#include "platform/AtomicFileWriter.h"
#include "platform/CxImage.h"
#include "platform/WorkFolder.h"
#include "platform/ZipArchive.h"
#include "supporter/XmlText.h"

namespace {

CString NumberText(int number) {
    return CString(std::to_string(number).c_str());
}

// The package as it is made, beside the media files.
constexpr const char* kPackageName = "package.zip";
// The parts' deflate level. A slide's XML is some hundred kilobytes of the
// same cell looks over and over: the fastest level leaves it about 2.3 % of
// that (the smallest about 1.6 %) in a third of the instructions, where
// deflating at the smallest level cost nearly three quarters of the export.
constexpr int kPartLevel = 1;

CString MediaName(int number) {
    return CString("ppt/media/image") + NumberText(number) + CString(".png");
}

// The media files live only until the package is closed, in a folder of
// this export's own: written plainly, every step checked. 0 or the errno.
int WriteWholeFile(const CString& path, std::string_view text) {
    std::FILE* file = std::fopen(path.ToUtf8().c_str(), "wb");
    if (!file)
        return errno;
    int err = 0;
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size())
        err = errno ? errno : EIO;
    if (std::fclose(file) != 0 && err == 0)
        err = errno ? errno : EIO;
    return err;
}

// FNV-1a over the encoded picture.
uint64_t Fingerprint(const std::vector<uint8_t>& bytes) {
    uint64_t hash = 14695981039346656037ULL;
    for (uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 1099511628211ULL;
    }
    return hash;
}

} // namespace

PptxDocument::~PptxDocument() = default;

bool PptxDocument::TryOpen(CString& error) {
    m_workFolder = platform::WorkFolder::TryCreate(CString("pptx-"), error);
    if (!m_workFolder)
        m_error = error;
    return m_workFolder != nullptr;
}

CString PptxDocument::GetWorkFolderPath() const {
    return m_workFolder ? m_workFolder->GetPath() : CString();
}

bool PptxDocument::Fail(const CString& reason) {
    if (m_error.IsEmpty())
        m_error = reason;
    return false;
}

CString PptxDocument::AddImage(const CxImage& picture, const CString& key) {
    std::vector<uint8_t> png;
    if (!m_workFolder || !picture.IsValid() || !picture.Encode(png, CXIMAGE_FORMAT_PNG) || png.empty()) {
        ++m_missingPictures;
        return CString();
    }
    // A key names one picture only while the picture stays the same: a
    // chart keeps its key on every page while its data changes.
    const uint64_t fingerprint = Fingerprint(png);
    std::vector<StoredImage>* stored = nullptr;
    if (!key.IsEmpty()) {
        stored = &m_images[key];
        for (const StoredImage& image : *stored)
            if (image.fingerprint == fingerprint && image.size == png.size())
                return image.number;
    }
    const int number = m_imageCount + 1;
    const CString name = MediaName(number);
    // A picture that cannot be written takes no number, so that no slide
    // refers to a media part the package lacks.
    if (m_workFolder->TryMakeFoldersFor(name) != 0 ||
        WriteWholeFile(m_workFolder->PathOf(name),
                       std::string_view(reinterpret_cast<const char*>(png.data()), png.size())) != 0) {
        ++m_missingPictures;
        return CString();
    }
    m_imageCount = number;
    m_media.push_back(number);
    const CString text = NumberText(number);
    if (stored)
        stored->push_back(StoredImage{fingerprint, png.size(), text});
    return text;
}

CString PptxDocument::GetImageNumber(const CString& key) const {
    auto found = m_images.find(key);
    return found == m_images.end() || found->second.empty() ? CString() : found->second.back().number;
}

namespace {

// What one slide's text is made from, owned by the thread that makes it.
struct SlideContent {
    // The shapes in the order added; the tables' frames take the ids after
    // the `shapeCount` shapes.
    std::vector<std::string> shapes;
    int shapeCount = 0;
    int slide = 0;
    // The page's text cells, for its tables.
    std::vector<PptxCellRecord> cells;
    PptxPageSetup setup;
    std::shared_ptr<PptxTableNumbering> numbering;
};

void AppendSlideXml(std::string& slide, SlideContent& content) {
    // Cells that later ones are drawn over come first, each a table of its
    // own, so that the cells drawn over them stay over them.
    std::vector<std::vector<PptxCellRecord>> alone;
    std::vector<PptxRegion> regions;
    // Mostly no cell is drawn over: the cells' grid is then made once.
    PptxPageGrid grid;
    std::vector<PptxCellRecord> overlapped = TakeOverlappedPptxCells(content.cells, &grid);
    for (PptxCellRecord& cell : overlapped) {
        alone.emplace_back().push_back(std::move(cell));
        for (PptxRegion& region : FindPptxTableRegions(BuildPptxPageGrid(alone.back())))
            regions.push_back(std::move(region));
    }
    if (!content.cells.empty()) {
        if (!overlapped.empty())
            grid = BuildPptxPageGrid(content.cells);
        SharePptxCellEdges(content.cells, grid);
        for (PptxRegion& region : FindPptxTableRegions(grid))
            regions.push_back(std::move(region));
    }
    // Every region takes a table number, one without cells too.
    int number = content.numbering->Take(content.slide, static_cast<int>(regions.size()));
    slide += kPptxXmlDeclaration;
    slide += "<p:sld xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
             "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"><p:cSld><p:spTree>";
    slide += kPptxGroupShapeHeader;
    for (const std::string& shape : content.shapes)
        slide += shape;
    // A table's frame takes the next shape id of the slide: numbering it
    // from the document's table count could repeat a shape's id.
    int nextShape = content.shapeCount;
    for (const PptxRegion& region : regions) {
        ++number;
        ++nextShape;
        PptxTable(region, content.setup.leftMargin, content.setup.topMargin)
            .AppendXml(slide, nextShape + 1, number);
    }
    slide += "</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr><p:timing><p:tnLst><p:par>"
             "<p:cTn id=\"1\" dur=\"indefinite\" restart=\"never\" nodeType=\"tmRoot\"/></p:par></p:tnLst>"
             "</p:timing></p:sld>";
}

} // namespace

int PptxTableNumbering::Take(int slide, int count) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_told.wait(lock, [&] { return m_slides == slide - 1; });
    const int before = m_tables;
    m_tables += count;
    m_slides = slide;
    lock.unlock();
    m_told.notify_all();
    return before;
}

PptxDocument::PptxDocument(const PptxPageSetup& setup)
    : m_setup(setup), m_tableNumbering(std::make_shared<PptxTableNumbering>()) {}

bool PptxDocument::AddSlide(std::vector<std::string> shapes, std::vector<PptxCellRecord> cells,
                            const std::set<std::string>& relationships, int shapeCount) {
    const int n = ++m_slideCount;
    m_cellRoom = std::max(m_cellRoom, cells.size());
    auto content = std::make_shared<SlideContent>();
    content->shapes = std::move(shapes);
    content->shapeCount = shapeCount;
    content->slide = n;
    content->cells = std::move(cells);
    content->setup = m_setup;
    content->numbering = m_tableNumbering;
    // The slide is the page's bulk: its tables are found and its text made
    // where it is deflated, so that laying out the next page need not wait.
    if (!WritePart(CString("ppt/slides/slide") + NumberText(n) + CString(".xml"),
                   [content = std::move(content)](std::string& out) { AppendSlideXml(out, *content); }))
        return false;

    std::string rels(kPptxXmlDeclaration);
    rels += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (const std::string& relationship : relationships)
        rels += relationship;
    rels += "<Relationship Id=\"rId1\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideLayout\" "
            "Target=\"../slideLayouts/slideLayout1.xml\"/></Relationships>";
    return WritePart(CString("ppt/slides/_rels/slide") + NumberText(n) + CString(".xml.rels"),
                     std::move(rels));
}

bool PptxDocument::OpenPackage(CString& error) {
    if (m_package)
        return true;
    auto package = std::make_unique<platform::ZipArchive>();
    if (!package->Create(m_workFolder->PathOf(CString(kPackageName)), error))
        return false;
    package->SetBackgroundLevel(kPartLevel);
    m_package = std::move(package);
    return true;
}

bool PptxDocument::WritePart(const CString& name, std::string text) {
    return AddPart(name, [&](platform::ZipArchive& package, CString& error) {
        return package.AddBytesInBackground(name, std::move(text), error);
    });
}

bool PptxDocument::WritePart(const CString& name, std::function<void(std::string&)> make) {
    return AddPart(name, [&](platform::ZipArchive& package, CString& error) {
        return package.AddMadeInBackground(name, std::move(make), error);
    });
}

bool PptxDocument::AddPart(const CString& name,
                           const std::function<bool(platform::ZipArchive&, CString&)>& add) {
    if (!m_error.IsEmpty())
        return false;
    if (!m_workFolder)
        return Fail(CString("The presentation has no work folder for its parts."));
    CString error;
    // The part is deflated while the caller goes on; a failure to deflate
    // it shows at a later part or at the save.
    if (!OpenPackage(error) || !add(*m_package, error))
        return Fail(CString("The part ") + name + CString(" could not be written: ") + error);
    m_parts.push_back(name);
    return true;
}

bool PptxDocument::Save(platform::AtomicFileWriter& out, CString& error) {
    if (m_error.IsEmpty() && !m_workFolder)
        Fail(CString("The presentation has no work folder for its parts."));
    if (m_error.IsEmpty() && !OpenPackage(error))
        Fail(error);
    // Only the pictures this export stored: the folder is its own.
    for (size_t i = 0; m_error.IsEmpty() && i < m_media.size(); ++i) {
        const CString name = MediaName(m_media[i]);
        if (m_package->AddFile(name, m_workFolder->PathOf(name), platform::ZipStorage::Deflated, error))
            m_parts.push_back(name);
        else
            Fail(error);
    }
    if (m_error.IsEmpty()) {
        const int slides = m_slideCount;
        (void)(WritePart(CString("[Content_Types].xml"), BuildPptxContentTypes(slides)) &&
               WritePart(CString("docProps/app.xml"), BuildPptxAppProperties(slides)) &&
               WritePart(CString("docProps/core.xml"), BuildPptxCoreProperties()) &&
               WritePart(CString("ppt/presentation.xml"),
                         BuildPptxPresentation(slides, m_setup.pageWidth, m_setup.pageHeight)) &&
               WritePart(CString("ppt/_rels/presentation.xml.rels"), BuildPptxPresentationRels(slides)) &&
               WritePart(CString("ppt/presProps.xml"), BuildPptxPresProps()) &&
               WritePart(CString("ppt/tableStyles.xml"), BuildPptxTableStyles()) &&
               WritePart(CString("ppt/viewProps.xml"), BuildPptxViewProps()) &&
               WritePart(CString("ppt/slideMasters/slideMaster1.xml"), BuildPptxSlideMaster()) &&
               WritePart(CString("ppt/slideMasters/_rels/slideMaster1.xml.rels"),
                         BuildPptxSlideMasterRels()) &&
               WritePart(CString("ppt/slideLayouts/slideLayout1.xml"), BuildPptxSlideLayout()) &&
               WritePart(CString("ppt/slideLayouts/_rels/slideLayout1.xml.rels"),
                         BuildPptxSlideLayoutRels()) &&
               WritePart(CString("ppt/theme/theme1.xml"), BuildPptxTheme()) &&
               WritePart(CString("_rels/.rels"), BuildPptxPackageRels()));
    }
    if (!m_error.IsEmpty()) {
        error = m_error;
        return false;
    }
    const bool ok = m_package->Close(error) &&
                    CopyPackageInto(m_workFolder->PathOf(CString(kPackageName)), out, "presentation", error);
    m_package.reset();
    if (!ok)
        m_error = error;
    return ok;
}

std::vector<CString> PptxDocument::GetWarnings() const {
    std::vector<CString> warnings;
    if (m_missingPictures > 0) {
        CString text;
        text.Format(CString("%d picture(s) could not be stored and were left out of the presentation."),
                    m_missingPictures);
        warnings.push_back(text);
    }
    return warnings;
}
