#pragma once
// The writers' own shape-entry conversions, for the test doubles of the
// writers' device contexts: a double that stands in for a writer class
// forwards its shape entries to what that writer's concrete device does
// with them, so that a test sees the writer's own operations.

#include "document/ZelShapeEntries.h"
#include "export/HWP/HangulShapeEntries.h"
#include "export/ODF/OdfShapeEntries.h"
#include "export/OOXML/OoxmlShapeEntries.h"
#include "export/RTF/RtfShapeEntries.h"
#include "export/XLS/XlsShapeEntries.h"

namespace zeltest {

template <class Writer>
concept TakesShapeEntries = requires(Writer& writer, const PageShapeEntry& entry) {
    WriteShapeEntry(writer, entry);
};

// A double of the text or presentation writer that records the document
// shapes their devices make.
template <class Writer>
concept TakesOdfShapes = requires(Writer& writer, const OdfShape& shape) {
    writer.AddShape(shape);
};

// The writer's conversion where it has one; nothing otherwise (the default
// of ExportCDC).
template <class Writer> void ForwardShapeEntry(Writer& writer, const PageShapeEntry& entry) {
    if constexpr (TakesOdfShapes<Writer>) {
        if (const std::optional<OdfShape> shape = MakeOdfEntryShape(entry))
            writer.AddShape(*shape);
    } else if constexpr (TakesShapeEntries<Writer>) {
        WriteShapeEntry(writer, entry);
    }
}

} // namespace zeltest
