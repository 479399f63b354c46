#pragma once
// An item owner for the tests of text, check box and barcode items: settings
// the test sets, and a preview that keeps the rectangles and extents the
// items hand it.

#include <string>
#include <vector>

#include "repository/item/ItemOwner.h"

namespace itemtest {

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

} // namespace itemtest
