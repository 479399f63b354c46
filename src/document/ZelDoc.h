#pragma once
// The root of a page document: the page set-up, the pages, one registry per
// kind of shared resource (fonts, line styles, colours, borders, pictures),
// the named reference values, and the caches drawing fills. Recording
// registers every resource an item uses and gets back its id; drawing and the
// writers look the ids up again. Also reads and writes the ZRF file.
//
// Lookups of a resource or page that is not there show the format's message
// and give null: every caller must cope with null and go on with a safe
// default. The root takes no locks; one thread uses a document at a time.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "document/ZelDocObject.h"
#include "document/ZelDocProperty.h"
#include "document/ZelImageObject.h"
#include "document/ZelPage.h"
#include "repository/CLineProperty.h"

class CxImage;
class IZrfPictureSource;

// The line of each side of a border, by "T", "B", "L", "R", "DD", "DU"; null
// for a side without a usable line.
using ZelBorderLines = std::map<CString, std::unique_ptr<CLineProperty>>;

// What a reader may use to complete pictures that a file names by address.
struct ZrfReadOptions {
    // Server requests are "<prefix>3&imageid=<id>".
    CString imageRequestPrefix;
    // Handed to the picture source with every address.
    CString imageBase;
    // Not owned; null: such pictures stay empty.
    IZrfPictureSource* pictureSource = nullptr;
};

enum class ZrfStatus : uint8_t {
    Ok = 0,
    FileNotFound = 1,    // the file cannot be opened or read
    NotZrf = 2,          // not one whole zlib stream (empty, cut short, damaged)
    TooLarge = 3,        // inflates beyond the size or ratio a document may have
    NotXml = 4,          // the content is not a well-formed XML document
    BadPageCount = 5,    // "pagecount" is negative or more than the pages present
    MissingResource = 6, // a page lists a resource the document does not hold
    EmptyText = 7,       // text to load is empty
    WriteFailed = 8,     // the file could not be written; the old one is unchanged
    BadGeometry = 9,     // a page side, margin or position beyond what a page may have
};

// A loaded document, or why there is none (the root is then null).
struct ZrfLoadResult {
    std::unique_ptr<ZelDoc> root;
    ZrfStatus status = ZrfStatus::Ok;
    // The format's message for a person ("ERROR:ZRF FILE LOAD FAIL", ...);
    // the loader shows nothing itself, its caller does.
    CString message;
    // What was wrong, for logs and tests.
    CString detail;
    explicit operator bool() const { return root != nullptr; }
};

// The most XML a ZRF file may inflate to, and the largest ratio of inflated
// to compressed bytes once past kZrfRatioFloorBytes: real documents stay far
// below both, a crafted stream does not.
constexpr uint64_t kZrfMaxXmlBytes = uint64_t{512} << 20;
constexpr uint64_t kZrfRatioFloorBytes = uint64_t{16} << 20;
constexpr uint64_t kZrfMaxRatio = 400;

class ZelDoc : public ZelObject {
public:
    ZelDoc();
    ~ZelDoc() override;

    // Find-or-add: the id of an equal resource, else a new one whose id is
    // the map's entry count in decimal (the next free number when a file gave
    // the map other ids).
    CString AddFont(const CString& face, int style, int size);
    CString AddLine(int type, int thickness, const CString& colorId);
    CString AddColor(COLORREF color);
    CString AddBorder(const CString& top, const CString& bottom, const CString& left, const CString& right,
                      const CString& diagonalDown, const CString& diagonalUp);
    // Pictures keep the id their caller gives; an id already held keeps its
    // resource (AddPicture then drops the picture given).
    CString AddImage(const CString& key, const CString& address, int width, int height, bool originalSize,
                     bool fixedRate);
    CString AddPicture(const CString& key, const CString& address, std::unique_ptr<CxImage> picture,
                       int width, int height, bool originalSize, bool fixedRate);

    // Null when the key names nothing, the failure ("Error:FONT NOT FOUND!"
    // and the like) noted for TakeLookupFailures.
    const ZelFontObject* FindFont(const CString& key) const;
    const ZelLineObject* FindLine(const CString& key) const;
    const ZelColorObject* FindColor(const CString& key) const;
    const ZelBorderObject* FindBorder(const CString& key) const;
    const ZelImageObject* FindImage(const CString& key) const;
    // The border's side lines, built once per border; null for an unknown
    // border (no message).
    const ZelBorderLines* GetBorderLines(const CString& borderKey);
    // The line style with its colour's value; null for an unknown style. A
    // style whose colour is missing draws black.
    std::unique_ptr<CLineProperty> MakeLineProperty(const CString& lineKey) const;

    // Appends a page with the document's set-up; it becomes the current page.
    ZelPage* AddPage();
    ZelPage* AddPage(int sectionFlag, const CString& sectionTitle);
    // Page n counting from 1; null for an empty slot or a number outside
    // the list, "ERROR:PAGE[%d] NOT FOUND!" noted for TakeLookupFailures.
    ZelPage* GetPage(int n) const;
    // Empty slots up to the count for pages still to come (a streamed
    // document knows its page count before its pages); they count as pages.
    void EnsurePageSlots(int count);
    // Frees the page in slot n and stores the one given (null empties it);
    // false, with the page message noted, when there is no slot n.
    bool ReplacePage(int n, std::unique_ptr<ZelPage> page);
    // Frees page n and leaves its slot empty; the page count stays.
    bool ReleasePage(int n) { return ReplacePage(n, nullptr); }
    const ZelList<ZelPage>& GetPages() const { return m_pages; }
    int GetPageCount() const { return m_pageCount; }
    ZelPage* GetCurrentPage() const { return m_currentPage; }
    // For a document that keeps its pages elsewhere (a spool writes each
    // page to a file): the page recorders add to, owned by the caller and
    // not put in the page list (null: none), and the page count it reports.
    void SetCurrentPage(ZelPage* page) { m_currentPage = page; }
    void SetPageCount(int count) { m_pageCount = count; }
    // Gives the page the document's size, printable area, paper and
    // orientation.
    void ApplyPageSetup(ZelPage& page) const;

    // Moves every resource, page and reference value of the other root into
    // this one under the merge number; the other root is left empty. The
    // number is chosen so that no moved id meets one this root holds: a
    // resource is never replaced by a merge.
    void AppendDocument(ZelDoc& other);
    // The same for a one-page root whose page goes into the empty slot n;
    // false, with the other root unchanged and the page message noted, when
    // there is no such empty slot or the other root has no page.
    bool InsertPageDocument(int n, ZelDoc& other);
    // Rewrites every id of the other root and every reference to one as
    // "%d_%s" of the merge number.
    static void PrefixKeys(ZelDoc& other, int mergeNumber);

    // What drawing, writing or recording the document asked of it and did
    // not find (a resource key, a page, a picture that could not be
    // recorded under its key): the messages, each once, in the order they
    // first came. Nothing stops for them; whoever drew or wrote the
    // document takes them when it is done and tells the person. Safe on
    // any thread.
    void NoteLookupFailure(const CString& message) const;
    std::vector<CString> TakeLookupFailures();
    // "ERROR:PAGE[<n>] NOT FOUND!".
    static CString PageNotFoundMessage(int n);

    void SetRefValue(const CString& key, const CString& value) { m_refValues[key] = value; }
    // Empty for an absent key.
    CString GetRefValue(const CString& key) const;
    const std::map<CString, CString>& GetRefValues() const { return m_refValues; }

    void SetIncludeImages(bool include) { m_includeImages = include; }
    bool GetIncludeImages() const { return m_includeImages; }
    const CString& GetVersion() const { return m_version; }
    int GetFontRevision() const { return m_fontRevision; }
    void SetFontRevision(int flag) { m_fontRevision = flag; }
    int GetMergeCount() const { return m_mergeCount; }
    const CString& GetImageRequestPrefix() const { return m_imageRequestPrefix; }
    const CString& GetImageBase() const { return m_imageBase; }
    IZrfPictureSource* GetPictureSource() const { return m_pictureSource; }
    void SetReadOptions(const ZrfReadOptions& options);
    // Pictures drawing loaded by address, kept for the life of the root.
    std::map<CString, std::shared_ptr<CxImage>>& GetPictureCache() { return m_pictureCache; }

    ZelDocProperty& GetProperty() { return *m_property; }
    const ZelDocProperty& GetProperty() const { return *m_property; }
    int GetWidth() const { return m_property->width; }
    int GetHeight() const { return m_property->height; }
    int GetMarginTop() const { return m_property->margintop; }
    int GetMarginBottom() const { return m_property->marginbottom; }
    int GetMarginLeft() const { return m_property->marginleft; }
    int GetMarginRight() const { return m_property->marginright; }
    int GetMarginHeader() const { return m_property->marginheader; }
    int GetMarginFooter() const { return m_property->marginfooter; }
    const CString& GetPaperName() const { return m_property->pagesize; }
    const CString& GetOrientation() const { return m_property->orientation; }
    const CString& GetLanguage() const { return m_property->language; }
    COLORREF GetPageBackground() const { return m_property->bgcolor; }
    void SetWidth(int v) { m_property->width = v; }
    void SetHeight(int v) { m_property->height = v; }
    void SetMarginTop(int v) { m_property->margintop = v; }
    void SetMarginBottom(int v) { m_property->marginbottom = v; }
    void SetMarginLeft(int v) { m_property->marginleft = v; }
    void SetMarginRight(int v) { m_property->marginright = v; }
    void SetPaperName(const CString& v) { m_property->pagesize = v; }
    void SetOrientation(const CString& v) { m_property->orientation = v; }
    void SetLanguage(const CString& v) { m_property->language = v; }

    const ZelMap<ZelFontObject>& GetFonts() const { return m_fonts; }
    const ZelMap<ZelLineObject>& GetLines() const { return m_lines; }
    const ZelMap<ZelColorObject>& GetColors() const { return m_colors; }
    const ZelMap<ZelBorderObject>& GetBorders() const { return m_borders; }
    const ZelMap<ZelImageObject>& GetImages() const { return m_images; }

    // Writes the whole document onto the Doc element given.
    void WriteXml(const CXmlNodeWrapper& docNode) const override;
    // All of it but the pages, with the page count given: the head of a
    // file whose pages were written out as they were recorded.
    void WriteHeadXml(const CXmlNodeWrapper& docNode, int pageCount) const;

    // The ZRF file: one zlib stream (level 9) of the document's UTF-8 XML.
    // The file is written to a work file and renamed into place, so a failed
    // save leaves the old file as it was.
    ZrfStatus SaveZrf(const CString& path) const;
    // The XML the file holds, before compression.
    std::string SaveZrfXml() const;
    // The file's bytes; empty when the XML could not be packed.
    std::vector<uint8_t> PackZrf() const;
    // Reads a file; on failure the format's message was shown and the
    // result holds no root.
    static ZrfLoadResult LoadZrfFile(const CString& path, const ZrfReadOptions& options = {});
    // The same for the bytes of a file.
    static ZrfLoadResult LoadZrfBytes(std::string_view deflated, const ZrfReadOptions& options = {});
    // Reads the XML itself (pages streamed from the report server).
    static ZrfLoadResult LoadZrfText(const CString& xml, const ZrfReadOptions& options = {});

private:
    friend ZrfLoadResult ReadZrfRoot(const CXmlNodeWrapper& root, const ZrfReadOptions& options);
    template <class T> CString FindOrAdd(ZelMap<T>& map, std::unique_ptr<T> candidate);
    template <class T> const T* FindIn(const ZelMap<T>& map, const CString& key, const char* message) const;
    int ChooseMergeNumber(const ZelDoc& other);
    void MoveResources(ZelDoc& other);

    mutable std::mutex m_failureLock;
    mutable std::vector<CString> m_lookupFailures;
    CString m_version = CString("1.0");
    int m_pageCount = 0;
    int m_fontRevision = 1;
    ZelPage* m_currentPage = nullptr;
    std::unique_ptr<ZelDocProperty> m_property;
    ZelList<ZelPage> m_pages;
    ZelMap<ZelFontObject> m_fonts;
    ZelMap<ZelLineObject> m_lines;
    ZelMap<ZelColorObject> m_colors;
    ZelMap<ZelBorderObject> m_borders;
    ZelMap<ZelImageObject> m_images;
    std::map<CString, std::shared_ptr<CxImage>> m_pictureCache;
    // Kept sorted, so that a document writes the same text every time.
    std::map<CString, CString> m_refValues;
    int m_mergeCount = 0;
    std::map<CString, ZelBorderLines> m_borderLines;
    int m_borderLinesBuilt = 0;
    bool m_includeImages = true;
    CString m_imageRequestPrefix;
    CString m_imageBase;
    IZrfPictureSource* m_pictureSource = nullptr;
};

// A new root from the Doc element. Fails (no root) for a page count that is
// negative or beyond the pages present, and for a page that lists a font,
// line style, colour or border the document does not hold.
ZrfLoadResult ReadZrfRoot(const CXmlNodeWrapper& root, const ZrfReadOptions& options);
