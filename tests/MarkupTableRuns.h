#pragma once
// Marked-up runs as an item puts out a text holding a table: a line before
// it, a table of two rows (the second row one cell short of the first, its
// second cell a table of two rows of its own) and a line after it.

#include "output/WriterDeviceContexts.h"

namespace zeltest {

// The runs into the device; the entry's lines they make.
inline CString PutMarkupTableRuns(ExportCDC& dc) {
    int top = 0;
    const auto line = [&](const char16_t* text) {
        dc.AppendMarkupRun(top, 13, CString(text));
        top += 13;
    };
    const auto cell = [&](int table, int row, int column, int width, const char16_t* text) {
        dc.EnterMarkupCell(table, row, column, MarkupTextLine::CellBox{0, 0, width, 0, 0, true}, 1);
        if (text)
            line(text);
        dc.LeaveMarkupCell();
    };
    line(u"Before");
    cell(0, 0, 0, 30, u"A");
    cell(0, 0, 1, 60, u"B");
    cell(0, 0, 2, 20, u"Z");
    cell(0, 1, 0, 30, u"C");
    dc.EnterMarkupCell(0, 1, 1, MarkupTextLine::CellBox{0, 0, 60, 0, 0, true}, 1);
    cell(1, 0, 0, 25, u"Q1");
    cell(1, 0, 1, 25, u"120");
    cell(1, 1, 0, 25, u"Q2");
    cell(1, 1, 1, 25, u"140");
    dc.LeaveMarkupCell();
    line(u"After");
    return CString(u"Before\nA\nB\nZ\nC\nQ1\n120\nQ2\n140\nAfter");
}

} // namespace zeltest
