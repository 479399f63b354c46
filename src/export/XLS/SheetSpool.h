#pragma once
// The substreams of finished sheets, kept in a work file until the
// workbook's file is written, so that a large report holds one sheet's cells
// at a time. The work file lives in a private work folder that goes with
// the spool, after a failure or an abandoned export too.

#include "platform/CString.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

class IndexMapping;

namespace platform {
class WorkFolder;
}

class SheetSpool {
public:
    SheetSpool();
    ~SheetSpool();
    SheetSpool(const SheetSpool&) = delete;
    SheetSpool& operator=(const SheetSpool&) = delete;

    // Appends bytes to the work file (made on first use) and gives where
    // they start; false with the reason when they could not be written.
    bool TryAppend(const std::vector<uint8_t>& bytes, int64_t& offset, CString& error);
    // Reads `count` bytes appended before from `offset`.
    bool TryRead(int64_t offset, size_t count, std::vector<uint8_t>& bytes, CString& error) const;
    // The work folder, empty before the first append.
    CString GetFolderPath() const;

private:
    std::unique_ptr<platform::WorkFolder> m_folder;
    std::FILE* m_file = nullptr;
    int64_t m_size = 0;
};

// A sheet substream written as if it began at stream position 0 is moved to
// `base`: the absolute positions of its INDEX record are moved with it.
// With `xfMapping`, the format numbers of its cell and column records are
// renumbered through it (a sheet written before the formats were renumbered).
void RelocateSheetStream(std::vector<uint8_t>& bytes, int base, const IndexMapping* xfMapping);
