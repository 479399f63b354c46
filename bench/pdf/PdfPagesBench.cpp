// Writes the same 1,000 pages of text and ruled lines through the PDF
// library and, where it is installed, through libHaru, and prints the time
// and size of each and their ratio. Text uses the standard Helvetica font in
// both, so no font file is read or embedded.
//
//   PdfPagesBench [pages] [output folder]

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "export/PDF/Document.h"
#include "export/PDF/PdfDocument.h"
#include "export/PDF/PdfFileStream.h"
#include "export/PDF/PdfName.h"
#include "export/PDF/PdfPageCanvas.h"
#include "export/PDF/PdfWriter.h"

#ifdef ZEL_HAVE_LIBHARU
#include <hpdf.h>
#endif

namespace {

constexpr float kWidth = 595, kHeight = 842;
constexpr int kLines = 45;

std::string LineText(int page, int line) {
    return "Page " + std::to_string(page + 1) + ", line " + std::to_string(line + 1) +
           ": 12,345.67  The quick brown fox jumps over the lazy dog.";
}

float LineY(int line) {
    return kHeight - 60 - 16.0f * static_cast<float>(line);
}

class Helvetica : public PdfFontUsage {
public:
    void WriteFont(PdfWriter& writer) override {
        auto font = std::make_unique<PdfDictionary>("Font");
        font->Put("Subtype", std::make_unique<PdfName>("Type1"));
        font->Put("BaseFont", std::make_unique<PdfName>("Helvetica"));
        font->Put("Encoding", std::make_unique<PdfName>("WinAnsiEncoding"));
        writer.AddToBody(std::move(font), GetReference().GetNumber());
    }
};

void WriteWithLibrary(const std::string& path, int pages) {
    static const int fontKey = 0;
    TextRectangle size(kWidth, kHeight);
    Document document(size, 36, 36, 36, 36);
    PdfWriter* writer = PdfWriter::Create(document, std::make_unique<PdfFileStream>(CString(path.c_str())));
    document.Open();
    for (int page = 0; page < pages; ++page) {
        PdfFontUsage* font = writer->AddFont(&fontKey, [] { return std::make_unique<Helvetica>(); });
        writer->GetPdfDocument()->GetPageResources()->AddFont(font->GetResourceName(),
                                                              font->GetReference().Clone());
        PdfPageCanvas* canvas = writer->GetDirectContent();
        canvas->SetLineWidth(0.5f);
        canvas->SetRGBStrokeColor(0.2f, 0.2f, 0.6f);
        for (int line = 0; line < kLines; ++line) {
            canvas->MoveTo(36, LineY(line) - 4);
            canvas->LineTo(kWidth - 36, LineY(line) - 4);
        }
        canvas->Stroke();
        PdfOutputBuffer& out = canvas->GetBuffer();
        out.AppendAscii("BT\n/").AppendText(font->GetResourceName()).AppendAscii(" 10 Tf\n");
        float previous = 0;
        for (int line = 0; line < kLines; ++line) {
            out.AppendFloat(line == 0 ? 40.0f : 0)
                .AppendByte(' ')
                .AppendFloat(LineY(line) - previous)
                .AppendAscii(" Td\n(");
            out.AppendAscii(LineText(page, line)).AppendAscii(") Tj\n");
            previous = LineY(line);
        }
        out.AppendAscii("ET\n");
        if (page + 1 < pages)
            document.NewPage();
    }
    document.Close();
}

#ifdef ZEL_HAVE_LIBHARU
void OnHaruError(HPDF_STATUS error, HPDF_STATUS detail, void*) {
    std::fprintf(stderr, "libHaru error %04X (%u)\n", static_cast<unsigned>(error),
                 static_cast<unsigned>(detail));
    std::exit(1);
}

void WriteWithLibHaru(const std::string& path, int pages) {
    HPDF_Doc pdf = HPDF_New(OnHaruError, nullptr);
    HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
    HPDF_Font font = HPDF_GetFont(pdf, "Helvetica", "WinAnsiEncoding");
    for (int page = 0; page < pages; ++page) {
        HPDF_Page p = HPDF_AddPage(pdf);
        HPDF_Page_SetWidth(p, kWidth);
        HPDF_Page_SetHeight(p, kHeight);
        HPDF_Page_SetLineWidth(p, 0.5f);
        HPDF_Page_SetRGBStroke(p, 0.2f, 0.2f, 0.6f);
        for (int line = 0; line < kLines; ++line) {
            HPDF_Page_MoveTo(p, 36, LineY(line) - 4);
            HPDF_Page_LineTo(p, kWidth - 36, LineY(line) - 4);
        }
        HPDF_Page_Stroke(p);
        HPDF_Page_BeginText(p);
        HPDF_Page_SetFontAndSize(p, font, 10);
        for (int line = 0; line < kLines; ++line)
            HPDF_Page_TextOut(p, 40, LineY(line), LineText(page, line).c_str());
        HPDF_Page_EndText(p);
    }
    HPDF_SaveToFile(pdf, path.c_str());
    HPDF_Free(pdf);
}
#endif

template <class Write> double BestMilliseconds(Write write, int runs) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        write();
        const auto end = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(end - start).count());
    }
    return best;
}

long long FileSize(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

} // namespace

int main(int argc, char** argv) {
    const int pages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const std::string folder = argc > 2 ? argv[2] : "/tmp";
    const int runs = 3;
    const std::string ours = folder + "/bench_pdf_library.pdf";
    try {
        const double library = BestMilliseconds([&] { WriteWithLibrary(ours, pages); }, runs);
        std::printf("%d pages, best of %d runs\n", pages, runs);
        std::printf("PDF library: %9.1f ms  %10lld bytes  %s\n", library, FileSize(ours), ours.c_str());
#ifdef ZEL_HAVE_LIBHARU
        const std::string haru = folder + "/bench_pdf_libharu.pdf";
        const double peer = BestMilliseconds([&] { WriteWithLibHaru(haru, pages); }, runs);
        std::printf("libHaru:     %9.1f ms  %10lld bytes  %s\n", peer, FileSize(haru), haru.c_str());
        std::printf("time ratio library / libHaru: %.2f; size ratio: %.2f\n", library / peer,
                    static_cast<double>(FileSize(ours)) / static_cast<double>(FileSize(haru)));
#else
        std::printf("libHaru: not installed (libhpdf-dev), no peer figures\n");
#endif
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
