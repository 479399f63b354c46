/*
 * Text calls turn the state set beforehand (font, colours, borders, line heights, runs) into style
 * keys, and the document trades each key for a shared style name. The finished cell waits in
 * m_cells, while shapes and pictures bypass that queue. FlushPage hands the queue over, so it must
 * follow a page's last text and precede the next NewPage.
 */
#include "export/ODF/OdtPageDevice.h"
#include "platform/CheckedCast.h"

OdtPageDevice::OdtPageDevice(CDC* reference, OdtDocument& document)
    : OdfPageState<OdtCDC>(reference), m_document(document) {}

void OdtPageDevice::AddText(double x, double y, double width, double height, const CString& text,
                            const EntryMargins& margins) {
    OdtTextCell cell;
    cell.x = OdfPoints(x);
    cell.y = OdfPoints(y);
    cell.width = OdfPoints(width);
    cell.height = OdfPoints(height);
    cell.text = text;
    cell.textStyle = m_document.GetTextStyle(OdtTextStyleKey{
        {m_face, m_fontSize, m_fontStyle, m_fontColor, m_underline, m_strikeOut}, m_textWidth, m_textSpace});
    // The text direction has a say in both alignments, so the cell and paragraph styles below must
    // take theirs from this result, not from m_hAlign and m_vAlign.
    const OdfCellAlignments align = OdfTurnedAlignments(m_textDirection, m_hAlign, m_vAlign);
    OdtCellStyleKey cellKey;
    cellKey.vAlign = align.cell;
    cellKey.backColor = m_backColor;
    cellKey.transparent = m_transparent;
    cellKey.paddingTop = platform::SaturatingCast<int>(margins.top);
    cellKey.paddingLeft = platform::SaturatingCast<int>(margins.left);
    cellKey.paddingRight = platform::SaturatingCast<int>(margins.right);
    cellKey.paddingBottom = platform::SaturatingCast<int>(margins.bottom);
    cellKey.textDirection = m_textDirection;
    cellKey.borders = {m_lines[kOdfTop], m_lines[kOdfBottom], m_lines[kOdfLeft], m_lines[kOdfRight]};
    cell.cellStyle = m_document.GetCellStyle(cellKey);
    cell.paragraphStyle =
        m_document.GetParagraphStyle(OdtParagraphStyleKey{align.paragraph, 0, m_fontSize, m_lineHeight});
    if (m_lineGap > 0)
        cell.laterParagraphStyle = m_document.GetParagraphStyle(
            OdtParagraphStyleKey{align.paragraph, 0, m_fontSize, m_lineHeight, m_lineGap});
    for (const int lineHeight : m_lineHeights)
        cell.lineParagraphStyles.push_back(
            m_document.GetParagraphStyle(OdtParagraphStyleKey{align.paragraph, 0, m_fontSize, lineHeight}));
    for (const std::vector<MarkupTextRun>& runs : m_lineRuns) {
        // A line without runs still gets its empty list, which keeps lineSpans in step with the
        // line numbers.
        auto& spans = cell.lineSpans.emplace_back();
        for (const MarkupTextRun& run : runs)
            spans.emplace_back(run.text, m_document.GetTextStyle(
                                             OdtTextStyleKey{RunTextStyle(run), m_textWidth, m_textSpace}));
    }
    cell.markupBlocks = m_markupBlocks;
    m_cells.push_back(std::move(cell));
    // Reset only now, since the run styles above still read the width and spacing.
    m_transparent = 1;
    m_textWidth = 100;
    m_textSpace = 0;
    m_textDirection = 0;
}

void OdtPageDevice::AddImage(int x, int y, int width, int height, const CxImage& picture) {
    if (width != 0 && height != 0)
        m_document.AddImage(x, y, width, height, picture);
}

void OdtPageDevice::AddLine(double x, double y, double width, double height, int direction, int lineType,
                            int thickness) {
    m_document.AddShape(MakeLine(x, y, width, height, direction, lineType, thickness));
}

void OdtPageDevice::AddRect(double x, double y, double width, double height, int lineType, int thickness) {
    m_document.AddShape(MakeRect(x, y, width, height, lineType, thickness));
    // The rectangle's fill is not the next text's.
    m_transparent = 1;
}

void OdtPageDevice::FlushPage() {
    FlushCells(m_cells, m_document);
}
