// Writes the same 1,000 pages of text and ruled lines through the PDF
// library and, where it is installed, through libHaru, and prints the time
// and size of each and their ratio. Text uses the standard Helvetica font in
// both, so no font file is read or embedded. Each writer runs in a child
// process of its own, so that the peak resident memory printed is its own.
//
//   PdfPagesBench [pages] [output folder] [library]
//
// With "library" as third argument only the PDF library is run (for
// counting its system calls, for instance).

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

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

// The program forks one child per writer, has it write the whole document several times, and gets
// the fastest time back as a raw double through a pipe. The parent adds the peak memory that the
// kernel reports for the child and takes the sizes from the files left on disk. Both writers draw
// from LineText, LineY and the constants here, so a change to any of these alters both outputs
// alike and keeps the ratios comparable.
constexpr float kWidth = 595, kHeight = 842;
constexpr int kLines = 45;

// The text holds no parentheses or backslashes. WriteWithLibrary puts it between ( and ) of a PDF
// string without escaping, so such a character added here would break the page content.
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
        // The dictionary is written under the number of the reference that the page resources
        // hold; under another number the pages would point to a missing object.
        writer.AddToBody(std::move(font), GetReference().GetNumber());
    }
};

void WriteWithLibrary(const std::string& path, int pages) {
    // Only the address matters, as the key given to AddFont. Being static, it is the same for each
    // page and each run.
    static const int fontKey = 0;
    TextRectangle size(kWidth, kHeight);
    Document document(size, 36, 36, 36, 36);
    PdfWriter* writer = PdfWriter::Create(document, std::make_unique<PdfFileStream>(CString(path.c_str())));
    document.Open();
    for (int page = 0; page < pages; ++page) {
        PdfFontUsage* font = writer->AddFont(&fontKey, [] { return std::make_unique<Helvetica>(); });
        // A page's content can select a font only by a name listed in that page's resources, so
        // this is repeated for each page.
        writer->GetPdfDocument()->GetPageResources()->AddFont(font->GetResourceName(),
                                                              font->GetReference().Clone());
        PdfPageCanvas* canvas = writer->GetDirectContent();
        canvas->SetLineWidth(0.5f);
        canvas->SetRGBStrokeColor(0.2f, 0.2f, 0.6f);
        for (int line = 0; line < kLines; ++line) {
            canvas->MoveTo(36, LineY(line) - 4);
            canvas->LineTo(kWidth - 36, LineY(line) - 4);
        }
        // All the rules form one path painted by a single stroke. It has to come before BT, since
        // path operators are not allowed inside a text object.
        canvas->Stroke();
        PdfOutputBuffer& out = canvas->GetBuffer();
        out.AppendAscii("BT\n/").AppendText(font->GetResourceName()).AppendAscii(" 10 Tf\n");
        float previous = 0;
        for (int line = 0; line < kLines; ++line) {
            // Td moves relative to the start of the previous line, and BT starts at the origin.
            // The first move is therefore 40 782 and each later one 0 -16.
            out.AppendFloat(line == 0 ? 40.0f : 0)
                .AppendByte(' ')
                .AppendFloat(LineY(line) - previous)
                .AppendAscii(" Td\n(");
            out.AppendAscii(LineText(page, line)).AppendAscii(") Tj\n");
            previous = LineY(line);
        }
        out.AppendAscii("ET\n");
        // New pages are requested only between pages: 1,000 pages take 999 calls, and Close
        // follows the last one.
        if (page + 1 < pages)
            document.NewPage();
    }
    document.Close();
}

#ifdef ZEL_HAVE_LIBHARU
// The handler ends the process instead of returning, so the libHaru calls below need no checks of
// their own. The parent sees exit status 1.
void OnHaruError(HPDF_STATUS error, HPDF_STATUS detail, void*) {
    std::fprintf(stderr, "libHaru error %04X (%u)\n", static_cast<unsigned>(error),
                 static_cast<unsigned>(detail));
    std::exit(1);
}

void WriteWithLibHaru(const std::string& path, int pages) {
    HPDF_Doc pdf = HPDF_New(OnHaruError, nullptr);
    // libHaru leaves its streams uncompressed unless asked, so the size ratio depends on this
    // call.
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
        // TextOut takes absolute positions, so no previous line is tracked here as it is for Td.
        for (int line = 0; line < kLines; ++line)
            HPDF_Page_TextOut(p, 40, LineY(line), LineText(page, line).c_str());
        HPDF_Page_EndText(p);
    }
    // libHaru builds the document in memory and writes it out only here, so its peak memory grows
    // with the page count.
    HPDF_SaveToFile(pdf, path.c_str());
    HPDF_Free(pdf);
}
#endif

// Makes a single write call and treats a short count as failure. That is enough for the one double
// sent, as a pipe takes so small a block whole.
bool WriteAll(int fd, const void* data, size_t size) {
    return write(fd, data, size) == static_cast<ssize_t>(size);
}

// Keeps the minimum, because other load on the machine can only lengthen a run. With runs at 0 the
// start value 1e300 would come back.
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

struct ChildRun {
    double milliseconds = 0;
    // Covers all the runs of the child, whereas the time is that of the fastest run alone.
    double peakMegabytes = 0;
};

// Runs the best-of timing in a child process: its best time and the
// child's peak resident memory. Exits with a message when the child fails.
template <class Write> ChildRun RunInChild(Write write, int runs) {
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        std::exit(1);
    }
    if (pid == 0) {
        close(fds[0]);
        int code = 0;
        try {
            const double best = BestMilliseconds(write, runs);
            code = WriteAll(fds[1], &best, sizeof best) ? 0 : 1;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "failed: %s\n", e.what());
            code = 1;
        }
        // _exit skips flushing the stdio buffers copied by fork. At the second fork the first
        // writer's results may still be buffered, and a normal exit would print them twice.
        _exit(code);
    }
    // The parent must drop its copy of the write end, or the read below would wait forever when
    // the child ends without sending a time.
    close(fds[1]);
    ChildRun run;
    // Blocks until the child has sent its time or ended. A failed read is only noted, so that the
    // child is still waited for.
    const bool got = read(fds[0], &run.milliseconds, sizeof run.milliseconds) ==
                     static_cast<ssize_t>(sizeof run.milliseconds);
    close(fds[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !got) {
        std::fprintf(stderr, "the writer's child process failed\n");
        std::exit(1);
    }
    // Linux reports ru_maxrss in kilobytes: 51200 becomes 50.0.
    run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return run;
}

long long FileSize(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

} // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for text that is no number, so "abc" and "-5" both lead to one page.
    const int pages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const std::string folder = argc > 2 ? argv[2] : "/tmp";
    const bool libraryOnly = argc > 3 && std::string_view(argv[3]) == "library";
    const int runs = 3;
    const std::string ours = folder + "/bench_pdf_library.pdf";
    const ChildRun library = RunInChild([&] { WriteWithLibrary(ours, pages); }, runs);
    std::printf("%d pages, best of %d runs, peak resident memory of each writer's process\n", pages, runs);
    std::printf("PDF library: %9.1f ms  %10lld bytes  %6.1f MB  %s\n", library.milliseconds, FileSize(ours),
                library.peakMegabytes, ours.c_str());
    if (libraryOnly)
        return 0;
#ifdef ZEL_HAVE_LIBHARU
    const std::string haru = folder + "/bench_pdf_libharu.pdf";
    const ChildRun peer = RunInChild([&] { WriteWithLibHaru(haru, pages); }, runs);
    std::printf("libHaru:     %9.1f ms  %10lld bytes  %6.1f MB  %s\n", peer.milliseconds, FileSize(haru),
                peer.peakMegabytes, haru.c_str());
    // Values below 1 favour the PDF library: 150 ms against 200 ms prints 0.75.
    std::printf("time ratio library / libHaru: %.2f; size ratio: %.2f\n",
                library.milliseconds / peer.milliseconds,
                static_cast<double>(FileSize(ours)) / static_cast<double>(FileSize(haru)));
#else
    std::printf("libHaru: not installed (libhpdf-dev), no peer figures\n");
#endif
    return 0;
}
