#pragma once
// The pictures of a read workbook: the picture store of MSODRAWINGGROUP
// (with its CONTINUE records) and the picture shapes of each sheet's
// MSODRAWING records, placed by their client anchors. Every drawing record's
// length is checked against the bytes it lies in.

#include <cstdint>
#include <string>
#include <vector>

struct RPicture {
    // Anchor column and row, width in columns and height in rows, as the
    // writer's pictures take them.
    double x = 0, y = 0, width = 0, height = 0;
    // Index into the workbook's picture store, from 0.
    size_t blip = 0;
};

// The pictures of the store in order; a picture kept outside the workbook
// stream (a delay stream) is empty.
std::vector<std::vector<uint8_t>> ReadPictureStore(const std::vector<uint8_t>& groupData);
// The picture shapes of a sheet's joined MSODRAWING bodies.
std::vector<RPicture> ReadSheetPictures(const std::vector<uint8_t>& drawingData);
