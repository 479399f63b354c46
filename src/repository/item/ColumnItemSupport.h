#pragma once
// What the column item's output files share: the writer state each export
// device takes with a column entry, and the text the HTML output leaves.

#include "output/WriterDeviceContexts.h"
#include "repository/item/CReportItem.h"

// The plain text the last HTML output put out, emptied for the next one.
CString TakeHtmlText(CReportItem& item);
// Lays a column's HTML value out once, when it has not been laid out yet:
// a value that goes on over pages keeps its runs and the marks of what has
// been put out.
void LayOutPendingHtml(CReportItem& item, CDC* dc, double x, double y, double scale);
// The texts of all the item's HTML runs, a line each, table cells apart.
CString JoinedHtmlRunText(const CReportItem& item);

// The value kind of a number cell, in any case.
inline bool IsNumberKind(const CString& kind) {
    // Asked for every cell: the name is made once.
    static const CString number(u"Number");
    return kind.GetLength() == number.GetLength() && kind.CompareNoCase(number) == 0;
}

// The four inner margins as the writers take them.
EntryMargins ColumnEntryMargins(const CReportItem& item);

// While the preview collects click areas, hands a linked item's page
// rectangle (its device box moved by the preview's page origin) to it.
void ReportColumnLinkRect(const CReportItem& item, const ItemDeviceBox& box);

// The item's background on a drawn device (screen, printer, PDF) for one
// output: the text drawn transparently over a solid fill of the item's
// colour, or over nothing for a transparent item. The brush selected before
// goes back when it ends, in both cases.
class ColumnBackground {
public:
    ColumnBackground(CDC* dc, int kind, const CReportItem& item, const ItemDeviceBox& box);
    ~ColumnBackground();
    ColumnBackground(const ColumnBackground&) = delete;
    ColumnBackground& operator=(const ColumnBackground&) = delete;

private:
    CDC* m_dc;
    int m_kind;
    CBrush m_fill;
    CBrush* m_previous = nullptr;
};

// The item's border lines on a drawn device, with a 1-unit pen of its text
// colour when `ownPen` is set; on the screen the preview's drawn extents
// then take in the box.
void DrawColumnFrame(const CReportItem& item, CDC* dc, int kind, const ItemDeviceBox& box, double scale,
                     bool ownPen);

// Where a drawn size sits in a box by the alignment (0 start, 1 centre,
// 2 end); 0 when it fills or exceeds the box.
inline double PictureOffsetInBox(double box, int drawn, int align) {
    if (box <= drawn)
        return 0;
    if (align == 1)
        return (box - drawn) * 0.5;
    if (align == 2)
        return box - drawn;
    return 0;
}
