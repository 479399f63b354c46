#pragma once
// The device context one page of an HWP export is drawn into. Every text
// item becomes a one-cell table at once ("Hwp"), or, in merge mode
// ("Hwp_Merge"), a text cell that the page flush cuts into tables with the
// page cell grid; pictures and lines go to the page's paragraph at once.
// After every item the colours go back to black on white.

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "export/HWP/HwpCDC.h"
#include "export/HWP/HwpDocument.h"
#include "export/grid/PageCellGrid.h"
#include "output/WriterDeviceContexts.h"

// The text cells of a page in merge mode and the grid that cuts them,
// kept by the writer from page to page (a device lives for one page), so
// that the cells, their strings and the grid's lists keep their storage.
// The first `count` cells are the current page's.
struct HwpMergeCells {
    std::vector<HwpTextCell> cells;
    size_t count = 0;
    PageCellGrid grid;
    std::vector<GridCell*> members;
};

class HwpPageDevice final : public HwpCDC {
public:
    // The picture entry through this writer's own picture operation.
    void AddPictureEntry(const PagePictureEntry& entry) override;
    // The shape entry through this writer's own shape operations.
    void AddShapeEntry(const PageShapeEntry& entry) override;
    HwpPageDevice(CDC* reference, HwpDocument& document, bool merge);
    // Merge mode with the cells kept by the caller for the next pages.
    HwpPageDevice(CDC* reference, HwpDocument& document, HwpMergeCells& cells);
    ~HwpPageDevice() override;

    void SetFont(const CString& face, int style, int size) override;
    void SetFontColor(COLORREF color) override;
    void SetBackColor(COLORREF color) override;
    void SetHAlign(int align) override;
    void SetVAlign(int align) override;
    void SetUnderline(int underline) override { m_underline = underline != 0; }
    void SetLineSpace(int space) override { m_lineSpace = space; }
    void SetTextWidth(int percent) override { m_textWidth = percent; }
    void SetTextSpace(int space) override { m_textSpace = space; }
    void SetBorder(const IBorderLines* border) override;
    void SetRectBorder(int style, int width) override;
    TextEntryLayout GetTextEntryLayout(const PageTextEntry& entry) const override;
    // A text cell with the entry's whole state and its laid-out lines.
    void AddTextEntry(const PageTextEntry& entry) override;

    void AddText(double x, double y, double width, double height, const CString& text, const CString& kind,
                 const EntryMargins& margins) override;
    // JPEG bytes go in as they are; any other picture is converted to JPEG,
    // since the file tags every picture as one.
    void AddImage(int x, int y, int width, int height, std::vector<uint8_t> jpeg) override;
    void AddLine(double x, double y, double width, double height, int direction, int lineType,
                 int thickness) override;

    void FlushPage();

    // The state the next text takes (for tests).
    HwpCellText CurrentCell(const CString& text) const;

private:
    // A text cell with its state taken already.
    void AddCell(double x, double y, double width, double height, HwpCellText cell,
                 const EntryMargins& margins);
    void ResetColors();

    HwpDocument& m_document;
    bool m_merge;
    CString m_face;
    bool m_underline = false;
    int m_style = 0;
    int m_size = 0;
    int m_textWidth = 100;
    // Letter spacing in points.
    int m_textSpace = 0;
    int m_hAlign = 0;
    int m_vAlign = 0;
    // Left, right, top, bottom.
    std::array<int, 4> m_borders{1, 1, 1, 1};
    int m_diagonal = 0;
    int m_lineSpace = 0;
    // The distance of the engine's lines of the text being added, in
    // points; 0 when the text did not come as the engine's lines.
    float m_linePitch = 0;
    int m_textColor = 0;
    int m_backColor = 7;
    // The merge mode's cells: the caller's, or the device's own.
    std::unique_ptr<HwpMergeCells> m_ownCells;
    HwpMergeCells* m_cells = nullptr;
};
