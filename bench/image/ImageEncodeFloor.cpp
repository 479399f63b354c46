// The floor of the picture export: Qt's picture writer encoding page
// pictures that are already drawn, as the export hands each page to it (the
// canvas's 32-bit RGB picture at 96 dpi; JPEG at quality 90), into memory.
// Nothing is drawn and nothing is written to disk, so the time is the
// writer's alone.
//
// usage: ImageEncodeFloor [-r rounds] <jpg|png|bmp> <picture...>
//
// The pictures are the export's own pages written losslessly (PNG), each
// read once and encoded once per round; only the encoding is timed, by the
// wall clock and by the processor time of the thread (on a busy machine the
// wall time counts other programs' turns too). Prints each round and then
// the medians of the rounds, the last line as
//   floor <pictures> <wall seconds> <processor seconds>
// for scripts.

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

// The export's JPEG quality (the picture kit's default).
constexpr int kJpegQuality = 90;
// The resolution the export gives its pages: 96 dpi.
constexpr int kDotsPerMeter96 = 3780;

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    int arg = 1;
    int rounds = 1;
    if (arg + 1 < argc && std::strcmp(argv[arg], "-r") == 0) {
        rounds = std::atoi(argv[arg + 1]);
        arg += 2;
    }
    if (rounds < 1 || argc - arg < 2) {
        std::fprintf(stderr, "usage: %s [-r rounds] <jpg|png|bmp> <picture...>\n", argv[0]);
        return 2;
    }
    const char* format = argv[arg++];
    if (std::strcmp(format, "jpg") != 0 && std::strcmp(format, "png") != 0 &&
        std::strcmp(format, "bmp") != 0) {
        std::fprintf(stderr, "the format is jpg, png or bmp, not '%s'\n", format);
        return 2;
    }
    // The writer's plugins (JPEG) are found through the application object.
    QCoreApplication app(argc, argv);

    using Clock = std::chrono::steady_clock;
    std::vector<double> wall(static_cast<size_t>(rounds)), processor(static_cast<size_t>(rounds));
    long long bytesOut = 0;
    int pictures = 0;
    QSize first;
    for (; arg < argc; ++arg) {
        QImageReader reader(QString::fromLocal8Bit(argv[arg]));
        QImage page = reader.read();
        if (page.isNull()) {
            std::fprintf(stderr, "%s: %s\n", argv[arg], qPrintable(reader.errorString()));
            return 1;
        }
        page = page.convertToFormat(QImage::Format_RGB32);
        page.setDotsPerMeterX(kDotsPerMeter96);
        page.setDotsPerMeterY(kDotsPerMeter96);
        if (first.isEmpty())
            first = page.size();
        for (size_t round = 0; round < wall.size(); ++round) {
            const Clock::time_point start = Clock::now();
            const double startProcessor = ThreadSeconds();
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, format);
            if (std::strcmp(format, "jpg") == 0)
                writer.setQuality(kJpegQuality);
            if (!writer.write(page)) {
                std::fprintf(stderr, "%s: %s\n", argv[arg], qPrintable(writer.errorString()));
                return 1;
            }
            wall[round] += std::chrono::duration<double>(Clock::now() - start).count();
            processor[round] += ThreadSeconds() - startProcessor;
            if (round == 0)
                bytesOut += bytes.size();
        }
        ++pictures;
    }
    for (size_t round = 0; round < wall.size(); ++round)
        std::printf("round %zu: encoding %.3f s wall, %.3f s processor\n", round + 1, wall[round],
                    processor[round]);
    const double medianWall = Median(wall), medianProcessor = Median(processor);
    std::printf("%d pictures of %d x %d, %lld bytes: encoding %.3f s wall, %.3f s processor (%.2f ms a "
                "picture; medians of %d round(s))\n",
                pictures, first.width(), first.height(), bytesOut, medianWall, medianProcessor,
                medianProcessor * 1000 / pictures, rounds);
    std::printf("floor %d %.3f %.3f\n", pictures, medianWall, medianProcessor);
    return 0;
}
