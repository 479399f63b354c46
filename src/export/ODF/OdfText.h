#pragma once
// What the OpenDocument writers write alike: cell text lines that readers
// must not collapse, colours, line words, and the slots of a table whose
// cells span rows and columns.

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/WinTypes.h"

class XmlText;

// One line of cell text, escaped. Readers collapse runs of white space, so
// spaces beyond a single inner one and every tab are written as `text:s`
// and `text:tab`; carriage returns are dropped.
void WriteOdfTextLine(XmlText& xml, std::u16string_view line);

// "#rrggbb" of a 0x00BBGGRR colour.
void WriteOdfColor(XmlText& xml, COLORREF color);

// The line word of a line kind + 1: "dashed", "dotted", and "solid" for
// every kind without a word of its own (0 included; callers write "none"
// for no line).
const char* OdfLineWord(int kindPlusOne);

// A device coordinate as whole points, truncated toward zero; not finite
// is 0, and the range is half of int's, so that a position plus a size
// stays in range.
int OdfTruncatePoints(double value);

// Where each cell of a table lies, in grid slots.
struct OdfGridSpan {
    int column = 0;
    int row = 0;
    int columns = 0; // 0: the cell takes no slot
    int rows = 0;
};

// The slots of a table as a full grid. Cells claim their slots in order, a
// later cell taking a slot from an earlier one; a cell partly drawn over
// keeps only its first slot, written without span, so that no two cells
// claim one slot and later cells keep their columns.
class OdfTableGrid {
public:
    enum class Slot { Empty, Start, Covered, Blank };
    OdfTableGrid(int columns, int rows, const std::vector<OdfGridSpan>& spans);

    // Empty: no cell; Start: the cell's first slot (Owner gives it);
    // Covered: under an intact cell's span; Blank: a slot of a cell that lost
    // part of its span, written as an empty cell.
    Slot SlotAt(int row, int column) const;
    int Owner(int row, int column) const { return m_owner[Index(row, column)]; }
    bool IsIntact(size_t cell) const { return m_intact[cell]; }

private:
    size_t Index(int row, int column) const {
        return static_cast<size_t>(row) * static_cast<size_t>(m_columns) + static_cast<size_t>(column);
    }
    int m_columns;
    std::vector<OdfGridSpan> m_spans;
    std::vector<int> m_owner;
    std::vector<bool> m_intact;
};
