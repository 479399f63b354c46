#pragma once
// The HWP writer's device context. The items reach it only through the drawing
// facade and the page entries; the writer derives its page device from it.

#include <cstdint>
#include <vector>

#include "output/WriterDeviceContexts.h"

class HwpCDC : public ExportCDC {
public:
    using ExportCDC::ExportCDC;
    bool FollowsPrintFlag() const override { return true; }
    TextLineHabits GetTextLineHabits() const override {
        return {.takesItemText = true,
                .takesLegacyLines = true,
                .clearsLinesBeforeSplit = true,
                .takesMarkupRunLines = true,
                .takesWrappedLines = true};
    }
    // A JPEG picture element; the document takes the bytes.
    virtual void AddImage(int x, int y, int width, int height, std::vector<uint8_t> jpeg) = 0;
    // The same line on all four sides; none when the style is -1 or the width 0.
    virtual void SetRectBorder(int style, int width) { (void)style, (void)width; }
    // A text cell (an empty bordered cell for an empty text).
    virtual void AddText(double x, double y, double width, double height, const CString& text,
                         const CString& kind, const EntryMargins& margins) {
        (void)x, (void)y, (void)width, (void)height, (void)text, (void)kind, (void)margins;
    }
    // A line in the current font colour; the colours go back to black on white.
    virtual void AddLine(double x, double y, double width, double height, int direction, int lineType,
                         int thickness) {
        (void)x, (void)y, (void)width, (void)height, (void)direction, (void)lineType, (void)thickness;
    }
};
