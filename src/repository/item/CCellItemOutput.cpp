// The output of a table cell on every device: drawn on the screen, a
// printer and PDF, recorded on page documents, handed to each export writer
// as one entry with the writer's own state calls.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "output/CellBorders.h"
#include "output/DateMask.h"
#include "output/HtmlRuns.h"
#include "output/ImageOutput.h"
#include "output/OutputDevice.h"
#include "output/ReportFont.h"
#include "output/ValueFormat.h"
#include "output/WriterDeviceContexts.h"
#include "repository/item/CCellItem.h"
#include "repository/item/CColumnItem.h"
#include "repository/item/ColumnItemSupport.h"
#include "repository/item/ItemHtmlContent.h"
#include "repository/item/ItemWriterState.h"
#include "supporter/TempFileManager.h"

namespace {

// What picture output reads of a cell.
class CellImageView : public IImageItem {
public:
    explicit CellImageView(const CReportItem& cell) : m_cell(cell) {}
    CString GetKind() const override { return CString(u"CELL"); }
    const IBorderLines* GetBorderLines() const override { return m_cell.GetBorderLines(); }
    int GetHAlign() const override { return m_cell.GetHAlign(); }
    int GetVAlign() const override { return m_cell.GetVAlign(); }
    int GetBrightness() const override { return m_cell.GetBrightness(); }
    bool GetHtmlCodeProc() const override { return m_cell.GetHtmlCodeProc() != 0; }
    int GetHtmlCodeProcType() const override { return m_cell.GetHtmlCodeProcType(); }
    CString GetImageSource() const override { return m_cell.GetImageSource(); }

private:
    const CReportItem& m_cell;
};

// The offset that places a picture of `size` in a box of `box` by the
// alignment (1 centre, 2 right or bottom); 0 when the picture is not smaller.
double CellPictureOffset(double box, double size, int align) {
    if (box <= size)
        return 0;
    if (align == 1)
        return 0.5 * (box - size);
    if (align == 2)
        return box - size;
    return 0;
}

// A date mask in earnest: a multi-letter date token, or a lone M or D that
// is not part of a word. Currency codes and words such as "USD" or "DM"
// carry capital letters of the date tokens without being dates.
bool CellIsDateMask(const CString& mask) {
    static const char16_t* const kTokens[] = {u"YY", u"MM", u"DD", u"HH", u"MI", u"SS", u"JJJ"};
    for (const char16_t* token : kTokens)
        if (mask.Find(CString(token)) >= 0)
            return true;
    auto isLatinLetter = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    for (int i = 0; i < mask.GetLength(); ++i) {
        if (mask[i] != u'M' && mask[i] != u'D')
            continue;
        const bool before = i > 0 && isLatinLetter(mask[i - 1]);
        const bool after = i + 1 < mask.GetLength() && isLatinLetter(mask[i + 1]);
        if (!before && !after)
            return true;
    }
    return false;
}

// The value layouts the date masks read: YYYYMMDD, YYYYMMDDHHMISS,
// "YYYY-MM-DD" and "YYYY-MM-DD HH:MI:SS", with a real calendar day.
bool CellReadsAsDate(const CString& value) {
    std::u16string digits;
    const int length = value.GetLength();
    for (int i = 0; i < length; ++i) {
        const char16_t c = value[i];
        if (c >= u'0' && c <= u'9') {
            digits.push_back(c);
            continue;
        }
        const bool dash = (i == 4 || i == 7) && c == u'-';
        const bool space = i == 10 && c == u' ';
        const bool colon = (i == 13 || i == 16) && c == u':';
        if (!dash && !space && !colon)
            return false;
    }
    const bool plain = digits.size() == static_cast<size_t>(length) && (length == 8 || length == 14);
    const bool separated = length == 10 || length == 19;
    if (!plain && !separated)
        return false;
    if (digits.size() != 8 && digits.size() != 14)
        return false;
    auto field = [&](size_t at, size_t count) {
        return std::stoi(std::string(digits.begin() + at, digits.begin() + at + count));
    };
    // The ranges the date masks read the fields with, not the calendar (a
    // mask shows 20240230 as 2024-02-30).
    if (field(4, 2) < 1 || field(4, 2) > 12 || field(6, 2) < 1 || field(6, 2) > 31)
        return false;
    return digits.size() == 8 || (field(8, 2) <= 24 && field(10, 2) <= 60 && field(12, 2) <= 60);
}

// The text of a number cell in a spreadsheet that shows formatted numbers.
// A number goes through the date masks only when the format is a date mask
// and the value reads as a date; any other format is a number format.
CString FormatCellNumber(const CString& value, const CString& format, const CString& columnType) {
    if (GetValueTypeKind(columnType) != ValueTypeOther || format.IsEmpty())
        return FormatValue(value, format, columnType);
    if (CellIsDateMask(format))
        return CellReadsAsDate(value) ? FormatValue(value, format, columnType) : value;
    if (format.Find(u'@') >= 0)
        return ApplyGroupMask(value, format);
    return FormatValue(value, format, CString(u"NUMBER"));
}

// The text of an HTML value as the text export shows it: the tags left
// out, line and paragraph ends as line breaks, the common entities read.
CString CellHtmlPlainText(const CString& html) {
    std::u16string out;
    const std::u16string_view in = html.View();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == u'<') {
            const size_t end = in.find(u'>', i);
            if (end == std::u16string_view::npos)
                break;
            std::u16string tag(in.substr(i + 1, end - i - 1));
            for (char16_t& c : tag)
                c = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
            if ((tag.rfind(u"br", 0) == 0 || tag == u"/p" || tag == u"/div" || tag == u"/tr") &&
                !out.empty() && out.back() != u'\n')
                out.push_back(u'\n');
            i = end;
            continue;
        }
        if (in[i] == u'&') {
            static const std::pair<std::u16string_view, char16_t> kEntities[] = {
                {u"&amp;", u'&'},  {u"&lt;", u'<'},   {u"&gt;", u'>'},
                {u"&quot;", u'"'}, {u"&#39;", u'\''}, {u"&nbsp;", u' '}};
            bool matched = false;
            for (const auto& [name, c] : kEntities) {
                if (in.substr(i, name.size()) == name) {
                    out.push_back(c);
                    i += name.size() - 1;
                    matched = true;
                    break;
                }
            }
            if (matched)
                continue;
        }
        out.push_back(in[i]);
    }
    while (!out.empty() && out.back() == u'\n')
        out.pop_back();
    return CString(std::move(out));
}

// The cell's background on the screen, a printer or PDF: the null brush for
// a transparent cell, else the box filled with the background colour and the
// brush kept selected until the output ends.
class CellBackground {
public:
    CellBackground(CDC* dc, int kind, const CReportItem& cell, const ItemDeviceBox& box)
        : m_dc(dc), m_kind(kind) {
        if (cell.GetTransparent()) {
            DeviceSelectStockObject(dc, kind, NULL_BRUSH);
            return;
        }
        m_brush.CreateSolidBrush(cell.GetBackColor());
        m_previous = DeviceSelectBrush(dc, kind, &m_brush);
        m_selected = true;
        DeviceFillRect(dc, box.left, box.top, box.width, box.height, &m_brush);
    }
    ~CellBackground() {
        if (!m_selected)
            return;
        // A device that had no brush gets a stock one, never the brush about
        // to be destroyed.
        if (m_previous)
            DeviceSelectBrush(m_dc, m_kind, m_previous);
        else
            DeviceSelectStockObject(m_dc, m_kind, WHITE_BRUSH);
    }
    CellBackground(const CellBackground&) = delete;
    CellBackground& operator=(const CellBackground&) = delete;

private:
    CDC* m_dc;
    int m_kind;
    CBrush m_brush;
    CBrush* m_previous = nullptr;
    bool m_selected = false;
};

} // namespace

// One output of one cell: the device box, the HTML picture of the value
// when it is rendered as one, and the branch of the device.
class CellItemOutput {
public:
    CellItemOutput(CCellItem& cell, CDC* dc, double x, double y, double scale)
        : m_cell(cell), m_dc(dc), m_kind(GetDeviceKind(dc)), m_scale(scale), m_x(x), m_y(y),
          m_box(cell.GetDeviceBox(x, y, scale)), m_view(cell) {}
    ~CellItemOutput() { DropHtmlPicture(); }
    CellItemOutput(const CellItemOutput&) = delete;
    CellItemOutput& operator=(const CellItemOutput&) = delete;

    void Draw();
    void DrawRow(int draw);

private:
    using Content = CCellItem::Content;

    bool HtmlPictureWanted() const { return m_cell.GetHtmlCodeProc() && m_cell.GetHtmlCodeProcType() == 1; }
    bool PrepareHtmlPicture();
    void DropHtmlPicture();
    void OutputHtmlPicture(const CString& name);
    bool LayOutHtml(bool keepBackColor);
    CString OutputHtmlRuns(bool keepBackColor = false);
    CString HtmlPlainText();
    CString PlainText(ExportCDC* writer, const CString& text);
    CString TextSource(ExportCDC* writer, const CString& pictureName = CString());
    CString FittedText(ExportCDC* writer, int draw);
    void LoadPicture(Content content) {
        if (content == Content::Blob)
            m_cell.LoadBlobPicture(m_scale);
        else
            m_cell.LoadValuePicture(m_scale);
    }
    void OutputPicture() {
        m_cell.DrawPicture(m_dc, m_scale, m_box.left, m_box.top, m_box.width, m_box.height);
    }
    bool HasValidPicture() const {
        const auto& picture = m_cell.GetTintedPicture();
        return picture && picture->IsValid();
    }
    EntryMargins Margins() const {
        return EntryMargins{
            static_cast<double>(m_cell.GetLeftMargin()), static_cast<double>(m_cell.GetRightMargin()),
            static_cast<double>(m_cell.GetTopMargin()), static_cast<double>(m_cell.GetBottomMargin())};
    }
    int HighlightColor() const {
        return m_cell.GetBackTransparent() ? -1 : static_cast<int>(m_cell.GetHighlightColor());
    }
    ZelItemRecord MakeRecord() const;

    PageTextEntry MakeTextEntry() const;
    CString ShownText(const PageTextEntry& entry) const;
    void DrawTextEntry();
    void DrawPictureOnWriter(Content content);
    void RecordPicture(Content content);
    CString RowShownText(ExportCDC* writer, const PageTextEntry& entry, int draw);
    void DrawPdf(Content content);
    void DrawScreen(Content content);
    void DrawRowDrawn(int draw);

    CCellItem& m_cell;
    CDC* m_dc;
    int m_kind;
    double m_scale;
    double m_x;
    double m_y;
    ItemDeviceBox m_box;
    CellImageView m_view;
    // The value rendered as a picture, its file and its place.
    std::shared_ptr<CxImage> m_htmlPicture;
    CString m_htmlPicturePath;
    int m_innerX = 0;
    int m_innerY = 0;
    int m_innerWidth = 0;
    int m_innerHeight = 0;
    int m_fittedWidth = 0;
    int m_fittedHeight = 0;
};

bool CellItemOutput::PrepareHtmlPicture() {
    const int bT = m_cell.GetBorderWidth(CString(u"T"));
    const int bB = m_cell.GetBorderWidth(CString(u"B"));
    const int bL = m_cell.GetBorderWidth(CString(u"L"));
    const int bR = m_cell.GetBorderWidth(CString(u"R"));
    m_innerX = TruncUnit(bL + m_box.left / m_scale + m_cell.GetLeftMargin());
    m_innerY = TruncUnit(bT + m_box.top / m_scale + m_cell.GetTopMargin());
    m_innerWidth = m_cell.GetWidth() - m_cell.GetRightMargin() - m_cell.GetLeftMargin() - bR - bL;
    m_innerHeight = m_cell.GetHeight() - m_cell.GetBottomMargin() - m_cell.GetTopMargin() - bB - bT;
    const double density = m_cell.Settings().browserDS;
    const int pixelWidth = TruncUnit(m_innerWidth * density);
    const int pixelHeight = TruncUnit(m_innerHeight * density);
    if (pixelWidth <= 0 || pixelHeight <= 0)
        return false;
    m_htmlPicture = m_cell.GetOwner().RenderHtmlToPicture(m_cell.GetValue(), pixelWidth, pixelHeight);
    // The writers know the rendered picture by a name of its own; reports
    // of several controls may draw at once.
    static std::atomic<int> renderedPictures{0};
    m_htmlPicturePath = CString::FromUtf8("html_" + std::to_string(++renderedPictures) + ".png");
    if (!m_htmlPicture || !m_htmlPicture->IsValid() || m_htmlPicture->GetWidth() == 0 ||
        m_htmlPicture->GetHeight() == 0)
        return false;
    const double ratio = std::min(m_innerWidth * m_scale / m_htmlPicture->GetWidth(),
                                  m_innerHeight * m_scale / m_htmlPicture->GetHeight());
    m_fittedWidth = TruncUnit(m_htmlPicture->GetWidth() * ratio);
    m_fittedHeight = TruncUnit(m_htmlPicture->GetHeight() * ratio);
    return true;
}

void CellItemOutput::DropHtmlPicture() {
    m_htmlPicture.reset();
    m_htmlPicturePath = CString();
}

void CellItemOutput::OutputHtmlPicture(const CString& name) {
    DrawImageItem(m_cell.GetOwner().GetOutputControl(), m_dc, &m_view, m_htmlPicture.get(),
                  TruncUnit(m_innerX * m_scale), TruncUnit(m_innerY * m_scale),
                  TruncUnit(m_innerWidth * m_scale), TruncUnit(m_innerHeight * m_scale), 0, 0, m_fittedWidth,
                  m_fittedHeight, m_scale, m_cell.GetPageBandMarker(), nullptr, name);
}

// Lays the value out as HTML in the cell's box and keeps the runs and
// tables in the cell; without a layout from the owner the cell keeps the
// runs it holds. `keepBackColor` stores the layout's fill as well.
bool CellItemOutput::LayOutHtml(bool keepBackColor) {
    return m_cell.LayOutHtmlValue(m_dc, m_box.left / m_scale, m_box.top / m_scale, m_scale, keepBackColor);
}

CString CellItemOutput::OutputHtmlRuns(bool keepBackColor) {
    LayOutHtml(keepBackColor);
    HtmlContent& html = m_cell.MakeHtmlContent();
    html.htmlText = CString();
    m_cell.DrawHtml(m_dc, m_box.left / m_scale, m_box.top / m_scale, m_scale);
    return TakeHtmlRunText(html);
}

// What the text export shows of an HTML value: the texts of its runs, or
// without a layout the value with its tags left out.
CString CellItemOutput::HtmlPlainText() {
    if (LayOutHtml(false) || (m_cell.GetHtmlContent() && !m_cell.GetHtmlContent()->runs.empty())) {
        return HtmlRunPlainText(*m_cell.GetHtmlContent());
    }
    return CellHtmlPlainText(m_cell.GetValue());
}

CString CellItemOutput::PlainText(ExportCDC* writer, const CString& text) {
    FontSelection font;
    BeginFontSelection(
        font, m_dc, CreateReportFont(m_cell.GetFaceName(), m_cell.GetFontStyle(), m_cell.GetFontSize(), 0));
    m_cell.DrawText(m_dc, m_box.left / m_scale, m_box.top / m_scale, text, m_scale);
    FontSelectionRestore(font);
    return writer ? writer->GetTextLines() : CString();
}

CString CellItemOutput::TextSource(ExportCDC* writer, const CString& pictureName) {
    if (HtmlPictureWanted()) {
        OutputHtmlPicture(pictureName);
        return CString();
    }
    if (m_cell.GetHtmlCodeProc())
        return OutputHtmlRuns();
    return PlainText(writer, m_cell.GetValue());
}

// The row form's layout: the fitting variants lay the value out, drawing it
// with `draw`, and may leave the rest that did not fit as the new value.
CString CellItemOutput::FittedText(ExportCDC* writer, int draw) {
    FontSelection font;
    BeginFontSelection(
        font, m_dc, CreateReportFont(m_cell.GetFaceName(), m_cell.GetFontStyle(), m_cell.GetFontSize(), 0));
    CString text;
    if (m_cell.GetHtmlCodeProc()) {
        HtmlContent& html = m_cell.MakeHtmlContent();
        html.htmlText = CString();
        m_cell.DrawHtmlRow(m_dc, m_box.left / m_scale, m_box.top / m_scale, m_scale, draw);
        text = TakeHtmlRunText(html);
    } else {
        m_cell.DrawTextKeepRest(m_dc, m_box.left / m_scale, m_box.top / m_scale, m_scale, draw);
        if (writer)
            text = writer->GetTextLines();
    }
    FontSelectionRestore(font);
    return text;
}

ZelItemRecord CellItemOutput::MakeRecord() const {
    ZelItemRecord record;
    FillItemRecord(record, m_cell, m_x, m_y);
    return record;
}

// --- Draw ------------------------------------------------------------------------

void CellItemOutput::Draw() {
    if (!m_cell.IsVisibleOn(m_dc))
        return;
    const Content content = m_cell.GetContent();
    // A value rendered as a picture that gives none leaves the whole cell
    // out. Only text cells show their value that way: a binary or picture
    // cell is never sent to the HTML renderer.
    if (content == Content::Text && HtmlPictureWanted() && !PrepareHtmlPicture())
        return;
    if (m_kind == kDevicePdf)
        return DrawPdf(content);
    if (IsDrawnDevice(m_dc))
        return DrawScreen(content);
    if (content == Content::Text)
        return DrawTextEntry();
    DrawPictureOnWriter(content);
}

PageTextEntry CellItemOutput::MakeTextEntry() const {
    PageTextEntry entry;
    entry.item = MakeRecord();
    // The kind decision's digits and mask go with the entry; the cell keeps
    // its value, which the other writers lay out as it is.
    entry.item.valueKind = m_cell.PeekValueKind();
    m_cell.PeekNormalisedValue(entry.cellValue, entry.cellFormat);
    entry.box = EntryBox{m_box.left, m_box.top, m_box.width, m_box.height};
    entry.margins = Margins();
    entry.text = m_cell.GetValue();
    entry.markup = m_cell.GetHtmlCodeProc() != 0;
    entry.placeholder = m_cell.GetColumnName().IsEmpty() && entry.text.IsEmpty();
    return entry;
}

// The text as shown by spreadsheets that show formatted numbers: a number
// as the kind decision leaves it, through its mask.
CString CellItemOutput::ShownText(const PageTextEntry& entry) const {
    if (!IsNumberKind(entry.item.valueKind))
        return m_cell.GetValue();
    if (!entry.cellValue.IsEmpty())
        return FormatCellNumber(entry.cellValue, entry.cellFormat, m_cell.GetColumnType());
    return FormatCellNumber(m_cell.GetValue(), m_cell.GetFormat(), m_cell.GetColumnType());
}

void CellItemOutput::DrawTextEntry() {
    ExportCDC* writer = DeviceWriter(m_dc);
    PageTextEntry entry = MakeTextEntry();
    entry.asBound = m_cell.Settings().jrfReportMode != 0;
    const CString value = entry.cellValue.IsEmpty() ? entry.text : entry.cellValue;
    const CString mask = entry.cellValue.IsEmpty() ? m_cell.GetFormat() : entry.cellFormat;
    if (IsNumberKind(entry.item.valueKind) && CColumnItem::IsDateCell(mask, value))
        entry.dateText = FormatDateValue(value, mask);
    if (HtmlPictureWanted()) {
        // The picture takes the text's place; its writer names it after the
        // rendered file.
        writer->ClearTextLines();
        DeviceNameNextPicture(m_dc, m_htmlPicturePath);
    }
    switch (writer->GetTextEntryLayout(entry)) {
    case TextEntryLayout::None:
        if (entry.markup)
            entry.text = HtmlPlainText();
        break;
    case TextEntryLayout::Text:
        entry.lines = TextSource(writer);
        break;
    case TextEntryLayout::ShownText:
        // Marked-up text keeps the runs' text, a line for each line and
        // table cell the page shows.
        if (entry.markup && !HtmlPictureWanted()) {
            entry.lines = TextSource(writer);
            break;
        }
        if (entry.markup)
            TextSource(writer);
        else
            PlainText(writer, ShownText(entry));
        entry.lines = writer->GetTextLines();
        break;
    case TextEntryLayout::Markup:
        DeviceOpenMarkupEntry(m_dc, entry);
        entry.lines = OutputHtmlRuns(true);
        break;
    }
    writer->AddTextEntry(entry);
    // The kind decision settles the cell's value and mask once its entry is
    // out.
    m_cell.GetValueKind();
}

// A picture or binary cell on a writer: the picture, then the cell's frame
// for the writers that keep one.
void CellItemOutput::DrawPictureOnWriter(Content content) {
    ExportCDC* writer = DeviceWriter(m_dc);
    if (DeviceRecordsItems(m_dc))
        return RecordPicture(content);
    if (content == Content::Picture)
        writer->ClearTextLines();
    LoadPicture(content);
    DeviceNameNextPicture(m_dc, m_cell.GetValue());
    OutputPicture();
    PageTextEntry entry = MakeTextEntry();
    entry.text = CString();
    entry.pictureFrame = true;
    entry.pictureShown = HasValidPicture();
    writer->AddTextEntry(entry);
}

void CellItemOutput::RecordPicture(Content content) {
    const bool byReference = m_cell.Settings().imagesByReference != 0;
    if (content == Content::Blob || !byReference)
        LoadPicture(content);
    ZelItemRecord record = MakeRecord();
    record.textLines = m_cell.GetValue();
    record.pictureName = m_cell.GetValue();
    // A picture referred to by its name is recorded without one.
    if (HasValidPicture())
        DeviceRecordPicture(m_dc, record, m_cell.GetTintedPicture().get(), false);
    else if (content == Content::Picture && byReference)
        DeviceRecordPicture(m_dc, record, nullptr, false);
}

void CellItemOutput::DrawPdf(Content content) {
    FontSelection font;
    std::unique_ptr<CFont> cellFont =
        CreateReportFont(m_cell.GetFaceName(), m_cell.GetFontStyle(), m_cell.GetFontSize(), 0);
    m_cell.m_drewWithFont = true;
    DeviceSetBkMode(m_dc, m_kind, TRANSPARENT);
    CellBackground background(m_dc, m_kind, m_cell, m_box);
    if (content == Content::Text) {
        DeviceSetTextColor(m_dc, m_kind, m_cell.GetForeColor());
        BeginFontSelection(font, m_dc, std::move(cellFont));
        if (HtmlPictureWanted())
            OutputHtmlPicture(m_htmlPicturePath);
        else if (m_cell.GetHtmlCodeProc())
            OutputHtmlRuns(true);
        else
            m_cell.DrawText(m_dc, m_box.left / m_scale, m_box.top / m_scale, m_cell.GetValue(), m_scale);
        FontSelectionRestore(font);
    } else if (content == Content::Picture && m_cell.GetValue().IsEmpty()) {
        return;
    } else {
        LoadPicture(content);
        OutputPicture();
    }
    DrawCellBorders(m_dc, m_box.left, m_box.top, m_box.width, m_box.height, m_scale, m_cell.GetBorderLines(),
                    1);
}

void CellItemOutput::DrawScreen(Content content) {
    m_cell.m_drewWithFont = false;
    DeviceSetBkMode(m_dc, m_kind, TRANSPARENT);
    CellBackground background(m_dc, m_kind, m_cell, m_box);
    // After the background, so that the edit marker stays visible.
    m_cell.CaptureLinkAndEditRects(m_dc, m_box, m_scale);
    if (content == Content::Text) {
        FontSelection font;
        m_cell.m_drewWithFont = true;
        DeviceSetTextColor(m_dc, m_kind, m_cell.GetForeColor());
        BeginFontSelection(
            font, m_dc,
            CreateReportFont(m_cell.GetFaceName(), m_cell.GetFontStyle(), m_cell.GetFontSize(), 0));
        if (HtmlPictureWanted())
            OutputHtmlPicture(CString());
        else if (m_cell.GetHtmlCodeProc())
            OutputHtmlRuns(true);
        else
            m_cell.DrawText(m_dc, m_box.left / m_scale, m_box.top / m_scale, m_cell.GetValue(), m_scale);
        FontSelectionRestore(font);
    } else if (content == Content::Picture && m_cell.GetValue().IsEmpty()) {
        return;
    } else {
        LoadPicture(content);
        OutputPicture();
    }
    DrawCellBorders(m_dc, m_box.left, m_box.top, m_box.width, m_box.height, m_scale, m_cell.GetBorderLines(),
                    1);
    m_cell.RaiseOwnerExtentB(m_box.top + m_box.height);
    m_cell.RaiseOwnerExtentA(m_box.left + m_box.width);
}

// --- DrawRow ---------------------------------------------------------------------

void CellItemOutput::DrawRow(int draw) {
    if (!m_cell.GetVisible())
        return;
    if (IsDrawnDevice(m_dc))
        return DrawRowDrawn(draw);
    ExportCDC* writer = DeviceWriter(m_dc);
    PageTextEntry entry = MakeTextEntry();
    entry.fitting = true;
    switch (writer->GetTextEntryLayout(entry)) {
    case TextEntryLayout::None:
        if (m_cell.GetHtmlCodeProc())
            entry.text = HtmlPlainText();
        if (draw)
            writer->AddTextEntry(entry);
        // A writer that takes the whole value at once leaves nothing for a
        // continued row to show again on the next page.
        m_cell.SetValue(CString());
        return;
    case TextEntryLayout::Text:
        writer->ClearTextLines();
        entry.lines = FittedText(writer, draw);
        break;
    case TextEntryLayout::ShownText:
        entry.lines = RowShownText(writer, entry, draw);
        break;
    case TextEntryLayout::Markup:
        // The markup item is opened only for what is put out: a layout pass
        // must not touch the item recorded last.
        if (draw)
            DeviceOpenMarkupEntry(m_dc, entry);
        entry.lines = FittedText(writer, draw);
        break;
    }
    if (draw)
        writer->AddTextEntry(entry);
}

// The row's text for a writer that shows the text as shown: the value as
// shown, or only the part placed on this page when the layout kept a rest.
CString CellItemOutput::RowShownText(ExportCDC* writer, const PageTextEntry& entry, int draw) {
    writer->ClearTextLines();
    const CString value = m_cell.GetValue();
    const CString shown = m_cell.GetHtmlCodeProc() ? value : ShownText(entry);
    const CString laidOut = FittedText(writer, draw);
    if (m_cell.GetHtmlCodeProc())
        return laidOut;
    const CString& rest = m_cell.GetValue();
    if (rest.IsEmpty() || rest == value || value.Right(rest.GetLength()) != rest)
        return shown;
    // The layout kept a rest for the next page: this page's cell holds only
    // the part placed here, or the rest would appear twice.
    CString text = value.Left(value.GetLength() - rest.GetLength());
    if (text.Right(1) == u"\n")
        text = text.Left(text.GetLength() - 1);
    if (text.Right(1) == u"\r")
        text = text.Left(text.GetLength() - 1);
    return text;
}

// The screen, a printer and PDF: the background and borders come before the
// text here, as the text may still be cut for the next page.
void CellItemOutput::DrawRowDrawn(int draw) {
    const bool screen = m_kind != kDevicePdf;
    IItemOwner& owner = m_cell.GetOwner();
    if (screen && m_cell.Settings().linkCaptureMode && m_cell.GetLinked() && owner.HasPreview()) {
        const CPoint origin = owner.GetPreviewOrigin();
        const int left = TruncUnit(origin.x + m_box.left);
        const int top = TruncUnit(origin.y + m_box.top);
        owner.SetLinkItemRect(m_cell.GetId(),
                              CRect(left, top, left + TruncUnit(m_box.width), top + TruncUnit(m_box.height)));
    }
    std::unique_ptr<CellBackground> background;
    if (draw) {
        DeviceSetBkMode(m_dc, m_kind, TRANSPARENT);
        background = std::make_unique<CellBackground>(m_dc, m_kind, m_cell, m_box);
        DrawCellBorders(m_dc, m_box.left, m_box.top, m_box.width, m_box.height, m_scale,
                        m_cell.GetBorderLines(), 1);
        if (screen) {
            m_cell.RaiseOwnerExtentB(m_box.top + m_box.height);
            m_cell.RaiseOwnerExtentA(m_box.left + m_box.width);
        }
        DeviceSetTextColor(m_dc, m_kind, m_cell.GetForeColor());
    }
    FittedText(nullptr, draw);
}

// --- CCellItem -------------------------------------------------------------------

void CCellItem::DrawPicture(CDC* dc, double scale, double x, double y, double width, double height) {
    // An invalid picture reaches no device: writers would otherwise get an
    // empty picture entry for it.
    const std::shared_ptr<CxImage>& picture = GetTintedPicture();
    if (!picture || !picture->IsValid() || width <= 0 || height <= 0)
        return;
    const int offsetX = TruncUnit(CellPictureOffset(width, GetPictureWidth(), GetHAlign()));
    const int offsetY = TruncUnit(CellPictureOffset(height, GetPictureHeight(), GetVAlign()));
    CellImageView view(*this);
    DrawImageItem(GetOwner().GetOutputControl(), dc, &view, picture.get(), TruncUnit(x), TruncUnit(y),
                  TruncUnit(width), TruncUnit(height), offsetX, offsetY, GetPictureWidth(),
                  GetPictureHeight(), scale, GetPageBandMarker(), nullptr, CString());
}

CString CCellItem::FormatNumberText(const CString& value, const CString& format, const CString& columnType) {
    return FormatCellNumber(value, format, columnType);
}

// Every position is divided by the scale on its way to the text layout: a
// scale that is not a positive number draws nothing.
static bool CellScaleUsable(CDC* dc, double scale) {
    return dc && scale > 0 && std::isfinite(scale);
}

void CCellItem::Draw(CDC* dc, double x, double y, double scale) {
    if (CellScaleUsable(dc, scale))
        CellItemOutput(*this, dc, x, y, scale).Draw();
}

void CCellItem::DrawRow(CDC* dc, double x, double y, int draw, double scale) {
    if (CellScaleUsable(dc, scale))
        CellItemOutput(*this, dc, x, y, scale).DrawRow(draw);
}
