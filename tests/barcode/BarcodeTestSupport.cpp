#include "BarcodeTestSupport.h"

#include <fstream>
#include <sstream>

#include "support/TestProcess.h"

namespace bctest {

bool WritePgm(const std::string& path, const Raster& raster) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "P5\n" << raster.width << " " << raster.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(raster.pixels.data()),
              static_cast<std::streamsize>(raster.pixels.size()));
    return static_cast<bool>(out);
}

namespace {

int ElementModules(char w) {
    switch (w) {
    case 'n':
    case '1':
        return 1;
    case 'w':
    case '2':
        return 2;
    case '3':
        return 3;
    case '4':
        return 4;
    default:
        return 0;
    }
}

} // namespace

Raster RenderLinear(const std::string& colors, const std::string& widths, int modulePx, int heightPx,
                    int quiet) {
    int modules = 0;
    for (char w : widths) {
        modules += ElementModules(w);
    }
    Raster r;
    r.width = (modules + 2 * quiet) * modulePx;
    r.height = heightPx;
    r.pixels.assign(static_cast<size_t>(r.width) * r.height, 255);
    int x = quiet * modulePx;
    for (size_t i = 0; i < widths.size(); ++i) {
        const int w = ElementModules(widths[i]) * modulePx;
        const char c = i < colors.size() ? colors[i] : 'w';
        if (c == 'b' || c == 'B') {
            for (int y = 0; y < r.height; ++y) {
                for (int dx = 0; dx < w; ++dx) {
                    r.pixels[static_cast<size_t>(y) * r.width + x + dx] = 0;
                }
            }
        }
        x += w;
    }
    return r;
}

Raster RenderMatrix(const std::vector<std::vector<int>>& rows, int modulePx, int quiet) {
    const int h = static_cast<int>(rows.size());
    const int w = h > 0 ? static_cast<int>(rows[0].size()) : 0;
    Raster r;
    r.width = (w + 2 * quiet) * modulePx;
    r.height = (h + 2 * quiet) * modulePx;
    r.pixels.assign(static_cast<size_t>(r.width) * r.height, 255);
    for (int my = 0; my < h; ++my) {
        for (int mx = 0; mx < w && mx < static_cast<int>(rows[my].size()); ++mx) {
            if (!rows[my][mx]) {
                continue;
            }
            for (int dy = 0; dy < modulePx; ++dy) {
                for (int dx = 0; dx < modulePx; ++dx) {
                    const int x = (mx + quiet) * modulePx + dx;
                    const int y = (my + quiet) * modulePx + dy;
                    r.pixels[static_cast<size_t>(y) * r.width + x] = 0;
                }
            }
        }
    }
    return r;
}

Runs RunsOfPattern(const std::string& colors, const std::string& widths) {
    // Join neighbouring elements of one colour (two spaces side by side read
    // as one wider space) before classifying.
    std::vector<std::pair<char, int>> joined;
    for (size_t i = 0; i < widths.size(); ++i) {
        const int m = ElementModules(widths[i]);
        if (m == 0) {
            continue;
        }
        const char c = (colors[i] == 'b' || colors[i] == 'B') ? 'b' : 'w';
        if (!joined.empty() && joined.back().first == c) {
            joined.back().second += m;
        } else {
            joined.emplace_back(c, m);
        }
    }
    while (!joined.empty() && joined.front().first == 'w') {
        joined.erase(joined.begin());
    }
    while (!joined.empty() && joined.back().first == 'w') {
        joined.pop_back();
    }
    Runs runs;
    for (auto& [c, m] : joined) {
        runs.emplace_back(c, m == 1 ? 'n' : 'w');
    }
    return runs;
}

std::vector<std::vector<int>> ZintDump(const std::string& symbology, const std::string& data,
                                       const std::string& options) {
    const std::string command =
        "zint --dump -b " + symbology + " " + options + " -d " + zeltest::ShellQuote(data);
    const zeltest::ProcessResult r = zeltest::RunShell(command);
    std::vector<std::vector<int>> rows;
    if (r.status != 0) {
        return rows;
    }
    std::istringstream lines(r.output);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<int> row;
        std::istringstream hex(line);
        std::string byte;
        while (hex >> byte) {
            // Two hex digits a byte; a row may end in a lone digit (4 modules).
            const int v = static_cast<int>(std::stoul(byte, nullptr, 16));
            for (int bit = 4 * static_cast<int>(byte.size()) - 1; bit >= 0; --bit) {
                row.push_back((v >> bit) & 1);
            }
        }
        if (!row.empty()) {
            rows.push_back(row);
        }
    }
    return rows;
}

Runs ZintRuns(const std::string& symbology, const std::string& data, const std::string& options) {
    auto rows = ZintDump(symbology, data, options);
    Runs runs;
    if (rows.empty()) {
        return runs;
    }
    std::vector<std::pair<char, int>> joined;
    for (int bit : rows[0]) {
        const char c = bit ? 'b' : 'w';
        if (!joined.empty() && joined.back().first == c) {
            joined.back().second++;
        } else {
            joined.emplace_back(c, 1);
        }
    }
    while (!joined.empty() && joined.back().first == 'w') {
        joined.pop_back();
    }
    for (auto& [c, m] : joined) {
        runs.emplace_back(c, m == 1 ? 'n' : 'w');
    }
    return runs;
}

std::vector<std::string> ZbarRead(const std::string& path) {
    const zeltest::ProcessResult r = zeltest::RunShell(
        "zbarimg -q -Supca.enable -Supce.enable -Si25.min-length=2 " + zeltest::ShellQuote(path));
    std::vector<std::string> found;
    std::istringstream lines(r.output);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty()) {
            found.push_back(line);
        }
    }
    return found;
}

ZxingResult ZxingRead(const std::string& path, const std::string& options) {
    const zeltest::ProcessResult r =
        zeltest::RunShell("ZXingReader " + options + " " + zeltest::ShellQuote(path));
    ZxingResult result;
    std::istringstream lines(r.output);
    std::string line;
    auto valueOf = [](const std::string& l) {
        size_t colon = l.find(':');
        size_t start = l.find_first_not_of(' ', colon + 1);
        return start == std::string::npos ? std::string() : l.substr(start);
    };
    while (std::getline(lines, line)) {
        if (line.rfind("Format:", 0) == 0) {
            result.format = valueOf(line);
        } else if (line.rfind("Identifier:", 0) == 0) {
            result.identifier = valueOf(line);
        } else if (line.rfind("Text:", 0) == 0) {
            result.text = valueOf(line);
        } else if (line.rfind("Bytes:", 0) == 0) {
            std::istringstream hex(valueOf(line));
            std::string byte;
            while (hex >> byte) {
                result.bytes.push_back(static_cast<uint8_t>(std::stoul(byte, nullptr, 16)));
            }
        }
    }
    return result;
}

std::string DmtxRead(const std::string& path) {
    const zeltest::ProcessResult r = zeltest::RunShell("dmtxread -m 20000 " + zeltest::ShellQuote(path));
    return r.status == 0 ? r.output : std::string();
}

std::string ToHex(const std::vector<uint8_t>& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (uint8_t b : bytes) {
        if (!out.empty()) {
            out += ' ';
        }
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) {
        out += l + "\n";
    }
    return out;
}

} // namespace bctest
