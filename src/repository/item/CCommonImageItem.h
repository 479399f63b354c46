#pragma once
// A picture taken from the control's common images by the key in its value.

#include "repository/item/CReportItem.h"

class CCommonImageItem : public ReportItemOf<CCommonImageItem> {
public:
    explicit CCommonImageItem(ReportItemProps props) : ReportItemOf(std::move(props)) {}
    const char* GetKindName() const override { return "CCommonImageItem"; }

    // Loads the picture again (unless pictures go by reference) and emits
    // it with the item's borders.
    void Draw(CDC* dc, double x, double y, double scale) override;
    using CReportItem::LoadPicture;
    void LoadPicture(double scale);
    // Where the picture is loaded from: a picture the host handed over (a
    // file in the temp folder) as it is, any other from the report server's
    // common-picture folder; empty when the value names no file.
    CString GetPicturePath() const;
    // The part of the value after its last "/", else after its last "\",
    // else all of it.
    CString GetFileName() const;

private:
    // The value, or the path the control's common-image map holds for it.
    CString GetBoundValue() const;
};
