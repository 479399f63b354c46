#pragma once
// A column item as the picture output reads it.

#include "output/ImageOutput.h"
#include "repository/item/CReportItem.h"

class ColumnItemImageView : public IImageItem {
public:
    // `htmlPicture`: the picture is the item's HTML rendered at its display
    // size, which goes out as it is.
    explicit ColumnItemImageView(const CReportItem& item, bool htmlPicture = false)
        : m_item(item), m_htmlPicture(htmlPicture) {}
    CString GetKind() const override { return m_item.GetType(); }
    const IBorderLines* GetBorderLines() const override { return m_item.GetBorderLines(); }
    int GetHAlign() const override { return m_item.GetHAlign(); }
    int GetVAlign() const override { return m_item.GetVAlign(); }
    int GetBrightness() const override { return m_item.GetBrightness(); }
    bool GetHtmlCodeProc() const override { return m_htmlPicture || m_item.GetHtmlCodeProc() != 0; }
    int GetHtmlCodeProcType() const override { return m_htmlPicture ? 1 : m_item.GetHtmlCodeProcType(); }
    CString GetImageSource() const override { return m_item.GetPictureFile(); }

private:
    const CReportItem& m_item;
    bool m_htmlPicture;
};
