#pragma once
// The device context an ODP export draws every page into. Text items
// become text cells, which the page flush cuts into tables (the page cell
// grid) on the current slide; pictures, lines and rectangles go to the
// slide at once. The formatting state carries over from item to item; only
// the transparent flag returns to 1 after each text cell.

#include <vector>

#include "export/ODF/OdfPageState.h"
#include "export/ODF/OdpCDC.h"
#include "export/ODF/OdpDocument.h"

class OdpPageDevice final : public OdfPageState<OdpCDC> {
public:
    // The picture entry through this writer's own picture operation.
    void AddPictureEntry(const PagePictureEntry& entry) override;
    // The shape entry through this writer's own shape operations.
    void AddShapeEntry(const PageShapeEntry& entry) override;
    OdpPageDevice(CDC* reference, OdpDocument& document);

    void SetTextSpace(int space) override { m_textSpace = space; }
    // A text cell with the entry's whole state: the laid-out lines, or the
    // author's own text whole.
    TextEntryLayout GetTextEntryLayout(const PageTextEntry& entry) const override;
    void AddTextEntry(const PageTextEntry& entry) override;

    // Nothing when the width or the height is 0.
    void AddText(double x, double y, double width, double height, const CString& text,
                 const EntryMargins& margins) override;
    // The flags have no meaning in a presentation.
    void AddImage(int x, int y, int width, int height, const CxImage& picture, int flags) override;
    void AddLine(double x, double y, double width, double height, int direction, int lineType,
                 int thickness) override;
    void AddRect(double x, double y, double width, double height, int lineType, int thickness) override;

    void FlushPage();

private:
    OdpDocument& m_document;
    // Points added after every character of the next cell.
    int m_textSpace = 0;
    std::vector<OdpTextCell> m_cells;
};
