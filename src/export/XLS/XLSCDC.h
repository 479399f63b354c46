#pragma once
// The XLS writer's device context. The items reach it only through the drawing
// facade and the page entries; the writer derives its page device from it.

#include <cstdint>
#include <vector>

#include "output/WriterDeviceContexts.h"

class XLSCDC : public ExportCDC {
public:
    using ExportCDC::ExportCDC;
    bool FollowsPrintFlag() const override { return true; }
    TextLineHabits GetTextLineHabits() const override {
        return {.takesItemText = true,
                .keepsValueInOneCell = true,
                .clearsLinesBeforeSplit = true,
                .takesMarkupRunLines = true,
                .clearsLinesPerMarkupRun = true};
    }
    // A picture entry with the current cell type ("Image" or "Line"); nothing
    // when width or height is 0; the sheet takes the bytes.
    virtual void AddPicture(int x, int y, int width, int height, std::vector<uint8_t> bytes) = 0;
    // One cell entry with the stored state.
    virtual void AddText(double x, double y, double width, double height, const CString& text) {
        (void)x, (void)y, (void)width, (void)height, (void)text;
    }
};
