#pragma once
// Shared helpers of the PDF library's tests: an in-memory output stream and
// the independent checkers (qpdf, poppler, mupdf, python3) run on a file.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

#include "export/PDF/PdfStreamBase.h"
#include "platform/WinTypes.h"

namespace pdftest {

class MemoryStream : public PdfStreamBase {
public:
    int Write(const uint8_t* bytes, int count) override {
        if (count <= 0)
            return count;
        data.insert(data.end(), bytes, bytes + count);
        m_bytesWritten += count;
        return count;
    }
    std::string Text() const { return std::string(data.begin(), data.end()); }
    std::vector<uint8_t> data;
};

// The bytes an object writes, without a writer.
template <class T> std::string Serialize(T& object) {
    MemoryStream stream;
    object.WriteTo(nullptr, stream);
    return stream.Text();
}

using CommandResult = zeltest::ProcessResult;

// Runs a shell command with its standard error in `output` too, in the order
// the checker wrote them.
inline CommandResult RunCommand(const std::string& command) {
    return zeltest::RunShell(command + " 2>&1");
}

using zeltest::ScratchFolder;

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool FileExists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

inline std::string Quote(const std::string& s) {
    return zeltest::ShellQuote(s);
}

// A page rendered by pdftoppm (binary PPM) at `scale` pixels per point, read
// in device points of a device whose origin sits at (orgX, orgY) points.
struct RenderedPage {
    int width = 0, height = 0;
    int scale = 1;
    double orgX = 0, orgY = 0;
    std::vector<uint8_t> rgb;

    // The pixel under the device point (x, y); 0xFFFFFFFF outside the page.
    COLORREF At(double x, double y) const {
        const int px = static_cast<int>((orgX + x) * scale), py = static_cast<int>((orgY + y) * scale);
        if (px < 0 || py < 0 || px >= width || py >= height)
            return 0xFFFFFFFF;
        const size_t i = (static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px)) * 3;
        return RGB(rgb[i], rgb[i + 1], rgb[i + 2]);
    }
    // True when some pixel within a point of (x, y) is much darker than white.
    bool InkNear(double x, double y) const {
        for (double dx = -1; dx <= 1; dx += 0.5)
            for (double dy = -1; dy <= 1; dy += 0.5) {
                const COLORREF c = At(x + dx, y + dy);
                if (c != 0xFFFFFFFF && (GetRValue(c) < 160 || GetGValue(c) < 160 || GetBValue(c) < 160))
                    return true;
            }
        return false;
    }
};

// Renders the first page; an empty page (width 0) when pdftoppm fails.
inline RenderedPage RenderPage(const std::string& pdf, const std::string& stem, int scale, double orgX,
                               double orgY) {
    RenderedPage pic;
    if (RunCommand("pdftoppm -r " + std::to_string(72 * scale) + " -singlefile " + Quote(pdf) + " " +
                   Quote(stem))
            .status != 0)
        return pic;
    std::ifstream in(stem + ".ppm", std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> pic.width >> pic.height >> maxValue;
    in.get();
    if (magic != "P6" || maxValue != 255 || pic.width <= 0 || pic.height <= 0)
        return RenderedPage();
    pic.scale = scale;
    pic.orgX = orgX;
    pic.orgY = orgY;
    pic.rgb.resize(static_cast<size_t>(pic.width) * static_cast<size_t>(pic.height) * 3);
    in.read(reinterpret_cast<char*>(pic.rgb.data()), static_cast<std::streamsize>(pic.rgb.size()));
    return pic;
}

// The device the page tests draw on: its origin at (20, 30) points, rendered
// at 2 pixels per point.
constexpr int kScale = 2;
constexpr int kOrgX = 20, kOrgY = 30;

inline RenderedPage Render(const std::string& pdf, const std::string& stem) {
    return RenderPage(pdf, stem, kScale, kOrgX, kOrgY);
}

// The pictures the page tests draw.
inline const std::string kPictures = std::string(ZEL_TEST_DATA_DIR) + "/export/PDF/";

inline bool Near(COLORREF a, COLORREF b, int tolerance = 40) {
    auto close = [tolerance](int p, int q) { return std::abs(p - q) <= tolerance; };
    return close(GetRValue(a), GetRValue(b)) && close(GetGValue(a), GetGValue(b)) &&
           close(GetBValue(a), GetBValue(b));
}

} // namespace pdftest

namespace pdftest {

// Runs qpdf --check, pdftoppm and mutool draw on the file; empty when all
// three accept it without a warning, else what they said.
inline std::string CheckWithReaders(const std::string& path, const std::string& password = std::string()) {
    std::string problems;
    const std::string qpdfPassword = password.empty() ? "" : " --password=" + Quote(password);
    CommandResult qpdf = RunCommand("qpdf --check" + qpdfPassword + " " + Quote(path));
    if (qpdf.status != 0 || qpdf.output.find("WARNING") != std::string::npos ||
        qpdf.output.find("No syntax or stream encoding errors found") == std::string::npos)
        problems += "qpdf: " + qpdf.output;
    const std::string prefix = path + ".render";
    const std::string popplerPassword = password.empty() ? "" : " -upw " + Quote(password);
    CommandResult poppler =
        RunCommand("pdftoppm -r 20 -png" + popplerPassword + " " + Quote(path) + " " + Quote(prefix));
    if (poppler.status != 0 || !poppler.output.empty())
        problems += "pdftoppm: " + poppler.output;
    const std::string mupdfPassword = password.empty() ? "" : " -p " + Quote(password);
    CommandResult mupdf = RunCommand("mutool draw -q -r 20" + mupdfPassword + " -o " +
                                     Quote(prefix + "-mu-%d.png") + " " + Quote(path));
    // This build of mupdf says so on every run, whatever the file.
    const std::string noIcc = "warning: ICC support is not available\n";
    for (size_t at; (at = mupdf.output.find(noIcc)) != std::string::npos;)
        mupdf.output.erase(at, noIcc.size());
    if (mupdf.status != 0 || mupdf.output.find("warning") != std::string::npos ||
        mupdf.output.find("error") != std::string::npos)
        problems += "mutool: " + mupdf.output;
    RunCommand("rm -f " + Quote(prefix) + "*");
    return problems;
}

// One line of pdfinfo's output ("Pages", "Page    1 size", ...), the value only.
inline std::string PdfInfoValue(const std::string& path, const std::string& key,
                                const std::string& extra = "") {
    CommandResult info = RunCommand("pdfinfo " + extra + " " + Quote(path));
    const size_t at = info.output.find(key + ":");
    if (at == std::string::npos)
        return std::string();
    size_t start = at + key.size() + 1;
    while (start < info.output.size() && info.output[start] == ' ')
        ++start;
    const size_t end = info.output.find('\n', start);
    return info.output.substr(start, end - start);
}

} // namespace pdftest
