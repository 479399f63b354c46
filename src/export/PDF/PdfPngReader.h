#pragma once
// Reads a PNG picture for a PDF image. The file is decoded and checked by
// libpng (chunk CRCs, the compressed data, size limits); pictures that PDF
// can take as they are keep the PNG's own compressed data with predictor
// parameters, the others (interlaced, 16-bit, alpha, key masks) are decoded
// to samples and a soft mask.
//
// Pictures may come from downloaded resources: a file that cannot be read or
// is damaged leaves the reader without pixels and with the reason (GetError),
// which the writer placing the picture shows.

#include <cstdint>
#include <memory>
#include <vector>

#include "export/PDF/PdfDictionary.h"
#include "platform/CString.h"

class PdfName;

class PdfPngReader {
public:
    explicit PdfPngReader(const CString& path = CString());
    ~PdfPngReader();
    PdfPngReader(const PdfPngReader&) = delete;
    PdfPngReader& operator=(const PdfPngReader&) = delete;

    // Reads the file and prepares the image data, the additional entries,
    // the colour components and the bits per component.
    void Process();
    // A picture handed over as its pixels (0xAARRGGBB, not premultiplied,
    // rows top to bottom) in the smallest form that keeps them: one bit a
    // sample for black and white, grey for grey; where some pixel is not
    // opaque a colour key on white when exactly the white pixels are
    // transparent, else a soft mask (one bit when every pixel is opaque or
    // transparent). Colours under fully transparent pixels are not kept. Null for a size the
    // pixels do not fill.
    static std::unique_ptr<PdfPngReader> FromArgbPixels(int width, int height,
                                                        const std::vector<uint32_t>& argb);
    // The soft mask as a one-component image, or null when none was built.
    std::unique_ptr<PdfPngReader> GetMaskImage() const;

    bool HasImage() const { return !m_imageData.empty(); }
    // Why Process gave no picture; empty when it gave one or had no file.
    const CString& GetError() const { return m_error; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetBitDepth() const { return m_bitDepth; }
    int GetColorType() const { return m_colorType; }
    int GetColorComponents() const { return m_colorComponents; }
    int GetBitsPerComponent() const { return m_bitsPerComponent; }
    const std::vector<uint8_t>& GetImageData() const { return m_imageData; }
    const PdfDictionary& GetAdditional() const { return m_additional; }
    bool HasMask() const { return !m_maskData.empty(); }
    bool IsCompressed() const { return m_compressed; }
    int GetDpiX() const { return m_dpiX; }
    int GetDpiY() const { return m_dpiY; }
    float GetXYRatio() const { return m_xyRatio; }
    float GetGamma() const { return m_gamma; }
    // The colour space the PNG's colour information calls for.
    std::unique_ptr<PdfObject> GetColorspace() const;

    // Limits for pictures from outside.
    static constexpr int64_t kMaxFileSize = 256LL << 20;
    static constexpr uint32_t kMaxSide = 32767;
    static constexpr int64_t kMaxDecodedBytes = 512LL << 20;

    static constexpr const char* kReadFileError = "Error[PdfImage] : ReadFile\n%s";
    static constexpr const char* kNotPng = "file is not a valid png";
    static constexpr const char* kCorrupted = "corrupted png file";
    static constexpr const char* kFilterUnknown = "png filter unknown";

    // What the decoder reports of one picture.
    struct Decoded;

private:
    bool ReadFile(std::vector<uint8_t>& file);
    void TakeHeader(const Decoded& decoded);
    void DecodeSamples(const Decoded& decoded);
    bool CollectIdat(const std::vector<uint8_t>& file);

    CString m_path;
    CString m_error;
    int m_width = 0, m_height = 0, m_bitDepth = 0, m_colorType = 0, m_interlace = 0;
    PdfDictionary m_additional;
    std::vector<uint8_t> m_imageData;
    std::vector<uint8_t> m_maskData;
    std::vector<uint8_t> m_transparency;
    bool m_hasTransparency = false;
    std::vector<uint8_t> m_idat;
    int m_dpiX = 0, m_dpiY = 0;
    float m_xyRatio = 0;
    bool m_keyMask = false;
    bool m_alpha = false;
    int m_keyGrey = -1, m_keyRed = -1, m_keyGreen = -1, m_keyBlue = -1;
    int m_inputBands = 0;
    float m_gamma = 1.0f;
    bool m_hasChromaticities = false;
    float m_xW = 0, m_yW = 0, m_xR = 0, m_yR = 0, m_xG = 0, m_yG = 0, m_xB = 0, m_yB = 0;
    std::unique_ptr<PdfName> m_intent;
    int m_colorComponents = -1;
    int m_bitsPerComponent = 1;
    bool m_compressed = false;
};
