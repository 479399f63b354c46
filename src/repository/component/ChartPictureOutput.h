#pragma once
// Charts reach the export writers as pictures: the chart and the items on it
// are painted into a white bitmap at a resolution of their own, and each
// writer receives it as one picture entry placed over the component's
// rectangle and takes it in the form its format has.

#include <functional>
#include <memory>

#include "platform/CDC.h"
#include "platform/CString.h"
#include "platform/CxImage.h"

// No side of a chart's picture is larger: a report unit scaled by a large
// setting must not ask for a bitmap the size of a wall.
inline constexpr int kMaxChartPictureSide = 16384;
// The pixels per report unit when the control gives none (or one outside
// (0, 10]).
inline constexpr double kDefaultChartPictureScale = 3.0;

// The pixels per report unit of the picture of a chart of width x height
// report units: the setting when it lies in (0, 10], else the default;
// lowered where a side would exceed kMaxChartPictureSide.
double ChartPictureScale(double exportDS, int width, int height);
// truncate((width + 1) x scale) by truncate((height + 1) x scale).
CSize ChartPictureSize(double scale, int width, int height);

// Whether the device is an export writer that takes a chart as a picture
// (every writer that takes pictures but the page recorder, which keeps the
// chart itself).
bool TakesChartPicture(CDC* dc);

// A picture of width x height pixels, white, with `paint` drawn onto it;
// null when the bitmap cannot be made (`paint` is then not called).
std::unique_ptr<CxImage> PaintChartPicture(int width, int height, const std::function<void(CDC*)>& paint);

// Where the picture goes, in report units, and what the writers read of
// the chart besides.
struct ChartPicturePlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // PDF: white counts as transparent.
    int transparent = 0;
    // The shape name of presentations: "<type>_<id>".
    CString name;
};

// Hands the picture to the writer of the device as a bare picture entry. A
// picture that is missing or cannot be encoded or saved is not a silent
// gap: the workbook writer counts it among the pictures it left out, every
// other export reports it to the message sink.
void PutChartPicture(CDC* dc, const CxImage* picture, const ChartPicturePlacement& placement);
