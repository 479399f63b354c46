#pragma once
// The HML writer's device context. The items reach it only through the drawing
// facade and the page entries; the writer derives its page device from it.

#include "output/WriterDeviceContexts.h"

// The shape of the next "LINE", "CIRCLE" or "RECTANGLE" cell of HML.
struct HmlShapeState {
    int lineType = 0;
    int thickness = 0;
    int direction = 0;
    int edgeWidth = 0;
    int arrowEnd = 0;
    int arrowStart = 0;
};

class HmlCDC : public ExportCDC {
public:
    using ExportCDC::ExportCDC;
    bool FollowsPrintFlag() const override { return true; }
    PageBandPlacement GetPageBandPlacement() const override { return PageBandPlacement::HeaderFooterAreas; }
    TextLineHabits GetTextLineHabits() const override {
        return {.takesItemText = true,
                .takesLegacyLines = true,
                .clearsLinesBeforeSplit = true,
                .takesMarkupRunLines = true,
                .takesWrappedLines = true};
    }
    // The id of the embedded picture data; negative when none was added.
    virtual int AddImageData(int x, int y, int width, int height, bool cell, const CString& base64, int flags,
                             int pictureNumber) = 0;
    // Also resets the back colour to none.
    void ClearTextLines() override = 0;
    virtual void AddImageObject(int x, int y, int width, int height, int dataId, const CString& text,
                                int pictureNumber) = 0;
    // Items write the shape state; no operation of the writer resets it.
    HmlShapeState shape;
    // A text cell with an empty kind, else a drawing object from the shape
    // state (margins and style ignored).
    virtual void AddCell(double x, double y, double width, double height, const CString& text,
                         const CString& kind, const IRichTextStyle* style, int lineSpace,
                         const EntryMargins& margins, int textDirection, int wordWrap, int hAlign, int vAlign,
                         int bandPlacement) {
        (void)x, (void)y, (void)width, (void)height, (void)text, (void)kind, (void)style, (void)lineSpace;
        (void)margins, (void)textDirection, (void)wordWrap, (void)hAlign, (void)vAlign, (void)bandPlacement;
    }
};
