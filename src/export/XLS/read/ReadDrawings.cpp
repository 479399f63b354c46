/*
 * Walks the nested drawing records of a workbook to collect the stored picture bytes and the
 * pictures placed on a sheet. Both readers hand a visitor to Walk, which checks each record's
 * length before passing it on and descends into containers. ReadPictureStore keeps one place per
 * store entry, and ReadSheetPictures yields zero-based numbers for those places.
 */
#include "export/XLS/read/ReadDrawings.h"

#include "export/XLS/read/ReadError.h"

#include <functional>

namespace {

// Limits the recursion of Walk, whose depth is otherwise set by the data.
constexpr int kMaxDepth = 16;

struct EscherHeader {
    int version, instance, type;
    size_t body, length;
};

// Reads low byte first without a bounds check; callers must have made sure that the bytes are
// there.
uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<uint32_t>(b[at + static_cast<size_t>(i)]) << (8 * i);
    return v;
}

// Calls visit for each record from begin to end, and for the records
// inside each container; a record longer than its place raises.
void Walk(const std::vector<uint8_t>& b, size_t begin, size_t end, const char* what, int depth,
          const std::function<void(const EscherHeader&)>& visit) {
    if (depth > kMaxDepth)
        ThrowReadError(std::string(what) + ": drawing records nest too deep");
    // Fewer than 8 bytes left over cannot hold a header and are ignored.
    for (size_t p = begin; p + 8 <= end;) {
        EscherHeader h;
        // The low 4 bits are the version, the other 12 the instance: bytes B2 04 read as 0x04B2,
        // version 2 and instance 75. Version 15 marks a container.
        const uint32_t verInst = Le(b, p, 2);
        h.version = static_cast<int>(verInst & 0x0F);
        h.instance = static_cast<int>(verInst >> 4);
        h.type = static_cast<int>(Le(b, p + 2, 2));
        h.length = Le(b, p + 4, 4);
        h.body = p + 8;
        if (h.length > end - h.body)
            ThrowReadError(std::string(what) + ": the drawing record at offset " + std::to_string(p) +
                           " runs past the end of its data");
        // The parent is visited before its children, and only after the length check, so a visitor
        // may read anywhere within h.length.
        visit(h);
        if (h.version == 0x0F)
            Walk(b, h.body, h.body + h.length, what, depth + 1, visit);
        p = h.body + h.length;
    }
}

} // namespace

std::vector<std::vector<uint8_t>> ReadPictureStore(const std::vector<uint8_t>& groupData) {
    std::vector<std::vector<uint8_t>> store;
    Walk(groupData, 0, groupData.size(), "MSODRAWINGGROUP", 0, [&](const EscherHeader& h) {
        if (h.type != 0xF007) // BSE
            return;
        std::vector<uint8_t> picture;
        // The fixed part of an entry is 36 bytes, with the name's length at offset 33; the name
        // comes next and then the picture record.
        if (h.length >= 36) {
            const size_t nameLength = groupData[h.body + 33];
            const size_t blip = h.body + 36 + nameLength;
            const size_t end = h.body + h.length;
            if (blip + 8 <= end) {
                const int instance = static_cast<int>(Le(groupData, blip, 2) >> 4);
                const size_t blipLength = Le(groupData, blip + 4, 4);
                // One or two 16-byte ids, then a tag byte, then the picture.
                const size_t header = (instance & 1) ? 33 : 17;
                // Both tests are needed: the first keeps the copy inside the entry, the second
                // keeps its start from passing its end. With an even instance, a length of 1017
                // leaves 1000 picture bytes.
                if (blipLength > end - blip - 8 || blipLength < header)
                    ThrowReadError("MSODRAWINGGROUP: a picture runs past the end of its store entry");
                picture.assign(groupData.begin() + static_cast<long>(blip + 8 + header),
                               groupData.begin() + static_cast<long>(blip + 8 + blipLength));
            }
        }
        // An entry without picture data still adds an empty vector, since dropping it would shift
        // the numbers of the pictures after it.
        store.push_back(std::move(picture));
    });
    return store;
}

std::vector<RPicture> ReadSheetPictures(const std::vector<uint8_t>& data) {
    std::vector<RPicture> pictures;
    Walk(data, 0, data.size(), "MSODRAWING", 0, [&](const EscherHeader& h) {
        if (h.type != 0xF004) // a shape's container
            return;
        int shapeType = -1;
        uint32_t blip = 0;
        bool anchored = false;
        RPicture picture;
        // This second walk gathers the parts of one shape, which may come in any order, before
        // deciding whether it is a picture.
        Walk(data, h.body, h.body + h.length, "MSODRAWING", 0, [&](const EscherHeader& a) {
            if (a.type == 0xF00A) { // the shape: its instance is its type
                shapeType = a.instance;
            } else if (a.type == 0xF00B) { // its properties, 6 bytes each
                const size_t count = static_cast<size_t>(a.instance);
                if (6 * count > a.length)
                    ThrowReadError("MSODRAWING: a shape's properties run past their record");
                // The mask drops the two flag bits above the property number. If the property
                // occurs twice, the last one counts.
                for (size_t i = 0; i < count; ++i)
                    if ((Le(data, a.body + 6 * i, 2) & 0x3FFF) == 0x0104)
                        blip = Le(data, a.body + 6 * i + 2, 4);
            } else if (a.type == 0xF010 && a.length >= 18) { // its anchor on the cells
                const auto at = [&](int i) {
                    return static_cast<double>(Le(data, a.body + 2 + 2 * static_cast<size_t>(i), 2));
                };
                // Positions are in cells, with offsets in 1024ths of a column and 256ths of a row.
                // Column 2 with offset 512 gives x = 2.5, and an end at column 4 with offset 256
                // gives a width of 4.25 - 2.5 = 1.75.
                picture.x = at(0) + at(1) / 1024;
                picture.y = at(2) + at(3) / 256;
                picture.width = at(4) + at(5) / 1024 - picture.x;
                picture.height = at(6) + at(7) / 256 - picture.y;
                anchored = true;
            }
        });
        // Type 75 is a picture frame. Picture numbers count from 1 and 0 means none, so the test
        // also keeps blip - 1 from wrapping.
        if (shapeType == 75 && blip > 0 && anchored) {
            picture.blip = blip - 1;
            pictures.push_back(picture);
        }
    });
    return pictures;
}
