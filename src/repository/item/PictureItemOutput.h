#pragma once
// The output that the picture items ("IMAGE", "COMMONIMAGE", "IMAGECOLUMN")
// share once their picture is loaded: the picture placed in the box by the
// item's alignments and handed to the device as one picture entry of the
// whole item (which writers frame and the recording device records), the
// border lines drawn on the devices that draw frames themselves.

#include "output/ImageOutput.h"
#include "repository/item/CReportItem.h"

// The item as the drawing layer's picture output reads it.
class ItemPictureView : public IImageItem {
public:
    explicit ItemPictureView(const CReportItem& item) : m_item(item) {}
    CString GetKind() const override { return m_item.GetType(); }
    const IBorderLines* GetBorderLines() const override { return m_item.GetBorderLines(); }
    int GetHAlign() const override { return m_item.GetHAlign(); }
    int GetVAlign() const override { return m_item.GetVAlign(); }
    int GetBrightness() const override { return m_item.GetBrightness(); }
    bool GetHtmlCodeProc() const override { return m_item.GetHtmlCodeProc() != 0; }
    int GetHtmlCodeProcType() const override { return m_item.GetHtmlCodeProcType(); }
    CString GetImageSource() const override { return m_item.GetImageSource(); }

private:
    const CReportItem& m_item;
};

// How a picture item names its picture in a page document.
struct PictureRecordNames {
    // Recorded (without the picture) when the page document records
    // pictures by path.
    CString referencePath;
    // The name a recorded picture is registered under; a number of the
    // recording is added so that no two pictures share a name.
    CString pictureName;
    // Recorded (without the picture) when pictures go by reference and the
    // item has loaded none.
    CString byReferencePath;
};

struct PictureOutputOptions {
    // The value goes with the picture as its text.
    bool itemText = true;
};

// Emits the item's prepared (tinted) picture and what follows it on the
// device; the caller has loaded the picture and handled the text export.
// (x, y) is the band origin in report units.
void EmitItemPicture(CReportItem& item, CDC* dc, double x, double y, double scale,
                     const PictureRecordNames& names, const PictureOutputOptions& options = {});

// The picture's offset inside a box `boxSize` long: none at alignment 0 or
// when the picture does not fit, centred at 1, at the far end at 2.
int PictureAlignOffset(double boxSize, int pictureSize, int align);

// The name with the number added before the extension of its last part
// ("logo.png", 3 -> "logo_3.png").
CString NumberedPictureName(const CString& name, int number);
