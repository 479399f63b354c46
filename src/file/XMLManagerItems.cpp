// Item elements: every kind of item with its attributes, expressions,
// borders, fonts, value, barcode settings and text styles.

#include "file/DefinitionLimits.h"
#include "file/LoaderReading.h"
#include "file/XMLManager.h"
#include "repository/component/CCRColumnItem.h"
#include "repository/component/CCRDataItem.h"
#include "repository/component/CCRHeaderItem.h"
#include "repository/component/CCRRowItem.h"
#include "repository/component/CCRSumHeaderItem.h"
#include "repository/component/CCRSumItem.h"
#include "repository/component/CCRTitleItem.h"
#include "repository/item/CArgumentItem.h"
#include "repository/item/CBarCodeItem.h"
#include "repository/item/CCellItem.h"
#include "repository/item/CCheckBoxItem.h"
#include "repository/item/CCircleItem.h"
#include "repository/item/CColumnItem.h"
#include "repository/item/CCommonImageItem.h"
#include "repository/item/CCommonTextItem.h"
#include "repository/item/CImageColumnItem.h"
#include "repository/item/CImageItem.h"
#include "repository/item/CLineItem.h"
#include "repository/item/CRectangleItem.h"
#include "repository/item/CTextItem.h"
#include "repository/item/CUserColumnItem.h"
#include "supporter/XMLSupporter.h"

using platform::XmlNode;
using namespace loader;

namespace {

// The size, in points, of the font an item without one is drawn in: the
// default font of the report, as a spreadsheet cell without a font has it.
constexpr int kDefaultItemFontSize = 10;

enum class ItemKind {
    None,
    Line,
    Rectangle,
    Column,
    MetaColumn,
    Circle,
    Text,
    UserColumn,
    ImageColumn,
    Image,
    CommonText,
    CommonImage,
    Argument,
    BarCode,
    Cell,
    CrHeader,
    CrSumHeader,
    CrColumn,
    CrRow,
    CrData,
    CrSum,
    CrTitle,
    CheckBox,
};

// In this order, ignoring letter case; the first match decides.
ItemKind KindOf(const CString& type) {
    static const std::pair<const char*, ItemKind> kKinds[] = {
        {"LINE", ItemKind::Line},
        {"RECTANGLE", ItemKind::Rectangle},
        {"COLUMN", ItemKind::Column},
        {"METACOLUMN", ItemKind::MetaColumn},
        {"CIRCLE", ItemKind::Circle},
        {"TEXT", ItemKind::Text},
        {"USERCOLUMN", ItemKind::UserColumn},
        {"IMAGECOLUMN", ItemKind::ImageColumn},
        {"IMAGE", ItemKind::Image},
        {"COMMONTEXT", ItemKind::CommonText},
        {"COMMONIMAGE", ItemKind::CommonImage},
        {"ARGUMENT", ItemKind::Argument},
        {"BARCODE", ItemKind::BarCode},
        {"CELL", ItemKind::Cell},
        {"CRHEADER", ItemKind::CrHeader},
        {"CRSUMHEADER", ItemKind::CrSumHeader},
        {"CRCOLUMN", ItemKind::CrColumn},
        {"CRROW", ItemKind::CrRow},
        {"CRDATA", ItemKind::CrData},
        {"CRSUM", ItemKind::CrSum},
        {"CRTITLE", ItemKind::CrTitle},
        {"CHECKBOX", ItemKind::CheckBox},
    };
    for (const auto& [name, kind] : kKinds) {
        if (type.CompareNoCase(CString(name)) == 0)
            return kind;
    }
    return ItemKind::None;
}

bool TakesPictureSize(ItemKind k) {
    return k == ItemKind::Column || k == ItemKind::MetaColumn || k == ItemKind::ImageColumn ||
           k == ItemKind::Image || k == ItemKind::CommonImage || k == ItemKind::Cell;
}

// The barcode settings, read for every item element.
struct BarcodeAttributes {
    BarcodeProps props;
    int rotate;
    double baseObjectWidth;
    int pdfColumns;
    double barWidthScale;
    double barHeightScale;
    int barHeightOption;
    CString qrErrorCorrection;
    int qrCellSize;
    CString encodeMode;
    CString codabarStart;
    CString codabarStop;
    int codabarChecksum;
    int checksum;
    int dataMatrixCellSize;
    int maxiCodeMode;
    int gs1;
    int autoScale;
};

BarcodeAttributes ReadBarcodeAttributes(const AttributeSet& a) {
    BarcodeAttributes b;
    b.props.fontColor = a.Color("barcodefontcolor", 0);
    b.props.type = a.Int("barcodetype", -1);
    b.props.subtype = a.Str("barcodesubtype");
    b.props.textVisible = a.Bool("barcodetextvisible", 1);
    b.rotate = a.Int("barrotate", 0);
    b.baseObjectWidth = a.Dbl("baseobjectwidth", 0.0);
    b.pdfColumns = a.Int("pdfcolumns", 5);
    b.barWidthScale = a.Dbl("barwidthscale", 1.0);
    b.barHeightScale = a.Dbl("barheightscale", 1.0);
    b.barHeightOption = a.Int("barheightoption", 0);
    b.qrErrorCorrection = a.Str("qrcodeerrorcorrection", CString("M"));
    b.qrCellSize = a.Int("qrcodecellsize", 2);
    b.encodeMode = a.Str("encodemode");
    if (b.encodeMode.IsEmpty())
        b.encodeMode = a.Str("qrcodeencodemode", CString("UTF-8"));
    b.codabarStart = a.Str("codabarstartchar", CString("A"));
    b.codabarStop = a.Str("codabarstopchar", CString("B"));
    b.codabarChecksum = a.Int("codabarchecksum", 1);
    b.checksum = a.Bool("checksum", 0);
    b.dataMatrixCellSize = a.Int("datamatrixcellsize", 3);
    b.maxiCodeMode = a.Int("MaxiCodeMode", 2);
    b.gs1 = a.Bool("isgs1", 0);
    b.autoScale = a.Bool("isAutoScale", 0);
    return b;
}

void ApplyBarcodeSettings(CBarCodeItem& item, const BarcodeAttributes& b) {
    item.SetRotate(b.rotate);
    item.SetBaseObjectWidth(b.baseObjectWidth);
    item.SetBarWidthScale(b.barWidthScale);
    item.SetBarHeightScale(b.barHeightScale);
    item.SetPdfColumns(b.pdfColumns);
    item.SetBarHeightOption(b.barHeightOption);
    item.SetQrErrorCorrection(b.qrErrorCorrection);
    item.SetQrCellSize(b.qrCellSize);
    item.SetEncodeMode(b.encodeMode);
    item.SetCodabarStartChar(b.codabarStart);
    item.SetCodabarStopChar(b.codabarStop);
    item.SetCodabarChecksum(b.codabarChecksum);
    // Only symbology 8 lets the definition switch its check digit off.
    item.SetChecksum(b.props.type == 8 ? b.checksum : 1);
    item.SetDataMatrixCellSize(b.dataMatrixCellSize);
    item.SetMaxiCodeMode(b.maxiCodeMode);
    if (b.props.type == 5)
        item.SetLinearGs1(b.gs1);
    else if (b.props.type == 19)
        item.SetDataMatrixGs1(b.gs1);
    item.SetAutoScale(b.autoScale);
}

// Expressions "8", "13" and "15" together stand for the line of all four
// border sides; they become the per-side properties 20 to 31.
void ExpandBorderExpressions(ExpressionMap& map) {
    if (map.find(CString("8")) == map.end())
        return;
    static const std::pair<const char*, int> kSides[] = {{"13", 20}, {"15", 21}, {"8", 22}};
    for (const auto& [from, base] : kSides) {
        auto it = map.find(CString(from));
        if (it == map.end())
            continue;
        ExpressionTree tree = std::move(it->second);
        map.erase(it);
        for (int side = 0; side < 4; ++side)
            map.insert_or_assign(FormatString(CString("%d"), base + side * 3), tree);
    }
}

// Each "Style" below "TextStyle" that sets anything becomes a run; a flag
// equal to the item's own counts as not set.
std::unique_ptr<CRichTextStyleInfo> ReadTextStyle(const XmlNode& item, const CReportItem& built) {
    const XmlNode textStyle = Child(item, "TextStyle");
    if (textStyle.IsNull())
        return nullptr;
    const std::vector<XmlNode> styles = Descendants(textStyle, "Style");
    if (styles.empty())
        return nullptr;
    auto info = std::make_unique<CRichTextStyleInfo>();
    info->m_defaults.fontname = built.GetFaceName();
    info->m_defaults.fontstyle = built.GetFontStyle();
    info->m_defaults.fontsize = built.GetFontSize();
    info->m_defaults.fontcolor = built.GetForeColor();
    info->m_defaults.underline = built.GetUnderline();
    info->m_defaults.strike = built.GetStrike();
    info->m_defaults.bgcolor = built.GetHighlightColor();
    info->m_defaults.bgtransparent = built.GetBackTransparent();
    info->m_defaults.superscript = built.GetSuperscript();
    info->m_defaults.subscript = built.GetSubscript();
    for (const XmlNode& s : styles) {
        TextStyleInfo run(Int(s, "startindex", -1), Int(s, "endindex", -1));
        const CString face = Dec(s, "fontname");
        const int style = Int(s, "fontstyle", -1);
        CheckRunFontSize(s, item);
        const int size = Int(s, "fontsize", -1);
        const COLORREF color = Color(s, "fontcolor", info->m_defaults.fontcolor);
        const COLORREF highlight = Color(s, "bgcolor", info->m_defaults.bgcolor);
        if (!face.IsEmpty())
            run.fontname = face;
        if (style != -1)
            run.fontstyle = style;
        if (size != -1)
            run.fontsize = size;
        if (color != 0)
            run.fontcolor = color;
        if (highlight != 0)
            run.bgcolor = highlight;
        run.underline = Bool(s, "underlined", info->m_defaults.underline);
        run.strike = Bool(s, "strike", info->m_defaults.strike);
        run.bgtransparent = Bool(s, "bgtransparent", info->m_defaults.bgtransparent);
        run.superscript = Bool(s, "superscript", info->m_defaults.superscript);
        run.subscript = Bool(s, "subscript", info->m_defaults.subscript);
        const bool setsSomething =
            !run.fontname.IsEmpty() || run.fontstyle != -1 || run.fontsize != -1 || run.fontcolor != 0 ||
            run.bgcolor != 0 || run.underline != info->m_defaults.underline ||
            run.strike != info->m_defaults.strike || run.bgtransparent != info->m_defaults.bgtransparent ||
            run.superscript != info->m_defaults.superscript || run.subscript != info->m_defaults.subscript;
        if (setsSomething)
            info->AddStyle(run);
    }
    return info;
}

std::unique_ptr<CTextStyleExprInfo> ReadTextStyleExprs(const XmlNode& item) {
    const XmlNode exprs = Child(item, "TextStyleExprs");
    if (exprs.IsNull())
        return nullptr;
    const std::vector<XmlNode> entries = Descendants(exprs, "StyleExpr");
    if (entries.empty())
        return nullptr;
    auto info = std::make_unique<CTextStyleExprInfo>();
    for (const XmlNode& x : entries)
        info->AddExpr(TextStyleExpr(Dec(x, "str"), Dec(x, "font"), Color(x, "fontcolor", 0)));
    return info;
}

} // namespace

std::unique_ptr<CReportItem> XMLManager::ReadFormItems(CReportForm& form, const XmlNode& e) {
    const AttributeSet a(e);
    ReportItemProps p;
    p.id = a.Str("id");
    p.type = a.Str("type");
    for (const char* name : {"x1", "y1", "x2", "y2"})
        CheckCoordinate(a, name);
    for (const char* name :
         {"leftmargin", "rightmargin", "topmargin", "bottommargin", "thickness", "edgewidth"})
        CheckSize(a, name);
    p.topLeft = {a.Int("x1", -1), a.Int("y1", -1)};
    p.bottomRight = {a.Int("x2", -1), a.Int("y2", -1)};
    p.bgColor = a.Color("bgcolor", 0xFFFFFF);
    p.fgColor = a.Color("fgcolor", 0);
    p.visible = a.Bool("visible", 1);
    const int previewVisible = a.Bool("ispreview", 1);
    const int printVisible = a.Bool("isprint", 1);
    p.transparent = a.Bool("transparent", 1);
    const BarcodeAttributes barcode = ReadBarcodeAttributes(a);

    // Font: an index into the definition's fonts; an item without one has none.
    const int fontIndex = a.Int("font", -1);
    CString commonFontRef;
    if (a.Str("font").GetLength() > 0) {
        const FontInfoList& fonts = form.GetFontInfos();
        if (fontIndex < 0 || fontIndex >= static_cast<int>(fonts.size()))
            Fail(ReportLoadError::BadIndex,
                 Where(e) +
                     FormatString(CString(": font %d is out of range (the definition declares %d fonts)."),
                                  fontIndex, static_cast<int>(fonts.size())));
        const CFontInfo& font = *fonts[static_cast<size_t>(fontIndex)];
        p.faceName = font.GetName();
        p.fontStyle = font.GetStyle();
        p.fontSize = font.GetSize();
        if (p.faceName.GetLength() > 4 && p.faceName.Left(4) == CString("[CF]")) {
            commonFontRef = p.faceName;
            const CMapStringToString* common = m_owner ? m_owner->GetCommonFontMap() : nullptr;
            const CString defaultFace = m_owner ? m_owner->GetDefaultFontName() : CString("Arial");
            if (!common) {
                p.faceName = defaultFace;
            } else {
                CString face;
                if (common->Lookup(commonFontRef.Mid(4), face))
                    p.faceName = face.IsEmpty() ? defaultFace : face;
            }
        }
    } else if (p.type != CString("BARCODE")) {
        // Without a font the text is drawn in the report's default font, as a
        // spreadsheet cell without one is: no size would leave it undrawn on
        // every device that draws text.
        p.faceName = m_owner ? m_owner->GetDefaultFontName() : CString("Arial");
        p.fontStyle = 0;
        p.fontSize = kDefaultItemFontSize;
    }

    p.hAlign = a.Int("halign", 0);
    p.vAlign = a.Int("valign", 1);
    p.underline = a.Bool("underlined", 0);
    const int strike = a.Bool("strike", 0);
    const COLORREF underlineColor = a.Color("underlinecolor", p.fgColor);
    const COLORREF strikeColor = a.Color("strikecolor", p.fgColor);
    const bool hasHighlight = a.Has("texthighlight");
    const COLORREF highlight = hasHighlight ? a.Color("texthighlight", 0xFFFFFF) : 0;
    const int superscript = a.Bool("superscript", 0);
    const int subscript = a.Bool("subscript", 0);
    const int editable = a.Bool("iseditable", 0);
    p.autoSize = a.Bool("autosize", 0);
    const int originalSize = a.Bool("originalsize", 0);
    const int fixedRate = a.Bool("fixedrate", 0);
    const int embedded = a.Bool("isembeddedimage", 0);
    const int leftMargin = a.Int("leftmargin", 0);
    const int rightMargin = a.Int("rightmargin", 0);
    const int topMargin = a.Int("topmargin", 0);
    const int bottomMargin = a.Int("bottommargin", 0);
    const int lineSpace = a.Int("linespace", 0);
    const int textSpace = a.Int("textspace", 0);
    const int textWidth = a.Int("textwidth", 100);
    const int wordWrap = a.Bool("iswordwrap", 0);
    const CString caption = a.Dec("caption");
    p.autoFont = a.Int("autofont", 0);
    const int merge = a.Bool("ismerge", 0);
    const CString initMergeExpr = a.Dec("initmergeexpr");
    const int autoFit = a.Bool("isautofit", 0);
    const int minTextWidth = a.Int("mintextwidth", 0);
    const int pageSkip = a.Bool("ispageskip", 0);

    int usesGroupPage = 0;
    for (const XmlNode& x : Children(e, "ItemExpr")) {
        const CString prop = Str(x, "prop");
        const CString text = Decode(Text(x), x);
        if (text.IsEmpty())
            continue;
        p.expressions.insert_or_assign(prop, ExpressionTree(text, m_parser));
        if (!usesGroupPage &&
            (text.Find(CString("grouppage")) >= 0 || text.Find(CString("grouptotalpage")) >= 0))
            usesGroupPage = 1;
    }
    ExpandBorderExpressions(p.expressions);

    p.colName = a.Dec("colname");
    p.colType = a.Str("coltype");
    p.colInfo = a.Dec("colinfo");
    p.format = a.Dec("format");
    const CString mask = a.Dec("mask");

    const XmlNode valueElement = Child(e, "ItemValue");
    if (valueElement.IsNull())
        Fail(ReportLoadError::MissingElement, Where(e) + CString(": the item has no ItemValue element."));
    const bool crossCell = p.type.Left(2) == CString("CR");
    // Texts keep their blanks and line breaks at both ends.
    const bool keepsBlanks = p.type == CString("TEXT") || p.type == CString("CELL") || crossCell;
    CString value = keepsBlanks ? XMLSupporter::GetNodeText(valueElement) : Text(valueElement);
    const uint64_t valueBytes = static_cast<uint64_t>(value.GetLength()) * sizeof(char16_t);
    if (valueBytes > kMaxItemTextBytes) {
        constexpr uint64_t kMiB = uint64_t{1} << 20;
        m_warnings.Add(
            Where(e) +
            CString::FromUtf8(": the item's value takes " + std::to_string((valueBytes + kMiB - 1) / kMiB) +
                              " MiB as text, more than the " + std::to_string(kMaxItemTextBytes / kMiB) +
                              " MiB a value may take; it is refused and left empty."));
        value = CString();
    }
    p.value = Decode(value, valueElement);
    if (crossCell && !p.value.IsEmpty() && !p.colName.IsEmpty())
        p.colName = p.value;

    p.thickness = a.Int("thickness", 1);
    p.lineType = a.Int("linetype", 0);
    p.lineDir = a.Int("linedir", 0);
    const int arrowStart = a.Int("arrowstarttype", 0);
    const int arrowEnd = a.Int("arrowendtype", 0);
    p.brightness = a.Int("brightness", 0);
    const int edgeType = a.Int("edgetype", 0);
    const int edgeWidth = a.Int("edgewidth", 0);
    const int index = a.Int("index", -1);
    const CString refItem = a.Str("refitem");
    const CString colRefItem = a.Str("crefitem");
    const CString rowRefItem = a.Str("rrefitem");
    const CString sort = a.Str("sort");
    p.linked = a.Bool("linked", 0);
    p.linkFileName = a.Dec("linkfilename");
    p.linkStyle = a.Str("linkstyle", CString("REPORT"));
    if (p.linkStyle == CString("SCRIPT")) {
        p.linkFileName.TrimRight();
        if (!p.linkFileName.IsEmpty() && p.linkFileName[p.linkFileName.GetLength() - 1] == u';')
            p.linkFileName = CString("'") + p.linkFileName + CString("'");
    }
    for (const XmlNode& arg : Children(e, "LinkArg"))
        p.linkArgs[Dec(arg, "name")] = Decode(Text(arg), arg);

    p.textDirection = a.Str("textdirection", CString("H"));
    const int textOrientation = a.Int("textdirection2", 0);
    const int htmlCodeProc = a.Bool("htmlcodeproc", 0);
    const int htmlCodeProcType = a.Int("htmlcodeproctype", 0);
    // A picture made from HTML takes its size from the box.
    if (htmlCodeProc == 1 && htmlCodeProcType == 1)
        p.autoSize = 0;

    const int borderIndex = a.Int("border", -1);
    const BorderInfoList& borders = form.GetBorderInfos();
    if (borderIndex < 0 || borderIndex >= static_cast<int>(borders.size()))
        Fail(ReportLoadError::BadIndex,
             Where(e) +
                 FormatString(CString(": border %d is out of range (the definition declares %d borders; "
                                      "every item needs one)."),
                              borderIndex, static_cast<int>(borders.size())));
    p.borders = borders[static_cast<size_t>(borderIndex)]->GetLineProperties();

    const ItemKind kind = KindOf(p.type);
    if (kind == ItemKind::None) {
        m_warnings.Add(Where(e) + CString(": the item type \"") + p.type.Left(32) +
                       CString("\" is unknown; the item is left out."));
        return nullptr;
    }
    if (!p.id.IsEmpty() && !m_itemIds.insert(p.id.ToUtf8()).second)
        m_warnings.Add(Where(e) + CString(": another item has the same id; both are kept."));
    if (TakesPictureSize(kind)) {
        p.originalSize = originalSize;
        p.fixedRate = fixedRate;
    }
    if (kind == ItemKind::Image && embedded) {
        CString path;
        const CMapStringToString* images = form.GetResourceImages();
        if (!images || !images->Lookup(p.value, path))
            path.Empty();
        p.value = path;
    }
    const CString checkValue = p.value;

    std::unique_ptr<CReportItem> item;
    switch (kind) {
    case ItemKind::Line: {
        auto line = std::make_unique<CLineItem>(std::move(p));
        line->SetArrowStartType(arrowStart);
        line->SetArrowEndType(arrowEnd);
        line->UpdateArrowSize();
        item = std::move(line);
        break;
    }
    case ItemKind::Rectangle: {
        auto rect = std::make_unique<CRectangleItem>(std::move(p));
        rect->SetEdgeType(edgeType);
        rect->SetEdgeWidth(edgeWidth);
        item = std::move(rect);
        break;
    }
    case ItemKind::Column:
    case ItemKind::UserColumn:
        if (kind == ItemKind::Column)
            item = std::make_unique<CColumnItem>(std::move(p));
        else
            item = std::make_unique<CUserColumnItem>(std::move(p));
        item->SetHtmlCodeProc(htmlCodeProc);
        item->SetHtmlCodeProcType(htmlCodeProcType);
        break;
    case ItemKind::MetaColumn: {
        const CString sqlId = a.Dec("sqlid");
        item = std::make_unique<CColumnItem>(std::move(p));
        item->SetType(CString("METACOLUMN"));
        item->SetSqlId(sqlId);
        break;
    }
    case ItemKind::Circle:
        item = std::make_unique<CCircleItem>(std::move(p));
        break;
    case ItemKind::Text:
        item = std::make_unique<CTextItem>(std::move(p));
        item->SetEditable(editable);
        break;
    case ItemKind::ImageColumn:
        item = std::make_unique<CImageColumnItem>(std::move(p));
        break;
    case ItemKind::Image: {
        auto image = std::make_unique<CImageItem>(std::move(p));
        image->SetEmbedded(embedded);
        item = std::move(image);
        break;
    }
    case ItemKind::CommonText:
        item = std::make_unique<CCommonTextItem>(std::move(p));
        break;
    case ItemKind::CommonImage:
        item = std::make_unique<CCommonImageItem>(std::move(p));
        break;
    case ItemKind::Argument:
        item = std::make_unique<CArgumentItem>(std::move(p));
        break;
    case ItemKind::BarCode: {
        // The barcode has no use for the line, column and picture values.
        ReportItemProps b;
        b.type = std::move(p.type);
        b.id = std::move(p.id);
        b.topLeft = p.topLeft;
        b.bottomRight = p.bottomRight;
        b.fgColor = p.fgColor;
        b.visible = p.visible;
        b.bgColor = p.bgColor;
        b.transparent = p.transparent;
        b.expressions = std::move(p.expressions);
        b.linked = p.linked;
        b.linkFileName = std::move(p.linkFileName);
        b.linkArgs = std::move(p.linkArgs);
        b.linkStyle = std::move(p.linkStyle);
        b.value = std::move(p.value);
        b.faceName = std::move(p.faceName);
        b.fontStyle = p.fontStyle;
        b.fontSize = p.fontSize;
        b.hAlign = p.hAlign;
        b.vAlign = p.vAlign;
        b.borders = std::move(p.borders);
        auto code = std::make_unique<CBarCodeItem>(std::move(b), barcode.props);
        ApplyBarcodeSettings(*code, barcode);
        item = std::move(code);
        break;
    }
    case ItemKind::Cell: {
        auto cell = std::make_unique<CCellItem>(std::move(p));
        cell->SetEditable(editable);
        cell->SetHtmlCodeProc(htmlCodeProc);
        cell->SetHtmlCodeProcType(htmlCodeProcType);
        cell->SetMerge(merge);
        cell->SetInitMergeExpr(initMergeExpr);
        item = std::move(cell);
        break;
    }
    case ItemKind::CrHeader:
        item = std::make_unique<CCRHeaderItem>(std::move(p));
        break;
    case ItemKind::CrSumHeader:
        item = std::make_unique<CCRSumHeaderItem>(std::move(p), index, refItem);
        break;
    case ItemKind::CrColumn:
        item = std::make_unique<CCRColumnItem>(std::move(p), index, sort);
        break;
    case ItemKind::CrRow:
        item = std::make_unique<CCRRowItem>(std::move(p), index, sort);
        break;
    case ItemKind::CrData:
        item = std::make_unique<CCRDataItem>(std::move(p), index, colRefItem, rowRefItem);
        break;
    case ItemKind::CrSum:
        item = std::make_unique<CCRSumItem>(std::move(p), index, colRefItem, rowRefItem);
        break;
    case ItemKind::CrTitle:
        item = std::make_unique<CCRTitleItem>(std::move(p), index, refItem);
        break;
    case ItemKind::CheckBox: {
        auto box = std::make_unique<CCheckBoxItem>(std::move(p));
        box->SetValue(CString());
        box->SetCheckValue(checkValue);
        item = std::move(box);
        break;
    }
    case ItemKind::None:
        return nullptr;
    }

    // The item's own style first: the runs of its text style default to it.
    item->SetStrike(strike);
    if (hasHighlight) {
        item->SetBackTransparent(0);
        item->SetHighlightColor(highlight);
    }
    item->SetSuperscript(superscript);
    item->SetSubscript(subscript);
    std::unique_ptr<CRichTextStyleInfo> richText;
    if (kind == ItemKind::Text || kind == ItemKind::Cell)
        richText = ReadTextStyle(e, *item);
    if (std::unique_ptr<CTextStyleExprInfo> exprs = ReadTextStyleExprs(e))
        item->SetTextStyleExprs(std::move(exprs));

    item->SetCommonFontRef(commonFontRef);
    item->SetLeftMargin(leftMargin);
    item->SetRightMargin(rightMargin);
    item->SetTopMargin(topMargin);
    item->SetBottomMargin(bottomMargin);
    item->SetLineSpace(lineSpace);
    item->SetWordWrap(wordWrap);
    item->SetTextSpace(textSpace);
    item->SetTextWidth(textWidth);
    item->SetAutoFit(autoFit);
    item->SetMinTextWidth(minTextWidth);
    item->SetCaption(caption);
    item->SetMask(mask);
    item->SetPageSkip(pageSkip);
    item->SetPreviewVisible(previewVisible);
    item->SetPrintVisible(printVisible);
    item->SetTextOrientation(textOrientation);
    item->SetUnderlineColor(underlineColor);
    item->SetStrikeColor(strikeColor);
    if (richText)
        item->SetRichTextStyle(std::move(richText));
    item->SetUsesGroupPage(usesGroupPage);
    return item;
}

std::unique_ptr<CReportItem> XMLManager::ReadGridCellItem(CReportForm& form, const XmlNode& e) {
    std::unique_ptr<CReportItem> item = ReadFormItems(form, e);
    const AttributeSet a(e);
    const int startRow = a.Int("startrowindex", -1);
    const int endRow = a.Int("endrowindex", -1);
    const int startCol = a.Int("startcolindex", -1);
    const int endCol = a.Int("endcolindex", -1);
    const int suppressing = a.Bool("issuppressing", 0);
    const int merge = a.Bool("ismerge", 0);
    // Only cells cover grid rows and columns; other kinds stay without a range.
    if (auto* cell = dynamic_cast<CCellItem*>(item.get())) {
        cell->SetStartRowIndex(startRow);
        cell->SetEndRowIndex(endRow);
        cell->SetStartColIndex(startCol);
        cell->SetEndColIndex(endCol);
        cell->SetSuppressing(suppressing);
        cell->SetMerge(merge);
    }
    return item;
}
