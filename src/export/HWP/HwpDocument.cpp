#include "export/HWP/HwpDocument.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "export/HWP/HwpText.h"
#include "export/grid/PageCellGrid.h"
#include "platform/CheckedCast.h"
#include "platform/SpoolFile.h"
#include "platform/UnicodeText.h"

namespace {

constexpr size_t kBlock = HwpStream::kBlockSize;
// A paragraph's character count is a word: a line longer than this is
// split into further paragraphs.
constexpr size_t kMaxLineCodes = 30000;
// Each object takes four characters of its page's paragraph.
constexpr size_t kMaxPageObjects = (65535 - 1) / 4;

const uint32_t kPalette[8] = {0x000000, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

} // namespace

// --- the stream -------------------------------------------------------------

HwpStream::~HwpStream() = default;

void HwpStream::MoreBytes(const uint8_t* data, size_t count) {
    if (m_error || count == 0)
        return;
    m_count += count;
    if (!m_sink) {
        // Held: the storage doubles, so that a page's bytes are moved a
        // few times at most.
        m_memory.resize(std::max({m_memory.size() * 2, m_used + count, size_t{4096}}));
        m_data = m_memory.data();
        m_capacity = m_memory.size();
        std::memcpy(m_data + m_used, data, count);
        m_used += count;
        return;
    }
    if (m_used + count > kBlock && Flush())
        return;
    if (count >= kBlock) {
        m_error = m_sink(data, count);
        return;
    }
    if (!m_block) {
        m_block = std::make_unique<uint8_t[]>(kBlock);
        m_data = m_block.get();
        m_capacity = kBlock;
    }
    std::memcpy(m_data + m_used, data, count);
    m_used += count;
}

int HwpStream::Flush() {
    if (!m_sink)
        return m_error;
    if (!m_error && m_used > 0)
        m_error = m_sink(m_block.get(), m_used);
    m_used = 0;
    return m_error;
}

void HwpStream::MoreFill(int value, size_t count) {
    // The short fills of the records without a vector each.
    uint8_t few[64];
    if (count <= sizeof few) {
        std::memset(few, value & 0xFF, count);
        Bytes(few, count);
        return;
    }
    const std::vector<uint8_t> bytes(count, static_cast<uint8_t>(value & 0xFF));
    Bytes(bytes.data(), bytes.size());
}

void HwpStream::Field(const std::vector<uint8_t>& bytes, size_t count) {
    std::vector<uint8_t> field(count, 0);
    std::copy_n(bytes.begin(), std::min(count, bytes.size()), field.begin());
    Bytes(field.data(), field.size());
}

void HwpStream::Text(const CString& text, size_t count) {
    Field(EncodeHwpText(HwpCodesOf(text.View())), count);
}

void HwpStream::Name(const CString& text, size_t count) {
    Field(EncodeHwpName(HwpCodesOf(text.View())), count);
}

void HwpStream::FaceName(const CString& text, size_t count) {
    std::vector<uint8_t> bytes = EncodeHwpName(HwpCodesOf(text.View()));
    if (bytes.size() > count)
        bytes.resize(count);
    std::erase(bytes, 0);
    Field(bytes, count);
}

void HwpStream::Narrow(const CString& text, size_t count) {
    std::vector<uint8_t> bytes;
    if (static_cast<size_t>(text.GetLength()) <= count)
        for (char16_t c : text.View())
            bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    Field(bytes, count);
}

int HwpPaletteIndex(uint32_t color, int defaultIndex) {
    for (int i = 0; i < 8; ++i)
        if (kPalette[i] == color)
            return i;
    return defaultIndex;
}

int HwpNearestPaletteIndex(uint32_t color) {
    const auto channel = [](uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
    int best = 0;
    long long bestDistance = -1;
    for (int i = 0; i < 8; ++i) {
        long long distance = 0;
        for (const int shift : {0, 8, 16}) {
            const long long d = channel(color, shift) - channel(kPalette[i], shift);
            distance += d * d;
        }
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

int HwpLineKind(int type, int width) {
    if (type == -1 || width == 0)
        return 0;
    if (type == 0)
        return width >= 3 ? 2 : 1;
    if (type == 1 || type == 2)
        return 3;
    return 1;
}

namespace {

// The fixed fields of one record, each at its place in the record and the
// rest zero, gathered before they go to the stream in one piece: an
// object's or a cell's dozens of bytes and words. The places are the
// record's layout, the same for every record of its kind.
template <size_t N> class RecordBytes {
public:
    // Filled in the stream's block where it has room, else in a copy of
    // its own that Send writes.
    explicit RecordBytes(HwpStream& out) : m_out(out), m_bytes(out.Claim(N)) {
        if (!m_bytes) {
            m_own.fill(0);
            m_bytes = m_own.data();
        }
    }
    void Byte(size_t at, int value) { m_bytes[at] = static_cast<uint8_t>(value & 0xFF); }
    void Word(size_t at, int value) {
        Byte(at, value);
        Byte(at + 1, value >> 8);
    }
    void Units(size_t at, int points) { Word(at, m_out.UnitsWord(points)); }
    // The same length at several places: converted once, counted at each.
    template <size_t M> void Units(const size_t (&places)[M], int points) {
        const int word = m_out.UnitsWord(points, static_cast<int>(M));
        for (size_t at : places)
            Word(at, word);
    }
    void Units25(size_t at, int points) { Word(at, m_out.Units25Word(points)); }
    template <size_t M> void Copy(size_t at, const std::array<uint8_t, M>& bytes) {
        static_assert(M <= N);
        std::memcpy(m_bytes + at, bytes.data(), std::min(M, N - at));
    }
    // Nothing but the record's own fields may be written between its making
    // and its Send.
    void Send() {
        if (m_bytes == m_own.data())
            m_out.Bytes(m_own.data(), N);
    }

private:
    HwpStream& m_out;
    uint8_t* m_bytes;
    std::array<uint8_t, N> m_own;
};

} // namespace

// --- shapes and paragraphs ----------------------------------------------------

void HwpCharShape::Write(HwpStream& stream) const {
    // Every paragraph of every cell has a shape or two: its bytes go to the
    // stream at once.
    RecordBytes<2 + 3 * 7 + 8> out(stream);
    out.Units25(0, size);
    size_t at = 2;
    for (const std::array<int, 7>* list : {&faces, &ratios, &spacings})
        for (int value : *list)
            out.Byte(at++, value);
    out.Byte(at + 1, textColor);
    out.Byte(at + 3, attributes);
    out.Send();
}

void HwpParaShape::Write(HwpStream& stream) const {
    RecordBytes<187> out(stream);
    out.Units25(0, leftMargin);
    out.Units25(2, rightMargin);
    out.Units25(4, indent);
    out.Word(6, lineSpacing);
    out.Units25(8, spaceAfter);
    out.Byte(10, condense);
    out.Byte(11, alignment);
    // The 40 tab stops, the same in every paragraph shape: a kind word and
    // a position word each.
    static const std::array<uint8_t, 160> kTabs = [] {
        std::array<uint8_t, 160> tabs{};
        for (size_t i = 0; i <= 32; ++i) {
            const unsigned position = 1000 * static_cast<unsigned>(i);
            tabs[i * 4 + 2] = static_cast<uint8_t>(position & 0xFF);
            tabs[i * 4 + 3] = static_cast<uint8_t>(position >> 8);
        }
        return tabs;
    }();
    out.Copy(12, kTabs);
    out.Byte(172, columns);
    // 173-182 zero.
    out.Units25(183, spaceBefore);
    out.Send();
}

void HwpParagraph::SetText(std::vector<uint16_t> codes) {
    charCount += static_cast<int>(codes.size()) - static_cast<int>(text.size());
    text = std::move(codes);
}

void HwpParagraph::Write(HwpStream& out) const {
    Write(out, 0, {});
}

void HwpParagraph::Write(HwpStream& out, int controls, std::span<const uint8_t> objects) const {
    const auto low = [](int value) { return static_cast<uint8_t>(value & 0xFF); };
    const std::array<uint8_t, 12> head = {low(reuseShape),
                                          low(charCount),
                                          low(charCount >> 8),
                                          low(lineCount),
                                          low(lineCount >> 8),
                                          low(hasCharShapes),
                                          low(flags),
                                          0,
                                          low(controls),
                                          0,
                                          0,
                                          low(charShape.leadByte)};
    out.Bytes(head.data(), head.size());
    charShape.Write(out);
    if (!reuseShape)
        paraShape.Write(out);
    // The line segment.
    RecordBytes<14> line(out);
    line.Units25(4, lineHeight);
    // The line's break word: bit 15 says the break bits are set, bit 0 that
    // the line begins a new page. Hangul lays the page out anew; a reader
    // without a layout of its own counts pages by it and places each page's
    // boxes on the page it counted.
    line.Word(12, startsPage ? 0x8001 : 0);
    line.Send();
    if (!shapeStarts.empty() && !reuseShape && !noCharShapes) {
        // A flag a character: a shape of its own follows where a run
        // begins, the one before holds on elsewhere.
        size_t next = 0;
        for (int i = 0; i < charCount; ++i) {
            if (next < charShapes.size() && next < shapeStarts.size() && shapeStarts[next] == i) {
                out.Byte(charShapes[next].leadByte);
                charShapes[next].Write(out);
                ++next;
            } else {
                out.Byte(1);
            }
        }
    } else {
        if (!reuseShape && !noCharShapes)
            for (const HwpCharShape& shape : charShapes) {
                out.Byte(shape.leadByte);
                shape.Write(out);
            }
        const int k = charCount - (reuseShape ? 1 : static_cast<int>(charShapes.size()));
        if (k > 0)
            out.Fill(1, static_cast<size_t>(k));
    }
    if (!objects.empty())
        out.Bytes(objects.data(), objects.size());
    // The text as EncodeHwpText has it, without a copy: a stretch of codes
    // at a time.
    std::array<uint8_t, 512> bytes;
    for (size_t at = 0; at < text.size();) {
        const size_t take = std::min(bytes.size() / 2, text.size() - at);
        for (size_t i = 0; i < take; ++i) {
            const uint16_t code = text[at + i] == 0x09 ? 0x20 : text[at + i];
            bytes[2 * i] = static_cast<uint8_t>(code & 0xFF);
            bytes[2 * i + 1] = static_cast<uint8_t>(code >> 8);
        }
        out.Bytes(bytes.data(), 2 * take);
        at += take;
    }
    out.Word(13);
}

namespace {

void WriteEndMark(HwpStream& out) {
    out.Byte(1);
    out.Fill(0, 42);
}

// Every object's caption is the same empty paragraph.
const HwpParagraph& CaptionParagraph() {
    static const HwpParagraph caption = [] {
        HwpParagraph paragraph;
        paragraph.reuseShape = 1;
        paragraph.hasCharShapes = 0;
        paragraph.flags = 0;
        return paragraph;
    }();
    return caption;
}

// The caption with its end mark as the file has it, written once: every
// object of every page ends with it.
const std::vector<uint8_t>& CaptionBytes() {
    static const std::vector<uint8_t> bytes = [] {
        HwpStream out;
        CaptionParagraph().Write(out);
        WriteEndMark(out);
        return std::vector<uint8_t>(out.Held().begin(), out.Held().end());
    }();
    return bytes;
}

} // namespace

// --- objects --------------------------------------------------------------------

void HwpObject::WriteCommon(HwpStream& stream) const {
    RecordBytes<80> out(stream);
    out.Word(0, code);
    out.Word(6, code);
    // Anchored to the page the paragraph is on (1), a picture stays on its
    // own page in a reader that does no layout of its own; anchored to the
    // paper (2) it is shown on the first page there.
    out.Byte(16, code == kPicture ? 1 : 2); // anchor
    out.Byte(17, 1);                        // text flow
    // The position on the page is at 70 and 72 again: Hangul works it out
    // anew when it lays the page out, a reader that does no layout of its
    // own places the object by those two.
    out.Units({18, 70}, x);
    out.Units({20, 72}, y);
    out.Word(22, option);
    out.Word(24, code);
    // 26-41: the outer margins and more, zero.
    if (code == kTable) {
        out.Word(42, 21);
        out.Word(46, 21);
    }
    // 54-59 between the two sizes: the caption size and more, zero.
    out.Units({50, 60}, width);
    out.Units({52, 62}, height);
    out.Byte(68, 1);
    out.Units(78, 0);
    out.Send();
}

void HwpObject::WriteCaption(HwpStream& out) const {
    const std::vector<uint8_t>& caption = CaptionBytes();
    out.Bytes(caption.data(), caption.size());
}

void HwpTable::Write(HwpStream& out) const {
    WriteCommon(out);
    out.Word(serialNumber);
    out.Fill(0, 2);
    out.Word(tableNumber);
    // A box of one cell is a text box: the same cell and paragraph list,
    // which readers show as a frame with its text, where some show a
    // table's text not at all.
    out.Word(cells.size() == 1 ? 1 : 0);
    out.Word(static_cast<int>(cells.size()));
    out.Fill(0, 2);
    for (const HwpTableCell& cell : cells) {
        RecordBytes<27> record(out);
        record.Word(2, cell.backColor);
        record.Units(4, cell.columnOffset);
        record.Units(6, cell.rowOffset);
        record.Units(8, cell.width);
        record.Units({10, 12, 14}, cell.height);
        record.Byte(18, 1);
        record.Byte(19, cell.vAlign);
        for (size_t i = 0; i < 4; ++i)
            record.Byte(20 + i, cell.borders[i]);
        record.Byte(24, cell.backColor < 7 ? 100 : 0);
        record.Byte(25, cell.diagonal);
        record.Send();
    }
    for (const HwpTableCell& cell : cells) {
        for (const HwpParagraph& paragraph : cell.paragraphs)
            paragraph.Write(out);
        WriteEndMark(out);
    }
    WriteCaption(out);
}

void HwpImage::Write(HwpStream& out) const {
    WriteCommon(out);
    out.Fill(0, 2);
    out.Byte(2);
    out.Fill(0, 8);
    out.Narrow(storedName, 255);
    out.Byte(0);
    out.Fill(0, 3);
    out.Fill(0, 6);
    WriteCaption(out);
}

void HwpLine::Write(HwpStream& out) const {
    out.Word(code);
    out.Fill(0, 4);
    out.Word(code);
    out.Fill(0, 8);
    out.Byte(2);
    out.Byte(1);
    out.Units(x);
    out.Units(y);
    out.Fill(0, 2);
    out.Word(code);
    out.Fill(0, 24);
    out.Units(width);
    out.Units(height);
    out.Fill(0, 24);
    if (direction) {
        out.Word(0);
        out.Units(height);
        out.Units(width);
        out.Word(0);
    } else {
        out.Word(0);
        out.Word(0);
        out.Units(width);
        out.Units(height);
    }
    out.Word(1);
    out.Word(100);
    out.Word(color);
}

// --- the document -----------------------------------------------------------------

namespace {

struct HwpStyle {
    const char16_t* name;
    HwpCharShape charShape;
    HwpParaShape paraShape;
};

std::vector<HwpStyle> Styles() {
    std::vector<HwpStyle> styles;
    auto add = [&](const char16_t* name) -> HwpStyle& {
        styles.push_back(HwpStyle{name, HwpCharShape{}, HwpParaShape{}});
        return styles.back();
    };
    add(u"바탕글");
    add(u"본문").paraShape.leftMargin = 15;
    static const char16_t* const kOutlines[] = {u"개요 1", u"개요 2", u"개요 3", u"개요 4",
                                                u"개요 5", u"개요 6", u"개요 7"};
    for (int i = 0; i < 7; ++i) {
        HwpStyle& style = add(kOutlines[i]);
        style.paraShape.leftMargin = 10 * (i + 1);
        style.paraShape.condense = 20;
    }
    add(u"쪽 번호").charShape.faces.fill(1);
    HwpStyle& header = add(u"머리말");
    header.charShape.size = 9;
    header.charShape.faces.fill(1);
    header.paraShape.lineSpacing = 150;
    header.paraShape.alignment = 2;
    HwpStyle& note = add(u"각주");
    note.charShape.ratios.fill(95);
    note.charShape.spacings.fill(-5);
    note.paraShape.lineSpacing = 130;
    return styles;
}

} // namespace

HwpDocument::HwpDocument() : m_faces{CString(u"바탕"), CString(u"굴림"), CString(u"궁서")} {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    m_date = FormatString(CString("%d/%02d/%02d %02d:%02d:%02d"), local.tm_year + 1900, local.tm_mon + 1,
                          local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

HwpDocument::~HwpDocument() {
    m_spool.reset();
    if (m_spoolFd >= 0)
        close(m_spoolFd);
}

bool HwpDocument::TryOpen(CString& error) {
    if (const int err = platform::TryOpenSpoolFile(m_spoolFd)) {
        error = CString("The HWP spool file could not be made: ") + CString::FromUtf8(std::strerror(err));
        return false;
    }
    const int fd = m_spoolFd;
    m_spool = std::make_unique<HwpStream>(
        [fd](const uint8_t* data, size_t count) { return platform::TryWriteAll(fd, data, count); });
    return true;
}

void HwpDocument::Open(Target target) {
    m_target = std::move(target);
    m_direct = true;
    m_spool = std::make_unique<HwpStream>([this](const uint8_t* data, size_t count) {
        if (!m_bodyPlaced)
            PlaceBody();
        const int err = m_target.writeAt(m_bodyAt, data, count);
        m_bodyAt += count;
        return err;
    });
}

void HwpDocument::PlaceBody() {
    HwpStream head;
    WriteHead(head);
    m_bodyStart = m_bodyAt = head.Held().size();
    m_bodyPlaced = true;
}

void HwpDocument::AddWarning(const CString& text) {
    m_warnings.push_back(text);
}

int HwpDocument::FindFace(const CString& face) const {
    // Cell after cell names the face found last; a face keeps its place.
    const std::u16string_view name = face.View();
    if (m_lastFace < m_faces.size() && m_faces[m_lastFace].View() == name)
        return static_cast<int>(m_lastFace);
    auto it =
        std::find_if(m_faces.begin(), m_faces.end(), [name](const CString& f) { return f.View() == name; });
    if (it == m_faces.end())
        return -1;
    m_lastFace = static_cast<size_t>(it - m_faces.begin());
    return static_cast<int>(m_lastFace);
}

int HwpDocument::RegisterFace(const CString& face) {
    const int found = FindFace(face);
    if (found >= 0)
        return found;
    m_faces.push_back(face);
    m_lastFace = m_faces.size() - 1;
    return static_cast<int>(m_lastFace);
}

void HwpDocument::FinishCurrent(HwpStream* out) {
    if (!m_current)
        return;
    const int clamped = m_pageStream.GetClamped();
    if (out) {
        m_current->Write(*out, m_pageControls, m_pageStream.Held());
        // Only a page that is written counts its clamped lengths.
        m_clamped += clamped - m_pageClamped;
    }
    m_pageClamped = clamped;
    m_pageStream.Clear();
    m_pageObjects = 0;
    m_pageControls = 0;
    m_current.reset();
}

void HwpDocument::NewPage() {
    ++m_pageCount;
    if (!m_spool && m_current)
        AddWarning(
            FormatString(CString("Page %d was left out: the spool file is not open."), m_pageCount - 1));
    FinishCurrent(m_spool.get());
    m_current = std::make_unique<HwpParagraph>();
    if (m_pageCount < 2) {
        m_current->hasCharShapes = 1;
    } else {
        m_current->noCharShapes = 1;
        m_current->hasCharShapes = 0;
    }
    m_current->flags = 2;
    m_current->startsPage = m_pageCount >= 2;
    m_current->charShapes.push_back(m_current->charShape);
    m_current->paraShape.columns = 1;
}

bool HwpDocument::Begin(const char* operation) {
    if (!m_current) {
        AddWarning(CString("An object was left out: no page was started (") + CString(operation) +
                   CString(")."));
        return false;
    }
    if (m_pageObjects >= kMaxPageObjects) {
        AddWarning(FormatString(CString("Page %d: an object past the %d a page can hold was left out."),
                                m_pageCount, static_cast<int>(kMaxPageObjects)));
        return false;
    }
    m_current->noCharShapes = 0;
    m_current->hasCharShapes = 1;
    return true;
}

void HwpDocument::Place(HwpObject& object) {
    auto counted = [this](int& counter) {
        if (counter < 65535)
            ++counter;
        else
            ++m_clamped;
        return counter;
    };
    object.serialNumber = counted(m_objects);
    if (object.code == HwpObject::kTable)
        static_cast<HwpTable&>(object).tableNumber = counted(m_tables);
    object.x = ClampPlace(object.x);
    object.y = ClampPlace(object.y);
    object.width = Clamp16(object.width);
    object.height = Clamp16(object.height);
    m_current->charCount += 4;
    ++m_pageObjects;
    if (object.code == HwpObject::kTable) {
        m_pageControls |= 4;
        ++m_tableCount;
    } else if (object.code == HwpObject::kPicture) {
        m_pageControls |= 8;
        m_pictures.push_back(std::make_unique<HwpImage>(static_cast<const HwpImage&>(object)));
    }
    object.Write(m_pageStream);
}

HwpTable& HwpDocument::ReusedTable(size_t cells) {
    HwpTable& table = m_reused;
    table.option = 0;
    // Resized through the spare cells, not by destroying and making cells:
    // their paragraphs keep their storage.
    while (table.cells.size() > cells) {
        m_spareCells.push_back(std::move(table.cells.back()));
        table.cells.pop_back();
    }
    while (table.cells.size() < cells) {
        if (m_spareCells.empty()) {
            table.cells.emplace_back();
        } else {
            table.cells.push_back(std::move(m_spareCells.back()));
            m_spareCells.pop_back();
        }
    }
    for (HwpTableCell& cell : table.cells) {
        std::vector<HwpParagraph> paragraphs = std::move(cell.paragraphs);
        cell = HwpTableCell{};
        cell.paragraphs = std::move(paragraphs);
    }
    return table;
}

HwpParagraph HwpDocument::NewCellParagraph(const HwpCellText& cell, int face, int lineSpacing) {
    HwpParagraph paragraph;
    paragraph.hasCharShapes = 1;
    paragraph.flags = 0;
    HwpCharShape& shape = paragraph.charShape;
    if (face > 255) {
        if (std::find(m_faceWarnings.begin(), m_faceWarnings.end(), cell.face) == m_faceWarnings.end()) {
            m_faceWarnings.push_back(cell.face);
            AddWarning(CString("The font \"") + cell.face +
                       CString("\" is past the file's 256 fonts and is written in \"") + m_faces[0] +
                       CString("\"."));
        }
        face = 0;
    }
    shape.faces.fill(std::max(face, 0));
    shape.spacings.fill(cell.spacing);
    shape.size = cell.size;
    shape.attributes = cell.style;
    shape.textColor = cell.textColor;
    shape.ratios.fill(std::clamp(cell.textWidth, 0, 255));
    paragraph.paraShape.columns = 1;
    paragraph.paraShape.alignment = cell.hAlign;
    paragraph.paraShape.lineSpacing = lineSpacing;
    paragraph.paraShape.leftMargin = Clamp16(cell.leftMargin);
    paragraph.paraShape.rightMargin = Clamp16(cell.rightMargin);
    paragraph.lineHeight = cell.size;
    return paragraph;
}

void HwpDocument::FillCell(HwpTableCell& out, const HwpCellText& cell, int face, int lineSpacing) {
    out.vAlign = cell.vAlign;
    out.borders = cell.borders;
    out.diagonal = cell.diagonal;
    out.backColor = cell.backColor;
    out.width = Clamp16(out.width);
    out.height = Clamp16(out.height);
    out.columnOffset = Clamp16(out.columnOffset);
    out.rowOffset = Clamp16(out.rowOffset);
    // One paragraph a line; an empty text and a final line feed give an
    // empty last line. A line too long for its count goes on in further
    // paragraphs.
    // Every paragraph is the same shape with its own text; the cell's
    // paragraphs keep their storage from the cell written before.
    const HwpParagraph shape = NewCellParagraph(cell, face, lineSpacing);
    const std::u16string_view text = cell.text.View();
    size_t start = 0, used = 0, line = 0;
    bool split = false;
    while (true) {
        const size_t end = text.find(u'\n', start);
        std::vector<uint16_t>& codes = m_lineCodes;
        HwpCodesOf(
            text.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start),
            codes, &m_lostCharacters);
        size_t at = 0;
        do {
            const size_t take = std::min(kMaxLineCodes, codes.size() - at);
            split = split || at > 0;
            HwpParagraph& paragraph =
                used < out.paragraphs.size() ? out.paragraphs[used] : out.paragraphs.emplace_back();
            ++used;
            paragraph = shape;
            paragraph.charShapes.push_back(paragraph.charShape);
            paragraph.text.assign(codes.begin() + static_cast<ptrdiff_t>(at),
                                  codes.begin() + static_cast<ptrdiff_t>(at + take));
            paragraph.charCount = shape.charCount + static_cast<int>(take);
            if (line < cell.lineRuns.size() && !cell.lineRuns[line].empty())
                ShapeRuns(paragraph, cell.lineRuns[line], at, take);
            at += take;
        } while (at < codes.size());
        if (end == std::u16string_view::npos)
            break;
        start = end + 1;
        ++line;
    }
    out.paragraphs.resize(used);
    out.paragraphs.front().paraShape.spaceBefore = Clamp16(cell.topMargin);
    out.paragraphs.back().paraShape.spaceAfter = Clamp16(cell.bottomMargin);
    if (split)
        AddWarning(FormatString(
            CString("Page %d: a text line too long for one paragraph goes on in the next."), m_pageCount));
}

void HwpDocument::ShapeRuns(HwpParagraph& paragraph, const std::vector<HwpTextRun>& runs, size_t at,
                            size_t count) {
    paragraph.charShapes.clear();
    paragraph.shapeStarts.clear();
    size_t runStart = 0;
    for (const HwpTextRun& run : runs) {
        const size_t runEnd = runStart + static_cast<size_t>(std::max(run.length, 0));
        const size_t from = std::max(runStart, at);
        runStart = runEnd;
        if (from >= runEnd || from >= at + count)
            continue;
        HwpCharShape shape = paragraph.charShape;
        const int face = FindFace(run.face);
        // A face past the 256 the file can name keeps the cell's.
        if (face >= 0 && face <= 255)
            shape.faces.fill(face);
        shape.size = run.size;
        shape.attributes = run.style;
        shape.textColor = run.textColor;
        shape.leadByte = 0;
        // The first characters before any run keep the cell's shape.
        if (paragraph.charShapes.empty() && from > at) {
            paragraph.charShapes.push_back(paragraph.charShape);
            paragraph.shapeStarts.push_back(0);
        }
        paragraph.charShapes.push_back(shape);
        paragraph.shapeStarts.push_back(static_cast<int>(from - at));
        paragraph.lineHeight = std::max(paragraph.lineHeight, run.size);
    }
    if (paragraph.charShapes.empty()) {
        paragraph.charShapes.push_back(paragraph.charShape);
        paragraph.shapeStarts.clear();
    }
}

void HwpDocument::RegisterRunFaces(const HwpCellText& cell) {
    for (const std::vector<HwpTextRun>& runs : cell.lineRuns)
        for (const HwpTextRun& run : runs)
            RegisterFace(run.face);
}

void HwpDocument::AddTextBox(int x, int y, int width, int height, const HwpCellText& cell) {
    const int face = RegisterFace(cell.face);
    RegisterRunFaces(cell);
    if (!Begin("AddItem"))
        return;
    HwpTable& table = ReusedTable(1);
    table.x = x;
    table.y = y;
    table.width = width;
    table.height = height;
    HwpTableCell& tableCell = table.cells.front();
    tableCell.width = width;
    tableCell.height = height;
    FillCell(tableCell, cell, face, cell.linePercent > 0 ? cell.linePercent : 90);
    Place(table);
}

void HwpDocument::AddImage(int x, int y, int width, int height, std::vector<uint8_t> jpeg) {
    if (!Begin("AddImage"))
        return;
    HwpImage image;
    image.x = x;
    image.y = y;
    image.width = width;
    image.height = height;
    image.pictureNumber = m_pictureCounter < 65535 ? ++m_pictureCounter : m_pictureCounter;
    image.extension = CString("jpg");
    image.storedName =
        FormatString(CString("%s%05d.%s"), CString("E$$"), image.pictureNumber - 1, image.extension);
    image.bytes = std::make_shared<const std::vector<uint8_t>>(std::move(jpeg));
    Place(image);
}

void HwpDocument::AddLine(int x, int y, int width, int height, int direction, int color) {
    if (!Begin("AddLine"))
        return;
    HwpLine line;
    line.x = x;
    line.y = y;
    line.width = width;
    line.height = height;
    line.direction = direction;
    line.color = color;
    Place(line);
}

namespace {

int CellLineSpacing(const HwpCellText& cell) {
    if (cell.linePercent > 0)
        return cell.linePercent;
    if (cell.lineSpace == 0 || cell.size == 0)
        return 100;
    const int c = cell.face == CString(u"맑은 고딕") ? 1 : 0;
    return platform::SaturatingCast<int>(
        std::trunc((cell.size + cell.lineSpace + c) / static_cast<double>(cell.size) * 100));
}

} // namespace

void HwpDocument::AddTable(const GridTable& grid) {
    for (GridCell* member : grid.cells) {
        RegisterFace(static_cast<HwpTextCell*>(member)->content.face);
        RegisterRunFaces(static_cast<HwpTextCell*>(member)->content);
    }
    if (!Begin("AddTable"))
        return;
    HwpTable& table = ReusedTable(grid.cells.size());
    table.x = grid.x;
    table.y = grid.y;
    table.width = grid.width;
    table.height = grid.height;
    for (size_t i = 0; i < grid.cells.size(); ++i) {
        const auto* cell = static_cast<HwpTextCell*>(grid.cells[i]);
        HwpTableCell& out = table.cells[i];
        out.columnOffset = cell->columnOffset;
        out.rowOffset = cell->rowOffset;
        out.width = cell->width;
        out.height = cell->height;
        FillCell(out, cell->content, FindFace(cell->content.face), CellLineSpacing(cell->content));
    }
    Place(table);
}

void HwpDocument::WriteHead(HwpStream& out) const {
    // Signature.
    out.Narrow(CString("HWP Document File V3.00 "), 24);
    out.Word(0x011A);
    out.Word(0x0302);
    out.Word(0x0504);
    // Document information block.
    out.Word(0);
    out.Word(0);
    // Paper kind 3 names A4, and a reader takes that size whatever the
    // lengths say: any other page is user-defined (0). A page wider than
    // high is the sheet turned, its lengths those of the upright sheet.
    const bool turned = m_setup.paperWidth > m_setup.paperLength;
    const int shortSide = turned ? m_setup.paperLength : m_setup.paperWidth;
    const int longSide = turned ? m_setup.paperWidth : m_setup.paperLength;
    const bool a4 = std::abs(shortSide - 595) <= 1 && std::abs(longSide - 842) <= 1;
    out.Byte(a4 ? 3 : 0);
    out.Byte(turned ? 1 : 0);
    for (int length : {longSide, shortSide, m_setup.topMargin, m_setup.bottomMargin, m_setup.leftMargin,
                       m_setup.rightMargin, 0, 0, 0})
        out.Units(length);
    out.Fill(0, 4);
    out.Byte(4);
    out.Fill(0, 43);
    out.Text(CString(), 24);
    out.Byte(0);
    out.Byte(0);
    out.Word(1);
    out.Word(1);
    out.Word(0);
    out.Units(0);
    out.Units(0);
    out.Units(3);
    out.Byte(41);
    out.Byte(0);
    for (int i = 0; i < 4; ++i)
        out.Units(0);
    out.Byte(0);
    out.Byte(0);
    out.Byte(1);
    out.Byte(0);
    out.Byte(0);
    out.Byte(1);
    out.Word(0);
    // Summary.
    const CString summary[9] = {CString(), CString(), CString("ZelReport4.0"),
                                m_date,    CString(), CString(),
                                CString(), CString(), CString()};
    for (const CString& text : summary)
        out.Text(text, 112);
    // Face names, the same list in every language slot.
    for (int slot = 0; slot < 7; ++slot) {
        out.Word(static_cast<int>(std::min<size_t>(m_faces.size(), 65535)));
        for (const CString& face : m_faces)
            out.FaceName(face, 40);
    }
    // Styles.
    const std::vector<HwpStyle> styles = Styles();
    out.Word(static_cast<int>(styles.size()));
    for (const HwpStyle& style : styles) {
        out.Name(CString(style.name), 20);
        style.charShape.Write(out);
        style.paraShape.Write(out);
    }
}

void HwpDocument::WriteTail(HwpStream& out) {
    FinishCurrent(&out);
    WriteEndMark(out);
    for (const std::unique_ptr<HwpImage>& picture : m_pictures) {
        out.Dword(1);
        out.Dword(static_cast<uint32_t>(picture->bytes->size() + 32));
        out.Narrow(picture->storedName, 12);
        out.Fill(0, 5);
        out.Narrow(picture->extension, 7);
        out.Fill(0, 8);
        out.Bytes(picture->bytes->data(), picture->bytes->size());
    }
    out.Dword(6);
    out.Dword(316);
    out.Dword(1);
    out.Byte(6);
    out.Fill(0, 282);
    out.Byte(16);
    out.Fill(0, 30);
    for (int i = 0; i < m_tableCount; ++i) {
        out.Fill(0, 7);
        out.Byte(1);
    }
    out.Fill(0, 14);
}

namespace {

CString CharacterText(char32_t c) {
    std::u16string units;
    platform::AppendCodePoint(units, c);
    return CString(units);
}

} // namespace

void HwpDocument::AddSaveWarnings() {
    if (m_farPlaces)
        AddWarning(FormatString(CString("%d places farther than 1,310 pt from the margins, the farthest a "
                                        "HWP 3.0 file places an object, were set at 1,310 pt."),
                                m_farPlaces));
    if (m_clamped)
        AddWarning(FormatString(
            CString("%d lengths or numbers past the file's 16-bit fields were cut to fit."), m_clamped));
    if (m_lostCharacters.empty())
        return;
    // Once for the document, each character named once, in the order met.
    constexpr size_t kNamed = 24;
    CString named;
    for (size_t i = 0; i < m_lostCharacters.size() && i < kNamed; ++i) {
        const char32_t c = m_lostCharacters[i];
        if (i > 0)
            named += CString(", ");
        named += FormatString(CString("\"%s\" (U+%04X)"), CharacterText(c), static_cast<unsigned>(c));
    }
    if (m_lostCharacters.size() > kNamed)
        named += FormatString(CString(" and %d more"), static_cast<int>(m_lostCharacters.size() - kNamed));
    AddWarning(CString("The HWP 3.0 character set has no place for ") + named +
               CString(": they are written as \"?\"."));
    m_lostCharacters.clear();
}

int HwpDocument::TrySave(const HwpStream::Sink& sink) {
    // The pages of an opened target are there already.
    if (m_direct)
        return EINVAL;
    HwpStream out(sink);
    WriteHead(out);
    // The spooled pages, read back in blocks.
    if (m_spool) {
        if (const int err = m_spool->Flush())
            return err;
        if (platform::TryReadRange(m_spoolFd, 0, m_spool->GetCount(), [&out](const uint8_t* data, size_t n) {
                out.Bytes(data, n);
                return out.GetError();
            }) != 0)
            return out.GetError() ? out.GetError() : EIO;
    }
    WriteTail(out);
    m_clamped += out.GetClamped() + (m_spool ? m_spool->GetClamped() : 0);
    AddSaveWarnings();
    return out.Flush();
}

int HwpDocument::MoveInTarget(uint64_t from, uint64_t to, uint64_t count) {
    // In pieces, from the end when the bytes move on, so that none is
    // overwritten before it is read.
    constexpr uint64_t kPiece = uint64_t{1} << 20;
    std::vector<uint8_t> piece(static_cast<size_t>(std::min(count, kPiece)));
    for (uint64_t done = 0; done < count;) {
        const uint64_t take = std::min(kPiece, count - done);
        const uint64_t at = to > from ? count - done - take : done;
        if (const int err = m_target.readAt(from + at, piece.data(), static_cast<size_t>(take)))
            return err;
        if (const int err = m_target.writeAt(to + at, piece.data(), static_cast<size_t>(take)))
            return err;
        done += take;
    }
    return 0;
}

int HwpDocument::TrySave() {
    if (!m_direct)
        return EINVAL;
    if (const int err = m_spool->Flush())
        return err;
    // The head as it is now, with every face the pages brought.
    HwpStream head;
    WriteHead(head);
    const uint64_t headLength = head.Held().size();
    if (!m_bodyPlaced)
        PlaceBody();
    const uint64_t bodyLength = m_bodyAt - m_bodyStart;
    if (m_bodyStart != headLength && bodyLength > 0)
        if (const int err = MoveInTarget(m_bodyStart, headLength, bodyLength))
            return err;
    uint64_t at = headLength + bodyLength;
    HwpStream out([this, &at](const uint8_t* data, size_t count) {
        const int err = m_target.writeAt(at, data, count);
        at += count;
        return err;
    });
    WriteTail(out);
    m_clamped += head.GetClamped() + out.GetClamped() + m_spool->GetClamped();
    AddSaveWarnings();
    if (const int err = out.Flush())
        return err;
    // The head last, at the start of the file.
    return m_target.writeAt(0, head.Held().data(), head.Held().size());
}
