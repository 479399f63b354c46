#pragma once
// The device context an ODT export draws every page into. Text items
// become text cells, which the page flush cuts into tables (the page cell
// grid); pictures, lines and rectangles go to the document at once. The
// back colour, text width and text spacing hold for one cell only.

#include <vector>

#include "export/ODF/OdfPageState.h"
#include "export/ODF/OdtCDC.h"
#include "export/ODF/OdtDocument.h"

class OdtPageDevice final : public OdfPageState<OdtCDC> {
public:
    // The picture entry through this writer's own picture operation.
    void AddPictureEntry(const PagePictureEntry& entry) override;
    // The shape entry through this writer's own shape operations.
    void AddShapeEntry(const PageShapeEntry& entry) override;
    OdtPageDevice(CDC* reference, OdtDocument& document);

    // Paragraphs carry no line height of their own.
    void SetLineSpace(int) override {}
    void SetTextWidth(int percent) override { m_textWidth = percent; }
    void SetTextSpace(int space) override { m_textSpace = space; }
    // A text cell with the entry's whole state: the laid-out lines, or the
    // author's own text whole.
    TextEntryLayout GetTextEntryLayout(const PageTextEntry& entry) const override;
    void AddTextEntry(const PageTextEntry& entry) override;

    void AddText(double x, double y, double width, double height, const CString& text,
                 const EntryMargins& margins) override;
    void AddImage(int x, int y, int width, int height, const CxImage& picture) override;
    void AddLine(double x, double y, double width, double height, int direction, int lineType,
                 int thickness) override;
    void AddRect(double x, double y, double width, double height, int lineType, int thickness) override;

    void FlushPage();

private:
    OdtDocument& m_document;
    int m_textWidth = 100;
    int m_textSpace = 0;
    std::vector<OdtTextCell> m_cells;
};
