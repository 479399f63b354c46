#pragma once
// Pictures onto any output device: drawn on the screen and the printer, and
// handed to each export writer in the form it takes (picture bytes, a picture
// object or a PNG file). Also loads pictures from files and web addresses,
// and names the temp files that carry pictures to the writers.

#include <memory>
#include <vector>

#include "output/BorderLines.h"
#include "output/OutputControl.h"
#include "output/PageEntries.h"
#include "output/PictureDecodeCache.h"
#include "output/WriterDeviceContexts.h"
#include "platform/CDC.h"
#include "platform/CxImage.h"
#include "supporter/ImageCache.h"

// Decoded pictures shared by source text.
using ImageCache = ImageCacheT<CxImage>;

// Markers of the temp files that carry pictures to writers: temp folder +
// marker + tick + "_" + counter + "." + extension (MakeTempFilePath).
namespace PictureMarker {
inline constexpr const char* Hwp = "__$$hwpimg$$__";           // JPEG
inline constexpr const char* Hml = "__$$hmlimg$$__";           // JPEG
inline constexpr const char* Rtf = "__$$rtfimg$$__";           // PNG
inline constexpr const char* Xls = "__$$xlsimg$$__";           // PNG
inline constexpr const char* Xlsx = "__$$xlsximg$$__";         // PNG
inline constexpr const char* Pptx = "__$$pptximg$$__";         // PNG
inline constexpr const char* Pdf = "__$$pdfimg$$__";           // PNG
inline constexpr const char* Download = "__$$img$$__";         // the downloaded bytes
inline constexpr const char* Html = "__$$htmlimg$$__";         // PNG
inline constexpr const char* Zrf = "__$$zrfimg$$__";           // PNG
inline constexpr const char* Resource = "__$$resourceimg$$__"; // PNG
} // namespace PictureMarker

// The text of the failure to write a picture for an export.
inline constexpr const char16_t* kPictureNotWritten = u"이미지 파일을 생성하지 못하였습니다.";

// What image output reads of the item it draws for.
class IImageItem {
public:
    virtual ~IImageItem() = default;
    // The item's kind text ("CELL" for a table cell).
    virtual CString GetKind() const = 0;
    virtual const IBorderLines* GetBorderLines() const = 0;
    virtual int GetHAlign() const = 0;
    virtual int GetVAlign() const = 0;
    // The tint of the picture, part of the PDF picture key.
    virtual int GetBrightness() const = 0;
    // Set with type 1: the picture itself goes out at its display size.
    virtual bool GetHtmlCodeProc() const = 0;
    virtual int GetHtmlCodeProcType() const = 0;
    // The text the item's current picture was loaded from.
    virtual CString GetImageSource() const = 0;
};

// Builds the picture entry of the item (or of a page object) in the box at (x, y)
// of boxW x boxH device units, the picture at offset (offX, offY) and
// display size imgW x imgH, and hands it to the device (DeviceAddPicture).
// Scale 0 draws nothing. A picture an export cannot write goes to
// `warnings` (or, without one, to the writer's own) and the drawing goes on.
void DrawImageItem(const IOutputControl* control, CDC* dc, const IImageItem* item, const CxImage* picture,
                   int x, int y, int boxW, int boxH, int offX, int offY, int imgW, int imgH, double scale,
                   int pictureNumber, const IBorderLines* border, const CString& name,
                   IExportWarnings* warnings = nullptr);
void DrawImageItem(const IOutputControl* control, CDC* dc, const IImageItem* item, const CxImage* picture,
                   int x, int y, int boxW, int boxH, int offX, int offY, int imgW, int imgH);
// The entry DrawImageItem hands the device, for the same arguments (scale
// not 0); the picture is shared with the entry.
PagePictureEntry MakePictureEntry(const IOutputControl* control, const IImageItem* item,
                                  std::shared_ptr<const CxImage> picture, int x, int y, int boxW, int boxH,
                                  int offX, int offY, int imgW, int imgH, double scale, int pictureNumber,
                                  const IBorderLines* border, const CString& name,
                                  IExportWarnings* warnings = nullptr);

// The picture a source names: an http or https address (the session cookie
// goes only to the report server's own origin, the download is bounded by
// the control's size cap) or a file inside the allowed folders. Null for a
// refused source, a failed download or what is not a picture.
std::unique_ptr<CxImage> LoadImageFromSource(const CString& source, const CString& cookie,
                                             const IOutputControl* control = nullptr);
// The same source decoded through the run's cache when one is given (the
// bytes are fetched each time, decoded once); a picture too large to decode
// is refused with its size, read from its header alone.
PictureDecodeCache::Result LoadPictureFromSource(const CString& source, const CString& cookie,
                                                 const IOutputControl* control, PictureDecodeCache* cache);

// The picture drawn into a white box of boxW x boxH at (offX, offY) and
// imgW x imgH, cut to the box; null when the box is empty or too large.
std::unique_ptr<CxImage> ComposePicture(const CxImage& picture, int boxW, int boxH, int offX, int offY,
                                        int imgW, int imgH);
// A fingerprint of the pixels (and size), so that keys of different
// pictures with the same source text differ.
uint64_t PictureContentHash(const CxImage& picture);

// --- picture entries ---------------------------------------------------------

// An entry's box, the picture's offset in it and its shown size, in whole
// device units.
struct PicturePlacement {
    int x = 0;
    int y = 0;
    int boxW = 0;
    int boxH = 0;
    int offX = 0;
    int offY = 0;
    int w = 0;
    int h = 0;
};
PicturePlacement PlacementOf(const PagePictureEntry& entry);
// The picture of the entry's box: the picture drawn into it on white at its
// offset and shown size; null when the entry has no valid picture or the
// box cannot be made.
std::unique_ptr<CxImage> ComposeEntryPicture(const PagePictureEntry& entry);
// The part of the picture that fits a box of boxW x boxH when it is shown
// at imgW x imgH; w and h become the size shown. Null when the picture
// fits (it is taken as it is) or cannot be cut.
std::unique_ptr<CxImage> CropPictureToBox(const CxImage& picture, int boxW, int boxH, int imgW, int imgH,
                                          int& w, int& h);
// The picture's bytes in the format; empty for none or an invalid picture.
std::vector<uint8_t> EncodePicture(const CxImage* picture, uint32_t type);
// Reports kPictureNotWritten where the entry says; nowhere for an entry that
// names no collector (one that reached no writer).
void ReportPictureNotWritten(const PagePictureEntry& entry);
// The screen and the printer: the picture drawn through the device
// context's own operations, clipped (on the printer cropped) to the box.
void DrawPictureEntry(CDC* dc, const PagePictureEntry& entry);
// The text state a picture entry starts from on a writer: black, the
// default font, top left.
void ResetPictureTextState(ExportCDC& writer);
// Hands `add` the picture as a format that takes a picture object shows it:
// the picture itself at its shown size when the entry says so, else the
// picture of the box; nothing when neither can be made.
template <class Add> void WithShownPicture(const PagePictureEntry& entry, Add add) {
    const PicturePlacement p = PlacementOf(entry);
    if (entry.asIs) {
        add(p.x, p.y, p.w, p.h, *entry.image);
    } else if (auto composed = ComposeEntryPicture(entry)) {
        add(p.x, p.y, p.boxW, p.boxH, *composed);
    }
}
// The picture of a bare entry when it is valid; else null, reported.
const CxImage* BarePicture(const PagePictureEntry& entry);
// True when a writer gives the entry's picture: any picture of a plain
// entry, a whole item's only when it is valid and its box is not empty.
bool ShowsPicture(const PagePictureEntry& entry);
// The name with the number added before the extension of its last part
// ("logo.png", 3 -> "logo_3.png"), so that no two recorded pictures share
// a name.
CString NumberPictureName(const CString& name, int number);
// The neutral state of an empty entry on a writer: black, the default
// font, no underline (and no strike-out when asked), top left, the borders
// given, no line space.
void ResetEmptyEntryState(ExportCDC& writer, const IBorderLines* borders, bool strike);
