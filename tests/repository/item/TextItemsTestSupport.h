#pragma once
// Helpers of the text, check box and barcode item tests: an item owner
// whose settings the test sets and whose preview keeps the rectangles and
// extents the items hand it, and a count of the drawn pixels of a page.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/CDC.h"
#include "repository/item/ItemOwner.h"

namespace textitemstest {

class PreviewOwner : public IItemOwner {
public:
    const ItemSettings& GetItemSettings() const override { return settings; }
    const IOutputControl* GetOutputControl() const override { return &control; }
    bool HasPreview() const override { return true; }
    CPoint GetPreviewOrigin() const override { return origin; }
    void RaisePreviewExtentX(int value) override { extentX = std::max(extentX, value); }
    void RaisePreviewExtentY(int value) override { extentY = std::max(extentY, value); }
    void SetEditItemRect(const CString& id, const CRect& rect) override {
        editRects.push_back(Describe(id, rect));
    }
    void SetLinkItemRect(const CString& id, const CRect& rect) override {
        linkRects.push_back(Describe(id, rect));
    }

    static std::string Describe(const CString& id, const CRect& rect) {
        return id.ToUtf8() + " " + std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
               std::to_string(rect.right) + "," + std::to_string(rect.bottom);
    }

    ItemSettings settings;
    IOutputControl control;
    CPoint origin;
    int extentX = 0;
    int extentY = 0;
    std::vector<std::string> editRects;
    std::vector<std::string> linkRects;
};

// The pixels of the page that are not white.
inline long CountInkPixels(RasterDC& page) {
    long ink = 0;
    const CSize size = page.GetSize();
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x)
            if (page.GetPixel(x, y) != RGB(255, 255, 255))
                ++ink;
    return ink;
}

} // namespace textitemstest
