#pragma once
// The DOCX writer's device context. The items reach it only through the drawing
// facade and the page entries; the writer derives its page device from it.

#include "output/WriterDeviceContexts.h"

class DocxCDC : public ExportCDC {
public:
    using ExportCDC::ExportCDC;
    PageBandPlacement GetPageBandPlacement() const override {
        return PageBandPlacement::HeaderFooterAreasOnce;
    }
    TextLineHabits GetTextLineHabits() const override {
        return {.takesItemText = true,
                .takesLegacyLines = true,
                .takesMarkupRunLines = true,
                .takesWrappedLines = true};
    }
    // The caller keeps the picture; the number lets pictures share a media part.
    virtual void AddImage(int x, int y, int width, int height, const CxImage& picture, int flags,
                          int pictureNumber) = 0;
    // Band placement -1 puts the entry into the body, 0 and 1 into the page
    // header and page tail areas; any other value drops it.
    virtual void AddCell(double x, double y, double width, double height, const CString& text,
                         const CString& linkText, int lineSpace, const EntryMargins& margins,
                         int textDirection, int bandPlacement) {
        (void)x, (void)y, (void)width, (void)height, (void)text, (void)linkText, (void)lineSpace;
        (void)margins, (void)textDirection, (void)bandPlacement;
    }
    // Shapes with the current colours; `layer` marks a table's back and
    // front items.
    virtual void AddLine(double x, double y, double width, double height, int direction, int lineType,
                         int thickness, int startArrow, int endArrow, int layer, int bandPlacement) {
        (void)x, (void)y, (void)width, (void)height, (void)direction, (void)lineType, (void)thickness;
        (void)startArrow, (void)endArrow, (void)layer, (void)bandPlacement;
    }
    virtual void AddRect(double x, double y, double width, double height, int lineType, int thickness,
                         int layer, int bandPlacement) {
        (void)x, (void)y, (void)width, (void)height, (void)lineType, (void)thickness, (void)layer;
        (void)bandPlacement;
    }
    virtual void AddEllipse(double x, double y, double width, double height, int lineType, int thickness,
                            int layer, int bandPlacement) {
        (void)x, (void)y, (void)width, (void)height, (void)lineType, (void)thickness, (void)layer;
        (void)bandPlacement;
    }
};
