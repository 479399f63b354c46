#pragma once
// The OpenDocument presentation writer's device context. The items reach it only through the drawing
// facade and the page entries; the writer derives its page device from it.

#include "output/WriterDeviceContexts.h"

class OdpCDC : public ExportCDC {
public:
    using ExportCDC::ExportCDC;
    TextLineHabits GetTextLineHabits() const override {
        return {.takesItemText = true,
                .takesLegacyLines = true,
                .takesMarkupRunLines = true,
                .takesWrappedLines = true};
    }
    virtual void AddImage(int x, int y, int width, int height, const CxImage& picture, int flags) = 0;
    // Nothing when the width or the height is 0.
    virtual void AddText(double x, double y, double width, double height, const CString& text,
                         const EntryMargins& margins) {
        (void)x, (void)y, (void)width, (void)height, (void)text, (void)margins;
    }
    virtual void AddLine(double x, double y, double width, double height, int direction, int lineType,
                         int thickness) {
        (void)x, (void)y, (void)width, (void)height, (void)direction, (void)lineType, (void)thickness;
    }
    virtual void AddRect(double x, double y, double width, double height, int lineType, int thickness) {
        (void)x, (void)y, (void)width, (void)height, (void)lineType, (void)thickness;
    }
};
