/*
 * Draws recorded text and HTML items, or hands them whole to a device that lays text out itself.
 * For such writers both item kinds start from TextEntryOf, add their text and cell value, and end
 * in DeviceAddTextEntry without drawing anything here. On a drawing device the background and
 * border come first, and RenderTextBox then sets the text. The document's font revision picks the
 * layout: 1 measures with a text engine in page units and passes it the scale for drawing, while
 * other values go to RenderTextBoxLines, which breaks lines only at line feeds.
 */
#include <cmath>
#include <memory>

#include "document/ZelHtmlItem.h"
#include "document/ZelRenderer.h"
#include "document/ZelTextItem.h"
#include "output/CellBorders.h"
#include "output/OutputDevice.h"
#include "output/ReportFont.h"
#include "output/RichTextSupporter.h"
#include "output/TextSupporter.h"
#include "output/ValueFormat.h"
#include "platform/CheckedCast.h"
#include "supporter/PagePlaceholders.h"

namespace {

// Looks for one character of the Hangul Syllables block: U+AC00 counts, while a lone letter such
// as U+3131 does not. Empty text gives false.
bool HasHangulSyllable(const CString& text) {
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] >= 0xAC00 && text[i] <= 0xD7AF)
            return true;
    return false;
}

// The value a spreadsheet cell of a recorded text holds and its kind:
// number columns go through their display text, and a number recorded as
// text becomes a number cell of its raw value.
void SetCellOfText(PageTextEntry& entry, const ZelItem& item, const CString& text) {
    entry.item.valueKind = item.cellType;
    entry.item.format = item.cellFormat;
    entry.cellFormat = item.cellFormat;
    // The cell type is tested first, so a number column formats the text shown even if the data
    // kind is NUMBER too. Only a cell of another type with NUMBER data changes its kind and takes
    // rawValue, because the shown text may already carry formatting.
    if (item.cellType == u"Number") {
        entry.cellValue = GetDisplayText(text, item.cellFormat, CString());
    } else if (item.dataKind == u"NUMBER") {
        entry.item.valueKind = CString(u"Number");
        entry.cellValue = GetDisplayText(item.rawValue, item.cellFormat, CString());
    } else {
        entry.cellValue = text;
    }
}

// The widths start at 1, so that an item with no border at all keeps one unit on each side.
struct SideWidths {
    int top = 1, bottom = 1, left = 1, right = 1;
};

// The text keeps the distance from the item's sides that the report's
// items lay their text out with: a side's thickness, and one unit for a
// side without a line of its own.
SideWidths SideWidthsOf(const IBorderLines* border) {
    SideWidths widths;
    if (!border)
        return widths;
    auto width = [border](const char* side) {
        BorderLine line;
        // A line of zero or negative thickness counts as no line. A border with only a top line of
        // 3 gives 3 for the top and 1 for the other three sides.
        if (!border->FindBorderLine(CString(side), line) || line.thickness <= 0)
            return 1;
        return line.thickness;
    };
    widths.top = width("T");
    widths.bottom = width("B");
    widths.left = width("L");
    widths.right = width("R");
    return widths;
}

} // namespace

namespace {

// The text is already laid out as recorded: every writer takes it as its
// text, its shown text and its lines alike.
void SetEntryText(PageTextEntry& entry, const CString& text) {
    entry.text = text;
    entry.shownText = text;
    entry.lines = text;
    entry.item.textLines = text;
}

} // namespace

// Builds the part of a writer's entry that text and HTML items share; the text, margins and cell
// value are left to the caller. The font and border ids are parameters because the item kinds hold
// them in members of their own. FillItemRecord runs first, so the values assigned after it stand.
// The border is kept as a pointer and not copied.
PageTextEntry ZelPageRenderer::TextEntryOf(const ZelItem& item, const CString& fontId,
                                           const CString& borderId, const EntryBox& box) {
    PageTextEntry entry;
    entry.box = box;
    ZelItemRecord& record = entry.item;
    FillItemRecord(record, item);
    record.fgColor = ColorOf(item.forecolorid, 0);
    record.bgColor = ColorOf(item.backcolorid, RGB(255, 255, 255));
    record.editable = item.iseditable ? 1 : 0;
    record.linked = item.linked ? 1 : 0;
    record.linkFileName = item.linkfileName;
    record.linkStyle = item.linkstyle;
    record.isPreview = item.ispreview ? 1 : 0;
    record.isPrint = item.isprint ? 1 : 0;
    record.borders = BorderOf(borderId);
    const ZelFontValues font = FontOf(fontId);
    record.fontName = font.face;
    record.fontStyle = font.style;
    record.fontSize = font.size;
    return entry;
}

void ZelPageRenderer::RenderTextItem(const ZelTextItem& item) {
    if (!IsItemVisible(item))
        return;
    const double X = item.x * scale;
    const double Y = BandShiftedY(item, item.y * scale);
    const double W = item.width * scale;
    const double H = item.height * scale;
    DeviceSetBkMode(dc, kind, TRANSPARENT);

    const IBorderLines* border = BorderOf(item.border);
    const SideWidths sides = SideWidthsOf(border);
    // Revision 1 keeps the text box in page units, since the engine is given the scale when it
    // draws; the other layout scales the box here. Only revision 1 takes the margins off the box:
    // a width of 100 with margins 2 and 3 and sides of 1 leaves 93.
    const bool revision = doc.GetFontRevision() == 1;
    double L, T, IW, IH;
    if (revision) {
        L = item.x + item.marginleft + sides.left;
        T = item.y + item.margintop + sides.top;
        IW = item.width - item.marginright - item.marginleft - sides.right - sides.left;
        IH = item.height - item.marginbottom - item.margintop - sides.bottom - sides.top + 1;
    } else {
        L = (item.x + sides.left) * scale;
        T = (item.y + sides.top) * scale;
        IW = (item.width - sides.right - sides.left) * scale;
        IH = (item.height - sides.bottom - sides.top + 1) * scale;
    }

    // Zero is a valid count and is used as given; only a negative one falls back to the
    // document's.
    const int pageCount = options.pageCount >= 0 ? options.pageCount : doc.GetPageCount();
    const CString text = ReplacePagePlaceholders(item.text, options.pageNumber, pageCount, options.complete);
    const ZelFontValues font = FontOf(item.fontid);
    const EntryMargins margins{static_cast<double>(item.marginleft), static_cast<double>(item.marginright),
                               static_cast<double>(item.margintop), static_cast<double>(item.marginbottom)};
    const IRichTextStyle* runs = item.runs.get();

    // A writer gets the unscaled margins and sizes together with the scaled box, and the border
    // travels inside the record. Returning here keeps the background, border and text from being
    // drawn a second time. The entry borrows the item's runs, so the item must outlive its use.
    if (!IsDrawingDevice()) {
        PageTextEntry entry = TextEntryOf(item, item.fontid, item.border, EntryBox{X, Y, W, H});
        ZelItemRecord& record = entry.item;
        record.hAlign = item.halign;
        record.vAlign = item.valign;
        record.underline = item.underlined;
        record.underlineColor = item.underlinecolor;
        record.strike = item.strike;
        record.strikeColor = item.strikecolor;
        record.textDirectionText = CString(item.textdirection ? u"H" : u"V");
        record.textDirection = item.textdirection2;
        record.leftMargin = item.marginleft;
        record.rightMargin = item.marginright;
        record.topMargin = item.margintop;
        record.bottomMargin = item.marginbottom;
        record.lineSpace = item.linespace;
        record.textSpace = item.textspace;
        record.textWidth = item.textwidth;
        record.wordWrap = item.iswordwrap;
        record.richTextStyle = runs;
        record.metaText = item.rawValue;
        record.columnType = item.dataKind;
        record.checkBox = item.ischeckbox;
        record.checkState = item.checkflag;
        record.highlightNone = item.nohighlight;
        record.highlightColor = item.highlight;
        record.superscript = item.superscript;
        record.subscript = item.subscript;
        record.textFlagA = item.lineheight;
        record.textFlagB = item.indent;
        entry.margins = margins;
        SetEntryText(entry, text);
        SetCellOfText(entry, item, text);
        DeviceAddTextEntry(dc, entry);
        return;
    }

    // The fill has to come before the border and the text, or it would cover them.
    if (!item.transparent)
        FillRect(X, Y, W, H, GetBrush(item.backcolorid));
    DrawBorder(X, Y, W, H, item.border);
    if (item.ischeckbox) {
        const double S = 12 * scale;
        const double B = (T + IH * 0.5) * scale - S * 0.5;
        CPen pen(PS_SOLID, 2, RGB(0x40, 0x40, 0x40));
        CPen* old = DeviceSelectPen(dc, kind, &pen);
        DrawThickRect(dc, X, B, S, S, 0, 2);
        // The tick is two strokes within the 12-unit square: from (3, 5) down to (5, 9), then up
        // to (9, 2), each offset scaled before it is converted.
        if (item.checkflag) {
            const int x1 = TruncUnit(X + 3 * scale), y1 = TruncUnit(B + 5 * scale);
            const int x2 = TruncUnit(X + 5 * scale), y2 = TruncUnit(B + 9 * scale);
            const int x3 = TruncUnit(X + 9 * scale), y3 = TruncUnit(B + 2 * scale);
            DrawThickLine(dc, x1, y1, x2, y2, 1, 0);
            DrawThickLine(dc, x2, y2, x3, y3, 1, 0);
        }
        // The pen is a local object, so the former one is selected again before it is destroyed.
        if (old)
            DeviceSelectPen(dc, kind, old);
        L += 14;
        IW -= 14;
    }

    TextBox box;
    box.left = L;
    box.top = T;
    box.width = IW;
    box.height = IH;
    box.text = text;
    box.hAlign = item.halign;
    box.vAlign = item.valign;
    box.font = font;
    box.color = ColorOf(item.forecolorid, 0);
    box.underline = item.underlined;
    box.strike = item.strike;
    box.underlineColor = item.underlinecolor;
    box.strikeColor = item.strikecolor;
    box.lineSpace = item.linespace;
    box.textSpace = item.textspace;
    box.textWidth = item.textwidth;
    box.wordWrap = item.iswordwrap;
    box.direction = item.textdirection2;
    box.noHighlight = item.nohighlight;
    box.highlight = item.highlight;
    box.superscript = item.superscript;
    box.subscript = item.subscript;
    box.lineHeight = item.lineheight;
    box.indent = item.indent;
    box.runs = runs;
    // Lets RenderTextBox mark the find text in this box; without a find text it has no effect.
    box.marks = true;
    RenderTextBox(box);
}

void ZelPageRenderer::RenderTextBox(const TextBox& box) {
    if (box.text.IsEmpty())
        return;
    if (doc.GetFontRevision() != 1) {
        RenderTextBoxLines(box);
        return;
    }
    // With fallback fonts the engine finds faces for missing characters itself, so the item's face
    // stays. Without them the whole face may have to be swapped for PDF.
    const CString face = options.fallbackFonts ? box.font.face : PdfFaceOf(box);
    DeviceSetTextColor(dc, kind, box.color);

    CDC* measuring = DeviceMeasuringDC(dc);
    LOGFONTW lf;
    FillLogFont(lf, -box.font.size, face, box.font.style);
    // A width of 100 leaves lfWidth to the font's own proportions. Otherwise it is that share of
    // half the size: size 10 at 80 percent gives 10 * 0.5 * 0.8 = 4.
    if (box.textWidth != 100)
        lf.lfWidth = platform::SaturatingCast<LONG>(box.font.size * 0.5 * box.textWidth / 100.0);
    auto owned = std::make_unique<CFont>();
    owned->CreateFontIndirect(&lf);
    // The raw pointer is taken before ownership is passed on, because Measure and DrawInRect still
    // need the font. The selection is declared before the engine, so it is destroyed after it.
    CFont* font = owned.get();
    FontSelection measuringFont;
    BeginFontSelection(measuringFont, measuring, std::move(owned));

    std::unique_ptr<ZelTextSupporter> engine;
    const CString& text = box.text;
    // A run list without any styles is drawn as plain text.
    if (box.runs && box.runs->GetStyleCount() >= 1)
        engine = std::make_unique<RichTextSupporter>(text.GetString(), text.GetLength(), box.lineSpace,
                                                     box.textSpace, box.runs);
    else
        engine = std::make_unique<TextSupporter>(text.GetString(), text.GetLength(), box.lineSpace,
                                                 box.textSpace, 0, 0);
    engine->widthPercent = box.textWidth;
    engine->orientation = box.direction;
    engine->transparent = box.noHighlight;
    engine->highlightColour = box.highlight;
    engine->superscript = box.superscript;
    engine->subscript = box.subscript;
    engine->minLineHeight = box.lineHeight;
    engine->indent = box.indent;
    engine->strikeColour = box.strikeColor;
    engine->underlineColour = box.underlineColor;
    engine->scriptFonts = options.fallbackFonts;
    if (box.marks && !options.findText.IsEmpty())
        engine->SetSearchText(options.findText, 0, 0);
    // Measure comes after every layout setting and before DrawInRect, so that line breaks are
    // worked out with the same values the text is drawn with.
    engine->Measure(measuring, font, static_cast<float>(box.font.size));

    // The right and bottom edges are converted from the sums, not from the width and height alone,
    // so that two boxes that meet in page units still share an edge.
    const int left = TruncUnit(box.left), top = TruncUnit(box.top);
    const CRect rect(left, top, TruncUnit(box.left + box.width), TruncUnit(box.top + box.height));
    FontSelection pdfFont;
    // The measuring font was selected into the measuring context; a PDF device needs the font
    // selected on itself as well, before the engine draws.
    if (kind == kDevicePdf) {
        BeginFontSelection(pdfFont, dc, CreateReportFont(face, box.font.style, box.font.size, 0));
        AttachPdfDevice(dc, engine.get(), kind);
    }
    engine->DrawInRect(dc, rect, font, box.hAlign, box.vAlign, box.underline, box.strike,
                       static_cast<float>(scale), 1, box.wordWrap);
    // Hits are appended, so one vector can gather those of several text boxes.
    if (options.findHits)
        options.findHits->insert(options.findHits->end(), engine->hitRects.begin(), engine->hitRects.end());
}

// All three conditions must hold for a swap: a PDF device, a known font name and a Hangul syllable
// in the text. Both layouts ask here, so they agree on the face.
CString ZelPageRenderer::PdfFaceOf(const TextBox& box) const {
    // The PDF base faces have no Hangul glyphs.
    if (kind == kDevicePdf && IsKnownFontName(box.font.face) && HasHangulSyllable(box.text))
        return CString(u"굴림체");
    return box.font.face;
}

void ZelPageRenderer::RenderTextBoxLines(const TextBox& box) {
    DeviceSetTextColor(dc, kind, box.color);
    // Alignment 3 is drawn as left alignment in this layout.
    const int hAlign = box.hAlign == 3 ? 0 : box.hAlign;
    // From scale 1 upwards half a unit is added before conversion: size 9 at 1.5 gives 14.0, while
    // at 0.5 it stays 4.5.
    const double h = box.font.size * scale + (scale >= 1 ? 0.5 : 0);
    const int lineHeight = std::abs(TruncUnit(h));
    FontSelection selection;
    // Lines of the older text layout have no per-character fallback: a base
    // face is swapped whole as in the newer one, or its Hangul is lost.
    BeginFontSelection(selection, dc, CreateReportFont(PdfFaceOf(box), box.font.style, TruncUnit(h), 0));
    // Zeroed first, so that ascent and descent are 0 if the device fills nothing in.
    TEXTMETRICW metrics{};
    DeviceGetTextMetrics(dc, kind, &metrics);
    const int descent = metrics.tmDescent;
    const int ascent = metrics.tmAscent;

    CString rest = box.text;
    rest.Remove(u'\r');
    int feeds = 0;
    for (int i = 0; i < rest.GetLength(); ++i)
        feeds += rest[i] == u'\n' ? 1 : 0;
    // The height left over once every line has its place. A box of 50 with two lines of 14 leaves
    // 22; with a descent of 3 the first baseline is at 11 when top-aligned, 22 when centred and 33
    // when bottom-aligned. Text taller than the box makes this negative, so centred and
    // bottom-aligned text starts higher than top-aligned text would.
    const double free = box.height - (feeds + 1.0) * lineHeight;
    double y = 0;
    switch (box.vAlign) {
    case 0:
        y = lineHeight - descent;
        break;
    case 1:
        y = free * 0.5 + lineHeight - descent;
        break;
    case 2:
        y = free + lineHeight - descent;
        break;
    default:
        break;
    }
    CPen pen(PS_SOLID, 1, box.color);
    CPen* oldPen = DeviceSelectPen(dc, kind, &pen);
    // An empty line between two feeds draws nothing but still moves y down. A feed at the very end
    // was counted above yet starts no further line here.
    while (!rest.IsEmpty()) {
        const int end = rest.Find(u'\n');
        CString line = end < 0 ? rest : rest.Left(end);
        rest = end < 0 ? CString() : rest.Mid(end + 1);
        // The width is taken before trimming, so trailing spaces still shift centred and
        // right-aligned lines, while the underline and strike below cover only the trimmed text.
        const int width = DeviceGetTextExtent(dc, kind, line).cx;
        double offset = 0;
        if (hAlign == 1)
            offset = (box.width - width) * 0.5;
        else if (hAlign == 2)
            offset = box.width - width;
        line.TrimRight();
        const int x = TruncUnit(box.left + offset);
        const int baseline = TruncUnit(box.top + y);
        // The text is placed by its top edge, hence the ascent is taken off the baseline.
        DeviceTextOut(dc, kind, x, baseline - ascent, line);
        const int drawn = DeviceGetTextExtent(dc, kind, line).cx;
        if (box.underline) {
            DeviceMoveTo(dc, x, baseline + 2, kind);
            DeviceLineTo(dc, x + drawn, baseline + 2, kind);
        }
        if (box.strike) {
            // About mid-height of the ascent: with an ascent of 12 the stroke runs 4 units above
            // the baseline.
            const int strikeY = baseline - ascent + ascent / 2 + 2;
            DeviceMoveTo(dc, x, strikeY, kind);
            DeviceLineTo(dc, x + drawn, strikeY, kind);
        }
        y += lineHeight;
    }
    // The local pen must be out of the device before it is destroyed on return.
    if (oldPen)
        DeviceSelectPen(dc, kind, oldPen);
}

void ZelPageRenderer::RenderHtmlItem(const ZelHtmlItem& item) {
    if (!IsItemVisible(item))
        return;
    DeviceSetBkMode(dc, kind, TRANSPARENT);
    const double X = item.x * scale, Y = item.y * scale, W = item.width * scale, H = item.height * scale;
    const CString& html = item.content;

    if (!IsDrawingDevice()) {
        // Every writer takes the markup as a plain top-left cell text.
        PageTextEntry entry = TextEntryOf(item, item.fontid, item.border, EntryBox{X, Y, W, H});
        SetEntryText(entry, html);
        entry.item.valueKind = item.cellType;
        // A number column has no number in its markup to show.
        entry.cellValue =
            item.cellType == u"Number" ? GetDisplayText(CString(), item.cellFormat, CString()) : html;
        DeviceAddTextEntry(dc, entry);
        return;
    }

    if (!item.transparent)
        FillRect(X, Y, W, H, GetBrush(item.backcolorid));
    DrawBorder(X, Y, W, H, item.border);
    for (const auto& part : item.parts) {
        // The type name alone decides the unchecked cast, so a name must belong to its class.
        // Parts with other names are passed over.
        const CString& type = part->GetTypeName();
        if (type == u"ZelHtmlRect") {
            // Part positions count from the page, not from the item, so the item's x and y are not
            // added.
            const auto& rect = static_cast<const ZelHtmlRect&>(*part);
            CBrush brush(static_cast<COLORREF>(rect.color));
            FillRect(rect.x * scale, rect.y * scale, rect.width * scale, rect.height * scale, &brush);
        } else if (type == u"ZelHtmlLine") {
            const auto& line = static_cast<const ZelHtmlLine&>(*part);
            CPen pen(PS_SOLID, 1, static_cast<COLORREF>(line.color));
            CPen* old = DeviceSelectPen(dc, kind, &pen);
            // A line part holds its start and its extent to the end point.
            DrawThickLine(dc, line.x * scale, line.y * scale, (line.x + line.width) * scale,
                          (line.y + line.height) * scale, 1, 0);
            if (old)
                DeviceSelectPen(dc, kind, old);
        } else if (type == u"ZelHtmlText") {
            const auto& run = static_cast<const ZelHtmlText&>(*part);
            TextBox box;
            box.left = run.x;
            box.top = run.y;
            box.width = run.width;
            box.height = run.height;
            box.text = run.text;
            box.hAlign = run.halign;
            box.vAlign = run.valign;
            // An empty name keeps the face a new TextBox starts with.
            if (!run.fontName.IsEmpty())
                box.font.face = run.fontName;
            box.font.style = run.fontStyle;
            box.font.size = run.fontSize;
            box.color = static_cast<COLORREF>(run.color);
            box.underline = run.underlined;
            RenderTextBox(box);
        }
    }
}
