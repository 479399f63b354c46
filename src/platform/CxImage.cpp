#include "platform/CxImage.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string_view>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QTransform>

#include "platform/CDC.h"
#include "platform/CheckedCast.h"
#include "platform/CxImagePixelsKey.h"
#include "platform/PictureEncoders.h"
#include "platform/QtSupport.h"

namespace {

uint32_t TypeOfFormat(const QByteArray& format) {
    QByteArray f = format.toLower();
    if (f == "bmp" || f == "dib")
        return CXIMAGE_FORMAT_BMP;
    if (f == "gif")
        return CXIMAGE_FORMAT_GIF;
    if (f == "jpeg" || f == "jpg")
        return CXIMAGE_FORMAT_JPG;
    if (f == "png")
        return CXIMAGE_FORMAT_PNG;
    if (f == "ico" || f == "cur")
        return CXIMAGE_FORMAT_ICO;
    if (f == "tif" || f == "tiff")
        return CXIMAGE_FORMAT_TIF;
    return CXIMAGE_FORMAT_UNKNOWN;
}

const char* FormatOfType(uint32_t type) {
    switch (type) {
    case CXIMAGE_FORMAT_BMP:
        return "BMP";
    case CXIMAGE_FORMAT_JPG:
        return "JPEG";
    case CXIMAGE_FORMAT_PNG:
        return "PNG";
    case CXIMAGE_FORMAT_ICO:
        return "ICO";
    default:
        return nullptr;
    }
}

bool IsIndexed(const QImage& img) {
    return img.format() == QImage::Format_Indexed8;
}

// The formats pictures come in here, told apart by their first bytes before
// any reader sees them. Every other reader Qt may have (MNG, SVG, WebP, ...)
// is more code facing hostile bytes for no gain, and some are slow even to
// refuse a few bytes. Null for anything else.
const char* ReadableFormatOf(const QByteArray& head) {
    auto startsWith = [&](std::string_view magic) {
        return static_cast<size_t>(head.size()) >= magic.size() &&
               std::equal(magic.begin(), magic.end(), head.constData());
    };
    using namespace std::string_view_literals;
    if (startsWith("\x89PNG\r\n\x1A\n"sv))
        return "png";
    if (startsWith("\xFF\xD8\xFF"sv))
        return "jpeg";
    if (startsWith("GIF87a"sv) || startsWith("GIF89a"sv))
        return "gif";
    if (startsWith("BM"sv))
        return "bmp";
    if (startsWith("II*\0"sv) || startsWith("MM\0*"sv))
        return "tiff";
    // Icons and cursors: reserved 0, then type 1 or 2.
    if (startsWith("\0\0\1\0"sv) || startsWith("\0\0\2\0"sv))
        return "ico";
    return nullptr;
}

constexpr qint64 kMagicLength = 8;

// The picture's size allows it to be decoded: within the bitmap bounds and
// the decoded-memory budget. `refused` is set to a size past the budget.
bool DecodedSizeAllowed(int64_t width, int64_t height, CSize& refused) {
    if (width > 0 && height > 0 &&
        static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4 > kMaxDecodedPictureBytes) {
        refused = CSize(platform::SaturatingCast<LONG>(width), platform::SaturatingCast<LONG>(height));
        return false;
    }
    return platform::BitmapSizeAllowed(width, height);
}

// Reads a picture from `device` (open, at its start) with the one reader its
// first bytes name. The size must be readable before decoding, so a picture
// too large to hold is refused without a pixel being decoded; `refused` then
// holds its size.
bool ReadImage(QIODevice& device, QImage& out, uint32_t& type, CSize& refused) {
    // Our own size limit (checked below before a pixel is decoded) is the
    // one that holds; the reader's smaller default refused real pictures,
    // such as an 8000 x 8000 photograph, that the limit allows.
    static std::once_flag limitSet;
    std::call_once(limitSet, [] {
        QImageReader::setAllocationLimit(static_cast<int>(platform::kMaxBitmapPixels * 4 / (1 << 20)));
    });
    const char* format = ReadableFormatOf(device.peek(kMagicLength));
    if (!format)
        return false;
    QImageReader reader(&device, QByteArray(format));
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(false);
    if (!reader.canRead())
        return false;
    QSize size = reader.size();
    if (!size.isValid())
        return false;
    if (!DecodedSizeAllowed(size.width(), size.height(), refused))
        return false;
    QImage img;
    if (!reader.read(&img) || img.isNull())
        return false;
    if (!DecodedSizeAllowed(img.width(), img.height(), refused))
        return false;
    type = TypeOfFormat(QByteArray(format));
    out = std::move(img);
    return true;
}

QRgb ToQRgb(RGBQUAD c, int alpha) {
    return qRgba(c.rgbRed, c.rgbGreen, c.rgbBlue, alpha);
}

RGBQUAD FromQRgb(QRgb c, bool withAlpha) {
    RGBQUAD q;
    q.rgbRed = static_cast<BYTE>(qRed(c));
    q.rgbGreen = static_cast<BYTE>(qGreen(c));
    q.rgbBlue = static_cast<BYTE>(qBlue(c));
    q.rgbReserved = withAlpha ? static_cast<BYTE>(qAlpha(c)) : 0;
    return q;
}

// Keys cubic convolution (a = -0.5), the classic bicubic kernel.
double Cubic(double x) {
    x = std::fabs(x);
    if (x <= 1)
        return (1.5 * x - 2.5) * x * x + 1;
    if (x < 2)
        return ((-0.5 * x + 2.5) * x - 4) * x + 2;
    return 0;
}

// Pictures without a resolution of their own (and new ones) count as 96
// dots per inch, as on the screens reports are designed on; Qt would give
// them its own default.
void DefaultResolution(QImage& img) {
    static const int qtDefaultX = QImage(1, 1, QImage::Format_RGB32).dotsPerMeterX();
    static const int qtDefaultY = QImage(1, 1, QImage::Format_RGB32).dotsPerMeterY();
    constexpr int kDpm96 = 3780;
    // Setting a resolution copies the pixels of a shared picture, even to
    // the value it has; a picture already at 96 dpi is left alone.
    if ((img.dotsPerMeterX() == qtDefaultX || img.dotsPerMeterX() <= 0) && img.dotsPerMeterX() != kDpm96)
        img.setDotsPerMeterX(kDpm96);
    if ((img.dotsPerMeterY() == qtDefaultY || img.dotsPerMeterY() <= 0) && img.dotsPerMeterY() != kDpm96)
        img.setDotsPerMeterY(kDpm96);
}

} // namespace

CxImage::CxImage() : m_image(std::make_unique<QImage>()) {}

CxImage::CxImage(const CxImage& source, bool copyPixels, bool copySelection, bool copyAlpha)
    : m_image(std::make_unique<QImage>()) {
    (void)copyPixels;
    (void)copySelection;
    (void)copyAlpha;
    Copy(source);
}

CxImage& CxImage::operator=(const CxImage& source) {
    if (this != &source)
        Copy(source);
    return *this;
}

CxImage::~CxImage() = default;

bool CxImage::Copy(const CxImage& source) {
    // QImage detaches before any change to its pixels, so a picture copied
    // for a tint or a crop that never comes costs no memory of its own.
    *m_image = *source.m_image;
    m_type = source.m_type;
    m_bpp = source.m_bpp;
    m_transIndex = source.m_transIndex;
    m_transColor = source.m_transColor;
    m_jpegQuality = source.m_jpegQuality;
    m_tiffCompression = source.m_tiffCompression;
    return true;
}

bool CxImage::Create(uint32_t width, uint32_t height, uint32_t bpp, uint32_t type) {
    Destroy();
    if (width == 0 || height == 0 || !platform::BitmapSizeAllowed(width, height))
        return false;
    if (bpp <= 8) {
        // A palette picture with a grey ramp, as a new palette starts.
        const int colours = bpp <= 1 ? 2 : bpp <= 4 ? 16 : 256;
        QImage img(static_cast<int>(width), static_cast<int>(height), QImage::Format_Indexed8);
        if (img.isNull())
            return false;
        QList<QRgb> table;
        for (int i = 0; i < colours; ++i) {
            int v = i * 255 / (colours - 1);
            table.push_back(qRgb(v, v, v));
        }
        img.setColorTable(table);
        img.fill(0);
        DefaultResolution(img);
        *m_image = std::move(img);
        m_type = type;
        m_bpp = bpp <= 1 ? 1 : bpp <= 4 ? 4 : 8;
        return true;
    }
    QImage img(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    if (img.isNull())
        return false;
    img.fill(Qt::black);
    DefaultResolution(img);
    *m_image = std::move(img);
    m_type = type;
    m_bpp = bpp >= 32 ? 32 : 24;
    return true;
}

void CxImage::Destroy() {
    *m_image = QImage();
    m_refusedSize = CSize();
    m_type = CXIMAGE_FORMAT_UNKNOWN;
    m_bpp = 0;
    m_transIndex = -1;
}

void CxImage::SetImage(QImage image, uint32_t type) {
    // Taken by value: a picture handed over whole (a bitmap's copy) is not
    // copied again when its resolution is set.
    QImage img = std::move(image);
    m_transIndex = -1;
    m_type = type;
    switch (img.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8: {
        int colours = img.colorCount();
        m_bpp = colours <= 2 ? 1 : colours <= 16 ? 4 : 8;
        if (img.format() != QImage::Format_Indexed8)
            img = img.convertToFormat(QImage::Format_Indexed8);
        QList<QRgb> table = img.colorTable();
        for (int i = 0; i < table.size(); ++i) {
            if (qAlpha(table[i]) == 0) {
                m_transIndex = i;
                break;
            }
        }
        break;
    }
    default:
        if (img.hasAlphaChannel()) {
            img = img.convertToFormat(QImage::Format_ARGB32);
            m_bpp = 32;
        } else {
            img = img.convertToFormat(QImage::Format_RGB32);
            m_bpp = 24;
        }
        break;
    }
    DefaultResolution(img);
    *m_image = std::move(img);
}

uint64_t CxImage::GetPixelBytes() const {
    return static_cast<uint64_t>(std::max<qsizetype>(0, m_image->sizeInBytes()));
}

uint64_t platform::PixelsKey(const CxImage& picture) {
    return static_cast<uint64_t>(picture.Image().cacheKey());
}

const QImage& CxImage::Image() const {
    return *m_image;
}

bool CxImage::Load(const CString& path, uint32_t type) {
    (void)type;
    Destroy();
    QFile file(QString::fromStdU16String(path.Str()));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QImage img;
    uint32_t found = 0;
    if (!ReadImage(file, img, found, m_refusedSize))
        return false;
    SetImage(std::move(img), found);
    return true;
}

bool CxImage::Decode(const uint8_t* data, size_t size, uint32_t type) {
    (void)type;
    Destroy();
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX))
        return false;
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImage img;
    uint32_t found = 0;
    if (!ReadImage(buffer, img, found, m_refusedSize))
        return false;
    SetImage(std::move(img), found);
    return true;
}

bool CxImage::CreateFromBitmap(const CBitmap& bitmap) {
    Destroy();
    auto data = bitmap.GetData();
    if (!data || data->image.isNull())
        return false;
    // The pixels are shared, not copied: the picture and the bitmap part
    // only when one of them is changed (drawn on, converted), so a picture
    // taken, encoded and dropped before the bitmap is drawn on again (each
    // page of the picture export) costs no copy.
    SetImage(data->image, CXIMAGE_FORMAT_BMP);
    return true;
}

namespace {

// The picture as it goes into a file of the format: a transparent colour
// becomes alpha for PNG; JPEG and BMP take the colours as they are.
QImage ImageForWriting(const CxImage& img, uint32_t type) {
    const QImage& src = img.Image();
    if (type == CXIMAGE_FORMAT_PNG && !IsIndexed(src) && !src.hasAlphaChannel() && img.GetTransIndex() >= 0) {
        std::vector<uint32_t> px = img.GetArgbPixels();
        QImage out(src.width(), src.height(), QImage::Format_ARGB32);
        for (int y = 0; y < out.height(); ++y)
            std::copy_n(px.data() + static_cast<size_t>(y) * out.width(), out.width(),
                        reinterpret_cast<uint32_t*>(out.scanLine(y)));
        out.setDotsPerMeterX(src.dotsPerMeterX());
        out.setDotsPerMeterY(src.dotsPerMeterY());
        return out;
    }
    if (type != CXIMAGE_FORMAT_PNG && src.hasAlphaChannel() && !IsIndexed(src)) {
        // Formats without alpha keep each pixel's own colour.
        QImage out = src.copy();
        for (int y = 0; y < out.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < out.width(); ++x)
                line[x] |= 0xFF000000u;
        }
        return out.convertToFormat(QImage::Format_RGB32);
    }
    return src;
}

} // namespace

namespace {

// Luminance as the picture kit's grey conversion weighs it.
int Luminance(QRgb c) {
    return (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114) / 1000;
}

bool IsGreyRamp(const QList<QRgb>& table) {
    return std::all_of(table.begin(), table.end(),
                       [](QRgb c) { return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c); });
}

// The picture as a TIFF page: 1-bit pictures bilevel, grey palettes grey,
// other palettes as a palette (true colour for JPEG), the rest true colour.
platform::TiffPage TiffPageOf(const CxImage& picture, uint32_t compression) {
    platform::TiffPage page;
    page.compression = compression == 0 ? 5 : compression;
    page.xDpi = static_cast<double>(picture.GetXDPI());
    page.yDpi = static_cast<double>(picture.GetYDPI());
    QImage img = ImageForWriting(picture, CXIMAGE_FORMAT_TIF);
    page.width = static_cast<uint32_t>(img.width());
    page.height = static_cast<uint32_t>(img.height());
    const QList<QRgb> table = IsIndexed(img) ? img.colorTable() : QList<QRgb>();
    if (IsIndexed(img) && picture.GetBpp() == 1) {
        page.kind = platform::TiffPage::Kind::Bilevel;
    } else if (IsIndexed(img) && IsGreyRamp(table)) {
        page.kind = platform::TiffPage::Kind::Grey;
    } else if (IsIndexed(img) && page.compression != 7) {
        page.kind = platform::TiffPage::Kind::Palette;
        page.palette.assign(256, 0);
        for (int i = 0; i < table.size() && i < 256; ++i)
            page.palette[static_cast<size_t>(i)] = table[i] & 0xFFFFFFu;
    } else {
        page.kind = platform::TiffPage::Kind::Rgb;
        img = img.convertToFormat(QImage::Format_RGB32);
    }
    const uint32_t rowBytes = page.RowBytes();
    page.pixels.assign(static_cast<size_t>(rowBytes) * page.height, 0);
    for (uint32_t y = 0; y < page.height; ++y) {
        uint8_t* out = page.pixels.data() + static_cast<size_t>(y) * rowBytes;
        const uchar* line = img.constScanLine(static_cast<int>(y));
        for (uint32_t x = 0; x < page.width; ++x) {
            switch (page.kind) {
            case platform::TiffPage::Kind::Bilevel:
                if (line[x] < table.size() && Luminance(table[line[x]]) < 128)
                    out[x / 8] |= static_cast<uint8_t>(0x80u >> (x % 8));
                break;
            case platform::TiffPage::Kind::Grey:
                out[x] = line[x] < table.size() ? static_cast<uint8_t>(qRed(table[line[x]])) : 0;
                break;
            case platform::TiffPage::Kind::Palette:
                out[x] = line[x];
                break;
            case platform::TiffPage::Kind::Rgb: {
                const QRgb c = reinterpret_cast<const QRgb*>(line)[x];
                out[3 * x] = static_cast<uint8_t>(qRed(c));
                out[3 * x + 1] = static_cast<uint8_t>(qGreen(c));
                out[3 * x + 2] = static_cast<uint8_t>(qBlue(c));
                break;
            }
            }
        }
    }
    return page;
}

bool EncodeGifPicture(const CxImage& picture, std::vector<uint8_t>& out) {
    CxImage reduced(picture);
    if (!IsIndexed(reduced.Image()) && !reduced.QuantizeColours(256))
        return false;
    const QImage& img = reduced.Image();
    std::vector<uint8_t> indices(static_cast<size_t>(img.width()) * img.height());
    for (int y = 0; y < img.height(); ++y)
        std::copy_n(img.constScanLine(y), img.width(), indices.data() + static_cast<size_t>(y) * img.width());
    std::vector<uint32_t> palette;
    for (QRgb c : img.colorTable())
        palette.push_back(c & 0xFFFFFFu);
    return platform::EncodeGif(static_cast<uint32_t>(img.width()), static_cast<uint32_t>(img.height()),
                               indices, palette, out);
}

} // namespace

bool CxImage::Encode(std::vector<uint8_t>& out, uint32_t type) const {
    out.clear();
    if (!IsValid())
        return false;
    if (type == CXIMAGE_FORMAT_TIF)
        return EncodeMultipageTiff({this}, out);
    if (type == CXIMAGE_FORMAT_GIF)
        return EncodeGifPicture(*this, out);
    const char* format = FormatOfType(type);
    if (!format)
        return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (type == CXIMAGE_FORMAT_JPG)
        writer.setQuality(std::clamp(m_jpegQuality, 1, 100));
    if (!writer.write(ImageForWriting(*this, type)))
        return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

namespace {

// The colours of a page, counted up to a palette's 256: a small open-address
// table keyed by 0xRRGGBB with the top byte set, so an empty slot (0) is no
// colour.
class PageColourTable {
public:
    // The colour's index, added when new; -1 once the table is full.
    int IndexOf(uint32_t rgb) {
        const uint32_t key = rgb | 0xFF000000u;
        for (uint32_t slot = Hash(key);; slot = (slot + 1) & (kSlots - 1)) {
            if (m_keys[slot] == key)
                return m_values[slot];
            if (m_keys[slot] == 0) {
                if (colours.size() == 256)
                    return -1;
                m_keys[slot] = key;
                m_values[slot] = static_cast<uint8_t>(colours.size());
                colours.push_back(rgb);
                return m_values[slot];
            }
        }
    }
    std::vector<uint32_t> colours;

private:
    static constexpr uint32_t kSlots = 1024;
    static uint32_t Hash(uint32_t key) { return (key * 2654435761u) >> 22; }
    uint32_t m_keys[kSlots] = {};
    uint8_t m_values[kSlots] = {};
};

// The page's pixels as greys, a byte a pixel in rows of `width`, while
// every one is grey (red, green and blue alike; alpha ignored, as the
// writers take RGB32); false at the first row with another colour. Branch
// free within a row, so the compiler can take several pixels at a time.
bool GreyBytesOf(const QImage& img, uint8_t* out, size_t stride) {
    const int width = img.width();
    const int height = img.height();
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
        uint8_t* row = out + static_cast<size_t>(y) * stride;
        uint32_t other = 0;
        for (int x = 0; x < width; ++x) {
            const uint32_t c = line[x];
            other |= ((c >> 8) ^ c) & 0xFFFFu;
            row[x] = static_cast<uint8_t>(c);
        }
        if (other != 0)
            return false;
    }
    return true;
}

// An opaque 32-bit picture as the narrowest PNG form of its pixels: grey,
// else a palette of up to 256 colours, else RGB. Runs of one colour, most
// of a page, pass the palette's table with a single comparison.
void PngPictureOf(const QImage& img, platform::PngPicture& png) {
    const int width = img.width();
    const int height = img.height();
    png.width = static_cast<uint32_t>(width);
    png.height = static_cast<uint32_t>(height);
    png.xDpm = static_cast<uint32_t>(std::max(0, img.dotsPerMeterX()));
    png.yDpm = static_cast<uint32_t>(std::max(0, img.dotsPerMeterY()));
    png.palette.clear();
    png.kind = platform::PngPicture::Kind::Grey;
    png.pixels.resize(static_cast<size_t>(png.width) * png.height);
    if (GreyBytesOf(img, png.pixels.data(), png.width))
        return;
    png.kind = platform::PngPicture::Kind::Palette;
    PageColourTable table;
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
        uint8_t* row = png.pixels.data() + static_cast<size_t>(y) * png.width;
        uint32_t last = ~line[0] & 0xFFFFFFu;
        int index = 0;
        for (int x = 0; x < width; ++x) {
            const uint32_t c = line[x] & 0xFFFFFFu;
            if (c != last) {
                last = c;
                index = table.IndexOf(c);
                if (index < 0)
                    break;
            }
            row[x] = static_cast<uint8_t>(index);
        }
        if (index < 0) {
            png.kind = platform::PngPicture::Kind::Rgb;
            break;
        }
    }
    if (png.kind == platform::PngPicture::Kind::Palette) {
        png.palette = std::move(table.colours);
        return;
    }
    png.pixels.resize(static_cast<size_t>(png.RowBytes()) * png.height);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
        uint8_t* row = png.pixels.data() + static_cast<size_t>(y) * png.RowBytes();
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<uint8_t>(line[x] >> 16);
            row[3 * x + 1] = static_cast<uint8_t>(line[x] >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(line[x]);
        }
    }
}

} // namespace

class CxPageEncoder::Taken {
public:
    enum class Form { Png, GreyJpeg, AsIs };
    Form form = Form::AsIs;
    uint32_t type = 0;
    int jpegQuality = 90;
    platform::PngPicture png;
    QImage grey;
    // Any other page: the picture itself (its pixels shared until one side
    // changes).
    CxImage picture;
};

std::shared_ptr<const CxPageEncoder::Taken> CxPageEncoder::Take(const CxImage& page, uint32_t type) {
    auto taken = std::make_shared<Taken>();
    taken->type = type;
    taken->jpegQuality = std::clamp(page.GetJpegQuality(), 1, 100);
    if (page.IsValid() && (type == CXIMAGE_FORMAT_PNG || type == CXIMAGE_FORMAT_JPG) &&
        page.Image().format() == QImage::Format_RGB32 && page.GetTransIndex() < 0) {
        const QImage& img = page.Image();
        if (type == CXIMAGE_FORMAT_PNG) {
            PngPictureOf(img, taken->png);
            taken->form = Taken::Form::Png;
            return taken;
        }
        taken->grey = QImage(img.size(), QImage::Format_Grayscale8);
        if (!taken->grey.isNull() &&
            GreyBytesOf(img, taken->grey.bits(), static_cast<size_t>(taken->grey.bytesPerLine()))) {
            taken->grey.setDotsPerMeterX(img.dotsPerMeterX());
            taken->grey.setDotsPerMeterY(img.dotsPerMeterY());
            taken->form = Taken::Form::GreyJpeg;
            return taken;
        }
        taken->grey = QImage();
    }
    taken->picture = page;
    return taken;
}

struct CxPageEncoder::Buffers {
    platform::PngEncoder png;
    QByteArray jpeg;
};

CxPageEncoder::CxPageEncoder() : m_buffers(std::make_unique<Buffers>()) {}

CxPageEncoder::~CxPageEncoder() = default;

bool CxPageEncoder::Encode(const CxImage& page, std::vector<uint8_t>& out, uint32_t type) {
    return Encode(*Take(page, type), out);
}

bool CxPageEncoder::Encode(const Taken& page, std::vector<uint8_t>& out) {
    out.clear();
    Buffers& b = *m_buffers;
    switch (page.form) {
    case Taken::Form::Png:
        return b.png.Encode(page.png, out);
    case Taken::Form::GreyJpeg: {
        b.jpeg.resize(0);
        QBuffer buffer(&b.jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "JPEG");
        writer.setQuality(page.jpegQuality);
        if (!writer.write(page.grey))
            return false;
        out.assign(b.jpeg.begin(), b.jpeg.end());
        return true;
    }
    case Taken::Form::AsIs:
        break;
    }
    return page.picture.Encode(out, page.type);
}

bool CxImage::Save(const CString& path, uint32_t type) const {
    std::vector<uint8_t> bytes;
    if (path.IsEmpty() || !Encode(bytes, type))
        return false;
    // Written beside the target and renamed over it, so a failure leaves no
    // half-written picture behind.
    QSaveFile file(QString::fromStdU16String(path.Str()));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(reinterpret_cast<const char*>(bytes.data()), size) != size) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void CxImage::SetCodecOption(uint32_t option, uint32_t type) {
    if (type == CXIMAGE_FORMAT_TIF)
        m_tiffCompression = option;
}

uint32_t CxImage::GetCodecOption(uint32_t type) const {
    return type == CXIMAGE_FORMAT_TIF ? m_tiffCompression : 0;
}

bool CxImage::EncodeMultipageTiff(const std::vector<const CxImage*>& pages, std::vector<uint8_t>& out) {
    out.clear();
    if (pages.empty() || pages.size() > 0xFFFF)
        return false;
    CxMultipageTiff file(static_cast<uint32_t>(pages.size()), false);
    for (const CxImage* page : pages)
        if (!page || !file.Add(*page))
            return false;
    return file.Finish(out);
}

CxMultipageTiff::CxMultipageTiff(uint32_t pageCount, bool spooled)
    : m_writer(std::make_unique<platform::TiffWriter>(
          pageCount, spooled ? platform::TiffWriter::Store::TempFile : platform::TiffWriter::Store::Memory)) {
}

CxMultipageTiff::~CxMultipageTiff() = default;

bool CxMultipageTiff::Add(const CxImage& page) {
    // A picture without pixels is an empty page, which fails the file.
    return m_writer->AddPage(page.IsValid() ? TiffPageOf(page, page.m_tiffCompression)
                                            : platform::TiffPage{});
}

bool CxMultipageTiff::Finish(std::vector<uint8_t>& out) {
    return m_writer->Finish(out);
}

bool CxMultipageTiff::FinishTo(const std::function<bool(const uint8_t*, size_t)>& write) {
    return m_writer->FinishTo(write);
}

bool CxImage::GrayScale() {
    if (!IsValid())
        return false;
    const QImage src = m_image->convertToFormat(QImage::Format_RGB32);
    QImage grey(src.width(), src.height(), QImage::Format_Indexed8);
    if (grey.isNull())
        return false;
    QList<QRgb> table;
    for (int i = 0; i < 256; ++i)
        table.push_back(qRgb(i, i, i));
    grey.setColorTable(table);
    for (int y = 0; y < src.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        uchar* out = grey.scanLine(y);
        for (int x = 0; x < src.width(); ++x)
            out[x] = static_cast<uchar>(Luminance(in[x]));
    }
    grey.setDotsPerMeterX(m_image->dotsPerMeterX());
    grey.setDotsPerMeterY(m_image->dotsPerMeterY());
    *m_image = std::move(grey);
    m_bpp = 8;
    m_transIndex = -1;
    return true;
}

bool CxImage::DecreaseBpp(uint32_t bpp, bool errorDiffusion) {
    if (!IsValid() || (bpp != 1 && bpp != 8))
        return false;
    if (m_bpp <= bpp)
        return true;
    const Qt::ImageConversionFlags dither = errorDiffusion ? Qt::DiffuseDither : Qt::ThresholdDither;
    QImage reduced = bpp == 1 ? m_image->convertToFormat(QImage::Format_Mono, Qt::MonoOnly | dither)
                              : m_image->convertToFormat(QImage::Format_Indexed8, Qt::ColorOnly | dither);
    if (reduced.isNull())
        return false;
    SetImage(std::move(reduced), m_type);
    // A black-and-white picture stays 1 bit whatever its palette holds.
    m_bpp = bpp;
    return true;
}

bool CxImage::QuantizeColours(uint32_t colours) {
    if (!IsValid() || colours == 0 || colours > 256)
        return false;
    if (IsIndexed(*m_image) && GetNumColors() <= colours)
        return true;
    QImage reduced = m_image->convertToFormat(QImage::Format_Indexed8,
                                              Qt::ColorOnly | Qt::ThresholdDither | Qt::AvoidDither);
    if (reduced.isNull() || reduced.colorCount() > static_cast<int>(colours))
        return false;
    SetImage(std::move(reduced), m_type);
    return true;
}

bool CxImage::IsValid() const {
    return !m_image->isNull();
}
uint32_t CxImage::GetWidth() const {
    return static_cast<uint32_t>(std::max(0, m_image->width()));
}
uint32_t CxImage::GetHeight() const {
    return static_cast<uint32_t>(std::max(0, m_image->height()));
}
uint32_t CxImage::GetBpp() const {
    return m_bpp;
}
uint32_t CxImage::GetNumColors() const {
    return IsIndexed(*m_image) ? static_cast<uint32_t>(m_image->colorCount()) : 0;
}

long CxImage::GetXDPI() const {
    long dpi = std::lround(m_image->dotsPerMeterX() * 0.0254);
    return dpi > 0 ? dpi : 96;
}
long CxImage::GetYDPI() const {
    long dpi = std::lround(m_image->dotsPerMeterY() * 0.0254);
    return dpi > 0 ? dpi : 96;
}
void CxImage::SetXDPI(long dpi) {
    if (dpi > 0)
        m_image->setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
}
void CxImage::SetYDPI(long dpi) {
    if (dpi > 0)
        m_image->setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
}

RGBQUAD CxImage::GetPixelColor(long x, long y, bool getAlpha) const {
    if (!m_image->valid(static_cast<int>(x), static_cast<int>(y)))
        return RGBQUAD{};
    QRgb c = m_image->pixel(static_cast<int>(x), static_cast<int>(y));
    RGBQUAD q = FromQRgb(c, getAlpha);
    if (getAlpha && !AlphaIsValid())
        q.rgbReserved = 255; // pixels without an alpha channel are opaque
    if (IsIndexed(*m_image) && getAlpha)
        q.rgbReserved = 255;
    return q;
}

void CxImage::SetPixelColor(long x, long y, RGBQUAD color, bool setAlpha) {
    int px = static_cast<int>(x), py = static_cast<int>(y);
    if (!m_image->valid(px, py))
        return;
    if (IsIndexed(*m_image)) {
        // A palette picture takes the nearest palette entry.
        QList<QRgb> table = m_image->colorTable();
        int best = 0;
        long bestDist = LONG_MAX;
        for (int i = 0; i < table.size(); ++i) {
            long dr = qRed(table[i]) - color.rgbRed, dg = qGreen(table[i]) - color.rgbGreen,
                 db = qBlue(table[i]) - color.rgbBlue;
            long d = dr * dr + dg * dg + db * db;
            if (d < bestDist) {
                bestDist = d;
                best = i;
            }
        }
        m_image->setPixel(px, py, static_cast<uint>(best));
        return;
    }
    int alpha = 255;
    if (AlphaIsValid())
        alpha = setAlpha ? color.rgbReserved : qAlpha(m_image->pixel(px, py));
    m_image->setPixel(px, py, ToQRgb(color, alpha));
}

BYTE CxImage::GetPixelIndex(long x, long y) const {
    if (!IsIndexed(*m_image) || !m_image->valid(static_cast<int>(x), static_cast<int>(y)))
        return 0;
    return static_cast<BYTE>(m_image->pixelIndex(static_cast<int>(x), static_cast<int>(y)));
}

void CxImage::SetPaletteColor(BYTE index, RGBQUAD color) {
    if (!IsIndexed(*m_image) || index >= m_image->colorCount())
        return;
    int alpha = (static_cast<long>(index) == m_transIndex) ? 0 : 255;
    m_image->setColor(index, ToQRgb(color, alpha));
}

void CxImage::SetTransIndex(long index) {
    if (IsIndexed(*m_image)) {
        int count = m_image->colorCount();
        if (m_transIndex >= 0 && m_transIndex < count)
            m_image->setColor(static_cast<int>(m_transIndex),
                              m_image->color(static_cast<int>(m_transIndex)) | 0xFF000000u);
        if (index >= 0 && index < count)
            m_image->setColor(static_cast<int>(index), m_image->color(static_cast<int>(index)) & 0x00FFFFFFu);
    }
    m_transIndex = index < 0 ? -1 : index;
}

bool CxImage::IsTransparent() const {
    return m_transIndex >= 0 || AlphaIsValid();
}

bool CxImage::AlphaIsValid() const {
    return !IsIndexed(*m_image) && m_image->hasAlphaChannel();
}

void CxImage::AlphaCreate() {
    if (!IsValid() || AlphaIsValid())
        return;
    *m_image = m_image->convertToFormat(QImage::Format_ARGB32);
    m_bpp = 32;
}

void CxImage::AlphaStrip() {
    if (!IsValid())
        return;
    if (IsIndexed(*m_image)) {
        if (m_transIndex >= 0 && m_transIndex < m_image->colorCount())
            m_image->setColor(static_cast<int>(m_transIndex), ToQRgb(m_transColor, 255));
        return;
    }
    if (!AlphaIsValid())
        return;
    QImage out(m_image->width(), m_image->height(), QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(m_image->constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            int a = qAlpha(src[x]);
            auto mix = [a](int c, int bg) { return (c * a + bg * (255 - a) + 127) / 255; };
            dst[x] = qRgb(mix(qRed(src[x]), m_transColor.rgbRed), mix(qGreen(src[x]), m_transColor.rgbGreen),
                          mix(qBlue(src[x]), m_transColor.rgbBlue));
        }
    }
    out.setDotsPerMeterX(m_image->dotsPerMeterX());
    out.setDotsPerMeterY(m_image->dotsPerMeterY());
    *m_image = std::move(out);
    m_bpp = 24;
}

bool CxImage::Crop(long left, long top, long right, long bottom, CxImage* dst) const {
    if (!IsValid() || !dst)
        return false;
    long l = std::clamp<long>(left, 0, GetWidth()), r = std::clamp<long>(right, 0, GetWidth());
    long t = std::clamp<long>(top, 0, GetHeight()), b = std::clamp<long>(bottom, 0, GetHeight());
    if (r <= l || b <= t)
        return false;
    QImage part = m_image->copy(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r - l),
                                static_cast<int>(b - t));
    if (part.isNull())
        return false;
    CxImage& target = *dst;
    long trans = m_transIndex;
    RGBQUAD colour = m_transColor;
    uint32_t type = m_type, bpp = m_bpp;
    *target.m_image = std::move(part);
    target.m_type = type;
    target.m_bpp = bpp;
    target.m_transIndex = trans;
    target.m_transColor = colour;
    target.m_jpegQuality = m_jpegQuality;
    return true;
}

bool CxImage::Crop(long left, long top, long right, long bottom) {
    return static_cast<const CxImage*>(this)->Crop(left, top, right, bottom, this);
}

bool CxImage::Resample2(long newWidth, long newHeight, InterpolationMethod method, OverflowMethod overflow,
                        CxImage* dst) const {
    (void)overflow; // edges always repeat
    if (!dst || !IsValid() || newWidth <= 0 || newHeight <= 0 ||
        !platform::BitmapSizeAllowed(newWidth, newHeight))
        return false;
    bool alpha = AlphaIsValid() || IsIndexed(*m_image);
    QImage src = m_image->convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage out;
    if (method == IM_NEAREST_NEIGHBOUR || method == IM_BILINEAR) {
        out = src.scaled(static_cast<int>(newWidth), static_cast<int>(newHeight), Qt::IgnoreAspectRatio,
                         method == IM_BILINEAR ? Qt::SmoothTransformation : Qt::FastTransformation);
    } else {
        out = QImage(static_cast<int>(newWidth), static_cast<int>(newHeight),
                     QImage::Format_ARGB32_Premultiplied);
        const int sw = src.width(), sh = src.height();
        const double fx = static_cast<double>(sw) / newWidth, fy = static_cast<double>(sh) / newHeight;
        auto at = [&](int x, int y) {
            x = std::clamp(x, 0, sw - 1);
            y = std::clamp(y, 0, sh - 1);
            return reinterpret_cast<const QRgb*>(src.constScanLine(y))[x];
        };
        for (int y = 0; y < out.height(); ++y) {
            double syf = (y + 0.5) * fy - 0.5;
            int sy = platform::SaturatingCast<int>(std::floor(syf));
            double dy = syf - sy;
            double wy[4];
            for (int k = 0; k < 4; ++k)
                wy[k] = Cubic(dy - (k - 1));
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < out.width(); ++x) {
                double sxf = (x + 0.5) * fx - 0.5;
                int sx = platform::SaturatingCast<int>(std::floor(sxf));
                double dx = sxf - sx;
                double wx[4];
                for (int k = 0; k < 4; ++k)
                    wx[k] = Cubic(dx - (k - 1));
                double acc[4] = {0, 0, 0, 0};
                for (int j = 0; j < 4; ++j) {
                    for (int i = 0; i < 4; ++i) {
                        QRgb p = at(sx + i - 1, sy + j - 1);
                        double w = wx[i] * wy[j];
                        acc[0] += w * qAlpha(p);
                        acc[1] += w * qRed(p);
                        acc[2] += w * qGreen(p);
                        acc[3] += w * qBlue(p);
                    }
                }
                int a = std::clamp(static_cast<int>(std::lround(acc[0])), 0, 255);
                auto ch = [a](double v) { return std::clamp(static_cast<int>(std::lround(v)), 0, a); };
                line[x] = qRgba(ch(acc[1]), ch(acc[2]), ch(acc[3]), a);
            }
        }
    }
    out = out.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    out.setDotsPerMeterX(m_image->dotsPerMeterX());
    out.setDotsPerMeterY(m_image->dotsPerMeterY());
    uint32_t type = m_type;
    long trans = IsIndexed(*m_image) ? -1 : m_transIndex;
    RGBQUAD colour = m_transColor;
    *dst->m_image = std::move(out);
    dst->m_type = type;
    dst->m_bpp = alpha ? 32 : 24;
    dst->m_transIndex = trans;
    dst->m_transColor = colour;
    return true;
}

bool CxImage::Resample2(long newWidth, long newHeight, InterpolationMethod method, OverflowMethod overflow) {
    return static_cast<const CxImage*>(this)->Resample2(newWidth, newHeight, method, overflow, this);
}

bool CxImage::RotateRight() {
    if (!IsValid())
        return false;
    *m_image = m_image->transformed(QTransform().rotate(90));
    return true;
}

bool CxImage::Rotate(double degrees) {
    if (!IsValid() || !std::isfinite(degrees))
        return false;
    QImage src = m_image->convertToFormat(QImage::Format_ARGB32);
    QImage out = src.transformed(QTransform().rotate(degrees), Qt::SmoothTransformation);
    if (out.isNull() || !platform::BitmapSizeAllowed(out.width(), out.height()))
        return false;
    *m_image = out.convertToFormat(QImage::Format_ARGB32);
    m_bpp = 32;
    m_transIndex = -1;
    return true;
}

bool CxImage::Flip() {
    if (!IsValid())
        return false;
    *m_image = m_image->mirrored(false, true);
    return true;
}

std::vector<uint32_t> CxImage::GetArgbPixels() const {
    std::vector<uint32_t> out;
    if (!IsValid())
        return out;
    QImage argb = m_image->convertToFormat(QImage::Format_ARGB32);
    const int w = argb.width(), h = argb.height();
    out.resize(static_cast<size_t>(w) * h);
    bool key = !IsIndexed(*m_image) && !AlphaIsValid() && m_transIndex >= 0;
    QRgb keyColour = qRgb(m_transColor.rgbRed, m_transColor.rgbGreen, m_transColor.rgbBlue);
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uint32_t* dst = out.data() + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            QRgb p = line[x];
            if (key && (p | 0xFF000000u) == keyColour)
                p &= 0x00FFFFFFu;
            dst[x] = p;
        }
    }
    return out;
}

bool CxImage::Draw(CDC* dc, const CRect& rect, const CRect* clip, bool smooth) const {
    if (!dc || !IsValid())
        return false;
    std::vector<uint32_t> px = GetArgbPixels();
    return dc->DrawPixels(rect, static_cast<int>(GetWidth()), static_cast<int>(GetHeight()), px.data(),
                          static_cast<int>(GetWidth()), clip, smooth) != FALSE;
}

bool CxImage::Stretch(CDC* dc, const CRect& rect) const {
    if (!dc || !IsValid())
        return false;
    QImage argb = m_image->convertToFormat(QImage::Format_ARGB32);
    const int w = argb.width(), h = argb.height();
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < w; ++x)
            px[static_cast<size_t>(y) * w + x] = line[x] | 0xFF000000u;
    }
    return dc->DrawPixels(rect, w, h, px.data(), w, nullptr, false) != FALSE;
}
