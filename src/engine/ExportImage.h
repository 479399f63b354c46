#pragma once
// The picture export: every page of the range drawn onto a canvas bitmap
// by the items' screen drawing and saved as BMP, GIF, JPEG, PNG, ICO or
// TIFF, one file per page ("name_1.png", "name_2.png", ...; a single page
// keeps the name), or for TIFF one multi-page file. The output's
// extension chooses the format. Also the small picture-format helpers the
// save dialog and the control's clipboard picture share.

#include "engine/ExportExe.h"
#include "platform/CString.h"

class CxImage;

// One format the save dialog offers.
struct ImageFormatRow {
    // The picture kit's format code; -1 for the row of all formats.
    int code;
    bool readable;
    bool writable;
    int reserved;
    const char* description;
    const char* patterns;
};

// The characters after the last "." of the file's name; "" when it has
// none (a dot in a folder name is none).
CString ExtensionOfPath(const CString& path);
// The format code of a lower-case extension: "bmp" 1, "gif" 2, "jpg" or
// "jpeg" 3, "png" 4, "ico" 5, "tif" or "tiff" 6, anything else 0.
int ImageTypeFromExtension(const CString& extension);
// What an export to a file of the extension (lower case) says: no picture
// format has it, and which extensions the export takes.
CString NoSuitableImageFormatMessage(const CString& extension);
// The patterns of the row with the code; "" when no row has it.
CString ImageFilterPatternForType(int code);
// Description, NUL, patterns, NUL of every readable (or writable) row: a
// dialog's filter list.
CString BuildImageFilterString(bool forReading);
// The 0-based position of the code's row among the readable (or writable)
// rows; -1 when absent.
int ImageFilterIndexOfType(int code, bool forReading);
// The TIFF Compression tag value of a compression name (exact names:
// "GROUP3", "GROUP4", "JPEG", "PACKBITS", "RLE", "LZW", "NONE"); 0 for any
// other name.
int TiffCompressionOfName(const CString& name);
// Prepares a picture for TIFF by compression name: the fax and RLE
// compressions make it 1 bit (error diffused; fax at 204 x 196 dpi), LZW
// 8 bits, and any other name an 8-bit grey picture with no compression
// chosen.
void SetTiffCompression(CxImage& picture, const CString& name);

class ExportImage final : public ExportExe {
public:
    ExportImage(IEngineContext& context, ReportRun& run, int fromPage, int toPage,
                const ExportGeometry& geometry, double scale, const CString& option);

    // Writes the picture files; false with the reason when a file could not
    // be written or the extension names no picture format ("No Suitable
    // Image File Formats").
    bool Run(CString& error) override;
};
