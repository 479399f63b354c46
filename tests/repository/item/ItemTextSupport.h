#pragma once
// Helpers of the item text tests: a plain item to lay text out with, an
// owner whose settings and preview the test controls, and a measuring device
// for the writers.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ItemTestSupport.h"
#include "WriterShapeEntries.h"
#include "export/XLS/XLSCDC.h"
#include "output/CellBorders.h"
#include "output/ReportFont.h"
#include "output/WriterDeviceContexts.h"
#include "repository/item/CReportItem.h"

namespace itemtext {

// An item of no particular kind: the shared services alone.
class PlainTextItem : public ReportItemOf<PlainTextItem> {
public:
    using ReportItemOf<PlainTextItem>::ReportItemOf;
};

// A "TEXT" item (or of the type); `adjust` may change the props first.
inline std::unique_ptr<PlainTextItem>
MakeTextItem(const char* value, int x1, int y1, int x2, int y2, const char* type = "TEXT",
             const std::function<void(ReportItemProps&)>& adjust = nullptr) {
    ReportItemProps props = itemtest::MakeProps(type, "t1", x1, y1, x2, y2);
    props.value = CString::FromUtf8(value);
    if (adjust)
        adjust(props);
    return std::make_unique<PlainTextItem>(std::move(props));
}

// An owner with settings the test sets and a preview that records what
// items hand it.
class TextTestOwner : public IItemOwner {
public:
    const ItemSettings& GetItemSettings() const override { return settings; }
    const IOutputControl* GetOutputControl() const override { return &control; }
    bool HasPreview() const override { return hasPreview; }
    CPoint GetPreviewOrigin() const override { return origin; }
    void RaisePreviewExtentX(int value) override { extentX.push_back(value); }
    void RaisePreviewExtentY(int value) override { extentY.push_back(value); }
    void SetEditItemRect(const CString& id, const CRect& rect) override {
        editRects.push_back(id.ToUtf8() + " " + RectText(rect));
    }
    void SetLinkItemRect(const CString& id, const CRect& rect) override {
        linkRects.push_back(id.ToUtf8() + " " + RectText(rect));
    }
    CDC* GetReferenceDC() override { return reference; }

    static std::string RectText(const CRect& r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }

    ItemSettings settings;
    IOutputControl control;
    bool hasPreview = true;
    CPoint origin;
    CDC* reference = nullptr;
    std::vector<int> extentX;
    std::vector<int> extentY;
    std::vector<std::string> editRects;
    std::vector<std::string> linkRects;
};

// Draws the item's text as the screen branch of an item does: its font,
// its colour, transparent background; returns DrawText's result.
inline int DrawItemTextOnScreen(CReportItem& item, CDC& dc, double x, double y, double scale = 1.0) {
    std::unique_ptr<CFont> font =
        CreateReportFont(item.GetFaceName(), item.GetFontStyle(), item.GetFontSize(), 0);
    CFont* old = dc.SelectObject(font.get());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(item.GetForeColor());
    const ItemDeviceBox box = item.GetDeviceBox(x, y, scale);
    DrawCellBorders(&dc, box.left, box.top, box.width, box.height, scale, item.GetBorderLines(), 1);
    const int placed = item.DrawText(&dc, box.left / scale, box.top / scale, item.GetValue(), scale);
    if (old)
        dc.SelectObject(old);
    else
        dc.SelectStockObject(DEFAULT_GUI_FONT);
    return placed;
}

inline void AddBorder(CReportItem& item, const char* side, int thickness, COLORREF color = 0) {
    item.GetBorders()[CString(side)] = CLineProperty(0, thickness, color);
}

// A sheet writer that keeps the lines the legacy engine gives it.
class LegacyLinesSheet : public XLSCDC {
public:
    void AddShapeEntry(const PageShapeEntry& entry) override { zeltest::ForwardShapeEntry(*this, entry); }
    explicit LegacyLinesSheet(CDC* reference) : XLSCDC(reference) {}
    void AddPicture(int, int, int, int, std::vector<uint8_t>) override {}
    void AppendTextLine(const CString& line) override {
        appended.push_back(line.ToUtf8());
        XLSCDC::AppendTextLine(line);
    }
    std::vector<std::string> appended;
};

} // namespace itemtext
