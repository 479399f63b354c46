#pragma once
// The HWP 3.0 document an HWP export fills page by page: the signature, the
// document information block and summary, the face-name lists, the style
// list, then the body: one paragraph per page whose text holds the page's
// tables, pictures and lines as special characters, the end mark, the
// embedded pictures and the closing blocks. Every number is little-endian;
// lengths are held in points and written in HWP units (1/1800 inch).
//
// Each object is written as it is placed, into the current page's bytes
// (one object is held at a time, its storage used again by the next); a
// finished page paragraph goes out as soon as the next page starts, so
// that only one page is held. Written into a file that takes positional
// writes, the pages go straight to their place behind the head, whose
// length the faces known by then give; the head goes to offset 0 last
// (the body moved first in the rare case that a later page brought a new
// face). Otherwise the pages are spooled to an unnamed temp file and the
// save has the spool copied into the file. Values that do not fit their
// 16-bit fields are clamped (and counts split) with a warning, never
// wrapped.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "export/grid/PageCellGrid.h"
#include "platform/CString.h"

// Lengths in points to HWP units: the millimetre rule, and 25 units a point.
// Every object and cell writes a dozen lengths: inline. The units of a
// 16-bit length stay within +-820,000, where the cast truncates as
// std::trunc does.
inline int PointsToHwpUnits(int points) {
    const auto v = static_cast<int16_t>(std::clamp(points, -32768, 32767));
    return static_cast<int>(v * (25.4 / 72) * 70.865 + 0.5);
}
inline int PointsToHwpUnitsExact(int points) {
    return static_cast<int16_t>(std::clamp(points, -32768, 32767)) * 25;
}

// Writes through a sink (0 or an errno); the first error is kept and ends
// the writing. Made without a sink, the stream holds every byte in memory
// instead (Held), in storage that grows and is kept when it is cleared.
class HwpStream {
public:
    using Sink = std::function<int(const uint8_t*, size_t)>;
    explicit HwpStream(Sink sink) : m_sink(std::move(sink)) {}
    HwpStream() = default;
    ~HwpStream();
    HwpStream(const HwpStream&) = delete;
    HwpStream& operator=(const HwpStream&) = delete;

    void Byte(int value) {
        const auto b = static_cast<uint8_t>(value & 0xFF);
        Bytes(&b, 1);
    }
    void Fill(int value, size_t count) {
        if (m_data && m_error == 0 && count <= m_capacity - m_used) {
            std::memset(m_data + m_used, value & 0xFF, count);
            m_used += count;
            m_count += count;
            return;
        }
        MoreFill(value, count);
    }
    void Word(int value) {
        const uint8_t b[2] = {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF)};
        Bytes(b, 2);
    }
    void Dword(uint32_t value) {
        const uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
        Bytes(b, 4);
    }
    // Most writes are a byte or a word of a record, hundreds of millions of
    // them in a long document: they go straight into the block.
    void Bytes(const uint8_t* data, size_t count) {
        if (m_data && m_error == 0 && count <= m_capacity - m_used) {
            std::memcpy(m_data + m_used, data, count);
            m_used += count;
            m_count += count;
            return;
        }
        MoreBytes(data, count);
    }
    static constexpr size_t kBlockSize = 1 << 16;
    // The bytes cut or zero-filled to the field.
    void Field(const std::vector<uint8_t>& bytes, size_t count);
    // Running text and names (Hangul codes).
    void Text(const CString& text, size_t count);
    void Name(const CString& text, size_t count);
    void FaceName(const CString& text, size_t count);
    // The low byte of each character; a text longer than the field leaves
    // it zero.
    void Narrow(const CString& text, size_t count);
    // A length in points, in HWP units; and the exact form (times 25).
    void Units(int points) { Word(UnitsWord(points)); }
    void Units25(int points) { Word(Units25Word(points)); }
    // The word Units writes for a length, counted as Units counts it: as
    // many times as the word is written (`uses`).
    int UnitsWord(int points, int uses = 1) { return Clamped(PointsToHwpUnits(points), uses); }
    int Units25Word(int points) { return Clamped(PointsToHwpUnitsExact(points)); }
    // Room for a record of `count` bytes at the end of the block, zero-filled
    // and counted as written, for the record to be filled in place; null
    // when the block has no room for it (the record then goes through
    // Bytes).
    uint8_t* Claim(size_t count) {
        if (!m_data || m_error != 0 || count > m_capacity - m_used)
            return nullptr;
        uint8_t* at = m_data + m_used;
        std::memset(at, 0, count);
        m_used += count;
        m_count += count;
        return at;
    }

    // Writes what is buffered; the error, 0 when all went through.
    int Flush();
    int GetError() const { return m_error; }
    uint64_t GetCount() const { return m_count; }
    // Lengths that did not fit their words.
    int GetClamped() const { return m_clamped; }

    // A stream without a sink: the bytes held, and a fresh start that keeps
    // the storage.
    std::span<const uint8_t> Held() const { return {m_memory.data(), m_used}; }
    void Clear() { m_used = 0; }

private:
    void MoreBytes(const uint8_t* data, size_t count);
    void MoreFill(int value, size_t count);
    int Clamped(int units, int uses = 1) {
        const int clamped = std::clamp(units, -32768, 65535);
        m_clamped += clamped != units ? uses : 0;
        return clamped;
    }

    Sink m_sink;
    // The block being filled: the sink's block, or the held bytes.
    uint8_t* m_data = nullptr;
    size_t m_capacity = 0;
    std::unique_ptr<uint8_t[]> m_block;
    std::vector<uint8_t> m_memory;
    size_t m_used = 0;
    uint64_t m_count = 0;
    int m_error = 0;
    int m_clamped = 0;
};

// The palette index of a colour (0x00BBGGRR), or the default.
int HwpPaletteIndex(uint32_t color, int defaultIndex);
// The index of the palette colour nearest to the colour.
int HwpNearestPaletteIndex(uint32_t color);
// The border line kind of a line type (-1 none) and width.
int HwpLineKind(int type, int width);

struct HwpCharShape {
    int leadByte = 0;
    int size = 10;
    std::array<int, 7> faces{};
    std::array<int, 7> ratios{100, 100, 100, 100, 100, 100, 100};
    std::array<int, 7> spacings{};
    int textColor = 0;
    int attributes = 0;
    void Write(HwpStream& out) const;
};

struct HwpParaShape {
    int leftMargin = 0;
    int rightMargin = 0;
    int indent = 0;
    int lineSpacing = 160;
    // The space above and below the paragraph, in points.
    int spaceBefore = 0;
    int spaceAfter = 0;
    int condense = 0;
    int alignment = 6;
    int columns = 0;
    void Write(HwpStream& out) const;
};

struct HwpParagraph {

    int reuseShape = 0;
    int noCharShapes = 0;
    int charCount = 1;
    int lineCount = 1;
    int hasCharShapes = 0;
    int flags = 2;
    HwpCharShape charShape;
    HwpParaShape paraShape;
    // The first line segment's first height.
    int lineHeight = 10;
    // A page paragraph after the first: its line begins a new page.
    bool startsPage = false;
    std::vector<HwpCharShape> charShapes;
    // Where each of charShapes begins among the paragraph's characters,
    // each shape holding until the next; empty for the shapes of the first
    // characters one after the other.
    std::vector<int> shapeStarts;
    std::vector<uint16_t> text;

    void SetText(std::vector<uint16_t> codes);
    void Write(HwpStream& out) const;
    // The paragraph with the objects' records (as their Write has them)
    // before its text; controls holds the bits of the kinds of objects.
    void Write(HwpStream& out, int controls, std::span<const uint8_t> objects) const;
};

class HwpObject {
public:
    enum Code { kTable = 10, kPicture = 11, kLine = 14 };
    explicit HwpObject(int code) : code(code) {}
    virtual ~HwpObject() = default;
    virtual void Write(HwpStream& out) const = 0;

    int code;
    int x = 0;
    int y = 0;
    int option = 0;
    int width = 0;
    int height = 0;
    int serialNumber = 0;

protected:
    void WriteCommon(HwpStream& out) const;
    void WriteCaption(HwpStream& out) const;
};

struct HwpTableCell {
    int backColor = 7;
    int columnOffset = 0;
    int rowOffset = 0;
    int width = 0;
    int height = 0;
    int vAlign = 0;
    std::array<int, 4> borders{1, 1, 1, 1};
    int diagonal = 0;
    std::vector<HwpParagraph> paragraphs;
};

class HwpTable final : public HwpObject {
public:
    HwpTable() : HwpObject(kTable) {}
    void Write(HwpStream& out) const override;
    int tableNumber = 0;
    std::vector<HwpTableCell> cells;
};

class HwpImage final : public HwpObject {
public:
    HwpImage() : HwpObject(kPicture) { option = 2; }
    void Write(HwpStream& out) const override;
    int pictureNumber = 0;
    CString storedName;
    CString extension;
    std::shared_ptr<const std::vector<uint8_t>> bytes;
};

class HwpLine final : public HwpObject {
public:
    HwpLine() : HwpObject(kLine) {}
    void Write(HwpStream& out) const override;
    int color = 0;
    int direction = 0;
};

// A run of a line of marked-up text with a look of its own: its length in
// characters, its face, style bits (as HwpCellText::style), size in points
// and palette colour.
struct HwpTextRun {
    int length = 0;
    CString face;
    int style = 0;
    int size = 10;
    int textColor = 0;
};

// What a text box or a table cell carries into its paragraphs.
struct HwpCellText {
    CString text;
    int hAlign = 6;
    int vAlign = 0;
    std::array<int, 4> borders{1, 1, 1, 1};
    int diagonal = 0;
    CString face;
    int style = 0;
    int size = 10;
    int textWidth = 100;
    // Letter spacing in percent of the size.
    int spacing = 0;
    int textColor = 0;
    int backColor = 7;
    int lineSpace = 0;
    // The line spacing in percent of the size that the text's own lines
    // keep (the engine's distance); 0 when the text is not the engine's
    // lines.
    int linePercent = 0;
    int leftMargin = 0;
    int rightMargin = 0;
    // The item's inner top and bottom margins, in points: the space above
    // the cell's first paragraph and below its last (the cell record has
    // no inner margins).
    int topMargin = 0;
    int bottomMargin = 0;
    // The runs of each line of the text in turn where the lines are
    // marked-up text with looks of their own; a line without runs keeps the
    // cell's look.
    std::vector<std::vector<HwpTextRun>> lineRuns;
};

// One text cell of a page in merge mode.
struct HwpTextCell : GridCell {
    HwpCellText content;
    // The last table of the page that took the cell (a cell spanning
    // several slots is met once per slot).
    int table = -1;
};

class HwpDocument {
public:
    HwpDocument();
    ~HwpDocument();
    HwpDocument(const HwpDocument&) = delete;
    HwpDocument& operator=(const HwpDocument&) = delete;
    // For a save through a sink (TrySave(sink)): makes the spool, an
    // unnamed private file in the per-user temp folder
    // (platform::TryOpenSpoolFile), gone with the document on every path.
    // False with the reason when it cannot be made; pages need it (or Open).
    bool TryOpen(CString& error);
    // Positional writes and reads of the output file (AtomicFileWriter's
    // TryWriteAt and TryReadAt), each 0 or the errno.
    struct Target {
        std::function<int(uint64_t offset, const uint8_t* data, size_t count)> writeAt;
        std::function<int(uint64_t offset, uint8_t* data, size_t count)> readAt;
    };
    // The pages go straight into `target` as they are finished, without a
    // spool; TrySave() then completes the file there.
    void Open(Target target);

    struct PageSetup {
        int paperLength = 841;
        int paperWidth = 595;
        int topMargin = 56;
        int bottomMargin = 42;
        int leftMargin = 85;
        int rightMargin = 85;
    };
    PageSetup& GetPageSetup() { return m_setup; }

    void NewPage();
    int GetPageCount() const { return m_pageCount; }

    int FindFace(const CString& face) const;
    // The face's index, the face added when it is new.
    int RegisterFace(const CString& face);
    const std::vector<CString>& GetFaces() const { return m_faces; }

    // Text boxes (one-cell tables), tables of the page cell grid, JPEG
    // pictures and lines in the page's paragraph.
    void AddTextBox(int x, int y, int width, int height, const HwpCellText& cell);
    void AddTable(const GridTable& table);
    void AddImage(int x, int y, int width, int height, std::vector<uint8_t> jpeg);
    void AddLine(int x, int y, int width, int height, int direction, int color);

    void AddWarning(const CString& text);
    const std::vector<CString>& GetWarnings() const { return m_warnings; }

    // Writes the whole file through the sink, the spooled pages read back;
    // 0 or the errno (or EIO for a spool that could not be read back).
    int TrySave(const HwpStream::Sink& sink);
    // Completes the file in the target Open gave: the last page and the
    // closing blocks after the body, then the head at offset 0; 0 or the
    // errno.
    int TrySave();

    // The summary's date, fixed when the document is made.
    const CString& GetDate() const { return m_date; }

private:
    // Records the current page's pictures and tables and writes it.
    void FinishCurrent(HwpStream* out);
    // The signature, document information, summary, faces and styles.
    void WriteHead(HwpStream& out) const;
    // The last page and everything after the pages.
    void WriteTail(HwpStream& out);
    // Where the target's body begins: behind the head as it is now.
    void PlaceBody();
    // Moves `count` bytes of the target from `from` to `to`; 0 or the errno.
    int MoveInTarget(uint64_t from, uint64_t to, uint64_t count);
    // What the save has to say: lengths cut to their fields, characters
    // the character set lacks.
    void AddSaveWarnings();
    bool Begin(const char* operation);
    // The shape every paragraph of the cell takes, without text or
    // character shape list.
    // `face` is the index FindFace gives the cell's face.
    HwpParagraph NewCellParagraph(const HwpCellText& cell, int face, int lineSpacing);
    void FillCell(HwpTableCell& out, const HwpCellText& cell, int face, int lineSpacing);
    // The character shapes of the runs over the paragraph holding the
    // characters [at, at + count) of its line.
    void ShapeRuns(HwpParagraph& paragraph, const std::vector<HwpTextRun>& runs, size_t at, size_t count);
    // The faces of the cell's runs, registered before its object begins.
    void RegisterRunFaces(const HwpCellText& cell);
    // Numbers the object, counts it in the page paragraph and writes it to
    // the page's bytes.
    void Place(HwpObject& object);
    // The table of the next text box or grid table, its cells and
    // paragraphs kept from the last one.
    HwpTable& ReusedTable(size_t cells);
    // An object's place: a signed word of HWP units in the file, so no
    // farther than 1,310 pt from the corner of the margins; a word past it
    // reads as a place above or left of the page.
    int ClampPlace(int value) {
        const int result = std::clamp(value, -kFarthestPlace, kFarthestPlace);
        m_farPlaces += result != value;
        return result;
    }
    static constexpr int kFarthestPlace = 1310;
    // Called for every length of every object and cell: inline.
    int Clamp16(int value) {
        const int result = std::clamp(value, -32768, 32767);
        m_clamped += result != value;
        return result;
    }

    PageSetup m_setup;
    std::vector<CString> m_faces;
    // Where FindFace found a face last.
    mutable size_t m_lastFace = 0;
    CString m_date;
    int m_pageCount = 0;
    std::unique_ptr<HwpParagraph> m_current;
    // The current page's objects as the file has them, their number and
    // the kinds' control bits; the lengths the page's records clamped.
    HwpStream m_pageStream;
    size_t m_pageObjects = 0;
    int m_pageControls = 0;
    int m_pageClamped = 0;
    // The places ClampPlace brought to the farthest the file holds.
    int m_farPlaces = 0;
    HwpTable m_reused;
    // The cells a smaller table left over, with their paragraphs, for the
    // next larger one: tables of a page differ in size.
    std::vector<HwpTableCell> m_spareCells;
    // The codes of the cell line being split into paragraphs.
    std::vector<uint16_t> m_lineCodes;
    std::vector<std::unique_ptr<HwpImage>> m_pictures;
    int m_tableCount = 0;
    int m_objects = 0;
    int m_tables = 0;
    int m_pictureCounter = 0;
    int m_clamped = 0;
    std::vector<CString> m_warnings;
    std::vector<CString> m_faceWarnings;
    // The characters of the texts that CP949 lacks, each once.
    std::u32string m_lostCharacters;
    // The spool, unnamed, and the stream that writes the pages: into the
    // spool, or into the target at m_bodyAt.
    int m_spoolFd = -1;
    std::unique_ptr<HwpStream> m_spool;
    Target m_target;
    bool m_direct = false;
    bool m_bodyPlaced = false;
    uint64_t m_bodyStart = 0;
    uint64_t m_bodyAt = 0;
};
