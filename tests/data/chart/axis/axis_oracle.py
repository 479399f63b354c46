#!/usr/bin/env python3
"""What the axes of a chart frame should show, worked out from the chart's
inputs alone: the data table, the axis settings and the plot rectangle the
layout chose.

For every value axis: the scale (ends, step, interval count), the label
texts with their number masks, where each label, tick mark and grid line
lies. For the category axis: the names it labels and where their slots,
marks and grid lines lie. The rules are the chart's own, stated here in
the terms a reader of a chart knows them:

- An automatic step is 1, 2 or 5 times a power of ten, the smallest that
  covers the range in at most ten intervals; whole-number axes take the
  next whole step. A range of nothing takes the step 1.
- An axis that starts at zero pulls the nearer end of a one-signed range
  to 0. An automatic maximum that falls on a step gets one step of
  headroom, unless the definition gives a maximum. Automatic ends move
  outwards onto the step grid; without zero start an automatic minimum
  keeps a step of room below the data: a positive minimum off the grid
  drops to the grid value below the one under it (not below 0 on that
  account), and one step more when the step reaches the data minimum.
- Labels stand at the grid values from the first label value on, and at a
  given end that is off that grid; at most 100 intervals are labelled.
- A label's text is its value rounded half up to seven decimals without
  trailing zeros (or the category's name), put through the axis' label
  expression and then its number mask.
- Values map linearly onto the plot: the maximum at the top (vertical
  axes) or right (horizontal axes). A radar's value axis runs from the
  plot's centre up half the plot's smaller side; a box chart's along the
  box's front upright edge, from corner 1 (minimum) to corner 0.
- Labels stand centred on their ticks (on an upright axis label alignment
  0 puts them half a label higher, 2 half a label lower); category labels
  centred in their slots; vertical value labels end one gap (chart width /
  50) left of the axis.
- A grid line runs across the plot at every tick and slot boundary; a
  chart with depth draws it on its back wall, moved by the depth; a box
  chart draws it on the box's two walls at every tick between the floor
  and the top; a radar draws a ring through every tick after the first.
- Tick marks: type 0 inside the plot, 1 outside, 2 across the axis, 3
  none; a major mark is chart width / 100 long on value axes and chart
  height / 100 on the category axis, a minor mark half that.

Input: a JSON file (argument 1), a list of frames as the test writes them.
Output, per frame:
  frame <name>
  scale <axis> <min> <max> <step> <intervals>
  label <axis> <x|y|-> <along|-> <across kind> <across|-> <text as JSON>
  mark <axis> major|minor <x|y> <along> <from|-> <to|->
  grid <x1> <y1> <x2> <y2>
  ring <cx> <cy> <radius> <corners>
  end
and last "checked <frames> frames". Coordinates are those drawn: chart
units moved by the frame's origin. A frame whose settings need a rule this
script does not know makes it fail rather than guess.
"""

import json
import math
import os
import re
import sys
from decimal import ROUND_HALF_UP, Decimal

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from box_corners import box_corners  # noqa: E402

MAX_INTERVALS = 100


class NoRule(Exception):
    pass


def number(text):
    """A definition text as a number: a plain decimal, or 0."""
    text = text.strip()
    if not text:
        return 0.0
    try:
        value = float(text)
    except ValueError:
        raise NoRule("the text %r is not a plain number" % text)
    return value if math.isfinite(value) else 0.0


def value_text(v):
    """The text of a computed value: half up to seven decimals, no trailing zeros."""
    d = Decimal(repr(v)).quantize(Decimal("1e-7"), rounding=ROUND_HALF_UP)
    if d == 0:
        return "0"
    text = format(d, "f")
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return text


def apply_mask(text, mask):
    """A number mask: literal text around one digit pattern of '#', '0', ','
    and '.', rounding half up to the decimals it shows."""
    if not mask:
        return text
    if any(c in mask for c in "@MDYJHS^") or "krnum" in mask or "krphone" in mask:
        raise NoRule("mask %r is not a plain digit pattern" % mask)
    first = min(i for i, c in enumerate(mask) if c in "#0,.")
    last = max(i for i, c in enumerate(mask) if c in "#0,.")
    prefix, pattern, suffix = mask[:first], mask[first : last + 1], mask[last + 1 :]
    if any(c not in "#0,." for c in pattern) or any(c in "#0,." for c in prefix + suffix):
        raise NoRule("mask %r has more than one pattern" % mask)
    whole, _, fraction = pattern.partition(".")
    if "," in fraction or any(c != "#" for c in fraction.lstrip("0")):
        raise NoRule("mask %r has an unusual fraction" % mask)
    value = Decimal(text)
    if value < 0 and prefix:
        raise NoRule("a negative value under a prefixed mask")
    shown = value.quantize(Decimal(1).scaleb(-len(fraction)), rounding=ROUND_HALF_UP)
    digits = format(abs(shown), "f")
    int_part, _, frac_part = digits.partition(".")
    required = len(fraction) - len(fraction.lstrip("0"))
    while len(frac_part) > required and frac_part.endswith("0"):
        frac_part = frac_part[:-1]
    min_int = whole.replace(",", "").count("0")
    int_part = int_part.lstrip("0")
    int_part = int_part.rjust(min_int, "0")
    if "," in whole:
        size = len(whole) - whole.rindex(",") - 1
        groups = []
        while len(int_part) > size:
            groups.insert(0, int_part[-size:])
            int_part = int_part[:-size]
        int_part = ",".join([int_part] + groups) if int_part else ",".join(groups)
    body = int_part + ("." + frac_part if frac_part else "")
    sign = "-" if value < 0 else ""
    return sign + prefix + body + suffix


def apply_expression(text, expression, kind, mask):
    """The label expressions this script knows: "this() * k" on a value,
    whose number text is left to the mask after it, and "this() + 'x'" on
    a name."""
    if not expression:
        return text
    times = re.fullmatch(r"\s*this\(\)\s*\*\s*([0-9]+(\.[0-9]+)?)\s*", expression)
    if times and kind == "NUMBER" and mask:
        return format(Decimal(text) * Decimal(times.group(1)), "f")
    suffix = re.fullmatch(r"\s*this\(\)\s*\+\s*'([^'\\]*)'\s*", expression)
    if suffix and kind == "STRING":
        return text + suffix.group(1)
    raise NoRule("the label expression %r" % expression)


def label_text(text, axis, kind):
    shown = apply_expression(text, axis["labelexpression"], kind, axis["labelformat"])
    return apply_mask(shown, axis["labelformat"])


def on_grid(v, step):
    q = v / step
    return abs(q - round(q)) <= 1e-9 * max(1.0, abs(q))


def automatic_step(rng, whole_numbers):
    if rng <= 0:
        return None
    k = int(math.floor(math.log10(rng))) - 2
    while True:
        for m in (1, 2, 5):
            step = m * 10.0**k
            if math.ceil(rng / step - 1e-9) <= 10:
                return float(math.ceil(step)) if whole_numbers else step
        k += 1


def value_scale(lo_data, hi_data, a):
    """(min, max, step, label values) of a value axis."""
    given_max = number(a["rangemax"])
    given_min = number(a["rangemin"])
    hi = hi_data if a["automax"] and hi_data is not None else given_max
    lo = lo_data if a["automin"] and lo_data is not None else given_min
    if a["zerostart"] and hi * lo > 0:
        if hi > 0:
            lo = 0.0
        else:
            hi = 0.0
    if lo > hi:
        raise NoRule("ends given the wrong way round")
    step = number(a["majorincrement"])
    minor = number(a["minorincrement"])
    if step < 0:
        step = 0.0
    if step == 0:
        step = automatic_step(hi - lo, a["isonlyint"])
        if step is None:
            step = 1.0
            if not a["automax"]:
                hi = 10.0
            if not a["automin"]:
                lo = 0.0
            if hi - lo > 10:
                raise NoRule("a fallback range wider than ten")
    if minor > step:
        minor = 0.0
    if minor and not on_grid(step, minor):
        raise NoRule("a minor step that does not divide the step")
    data_min = lo
    if not (hi == 0 and lo < 0) and on_grid(hi, step) and given_max == 0:
        hi += step
    if a["automax"]:
        hi = math.ceil(hi / step - 1e-9) * step
    if a["automin"]:
        q = lo / step
        if on_grid(lo, step):
            k = round(q)
        else:
            k = math.floor(q) - (1 if q > 0 else 0)
            if lo > 0:
                k = max(k, 0)
        lo = k * step
        if not a["zerostart"] and step >= data_min:
            lo -= step
    first, last = lo, hi
    intervals = (last - first) / step
    if intervals > MAX_INTERVALS + 1e-9:
        step = (last - first) / MAX_INTERVALS
        intervals = MAX_INTERVALS
    values = [first + i * step for i in range(int(math.floor(intervals + 1e-7)) + 1)]
    if values[-1] < hi - 1e-7 * step:
        values.append(hi)
    minors = []
    if minor:
        n = int(math.floor((hi - lo) / minor + 1e-7))
        minors = [lo + i * minor for i in range(n + 1)]
    return lo, hi, step, values, minors


def carried_range(frame, axis):
    """The data range (lo, hi) the axis scales over; None for no cell."""
    series = frame["series"]
    match = frame["minorMatch"]
    if match >= len(series):
        match = len(series) - 1
    secondary_in_use = frame["minorType"] != -1 and frame["secondaryUse"]
    if axis["type"] == 2:
        rows = [series[match]] if secondary_in_use and match >= 0 else []
    else:
        rows = [s for k, s in enumerate(series) if not (secondary_in_use and k == match)]
    cells = [number(t) for row in rows for t in row if t != ""]
    if not cells:
        return None, None
    return min(cells), max(cells)


def out(*parts):
    print(" ".join(str(p) for p in parts))


def fmt(v):
    return "%.3f" % v


def mark_span(base, marktype, length, runs_inward_positive):
    """(from, to) of a mark across its axis. runs_inward_positive: whether
    the plot lies on the positive side of the axis."""
    if marktype == 3:
        return None
    if marktype == 2:
        return base - length // 2, base - length // 2 + length
    inside = marktype == 0
    if inside == runs_inward_positive:
        return base, base + length
    return base - length, base


def frame_axes(frame):
    ox, oy = frame["origin"]
    left, top, right, bottom = frame["plot"]
    px, py, pw, ph = left + ox, top + oy, right - left, bottom - top
    width, height = frame["chart"]
    hgap = width // 50
    value_mark = width // 100
    category_mark = height // 100
    layout = frame["layout"]
    depth = frame["depth"] if layout == "depth" else 0
    names = frame["categories"]
    n = len(names)
    corners = None
    if layout == "box":
        c = box_corners(left, top, right, bottom, frame["bottomMargin"])
        corners = [(int(p[0]) + ox, int(p[1]) + oy) for p in c]

    out("frame", frame["name"])
    for a in frame["axes"]:
        index, kind, fs = a["index"], a["type"], a["fontsize"]
        shift = {0: -fs / 2.0, 1: 0.0, 2: fs / 2.0}[a["labelalignment"]]
        if kind in (0, 3):
            if a["labelalignment"] != 1 and kind == 0:
                raise NoRule("category labels aligned off their slot centres")
            every = max(1, int(number(a["majorincrement"])))
            shown = names if kind == 0 else [name for name in frame["seriesNames"]]
            ticks = list(range(0, len(shown), every))
            for j in ticks:
                text = label_text(shown[j], a, "STRING")
                if kind == 3:
                    out("label", index, "-", "-", "none", "-", json.dumps(text, ensure_ascii=False))
                elif layout == "box":
                    x1, x6 = corners[1][0], corners[6][0]
                    centre = x1 + (j + 0.5) * (x6 - x1) / n
                    out("label", index, "x", fmt(centre), "none", "-", json.dumps(text, ensure_ascii=False))
                elif layout == "hbar":
                    centre = py + (j + 0.5) * ph / n
                    out("label", index, "y", fmt(centre), "right", px - hgap, json.dumps(text, ensure_ascii=False))
                elif layout == "radar":
                    pass  # the category label part names a radar's spokes
                else:
                    centre = px + (j + 0.5) * pw / n
                    out("label", index, "x", fmt(centre), "below", py + ph, json.dumps(text, ensure_ascii=False))
            if kind == 3 or layout in ("box", "radar"):
                continue
            minor_every = max(1, int(number(a["minorincrement"])))
            if layout == "hbar":
                along = [py + j * ph / n for j in ticks]
                minor_along = [py + j * ph / n for j in range(0, n, minor_every)]
                for y in along:
                    span = mark_span(px, a["majormarktype"], category_mark, True)
                    if span:
                        out("mark", index, "major", "y", fmt(y), *span)
                for y in minor_along:
                    span = mark_span(px, a["minormarktype"], category_mark // 2, True)
                    if span:
                        out("mark", index, "minor", "y", fmt(y), *span)
                for j in ticks + [n]:
                    y = py + j * ph / n
                    out("grid", px, fmt(y), px + pw, fmt(y))
            else:
                base = py + ph
                for j in ticks:
                    span = mark_span(base, a["majormarktype"], category_mark, False)
                    if span:
                        out("mark", index, "major", "x", fmt(px + j * pw / n), *span)
                for j in range(0, n, minor_every):
                    span = mark_span(base, a["minormarktype"], category_mark // 2, False)
                    if span:
                        out("mark", index, "minor", "x", fmt(px + j * pw / n), *span)
                for j in ticks + [n]:
                    x = px + j * pw / n
                    if depth:
                        out("grid", fmt(x + depth), py - depth, fmt(x + depth), py + ph - depth)
                    else:
                        out("grid", fmt(x), py, fmt(x), py + ph)
            continue

        lo_data, hi_data = carried_range(frame, a)
        lo, hi, step, values, minors = value_scale(lo_data, hi_data, a)
        out("scale", index, repr(lo), repr(hi), repr(step), int(math.ceil((hi - lo) / step - 1e-9)))
        texts = [label_text(value_text(v), a, "NUMBER") for v in values]
        share = [(v - lo) / (hi - lo) for v in values]

        if layout == "radar":
            if lo != 0:
                raise NoRule("a radar scale that does not start at 0")
            cx, cy = px + pw // 2, py + ph // 2
            radius = min(pw, ph) / 2.0
            for s, text in zip(share, texts):
                out("label", index, "y", fmt(cy - s * radius + shift), "rightnear", cx,
                    json.dumps(text, ensure_ascii=False))
            for s in share[1:]:
                out("ring", cx, cy, fmt(s * radius), n)
            continue

        if layout == "box":
            if kind != 1:
                raise NoRule("secondary axes of a box chart")
            bottom_pt, top_pt = corners[1], corners[0]
            for s, text in zip(share, texts):
                x = bottom_pt[0] + (top_pt[0] - bottom_pt[0]) * s
                y = bottom_pt[1] + (top_pt[1] - bottom_pt[1]) * s
                out("label", index, "y", fmt(y + shift), "right", fmt(x - hgap), json.dumps(text, ensure_ascii=False))
            edges = [(corners[1], corners[0]), (corners[3], corners[2]), (corners[5], corners[4])]
            for s in share[1:-1]:
                pts = [(b[0] + (t[0] - b[0]) * s, b[1] + (t[1] - b[1]) * s) for b, t in edges]
                for p, q in ((pts[0], pts[1]), (pts[1], pts[2])):
                    out("grid", fmt(p[0]), fmt(p[1]), fmt(q[0]), fmt(q[1]))
            continue

        if layout == "hbar":
            along = [px + s * pw for s in share]
            base = py + ph
            for x, text in zip(along, texts):
                out("label", index, "x", fmt(x), "below", base, json.dumps(text, ensure_ascii=False))
            for x in along:
                span = mark_span(base, a["majormarktype"], value_mark, False)
                if span:
                    out("mark", index, "major", "x", fmt(x), *span)
                out("grid", fmt(x), py, fmt(x), py + ph)
            for v in minors:
                span = mark_span(base, a["minormarktype"], value_mark // 2, False)
                if span:
                    out("mark", index, "minor", "x", fmt(px + (v - lo) / (hi - lo) * pw), *span)
            continue

        # Upright axes beside the plot: the value axis on the left, the
        # secondary axes on either side.
        along = [py + ph - s * ph for s in share]
        for y, text in zip(along, texts):
            if kind == 1:
                out("label", index, "y", fmt(y + shift), "right", px - hgap, json.dumps(text, ensure_ascii=False))
            else:
                out("label", index, "y", fmt(y + shift), "none", "-", json.dumps(text, ensure_ascii=False))
        minor_along = [py + ph - (v - lo) / (hi - lo) * ph for v in minors]
        if kind == 1:
            for y in along:
                span = mark_span(px, a["majormarktype"], value_mark, True)
                if span:
                    out("mark", index, "major", "y", fmt(y), *span)
            for y in minor_along:
                span = mark_span(px, a["minormarktype"], value_mark // 2, True)
                if span:
                    out("mark", index, "minor", "y", fmt(y), *span)
            for y in along:
                if depth:
                    out("grid", px + depth, fmt(y - depth), px + pw + depth, fmt(y - depth))
                else:
                    out("grid", px, fmt(y), px + pw, fmt(y))
        else:
            # Where a secondary axis stands depends on the bands of the
            # others; only the along positions are the oracle's.
            for y in along:
                if a["majormarktype"] != 3:
                    out("mark", index, "major", "y", fmt(y), "-", "-")
            for y in minor_along:
                if a["minormarktype"] != 3:
                    out("mark", index, "minor", "y", fmt(y), "-", "-")
    out("end")


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        frames = json.load(f)
    for frame in frames:
        try:
            frame_axes(frame)
        except NoRule as e:
            print("no rule for frame %s: %s" % (frame["name"], e))
            sys.exit(2)
    print("checked %d frames" % len(frames))


if __name__ == "__main__":
    main()
