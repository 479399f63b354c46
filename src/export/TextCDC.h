#pragma once
// The text writer's device context: the page as text cells under their rows and columns. The items reach it
// only through the drawing facade and the page entries; the writer derives its page device from it.

#include "output/WriterDeviceContexts.h"

class TextCDC : public ExportCDC {
public:
    using ExportCDC::ExportCDC;
    bool FollowsPrintFlag() const override { return true; }
    EntryDetail GetEntryDetail() const override { return EntryDetail::Placement; }
    bool TakesPictures() const override { return false; }
    TextLineHabits GetTextLineHabits() const override { return {.fillsMarkupBackground = true}; }
    // One text cell under its row (y) and column (x); nothing when the width
    // or the height is 0.
    virtual void AddTextItem(double x, double y, double width, double height, const CString& text) {
        (void)x, (void)y, (void)width, (void)height, (void)text;
    }
};
