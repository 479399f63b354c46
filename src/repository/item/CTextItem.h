#pragma once
// A fixed text, possibly with styled runs and in-place editing.

#include "repository/item/CReportItem.h"

class CTextItem : public ReportItemOf<CTextItem> {
public:
    explicit CTextItem(ReportItemProps props) : ReportItemOf(std::move(props)) {}
    const char* GetKindName() const override { return "CTextItem"; }

    // Writers get the text with the item's state; PDF, the screen and a
    // printer get the box, its borders and the laid-out text.
    void Draw(CDC* dc, double x, double y, double scale) override;

protected:
    // How an entry differs when a check box writes its caption through the
    // text item's writer branches.
    struct TextEntry {
        CString text; // the text written and laid out
        bool checkBox = false;
        int checkState = 0; // 1 when the box is ticked
    };
    // The text entry on a writer (every device but PDF and the screen), its
    // text laid out as the writer asks. False when the device is not a
    // writer.
    bool DrawTextToWriter(CDC* dc, int kind, double x, double y, double scale, const TextEntry& entry);
    // Lays `text` out at the report origin (x, y) in the item's font on the
    // device (the writers collect the wrapped lines).
    void LayOutText(CDC* dc, double x, double y, const CString& text, double scale);
};
