#!/usr/bin/python3
"""Writes the header logo's outlines as SVG path data into Source/editor/art/LogoPaths.cpp.

Run with Debian's Python, which has python3-fonttools:

    /usr/bin/python3 tools/art/logo_paths.py           # rewrite the file
    /usr/bin/python3 tools/art/logo_paths.py --check   # exit 1 when it is stale

The output is committed; the build only compiles it and never runs this.

Path units map 1:1 to base-layout pixels with the origin at base point
(300, 52). "CORVANTH" is set in DM Sans Bold (the editor's own typeface):
every letter is scaled uniformly so that its ink fills the word box from
y = 16.55 to the baseline y = 51.45 (round letters lose their overshoot), and
the letters are spaced evenly so that their ink spans x = 11.38 to 348.81. The
round letter is kept apart as the ring, fitted to 33.4 x 34.9 with its counter
fitted to 20.2 x 23.2 around the same centre; the font winds the counter
opposite to the outer contour, so it stays a hole under non-zero filling. Then
the two four-pointed stars and the eleven slanted hairline cuts.
"""

import pathlib
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__

from fontTools.pens.boundsPen import BoundsPen  # noqa: E402
from fontTools.pens.recordingPen import RecordingPen  # noqa: E402
from fontTools.ttLib import TTFont  # noqa: E402

REPO = pathlib.Path(__file__).resolve().parents[2]
FONT = REPO / "Resources" / "DMSans-Bold.ttf"
OUTPUT = REPO / "Source" / "editor" / "art" / "LogoPaths.cpp"

WORD = "CORVANTH"
RING_LETTER = "O"
LEFT, RIGHT = 11.38, 348.81
TOP, BASELINE = 16.55, 51.45
RING_SIZE = (33.4, 34.9)
COUNTER_SIZE = (20.2, 23.2)
STAR_RADIUS = 8.73
TWINKLE_RADIUS = 5.2
TWINKLE_OFFSET = (17.0, -17.8)  # from the ring's centre, y down
STAR_PINCH = 0.12  # control points at this fraction of the radius from the centre
CUT_WIDTH = 1.6
CUT_TOP, CUT_BOTTOM = 15.12, 52.88
CUT_PITCH = 62.0
LEANING_LEFT = (36.31, 6, -15.85)  # first top-left x, count, bottom shift
LEANING_RIGHT = (53.72, 5, 11.33)


def number(value):
    text = f"{value:.3f}".rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


class Outline:
    """A glyph's contours as lists of (operator, points) in font units."""

    def __init__(self, glyph_set, name):
        pen = RecordingPen()
        glyph_set[name].draw(pen)
        self.contours = []
        for op, args in pen.value:
            if op == "moveTo":
                self.contours.append([(op, args)])
            elif op in ("lineTo", "qCurveTo", "curveTo"):
                self.contours[-1].append((op, args))
            elif op == "closePath":
                self.contours[-1].append((op, ()))
            else:
                raise ValueError(f"unexpected pen operation {op}")

    @staticmethod
    def bounds(contours):
        xs = [p[0] for contour in contours for _, args in contour for p in args]
        ys = [p[1] for contour in contours for _, args in contour for p in args]
        return min(xs), min(ys), max(xs), max(ys)


def ink_bounds(glyph_set, name):
    pen = BoundsPen(glyph_set)
    glyph_set[name].draw(pen)
    return pen.bounds


def quadratic_to_svg(start, args, transform):
    """TrueType quadratic runs (implied on-curve points between off-curve ones) as Q segments."""
    parts = []
    off_curve = list(args[:-1])
    end = args[-1]
    for i, control in enumerate(off_curve):
        if i + 1 < len(off_curve):
            nxt = off_curve[i + 1]
            on = ((control[0] + nxt[0]) / 2, (control[1] + nxt[1]) / 2)
        else:
            on = end
        parts.append("Q" + " ".join(number(v) for v in transform(control) + transform(on)))
    return parts


def contour_to_svg(contour, transform):
    parts = []
    current = None
    for op, args in contour:
        if op == "moveTo":
            current = args[0]
            parts.append("M" + " ".join(number(v) for v in transform(current)))
        elif op == "lineTo":
            current = args[0]
            parts.append("L" + " ".join(number(v) for v in transform(current)))
        elif op == "qCurveTo":
            if args[-1] is None:
                raise ValueError("closed off-curve-only contours are not expected here")
            parts.extend(quadratic_to_svg(current, args, transform))
            current = args[-1]
        elif op == "curveTo":
            parts.append("C" + " ".join(number(v) for p in args for v in transform(p)))
            current = args[-1]
        elif op == "closePath":
            parts.append("Z")
    return "".join(parts)


def font_to_path(x_scale, y_scale, x_from, y_from, x_to, y_to):
    """Maps font units (y up) into path units (y down): x_from -> x_to, y_from -> y_to."""
    return lambda p: ((p[0] - x_from) * x_scale + x_to, y_to - (p[1] - y_from) * y_scale)


def word_paths(font):
    glyph_set = font.getGlyphSet()
    cmap = font.getBestCmap()
    names = [cmap[ord(letter)] for letter in WORD]
    inks = [ink_bounds(glyph_set, name) for name in names]

    # Uniform scale per letter: its ink height fills the word box.
    box_height = BASELINE - TOP
    widths = []
    for letter, (x0, y0, x1, y1) in zip(WORD, inks):
        if letter == RING_LETTER:
            widths.append(RING_SIZE[0])
        else:
            widths.append((x1 - x0) * box_height / (y1 - y0))
    gap = (RIGHT - LEFT - sum(widths)) / (len(WORD) - 1)

    letters, ring, ring_centre = [], "", None
    x = LEFT
    for letter, name, (x0, y0, x1, y1), width in zip(WORD, names, inks, widths):
        outline = Outline(glyph_set, name)
        if letter == RING_LETTER:
            ring_centre = (x + width / 2, (TOP + BASELINE) / 2)
            ring = ring_path(outline, ring_centre)
        else:
            scale = box_height / (y1 - y0)
            transform = font_to_path(scale, scale, x0, y0, x, BASELINE)
            letters.append("".join(contour_to_svg(c, transform) for c in outline.contours))
        x += width + gap
    return "".join(letters), ring, ring_centre


def ring_path(outline, centre):
    """The round letter with its outer contour and its counter each fitted to its own box."""
    if len(outline.contours) != 2:
        raise ValueError("the ring letter should have an outer contour and one counter")
    by_size = sorted(outline.contours, key=lambda c: -(Outline.bounds([c])[2] - Outline.bounds([c])[0]))
    parts = []
    for contour, (width, height) in zip(by_size, (RING_SIZE, COUNTER_SIZE)):
        x0, y0, x1, y1 = Outline.bounds([contour])
        transform = font_to_path(width / (x1 - x0), height / (y1 - y0), x0, y0, centre[0] - width / 2,
                                 centre[1] + height / 2)
        parts.append(contour_to_svg(contour, transform))
    return "".join(parts)


def star_path(centre, radius):
    """Four points (up, right, down, left) joined by cubic curves that bow in towards the centre."""
    cx, cy = centre
    points = [(cx, cy - radius), (cx + radius, cy), (cx, cy + radius), (cx - radius, cy)]
    pinch = radius * STAR_PINCH
    parts = ["M" + number(points[0][0]) + " " + number(points[0][1])]
    for i, (px, py) in enumerate(points):
        qx, qy = points[(i + 1) % 4]
        # Both control points sit just off the centre, towards their own end point.
        c1 = (cx + (px - cx) / radius * pinch, cy + (py - cy) / radius * pinch)
        c2 = (cx + (qx - cx) / radius * pinch, cy + (qy - cy) / radius * pinch)
        parts.append("C" + " ".join(number(v) for v in (*c1, *c2, qx, qy)))
    parts.append("Z")
    return "".join(parts)


def cuts_path():
    parts = []
    for first, count, shift in (LEANING_LEFT, LEANING_RIGHT):
        for k in range(count):
            x = first + CUT_PITCH * k
            corners = [(x, CUT_TOP), (x + CUT_WIDTH, CUT_TOP), (x + CUT_WIDTH + shift, CUT_BOTTOM),
                       (x + shift, CUT_BOTTOM)]
            parts.append("M" + "L".join(number(px) + " " + number(py) for px, py in corners) + "Z")
    return "".join(parts)


def source_text():
    font = TTFont(str(FONT))
    letters, ring, centre = word_paths(font)
    star = star_path(centre, STAR_RADIUS)
    twinkle = star_path((centre[0] + TWINKLE_OFFSET[0], centre[1] + TWINKLE_OFFSET[1]), TWINKLE_RADIUS)
    cuts = cuts_path()

    def constant(name, data):
        # Short lines of adjacent literals, already in the repository's clang-format layout.
        chunks = [data[i:i + 100] for i in range(0, len(data), 100)]
        return f"const char* const {name} =\n" + "\n".join(f'    "{c}"' for c in chunks) + ";\n"

    return ("// Generated by tools/art/logo_paths.py from Resources/DMSans-Bold.ttf; do not edit.\n"
            "// Path units are base-layout pixels with the origin at base point (300, 52).\n\n"
            '#include "editor/art/LogoPaths.h"\n\n'
            "namespace motion::logopaths\n{\n"
            + constant("letters", letters) + constant("ring", ring) + constant("star", star)
            + constant("twinkle", twinkle) + constant("cuts", cuts)
            + "} // namespace motion::logopaths\n")


def main():
    text = source_text()
    if "--check" in sys.argv[1:]:
        current = OUTPUT.read_text() if OUTPUT.exists() else ""
        if current != text:
            print(f"{OUTPUT.relative_to(REPO)} is out of date", file=sys.stderr)
            return 1
        return 0
    OUTPUT.write_text(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
