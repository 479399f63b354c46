#include "engine/ExportImage.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <future>
#include <memory>
#include <vector>

#include "engine/ExporterFactories.h"
#include "engine/IEngineContext.h"
#include "engine/ReportRun.h"
#include "platform/AtomicFileWriter.h"
#include "platform/CDC.h"
#include "platform/CheckedCast.h"
#include "platform/CxImage.h"
#include "repository/CPageInfo.h"
#include "repository/CReportForm.h"
#include "supporter/PageOrientationText.h"

namespace {

constexpr ImageFormatRow kImageFormats[] = {
    {-1, true, true, 0, "Supported files",
     "*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.ico;*.tif;*.tiff;*.tga;*.pcx;*.wbmp;*.wmf;*.emf;*.j2k;*.jp2;*.jbg;*."
     "j2c;"
     "*.jpc;*.pgx;*.pnm;*.pgm;*.ppm;*.ras"},
    {CXIMAGE_FORMAT_BMP, true, true, 0, "BMP files", "*.bmp"},
    {CXIMAGE_FORMAT_GIF, true, true, 0, "GIF files", "*.gif"},
    {CXIMAGE_FORMAT_JPG, true, true, 0, "JPG files", "*.jpg;*.jpeg"},
    {CXIMAGE_FORMAT_PNG, true, true, 0, "PNG files", "*.png"},
    {CXIMAGE_FORMAT_ICO, true, true, 0, "ICO CUR files", "*.ico;*.cur"},
    {CXIMAGE_FORMAT_TIF, true, true, 0, "TIF files", "*.tif;*.tiff"},
};

// Fax pages: the frame of a fax machine's page in pixels, and the scale
// that brings an A4 page into it.
constexpr int kFaxShortSide = 1728;
constexpr int kFaxLongSide = 2296;
constexpr double kFaxScale = 2.72;
constexpr double kPictureScale = 2.0;
// Pages encoded at once beside the drawing: enough to keep the drawing from
// waiting on a few cores, few enough that their pixels stay a small part of
// the memory.
constexpr size_t kPagesEncodedAtOnce = 4;

bool IsFaxCompression(const CString& name) {
    return name == CString("GROUP3") || name == CString("GROUP4");
}

} // namespace

CString ExtensionOfPath(const CString& path) {
    const CString dotted = ExportExe::DottedExtension(path);
    return dotted.IsEmpty() ? CString() : dotted.Mid(1);
}

namespace {

const struct {
    const char* extension;
    int code;
} kImageTypes[] = {{"bmp", CXIMAGE_FORMAT_BMP},  {"jpg", CXIMAGE_FORMAT_JPG}, {"jpeg", CXIMAGE_FORMAT_JPG},
                   {"gif", CXIMAGE_FORMAT_GIF},  {"png", CXIMAGE_FORMAT_PNG}, {"ico", CXIMAGE_FORMAT_ICO},
                   {"tiff", CXIMAGE_FORMAT_TIF}, {"tif", CXIMAGE_FORMAT_TIF}};

} // namespace

int ImageTypeFromExtension(const CString& extension) {
    for (const auto& type : kImageTypes)
        if (extension == CString(type.extension))
            return type.code;
    return 0;
}

CString NoSuitableImageFormatMessage(const CString& extension) {
    CString list;
    const size_t n = std::size(kImageTypes);
    for (size_t i = 0; i < n; ++i)
        list += CString(i == 0       ? ""
                        : i + 1 == n ? " and "
                                     : ", ") +
                CString(".") + CString(kImageTypes[i].extension);
    return CString("No Suitable Image File Formats: the picture export writes ") + list +
           CString(" files, not .") + extension;
}

CString ImageFilterPatternForType(int code) {
    for (const ImageFormatRow& row : kImageFormats)
        if (row.code == code)
            return CString(row.patterns);
    return CString();
}

CString BuildImageFilterString(bool forReading) {
    std::u16string filter;
    for (const ImageFormatRow& row : kImageFormats) {
        if (!(forReading ? row.readable : row.writable))
            continue;
        filter += CString(row.description).Str();
        filter += u'\0';
        filter += CString(row.patterns).Str();
        filter += u'\0';
    }
    return CString(filter);
}

int ImageFilterIndexOfType(int code, bool forReading) {
    int index = 0;
    for (const ImageFormatRow& row : kImageFormats) {
        if (!(forReading ? row.readable : row.writable))
            continue;
        if (row.code == code)
            return index;
        ++index;
    }
    return -1;
}

int TiffCompressionOfName(const CString& name) {
    static const struct {
        const char* name;
        int compression;
    } kCompressions[] = {{"GROUP3", 3}, {"GROUP4", 4}, {"JPEG", 7}, {"PACKBITS", 32773},
                         {"RLE", 2},    {"LZW", 5},    {"NONE", 1}};
    for (const auto& c : kCompressions)
        if (name == CString(c.name))
            return c.compression;
    return 0;
}

void SetTiffCompression(CxImage& picture, const CString& name) {
    const int compression = TiffCompressionOfName(name);
    switch (compression) {
    case 0:
        picture.GrayScale();
        return;
    case 3:
    case 4:
        picture.DecreaseBpp(1, true);
        picture.SetXDPI(204);
        picture.SetYDPI(196);
        break;
    case 2:
        // CCITT run lengths exist only for black and white.
        picture.DecreaseBpp(1, true);
        break;
    case 5:
        picture.DecreaseBpp(8, true);
        break;
    default:
        break;
    }
    picture.SetCodecOption(static_cast<uint32_t>(compression), CXIMAGE_FORMAT_TIF);
}

ExportImage::ExportImage(IEngineContext& context, ReportRun& run, int fromPage, int toPage,
                         const ExportGeometry& geometry, double scale, const CString& option)
    : ExportExe(context, run, fromPage, toPage, geometry, scale, option) {}

bool ExportImage::Run(CString& error) {
    // The dialog preselects the setting's format when it names one (in
    // lower case) other than JPEG.
    CString preferred = m_settings.imageDefaultExtension;
    int preselected = CXIMAGE_FORMAT_JPG;
    if (preferred.CompareNoCase(CString("jpg")) != 0 && ImageTypeFromExtension(preferred) != 0)
        preselected = ImageTypeFromExtension(preferred);
    ExportFormat format;
    format.filter = BuildImageFilterString(false);
    format.filter.Replace(u'\0', u'|');
    format.filter += CString("|");
    format.dialogExtension = ImageFilterPatternForType(preselected).Mid(2, 3);
    ExportFileTarget target;
    if (!ChooseOutput(format, target, error))
        return false;

    m_context.ShowProgressWindow();
    m_context.UpdateProgress(0, CString("Image Exporting Start.."));
    auto fail = [this](CString& out, const CString& text) {
        out = text;
        m_context.HideProgressWindow();
        return false;
    };
    CString extensionText(".jpg");
    CString basePath = target.path;
    CString extension = ExtensionOfPath(target.path);
    extension.MakeLower();
    if (extension.IsEmpty()) {
        extension = CString("jpg");
    } else {
        extensionText = CString(".") + extension;
        basePath = target.path.Left(target.path.GetLength() - extension.GetLength() - 1);
    }
    const int type = ImageTypeFromExtension(extension);
    if (type == 0)
        return fail(error, NoSuitableImageFormatMessage(extension));

    // The canvas: fax pages fill a fax frame (a page other than A4 fitted
    // into it), other pictures are the page at twice its size.
    const CString& compression = m_settings.imageCompressionType;
    const bool fax = type == CXIMAGE_FORMAT_TIF && IsFaxCompression(compression);
    const CPageInfo* info = GetReport().GetPageInfo();
    const bool landscape = info && !IsPortraitOrientation(info->GetOrientation());
    int width = 0, height = 0;
    if (fax) {
        m_scale = kFaxScale;
        width = landscape ? kFaxLongSide : kFaxShortSide;
        height = landscape ? kFaxShortSide : kFaxLongSide;
        if ((!info || info->GetPageSize() != CString("A4")) && m_pageWidth > 0 && m_pageHeight > 0)
            m_scale = std::min(width / m_pageWidth, height / m_pageHeight);
    } else {
        m_scale = kPictureScale;
        width = platform::SaturatingCast<int>(std::trunc(m_pageWidth) * m_scale);
        height = static_cast<int>(std::trunc(m_pageHeight) * m_scale);
    }
    if (width <= 0 || height <= 0 || !platform::BitmapSizeAllowed(width, height))
        return fail(error, FormatString(CString("The page picture of %d x %d pixels cannot be made."), width,
                                        height));
    RasterDC canvas(width, height);
    m_pageWidth *= m_scale;
    m_pageHeight *= m_scale;
    m_leftMargin *= m_scale;
    m_topMargin *= m_scale;

    const bool multiPage = type == CXIMAGE_FORMAT_TIF && !m_settings.imageTiffPerPage;
    const CString baseName = StripDirectory(basePath);

    class PicturePages final : public PageSink {
    public:
        PicturePages(ExportImage& exporter, RasterDC& canvas, const ExportFileTarget& target, int type,
                     bool fax, bool landscape, bool multiPage, const CString& baseName,
                     const CString& extensionText)
            : multiPageFile(
                  static_cast<uint32_t>(std::clamp(exporter.m_toPage - exporter.m_fromPage + 1, 1, 0xFFFF))),
              m_exporter(exporter), m_canvas(canvas), m_target(target), m_type(type), m_fax(fax),
              m_landscape(landscape), m_multiPage(multiPage), m_baseName(baseName),
              m_extensionText(extensionText) {}

        CDC* BeginPage(int, CString&) override {
            // A white page under the page's printable origin.
            m_canvas.SetViewportOrg(0, 0);
            const CSize size = m_canvas.GetSize();
            m_canvas.FillSolidRect(CRect(0, 0, size.cx, size.cy), RGB(255, 255, 255));
            m_canvas.SetViewportOrg(platform::SaturatingCast<int>(m_exporter.m_leftMargin),
                                    platform::SaturatingCast<int>(m_exporter.m_topMargin));
            return &m_canvas;
        }

        bool EndPage(int page, CDC&, CString& error) override {
            auto picture = std::make_unique<CxImage>();
            // A page whose picture cannot be made is left out.
            if (!picture->CreateFromBitmap(m_canvas.Bitmap()) || !picture->IsValid())
                return true;
            if (m_type == CXIMAGE_FORMAT_TIF) {
                SetTiffCompression(*picture, m_exporter.m_settings.imageCompressionType);
                if (m_fax && m_landscape)
                    picture->RotateRight();
                if (m_multiPage) {
                    // Encoded now and let go: the file holds the pages
                    // done, not their pictures.
                    if (!multiPageFile.Add(*picture))
                        multiPageFailed = true;
                    return true;
                }
            } else if (m_type == CXIMAGE_FORMAT_GIF) {
                picture->QuantizeColours(256);
            }
            const CString name = m_exporter.m_fromPage == m_exporter.m_toPage
                                     ? m_baseName + m_extensionText
                                     : m_baseName +
                                           FormatString(CString("_%d"), page - m_exporter.m_fromPage + 1) +
                                           m_extensionText;
            // The page's pixels are taken now, before the canvas is drawn
            // on again; they are encoded on a thread of their own while
            // the next pages are drawn, and their files written in page
            // order.
            auto taken = CxPageEncoder::Take(*picture, static_cast<uint32_t>(m_type));
            picture.reset();
            Encoding encoding{page, m_target.WithFileName(name), {}};
            encoding.bytes = std::async(std::launch::async, [taken] {
                std::vector<uint8_t> bytes;
                CxPageEncoder encoder;
                if (!encoder.Encode(*taken, bytes))
                    bytes.clear();
                return bytes;
            });
            m_encoding.push_back(std::move(encoding));
            return m_encoding.size() < kPagesEncodedAtOnce || WriteOldest(error);
        }

        // Writes the pages still being encoded, in order; false with the
        // first failure's text (the pages after it are not written). After
        // a page that failed to be written, none is.
        bool WriteEncoded(CString& error) {
            while (!m_encoding.empty() && !m_writeFailed)
                WriteOldest(error);
            m_encoding.clear();
            return !m_writeFailed;
        }

        // The file a page, put in place a batch at a time.
        FileBatch files{"picture"};
        // The multi-page TIFF, a page added as each is drawn.
        CxMultipageTiff multiPageFile;
        bool multiPageFailed = false;
        CString firstWritten;

    private:
        // A page being encoded on its own thread.
        struct Encoding {
            int page;
            ExportFileTarget file;
            std::future<std::vector<uint8_t>> bytes;
        };

        // The oldest page being encoded, once it is, written to its file.
        bool WriteOldest(CString& error) {
            Encoding e = std::move(m_encoding.front());
            m_encoding.pop_front();
            const std::vector<uint8_t> bytes = e.bytes.get();
            if (bytes.empty()) {
                error = CString("The picture of page ") + FormatString(CString("%d"), e.page) +
                        CString(" could not be encoded for ") + e.file.path;
                m_writeFailed = true;
                return false;
            }
            if (!files.TryWrite(e.file, bytes.data(), bytes.size(), error)) {
                m_writeFailed = true;
                return false;
            }
            // The export names its first file: the page set starts there
            // (name_1, name_2, ...).
            if (firstWritten.IsEmpty())
                firstWritten = e.file.path;
            return true;
        }

        std::deque<Encoding> m_encoding;
        bool m_writeFailed = false;
        ExportImage& m_exporter;
        RasterDC& m_canvas;
        const ExportFileTarget& m_target;
        int m_type;
        bool m_fax;
        bool m_landscape;
        bool m_multiPage;
        CString m_baseName;
        CString m_extensionText;
    } pages(*this, canvas, target, type, fax, landscape, multiPage, baseName, extensionText);
    bool drawn = RunPages(pages, error);
    // The pages drawn before a page that could not be drawn are written
    // all the same; the failure told is the first one.
    CString afterFailure;
    if (!pages.WriteEncoded(drawn ? error : afterFailure))
        drawn = false;
    // The pages written before a failure go into place all the same, each
    // a whole picture; the failure's own text is the one told.
    CString committed;
    if (!pages.files.TryCommit(committed) && drawn)
        return fail(error, committed);
    if (!drawn) {
        m_context.HideProgressWindow();
        return false;
    }
    if (multiPage) {
        const ExportFileTarget file = target.WithFileName(baseName + extensionText);
        // The file goes from its temp file to the target a block at a time.
        platform::AtomicFileWriter writer;
        int err = 0;
        const bool encoded =
            !pages.multiPageFailed && (err = file.TryOpenWriter(writer)) == 0 &&
            pages.multiPageFile.FinishTo([&writer, &err](const uint8_t* bytes, size_t count) {
                err = writer.TryWrite(bytes, count);
                return err == 0;
            });
        if (!err && encoded)
            err = writer.TryCommit();
        if (err)
            return fail(error, WriteFailure("picture", file.path, err));
        if (!encoded)
            return fail(error, CString("The pages could not be encoded as a TIFF file: ") + file.path);
        pages.firstWritten = file.path;
    }
    m_context.UpdateProgress(100, CString("Image Exporting finished.."));
    m_context.HideProgressWindow();
    m_context.SetExportFilePath(pages.firstWritten);
    return true;
}

std::unique_ptr<ExportExe> MakeExportImage(const ExporterArgs& args) {
    return std::make_unique<ExportImage>(args.context, args.run, args.fromPage, args.toPage, args.geometry,
                                         args.scale, args.option);
}
