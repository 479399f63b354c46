#include "export/ODF/OdpPageDevice.h"
#include "platform/CheckedCast.h"

OdpPageDevice::OdpPageDevice(CDC* reference, OdpDocument& document)
    : OdfPageState<OdpCDC>(reference), m_document(document) {}

void OdpPageDevice::AddText(double x, double y, double width, double height, const CString& text,
                            const EntryMargins& margins) {
    if (width == 0 || height == 0)
        return;
    OdpTextCell cell;
    // The grid measures cells from their top-left corner.
    const OdfBox box = NormalizedOdfBox(OdfPoints(x), OdfPoints(y), OdfPoints(width), OdfPoints(height));
    cell.x = box.x;
    cell.y = box.y;
    cell.width = box.width;
    cell.height = box.height;
    cell.text = text;
    const OdfCellAlignments align = OdfTurnedAlignments(m_textDirection, m_hAlign, m_vAlign);
    cell.hAlign = align.paragraph;
    if (m_lineHeight > 0)
        cell.paragraphStyle = m_document.GetParagraphStyle(align.paragraph, m_lineHeight);
    if (m_lineHeight > 0 && m_lineGap > 0)
        cell.laterParagraphStyle = m_document.GetParagraphStyle(align.paragraph, m_lineHeight, m_lineGap);
    for (const int lineHeight : m_lineHeights)
        cell.lineParagraphStyles.push_back(m_document.GetParagraphStyle(align.paragraph, lineHeight));
    cell.textStyle = m_document.GetTextStyle(
        OdpTextStyle{{m_face, m_fontSize, m_fontStyle, m_fontColor, m_underline, m_strikeOut}, m_textSpace});
    OdpCellStyle style;
    style.vAlign = align.cell;
    style.backColor = m_backColor;
    style.transparent = m_transparent;
    style.paddingTop = platform::SaturatingCast<int>(margins.top);
    style.paddingLeft = platform::SaturatingCast<int>(margins.left);
    style.paddingRight = platform::SaturatingCast<int>(margins.right);
    style.paddingBottom = platform::SaturatingCast<int>(margins.bottom);
    style.lines = m_lines;
    style.textDirection = m_textDirection;
    cell.cellStyle = m_document.GetCellStyle(style);
    for (const std::vector<MarkupTextRun>& runs : m_lineRuns) {
        auto& spans = cell.lineSpans.emplace_back();
        for (const MarkupTextRun& run : runs)
            spans.emplace_back(run.text,
                               m_document.GetTextStyle(OdpTextStyle{RunTextStyle(run), m_textSpace}));
    }
    m_cells.push_back(std::move(cell));
    m_transparent = 1;
    m_textDirection = 0;
}

void OdpPageDevice::AddImage(int x, int y, int width, int height, const CxImage& picture, int) {
    if (width != 0 && height != 0)
        m_document.AddPicture(x, y, width, height, picture);
}

void OdpPageDevice::AddLine(double x, double y, double width, double height, int direction, int lineType,
                            int thickness) {
    m_document.AddShape(MakeLine(x, y, width, height, direction, lineType, thickness));
}

void OdpPageDevice::AddRect(double x, double y, double width, double height, int lineType, int thickness) {
    m_document.AddShape(MakeRect(x, y, width, height, lineType, thickness));
}

void OdpPageDevice::FlushPage() {
    FlushCells(m_cells, m_document);
}
