#pragma once
// The PPTX writer's device context. The items reach it only through the drawing
// facade and the page entries; the writer derives its page device from it.

#include "output/WriterDeviceContexts.h"

class PptxCDC : public ExportCDC {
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
    // The text lines without a trailing newline.
    virtual CString GetItemText() const = 0;
    // One shape; the caller keeps the picture.
    virtual void AddCell(int x, int y, int width, int height, const CString& text, const CString& kind,
                         const CRect& margins, const CxImage* picture, const CString& itemText) = 0;
    // The corner radius of the next rounded rectangle.
    virtual void SetCornerRadius(int radius) { (void)radius; }
    // AddCell without a picture: a text box (empty kind) or a shape of the
    // kind ("RECT", "CIRCLE", ...).
    virtual void AddText(double x, double y, double width, double height, const CString& text,
                         const CString& kind, const EntryMargins& margins) {
        (void)x, (void)y, (void)width, (void)height, (void)text, (void)kind, (void)margins;
    }
    virtual void AddLine(double x, double y, double width, double height, int direction, int lineType,
                         int thickness, int startArrow, int endArrow) {
        (void)x, (void)y, (void)width, (void)height, (void)direction, (void)lineType, (void)thickness;
        (void)startArrow, (void)endArrow;
    }
};
