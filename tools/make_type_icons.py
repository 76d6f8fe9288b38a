#!/usr/bin/env python3
"""Draws the icons of the three project types shipped in data/ProjectTypes/.

    python3 tools/make_type_icons.py [output folder]

Writes <type>/<type>_icon.png for "Ballon" (a balloon with its gondola), "Fusee" (a rocket)
and "Pludo2" (a small robot on a circuit board), 80 x 80 pixels, RGBA with a transparent
background. The output folder defaults to data/ProjectTypes/ of this source tree.

Only the standard library is used: every picture is a stack of layers, each a shape given by
a signed distance function (negative inside) and a colour. A pixel takes SUPERSAMPLE x
SUPERSAMPLE samples per layer, so edges are anti-aliased. The output is the same bytes on
every run.
"""

import math
import os
import struct
import sys
import zlib

SIZE = 80
SUPERSAMPLE = 6


# ---------------------------------------------------------------- distance functions


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry):
    # Not an exact distance, close enough near the edge for filling and thin outlines.
    k = min(rx, ry)
    return lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1.0) * k


def rounded_box(cx, cy, hw, hh, radius):
    def f(x, y):
        qx = abs(x - cx) - hw + radius
        qy = abs(y - cy) - hh + radius
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius

    return f


def segment(ax, ay, bx, by, width):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy

    def f(x, y):
        t = ((x - ax) * dx + (y - ay) * dy) / length2
        t = min(1.0, max(0.0, t))
        return math.hypot(x - ax - t * dx, y - ay - t * dy) - width / 2.0

    return f


def polygon(points):
    n = len(points)

    def f(x, y):
        d = (x - points[0][0]) ** 2 + (y - points[0][1]) ** 2
        sign = 1.0
        j = n - 1
        for i in range(n):
            vix, viy = points[i]
            vjx, vjy = points[j]
            ex, ey = vjx - vix, vjy - viy
            wx, wy = x - vix, y - viy
            t = min(1.0, max(0.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
            bx, by = wx - ex * t, wy - ey * t
            d = min(d, bx * bx + by * by)
            c1 = y >= viy
            c2 = y < vjy
            c3 = ex * wy > ey * wx
            if (c1 and c2 and c3) or (not c1 and not c2 and not c3):
                sign = -sign
            j = i
        return sign * math.sqrt(d)

    return f


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def intersection(*shapes):
    return lambda x, y: max(s(x, y) for s in shapes)


def subtraction(shape, hole):
    return lambda x, y: max(shape(x, y), -hole(x, y))


def half_plane_below(y0):
    """Inside where y >= y0 (lower part of the picture)."""
    return lambda x, y: y0 - y


def half_plane_above(y0):
    """Inside where y <= y0."""
    return lambda x, y: y - y0


def rotated(shape, cx, cy, degrees):
    """The shape turned by degrees about (cx, cy), clockwise on screen (y points down)."""
    a = math.radians(degrees)
    ca, sa = math.cos(a), math.sin(a)

    def f(x, y):
        dx, dy = x - cx, y - cy
        return shape(cx + ca * dx + sa * dy, cy - sa * dx + ca * dy)

    return f


def grown(shape, amount):
    return lambda x, y: shape(x, y) - amount


# ---------------------------------------------------------------- colours


def rgb(r, g, b, a=1.0):
    colour = (r / 255.0, g / 255.0, b / 255.0, a)
    return lambda x, y: colour


def mix(c1, c2, t):
    t = min(1.0, max(0.0, t))
    return tuple(c1[i] + (c2[i] - c1[i]) * t for i in range(len(c1)))


def radial(cx, cy, radius, inner, outer):
    inner = tuple(v / 255.0 for v in inner) + (1.0,)
    outer = tuple(v / 255.0 for v in outer) + (1.0,)
    return lambda x, y: mix(inner, outer, math.hypot(x - cx, y - cy) / radius)


def linear(ax, ay, bx, by, start, end):
    start = tuple(v / 255.0 for v in start) + (1.0,)
    end = tuple(v / 255.0 for v in end) + (1.0,)
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    return lambda x, y: mix(start, end, ((x - ax) * dx + (y - ay) * dy) / length2)


def rotated_colour(colour, cx, cy, degrees):
    a = math.radians(degrees)
    ca, sa = math.cos(a), math.sin(a)

    def f(x, y):
        dx, dy = x - cx, y - cy
        return colour(cx + ca * dx + sa * dy, cy - sa * dx + ca * dy)

    return f


# ---------------------------------------------------------------- rasteriser


def render(layers):
    """layers: list of (shape, colour) painted in order, each over what is below it.
    Returns rows of straight (not premultiplied) RGBA bytes."""
    n = SUPERSAMPLE
    offsets = [(i + 0.5) / n for i in range(n)]
    # Premultiplied accumulation, one [r, g, b, a] per pixel.
    canvas = [[[0.0, 0.0, 0.0, 0.0] for _ in range(SIZE)] for _ in range(SIZE)]
    for shape, colour in layers:
        for py in range(SIZE):
            row = canvas[py]
            for px in range(SIZE):
                # A pixel whose centre lies far outside the shape has no sample inside.
                if shape(px + 0.5, py + 0.5) > 1.0:
                    continue
                covered = 0
                sr = sg = sb = sa = 0.0
                for oy in offsets:
                    for ox in offsets:
                        x, y = px + ox, py + oy
                        if shape(x, y) <= 0.0:
                            r, g, b, a = colour(x, y)
                            sr += r * a
                            sg += g * a
                            sb += b * a
                            sa += a
                            covered += 1
                if covered == 0:
                    continue
                total = float(n * n)
                sr, sg, sb, sa = sr / total, sg / total, sb / total, sa / total
                dst = row[px]
                keep = 1.0 - sa
                dst[0] = sr + dst[0] * keep
                dst[1] = sg + dst[1] * keep
                dst[2] = sb + dst[2] * keep
                dst[3] = sa + dst[3] * keep
    rows = []
    for row in canvas:
        line = bytearray()
        for r, g, b, a in row:
            if a <= 0.0:
                line += b"\x00\x00\x00\x00"
                continue
            line += bytes(
                (
                    min(255, int(round(r / a * 255))),
                    min(255, int(round(g / a * 255))),
                    min(255, int(round(b / a * 255))),
                    min(255, int(round(a * 255))),
                )
            )
        rows.append(bytes(line))
    return rows


def png_bytes(rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    height = len(rows)
    width = len(rows[0]) // 4
    # Bit depth 8, colour type 6 (RGBA), deflate, no filter method, no interlace.
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    raw = b"".join(b"\x00" + row for row in rows)  # filter type 0 on every row
    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", header)
        + chunk(b"IDAT", zlib.compress(raw, 9))
        + chunk(b"IEND", b"")
    )


# ---------------------------------------------------------------- pictures


def balloon():
    # Envelope: a circle joined to the lines that touch it from the knot, a smooth drop shape.
    cx, cy, r = 40.0, 27.0, 22.0
    apex_y = 57.0
    d = apex_y - cy
    theta = math.acos(r / d)
    tx, ty = r * math.sin(theta), cy + r * math.cos(theta)
    envelope = union(circle(cx, cy, r), polygon([(cx - tx, ty), (cx + tx, ty), (cx, apex_y)]))
    # A lighter middle gore, as on a hot-air balloon.
    gore = intersection(envelope, ellipse(cx, cy + 8.0, 8.5, 30.0))
    knot = polygon([(36.5, 61.0), (43.5, 61.0), (40.0, 55.0)])
    cord = segment(40.0, 60.0, 40.0, 67.5, 1.4)
    gondola = rounded_box(40.0, 72.0, 7.0, 5.0, 1.5)
    return [
        (grown(envelope, 1.3), rgb(120, 14, 24)),
        (envelope, radial(31.0, 17.0, 38.0, (255, 120, 110), (178, 20, 34))),
        (gore, radial(34.0, 17.0, 40.0, (255, 215, 120), (215, 140, 20))),
        (rotated(ellipse(30.0, 17.0, 4.0, 7.5), 30.0, 17.0, 35.0), rgb(255, 255, 255, 0.55)),
        (grown(knot, 0.8), rgb(120, 14, 24)),
        (knot, rgb(200, 40, 45)),
        (cord, rgb(70, 70, 70)),
        (grown(gondola, 1.2), rgb(90, 55, 20)),
        (gondola, linear(33.0, 67.0, 47.0, 77.0, (240, 180, 90), (175, 110, 40))),
        (segment(34.5, 70.5, 45.5, 70.5, 1.2), rgb(120, 75, 30)),
    ]


def rocket():
    angle = 45.0
    pivot_x, pivot_y = 40.0, 42.0
    nose = intersection(ellipse(40.0, 30.0, 9.0, 20.0), half_plane_above(30.0))
    body = rounded_box(40.0, 42.0, 9.0, 13.0, 2.0)
    hull = union(nose, body)
    fin_left = polygon([(31.0, 43.0), (21.0, 57.0), (21.5, 62.0), (31.0, 55.0)])
    fin_right = polygon([(49.0, 43.0), (59.0, 57.0), (58.5, 62.0), (49.0, 55.0)])
    fin_middle = rounded_box(40.0, 57.5, 1.6, 5.5, 0.8)
    nozzle = polygon([(35.0, 54.5), (45.0, 54.5), (47.0, 59.5), (33.0, 59.5)])
    flame_outer = ellipse(40.0, 66.0, 6.5, 10.5)
    flame_inner = ellipse(40.0, 64.5, 3.5, 6.5)
    window = circle(40.0, 37.0, 4.3)
    stripe = intersection(body, rounded_box(40.0, 49.0, 12.0, 1.6, 0.0))

    def turn(shape):
        return rotated(shape, pivot_x, pivot_y, angle)

    def paint(colour):
        return rotated_colour(colour, pivot_x, pivot_y, angle)

    outline = (50, 55, 70)
    return [
        (turn(flame_outer), paint(linear(40.0, 58.0, 40.0, 77.0, (255, 150, 20), (255, 60, 10)))),
        (turn(flame_inner), rgb(255, 235, 120)),
        (turn(grown(nozzle, 1.0)), rgb(*outline)),
        (turn(nozzle), rgb(120, 125, 140)),
        (turn(grown(union(fin_left, fin_right), 1.0)), rgb(*outline)),
        (turn(union(fin_left, fin_right)), paint(linear(21.0, 0.0, 59.0, 0.0, (235, 60, 55),
                                                           (170, 25, 30)))),
        (turn(grown(hull, 1.2)), rgb(*outline)),
        (turn(body), paint(linear(31.0, 0.0, 49.0, 0.0, (255, 255, 255), (185, 192, 208)))),
        (turn(nose), paint(linear(31.0, 0.0, 49.0, 0.0, (250, 85, 75), (175, 25, 30)))),
        (turn(stripe), paint(linear(31.0, 0.0, 49.0, 0.0, (250, 85, 75), (175, 25, 30)))),
        (turn(grown(fin_middle, 0.8)), rgb(*outline)),
        (turn(fin_middle), rgb(200, 35, 40)),
        (turn(grown(window, 1.5)), rgb(*outline)),
        (turn(window), paint(radial(38.5, 35.5, 6.0, (150, 220, 255), (30, 110, 200)))),
        (turn(circle(38.6, 35.6, 1.3)), rgb(255, 255, 255, 0.85)),
    ]


def robot():
    outline = (25, 60, 70)
    head = rounded_box(40.0, 26.0, 17.0, 11.0, 5.0)
    board = rounded_box(40.0, 55.0, 21.0, 12.0, 3.5)
    chip = rounded_box(40.0, 55.0, 7.0, 6.0, 1.0)
    pins = []
    for k in range(4):
        y = 50.5 + k * 3.0
        pins.append(rounded_box(31.0, y, 1.6, 0.8, 0.3))
        pins.append(rounded_box(49.0, y, 1.6, 0.8, 0.3))
    tracks = union(
        segment(23.0, 50.0, 29.4, 50.5, 0.9),
        segment(23.0, 59.0, 29.4, 59.5, 0.9),
        segment(50.6, 53.5, 57.0, 50.0, 0.9),
        segment(50.6, 56.5, 57.0, 60.0, 0.9),
    )
    return [
        (segment(40.0, 8.0, 40.0, 16.0, 2.2), rgb(90, 100, 110)),
        (circle(40.0, 7.0, 4.8), rgb(*outline)),
        (circle(40.0, 7.0, 3.8), radial(38.8, 5.8, 5.0, (255, 140, 120), (215, 30, 35))),
        (rounded_box(40.0, 40.5, 4.5, 3.5, 0.8), rgb(110, 120, 130)),
        (circle(26.0, 69.5, 7.0), rgb(*outline)),
        (circle(54.0, 69.5, 7.0), rgb(*outline)),
        (circle(26.0, 69.5, 5.8), rgb(55, 60, 68)),
        (circle(54.0, 69.5, 5.8), rgb(55, 60, 68)),
        (circle(26.0, 69.5, 2.3), rgb(190, 195, 205)),
        (circle(54.0, 69.5, 2.3), rgb(190, 195, 205)),
        (grown(board, 1.3), rgb(15, 70, 35)),
        (board, linear(19.0, 43.0, 61.0, 67.0, (70, 185, 95), (25, 120, 55))),
        (tracks, rgb(215, 190, 90)),
        (union(*pins), rgb(215, 215, 220)),
        (chip, rgb(35, 38, 45)),
        (circle(36.5, 51.5, 1.0), rgb(120, 125, 135)),
        (circle(57.0, 63.5, 1.8), rgb(255, 215, 60)),
        (circle(23.0, 63.5, 1.8), rgb(90, 200, 255)),
        (grown(head, 1.3), rgb(*outline)),
        (head, linear(23.0, 15.0, 57.0, 37.0, (110, 215, 225), (35, 150, 170))),
        (circle(32.5, 25.0, 5.2), rgb(255, 255, 255)),
        (circle(47.5, 25.0, 5.2), rgb(255, 255, 255)),
        (circle(33.5, 25.8, 2.5), rgb(30, 35, 45)),
        (circle(48.5, 25.8, 2.5), rgb(30, 35, 45)),
        (circle(32.6, 24.8, 0.9), rgb(255, 255, 255)),
        (circle(47.6, 24.8, 0.9), rgb(255, 255, 255)),
        (intersection(subtraction(circle(40.0, 28.0, 6.0), circle(40.0, 28.0, 4.5)),
                      half_plane_below(31.0)),
         rgb(30, 35, 45)),
    ]


ICONS = {"Ballon": balloon, "Fusee": rocket, "Pludo2": robot}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "ProjectTypes")
    for name, picture in ICONS.items():
        folder = os.path.join(out_dir, name)
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, name + "_icon.png")
        with open(path, "wb") as out:
            out.write(png_bytes(render(picture())))
        print(os.path.normpath(path))


if __name__ == "__main__":
    main()
