#!/usr/bin/env python3
"""Writes the HUD's feedback pictures into assets/textures/hud/ as white RGBA PNG files (the
game tints them by the image colour):

    vignette.png     256 x 256  clear in the middle, opaque toward the edges and corners
    hurt_arc.png     112 x 36   a 40-degree piece of a ring of radius 130 px whose centre lies
                                128 px below the picture's centre (the damage-direction marks)

    tools/make_hud_textures.py             # writes assets/textures/hud/
    tools/make_hud_textures.py --out DIR   # somewhere else

Only the Python standard library is used; the same run always writes the same bytes.
"""
import argparse
import math
import os
import struct
import zlib


def png_rgba(width, height, alpha):
    """PNG bytes of a white RGBA image; alpha(x, y) gives 0..1 at a pixel's centre, y from the top."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            a = max(0.0, min(1.0, alpha(x + 0.5, y + 0.5)))
            rows.extend((255, 255, 255, int(round(a * 255))))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")


def smoothstep(e0, e1, x):
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


def vignette(x, y, size=256):
    # Elliptical distance from the centre: 1 at the middle of each edge, about 1.41 in the corners.
    u = (x / size) * 2 - 1
    v = (y / size) * 2 - 1
    return smoothstep(0.55, 1.35, math.hypot(u, v)) ** 1.4


ARC_W, ARC_H = 112, 36
ARC_RADIUS, ARC_HALF_WIDTH, ARC_HALF_SPAN = 130.0, 5.0, math.radians(20)


def hurt_arc(x, y):
    cx, cy = ARC_W / 2, ARC_H / 2 + 128  # the ring's centre, below the picture
    dx, dy = x - cx, cy - y
    r = math.hypot(dx, dy)
    ang = abs(math.atan2(dx, dy))
    across = 1 - smoothstep(ARC_HALF_WIDTH - 1.5, ARC_HALF_WIDTH + 0.5, abs(r - ARC_RADIUS))
    along = 1 - smoothstep(ARC_HALF_SPAN * 0.55, ARC_HALF_SPAN, ang)  # the ends taper off
    return across * along


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "assets", "textures", "hud"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, w, h, alpha in (("vignette.png", 256, 256, vignette), ("hurt_arc.png", ARC_W, ARC_H, hurt_arc)):
        with open(os.path.join(args.out, name), "wb") as f:
            f.write(png_rgba(w, h, alpha))
        print("wrote", os.path.join(args.out, name))


if __name__ == "__main__":
    main()
