#include "engine/ExportPDF.h"

#include <memory>
#include <new>

#include "document/ZelDocument.h"
#include "engine/ExporterFactories.h"
#include "engine/IEngineContext.h"
#include "engine/ReportRun.h"
#include "export/PDF/BaseFont.h"
#include "export/PDF/Document.h"
#include "export/PDF/GlyphNames.h"
#include "export/PDF/HaruPdfDevice.h"
#include "export/PDF/PdfEncodings.h"
#include "export/PDF/PdfException.h"
#include "export/PDF/PdfFileStream.h"
#include "export/PDF/PdfFontRegistry.h"
#include "export/PDF/PdfPageDevice.h"
#include "export/PDF/PdfWriter.h"
#include "export/PDF/TextRectangle.h"
#include "platform/AtomicFileWriter.h"
#include "platform/CheckedCast.h"
#include "platform/Exceptions.h"

namespace {

const ExportFormat kPdfFormat{CString(".pdf"),
                              CString("PDF Files(*.pdf)|*.pdf||"),
                              CString(),
                              CString("PDF Exporting Start.."),
                              CString("PDF Exporting finished.."),
                              CString()};

} // namespace

// Holds the device of the page being drawn, its origin at the margins, and
// lets it go (writing what it still holds) when the page is drawn.
template <class Device> class ExportPDF::DevicePages : public PageSink {
public:
    explicit DevicePages(ExportPDF& exporter) : m_exporter(exporter) {}
    bool EndPage(int, CDC&, CString&) override {
        m_device.reset();
        return true;
    }

protected:
    CDC* Place(std::unique_ptr<Device> device) {
        m_device = std::move(device);
        m_device->SetViewportOrg(platform::SaturatingCast<int>(m_exporter.m_leftMargin),
                                 platform::SaturatingCast<int>(m_exporter.m_topMargin));
        return m_device.get();
    }

    ExportPDF& m_exporter;
    std::unique_ptr<Device> m_device;
};

ExportPDF::ExportPDF(IEngineContext& context, ReportRun& run, int fromPage, int toPage,
                     const ExportGeometry& geometry, double scale, const CString& option)
    : ExportExe(context, run, fromPage, toPage, geometry, scale, option) {
    m_waitLogName = "ExportPDF";
}

ExportPDF::ExportPDF(ReportRun& run, IEngineContext& context)
    : ExportExe(context, run, 1, run.GetPageCount(), GeometryOfForm(run.GetForm(), 1.0), 1.0,
                CString("PDF")) {
    m_waitLogName = "ExportPDF";
}

std::optional<int> ExportPDF::GetPermissions(const ExportSettings& settings) {
    const bool print = settings.pdfAllowPrinting;
    const bool modify = settings.pdfAllowModify;
    const bool copy = settings.pdfAllowCopy;
    if (settings.pdfPassword.IsEmpty() && print && modify && copy)
        return std::nullopt;
    if (!print && !modify && !copy)
        return static_cast<int>(0xFFFFF7E3u);
    return (print ? 0x804 : 0) + (modify ? 0x8 : 0) + (copy ? 0x10 : 0);
}

void ExportPDF::Log(const char* line) {
    if (m_context.IsLogOn())
        m_context.WriteLog(CString(line));
}

bool ExportPDF::Run(CString& error) {
    Log("[ExportPDF] makePDF Start\n");
    ExportFileTarget target;
    if (!ChooseOutput(kPdfFormat, target, error)) {
        if (error.IsEmpty())
            Log("[ExportPDF] makePDF End\n");
        return false;
    }
    m_context.ShowProgressWindow();
    m_context.UpdateProgress(0, kPdfFormat.startText);
    const std::optional<int> permissions = GetPermissions(m_settings);
    const bool written =
        m_settings.usePdf2 ? RunLibrary(target, permissions, error) : RunHaru(target, permissions, error);
    FinishOutput(written, kPdfFormat, target.path);
    Log("[ExportPDF] makePDF End\n");
    return written;
}

bool ExportPDF::RunLibrary(const ExportFileTarget& target, const std::optional<int>& permissions,
                           CString& error) {
    InitPdfFontCaches();
    InitPdfEncodingMaps();
    BaseFont::InitPdfStandardFontNames();
    // Faces are found through the platform's font lookup, the one the
    // screen measured the layout with, so every PDF page embeds the very
    // fonts its line breaks were made for.
    PdfFontRegistry registry;
    const float width = static_cast<float>(m_pageWidth);
    const float height = static_cast<float>(m_pageHeight);
    Document document(TextRectangle(width, height), static_cast<float>(m_leftMargin),
                      static_cast<float>(m_pageWidth - m_printableWidth - m_leftMargin),
                      static_cast<float>(m_topMargin),
                      static_cast<float>(m_pageHeight - m_printableHeight - m_topMargin));
    auto stream = target.confined ? std::make_unique<PdfFileStream>(target.GetFolderFd(), target.confinedName,
                                                                    target.path)
                                  : std::make_unique<PdfFileStream>(target.path);
    if (const int err = stream->GetLastError()) {
        error = WriteFailure("PDF", target.path, err);
        return false;
    }
    PdfWriter* writer = PdfWriter::Create(document, std::move(stream));
    if (permissions && !writer->SetEncryption(m_settings.pdfPassword, CString(), *permissions)) {
        error = CString(PdfWriter::kEncryptionRefused);
        return false;
    }

    // One device per page on the writer's page content; the document turns
    // the page before each page but the first, and Close writes the last.
    class LibraryPages final : public DevicePages<PdfPageDevice> {
    public:
        LibraryPages(ExportPDF& exporter, Document& document, PdfWriter& writer, PdfFontRegistry& registry)
            : DevicePages(exporter), m_document(document), m_writer(writer), m_registry(registry) {}
        CDC* BeginPage(int page, CString& error) override {
            if (ZelDocument* shown = m_exporter.m_document) {
                // Each page of a document keeps its own size and origin;
                // turning the page applies the size, to the first as well.
                ZelPageSetup setup;
                if (shown->GetOutputPageSetup(page, setup) && setup.width > 0 && setup.height > 0) {
                    m_exporter.m_pageWidth = setup.width;
                    m_exporter.m_pageHeight = setup.height;
                    m_exporter.m_leftMargin = setup.originX;
                    m_exporter.m_topMargin = setup.originY;
                }
                m_document.SetPageSize(TextRectangle(static_cast<float>(m_exporter.m_pageWidth),
                                                     static_cast<float>(m_exporter.m_pageHeight)));
                m_document.NewPage();
            } else if (page > m_exporter.m_fromPage) {
                m_document.NewPage();
            }
            PdfPageCanvas* canvas = m_writer.GetDirectContent();
            if (!canvas) {
                error = CString("The PDF document is not open.");
                return nullptr;
            }
            return Place(std::make_unique<PdfPageDevice>(
                &m_exporter.GetMeasuringDC(), canvas, static_cast<float>(m_exporter.m_pageWidth),
                static_cast<float>(m_exporter.m_pageHeight), &m_registry));
        }

    private:
        Document& m_document;
        PdfWriter& m_writer;
        PdfFontRegistry& m_registry;
    } pages(*this, document, *writer, registry);

    // What the pictures said is shown however the run ended, as it was drawn.
    struct PictureMessages {
        IEngineContext& context;
        PdfWriter& writer;
        ~PictureMessages() {
            for (const CString& message : writer.GetPictureMessages())
                context.ShowMessage(message);
        }
    } pictureMessages{m_context, *writer};
    // A failure of the library ends the file: the document goes without
    // Close and its stream removes the work file.
    try {
        document.Open();
        if (!RunPages(pages, error))
            return false;
        document.Close();
    } catch (const PdfException& e) {
        error = WriteFailure("PDF", target.path, e.GetMessage());
        return false;
    } catch (const CException& e) {
        error = WriteFailure("PDF", target.path, e.GetErrorMessage());
        return false;
    } catch (const std::bad_alloc&) {
        // A page that could not be made for lack of memory: the export ends
        // with the reason, as any other failure of the library.
        error = WriteFailure("PDF", target.path, CMemoryException().GetErrorMessage());
        return false;
    }
    return true;
}

bool ExportPDF::RunHaru(const ExportFileTarget& target, const std::optional<int>& permissions,
                        CString& error) {
    // The file is opened first, so that an output that cannot be written
    // is known before any page is drawn.
    platform::AtomicFileWriter file;
    if (const int err = target.TryOpenWriter(file)) {
        error = WriteFailure("PDF", target.path, err);
        return false;
    }
    HaruPdfWriter writer(&GetMeasuringDC(), target.path, platform::SaturatingCast<int>(m_pageWidth),
                         platform::SaturatingCast<int>(m_pageHeight));
    if (!writer.HasDocument()) {
        error = CString("The PDF document could not be created.");
        return false;
    }
    if (permissions) {
        writer.SetPasswords(m_settings.pdfPassword);
        writer.SetPermission(*permissions);
    }

    class HaruPages final : public DevicePages<HaruPdfCDC> {
    public:
        HaruPages(ExportPDF& exporter, HaruPdfWriter& writer) : DevicePages(exporter), m_writer(writer) {}
        CDC* BeginPage(int page, CString& error) override {
            if (const int status = m_writer.NewPage()) {
                error = FormatString(CString("The PDF page %d could not be added (libHaru error 0x%04X)."),
                                     page, status);
                return nullptr;
            }
            return Place(m_writer.CreateDC());
        }

    private:
        HaruPdfWriter& m_writer;
    } pages(*this, writer);

    const bool ran = RunPages(pages, error);
    // What the pictures said is shown however the run ended, as it was drawn.
    for (const CString& message : writer.GetPictureMessages())
        m_context.ShowMessage(message);
    if (!ran)
        return false;
    if (const int err = writer.TrySave(file)) {
        error = WriteFailure("PDF", target.path, err);
        return false;
    }
    return true;
}

std::unique_ptr<ExportExe> MakeExportPDF(const ExporterArgs& args) {
    return std::make_unique<ExportPDF>(args.context, args.run, args.fromPage, args.toPage, args.geometry,
                                       args.scale, args.option);
}
