#pragma once
// The OpenDocument spreadsheet writer's device context. The items reach it only through the drawing
// facade and the page entries; the writer derives its page device from it.

#include "output/WriterDeviceContexts.h"

class OdsCDC : public ExportCDC {
public:
    using ExportCDC::ExportCDC;
    TextLineHabits GetTextLineHabits() const override {
        return {.takesItemText = true, .takesLegacyLines = true, .takesMarkupRunLines = true};
    }
    virtual void AddImage(int x, int y, int width, int height, const CxImage& picture) = 0;
    // Appends a cell and resets the type, value and format.
    virtual void AddText(double x, double y, double width, double height, const CString& text) {
        (void)x, (void)y, (void)width, (void)height, (void)text;
    }
};
