#pragma once
// The colours one workbook uses, in the 56 slots of its palette.

#include <array>
#include <map>

#include "export/XLS/FormatEnums.h"

class FormattingRecords;

// A colour of the default palette keeps its slot; any other takes a slot
// that no colour of the workbook uses and is written into that slot of the
// workbook's PALETTE record, so that a reader shows the colour the page has
// (the nearest default colour of a light grey is white). Once every slot is
// taken, a colour gets the nearest one of the workbook's own palette.
class WorkbookPalette {
public:
    explicit WorkbookPalette(FormattingRecords& records);

    // The slot's colour for the RGB; black is the palette's black.
    const Colour& ColourOf(int red, int green, int blue);

private:
    static constexpr int kFirst = 8;
    static constexpr int kSlots = 56;
    struct Rgb {
        int red = 0, green = 0, blue = 0;
        friend bool operator==(const Rgb&, const Rgb&) = default;
    };
    const Colour& Slot(int index) const;

    FormattingRecords& m_records;
    std::array<Rgb, kSlots> m_rgb{};
    std::array<bool, kSlots> m_used{};
    std::map<int, int> m_slotOf; // 0xRRGGBB to the slot's index
};
