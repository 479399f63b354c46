#pragma once
// The workbook of one XLSX export. While the pages are drawn it collects the
// workbook's style registries (fonts, fills, border sets, number formats,
// cell formats, recent colours), the pictures (saved at once as PNG media
// files), the sheets and the shared strings. Save deflates every part as it
// is made and zips them with the pictures into the export's private work
// folder.
//
// The registries compare a new entry with the ones already there and hand
// out the number of the equal one, so a number once given never changes and
// equal cells share one format.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "export/OOXML/XlsxWorksheet.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

class CxImage;
class IBorderLines;
namespace platform {
class AtomicFileWriter;
class WorkFolder;
class ZipArchive;
class ZipDeflater;
} // namespace platform

// "FF" and the red, green and blue bytes of 0x00BBGGRR in lower-case hex.
CString ColorToArgbText(COLORREF color);
// The same without "FF".
CString ColorToRgbText(COLORREF color);
// One of the ten standard colours of the spreadsheet's colour picker.
bool IsStandardColor(COLORREF color);

struct XlsxFont {
    CString face;
    int size = 11;
    // 0 regular, 1 bold, 2 italic, 3 bold italic.
    int style = 0;
    int underline = 0;
    int strikeOut = 0;
    // 0 is automatic.
    COLORREF color = 0;
    friend bool operator==(const XlsxFont&, const XlsxFont&) = default;
};

// One side of a border set.
struct XlsxBorder {
    // -1 no line, 0 solid, 1 hair, 2 dotted, 3 dash-dot.
    int kind = -1;
    // 1 thin, 2 medium, 3 thick (solid lines).
    int widthClass = 1;
    // 0x00BBGGRR; black is the default.
    COLORREF color = 0;
    friend bool operator==(const XlsxBorder&, const XlsxBorder&) = default;
    // The style name of the line ("thin", "medium", ...).
    const char* StyleAttribute() const;
};

// The sides in the order "L", "R", "T", "B", "DU", "DD".
using XlsxBorderSet = std::array<XlsxBorder, 6>;

struct XlsxCellFormat {
    int border = 0;
    int fill = 0;
    int font = 0;
    int numberFormat = 0;
    // 0 top, 1 center, 2 bottom.
    int vertical = 0;
    // 0 left, 1 center, 2 right.
    int horizontal = 0;
    // The alignment's textRotation: 0 none, 1-90 up, 91-180 down, 255
    // letters stacked top to bottom.
    int rotation = 0;
    // Indent levels from the aligned side, 0 for none.
    int indent = 0;
    bool wrap = true;
    friend bool operator==(const XlsxCellFormat&, const XlsxCellFormat&) = default;
};

// The fixed theme part.
std::string BuildXlsxTheme();

class XlsxDocument {
public:
    // An empty base name is "Sheet". The first sheet is made; the work folder
    // too (a failure to make it is reported by Save).
    explicit XlsxDocument(const CString& baseSheetName);
    ~XlsxDocument();
    XlsxDocument(const XlsxDocument&) = delete;
    XlsxDocument& operator=(const XlsxDocument&) = delete;

    // --- registries --------------------------------------------------------
    // Font ids from 2 (0 and 1 are the styles' fixed fonts).
    int AddFont(const CString& face, int style, int size, int underline, int strikeOut, COLORREF color);
    // Fill ids from 2.
    int AddFill(COLORREF color);
    // Border ids from 0 (the set without lines); a side the map lacks has no line.
    int AddBorderSet(const IBorderLines* borders);
    // Ids from 176, equal codes sharing one; 0 (General) for a mask that is
    // no number mask.
    int AddNumberFormat(const CString& mask);
    // Cell-format indexes from 1 (0 is the fixed default).
    int AddCellFormat(int border, int fill, int font, int numberFormat, int horizontal, int vertical,
                      int rotation = 0, int indent = 0, bool wrap = true);
    int AddRecentColor(COLORREF color);
    int AddSharedString(const CString& text) { return m_sharedStrings.Add(text); }
    int AddRichSharedString(const CString& text, std::vector<XlsxTextRun> runs) {
        return m_sharedStrings.AddRich(text.View(), std::move(runs));
    }
    // Saves the picture as the next media file image{n}.png and returns n;
    // 0 when it could not be saved (counted in the warnings).
    int AddMedia(const CxImage& picture);

    // --- sheets --------------------------------------------------------------
    // A new sheet at the end: unnamed (the base name and its number) or with
    // its name, made valid and unique.
    XlsxWorksheet& AddSheet();
    XlsxWorksheet& AddNamedSheet(const CString& name);
    void RenameSheet(XlsxWorksheet& sheet, const CString& name);
    XlsxWorksheet& CurrentSheet() { return *m_sheets.back(); }
    // Spools the current sheet's rows above `row` to the work folder (see
    // XlsxWorksheet::SpoolRowsBefore) once a few thousand of them wait, or
    // whatever waits when the sheet ends; a failure is reported by Save.
    void SpoolRowsBefore(int row, bool sheetEnds = false);
    int GetSheetCount() const { return static_cast<int>(m_sheets.size()); }
    const XlsxWorksheet& GetSheet(int index) const { return *m_sheets[static_cast<size_t>(index)]; }
    const XlsxSharedStrings& GetSharedStrings() const { return m_sharedStrings; }

    void SetPageSetup(const XlsxPageSetup& setup) { m_pageSetup = setup; }
    const XlsxPageSetup& GetPageSetup() const { return m_pageSetup; }
    void SetFitToPage(bool fit) { m_fitToPage = fit; }

    const std::vector<XlsxFont>& GetFonts() const { return m_fonts; }
    const std::vector<XlsxCellFormat>& GetCellFormats() const { return m_cellFormats; }
    const std::vector<CString>& GetNumberFormats() const { return m_numberFormats; }
    const std::vector<XlsxBorderSet>& GetBorderSets() const { return m_borderSets; }
    const std::vector<COLORREF>& GetFills() const { return m_fills; }
    const std::vector<COLORREF>& GetRecentColors() const { return m_recentColors; }

    // Writes the package: the archive in the work folder, whose bytes go to
    // `out`. False with the reason.
    bool Save(platform::AtomicFileWriter& out, CString& error);
    // The same into an archive at `path`.
    bool SaveTo(const CString& path, CString& error);
    // Pictures that could not be saved.
    int GetMissingPictureCount() const { return m_missingPictures; }
    // Texts cut to the longest text a cell holds.
    void CountCutText() { ++m_cutTexts; }
    int GetCutTextCount() const { return m_cutTexts; }
    // The private work folder of the parts; empty when it could not be made.
    CString GetWorkFolderPath() const;

    // The parts' texts (tests and the part writers).
    std::string BuildContentTypes() const;
    std::string BuildWorkbook() const;
    std::string BuildWorkbookRels() const;
    std::string BuildStyles() const;
    std::string BuildAppProperties() const;
    std::string BuildCoreProperties() const;
    std::string BuildPackageRels() const;

private:
    CString SheetNameOf(int index) const;
    CString UniqueSheetName(const CString& name, const XlsxWorksheet* except) const;
    // Each part is deflated as it is made and kept by the archive until it
    // is closed.
    bool AddPart(platform::ZipArchive& archive, const CString& name, std::string_view text, CString& error);
    bool AddStreamedPart(platform::ZipArchive& archive, const CString& name,
                         const std::function<bool(platform::ZipDeflater&, CString&)>& write, CString& error);
    bool AddParts(platform::ZipArchive& archive, CString& error);
    bool HasDrawing(int index) const;

    CString m_baseName;
    std::vector<XlsxFont> m_fonts;
    std::vector<COLORREF> m_fills;
    std::vector<XlsxBorderSet> m_borderSets;
    std::vector<COLORREF> m_recentColors;
    CString m_lastMask;
    int m_lastMaskId = -1;
    std::vector<CString> m_numberFormats;
    std::vector<XlsxCellFormat> m_cellFormats;
    std::vector<std::unique_ptr<XlsxWorksheet>> m_sheets;
    XlsxSharedStrings m_sharedStrings;
    XlsxPageSetup m_pageSetup;
    bool m_fitToPage = false;
    std::unique_ptr<platform::WorkFolder> m_workFolder;
    CString m_workFolderError;
    CString m_spoolError;
    // Media numbers saved, in order.
    std::vector<int> m_media;
    // The media part of each picture content stored, so that a picture
    // placed again (the logo of every page) is stored once.
    std::unordered_map<uint64_t, int> m_mediaByContent;
    int m_mediaCount = 0;
    int m_missingPictures = 0;
    int m_cutTexts = 0;
};
