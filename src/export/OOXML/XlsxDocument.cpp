#include "export/OOXML/XlsxDocument.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "export/OOXML/OoxmlPackage.h"
#include "export/XLS/SpreadsheetRules.h"
#include "output/BorderLines.h"
#include "output/ImageOutput.h"
#include "platform/AtomicFileWriter.h"
#include "platform/CxImage.h"
#include "platform/WorkFolder.h"
#include "platform/ZipArchive.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kMainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kOfficeDocumentType = "application/vnd.openxmlformats-officedocument.";
constexpr int kFirstNumberFormatId = 176;

// The position of an equal entry, the new entry appended when there is none:
// numbers once handed out never change.
template <class T> int FindOrAppend(std::vector<T>& entries, const T& entry) {
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == entry)
            return static_cast<int>(i);
    entries.push_back(entry);
    return static_cast<int>(entries.size()) - 1;
}

// The sides of a border set, in the set's order.
const BorderSide kBorderSides[] = {BorderSide::Left,   BorderSide::Right,      BorderSide::Top,
                                   BorderSide::Bottom, BorderSide::DiagonalUp, BorderSide::DiagonalDown};

// The width class of a line's thickness: up to 1 thin, up to 5 medium,
// thicker lines thick.
int WidthClassOf(int thickness) {
    if (thickness <= 1)
        return 1;
    return thickness <= 5 ? 2 : 3;
}

void AppendBorderSide(XlsxXmlText& xml, const char* element, const XlsxBorder& border) {
    xml.Raw("<").Raw(element);
    if (border.kind == -1) {
        xml.Raw("/>");
        return;
    }
    xml.Raw(" style=\"").Raw(border.StyleAttribute()).Raw("\">");
    if (border.color == 0)
        xml.Raw("<color indexed=\"64\"/>");
    else
        xml.Raw("<color rgb=\"").Text(ColorToArgbText(border.color)).Raw("\"/>");
    xml.Raw("</").Raw(element).Raw(">");
}

void AppendBorderSet(XlsxXmlText& xml, const XlsxBorderSet& set) {
    const XlsxBorder& up = set[4];
    const XlsxBorder& down = set[5];
    const bool hasUp = up.kind != -1;
    const bool hasDown = down.kind != -1;
    xml.Raw("<border");
    if (hasUp)
        xml.Raw(" diagonalUp=\"1\"");
    if (hasDown)
        xml.Raw(" diagonalDown=\"1\"");
    xml.Raw(">");
    AppendBorderSide(xml, "left", set[0]);
    AppendBorderSide(xml, "right", set[1]);
    AppendBorderSide(xml, "top", set[2]);
    AppendBorderSide(xml, "bottom", set[3]);
    if (hasDown)
        AppendBorderSide(xml, "diagonal", down);
    else if (hasUp)
        AppendBorderSide(xml, "diagonal", up);
    else
        xml.Raw("<diagonal/>");
    xml.Raw("</border>").Raw(kLineEnd);
}

const char* VerticalName(int code) {
    switch (code) {
    case 0:
        return "top";
    case 1:
        return "center";
    case 2:
        return "bottom";
    default:
        return nullptr;
    }
}

const char* HorizontalName(int code) {
    switch (code) {
    // The page draws the text from the left: "general" would put numbers
    // and right-to-left text at the right.
    case 0:
        return "left";
    case 1:
        return "center";
    case 2:
        return "right";
    default:
        return nullptr;
    }
}

void AppendCellFormat(XlsxXmlText& xml, const XlsxCellFormat& format) {
    xml.Raw("<xf borderId=\"").Int(format.border).Raw("\" fillId=\"").Int(format.fill);
    xml.Raw("\" fontId=\"")
        .Int(format.font)
        .Raw("\" numFmtId=\"")
        .Int(format.numberFormat)
        .Raw("\" xfId=\"0\"");
    if (format.border != 0)
        xml.Raw(" applyBorder=\"1\"");
    if (format.font != 0)
        xml.Raw(" applyFont=\"1\"");
    if (format.numberFormat != 0)
        xml.Raw(" applyNumberFormat=\"1\"");
    if (format.fill != 0)
        xml.Raw(" applyFill=\"1\"");
    xml.Raw(" applyAlignment=\"1\"><alignment");
    // A code without a name writes no attribute: an empty value is invalid.
    if (const char* vertical = VerticalName(format.vertical))
        xml.Raw(" vertical=\"").Raw(vertical).Raw("\"");
    if (const char* horizontal = HorizontalName(format.horizontal))
        xml.Raw(" horizontal=\"").Raw(horizontal).Raw("\"");
    else if (format.indent > 0)
        // An indent counts from the side the text is aligned to: the
        // general alignment has none.
        xml.Raw(" horizontal=\"left\"");
    if (format.rotation != 0)
        xml.Raw(" textRotation=\"").Int(format.rotation).Raw("\"");
    if (format.indent > 0)
        xml.Raw(" indent=\"").Int(format.indent).Raw("\"");
    xml.Raw(format.wrap ? " wrapText=\"1\"/></xf>" : "/></xf>").Raw(kLineEnd);
}

CString MediaEntryName(int media) {
    return CString("xl/media/image") + CString(std::to_string(media).c_str()) + CString(".png");
}

CString NumberedName(const char* prefix, int number, const char* suffix) {
    return CString(prefix) + CString(std::to_string(number).c_str()) + CString(suffix);
}

} // namespace

CString ColorToRgbText(COLORREF color) {
    char text[8];
    std::snprintf(text, sizeof text, "%02x%02x%02x", static_cast<unsigned>(GetRValue(color)),
                  static_cast<unsigned>(GetGValue(color)), static_cast<unsigned>(GetBValue(color)));
    return CString(text);
}

CString ColorToArgbText(COLORREF color) {
    return CString(u"FF") + ColorToRgbText(color);
}

bool IsStandardColor(COLORREF color) {
    // FF000000, FFC00000, FFFF0000, FFFFC000, FFFFFF00, FF00B050, FF0070C0,
    // FF00B0F0, FF7030A0 and FF002060 as 0x00BBGGRR: compared as numbers,
    // since every cell asks.
    static constexpr COLORREF kStandard[] = {0x000000, 0x0000C0, 0x0000FF, 0x00C0FF, 0x00FFFF,
                                             0x50B000, 0xC07000, 0xF0B000, 0xA03070, 0x602000};
    const COLORREF rgb = color & 0xFFFFFF;
    for (COLORREF standard : kStandard)
        if (rgb == standard)
            return true;
    return false;
}

const char* XlsxBorder::StyleAttribute() const {
    switch (kind) {
    case 0:
        return widthClass == 1 ? "thin" : widthClass == 2 ? "medium" : "thick";
    case 1:
        return "hair";
    case 2:
        return "dotted";
    case 3:
        return "dashDot";
    default:
        // Line kinds the spreadsheet has no name for still draw a line.
        return "thin";
    }
}

XlsxDocument::XlsxDocument(const CString& baseSheetName)
    : m_baseName(baseSheetName.IsEmpty() ? CString(u"Sheet") : baseSheetName) {
    m_borderSets.emplace_back();
    AddSheet();
    m_workFolder = platform::WorkFolder::TryCreate(CString("xlsx-"), m_workFolderError);
}

XlsxDocument::~XlsxDocument() = default;

CString XlsxDocument::GetWorkFolderPath() const {
    return m_workFolder ? m_workFolder->GetPath() : CString();
}

int XlsxDocument::AddFont(const CString& face, int style, int size, int underline, int strikeOut,
                          COLORREF color) {
    return FindOrAppend(m_fonts, XlsxFont{face, size, style, underline, strikeOut, color}) + 2;
}

int XlsxDocument::AddFill(COLORREF color) {
    return FindOrAppend(m_fills, color) + 2;
}

int XlsxDocument::AddBorderSet(const IBorderLines* borders) {
    XlsxBorderSet set;
    BorderSideLines sides;
    if (borders)
        borders->FindBorderSides(sides);
    for (size_t i = 0; i < set.size(); ++i) {
        const BorderLine* line = sides.Find(kBorderSides[i]);
        if (!line || line->type < 0)
            continue;
        set[i].kind = line->type;
        set[i].widthClass = WidthClassOf(line->thickness);
        set[i].color = line->color & 0xFFFFFF;
    }
    return FindOrAppend(m_borderSets, set);
}

int XlsxDocument::AddNumberFormat(const CString& mask) {
    // Reports give a column's cells one mask: the last one is kept at hand.
    if (m_lastMaskId >= 0 && mask == m_lastMask)
        return m_lastMaskId;
    CString code = SpreadsheetNumberFormatCode(mask);
    if (code.IsEmpty())
        code = MarkedNumberFormatCode(mask);
    m_lastMask = mask;
    m_lastMaskId = code.IsEmpty() ? 0 : kFirstNumberFormatId + FindOrAppend(m_numberFormats, code);
    return m_lastMaskId;
}

int XlsxDocument::AddCellFormat(int border, int fill, int font, int numberFormat, int horizontal,
                                int vertical, int rotation, int indent, bool wrap) {
    return FindOrAppend(m_cellFormats, XlsxCellFormat{border, fill, font, numberFormat, vertical, horizontal,
                                                      rotation, indent, wrap}) +
           1;
}

int XlsxDocument::AddRecentColor(COLORREF color) {
    return FindOrAppend(m_recentColors, color & 0xFFFFFF);
}

int XlsxDocument::AddMedia(const CxImage& picture) {
    if (!m_workFolder) {
        ++m_missingPictures;
        return 0;
    }
    if (!picture.IsValid()) {
        ++m_missingPictures;
        return 0;
    }
    const uint64_t content = PictureContentHash(picture);
    if (const auto known = m_mediaByContent.find(content); known != m_mediaByContent.end())
        return known->second;
    const int number = m_mediaCount + 1;
    const CString name = MediaEntryName(number);
    if (m_workFolder->TryMakeFoldersFor(name) != 0 ||
        !picture.Save(m_workFolder->PathOf(name), CXIMAGE_FORMAT_PNG)) {
        ++m_missingPictures;
        return 0;
    }
    m_mediaCount = number;
    m_media.push_back(number);
    m_mediaByContent.emplace(content, number);
    return number;
}

CString XlsxDocument::UniqueSheetName(const CString& name, const XlsxWorksheet* except) const {
    return MakeValidSheetName(name, [&](const CString& candidate) {
        for (const std::unique_ptr<XlsxWorksheet>& sheet : m_sheets)
            if (sheet.get() != except && sheet->GetName().CompareNoCase(candidate) == 0)
                return true;
        return false;
    });
}

XlsxWorksheet& XlsxDocument::AddSheet() {
    // An unnamed sheet is the base name and its number, kept unique against
    // the names given to other sheets.
    const int number = static_cast<int>(m_sheets.size()) + 1;
    return AddNamedSheet(m_baseName + CString(std::to_string(number).c_str()));
}

XlsxWorksheet& XlsxDocument::AddNamedSheet(const CString& name) {
    if (name.IsEmpty())
        return AddSheet();
    // No page writes to the sheet before it again: what it still holds goes
    // to its spool, so that a report of many sheets keeps none of them
    // until the save.
    CString error;
    if (!m_sheets.empty()) {
        SpoolRowsBefore(m_sheets.back()->GetRowSlotCount(), true);
        if (!m_sheets.back()->EndSpool(error) && m_spoolError.IsEmpty())
            m_spoolError = error;
    }
    auto sheet = std::make_unique<XlsxWorksheet>();
    sheet->SetName(UniqueSheetName(name, nullptr));
    m_sheets.push_back(std::move(sheet));
    return *m_sheets.back();
}

void XlsxDocument::RenameSheet(XlsxWorksheet& sheet, const CString& name) {
    if (!name.IsEmpty())
        sheet.SetName(UniqueSheetName(name, &sheet));
}

CString XlsxDocument::SheetNameOf(int index) const {
    const CString& name = m_sheets[static_cast<size_t>(index)]->GetName();
    return name.IsEmpty() ? m_baseName + CString(std::to_string(index + 1).c_str()) : name;
}

bool XlsxDocument::HasDrawing(int index) const {
    for (const std::unique_ptr<XlsxObject>& object : m_sheets[static_cast<size_t>(index)]->GetObjects())
        if (object->IsAnchored())
            return true;
    return false;
}

// --- the package parts ------------------------------------------------------

std::string XlsxDocument::BuildContentTypes() const {
    XlsxXmlText xml;
    xml.Raw(kXlsxXmlDeclaration).Raw(kLineEnd);
    xml.Raw("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">").Raw(kLineEnd);
    xml.Raw("<Default Extension=\"png\" ContentType=\"image/png\"/>").Raw(kLineEnd);
    xml.Raw("<Default Extension=\"rels\" "
            "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>");
    xml.Raw(kLineEnd).Raw("<Default Extension=\"xml\" ContentType=\"application/xml\"/>").Raw(kLineEnd);
    xml.Raw("<Override PartName=\"/xl/workbook.xml\" ContentType=\"").Raw(kOfficeDocumentType);
    xml.Raw("spreadsheetml.sheet.main+xml\"/>").Raw(kLineEnd);
    for (int k = 1; k <= GetSheetCount(); ++k) {
        xml.Raw("<Override PartName=\"/xl/worksheets/sheet").Int(k).Raw(".xml\" ContentType=\"");
        xml.Raw(kOfficeDocumentType).Raw("spreadsheetml.worksheet+xml\"/>").Raw(kLineEnd);
    }
    xml.Raw("<Override PartName=\"/xl/theme/theme1.xml\" ContentType=\"").Raw(kOfficeDocumentType);
    xml.Raw("theme+xml\"/>").Raw(kLineEnd);
    xml.Raw("<Override PartName=\"/xl/styles.xml\" ContentType=\"").Raw(kOfficeDocumentType);
    xml.Raw("spreadsheetml.styles+xml\"/>").Raw(kLineEnd);
    for (int k = 1; k <= GetSheetCount(); ++k) {
        if (!HasDrawing(k - 1))
            continue;
        xml.Raw("<Override PartName=\"/xl/drawings/drawing").Int(k).Raw(".xml\" ContentType=\"");
        xml.Raw(kOfficeDocumentType).Raw("drawing+xml\"/>").Raw(kLineEnd);
    }
    if (m_sharedStrings.UniqueCount() > 0) {
        xml.Raw("<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"").Raw(kOfficeDocumentType);
        xml.Raw("spreadsheetml.sharedStrings+xml\"/>").Raw(kLineEnd);
    }
    xml.Raw("<Override PartName=\"/docProps/core.xml\" "
            "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>")
        .Raw(kLineEnd);
    xml.Raw("<Override PartName=\"/docProps/app.xml\" ContentType=\"").Raw(kOfficeDocumentType);
    xml.Raw("extended-properties+xml\"/>").Raw(kLineEnd).Raw("</Types>");
    return xml.Str();
}

std::string XlsxDocument::BuildPackageRels() const {
    XlsxXmlText xml;
    xml.Raw(kXlsxXmlDeclaration).Raw(kLineEnd);
    xml.Raw("<Relationships xmlns=\"").Raw(kOoxmlPackageRelationships).Raw("\">").Raw(kLineEnd);
    xml.Raw("<Relationship Id=\"rId3\" Type=\"").Raw(kOoxmlRelationshipType);
    xml.Raw("extended-properties\" Target=\"docProps/app.xml\"/>").Raw(kLineEnd);
    xml.Raw("<Relationship Id=\"rId2\" "
            "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
            "Target=\"docProps/core.xml\"/>")
        .Raw(kLineEnd);
    xml.Raw("<Relationship Id=\"rId1\" Type=\"").Raw(kOoxmlRelationshipType);
    xml.Raw("officeDocument\" Target=\"xl/workbook.xml\"/>").Raw(kLineEnd).Raw("</Relationships>");
    return xml.Str();
}

std::string XlsxDocument::BuildAppProperties() const {
    const int sheets = GetSheetCount();
    XlsxXmlText xml;
    xml.Raw(kXlsxXmlDeclaration).Raw(kLineEnd);
    xml.Raw("<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
            "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">")
        .Raw(kLineEnd);
    xml.Raw("<Application>Microsoft Excel</Application>").Raw(kLineEnd).Raw("<DocSecurity>0</DocSecurity>");
    xml.Raw(kLineEnd).Raw("<ScaleCrop>false</ScaleCrop>").Raw(kLineEnd).Raw("<HeadingPairs>").Raw(kLineEnd);
    xml.Raw("<vt:vector size=\"2\" baseType=\"variant\">").Raw(kLineEnd);
    xml.Raw("<vt:variant><vt:lpstr>워크시트</vt:lpstr></vt:variant>").Raw(kLineEnd);
    xml.Raw("<vt:variant><vt:i4>").Int(sheets).Raw("</vt:i4></vt:variant>").Raw(kLineEnd);
    xml.Raw("</vt:vector>")
        .Raw(kLineEnd)
        .Raw("</HeadingPairs>")
        .Raw(kLineEnd)
        .Raw("<TitlesOfParts>")
        .Raw(kLineEnd);
    xml.Raw("<vt:vector size=\"").Int(sheets).Raw("\" baseType=\"lpstr\">").Raw(kLineEnd);
    for (int i = 0; i < sheets; ++i)
        xml.Raw("<vt:lpstr>").Text(SheetNameOf(i)).Raw("</vt:lpstr>").Raw(kLineEnd);
    xml.Raw("</vt:vector>").Raw(kLineEnd).Raw("</TitlesOfParts>").Raw(kLineEnd);
    xml.Raw("<Company>Microsoft</Company>")
        .Raw(kLineEnd)
        .Raw("<LinksUpToDate>false</LinksUpToDate>")
        .Raw(kLineEnd);
    xml.Raw("<SharedDoc>false</SharedDoc>").Raw(kLineEnd).Raw("<HyperlinksChanged>false</HyperlinksChanged>");
    xml.Raw(kLineEnd).Raw("<AppVersion>12.0000</AppVersion>").Raw(kLineEnd).Raw("</Properties>");
    return xml.Str();
}

std::string XlsxDocument::BuildCoreProperties() const {
    OoxmlCoreProperties properties;
    properties.declaration = kXlsxXmlDeclaration;
    properties.declarationEnd = kLineEnd;
    properties.lineEnd = kLineEnd;
    properties.creator = "ZelReport";
    return BuildOoxmlCoreProperties(properties);
}

std::string XlsxDocument::BuildWorkbookRels() const {
    const int sheets = GetSheetCount();
    XlsxXmlText xml;
    xml.Raw(kXlsxXmlDeclaration).Raw("<Relationships xmlns=\"").Raw(kOoxmlPackageRelationships).Raw("\">");
    for (int k = 1; k <= sheets; ++k) {
        xml.Raw("<Relationship Id=\"rId").Int(k).Raw("\" Type=\"").Raw(kOoxmlRelationshipType);
        xml.Raw("worksheet\" Target=\"worksheets/sheet").Int(k).Raw(".xml\"/>");
    }
    xml.Raw("<Relationship Id=\"rId").Int(sheets + 1).Raw("\" Type=\"").Raw(kOoxmlRelationshipType);
    xml.Raw("theme\" Target=\"theme/theme1.xml\"/>");
    xml.Raw("<Relationship Id=\"rId").Int(sheets + 2).Raw("\" Type=\"").Raw(kOoxmlRelationshipType);
    xml.Raw("styles\" Target=\"styles.xml\"/>");
    if (m_sharedStrings.UniqueCount() > 0) {
        xml.Raw("<Relationship Id=\"rId").Int(sheets + 3).Raw("\" Type=\"").Raw(kOoxmlRelationshipType);
        xml.Raw("sharedStrings\" Target=\"sharedStrings.xml\"/>");
    }
    xml.Raw("</Relationships>");
    return xml.Str();
}

std::string XlsxDocument::BuildWorkbook() const {
    XlsxXmlText xml;
    xml.Raw(kXlsxXmlDeclaration).Raw(kLineEnd);
    xml.Raw("<workbook xmlns=\"").Raw(kMainNamespace);
    xml.Raw("\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">")
        .Raw(kLineEnd);
    xml.Raw("<fileVersion appName=\"xl\" lastEdited=\"5\" lowestEdited=\"5\" rupBuild=\"4505\"/>")
        .Raw(kLineEnd);
    xml.Raw("<workbookPr defaultThemeVersion=\"124226\"/>").Raw(kLineEnd);
    xml.Raw("<bookViews><workbookView xWindow=\"360\" yWindow=\"135\" windowWidth=\"28035\" "
            "windowHeight=\"13005\"/></bookViews>")
        .Raw(kLineEnd);
    xml.Raw("<sheets>").Raw(kLineEnd);
    for (int k = 1; k <= GetSheetCount(); ++k) {
        xml.Raw("<sheet name=\"").Text(SheetNameOf(k - 1)).Raw("\" sheetId=\"").Int(k).Raw("\" r:id=\"rId");
        xml.Int(k).Raw("\"/>");
    }
    xml.Raw("</sheets>").Raw(kLineEnd).Raw("<calcPr calcId=\"124519\"/>").Raw(kLineEnd).Raw("</workbook>");
    return xml.Str();
}

std::string XlsxDocument::BuildStyles() const {
    XlsxXmlText xml;
    xml.Raw(kXlsxXmlDeclaration).Raw("<styleSheet xmlns=\"").Raw(kMainNamespace).Raw("\">");
    if (!m_numberFormats.empty()) {
        xml.Raw("<numFmts count=\"").Int(static_cast<long long>(m_numberFormats.size())).Raw("\">");
        for (size_t i = 0; i < m_numberFormats.size(); ++i) {
            xml.Raw("<numFmt formatCode=\"").Text(m_numberFormats[i]).Raw("\" numFmtId=\"");
            xml.Int(kFirstNumberFormatId + static_cast<long long>(i)).Raw("\"/>");
        }
        xml.Raw("</numFmts>").Raw(kLineEnd);
    }
    xml.Raw("<fonts count=\"").Int(static_cast<long long>(m_fonts.size()) + 2).Raw("\">");
    // The default font sizes the columns (in its digits): a face every
    // reader finds with the same metrics, not the theme's, so that columns
    // are as wide in every reader. Every cell names a font of its own.
    xml.Raw("<font><sz val=\"11\"/><color theme=\"1\"/><name val=\"Arial\"/><family val=\"2\"/></font>")
        .Raw(kLineEnd);
    xml.Raw("<font><sz val=\"8\"/><name val=\"맑은 고딕\"/><family val=\"2\"/><charset val=\"129\"/>"
            "<scheme val=\"minor\"/></font>")
        .Raw(kLineEnd);
    for (const XlsxFont& font : m_fonts) {
        xml.Raw("<font>");
        if (font.style == 1 || font.style == 3)
            xml.Raw("<b/>");
        if (font.style == 2 || font.style == 3)
            xml.Raw("<i/>");
        if (font.underline)
            xml.Raw("<u/>");
        if (font.strikeOut)
            xml.Raw("<strike/>");
        xml.Raw("<sz val=\"").Int(font.size).Raw("\"/>");
        if (font.color == 0)
            xml.Raw("<color theme=\"1\"/>");
        else
            xml.Raw("<color rgb=\"").Text(ColorToArgbText(font.color)).Raw("\"/>");
        xml.Raw("<name val=\"").Text(font.face).Raw("\"/><family val=\"0\"/><charset val=\"129\"/></font>");
        xml.Raw(kLineEnd);
    }
    xml.Raw("</fonts>").Raw(kLineEnd);
    xml.Raw("<fills count=\"").Int(static_cast<long long>(m_fills.size()) + 2).Raw("\">");
    xml.Raw("<fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
            "patternType=\"gray125\"/></fill>");
    xml.Raw(kLineEnd);
    for (COLORREF fill : m_fills) {
        xml.Raw("<fill><patternFill patternType=\"solid\"><fgColor rgb=\"").Text(ColorToArgbText(fill));
        xml.Raw("\"/><bgColor indexed=\"64\"/></patternFill></fill>").Raw(kLineEnd);
    }
    xml.Raw("</fills>").Raw(kLineEnd);
    xml.Raw("<borders count=\"").Int(static_cast<long long>(m_borderSets.size())).Raw("\">");
    xml.Raw("<border><left/><right/><top/><bottom/><diagonal/></border>");
    for (size_t i = 1; i < m_borderSets.size(); ++i)
        AppendBorderSet(xml, m_borderSets[i]);
    xml.Raw("</borders>").Raw(kLineEnd);
    xml.Raw("<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\">"
            "<alignment vertical=\"center\"/></xf></cellStyleXfs>");
    xml.Raw("<cellXfs count=\"").Int(static_cast<long long>(m_cellFormats.size()) + 1).Raw("\">");
    xml.Raw("<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"><alignment "
            "vertical=\"center\"/></xf>");
    for (const XlsxCellFormat& format : m_cellFormats)
        AppendCellFormat(xml, format);
    xml.Raw("</cellXfs>");
    xml.Raw("<cellStyles count=\"1\"><cellStyle name=\"표준\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
            "<dxfs count=\"0\"/><tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium2\" "
            "defaultPivotStyle=\"PivotStyleLight16\"/>");
    if (!m_recentColors.empty()) {
        xml.Raw("<colors><mruColors>");
        for (COLORREF color : m_recentColors)
            xml.Raw("<color rgb=\"").Text(ColorToArgbText(color)).Raw("\"/>");
        xml.Raw("</mruColors></colors>").Raw(kLineEnd);
    }
    xml.Raw("</styleSheet>");
    return xml.Str();
}

// --- writing ------------------------------------------------------------------

bool XlsxDocument::AddStreamedPart(platform::ZipArchive& archive, const CString& name,
                                   const std::function<bool(platform::ZipDeflater&, CString&)>& write,
                                   CString& error) {
    return AddStreamedOoxmlPart(archive, name, write, error);
}

bool XlsxDocument::AddPart(platform::ZipArchive& archive, const CString& name, std::string_view text,
                           CString& error) {
    return AddOoxmlPart(archive, name, text, error);
}

bool XlsxDocument::AddParts(platform::ZipArchive& archive, CString& error) {
    // The content types come first: readers that stream the package learn
    // every part's type before they meet it.
    const bool added = AddPart(archive, CString("[Content_Types].xml"), BuildContentTypes(), error) &&
                       AddPart(archive, CString("_rels/.rels"), BuildPackageRels(), error) &&
                       AddPart(archive, CString("docProps/app.xml"), BuildAppProperties(), error) &&
                       AddPart(archive, CString("docProps/core.xml"), BuildCoreProperties(), error) &&
                       AddPart(archive, CString("xl/_rels/workbook.xml.rels"), BuildWorkbookRels(), error) &&
                       AddPart(archive, CString("xl/theme/theme1.xml"), BuildXlsxTheme(), error) &&
                       AddPart(archive, CString("xl/styles.xml"), BuildStyles(), error) &&
                       AddPart(archive, CString("xl/workbook.xml"), BuildWorkbook(), error);
    if (!added)
        return false;
    for (int media : m_media) {
        const CString name = MediaEntryName(media);
        if (!archive.AddFile(name, m_workFolder->PathOf(name), platform::ZipStorage::Deflated, error))
            return false;
    }
    if (m_sharedStrings.UniqueCount() > 0 &&
        !AddStreamedPart(
            archive, CString("xl/sharedStrings.xml"),
            [&](platform::ZipDeflater& out, CString& why) { return m_sharedStrings.WriteXml(out, why); },
            error))
        return false;
    for (int k = 1; k <= GetSheetCount(); ++k) {
        const XlsxWorksheet& sheet = *m_sheets[static_cast<size_t>(k - 1)];
        if (!AddStreamedPart(
                archive, NumberedName("xl/worksheets/sheet", k, ".xml"),
                [&](platform::ZipDeflater& out, CString& why) {
                    return sheet.WriteXml(out, m_pageSetup, m_fitToPage, k == 1, why);
                },
                error))
            return false;
        if (HasDrawing(k - 1) && !AddPart(archive, NumberedName("xl/worksheets/_rels/sheet", k, ".xml.rels"),
                                          XlsxWorksheet::BuildSheetRels(k), error))
            return false;
    }
    for (int k = 1; k <= GetSheetCount(); ++k) {
        const XlsxWorksheet& sheet = *m_sheets[static_cast<size_t>(k - 1)];
        if (!HasDrawing(k - 1))
            continue;
        if (!AddPart(archive, NumberedName("xl/drawings/drawing", k, ".xml"), sheet.BuildDrawingXml(), error))
            return false;
        if (sheet.PictureCount() > 0 &&
            !AddPart(archive, NumberedName("xl/drawings/_rels/drawing", k, ".xml.rels"),
                     sheet.BuildDrawingRels(), error))
            return false;
    }
    return true;
}

void XlsxDocument::SpoolRowsBefore(int row, bool sheetEnds) {
    // Rows go out in runs of a few thousand: a small workbook stays whole in
    // memory, and each run is one write of its deflated XML.
    constexpr int kRowsPerSpool = 4096;
    const int waiting = row - CurrentSheet().GetSpooledRowCount();
    if (!m_workFolder || !m_spoolError.IsEmpty() || waiting <= 0 || (!sheetEnds && waiting < kRowsPerSpool))
        return;
    const CString path = m_workFolder->PathOf(NumberedName("rows", GetSheetCount(), ".deflated"));
    CString error;
    if (!CurrentSheet().SpoolRowsBefore(row, path, error))
        m_spoolError = error;
}

bool XlsxDocument::SaveTo(const CString& path, CString& error) {
    if (!m_workFolder) {
        error = m_workFolderError;
        return false;
    }
    if (!m_spoolError.IsEmpty()) {
        error = m_spoolError;
        return false;
    }
    platform::ZipArchive archive;
    return archive.Create(path, error) && AddParts(archive, error) && archive.Close(error);
}

bool XlsxDocument::Save(platform::AtomicFileWriter& out, CString& error) {
    if (!m_workFolder) {
        error = m_workFolderError;
        return false;
    }
    const CString package = m_workFolder->PathOf(CString("package.zip"));
    return SaveTo(package, error) && CopyPackageInto(package, out, "workbook", error);
}
