#!/usr/bin/env python3
"""Writes the bundled more-games catalogue into assets/catalogue/: catalogue.xml and, for
every game, an icon (128 x 128) and a screenshot (640 x 360) as PNG files.

The publisher and its games are invented for this project. Pictures are drawn from simple
shapes (gradients, discs, triangles, stripes) so the same run always writes the same bytes.
The catalogue names its pictures relative to its own folder; the game resolves them there.

    tools/make_catalogue.py              # writes assets/catalogue/
    tools/make_catalogue.py --out DIR    # somewhere else

Only the Python standard library is used.
"""
import argparse
import math
import os
import struct
import zlib

PUBLISHER = "Tallow Bay Games"

# name, store address, rating, base colour, accent colour, emblem
GAMES = [
    ("Copper Lantern", "https://store.tallowbay.example/copper-lantern", "4.6", (196, 110, 52), (255, 214, 120), "disc"),
    ("Moss and Gears", "https://store.tallowbay.example/moss-and-gears", "4.2", (62, 120, 70), (190, 230, 140), "gear"),
    ("Tidewalker", "https://store.tallowbay.example/tidewalker", "4.8", (40, 92, 160), (150, 210, 255), "waves"),
    ("Quarry Bloom", "https://store.tallowbay.example/quarry-bloom", "3.9", (150, 72, 120), (255, 170, 210), "diamond"),
    ("Skyline Couriers", "https://store.tallowbay.example/skyline-couriers", "4.4", (70, 70, 140), (255, 235, 110), "triangle"),
    ("Vornek Strike", "https://store.tallowbay.example/vornek-strike", "4.5", (90, 96, 70), (230, 90, 60), "cross"),
]


def png(width, height, pixel):
    """PNG bytes of an RGB image; pixel(x, y) gives (r, g, b), y from the top."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(bytes(max(0, min(255, int(c))) for c in pixel(x, y)))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def inside(emblem, u, v):
    """Is (u, v), both -1..1 from the emblem's centre, inside the emblem?"""
    r = math.hypot(u, v)
    if emblem == "disc":
        return r < 0.8 and not (r < 0.45 and v < 0.1)
    if emblem == "gear":
        teeth = 0.68 + 0.14 * (1 if math.cos(8 * math.atan2(v, u)) > 0 else 0)
        return 0.3 < r < teeth
    if emblem == "waves":
        return any(abs(v - (0.45 * k - 0.45) - 0.15 * math.sin(u * 5)) < 0.1 for k in range(3)) and abs(u) < 0.85
    if emblem == "diamond":
        return abs(u) + abs(v) < 0.8 and abs(u) + abs(v) > 0.35
    if emblem == "triangle":
        return v > -0.6 and v < 0.7 and abs(u) < (v + 0.6) * 0.62
    if emblem == "cross":
        return (abs(u) < 0.2 or abs(v) < 0.2) and r < 0.85
    return False


def icon(base, accent, emblem, size=128):
    def pixel(x, y):
        u, v = (x + 0.5) / size * 2 - 1, (y + 0.5) / size * 2 - 1
        # rounded-square edge: outside it, a dark frame
        if max(abs(u), abs(v)) > 0.94 or (abs(u) > 0.78 and abs(v) > 0.78 and math.hypot(abs(u) - 0.78, abs(v) - 0.78) > 0.16):
            return (24, 26, 30)
        c = mix(base, (20, 20, 24), (v + 1) * 0.25)
        if inside(emblem, u * 1.15, v * 1.15):
            c = accent
        return c
    return png(size, size, pixel)


def screenshot(base, accent, emblem, index, width=640, height=360):
    sky_top = mix(base, (250, 250, 255), 0.55)
    sky_low = mix(base, (255, 240, 220), 0.8)
    ground = mix(base, (30, 30, 30), 0.45)

    def pixel(x, y):
        t = y / height
        horizon = 0.68 + 0.05 * math.sin(x / 53.0 + index)
        if t < horizon:
            c = mix(sky_top, sky_low, t / horizon)
            # distant hills
            if t > horizon - 0.12 - 0.06 * math.sin(x / 31.0 + 2 * index):
                c = mix(base, (60, 60, 70), 0.35)
        else:
            stripe = ((x + int(y * 1.5)) // 40) % 2
            c = mix(ground, (0, 0, 0), 0.12 * stripe)
        # the game's emblem, large, left of centre
        u, v = (x - width * 0.32) / 110.0, (y - height * 0.45) / 110.0
        if abs(u) < 1 and abs(v) < 1 and inside(emblem, u, v):
            c = accent
        # a few floating markers
        for k in range(4):
            cx, cy = width * (0.58 + 0.1 * k), height * (0.3 + 0.08 * ((k + index) % 3))
            if math.hypot(x - cx, y - cy) < 14 - 2 * k:
                c = mix(accent, (255, 255, 255), 0.4)
        return c
    return png(width, height, pixel)


def slug(name):
    return "".join(ch.lower() if ch.isalnum() else "_" for ch in name).strip("_")


def xml_text(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default=os.path.join(here, "..", "assets", "catalogue"))
    args = parser.parse_args()
    os.makedirs(os.path.join(args.out, "pictures"), exist_ok=True)

    entries = []
    for i, (name, link, rating, base, accent, emblem) in enumerate(GAMES):
        s = slug(name)
        with open(os.path.join(args.out, "pictures", s + "_icon.png"), "wb") as f:
            f.write(icon(base, accent, emblem))
        with open(os.path.join(args.out, "pictures", s + "_screenshot.png"), "wb") as f:
            f.write(screenshot(base, accent, emblem, i))
        entries.append(
            "    <Game>\n"
            f"      <GameName>{xml_text(name)}</GameName>\n"
            f"      <GameIcon>pictures/{s}_icon.png</GameIcon>\n"
            f"      <GameScreenshot>pictures/{s}_screenshot.png</GameScreenshot>\n"
            f"      <PlayStoreLink>{xml_text(link)}</PlayStoreLink>\n"
            f"      <GameRatting>{rating}</GameRatting>\n"
            "    </Game>\n")
    with open(os.path.join(args.out, "catalogue.xml"), "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="utf-8"?>\n<MoreGames>\n  <Android>\n'
                f"    <AccountName>{xml_text(PUBLISHER)}</AccountName>\n" + "".join(entries) + "  </Android>\n</MoreGames>\n")
    print(f"make_catalogue: wrote {len(GAMES)} games to {os.path.normpath(args.out)}")


if __name__ == "__main__":
    main()
