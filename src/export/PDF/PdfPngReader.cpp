#include "export/PDF/PdfPngReader.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <span>
#include <string_view>

#include "export/PDF/PdfArray.h"
#include "export/PDF/PdfLiteral.h"
#include "export/PDF/PdfName.h"
#include "export/PDF/PdfNumber.h"
#include "export/PDF/PdfString.h"
#include "export/PDF/RandomAccessFileOrArray.h"
#include "platform/ByteReader.h"
#include "platform/CheckedCast.h"

// What libpng reports of one picture: the header, the colour chunks and the
// deinterlaced rows at the file's own bit depth.
struct PdfPngReader::Decoded {
    platform::ByteReader input;
    char error[160] = {};

    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    std::vector<uint8_t> palette; // r, g, b per entry
    bool hasTrans = false;
    std::vector<uint8_t> transAlpha;
    int transGray = 0, transRed = 0, transGreen = 0, transBlue = 0;
    bool hasGamma = false;
    png_fixed_point gamma = 0;
    bool hasChrm = false;
    png_fixed_point chrm[8] = {};
    bool hasSrgb = false;
    int intent = 0;
    bool hasPhys = false;
    png_uint_32 physX = 0, physY = 0;
    int physUnit = 0;
    size_t rowBytes = 0;
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
};

namespace {

using Decoded = PdfPngReader::Decoded;

void OnPngError(png_structp png, png_const_charp message) {
    auto* d = static_cast<Decoded*>(png_get_error_ptr(png));
    std::strncpy(d->error, message != nullptr ? message : "", sizeof d->error - 1);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void OnPngRead(png_structp png, png_bytep out, size_t count) {
    auto* d = static_cast<Decoded*>(png_get_io_ptr(png));
    if (!d->input.TryCopy(out, static_cast<int64_t>(count)))
        png_error(png, "Read Error");
}

bool ReserveRows(Decoded* d) {
    try {
        d->pixels.assign(d->rowBytes * d->height, 0);
        d->rows.resize(d->height);
    } catch (...) {
        return false;
    }
    for (png_uint_32 y = 0; y < d->height; ++y)
        d->rows[y] = d->pixels.data() + static_cast<size_t>(y) * d->rowBytes;
    return true;
}

// Only plain data and libpng calls between setjmp and the end: a longjmp
// from libpng's error handler must not skip a destructor.
bool DecodeWithLibpng(Decoded* d) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, d, OnPngError, OnPngWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, d, OnPngRead);
    png_set_user_limits(png, PdfPngReader::kMaxSide, PdfPngReader::kMaxSide);
    png_set_chunk_cache_max(png, 256);
    png_set_chunk_malloc_max(png, 8u << 20);
    png_read_info(png, info);
    png_get_IHDR(png, info, &d->width, &d->height, &d->bitDepth, &d->colorType, &d->interlace, nullptr,
                 nullptr);

    png_colorp palette = nullptr;
    int paletteCount = 0;
    if (png_get_PLTE(png, info, &palette, &paletteCount) != 0 && paletteCount > 0) {
        d->palette.resize(static_cast<size_t>(paletteCount) * 3);
        for (int i = 0; i < paletteCount; ++i) {
            d->palette[static_cast<size_t>(i) * 3] = palette[i].red;
            d->palette[static_cast<size_t>(i) * 3 + 1] = palette[i].green;
            d->palette[static_cast<size_t>(i) * 3 + 2] = palette[i].blue;
        }
    }
    png_bytep transAlpha = nullptr;
    int transCount = 0;
    png_color_16p transColor = nullptr;
    if (png_get_tRNS(png, info, &transAlpha, &transCount, &transColor) != 0) {
        d->hasTrans = true;
        if (transAlpha != nullptr && transCount > 0)
            d->transAlpha.assign(transAlpha, transAlpha + transCount);
        if (transColor != nullptr) {
            d->transGray = transColor->gray;
            d->transRed = transColor->red;
            d->transGreen = transColor->green;
            d->transBlue = transColor->blue;
        }
    }
    d->hasSrgb = png_get_sRGB(png, info, &d->intent) != 0;
    d->hasGamma = png_get_gAMA_fixed(png, info, &d->gamma) != 0;
    d->hasChrm = png_get_cHRM_fixed(png, info, &d->chrm[0], &d->chrm[1], &d->chrm[2], &d->chrm[3],
                                    &d->chrm[4], &d->chrm[5], &d->chrm[6], &d->chrm[7]) != 0;
    d->hasPhys = png_get_pHYs(png, info, &d->physX, &d->physY, &d->physUnit) != 0;

    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    d->rowBytes = png_get_rowbytes(png, info);
    if (d->rowBytes == 0 || static_cast<uint64_t>(d->rowBytes) * d->height >
                                static_cast<uint64_t>(PdfPngReader::kMaxDecodedBytes))
        png_error(png, "image too large");
    if (!ReserveRows(d))
        png_error(png, "out of memory");
    png_read_image(png, d->rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

int Sample(const uint8_t* row, int x, int depth) {
    switch (depth) {
    case 16:
        return (row[x * 2] << 8) | row[x * 2 + 1];
    case 8:
        return row[x];
    default: {
        const int bit = x * depth;
        return (row[bit / 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1);
    }
    }
}

std::unique_ptr<PdfLiteral> WhiteOne() {
    return std::make_unique<PdfLiteral>("[1 1 1]");
}

} // namespace

PdfPngReader::PdfPngReader(const CString& path) : m_path(path) {}

PdfPngReader::~PdfPngReader() = default;

bool PdfPngReader::ReadFile(std::vector<uint8_t>& file) {
    RandomAccessFileOrArray input;
    int error = 0;
    if (!input.Open(m_path, error) || input.GetLength() > kMaxFileSize) {
        m_error = FormatString(kReadFileError, m_path);
        return false;
    }
    try {
        file.resize(static_cast<size_t>(input.GetLength()));
        if (input.ReadFully(file.data(), 0, static_cast<int>(file.size())) != static_cast<int>(file.size()))
            throw CFileException(CFileException::endOfFile, 0, m_path);
    } catch (CException&) {
        m_error = FormatString(kReadFileError, m_path);
        return false;
    }
    static const uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) {
        m_error = kNotPng;
        return false;
    }
    return true;
}

bool PdfPngReader::CollectIdat(const std::vector<uint8_t>& file) {
    platform::ByteReader in(file);
    in.Seek(8); // past the signature
    while (in.Has(12)) {
        uint32_t length = 0;
        std::string_view type;
        std::span<const uint8_t> body;
        in.TryReadU32Be(length);
        in.TryReadChars(4, type);
        // The chunk's data and its CRC must both be there.
        if (!in.TryReadBytes(length, body) || !in.Has(4))
            return false;
        in.Skip(4);
        if (type == "IDAT")
            m_idat.insert(m_idat.end(), body.begin(), body.end());
        if (type == "IEND")
            return !m_idat.empty();
    }
    return !m_idat.empty();
}

void PdfPngReader::TakeHeader(const Decoded& d) {
    m_width = static_cast<int>(d.width);
    m_height = static_cast<int>(d.height);
    m_bitDepth = d.bitDepth;
    m_colorType = d.colorType;
    m_interlace = d.interlace;

    if (d.hasTrans) {
        if (m_colorType == 0) {
            if (m_bitDepth == 16)
                m_keyGrey = d.transGray;
            else
                m_additional.Put(
                    "Mask", std::make_unique<PdfLiteral>(FormatString("[%d %d]", d.transGray, d.transGray)));
        } else if (m_colorType == 2) {
            if (m_bitDepth == 16) {
                m_keyRed = d.transRed;
                m_keyGreen = d.transGreen;
                m_keyBlue = d.transBlue;
            } else {
                m_additional.Put("Mask", std::make_unique<PdfLiteral>(FormatString(
                                             "[%d %d %d %d %d %d]", d.transRed, d.transRed, d.transGreen,
                                             d.transGreen, d.transBlue, d.transBlue)));
            }
        } else if (m_colorType == 3) {
            m_transparency = d.transAlpha;
            m_hasTransparency = !m_transparency.empty();
        }
    }
    if (d.hasPhys) {
        if (d.physUnit == 1) {
            m_dpiX = platform::SaturatingCast<int>(d.physX * 0.0254 + 0.5);
            m_dpiY = platform::SaturatingCast<int>(d.physY * 0.0254 + 0.5);
        } else if (d.physY != 0) {
            m_xyRatio = static_cast<float>(d.physX) / static_cast<float>(d.physY);
        }
    }
    auto setSrgbChromaticities = [this] {
        m_xW = 0.3127f, m_yW = 0.329f, m_xR = 0.64f, m_yR = 0.33f;
        m_xG = 0.3f, m_yG = 0.6f, m_xB = 0.15f, m_yB = 0.06f;
        m_hasChromaticities = true;
    };
    if (d.hasSrgb) {
        static const char* const kIntents[] = {"Perceptual", "RelativeColorimetric", "Saturation",
                                               "AbsoluteColorimetric"};
        if (d.intent >= 0 && d.intent <= 3)
            m_intent = std::make_unique<PdfName>(kIntents[d.intent]);
        m_gamma = 2.2f;
        setSrgbChromaticities();
        return;
    }
    if (d.hasChrm) {
        float v[8];
        bool present = true;
        for (int i = 0; i < 8; ++i) {
            v[i] = static_cast<float>(d.chrm[i]) / 100000.0f;
            if (v[i] < 0.0001f && v[i] > -0.0001f)
                present = false;
        }
        m_xW = v[0], m_yW = v[1], m_xR = v[2], m_yR = v[3], m_xG = v[4], m_yG = v[5], m_xB = v[6],
        m_yB = v[7];
        m_hasChromaticities = present;
    }
    if (d.hasGamma && d.gamma != 0) {
        m_gamma = 100000.0f / static_cast<float>(d.gamma);
        if (!m_hasChromaticities)
            setSrgbChromaticities();
    }
}

void PdfPngReader::Process() {
    if (m_path.IsEmpty())
        return;
    std::vector<uint8_t> file;
    if (!ReadFile(file))
        return;
    auto decoded = std::make_unique<Decoded>();
    decoded->input = platform::ByteReader(file);
    if (!DecodeWithLibpng(decoded.get())) {
        const bool filter = std::strstr(decoded->error, "filter") != nullptr;
        m_error = filter ? kFilterUnknown : kCorrupted;
        return;
    }
    TakeHeader(*decoded);

    // Palette transparency: fully transparent entries may become a colour
    // key; any partly transparent entry needs a soft mask.
    int transparentEntries = 0;
    int lastTransparent = 0;
    if (m_hasTransparency) {
        for (size_t k = 0; k < m_transparency.size(); ++k) {
            const uint8_t t = m_transparency[k];
            if (t == 0) {
                ++transparentEntries;
                lastTransparent = static_cast<int>(k);
            }
            if (t != 0 && t != 255) {
                m_alpha = true;
                break;
            }
        }
    }
    if ((m_colorType & 4) != 0)
        m_alpha = true;
    m_keyMask = !m_alpha && (transparentEntries > 1 || m_keyGrey >= 0 || m_keyRed >= 0);
    if (!m_keyMask && !m_alpha && transparentEntries == 1)
        m_additional.Put(
            "Mask", std::make_unique<PdfLiteral>(FormatString("[%d %d]", lastTransparent, lastTransparent)));
    const bool decode =
        m_interlace != 0 || m_bitDepth == 16 || (m_colorType & 4) != 0 || m_alpha || m_keyMask;
    switch (m_colorType) {
    case 2:
        m_inputBands = 3;
        break;
    case 4:
        m_inputBands = 2;
        break;
    case 6:
        m_inputBands = 4;
        break;
    default:
        m_inputBands = 1;
        break;
    }
    if (decode)
        DecodeSamples(*decoded);
    m_bitsPerComponent = m_bitDepth == 16 ? 8 : m_bitDepth;
    m_colorComponents = m_inputBands - ((m_colorType & 4) != 0 ? 1 : 0);
    if (m_imageData.empty()) {
        // The PNG's own data, already checked by the decoder, go in unchanged.
        if (!CollectIdat(file)) {
            m_error = kCorrupted;
            m_maskData.clear();
            return;
        }
        m_imageData = std::move(m_idat);
        m_compressed = true;
        auto parms = std::make_unique<PdfDictionary>();
        parms->Put("BitsPerComponent", std::make_unique<PdfNumber>(m_bitDepth));
        parms->Put("Predictor", std::make_unique<PdfNumber>(15));
        parms->Put("Columns", std::make_unique<PdfNumber>(m_width));
        parms->Put("Colors", std::make_unique<PdfNumber>(m_colorType == 2 || m_colorType == 6 ? 3 : 1));
        m_additional.Put("DecodeParms", std::move(parms));
    }
    if (m_colorType == 3 && !decoded->palette.empty()) {
        auto indexed = std::make_unique<PdfArray>();
        indexed->Add(std::make_unique<PdfName>("Indexed"));
        indexed->Add(GetColorspace());
        indexed->Add(std::make_unique<PdfNumber>(static_cast<int>(decoded->palette.size() / 3) - 1));
        indexed->Add(std::make_unique<PdfString>(decoded->palette));
        m_additional.Put("ColorSpace", std::move(indexed));
    }
    if (!m_additional.Contains("ColorSpace"))
        m_additional.Put("ColorSpace", GetColorspace());
    if (m_intent)
        m_additional.Put("Intent", m_intent->Clone());
}

void PdfPngReader::DecodeSamples(const Decoded& d) {
    const size_t width = static_cast<size_t>(m_width);
    const size_t height = static_cast<size_t>(m_height);
    const int depth8 = m_bitDepth == 16 ? 8 : m_bitDepth;
    size_t stride = 0;
    switch (m_colorType) {
    case 0:
        stride = (static_cast<size_t>(depth8) * width + 7) / 8;
        break;
    case 2:
    case 6:
        stride = width * 3;
        break;
    case 4:
        stride = width;
        break;
    case 3:
        stride = m_interlace != 0 ? (static_cast<size_t>(depth8) * width + 7) / 8 : 0;
        break;
    default:
        break;
    }
    if (stride > 0)
        m_imageData.assign(stride * height, 0);
    const size_t maskStride = m_alpha ? width : (m_keyMask ? (width + 7) / 8 : 0);
    if (maskStride > 0)
        m_maskData.assign(maskStride * height, 0);
    const bool wide = m_bitDepth == 16;
    for (size_t y = 0; y < height; ++y) {
        const uint8_t* row = d.rows[y];
        uint8_t* out = stride > 0 ? m_imageData.data() + y * stride : nullptr;
        uint8_t* mask = maskStride > 0 ? m_maskData.data() + y * maskStride : nullptr;
        if (out != nullptr) {
            switch (m_colorType) {
            case 0:
            case 3:
                if (wide)
                    for (size_t x = 0; x < width; ++x)
                        out[x] = row[x * 2];
                else
                    std::memcpy(out, row, stride);
                break;
            case 2:
                for (size_t x = 0; x < width * 3; ++x)
                    out[x] = wide ? row[x * 2] : row[x];
                break;
            case 4:
                for (size_t x = 0; x < width; ++x)
                    out[x] = wide ? row[x * 4] : row[x * 2];
                break;
            case 6:
                for (size_t x = 0; x < width; ++x)
                    for (size_t c = 0; c < 3; ++c)
                        out[x * 3 + c] = wide ? row[x * 8 + c * 2] : row[x * 4 + c];
                break;
            default:
                break;
            }
        }
        if (mask == nullptr)
            continue;
        for (size_t x = 0; x < width; ++x) {
            if (m_alpha) {
                uint8_t a = 255;
                if (m_colorType == 4)
                    a = wide ? row[x * 4 + 2] : row[x * 2 + 1];
                else if (m_colorType == 6)
                    a = wide ? row[x * 8 + 6] : row[x * 4 + 3];
                else if (m_colorType == 3) {
                    const size_t index = static_cast<size_t>(Sample(row, static_cast<int>(x), m_bitDepth));
                    a = index < m_transparency.size() ? m_transparency[index] : 255;
                }
                mask[x] = a;
                continue;
            }
            bool transparent = false;
            if (m_colorType == 0)
                transparent = Sample(row, static_cast<int>(x), m_bitDepth) == m_keyGrey;
            else if (m_colorType == 2)
                transparent = Sample(row, static_cast<int>(x * 3), m_bitDepth) == m_keyRed &&
                              Sample(row, static_cast<int>(x * 3 + 1), m_bitDepth) == m_keyGreen &&
                              Sample(row, static_cast<int>(x * 3 + 2), m_bitDepth) == m_keyBlue;
            else if (m_colorType == 3) {
                const size_t index = static_cast<size_t>(Sample(row, static_cast<int>(x), m_bitDepth));
                transparent = index < m_transparency.size() && m_transparency[index] == 0;
            }
            if (!transparent)
                mask[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
}

std::unique_ptr<PdfObject> PdfPngReader::GetColorspace() const {
    const bool rgbLike = (m_colorType & 2) != 0;
    if (m_gamma == 1.0f && !m_hasChromaticities)
        return std::make_unique<PdfName>(rgbLike ? "DeviceRGB" : "DeviceGray");
    auto array = std::make_unique<PdfArray>();
    auto dictionary = std::make_unique<PdfDictionary>();
    if (!rgbLike) {
        if (m_gamma == 1.0f)
            return std::make_unique<PdfName>("DeviceGray");
        array->Add(std::make_unique<PdfName>("CalGray"));
        dictionary->Put("Gamma", std::make_unique<PdfNumber>(m_gamma));
        dictionary->Put("WhitePoint", WhiteOne());
        array->Add(std::move(dictionary));
        return array;
    }
    array->Add(std::make_unique<PdfName>("CalRGB"));
    if (m_gamma != 1.0f) {
        auto gamma = std::make_unique<PdfArray>();
        for (int i = 0; i < 3; ++i)
            gamma->Add(std::make_unique<PdfNumber>(m_gamma));
        dictionary->Put("Gamma", std::move(gamma));
    }
    if (m_hasChromaticities) {
        const float xW = m_xW, yW = m_yW, xR = m_xR, yR = m_yR, xG = m_xG, yG = m_yG, xB = m_xB, yB = m_yB;
        const float z = yW * ((xG - xB) * yR - (xR - xB) * yG + (xR - xG) * yB);
        const float YA = yR / z * ((xG - xB) * yW - (xW - xB) * yG + (xW - xG) * yB);
        const float XA = YA * xR / yR;
        const float ZA = YA * ((1 - xR) / yR - 1);
        const float YB = -yG / z * ((xR - xB) * yW - (xW - xB) * yR + (xW - xR) * yB);
        const float XB = YB * xG / yG;
        const float ZB = YB * ((1 - xG) / yG - 1);
        const float YC = yB / z * ((xR - xG) * yW - (xW - xG) * yR + (xW - xR) * yG);
        const float XC = YC * xB / yB;
        const float ZC = YC * ((1 - xB) / yB - 1);
        const float XW = XA + XB + XC;
        const float ZW = ZA + ZB + ZC;
        auto white = std::make_unique<PdfArray>();
        white->Add(std::make_unique<PdfNumber>(XW));
        white->Add(std::make_unique<PdfNumber>(1));
        white->Add(std::make_unique<PdfNumber>(ZW));
        auto matrix = std::make_unique<PdfArray>();
        for (float v : {XA, YA, ZA, XB, YB, ZB, XC, YC, ZC})
            matrix->Add(std::make_unique<PdfNumber>(v));
        dictionary->Put("Matrix", std::move(matrix));
        dictionary->Put("WhitePoint", std::move(white));
    } else {
        dictionary->Put("WhitePoint", WhiteOne());
    }
    array->Add(std::move(dictionary));
    return array;
}

namespace {

// Packs one byte a sample into rows of one bit a sample, set for a
// sample that is not 0.
std::vector<uint8_t> PackBits(const std::vector<uint8_t>& samples, size_t width, size_t height) {
    const size_t stride = (width + 7) / 8;
    std::vector<uint8_t> bits(stride * height, 0);
    for (size_t y = 0; y < height; ++y) {
        const uint8_t* in = samples.data() + y * width;
        uint8_t* out = bits.data() + y * stride;
        for (size_t x = 0; x < width; ++x)
            if (in[x] != 0)
                out[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    return bits;
}

} // namespace

std::unique_ptr<PdfPngReader> PdfPngReader::FromArgbPixels(int width, int height,
                                                           const std::vector<uint32_t>& argb) {
    if (width <= 0 || height <= 0 || argb.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return nullptr;
    // `whiteShown`: some opaque pixel is white, so white cannot be the
    // colour key that leaves the transparent pixels out.
    bool opaque = true, binaryAlpha = true, grey = true, bilevel = true, whiteShown = false;
    for (uint32_t p : argb) {
        const uint32_t a = p >> 24;
        if (a != 255) {
            opaque = false;
            if (a != 0)
                binaryAlpha = false;
        }
        if (a == 0)
            continue;
        if ((p & 0xFFFFFFu) == 0xFFFFFFu)
            whiteShown = true;
        const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (r != g || g != b)
            grey = bilevel = false;
        else if (r != 0 && r != 255)
            bilevel = false;
    }
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    auto reader = std::make_unique<PdfPngReader>();
    reader->m_width = width;
    reader->m_height = height;
    reader->m_bitDepth = 8;
    reader->m_colorComponents = grey ? 1 : 3;
    reader->m_bitsPerComponent = bilevel ? 1 : 8;
    std::vector<uint8_t> samples(w * h * (grey ? 1 : 3));
    std::vector<uint8_t> alpha(opaque ? 0 : w * h);
    for (size_t i = 0; i < argb.size(); ++i) {
        const uint32_t p = argb[i];
        const uint32_t a = p >> 24;
        if (!opaque)
            alpha[i] = static_cast<uint8_t>(a);
        // What a fully transparent pixel holds never shows: white keeps
        // the rows alike for the deflater.
        const uint32_t rgb = a == 0 ? 0xFFFFFFu : p;
        if (grey) {
            samples[i] = static_cast<uint8_t>(rgb & 0xFF);
        } else {
            samples[i * 3] = static_cast<uint8_t>((rgb >> 16) & 0xFF);
            samples[i * 3 + 1] = static_cast<uint8_t>((rgb >> 8) & 0xFF);
            samples[i * 3 + 2] = static_cast<uint8_t>(rgb & 0xFF);
        }
    }
    reader->m_imageData = bilevel ? PackBits(samples, w, h) : std::move(samples);
    if (!opaque && binaryAlpha && !whiteShown) {
        // Transparent exactly where white (a symbol on a transparent
        // background): a colour key says so without a mask image.
        const int white = bilevel ? 1 : 255;
        reader->m_additional.Put(
            "Mask", std::make_unique<PdfLiteral>(grey ? FormatString("[%d %d]", white, white)
                                                      : FormatString("[%d %d %d %d %d %d]", white, white,
                                                                     white, white, white, white)));
    } else if (!opaque) {
        reader->m_alpha = !binaryAlpha;
        reader->m_maskData = binaryAlpha ? PackBits(alpha, w, h) : std::move(alpha);
    }
    reader->m_additional.Put("ColorSpace", std::make_unique<PdfName>(grey ? "DeviceGray" : "DeviceRGB"));
    return reader;
}

std::unique_ptr<PdfPngReader> PdfPngReader::GetMaskImage() const {
    if (m_maskData.empty())
        return nullptr;
    auto mask = std::make_unique<PdfPngReader>();
    mask->m_width = m_width;
    mask->m_height = m_height;
    mask->m_colorComponents = 1;
    mask->m_imageData = m_maskData;
    mask->m_bitsPerComponent = m_alpha ? 8 : 1;
    mask->m_compressed = false;
    return mask;
}
