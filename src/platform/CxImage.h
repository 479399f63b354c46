#pragma once
// Pictures: load (the format found from the content, never from the name),
// copy, crop, resample, rotate, save as PNG, JPEG or BMP, read and write
// pixels and palette entries, transparency and alpha, and draw onto a device
// context. The operations and picture types are those the drawing code was
// written against; Qt's QImage is behind them.
//
// Transparency comes in three forms, as the drawing code expects:
// - an alpha channel (AlphaIsValid) on a true-colour picture;
// - a transparent palette index on a palette picture (GetTransIndex);
// - a transparent colour on a true-colour picture, switched on by setting a
//   transparent index of 0 or more: pixels of exactly that colour are not
//   drawn and become transparent when the picture is saved as PNG.
//
// Sizes read from a file are checked before pixels are allocated (at most
// 32767 pixels a side and 2^28 pixels in all), and so is the memory the
// pixels would take once decoded (kMaxDecodedPictureBytes).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/GdiTypes.h"

class CDC;
class CBitmap;
class QImage;
namespace platform {
class TiffWriter;
}

// The most memory one picture read from a file or bytes may take once
// decoded, counted at four bytes a pixel whatever the file holds: 256 MiB,
// an 8192 x 8192 picture. A larger one is refused from its size alone.
inline constexpr uint64_t kMaxDecodedPictureBytes = uint64_t{256} << 20;

// Picture types.
enum : uint32_t {
    CXIMAGE_FORMAT_UNKNOWN = 0,
    CXIMAGE_FORMAT_BMP = 1,
    CXIMAGE_FORMAT_GIF = 2,
    CXIMAGE_FORMAT_JPG = 3,
    CXIMAGE_FORMAT_PNG = 4,
    CXIMAGE_FORMAT_ICO = 5,
    CXIMAGE_FORMAT_TIF = 6,
};

struct RGBQUAD {
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0; // alpha where the picture has an alpha channel
    friend bool operator==(const RGBQUAD&, const RGBQUAD&) = default;
};

class CxImage {
public:
    enum InterpolationMethod { IM_NEAREST_NEIGHBOUR = 1, IM_BILINEAR = 2, IM_BICUBIC = 3, IM_BICUBIC2 = 4 };
    enum OverflowMethod { OM_REPEAT = 1, OM_BACKGROUND = 2 };

    CxImage();
    // A copy; pixels, selection and alpha are always copied whole. The
    // pixels are shared until one of the two pictures changes them.
    CxImage(const CxImage& source, bool copyPixels = true, bool copySelection = true, bool copyAlpha = true);
    CxImage& operator=(const CxImage& source);
    ~CxImage();

    // A new picture of the size, filled black (palette entry 0). A bpp of 1, 4
    // or 8 makes a palette picture of 2, 16 or 256 greys. False for a size
    // out of bounds.
    bool Create(uint32_t width, uint32_t height, uint32_t bpp = 24, uint32_t type = CXIMAGE_FORMAT_UNKNOWN);
    void Destroy();
    bool Copy(const CxImage& source);

    // Loads a picture file or bytes; the format is found from the content's
    // first bytes, whatever the type argument says, and only PNG, JPEG, GIF,
    // BMP, TIFF and ICO are read. False when they are not such a picture, or
    // when its size cannot be read before decoding or is too large.
    bool Load(const CString& path, uint32_t type = CXIMAGE_FORMAT_UNKNOWN);
    bool Decode(const uint8_t* data, size_t size, uint32_t type = CXIMAGE_FORMAT_UNKNOWN);
    // After Load or Decode refused a picture for its size: that size in
    // pixels; 0 x 0 after any other result.
    CSize GetRefusedSize() const { return m_refusedSize; }
    // The bytes the pixels take.
    uint64_t GetPixelBytes() const;
    // The pixels of a bitmap (a memory device context's drawing).
    bool CreateFromBitmap(const CBitmap& bitmap);

    // Writes the picture as BMP, JPEG, PNG, GIF (a palette picture of at most
    // 256 colours; others are reduced first), ICO or TIFF (with the codec
    // option's compression); false when it cannot be written (no pixels,
    // another type, or the file cannot be made).
    bool Save(const CString& path, uint32_t type) const;
    bool Encode(std::vector<uint8_t>& out, uint32_t type) const;
    void SetJpegQuality(int quality) { m_jpegQuality = quality; }
    int GetJpegQuality() const { return m_jpegQuality; }
    // The TIFF encoder's compression: a TIFF Compression tag value (1 none,
    // 2 CCITT RLE, 3 Group 3 fax, 4 Group 4 fax, 5 LZW, 7 JPEG, 32773
    // PackBits); 0 is LZW. The fax and RLE compressions need a 1-bit
    // picture, JPEG a grey or true-colour one. Other types ignore it.
    void SetCodecOption(uint32_t option, uint32_t type);
    uint32_t GetCodecOption(uint32_t type) const;
    // Several pictures as the pages of one TIFF file, each with its own
    // codec option and resolution; false when one cannot be encoded.
    static bool EncodeMultipageTiff(const std::vector<const CxImage*>& pages, std::vector<uint8_t>& out);

    // An 8-bit picture of 256 greys by the pixels' luminance.
    bool GrayScale();
    // Reduces the picture to 1 or 8 bits per pixel (black and white, or a
    // palette of at most 256 colours), with error diffusion when asked; a
    // picture at or below that depth is kept. False for another depth.
    bool DecreaseBpp(uint32_t bpp, bool errorDiffusion);
    // Reduces the picture to a palette of at most `colours` entries chosen
    // from its own colours, without error diffusion.
    bool QuantizeColours(uint32_t colours);

    // True when the picture holds pixels.
    bool IsValid() const;
    uint32_t GetWidth() const;
    uint32_t GetHeight() const;
    uint32_t GetType() const { return m_type; }
    uint32_t GetBpp() const;
    // Palette entries (0 for a true-colour picture) and their size in bytes.
    uint32_t GetNumColors() const;
    uint32_t GetPaletteSize() const { return GetNumColors() * 4; }
    long GetXDPI() const;
    long GetYDPI() const;
    void SetXDPI(long dpi);
    void SetYDPI(long dpi);

    // Pixels; out-of-range reads give black (or index 0), writes do nothing.
    RGBQUAD GetPixelColor(long x, long y, bool getAlpha = true) const;
    void SetPixelColor(long x, long y, RGBQUAD color, bool setAlpha = false);
    BYTE GetPixelIndex(long x, long y) const;
    void SetPaletteColor(BYTE index, RGBQUAD color);

    long GetTransIndex() const { return m_transIndex; }
    void SetTransIndex(long index);
    RGBQUAD GetTransColor() const { return m_transColor; }
    void SetTransColor(RGBQUAD color) { m_transColor = color; }
    bool IsTransparent() const;

    bool AlphaIsValid() const;
    void AlphaCreate();
    // Blends the alpha channel (and a transparent palette entry) with the
    // transparent colour and drops it.
    void AlphaStrip();

    // Keeps left .. right - 1, top .. bottom - 1 (cut to the picture); into
    // dst when given, else in place.
    bool Crop(long left, long top, long right, long bottom, CxImage* dst = nullptr) const;
    bool Crop(long left, long top, long right, long bottom);
    // Resamples to the size: bicubic interpolation with the edge pixels
    // repeated (or nearest pixels or bilinear as asked).
    bool Resample2(long newWidth, long newHeight, InterpolationMethod method = IM_BICUBIC2,
                   OverflowMethod overflow = OM_REPEAT, CxImage* dst = nullptr) const;
    bool Resample2(long newWidth, long newHeight, InterpolationMethod method = IM_BICUBIC2,
                   OverflowMethod overflow = OM_REPEAT);
    bool RotateRight();
    // Any angle in degrees, clockwise; the picture grows to hold the turn and
    // the corners become transparent.
    bool Rotate(double degrees);
    bool Flip();

    // Draws the picture into rect on the device context, cut to clip when
    // given: with alpha and transparency, smoothly when asked.
    bool Draw(CDC* dc, const CRect& rect, const CRect* clip = nullptr, bool smooth = false) const;
    // Draws the pixels as they are, ignoring transparency (a plain copy).
    bool Stretch(CDC* dc, const CRect& rect) const;

    // The pixels as drawn: 0xAARRGGBB, not premultiplied, with every form of
    // transparency applied. Empty for a picture without pixels.
    std::vector<uint32_t> GetArgbPixels() const;

    // Internal to src/platform.
    const QImage& Image() const;
    void SetImage(QImage image, uint32_t type);

private:
    std::unique_ptr<QImage> m_image;
    uint32_t m_type = CXIMAGE_FORMAT_UNKNOWN;
    uint32_t m_bpp = 0;
    long m_transIndex = -1;
    RGBQUAD m_transColor{255, 255, 255, 0};
    int m_jpegQuality = 90;
    uint32_t m_tiffCompression = 0;
    CSize m_refusedSize;

    friend class CxMultipageTiff;
};

// A multi-page TIFF file made as the pages come: each picture is encoded
// when it is added and may be let go then, so a long run holds the encoded
// file only. The bytes are those of CxImage::EncodeMultipageTiff on the
// same pictures.
class CxMultipageTiff {
public:
    // `pageCount`: the pages to come (1 to 65535). `spooled`: the file is
    // held in a temp file rather than in memory.
    explicit CxMultipageTiff(uint32_t pageCount, bool spooled = true);
    ~CxMultipageTiff();
    CxMultipageTiff(const CxMultipageTiff&) = delete;
    CxMultipageTiff& operator=(const CxMultipageTiff&) = delete;
    // The picture as the next page, with its own codec option and
    // resolution; false when it cannot be encoded (the file then fails).
    bool Add(const CxImage& page);
    // The file of the pages added; false after a failure or without pages.
    bool Finish(std::vector<uint8_t>& out);
    // The same, the file handed to `write` in blocks.
    bool FinishTo(const std::function<bool(const uint8_t*, size_t)>& write);

private:
    std::unique_ptr<platform::TiffWriter> m_writer;
};

// Page pictures (a page drawn on a bitmap: mostly one colour, often only
// greys) encoded one after another, each in the cheapest form that gives
// the pixels CxImage::Encode writes: PNG as grey, a palette of up to 256
// colours or RGB, compressed for speed; JPEG as a grey picture, at the same
// quality, when every pixel is grey. Other types, and pictures with alpha
// or a transparent colour, as CxImage::Encode writes them. The buffers stay
// from one page to the next.
class CxPageEncoder {
public:
    // A page's pixels taken, in the form they are to be encoded in, from a
    // picture that may then change (the bitmap drawn on again): its
    // encoding can go on another thread.
    class Taken;
    static std::shared_ptr<const Taken> Take(const CxImage& page, uint32_t type);

    CxPageEncoder();
    ~CxPageEncoder();
    CxPageEncoder(const CxPageEncoder&) = delete;
    CxPageEncoder& operator=(const CxPageEncoder&) = delete;
    bool Encode(const CxImage& page, std::vector<uint8_t>& out, uint32_t type);
    // One encoder encodes one page at a time; encoders on several threads
    // may encode pages taken from the same picture.
    bool Encode(const Taken& page, std::vector<uint8_t>& out);

private:
    struct Buffers;
    std::unique_ptr<Buffers> m_buffers;
};
