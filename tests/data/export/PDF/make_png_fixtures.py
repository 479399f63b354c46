#!/usr/bin/env python3
"""Writes the PNG fixtures of the PDF library's tests: small pictures of
every colour type, bit depth, transparency and interlacing the PDF image
code handles, and a corpus of damaged files. Only zlib and struct are used,
so the pictures do not depend on an image library. Run it from this folder;
the files are kept in the repository."""

import os
import struct
import zlib

W, H = 16, 12


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def ihdr(w, h, depth, ctype, interlace=0):
    return chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, ctype, 0, 0, interlace))


SIG = b"\x89PNG\r\n\x1a\n"


def samples_per_pixel(ctype):
    return {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[ctype]


def pack_row(values, depth):
    """Packs one row of sample values at the bit depth."""
    if depth == 8:
        return bytes(values)
    if depth == 16:
        return b"".join(struct.pack(">H", v) for v in values)
    out, acc, bits = bytearray(), 0, 0
    for v in values:
        acc = (acc << depth) | v
        bits += depth
        if bits == 8:
            out.append(acc)
            acc, bits = 0, 0
    if bits:
        out.append(acc << (8 - bits))
    return bytes(out)


def pixel(x, y, ctype, depth):
    """A fixed pattern: every picture of one kind has the same pixels."""
    top = (1 << depth) - 1
    if ctype == 3:
        return [(x + y * 3) % (1 << min(depth, 3))]
    grey = (x * 37 + y * 11) % (top + 1)
    if ctype == 0:
        return [grey]
    if ctype == 4:
        return [grey, (x * 16 + y * 7) % (top + 1)]
    rgb = [(x * 29) % (top + 1), (y * 53) % (top + 1), ((x + y) * 17) % (top + 1)]
    if ctype == 2:
        return rgb
    return rgb + [(x * 16 + y * 9) % (top + 1)]


def scanlines(w, h, ctype, depth, rows=None, filter_byte=None):
    raw = bytearray()
    for y in rows if rows is not None else range(h):
        values = []
        for x in range(w):
            values += pixel(x, y, ctype, depth)
        line = pack_row(values, depth)
        # Sub filter on odd rows so the decoder's filters are exercised.
        f = filter_byte if filter_byte is not None else (1 if y % 2 else 0)
        if f == 1:
            bpp = max(1, samples_per_pixel(ctype) * depth // 8)
            line = bytes((line[i] - (line[i - bpp] if i >= bpp else 0)) & 0xFF for i in range(len(line)))
        raw += bytes([f]) + line
    return bytes(raw)


ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def interlaced_scanlines(w, h, ctype, depth):
    raw = bytearray()
    for x0, y0, dx, dy in ADAM7:
        xs = list(range(x0, w, dx))
        ys = list(range(y0, h, dy))
        if not xs or not ys:
            continue
        for y in ys:
            values = []
            for x in xs:
                values += pixel(x, y, ctype, depth)
            raw += b"\x00" + pack_row(values, depth)
    return bytes(raw)


def palette(n):
    return chunk(b"PLTE", bytes(v for i in range(n) for v in ((i * 40) % 256, (i * 90) % 256, (255 - i * 30) % 256)))


def png(ctype, depth, extra=b"", interlace=0, w=W, h=H, plte=None):
    data = interlaced_scanlines(w, h, ctype, depth) if interlace else scanlines(w, h, ctype, depth)
    out = SIG + ihdr(w, h, depth, ctype, interlace)
    # A palette's transparency follows the palette.
    if ctype == 3:
        out += (plte if plte is not None else palette(8)) + extra
    else:
        out += extra
    return out + chunk(b"IDAT", zlib.compress(data, 9)) + chunk(b"IEND", b"")


def trns(data):
    return chunk(b"tRNS", data)


GOOD = {
    "grey8.png": png(0, 8),
    "grey4.png": png(0, 4),
    "grey8_trns.png": png(0, 8, trns(struct.pack(">H", 0))),
    "grey16.png": png(0, 16),
    "grey16_trns.png": png(0, 16, trns(struct.pack(">H", 0))),
    "greyalpha8.png": png(4, 8),
    "rgb8.png": png(2, 8),
    "rgb8_gamma.png": png(2, 8, chunk(b"gAMA", struct.pack(">I", 45455))),
    "rgb8_srgb.png": png(2, 8, chunk(b"sRGB", b"\x00") + chunk(b"pHYs", struct.pack(">IIB", 2835, 2835, 1))),
    "rgb16.png": png(2, 16),
    "rgb16_trns.png": png(2, 16, trns(struct.pack(">HHH", 0, 0, 0))),
    "rgba8.png": png(6, 8),
    "rgba16.png": png(6, 16),
    "palette8.png": png(3, 8),
    "palette2.png": png(3, 2, plte=palette(4)),
    "palette_one_transparent.png": png(3, 8, trns(bytes([255, 255, 255, 255, 255, 0]))),
    "palette_two_transparent.png": png(3, 8, trns(bytes([0, 255, 255, 0]))),
    "palette_alpha.png": png(3, 8, trns(bytes([255, 128, 0]))),
    "rgb8_interlaced.png": png(2, 8, interlace=1),
    "palette8_interlaced.png": png(3, 8, interlace=1),
    "grey2_interlaced.png": png(0, 2, interlace=1, w=13, h=9),
}


def crc_broken(data, kind):
    at = data.index(kind) + 4
    length = struct.unpack(">I", data[at - 8:at - 4])[0]
    crc_at = at + length
    return data[:crc_at] + bytes([data[crc_at] ^ 0xFF]) + data[crc_at + 1:]


def with_idat(raw, ctype=2, depth=8, w=W, h=H, compress=True):
    return SIG + ihdr(w, h, depth, ctype) + chunk(b"IDAT", zlib.compress(raw) if compress else raw) + chunk(b"IEND", b"")


base = GOOD["rgb8.png"]
MALFORMED = {
    "empty.png": b"",
    "signature_only.png": SIG,
    "not_a_png.png": b"GIF89a not a picture at all",
    "truncated_in_idat.png": base[: base.index(b"IDAT") + 20],
    "truncated_in_header.png": base[:20],
    "idat_crc.png": crc_broken(base, b"IDAT"),
    "ihdr_crc.png": crc_broken(base, b"IHDR"),
    "no_iend.png": base[: base.index(b"IEND") - 4],
    "huge_dimensions.png": with_idat(b"\x00" * 10, w=100000, h=100000),
    "wide_and_short.png": with_idat(b"\x00" * 10, w=30000, h=30000),
    "zero_width.png": with_idat(b"", w=0, h=5),
    "bad_filter.png": with_idat(scanlines(W, H, 2, 8, filter_byte=7)),
    "bad_zlib.png": with_idat(b"\x78\x9c\xff\xff\xff\xff garbage", compress=False),
    "short_data.png": with_idat(scanlines(W, 3, 2, 8)),
    "long_data.png": with_idat(scanlines(W, H, 2, 8) + b"\x00" * 4000),
    "length_huge.png": SIG + ihdr(W, H, 8, 2) + struct.pack(">I", 0x7FFFFFF0) + b"IDAT" + b"\x00" * 16,
    "length_negative.png": SIG + ihdr(W, H, 8, 2) + struct.pack(">I", 0x80000010) + b"IDAT" + b"\x00" * 16,
    "chunk_type_digits.png": SIG + ihdr(W, H, 8, 2) + chunk(b"1234", b"xx") + base[base.index(b"IDAT") - 4:],
    "no_ihdr.png": SIG + base[base.index(b"IDAT") - 4:],
    "two_ihdr.png": SIG + ihdr(W, H, 8, 2) + base[8:],
    "bad_depth.png": with_idat(b"\x00" * 40, depth=3, ctype=0),
    "bad_colour_type.png": with_idat(b"\x00" * 40, depth=8, ctype=5),
    "palette_missing.png": SIG + ihdr(W, H, 8, 3) + chunk(b"IDAT", zlib.compress(scanlines(W, H, 3, 8))) + chunk(b"IEND", b""),
    "palette_too_long.png": png(3, 8, plte=chunk(b"PLTE", bytes(3 * 300))),
    "palette_empty.png": png(3, 8, plte=chunk(b"PLTE", b"")),
    "palette_index_out_of_range.png": png(3, 8, plte=palette(2)),
    "trns_longer_than_palette.png": png(3, 8, trns(bytes(200))),
    "trns_short_for_rgb.png": png(2, 8, trns(b"\x00")),
    "srgb_bad_intent.png": png(2, 8, chunk(b"sRGB", b"\x09")),
    "gama_zero.png": png(2, 8, chunk(b"gAMA", struct.pack(">I", 0))),
    "chrm_zero.png": png(2, 8, chunk(b"cHRM", bytes(32))),
    "phys_zero.png": png(2, 8, chunk(b"pHYs", bytes(9))),
    "iccp_garbage.png": png(2, 8, chunk(b"iCCP", b"name\x00\x00" + b"\xff" * 40)),
    "interlaced_short.png": SIG + ihdr(W, H, 8, 2, 1) + chunk(b"IDAT", zlib.compress(b"\x00" * 20)) + chunk(b"IEND", b""),
    "garbage_after_iend.png": base + b"\x00\x01\x02 trailing bytes",
}


def main():
    os.makedirs("malformed", exist_ok=True)
    for name, data in GOOD.items():
        with open(name, "wb") as f:
            f.write(data)
    for name, data in MALFORMED.items():
        with open(os.path.join("malformed", name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
