/*
 * Turns the records of report items into page items: the fonts, colours, lines and borders are
 * registered with the root, the ids it returns are stored in the item, and Record puts the item on
 * the current page or, between AddChart and EndChart, on that chart. AddHtml leaves a pointer to
 * its item behind for the HTML calls that follow, so it has to come before them. For pages with
 * one writer, a small memo answers repeated fonts, borders and colours without asking the root,
 * and items outside charts skip the page's id lists.
 */
#include "document/ZelRecordingCDC.h"

#include "chart/CChart.h"

#include "document/ZelBarcodeItem.h"
#include "document/ZelDoc.h"
#include "document/ZelHtmlItem.h"
#include "document/ZelImageItem.h"
#include "document/ZelShapeItem.h"
#include "document/ZelTextItem.h"
#include "output/CellBorders.h"

namespace {

// The runs are the caller's; the item keeps a copy of its own.
std::unique_ptr<CRichTextStyleInfo> CopyRuns(const IRichTextStyle* style) {
    // An item without rich text keeps a null pointer, not an empty run list.
    if (!style)
        return nullptr;
    auto runs = std::make_unique<CRichTextStyleInfo>();
    runs->m_defaults = style->GetDefaults();
    for (int i = 0; i < style->GetStyleCount(); ++i)
        runs->AddStyle(style->GetStyle(i));
    return runs;
}

// A line keeps its start and its extent to the end point.
template <class Part>
std::unique_ptr<Part> MakeHtmlPart(int x, int y, int width, int height, COLORREF color) {
    auto part = std::make_unique<Part>();
    part->x = x;
    part->y = y;
    part->width = width;
    part->height = height;
    part->color = static_cast<int>(color);
    return part;
}

constexpr size_t kMemoEntries = 8;

// Keeps the entry in a memo of a few: appended while there is room, else
// in the place of the oldest.
template <class Entry> const Entry& Remember(std::vector<Entry>& memo, size_t& next, Entry entry) {
    // While the memo grows, next stays 0. The ninth entry then overwrites slot 0 and moves next to
    // 1, the tenth overwrites slot 1, and after slot 7 it wraps to 0. The returned reference holds
    // only until the next call on the same memo, so callers copy the id out at once.
    if (memo.size() < kMemoEntries) {
        memo.push_back(std::move(entry));
        return memo.back();
    }
    Entry& slot = memo[next];
    next = (next + 1) % memo.size();
    slot = std::move(entry);
    return slot;
}

} // namespace

ZelRecordingCDC::ZelRecordingCDC(ZelDoc* root, CDC* measuring) : ZelCDC(measuring), m_root(root) {}

ZelRecordingCDC::~ZelRecordingCDC() = default;

// Item is deduced from the page method alone, because type_identity_t keeps the first argument out
// of deduction. That lets a pointer to a ZelRectangleItem convert to the ZelShapeItem pointer that
// AddShapeItem takes.
template <class Item>
void ZelRecordingCDC::Record(std::type_identity_t<std::unique_ptr<Item>> item,
                             void (ZelPage::*add)(std::unique_ptr<Item>)) {
    if (!item)
        return;
    ZelPage& page = Page();
    if (LeanItem())
        page.items.Add(std::move(item));
    else
        (page.*add)(std::move(item));
    // A chart's item goes through the page first so that its ids are listed there, and is then
    // taken off the end again. With three items on the page, the new one is at index 3 and
    // RemoveAt(3) hands it to the chart, leaving the page's three as they were.
    if (m_target == 1 && m_currentChart && page.items.GetCount() > 0)
        m_currentChart->items.Add(page.items.RemoveAt(page.items.GetCount() - 1));
}

ZelPage& ZelRecordingCDC::Page() {
    // The page is asked for on each call, so recording follows the root when its current page
    // changes.
    ZelPage* page = m_root->GetCurrentPage();
    return page ? *page : *m_root->AddPage();
}

// Writes transparent and iseditable from the record, so AddHtml, AddImage and AddLine set their
// fixed values after this call; set earlier, they would be overwritten.
void ZelRecordingCDC::FillCommon(ZelItem& item, const ZelItemRecord& record) const {
    item.doc = m_root;
    item.id = record.id;
    item.x = TruncUnit(record.x);
    item.y = TruncUnit(record.y);
    item.width = TruncUnit(record.width);
    item.height = TruncUnit(record.height);
    item.transparent = record.transparent != 0;
    item.iseditable = record.editable != 0;
    item.linked = record.linked != 0;
    item.linkfileName = record.linkFileName;
    // Cleared first, so a record without link arguments leaves the item with none.
    item.linkargs.clear();
    if (record.linkArgs)
        for (const auto& [key, value] : *record.linkArgs)
            item.linkargs[key] = value;
    item.linkstyle = record.linkStyle;
    item.ispreview = record.isPreview != 0;
    item.isprint = record.isPrint != 0;
    item.bandtype = record.bandPlacement;
}

CString ZelRecordingCDC::MakeBorderKey(const IBorderLines* borders) {
    // The sides a border resource has, in its order ("T", "B", "L", "R",
    // "DD", "DU"), each registered in that order; every drawn text asks for
    // its six sides, which the map answers in one pass.
    static constexpr BorderSide kSides[] = {BorderSide::Top,          BorderSide::Bottom,
                                            BorderSide::Left,         BorderSide::Right,
                                            BorderSide::DiagonalDown, BorderSide::DiagonalUp};
    CString sides[6];
    if (borders) {
        BorderSideLines found;
        borders->FindBorderSides(found);
        // A side that is not found keeps its empty string. With only a top line, its colour is
        // registered first, since the line style needs the colour's id, then the style, whose id
        // lands in sides[0].
        for (int i = 0; i < 6; ++i)
            if (const BorderLine* line = found.Find(kSides[i]))
                sides[i] = m_root->AddLine(line->type, line->thickness, m_root->AddColor(line->color));
    }
    // sides[i] belongs to kSides[i], so that array and these arguments have to change together.
    return m_root->AddBorder(sides[0], sides[1], sides[2], sides[3], sides[4], sides[5]);
}

// The font and border ids go out by reference because the item kinds name the border field
// differently: border in text and HTML items, borderid in barcodes.
void ZelRecordingCDC::RegisterTextLook(ZelItem& item, const ZelItemRecord& record, CString& fontId,
                                       CString& borderId) {
    if (!m_pagesForOneWriter) {
        fontId = m_root->AddFont(record.fontName, record.fontStyle, record.fontSize);
        borderId = MakeBorderKey(record.borders);
        item.forecolorid = m_root->AddColor(record.fgColor);
        item.backcolorid = m_root->AddColor(record.bgColor);
        return;
    }
    // The same resources in the same order as above: a miss registers what
    // the root does not hold yet exactly as the plain calls do.
    LookMemo& memo = m_memo;
    const LookMemo::Font* font = nullptr;
    // Name, style and size must all match; the two numbers are compared before the string.
    for (const LookMemo::Font& known : memo.fonts)
        if (known.style == record.fontStyle && known.size == record.fontSize &&
            known.name == record.fontName) {
            font = &known;
            break;
        }
    if (font == nullptr)
        font = &Remember(memo.fonts, memo.nextFont,
                         LookMemo::Font{record.fontName, record.fontStyle, record.fontSize,
                                        m_root->AddFont(record.fontName, record.fontStyle, record.fontSize)});
    fontId = font->id;
    // Font, border, foreground, background is the order of the plain path too; swapping calls
    // would change the order in which new resources reach the root.
    borderId = BorderKeyOf(record.borders);
    item.forecolorid = ColorIdOf(record.fgColor);
    item.backcolorid = ColorIdOf(record.bgColor);
}

CString ZelRecordingCDC::BorderKeyOf(const IBorderLines* borders) {
    LookMemo& memo = m_memo;
    BorderSideLines found;
    if (borders)
        borders->FindBorderSides(found);
    auto same = [&](const LookMemo::Border& known) {
        // Keeps a null map apart from a map without sides, though both lead to six empty sides.
        if (known.given != (borders != nullptr))
            return false;
        // Lines are compared only for sides that were found, and a side found in just one of the
        // two is already a difference.
        for (size_t i = 0; i < found.found.size(); ++i)
            if (found.found[i] != known.sides.found[i] ||
                (found.found[i] && !(found.lines[i] == known.sides.lines[i])))
                return false;
        return true;
    };
    for (const LookMemo::Border& known : memo.borders)
        if (same(known))
            return known.id;
    // Only a miss reaches MakeBorderKey, which goes through the map once more and registers what
    // is new.
    return Remember(memo.borders, memo.nextBorder,
                    LookMemo::Border{borders != nullptr, found, MakeBorderKey(borders)})
        .id;
}

// For black text on white, the first item asks the root for two colours and the next item with the
// same pair for none, as long as both are still among the last eight remembered.
CString ZelRecordingCDC::ColorIdOf(COLORREF color) {
    LookMemo& memo = m_memo;
    for (const auto& [known, id] : memo.colors)
        if (known == color)
            return id;
    return Remember(memo.colors, memo.nextColor, std::pair<COLORREF, CString>(color, m_root->AddColor(color)))
        .second;
}

void ZelRecordingCDC::AddText(const ZelItemRecord& record) {
    AddTextItem(record, record.textLines);
}

void ZelRecordingCDC::AddTextItem(const ZelItemRecord& record, const CString& textLines) {
    auto item = std::make_unique<ZelTextItem>();
    RegisterTextLook(*item, record, item->fontid, item->border);
    FillCommon(*item, record);
    item->text = textLines;
    item->halign = record.hAlign;
    item->valign = record.vAlign;
    item->underlined = record.underline;
    item->underlinecolor = record.underlineColor;
    item->strike = record.strike;
    item->strikecolor = record.strikeColor;
    // Only the exact text "H" gives 1; anything else, an empty text included, gives 0.
    item->textdirection = record.textDirectionText == u"H" ? 1 : 0;
    item->textdirection2 = record.textDirection;
    item->marginleft = record.leftMargin;
    item->marginright = record.rightMargin;
    item->margintop = record.topMargin;
    item->marginbottom = record.bottomMargin;
    item->linespace = record.lineSpace;
    item->textspace = record.textSpace;
    item->textwidth = record.textWidth;
    item->iswordwrap = record.wordWrap;
    item->runs = CopyRuns(record.richTextStyle);
    // A text drawn over a chart is not lean, so it keeps these fields even on pages for one
    // writer.
    if (!LeanItem()) {
        item->cellType = record.valueKind;
        item->cellFormat = record.format;
        item->rawValue = record.metaText;
        item->dataKind = record.columnType;
    }
    // Without a check box both fields keep the item's own defaults, whatever state the record
    // carries.
    if (record.checkBox != 0) {
        item->ischeckbox = record.checkBox;
        item->checkflag = record.checkState;
    }
    item->nohighlight = record.highlightNone;
    item->highlight = record.highlightColor;
    item->superscript = record.superscript;
    item->subscript = record.subscript;
    item->lineheight = record.textFlagA;
    item->indent = record.textFlagB;
    Record(std::move(item), &ZelPage::AddTextItem);
}

void ZelRecordingCDC::AddHtml(const ZelItemRecord& record) {
    auto item = std::make_unique<ZelHtmlItem>();
    RegisterTextLook(*item, record, item->fontid, item->border);
    FillCommon(*item, record);
    item->iseditable = false;
    item->halign = record.hAlign;
    item->valign = record.vAlign;
    // Taken before the move empties the pointer. The item itself stays where it is in memory while
    // ownership passes on, so this remains usable as long as the page or chart keeps the item.
    m_currentHtml = item.get();
    Record(std::move(item), &ZelPage::AddHtmlItem);
}

void ZelRecordingCDC::AppendNote(const CString& text) {
    // Each call replaces the content; earlier text is not kept.
    if (m_currentHtml)
        m_currentHtml->content = text;
}

void ZelRecordingCDC::AddHtmlLine(int x1, int y1, int x2, int y2, COLORREF color) {
    // A line from (50, 0) to (10, 20) is stored as x 50, y 0, width -40, height 20. The sign
    // carries the direction, so the extent must not be made positive.
    if (m_currentHtml)
        m_currentHtml->AddPart(MakeHtmlPart<ZelHtmlLine>(x1, y1, x2 - x1, y2 - y1, color));
}

void ZelRecordingCDC::AddHtmlRect(int x, int y, int width, int height, COLORREF color) {
    if (m_currentHtml)
        m_currentHtml->AddPart(MakeHtmlPart<ZelHtmlRect>(x, y, width, height, color));
}

void ZelRecordingCDC::AddHtmlText(int x, int y, int width, int height, COLORREF color, const CString& text,
                                  const CString& face, int style, int size, int underline, int hAlign,
                                  int vAlign) {
    if (!m_currentHtml)
        return;
    auto part = MakeHtmlPart<ZelHtmlText>(x, y, width, height, color);
    part->text = text;
    part->fontName = face;
    part->fontStyle = style;
    part->fontSize = size;
    part->underlined = underline;
    part->halign = hAlign;
    part->valign = vAlign;
    m_currentHtml->AddPart(std::move(part));
}

bool ZelRecordingCDC::AddImage(const ZelItemRecord& record, std::shared_ptr<const CxImage> picture) {
    // Answers true because skipping a picture on purpose is not a failure to add it.
    if (!m_recordPictures)
        return true;
    auto item = std::make_unique<ZelImageItem>();
    FillCommon(*item, record);
    item->transparent = false;
    // Two pictures of one item on one page differ in their source text.
    const CString key = record.id + record.pictureName;
    // An item "Pic1" with the picture name "logo" gets the key "Pic1logo". Given a picture, the
    // root receives a fresh copy of it, otherwise just the name. Both calls pass the item's
    // truncated size, so FillCommon has to run before them.
    CString answered;
    if (picture)
        answered =
            m_root->AddPicture(key, record.pictureName, std::make_unique<CxImage>(*picture), item->width,
                               item->height, record.originalSize != 0, record.fixedRate != 0);
    else
        answered = m_root->AddImage(key, record.pictureName, item->width, item->height,
                                    record.originalSize != 0, record.fixedRate != 0);
    const bool added = answered == key;
    if (!added)
        m_root->NoteLookupFailure(CString(kCannotAddImageMessage));
    // The item refers to its own key even when the root answered with another; the return value
    // and the noted message tell the caller.
    item->imageid = key;
    item->borderid = MakeBorderKey(record.borders);
    item->halign = record.hAlign;
    item->valign = record.vAlign;
    Record(std::move(item), &ZelPage::AddImageItem);
    return added;
}

void ZelRecordingCDC::AddLine(const ZelItemRecord& record) {
    auto item = std::make_unique<ZelLineItem>();
    // The colour comes first because its id is part of the line style.
    const CString color = m_root->AddColor(record.fgColor);
    item->lineid = m_root->AddLine(record.lineType, record.thickness, color);
    FillCommon(*item, record);
    // A line sets no background id here, and ZelPage::AddShapeItem lists a background only when
    // the id is not empty.
    item->transparent = true;
    item->linedir = record.direction;
    item->arrowstarttype = record.arrowStart;
    item->arrowendtype = record.arrowEnd;
    Record(std::move(item), &ZelPage::AddShapeItem);
}

// Rectangles and circles: outlined in the line colour, filled with the
// background colour.
template <class Shape> std::unique_ptr<Shape> ZelRecordingCDC::MakeClosedShape(const ZelItemRecord& record) {
    auto item = std::make_unique<Shape>();
    // New resources reach the root in the order line colour, background, line style.
    const CString color = m_root->AddColor(record.fgColor);
    item->backcolorid = m_root->AddColor(record.bgColor);
    item->lineid = m_root->AddLine(record.lineType, record.thickness, color);
    FillCommon(*item, record);
    return item;
}

void ZelRecordingCDC::AddRect(const ZelItemRecord& record) {
    std::unique_ptr<ZelRectangleItem> item = MakeClosedShape<ZelRectangleItem>(record);
    item->edgetype = record.edgeType;
    item->edgewidth = record.edgeWidth;
    Record(std::move(item), &ZelPage::AddShapeItem);
}

void ZelRecordingCDC::AddEllipse(const ZelItemRecord& record) {
    Record(MakeClosedShape<ZelCircleItem>(record), &ZelPage::AddShapeItem);
}

void ZelRecordingCDC::AddBarcode(const ZelItemRecord& record, const ZelBarcodeRecord& barcode) {
    auto item = std::make_unique<ZelBarcodeItem>();
    RegisterTextLook(*item, record, item->fontid, item->borderid);
    // The text colour is the barcode's own, apart from the record's foreground, and is asked of
    // the root directly, not through the memo.
    item->fontcolorid = m_root->AddColor(barcode.textColor);
    FillCommon(*item, record);
    item->type = barcode.type;
    item->subtype = barcode.subtype;
    item->rotate = barcode.rotation;
    item->value = barcode.value;
    item->halign = record.hAlign;
    item->valign = record.vAlign;
    item->textvisible = barcode.textVisible != 0;
    item->barwidthscale = barcode.barWidthScale;
    item->barheightscale = barcode.barHeightScale;
    item->barheightoption = barcode.barHeightOption;
    item->qrcodeerrorcorrection = barcode.qrErrorCorrection;
    item->qrcodecellsize = barcode.qrCellSize;
    item->codabarstartchar = barcode.codabarStart;
    item->codabarstopchar = barcode.codabarStop;
    item->codabarchecksum = barcode.codabarChecksum;
    item->checksum = barcode.checksum != 0;
    item->encodemode = barcode.encoding;
    item->datamatrixcellsize = barcode.dataMatrixCellSize;
    item->isgs1 = barcode.gs1 != 0;
    item->maxicodemode = barcode.maxiCodeMode;
    item->pdfcolumns = barcode.pdfColumns;
    item->isautoscale = barcode.autoScale != 0;
    Record(std::move(item), &ZelPage::AddBarcodeItem);
}

int ZelRecordingCDC::AddChart(std::unique_ptr<ZelChartComponent> chart) {
    // A null chart changes nothing: a chart already being recorded stays the target.
    if (!chart)
        return m_target;
    // Kept before the move, as the page owns the component from the next line on. A second chart
    // added without EndChart simply takes over as the target.
    m_currentChart = chart.get();
    Page().AddChartComponent(std::move(chart));
    m_target = 1;
    return m_target;
}

int ZelRecordingCDC::AddChart(const ZelChartRecord& record, std::unique_ptr<CObject> chart) {
    auto component = std::make_unique<ZelChartComponent>();
    component->doc = m_root;
    component->id = record.id;
    component->x = record.x;
    component->y = record.y;
    component->width = record.width;
    component->height = record.height;
    component->linked = record.linked != 0;
    component->linkfilename = record.linkFileName;
    if (record.linkArgs) {
        for (const auto& [name, value] : *record.linkArgs)
            component->linkargs[name] = value;
    }
    component->linkstyle = record.linkStyle;
    // The cast is tried before release(), so a chart of another kind is still owned by the
    // parameter and deleted on return, and the component goes on the page without a live chart. On
    // success ownership passes to liveChart.
    if (auto* live = dynamic_cast<IChartModel*>(chart.get())) {
        chart.release();
        component->liveChart.reset(live);
        // The document keeps the chart as its mirror; the copy stays for
        // drawing the page while it is held in memory.
        if (const auto* model = dynamic_cast<const CChart*>(live))
            component->chart = ZelChart::Capture(m_root, &Page(), *model);
    }
    return AddChart(std::move(component));
}

int ZelRecordingCDC::EndChart() {
    m_currentChart = nullptr;
    // From here on items stay on the page again; the chart component itself remains there with
    // what was drawn on it.
    m_target = 0;
    return m_target;
}

void ZelRecordingCDC::AddNoteLine(const CString& text) {
    // "a" and then "b" give "a\nb", with no break before the first line. An empty first line
    // leaves the note empty, so the next line replaces it and no blank line appears.
    if (m_note.IsEmpty())
        m_note = text;
    else
        m_note = FormatString(u"%s\n%s", m_note, text);
}
