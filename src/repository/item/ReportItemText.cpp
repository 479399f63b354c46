#include <algorithm>
#include <cstdint>
#include <memory>

#include "output/OutputDevice.h"
#include "output/ReportFont.h"
#include "output/RichTextSupporter.h"
#include "output/TextSupporter.h"
#include "platform/FontEngine.h"
#include "repository/item/CReportItem.h"
#include "repository/item/ItemTextLayout.h"
#include "repository/item/WriterTextLayouts.h"

namespace {

// The writer that takes an item's text as wrapped lines instead of having it
// drawn (the recording device context and every document and sheet writer);
// null for the others.
ExportCDC* TextLineWriter(CDC* dc) {
    return DeviceTextLineHabits(dc).takesItemText ? DeviceWriter(dc) : nullptr;
}

// Hands the writer the lines of a layout: each wrapped line on its own
// where the writer takes them so, else the placed text whole (all of it when
// nothing was placed). Returns the characters placed, -1 when the engine
// laid nothing out.
int PutWriterTextLayout(ExportCDC& writer, const CDC* dc, const WriterTextLayout& layout,
                        const CString& text) {
    if (!layout.laidOut)
        return -1;
    if (DeviceTextLineHabits(dc).takesWrappedLines && layout.placed > 0) {
        const std::u16string_view all = text.View();
        // Each line goes through one buffer that keeps its room.
        thread_local CString line;
        for (const auto& [from, to] : layout.lines) {
            line.Str().assign(all.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
            writer.AppendTextLine(line);
        }
        writer.SetWrappedLinePitch(layout.lines.empty() ? 0.0f : layout.pitch);
        return layout.placed;
    }
    // All of it, without a copy, when everything was placed.
    writer.AppendTextLine(layout.placed < 1 || layout.placed >= text.GetLength() ? text
                                                                                 : text.Left(layout.placed));
    return layout.placed;
}

bool HtmlHandledElsewhere(const CReportItem& item) {
    return item.GetHtmlCodeProc() == 1 && item.GetHtmlCodeProcType() == 1;
}

} // namespace

int CReportItem::GetBorderWidth(const CString& side) const {
    auto it = GetBorders().find(side);
    return it == GetBorders().end() || it->second.GetThickness() <= 0 ? 1 : it->second.GetThickness();
}

bool CReportItem::ContainsHangulSyllable(const CString& text) {
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] >= 0xAC00 && text[i] <= 0xD7AF)
            return true;
    return false;
}

WriterTextOptions CReportItem::WriterTextOptionsOf(const CDC* dc, const CRect& rect) const {
    const ItemSettings& settings = Settings();
    WriterTextOptions options;
    options.style = GetFontStyle();
    options.size = GetFontSize();
    options.widthPercent = GetTextWidth();
    options.lineSpace = GetLineSpace();
    options.textSpace = GetTextSpace();
    options.excludeDescent = settings.textFitOption;
    options.printerFont = dc && dc->IsPrinting() && settings.usePrinterFont ? 1 : 0;
    options.orientation = GetTextOrientation();
    options.superscript = GetSuperscript();
    options.subscript = GetSubscript();
    options.minLineHeight = GetTextFlagA();
    options.indent = GetTextFlagB();
    options.boxWidth = int64_t{rect.right} - rect.left;
    options.boxHeight = int64_t{rect.bottom} - rect.top;
    options.countAll = GetAutoSize();
    options.wordWrap = GetWordWrap();
    options.faceGeneration = platform::FontFaceGeneration();
    return options;
}

void CReportItem::ConfigureTextEngine(ZelTextSupporter& engine, int widthPercent) const {
    engine.widthPercent = widthPercent;
    engine.orientation = GetTextOrientation();
    engine.superscript = GetSuperscript();
    engine.subscript = GetSubscript();
    // The two further text options: the least line height and the first
    // line's indent.
    engine.minLineHeight = GetTextFlagA();
    engine.indent = GetTextFlagB();
    engine.transparent = GetBackTransparent();
    engine.highlightColour = GetHighlightColor();
    engine.underlineColour = GetUnderlineColor();
    engine.strikeColour = GetStrikeColor();
}

void CReportItem::MakeTextEngine(CDC* dc, const CString& text, ItemTextEngine& engine) const {
    const ItemSettings& settings = Settings();
    if (const CRichTextStyleInfo* style = GetRichTextStyle(); style && style->GetStyleCount() >= 1) {
        engine.MakeRich(text.GetString(), text.GetLength(), GetLineSpace(), GetTextSpace(), style);
    } else {
        const int printerFont = dc && dc->IsPrinting() && settings.usePrinterFont ? 1 : 0;
        engine.MakePlain(text.GetString(), text.GetLength(), GetLineSpace(), GetTextSpace(),
                         settings.textFitOption, printerFont);
    }
    ConfigureTextEngine(*engine, GetTextWidth());
}

bool CReportItem::TextLayoutReadsDeviceFont() const {
    const ItemSettings& settings = Settings();
    return settings.fontRevision != 1 || GetHtmlCodeProc() || settings.textFitOption;
}

int CReportItem::DrawText(CDC* dc, double x, double y, const CString& text, double scale) {
    const int kind = GetDeviceKind(dc);
    ExportCDC* writer = TextLineWriter(dc);
    if (writer) {
        writer->ClearTextLines();
        writer->SetWrappedLinePitch(0);
        if (text.IsEmpty())
            return -1;
    }
    const ItemSettings& settings = Settings();
    if (settings.fontRevision != 1 || GetHtmlCodeProc()) {
        if (!HtmlHandledElsewhere(*this))
            DrawTextLegacy(dc, x, y, text, scale);
        return -1;
    }
    if (!dc)
        return -1;

    const ItemContentBox box = ItemContentBoxOf(*this, x, y, GetWidth(), GetHeight());
    if (settings.textFitOption) {
        TEXTMETRICW metrics{};
        DeviceGetTextMetrics(dc, kind, &metrics);
        const int t = GetBorderWidth(ItemSideName(ItemSide::Top));
        const int b = GetBorderWidth(ItemSideName(ItemSide::Bottom));
        if (int64_t{GetFontSize()} - metrics.tmDescent > int64_t{GetHeight()} - t - b)
            return -1;
    } else if (box.width < 1 || box.height < GetFontSize()) {
        return -1;
    }

    CDC* measuring = ItemMeasuringDevice(dc, kind);
    if (kind == kDevicePdf && !settings.pdfMultiLanguage && IsKnownFontName(GetFaceName()) &&
        ContainsHangulSyllable(text)) {
        // The PDF base faces have no Hangul glyphs; the item keeps the
        // Hangul face from now on.
        m_props.faceName =
            settings.defHangulFontName.IsEmpty() ? CString(u"굴림체") : settings.defHangulFontName;
    }

    const CRect rect = box.Rect();
    // A writer's text in the plain engine that was laid out before in the
    // same font, box and options is broken as it was then.
    const CRichTextStyleInfo* richStyle = GetRichTextStyle();
    const bool keepsLayout = writer && kind != kDeviceZrf && measuring && measuring->GetSafeHdc() &&
                             !(richStyle && richStyle->GetStyleCount() >= 1);
    WriterTextOptions options;
    WriterTextKey key;
    if (keepsLayout) {
        options = WriterTextOptionsOf(dc, rect);
        key = MakeWriterTextKey(text.View(), GetFaceName().View(), options);
        if (const WriterTextLayout* kept = FindWriterTextLayout(key))
            return PutWriterTextLayout(*writer, dc, *kept, text);
    }

    ItemTextEngine engine;
    MakeTextEngine(dc, text, engine);
    if (kind == kDevicePdf && settings.pdfMultiLanguage)
        engine->scriptFonts = GetOwner().GetMultiLanguageFonts();

    // The plain engine measures a writer's text on a device of its own, from
    // the font it is given; the writer's device needs the font only for a
    // line measured there (Arabic, which is shaped joined). Selecting it for
    // every text of a page, and putting the old one back, would cost more
    // than the layout of a short text.
    FontSelection measuringFont;
    const bool selectLazily = writer && engine.IsPlain();
    CFont* font = selectLazily ? HoldItemTextFont(measuringFont, *this, GetTextWidth())
                               : SelectItemTextFont(measuringFont, measuring, *this, GetTextWidth());
    engine->Measure(measuring, font, static_cast<float>(GetFontSize()));
    if (selectLazily && engine->hasArabic)
        SelectHeldItemTextFont(measuringFont, measuring);

    int placed = -1;
    if (writer) {
        // Arabic is measured on the writer's device, in its font of the
        // moment: such a layout is not kept.
        const bool keep = keepsLayout && !engine->hasArabic;
        if (engine->Wrap(measuring, rect, font, GetAutoSize(), 0, 0, GetWordWrap()) == 0) {
            if (keep)
                KeepWriterTextLayout(key, WriterTextLayout{});
            return -1;
        }
        placed = ItemPlacedCharacters(*engine);
        if (kind == kDeviceZrf) {
            CString lines = text.Left(ItemWrappedCharacters(*engine));
            // A page-number placeholder must reach the page document whole:
            // it is replaced there once the page count is known.
            if ((text.Find(CString(u"^totalpage^")) >= 0 || text.Find(CString(u"^page^")) >= 0) &&
                lines.Find(CString(u"^")) >= 0)
                lines = text;
            writer->AppendTextLine(lines);
            return placed;
        }
        // One layout a thread: its lines keep their room.
        thread_local WriterTextLayout layout;
        TakeWriterTextLayout(*engine, placed, layout);
        PutWriterTextLayout(*writer, dc, layout, text);
        if (keep)
            KeepWriterTextLayout(key, layout);
        return placed;
    }

    const float drawScale = static_cast<float>(scale);
    if (kind == kDevicePdf) {
        FontSelection pdfFont;
        BeginFontSelection(pdfFont, dc,
                           CreateFontFromSpec(GetOwner().GetOutputControl(), GetFaceName(), GetFontStyle(),
                                              GetFontSize(), 0));
        AttachPdfDevice(dc, engine.get(), kind);
        engine->DrawInRect(dc, rect, font, GetHAlign(), GetVAlign(), GetUnderline(), GetStrike(), drawScale,
                           1, GetWordWrap());
    } else {
        // The screen, the printer and the writers that take no text lines.
        engine->DrawInRect(dc, rect, font, GetHAlign(), GetVAlign(), GetUnderline(), GetStrike(), drawScale,
                           1, GetWordWrap());
    }
    placed = ItemPlacedCharacters(*engine);
    return placed;
}

void CReportItem::DrawTextKeepRest(CDC* dc, double x, double y, double scale, int draw) {
    if (Settings().fontRevision != 1 || GetHtmlCodeProc()) {
        if (!HtmlHandledElsewhere(*this))
            SplitTextLegacy(dc, x, y, scale, draw);
        return;
    }
    const ItemContentBox box = ItemContentBoxOf(*this, x, y, GetWidth(), GetHeight());
    if (box.width < 1) {
        SetValue(CString());
        return;
    }
    // The value is copied: drawing may not change it under the engine.
    const CString value = GetValue();
    int placed = 0;
    if (draw) {
        placed = DrawText(dc, x, y, value, scale);
    } else {
        const int kind = GetDeviceKind(dc);
        CDC* measuring = ItemMeasuringDevice(dc, kind);
        FontSelection selection;
        CFont* font = SelectItemTextFont(selection, measuring, *this, GetTextWidth());
        ItemTextEngine engine;
        MakeTextEngine(dc, value, engine);
        engine->Measure(measuring, font, static_cast<float>(GetFontSize()));
        engine->Wrap(measuring, box.Rect(), font, GetAutoSize(), 0, 0, GetWordWrap());
        placed = ItemPlacedCharacters(*engine);
    }
    if (placed < 1)
        return;
    CString rest = value.Mid(placed);
    // The line break that ended the last placed line would open the next
    // page with an empty line.
    if (rest.Left(2) == u"\r\n")
        rest = rest.Mid(2);
    else if (rest.Left(1) == u"\n")
        rest = rest.Mid(1);
    SetValue(rest);
}

int CReportItem::CalcGrowHeight(CDC* dc) {
    if (Settings().fontRevision != 1) {
        const int legacy = CalcGrowHeightLegacy(dc);
        SetGrowHeight(legacy);
        return legacy;
    }
    const ItemContentBox box = ItemContentBoxOf(*this, 0, 0, GetWidth(), GetHeight());
    int grow = 0;
    if (box.width < 1) {
        grow = -1;
    } else if (GetHtmlCodeProc()) {
        FontSelection selection;
        BeginFontSelection(selection, dc,
                           CreateFontFromSpec(GetOwner().GetOutputControl(), GetFaceName(), GetFontStyle(),
                                              GetFontSize(), 0));
        const int height = MeasureHtmlRuns(dc, 0);
        if (height != 0) {
            const int extra = height + GetTopMargin() + GetBottomMargin() +
                              GetBorderWidth(ItemSideName(ItemSide::Top)) +
                              GetBorderWidth(ItemSideName(ItemSide::Bottom)) - box.height;
            grow = extra > 0 ? extra : 0;
        }
    } else if (!GetValue().IsEmpty()) {
        const int kind = GetDeviceKind(dc);
        CDC* measuring = ItemMeasuringDevice(dc, kind);
        FontSelection selection;
        CFont* font = SelectItemTextFont(selection, measuring, *this, 100);
        const CString value = GetValue();
        ItemTextEngine engine;
        MakeTextEngine(dc, value, engine);
        engine->Measure(measuring, font, static_cast<float>(GetFontSize()));
        const int height = engine->Wrap(measuring, box.Rect(), font, GetAutoSize(), 0, 0, GetWordWrap());
        const int extra = height - box.height;
        grow = extra < 1 ? 0 : extra;
    }
    SetGrowHeight(grow);
    return grow;
}
