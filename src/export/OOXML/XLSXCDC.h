#pragma once
// The XLSX writer's device context. The items reach it only through the drawing
// facade and the page entries; the writer derives its page device from it.

#include "output/WriterDeviceContexts.h"

class XLSXCDC : public ExportCDC {
public:
    using ExportCDC::ExportCDC;
    bool FollowsPrintFlag() const override { return true; }
    bool FramesBarcodePictures() const override { return true; }
    TextLineHabits GetTextLineHabits() const override {
        return {.takesItemText = true,
                .takesLegacyLines = true,
                .keepsValueInOneCell = true,
                .clearsLinesBeforeSplit = true,
                .takesMarkupRunLines = true,
                .fillsMarkupBackground = true};
    }
    // The caller keeps the picture.
    virtual void AddImage(int x, int y, int width, int height, const CxImage& picture) = 0;
    virtual void AddText(double x, double y, double width, double height, const CString& text) {
        (void)x, (void)y, (void)width, (void)height, (void)text;
    }
    // Drawing shapes; nothing when the width or the height is 0. A fill of
    // 0 is none.
    virtual void AddRect(double x, double y, double width, double height, COLORREF fill, int lineType,
                         int thickness, COLORREF lineColor, int rounded, int radius) {
        (void)x, (void)y, (void)width, (void)height, (void)fill, (void)lineType, (void)thickness;
        (void)lineColor, (void)rounded, (void)radius;
    }
    virtual void AddEllipse(double x, double y, double width, double height, COLORREF fill,
                            COLORREF lineColor) {
        (void)x, (void)y, (void)width, (void)height, (void)fill, (void)lineColor;
    }
};
