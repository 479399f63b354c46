#pragma once
// The RTF writer's device context. The items reach it only through the drawing
// facade and the page entries; the writer derives its page device from it.

#include <cstdint>
#include <vector>

#include "output/WriterDeviceContexts.h"

class RtfCDC : public ExportCDC {
public:
    using ExportCDC::ExportCDC;
    bool FollowsPrintFlag() const override { return true; }
    TextLineHabits GetTextLineHabits() const override {
        return {.takesItemText = true,
                .takesLegacyLines = true,
                .takesMarkupRunLines = true,
                .takesWrappedLines = true};
    }
    // A text frame; an empty text carries only the frame and its border.
    virtual void AddText(int x, int y, int width, int height, const CString& text) = 0;
    virtual void AddImage(int x, int y, int width, int height, const CString& extension,
                          std::vector<uint8_t> bytes) = 0;
    // An item's text frame; nothing when the width or the height is 0.
    virtual void AddText(double x, double y, double width, double height, const CString& text,
                         const IRichTextStyle* style, const EntryMargins& margins) {
        (void)x, (void)y, (void)width, (void)height, (void)text, (void)style, (void)margins;
    }
    virtual void AddLine(double x, double y, double width, double height, int direction, int lineType,
                         int thickness, int startArrow, int endArrow) {
        (void)x, (void)y, (void)width, (void)height, (void)direction, (void)lineType, (void)thickness;
        (void)startArrow, (void)endArrow;
    }
    virtual void AddRect(double x, double y, double width, double height, int lineType, int thickness) {
        (void)x, (void)y, (void)width, (void)height, (void)lineType, (void)thickness;
    }
    virtual void AddEllipse(double x, double y, double width, double height, int lineType, int thickness) {
        (void)x, (void)y, (void)width, (void)height, (void)lineType, (void)thickness;
    }
    // A box without a frame of its own (a picture's): the current fill behind
    // what it holds, the current borders over it.
    virtual void AddBoxFill(double x, double y, double width, double height) {
        (void)x, (void)y, (void)width, (void)height;
    }
    virtual void AddBoxBorders(double x, double y, double width, double height) {
        (void)x, (void)y, (void)width, (void)height;
    }
};
