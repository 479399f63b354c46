// The facade's part for text entries: which devices the items draw on
// themselves, the hand-over of text entries to the writers, and the state
// every writer loads from one.

#include "output/OutputDevice.h"

bool IsDrawnDevice(const CDC* dc) {
    const int kind = GetDeviceKind(dc);
    return kind == kDeviceScreen || kind == kDevicePdf;
}

TextEntryLayout DeviceTextEntryLayout(const CDC* dc, const PageTextEntry& entry) {
    if (IsDrawnDevice(dc))
        return TextEntryLayout::None;
    return static_cast<const ExportCDC*>(dc)->GetTextEntryLayout(entry);
}

void DeviceAddTextEntry(CDC* dc, const PageTextEntry& entry) {
    if (ExportCDC* writer = IsDrawnDevice(dc) ? nullptr : DeviceWriter(dc))
        writer->AddTextEntry(entry);
}

CDC* DeviceMeasuringDC(CDC* dc) {
    if (GetDeviceKind(dc) != kDevicePdf)
        return dc;
    CDC* reference = static_cast<PDFCDC*>(dc)->GetReferenceDC();
    return reference ? reference : dc;
}

namespace {

// Only the recording device of page documents keeps marked-up text as an
// item of its own.
ZelCDC* Recorder(CDC* dc) {
    return GetDeviceKind(dc) == kDeviceZrf ? static_cast<ZelCDC*>(dc) : nullptr;
}

} // namespace

void DeviceOpenMarkupEntry(CDC* dc, const PageTextEntry& entry) {
    if (ZelCDC* recorder = Recorder(dc))
        recorder->AddHtml(entry.item);
}

bool DeviceRecordMarkupLine(CDC* dc, int x1, int y1, int x2, int y2, COLORREF color) {
    ZelCDC* recorder = Recorder(dc);
    if (recorder)
        recorder->AddHtmlLine(x1, y1, x2, y2, color);
    return recorder != nullptr;
}

bool DeviceRecordMarkupFill(CDC* dc, int x, int y, int width, int height, COLORREF color) {
    ZelCDC* recorder = Recorder(dc);
    if (recorder)
        recorder->AddHtmlRect(x, y, width, height, color);
    return recorder != nullptr;
}

void DeviceRecordMarkupText(CDC* dc, const CRect& box, COLORREF color, const CString& text,
                            const CString& face, int style, int size, int underline) {
    // Drawn, the runs of one line share their bottom: the recorded run is
    // placed the same way.
    if (ZelCDC* recorder = Recorder(dc))
        recorder->AddHtmlText(box.left, box.top, box.Width(), box.Height(), color, text, face, style, size,
                              underline, 0, 2);
}

void DeviceRecordPicture(CDC* dc, const ZelItemRecord& record, const CxImage* picture, bool numbered) {
    ZelCDC* recorder = Recorder(dc);
    if (!recorder)
        return;
    ZelItemRecord named = record;
    if (numbered)
        named.pictureName.Format(CString("%x"), recorder->NextPictureNumber());
    recorder->AddImage(named, picture ? std::make_shared<const CxImage>(*picture) : nullptr);
}

void DeviceNameNextPicture(CDC* dc, const CString& name) {
    if (ExportCDC* writer = DeviceWriter(dc))
        writer->SetItemText(name);
}

// ---------------------------------------------------------------------------
// The state of a text entry

void ExportCDC::LoadTextEntryState(const PageTextEntry& entry) {
    const ZelItemRecord& item = entry.item;
    // Colour and decorations before the font: a writer that keeps a table
    // of fonts (the XLS workbook) picks the font record with them.
    SetFontColor(item.fgColor);
    SetUnderline(item.underline);
    SetUnderlineColor(item.underlineColor);
    SetStrikeOut(item.strike);
    SetStrikeColor(item.strikeColor);
    SetFont(item.fontName, item.fontStyle, item.fontSize);
    SetHAlign(item.hAlign);
    SetVAlign(item.vAlign);
    SetTransparent(item.transparent ? 1 : 0);
    if (!item.transparent)
        SetBackColor(item.bgColor);
    SetBorder(item.borders);
    SetLineSpace(item.lineSpace);
    SetTextWidth(item.textWidth);
    SetTextSpace(item.textSpace);
    SetWordWrap(item.wordWrap);
    SetHighlightColor(item.highlightNone ? -1 : static_cast<int>(item.highlightColor));
    SetSuperscript(item.superscript);
    SetSubscript(item.subscript);
    SetTextDirection(item.textDirection);
}

CString ExportCDC::TextEntrySource(const PageTextEntry& entry) const {
    return GetTextEntryLayout(entry) == TextEntryLayout::None ? entry.text : entry.lines;
}

CString ExportCDC::LoadCellEntryState(const PageTextEntry& entry) {
    LoadTextEntryState(entry);
    const ZelItemRecord& item = entry.item;
    if (!entry.dateText.IsEmpty() && item.valueKind.CompareNoCase(CString(u"Number")) == 0) {
        SetCellType(CString(u"String"));
        SetCellFormat(CString());
        return entry.dateText;
    }
    SetCellType(item.valueKind);
    if (!entry.cellValue.IsEmpty()) {
        SetCellFormat(entry.cellFormat);
        return entry.cellValue;
    }
    SetCellFormat(item.format);
    return GetTextEntryLayout(entry) == TextEntryLayout::None ? entry.text : WholeCellText(entry);
}

namespace {

// True when the non-blank units of `lines` are those `text` starts with and
// the text has more: the lines are the text cut short (wrapping may have
// turned blanks into line breaks, or dropped them).
bool IsCutStart(std::u16string_view lines, std::u16string_view text) {
    const auto blank = [](char16_t c) { return c == u' ' || c == u'\n' || c == u'\r' || c == u'\t'; };
    size_t t = 0;
    for (const char16_t c : lines) {
        if (blank(c))
            continue;
        while (t < text.size() && blank(text[t]))
            ++t;
        if (t == text.size() || text[t] != c)
            return false;
        ++t;
    }
    while (t < text.size() && blank(text[t]))
        ++t;
    return t < text.size();
}

} // namespace

const CString& ExportCDC::WholeCellText(const PageTextEntry& entry) {
    if (entry.markup || entry.fitting || !IsCutStart(entry.lines.View(), entry.text.View()))
        return entry.lines;
    return entry.text;
}

bool ExportCDC::CellTextWraps(const PageTextEntry& entry, const CString& text) {
    return entry.item.wordWrap != 0 || text.View().find_first_of(u"\r\n") != std::u16string_view::npos;
}

void ExportCDC::LoadFrameEntryState(const PageTextEntry& entry) {
    PageTextEntry frame = entry;
    frame.item.transparent = 1;
    LoadTextEntryState(frame);
}

void ExportCDC::LoadNeutralFrameState(const PageTextEntry& entry) {
    SetFontColor(0);
    SetFont(CString(), -1, -1);
    SetUnderline(0);
    SetStrikeOut(0);
    SetHAlign(0);
    SetVAlign(0);
    SetBorder(entry.item.borders);
    SetLineSpace(0);
}
