#!/usr/bin/env python3
"""Paints the game's surface textures into assets/textures/materials/ as PNG files.

Concrete, metal, wood and painted hull are light and nearly grey, so a material's colour
tints them (one texture serves a blue container and a red one; materials.json gives each
its usual colour); sand, grass, camouflage and water carry their own colours. Every
texture is 256 x 256 RGBA, tiles seamlessly (the noise lattices wrap at the edge) and
is made from value noise, stripes and a few drawn marks; each one seeds its own random
generator, so the same run always writes the same pixels. assets/materials.json names them.

    tools/make_textures.py                 # writes assets/textures/materials/*.png
    tools/make_textures.py --out DIR       # somewhere else
    tools/make_textures.py --only sand     # one texture (name without .png)

Only the Python standard library is used.
"""
import argparse
import math
import os
import random
import struct
import sys
import zlib

SIZE = 256


# ---- building blocks ------------------------------------------------------------------------

def clamp01(v):
    return 0.0 if v < 0.0 else 1.0 if v > 1.0 else v


def mix(a, b, t):
    return a + (b - a) * t


def mix3(a, b, t):
    return (mix(a[0], b[0], t), mix(a[1], b[1], t), mix(a[2], b[2], t))


def value_noise(rng, cells_x, cells_y=None, size=SIZE):
    """One octave of smooth value noise in [0, 1], `cells` lattice cells across; wraps."""
    cells_y = cells_y or cells_x
    lattice = [[rng.random() for _ in range(cells_x)] for _ in range(cells_y)]
    # Per column: lattice column pair and smoothstep weight (shared by every row).
    cols = []
    for x in range(size):
        f = x * cells_x / size
        i = int(f)
        t = f - i
        cols.append((i % cells_x, (i + 1) % cells_x, t * t * (3.0 - 2.0 * t)))
    out = []
    for y in range(size):
        f = y * cells_y / size
        j = int(f)
        t = f - j
        ty = t * t * (3.0 - 2.0 * t)
        r0 = lattice[j % cells_y]
        r1 = lattice[(j + 1) % cells_y]
        row = []
        for i0, i1, tx in cols:
            a = r0[i0] + (r0[i1] - r0[i0]) * tx
            b = r1[i0] + (r1[i1] - r1[i0]) * tx
            row.append(a + (b - a) * ty)
        out.append(row)
    return out


def fbm(rng, base_cells, octaves, gain=0.5, stretch=1):
    """Octaves of value noise summed and scaled back to [0, 1]. `stretch` > 1 makes the
    features longer along x than along y (wood grain, brushing)."""
    total = [[0.0] * SIZE for _ in range(SIZE)]
    amp, norm, cells = 1.0, 0.0, base_cells
    for _ in range(octaves):
        cx = max(1, cells // stretch)
        layer = value_noise(rng, cx, cells)
        for y in range(SIZE):
            t, l = total[y], layer[y]
            for x in range(SIZE):
                t[x] += l[x] * amp
        norm += amp
        amp *= gain
        cells = min(cells * 2, SIZE)
    return [[v / norm for v in row] for row in total]


def grain(rng):
    """Per-pixel white noise in [-1, 1]."""
    return [[rng.uniform(-1.0, 1.0) for _ in range(SIZE)] for _ in range(SIZE)]


def image(fn):
    """Calls fn(x, y) -> (r, g, b) in [0, 1] for every pixel; returns rows of RGB tuples."""
    return [[fn(x, y) for x in range(SIZE)] for y in range(SIZE)]


def write_png(path, pixels):
    """Writes rows of (r, g, b) in [0, 1] as an 8-bit RGBA PNG (alpha 255)."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # no filter
        for r, g, b in row:
            raw += bytes((int(clamp01(r) * 255 + 0.5), int(clamp01(g) * 255 + 0.5), int(clamp01(b) * 255 + 0.5), 255))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    h, w = len(pixels), len(pixels[0])
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# ---- the textures ---------------------------------------------------------------------------

def concrete(rng):
    blotch = fbm(rng, 4, 5)
    fine = grain(rng)
    pits = [[rng.random() for _ in range(SIZE)] for _ in range(SIZE)]
    base = (1.0, 0.99, 0.96)

    def px(x, y):
        v = 0.86 + (blotch[y][x] - 0.5) * 0.38 + fine[y][x] * 0.035
        if pits[y][x] > 0.995:
            v -= 0.22  # air holes
        # Slab joints every half texture: a thin dark seam with a slightly lighter lip.
        for d in (x % 128, y % 128):
            if d < 2:
                v -= 0.28
            elif d < 4:
                v += 0.04
        return (base[0] * v, base[1] * v, base[2] * v)

    return image(px)


def metal(rng):
    """Corrugated sheet: vertical ribs with brushed streaks and light rust at the seams."""
    streak = fbm(rng, 16, 4, stretch=1)
    brush = [[0.0] * SIZE for _ in range(SIZE)]
    for x in range(SIZE):
        col = rng.uniform(-1.0, 1.0)
        for y in range(SIZE):
            brush[y][x] = col
    stain = fbm(rng, 4, 4)
    fine = grain(rng)
    base = (0.96, 0.98, 1.0)
    rust = (0.80, 0.55, 0.38)

    def px(x, y):
        rib = math.cos(x / SIZE * 2.0 * math.pi * 16)  # 16 ribs across
        v = 0.86 + rib * 0.12 + brush[y][x] * 0.03 + (streak[y][x] - 0.5) * 0.1 + fine[y][x] * 0.02
        c = (base[0] * v, base[1] * v, base[2] * v)
        r = clamp01((stain[y][x] - 0.62) * 5.0)
        if y % 128 < 2:
            v *= 0.6
            c = (base[0] * v, base[1] * v, base[2] * v)
        return mix3(c, rust, r * 0.6)

    return image(px)


def wood(rng):
    """Planks running along x: grain, a colour per plank, dark gaps and nail heads."""
    grain_lines = fbm(rng, 32, 4, stretch=8)
    rings = fbm(rng, 8, 3, stretch=4)
    fine = grain(rng)
    planks = 8
    plank_h = SIZE // planks
    tones = [rng.uniform(0.82, 1.1) for _ in range(planks)]
    ends = [rng.randrange(SIZE) for _ in range(planks)]
    light, dark = (1.0, 0.95, 0.88), (0.66, 0.57, 0.48)

    def px(x, y):
        p = y // plank_h
        g = math.sin((rings[y][x] * 10.0 + grain_lines[y][x] * 3.0) * math.pi) * 0.5 + 0.5
        c = mix3(light, dark, g * 0.7 + fine[y][x] * 0.05)
        k = tones[p]
        v = 1.0
        dy = y % plank_h
        if dy < 2:
            v = 0.35  # gap between planks
        elif (x - ends[p]) % SIZE < 2:
            v = 0.5  # plank end
        elif dy in (6, 7) and ((x - ends[p]) % SIZE) in (8, 9, SIZE - 10, SIZE - 9):
            v = 0.3  # nails
        return (c[0] * k * v, c[1] * k * v, c[2] * k * v)

    return image(px)


def sand(rng):
    dunes = fbm(rng, 4, 4)
    ripple_warp = fbm(rng, 4, 3)
    fine = grain(rng)
    base = (0.80, 0.71, 0.52)

    def px(x, y):
        ripple = math.sin((y / SIZE * 24.0 + ripple_warp[y][x] * 6.0) * 2.0 * math.pi)
        v = 0.9 + (dunes[y][x] - 0.5) * 0.25 + ripple * 0.035 + fine[y][x] * 0.06
        return (base[0] * v, base[1] * v, base[2] * v)

    return image(px)


def grass(rng):
    patches = fbm(rng, 4, 4)
    clumps = fbm(rng, 32, 3)
    fine = grain(rng)
    green, dry, deep = (0.36, 0.50, 0.20), (0.55, 0.55, 0.28), (0.20, 0.34, 0.12)
    # Short blades: thin vertical dashes of light and dark.
    blades = [[0.0] * SIZE for _ in range(SIZE)]
    for _ in range(2600):
        x, y, n = rng.randrange(SIZE), rng.randrange(SIZE), rng.randrange(3, 8)
        s = rng.choice((-1.0, 1.0)) * rng.uniform(0.4, 1.0)
        for k in range(n):
            blades[(y - k) % SIZE][(x + (k // 3) * (1 if s > 0 else -1)) % SIZE] = s * (1.0 - k / n)

    def px(x, y):
        c = mix3(green, dry, clamp01((patches[y][x] - 0.45) * 2.5))
        c = mix3(c, deep, clamp01((clumps[y][x] - 0.55) * 3.0))
        v = 1.0 + blades[y][x] * 0.22 + fine[y][x] * 0.05
        return (c[0] * v, c[1] * v, c[2] * v)

    return image(px)


def camouflage(rng):
    """Woodland blobs in four colours, with a faint cloth weave."""
    a = fbm(rng, 4, 3, gain=0.45)
    b = fbm(rng, 5, 3, gain=0.45)
    c2 = fbm(rng, 8, 2)
    colours = [(0.36, 0.38, 0.24), (0.23, 0.27, 0.16), (0.42, 0.33, 0.21), (0.12, 0.12, 0.10)]

    def px(x, y):
        if c2[y][x] > 0.68:
            c = colours[3]
        elif a[y][x] > 0.55:
            c = colours[1]
        elif b[y][x] > 0.56:
            c = colours[2]
        else:
            c = colours[0]
        weave = 1.0 + (0.04 if (x + y) % 2 == 0 else -0.04)
        return (c[0] * weave, c[1] * weave, c[2] * weave)

    return image(px)


def water(rng):
    """Light-to-mid sea tones with crossing wave crests; the renderer scrolls and shades it."""
    swell = fbm(rng, 4, 3)
    chop = fbm(rng, 16, 3)
    deep, shallow, foam = (0.10, 0.26, 0.36), (0.17, 0.42, 0.50), (0.75, 0.85, 0.88)

    def px(x, y):
        u, v = x / SIZE, y / SIZE
        w = (math.sin((u * 6 + v * 2 + swell[y][x] * 1.5) * 2 * math.pi) * 0.5 +
             math.sin((u * -3 + v * 7 + chop[y][x]) * 2 * math.pi) * 0.35)
        c = mix3(deep, shallow, clamp01(0.5 + w * 0.45 + (swell[y][x] - 0.5) * 0.6))
        crest = clamp01((w + (chop[y][x] - 0.5) * 0.6 - 0.72) * 4.0)
        return mix3(c, foam, crest * 0.55)

    return image(px)


def painted_hull(rng):
    """Grey ship paint over plates: weld seams, rivet rows, rust streaks running down."""
    paint = fbm(rng, 8, 4)
    fine = grain(rng)
    base = (0.96, 0.98, 1.0)
    rust_dark, rust_light = (0.55, 0.33, 0.22), (0.85, 0.55, 0.36)
    # Rust streaks: start at a seam or rivet row and run down (+y), fading.
    streaks = [[0.0] * SIZE for _ in range(SIZE)]
    for _ in range(40):
        x0 = rng.randrange(SIZE)
        y0 = rng.choice((0, 64, 128, 192)) + 3
        length = rng.randrange(20, 90)
        width = rng.randrange(1, 4)
        strength = rng.uniform(0.4, 1.0)
        for k in range(length):
            fade = strength * (1.0 - k / length)
            wobble = int(round(math.sin(k * 0.21 + x0) * 1.2))
            for d in range(width):
                xx, yy = (x0 + d + wobble) % SIZE, (y0 + k) % SIZE
                streaks[yy][xx] = max(streaks[yy][xx], fade)

    def px(x, y):
        v = 0.92 + (paint[y][x] - 0.5) * 0.16 + fine[y][x] * 0.025
        c = (base[0] * v, base[1] * v, base[2] * v)
        if y % 64 < 2 or x % 128 < 2:
            c = (c[0] * 0.65, c[1] * 0.65, c[2] * 0.65)  # weld seams between plates
        elif y % 64 == 5 and x % 8 in (3, 4):
            c = (c[0] * 1.25, c[1] * 1.25, c[2] * 1.25)  # rivet heads catch the light
        s = streaks[y][x]
        if s > 0.0:
            c = mix3(c, mix3(rust_light, rust_dark, paint[y][x]), s * 0.75)
        return c

    return image(px)


TEXTURES = {
    "concrete": concrete,
    "metal": metal,
    "wood": wood,
    "sand": sand,
    "grass": grass,
    "camouflage": camouflage,
    "water": water,
    "painted_hull": painted_hull,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", default=os.path.join(here, "..", "assets", "textures", "materials"))
    ap.add_argument("--only", choices=sorted(TEXTURES), help="write only this texture")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, paint in TEXTURES.items():
        if args.only and name != args.only:
            continue
        rng = random.Random(zlib.crc32(name.encode()))  # its own stream: adding one changes no other
        write_png(os.path.join(args.out, name + ".png"), paint(rng))
    return 0


if __name__ == "__main__":
    sys.exit(main())
