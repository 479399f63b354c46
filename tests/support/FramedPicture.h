#pragma once
// A whole picture item's entry for the writers' tests: a small picture shown
// over its whole box, framed by the given borders (none for null).

#include <memory>

#include "output/BorderLines.h"
#include "output/PageEntries.h"
#include "platform/CxImage.h"

namespace zeltest {

// Every side of a frame: a solid line of one point in black.
inline BorderLineMap SolidFrame() {
    BorderLineMap frame;
    for (const char* side : {"T", "B", "L", "R"})
        frame.Set(CString(side), BorderLine{0, 1, 0});
    return frame;
}

inline PagePictureEntry FramedPicture(const IBorderLines* borders, const EntryBox& box) {
    auto picture = std::make_shared<CxImage>();
    picture->Create(4, 4, 24);
    PagePictureEntry entry;
    entry.image = picture;
    entry.wholeItem = true;
    entry.item.borders = borders;
    entry.box = box;
    entry.shownWidth = box.width;
    entry.shownHeight = box.height;
    return entry;
}

} // namespace zeltest
