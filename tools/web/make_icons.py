#!/usr/bin/python3
"""Draws the home-screen icons of the web app: two armies facing each other across a field under
a gold banner, on the game's dark blue. Plain Python (zlib and struct), supersampled, the same
bytes on every run.

    make_icons.py OUT_DIR     writes icon-512.png, icon-192.png, icon-180.png, icon-maskable-512.png
"""
import math
import pathlib
import struct
import sys
import zlib

SS = 2  # samples per pixel along each axis

SKY_TOP = (28, 40, 66)
SKY_LOW = (60, 78, 112)
FIELD = (66, 92, 52)
FIELD_DARK = (50, 72, 40)
GOLD = (242, 211, 107)
POLE = (200, 190, 170)
BLUE = (86, 146, 232)
BLUE_DARK = (42, 80, 150)
RED = (224, 82, 70)
RED_DARK = (140, 40, 36)


def scene(u, v):
    """Colour at (u, v) in the unit square, v down. Painter's order, last wins."""
    # Sky and field.
    if v < 0.64:
        t = v / 0.64
        c = tuple(int(a + (b - a) * t) for a, b in zip(SKY_TOP, SKY_LOW))
    else:
        c = FIELD if (int((u + v) * 14) % 2) else FIELD_DARK
    # Banner pole and flag, at the centre of the field line.
    if 0.488 <= u <= 0.512 and 0.18 <= v <= 0.66:
        c = POLE
    if 0.512 <= u <= 0.74 and 0.17 <= v <= 0.37:
        # A swallow-tailed flag with a gentle wave.
        wave = 0.018 * math.sin((u - 0.512) * 22)
        top, bottom = 0.19 + wave, 0.35 + wave
        notch = 0.74 - 0.06 * (1 - abs((v - (top + bottom) / 2) / ((bottom - top) / 2)))
        if top <= v <= bottom and u <= notch:
            c = GOLD
    # Two ranks of soldiers: round heads over shields, blue on the left, red on the right.
    if not 0.6 <= v <= 0.9 or 0.43 < u < 0.57:
        return c
    for side, body, dark, x0, dx in ((0, BLUE, BLUE_DARK, 0.12, 0.105), (1, RED, RED_DARK, 0.88, -0.105)):
        for rank, y in ((0, 0.70), (1, 0.82)):
            for k in range(3):
                cx = x0 + dx * k + (0.05 if rank else 0) * (1 if side == 0 else -1)
                r = 0.036
                hy = y - 0.055
                if (u - cx) ** 2 + (v - hy) ** 2 <= (r * 0.78) ** 2:
                    c = body
                if abs(u - cx) <= r and y - 0.03 <= v <= y + 0.06:
                    # Shield: flat top, rounded bottom.
                    if v <= y + 0.02 or (u - cx) ** 2 + ((v - (y + 0.02)) * 0.9) ** 2 <= r * r:
                        c = dark if abs(u - cx) > r * 0.55 else body
    return c


def render(size, inset, rounded):
    """RGBA rows. `inset`: the margin around the scene, into which sky and field go on (the
    maskable icon keeps its figures inside the safe zone); `rounded`: a tile with round corners."""
    rows = []
    n = size * SS
    radius = 0.18
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(SS):
                for sx in range(SS):
                    x = (px * SS + sx + 0.5) / n
                    y = (py * SS + sy + 0.5) / n
                    if rounded:
                        # Rounded-square tile with transparent corners.
                        qx = max(abs(x - 0.5) - (0.5 - radius), 0)
                        qy = max(abs(y - 0.5) - (0.5 - radius), 0)
                        if qx * qx + qy * qy > radius * radius:
                            continue
                    u = (x - inset) / (1 - 2 * inset)
                    v = (y - inset) / (1 - 2 * inset)
                    col = scene(u, v)
                    acc[0] += col[0]
                    acc[1] += col[1]
                    acc[2] += col[2]
                    acc[3] += 255
            k = SS * SS
            a = acc[3] // k
            if a:
                row += bytes((acc[0] * 255 // acc[3], acc[1] * 255 // acc[3], acc[2] * 255 // acc[3], a))
            else:
                row += b"\0\0\0\0"
        rows.append(bytes(row))
    return rows


def png(rows, size):
    raw = b"".join(b"\0" + r for r in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for name, size, inset, rounded in (("icon-512.png", 512, 0.0, True), ("icon-192.png", 192, 0.0, True),
                                       ("icon-180.png", 180, 0.0, False),
                                       ("icon-maskable-512.png", 512, 0.1, False)):
        (out / name).write_bytes(png(render(size, inset, rounded), size))


if __name__ == "__main__":
    main()
