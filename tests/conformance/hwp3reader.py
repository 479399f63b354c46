"""A reader of HWP 3.0 files, written from the format's description: the
document information block, the face-name lists, and the paragraph list
with its character shapes, paragraph shapes and special characters (tables
with their cells and cell paragraphs, pictures, lines), and the embedded
pictures after it.

    doc = hwp3reader.read(path)
    doc.paper            (kind, orientation, length, width, top, bottom, left, right) in points
    doc.faces            the first language slot's face names
    doc.tables           every table: x, y, width, height (points), cells
    cell.paragraphs      each with text, char (size, face, attributes, colour, spacings, ratios),
                         chars (the character shapes) and char_starts (where each begins)
                         and para (left, right, indent, line_spacing, alignment)
    doc.lines, doc.pictures, doc.picture_blocks
    table_problems(table)  what in a table record disagrees with the format

Lengths in the file are 1/1800 inch; they are given here in points.
"""

import struct
import zlib

HU_PER_POINT = 25.0
# The palette of text, line and cell colours, by index: 0x00BBGGRR.
PALETTE = [0x000000, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF]
PALETTE_NAMES = ["black", "blue", "green", "cyan", "red", "magenta", "yellow", "white"]


class FormatError(Exception):
    pass


class Reader:
    def __init__(self, data, at=0):
        self.data = data
        self.at = at

    def take(self, n):
        if self.at + n > len(self.data):
            raise FormatError("the file ends inside a record at %d" % self.at)
        chunk = self.data[self.at:self.at + n]
        self.at += n
        return chunk

    def byte(self):
        return self.take(1)[0]

    def sbyte(self):
        return struct.unpack("<b", self.take(1))[0]

    def word(self):
        return struct.unpack("<H", self.take(2))[0]

    def sword(self):
        return struct.unpack("<h", self.take(2))[0]

    def dword(self):
        return struct.unpack("<I", self.take(4))[0]

    # A place (from its anchor) is a signed length, a size an unsigned one:
    # a paper 1,652 pt long is 41,300 units.
    def hu(self):
        return self.sword() / HU_PER_POINT

    def size(self):
        return self.word() / HU_PER_POINT


_INITIAL = [None, None] + list(range(19))
_MEDIAL = {3: 0, 4: 1, 5: 2, 6: 3, 7: 4, 10: 5, 11: 6, 12: 7, 13: 8, 14: 9, 15: 10, 18: 11, 19: 12, 20: 13,
           21: 14, 22: 15, 23: 16, 26: 17, 27: 18, 28: 19, 29: 20}
_FINAL = {1: 0}
_FINAL.update({t: t - 1 for t in range(2, 18)})
_FINAL.update({t: t - 2 for t in range(19, 30)})


def johab(code):
    """The character of a 16-bit HWP code: ASCII below 0x80, a Hangul
    syllable in the combination code, else U+FFFD."""
    if code < 0x80:
        return chr(code)
    i, m, f = (code >> 10) & 31, (code >> 5) & 31, code & 31
    if code & 0x8000 and i < len(_INITIAL) and _INITIAL[i] is not None and m in _MEDIAL and f in _FINAL:
        return chr(0xAC00 + (_INITIAL[i] * 21 + _MEDIAL[m]) * 28 + _FINAL[f])
    return "\ufffd"


def face_name(raw):
    """A face name field: one byte an ASCII letter, two bytes (high first)
    any other character, up to the first zero."""
    out, i = [], 0
    while i < len(raw) and raw[i]:
        if raw[i] < 0x80:
            out.append(chr(raw[i]))
            i += 1
        else:
            out.append(johab(raw[i] << 8 | (raw[i + 1] if i + 1 < len(raw) else 0)))
            i += 2
    return "".join(out)


class CharShape:
    def __init__(self, r):
        self.size = r.word() / HU_PER_POINT
        self.faces = list(r.take(7))
        self.ratios = list(r.take(7))
        self.spacings = [b - 256 if b > 127 else b for b in r.take(7)]
        self.shade_colour = r.byte()
        self.colour = r.byte()
        self.shade = r.byte()
        self.attributes = r.byte()
        r.take(4)

    italic = property(lambda self: bool(self.attributes & 1))
    bold = property(lambda self: bool(self.attributes & 2))
    underline = property(lambda self: bool(self.attributes & 4))


class ParaShape:
    def __init__(self, r):
        self.left = r.hu()
        self.right = r.hu()
        self.indent = r.hu()
        self.line_spacing = r.word()
        self.space_after = r.hu()
        self.condense = r.byte()
        self.alignment = r.byte()
        r.take(160)
        self.columns = r.byte()
        self.column_line = r.byte()
        self.column_gap = r.hu()
        r.take(4)
        self.shade = r.byte()
        r.take(2)
        self.space_before = r.hu()
        r.take(2)


class Paragraph:
    def __init__(self):
        self.text = ""
        self.char = None
        self.para = None
        self.chars = []
        # Where each of chars begins among the paragraph's characters.
        self.char_starts = []
        self.objects = []


class Cell:
    def __init__(self, r):
        r.take(2)
        self.back = r.word()
        self.column_offset, self.row_offset, self.width = r.hu(), r.hu(), r.size()
        self.height, self.text_height, self.cell_height = r.size(), r.size(), r.size()
        self.flag, self.changed, self.used = r.byte(), r.byte(), r.byte()
        self.valign = r.byte()
        self.borders = list(r.take(4))  # left, right, top, bottom
        self.shade = r.byte()
        self.diagonal = r.byte()
        self.protect = r.byte()
        self.paragraphs = []

    @property
    def text(self):
        return "\n".join(p.text for p in self.paragraphs)


class Box:
    """The part every box (table, picture) begins with."""

    def __init__(self, r, code):
        self.code = code
        # Where the record starts in the file, its code word included.
        self.offset = r.at - 2
        r.take(4)
        if r.word() != code:
            raise FormatError("a box's code does not repeat at %d" % (r.at - 2))
        r.take(8)
        self.anchor, self.text_flow = r.byte(), r.byte()
        self.x, self.y = r.hu(), r.hu()
        self.option = r.word()
        r.word()
        self.outer = [r.hu() for _ in range(4)]
        r.take(8)
        self.inner = [r.hu() for _ in range(4)]
        self.width, self.height = r.size(), r.size()
        self.caption_size = (r.size(), r.size())
        r.take(2)
        self.total = (r.size(), r.size())
        r.take(4)
        r.take(2)
        self.page_x, self.page_y = r.hu(), r.hu()
        r.take(6)


class Document:
    def __init__(self):
        self.paper = None
        self.faces = []
        self.styles = []
        self.paragraphs = []
        self.tables = []
        self.pictures = []
        self.lines = []
        self.picture_blocks = []

    def cells(self):
        for table in self.tables:
            for cell in table.cells:
                yield table, cell

    def cell_with(self, marker):
        """The table and cell whose text holds the marker, or (None, None)."""
        for table, cell in self.cells():
            if marker in cell.text:
                return table, cell
        return None, None

    def face(self, index):
        return self.faces[index] if 0 <= index < len(self.faces) else None


def _paragraph_list(r, doc):
    out = []
    while True:
        p = _paragraph(r, doc)
        if p is None:
            return out
        out.append(p)


def _paragraph(r, doc):
    reuse = r.byte()
    count = r.word()
    lines = r.word()
    has_chars = r.byte()
    r.byte()  # flags
    r.take(4)  # control mask
    r.byte()
    char = CharShape(r)
    if count == 0:
        return None
    p = Paragraph()
    p.char = char
    p.count = count
    p.has_chars = has_chars
    if not reuse:
        p.para = ParaShape(r)
    r.take(14 * lines)
    if has_chars:
        # A flag a character: a shape of its own follows, or the one
        # before holds on.
        for i in range(count):
            if r.byte() != 1:
                p.chars.append(CharShape(r))
                p.char_starts.append(i)
    text = []
    seen = 0
    while seen < count:
        code = r.word()
        seen += 1
        if code == 13:
            break
        if code == 10:
            p.objects.append(_table(r, doc))
            seen += 3
        elif code == 11:
            p.objects.append(_picture(r, doc))
            seen += 3
        elif code == 14:
            p.objects.append(_line(r, doc))
            seen += 3
        elif code < 32 and code not in (9,):
            raise FormatError("special character %d at %d is not read here" % (code, r.at - 2))
        else:
            text.append(johab(code))
    p.text = "".join(text)
    # The count takes the paragraph's end, each character and four for each
    # box: a count that does not add up leaves the reader inside the text.
    p.counted = seen
    return p


def _table(r, doc):
    box = Box(r, 10)
    box.serial = r.word()
    r.take(2)
    box.number = r.word()
    box.kind = r.word()
    n = r.word()
    r.take(2)
    box.cells = [Cell(r) for _ in range(n)]
    for cell in box.cells:
        cell.paragraphs = _paragraph_list(r, doc)
    box.caption = _paragraph_list(r, doc)
    box.end = r.at
    doc.tables.append(box)
    return box


def _picture(r, doc):
    box = Box(r, 11)
    r.take(2)
    box.kind = r.byte()
    r.take(8)
    box.name = r.take(255).split(b"\0")[0].decode("latin-1")
    r.take(10)
    box.caption = _paragraph_list(r, doc)
    doc.pictures.append(box)
    return box


class Line:
    pass


def _line(r, doc):
    line = Line()
    r.take(4)
    if r.word() != 14:
        raise FormatError("a line's code does not repeat at %d" % (r.at - 2))
    r.take(8)
    r.byte(), r.byte()
    line.x, line.y = r.hu(), r.hu()
    r.take(2)
    r.word()
    r.take(24)
    line.width, line.height = r.size(), r.size()
    r.take(24)
    line.points = [r.hu() for _ in range(4)]
    line.kind, line.thickness = r.word(), r.word()
    line.colour = r.word()
    doc.lines.append(line)
    return line


def read(path):
    data = open(path, "rb").read()
    if not data.startswith(b"HWP Document File V3.00"):
        raise FormatError("not an HWP 3.0 file")
    doc = Document()
    r = Reader(data, 30)
    r.take(4)
    kind, orientation = r.byte(), r.byte()
    lengths = [r.size() for _ in range(9)]
    doc.paper = (kind, orientation) + tuple(lengths[:6])
    r.at = 30 + 124
    compressed = r.byte()
    r.byte()
    info = r.word()
    r.at = 30 + 128 + 1008 + info
    if compressed:
        data = data[:r.at] + zlib.decompressobj(-15).decompress(data[r.at:])
        r = Reader(data, r.at)
    for slot in range(7):
        names = [face_name(r.take(40)) for _ in range(r.word())]
        if slot == 0:
            doc.faces = names
    for _ in range(r.word()):
        r.take(20)
        doc.styles.append((CharShape(r), ParaShape(r)))
    doc.paragraphs = _paragraph_list(r, doc)
    while r.at + 8 <= len(data):
        kind, size = struct.unpack("<II", data[r.at:r.at + 8])
        if kind != 1 or size < 32 or r.at + 8 + size > len(data):
            break
        name = data[r.at + 8:r.at + 20].split(b"\0")[0].decode("latin-1")
        doc.picture_blocks.append((name, data[r.at + 40:r.at + 8 + size]))
        r.at += 8 + size
    return doc


def table_problems(table):
    """What in one table record disagrees with the format's description:
    the kind (0 a table, 1 a text box of one cell), the box's sizes, its
    cells (each inside the box, none over another, together covering it,
    its three heights one, at least one paragraph, each paragraph's count
    adding up) and the caption list. An empty list when all agree."""
    problems = []
    where = "table %d at %d" % (table.number, table.offset)
    if table.kind not in (0, 1):
        problems.append("%s: kind %d" % (where, table.kind))
    if table.kind == 1 and len(table.cells) != 1:
        problems.append("%s: a text box of %d cells" % (where, len(table.cells)))
    if table.total != (table.width, table.height) or any(table.outer):
        problems.append("%s: total %s, box %s, outer margins %s" %
                        (where, table.total, (table.width, table.height), table.outer))
    if any(table.caption_size) or any(p.text for p in table.caption):
        problems.append("%s: a caption" % where)
    area = 0.0
    boxes = []
    for index, cell in enumerate(table.cells):
        box = (cell.column_offset, cell.row_offset, cell.column_offset + cell.width, cell.row_offset + cell.height)
        name = "%s cell %d" % (where, index)
        if box[0] < 0 or box[1] < 0 or box[2] > table.width + 0.04 or box[3] > table.height + 0.04:
            problems.append("%s: %s outside the box %s" % (name, box, (table.width, table.height)))
        if cell.width <= 0 or cell.height <= 0:
            problems.append("%s: size %s" % (name, (cell.width, cell.height)))
        if not cell.height == cell.text_height == cell.cell_height:
            problems.append("%s: heights %s" % (name, (cell.height, cell.text_height, cell.cell_height)))
        if not cell.paragraphs:
            problems.append("%s: no paragraph" % name)
        for p in cell.paragraphs:
            if p.counted != p.count or p.count != len(p.text) + 1 + 4 * len(p.objects):
                problems.append("%s: paragraph count %d for %r" % (name, p.count, p.text))
        for other in boxes:
            if box[0] < other[2] and other[0] < box[2] and box[1] < other[3] and other[1] < box[3]:
                problems.append("%s: %s over %s" % (name, box, other))
        boxes.append(box)
        area += cell.width * cell.height
    if table.cells and abs(area - table.width * table.height) > 1:
        problems.append("%s: the cells cover %.1f of %.1f" % (where, area, table.width * table.height))
    return problems
