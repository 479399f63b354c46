#pragma once
// Test helpers for barcodes: pictures of encoded symbols written as PGM
// files, and the independent readers and the reference encoder run on them
// (zbarimg, ZXingReader, dmtxread, zint).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace bctest {

// A grey picture, 0 black, 255 white.
struct Raster {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};
bool WritePgm(const std::string& path, const Raster& raster);

// Bars from the colour and width strings ('n' one module, 'w' two, '1'-'4'
// that many), modulePx pixels per module, with a quiet zone of `quiet`
// modules on each side.
Raster RenderLinear(const std::string& colors, const std::string& widths, int modulePx = 3, int heightPx = 80,
                    int quiet = 12);
// A module matrix (rows of 0/1, 1 dark) with a quiet zone of `quiet` modules.
Raster RenderMatrix(const std::vector<std::vector<int>>& rows, int modulePx = 4, int quiet = 4);

// Element runs: 'b' or 'w' with a width class, 'n' for one module, 'w' for
// anything wider. Leading and trailing spaces are dropped.
using Runs = std::vector<std::pair<char, char>>;
Runs RunsOfPattern(const std::string& colors, const std::string& widths);
// The runs of the first row of `zint --dump` for the symbology and data
// (extra options as given), or empty when zint fails.
Runs ZintRuns(const std::string& symbology, const std::string& data, const std::string& options = "");
// The rows of `zint --dump` as 0/1 modules.
std::vector<std::vector<int>> ZintDump(const std::string& symbology, const std::string& data,
                                       const std::string& options = "");

// zbarimg: "TYPE:data" of every symbol found (raw bytes of the data).
std::vector<std::string> ZbarRead(const std::string& path);
// ZXingReader: the decoded bytes and the format name ("" when none was read).
struct ZxingResult {
    std::string format;
    std::string text;
    std::string identifier; // symbology identifier, "]d2" for GS1 Data Matrix
    std::vector<uint8_t> bytes;
};
ZxingResult ZxingRead(const std::string& path, const std::string& options = "");
// dmtxread: the decoded bytes, or empty.
std::string DmtxRead(const std::string& path);

std::string ToHex(const std::vector<uint8_t>& bytes);
// The lines, each ended by a newline: a reader's results as one text.
std::string Joined(const std::vector<std::string>& lines);

} // namespace bctest
