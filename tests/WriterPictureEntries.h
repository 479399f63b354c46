#pragma once
// The writers' own picture-entry conversions, for the test doubles of the
// writers' device contexts: a double that stands in for a writer class
// forwards its picture entries to what that writer's concrete device does
// with them, so that a test sees the writer's own operations.

#include "document/ZelPictureEntries.h"
#include "export/HWP/HangulPictureEntries.h"
#include "export/ODF/OdfPictureEntries.h"
#include "export/OOXML/OoxmlPictureEntries.h"
#include "export/RTF/RtfPictureEntries.h"
#include "export/XLS/XlsPictureEntries.h"

namespace zeltest {

template <class Writer>
concept TakesPictureEntries = requires(Writer& writer, const PagePictureEntry& entry) {
    WritePictureEntry(writer, entry);
};

// The writer's conversion where it has one; nothing otherwise (the default
// of ExportCDC).
template <class Writer> void ForwardPictureEntry(Writer& writer, const PagePictureEntry& entry) {
    if constexpr (TakesPictureEntries<Writer>)
        WritePictureEntry(writer, entry);
}

} // namespace zeltest
