#pragma once
// Pictures onto any output device: drawn on the screen and the printer, and
// handed to each export writer in the form it takes (picture bytes, a picture
// object or a PNG file). Also loads pictures from files and web addresses,
// and names the temp files that carry pictures to the writers.

#include <memory>
#include <vector>

#include "output/BorderLines.h"
#include "output/OutputControl.h"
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

// Where an export collects the pictures it could not write.
class IExportWarnings {
public:
    virtual ~IExportWarnings() = default;
    virtual void AddWarning(const CString& text) = 0;
};

// Draws the picture of the item (or of a page object) in the box at (x, y)
// of boxW x boxH device units, the picture at offset (offX, offY) and
// display size imgW x imgH. Scale 0 draws nothing. A picture an export
// cannot write goes to `warnings` (or, without one, to the message sink)
// and the drawing goes on.
void DrawImageItem(const IOutputControl* control, CDC* dc, const IImageItem* item, const CxImage* picture,
                   int x, int y, int boxW, int boxH, int offX, int offY, int imgW, int imgH, double scale,
                   int pictureNumber, const IBorderLines* border, const CString& name,
                   IExportWarnings* warnings = nullptr);
void DrawImageItem(const IOutputControl* control, CDC* dc, const IImageItem* item, const CxImage* picture,
                   int x, int y, int boxW, int boxH, int offX, int offY, int imgW, int imgH);

// The picture a source names: an http or https address (the session cookie
// goes only to the report server's own origin, the download is bounded by
// the control's size cap) or a file inside the allowed folders. Null for a
// refused source, a failed download or what is not a picture.
std::unique_ptr<CxImage> LoadImageFromSource(const CString& source, const CString& cookie,
                                             const IOutputControl* control = nullptr);

// The picture drawn into a white box of boxW x boxH at (offX, offY) and
// imgW x imgH, cut to the box; null when the box is empty or too large.
std::unique_ptr<CxImage> ComposePicture(const CxImage& picture, int boxW, int boxH, int offX, int offY,
                                        int imgW, int imgH);
// A fingerprint of the pixels (and size), so that keys of different
// pictures with the same source text differ.
uint64_t PictureContentHash(const CxImage& picture);
