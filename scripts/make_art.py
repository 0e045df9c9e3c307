#!/usr/bin/env python3
"""Draws the program's own start-up panel and workspace picture (536 x 347 PNG files in data/art).

The art is made here from shapes only, so it can be redrawn at any time: python3 scripts/make_art.py
"""
import os
import struct
import zlib

W, H = 536, 347

GLYPHS = {
    "Z": ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
}


class Image:
    def __init__(self, fill):
        self.px = [[fill for _ in range(W)] for _ in range(H)]

    def rect(self, l, t, r, b, c):
        for y in range(max(0, t), min(H, b)):
            row = self.px[y]
            for x in range(max(0, l), min(W, r)):
                row[x] = c

    def vgradient(self, top, bottom):
        for y in range(H):
            k = y / (H - 1)
            c = tuple(round(a + (b - a) * k) for a, b in zip(top, bottom))
            self.px[y] = [c] * W

    def text(self, s, x, y, scale, c):
        for ch in s:
            for gy, line in enumerate(GLYPHS[ch]):
                for gx, bit in enumerate(line):
                    if bit == "1":
                        self.rect(x + gx * scale, y + gy * scale, x + (gx + 1) * scale, y + (gy + 1) * scale, c)
            x += 6 * scale

    # A table drawn like the editor's box-drawing tables: thick outline, thin inner rules.
    def table(self, l, t, cols, rows, cw, rh, thin, thick):
        r = l + cols * cw
        b = t + rows * rh
        for i in range(rows + 1):
            y = t + i * rh
            self.rect(l, y, r + 1, y + (2 if i in (0, rows) else 1), thick if i in (0, 1, rows) else thin)
        for j in range(cols + 1):
            x = l + j * cw
            self.rect(x, t, x + (2 if j in (0, cols) else 1), b + 1, thick if j in (0, cols) else thin)

    def png(self, path):
        raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in self.px)
        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
        data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
        data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(data)


def splash():
    img = Image((0, 0, 0))
    img.vgradient((16, 40, 96), (40, 96, 160))
    img.rect(24, 24, W - 24, H - 24, (248, 248, 240))
    img.rect(24, 24, W - 24, 30, (200, 40, 40))
    img.table(300, 70, 4, 6, 48, 28, (150, 170, 200), (30, 60, 120))
    for i in range(6):
        img.rect(308, 80 + i * 28, 308 + 20 + (i * 7) % 25, 86 + i * 28, (120, 140, 170))
    img.text("ZOLT98", 48, 100, 6, (30, 60, 120))
    img.rect(48, 150, 260, 154, (200, 40, 40))
    img.rect(24, H - 54, W - 24, H - 24, (30, 60, 120))
    return img


def workspace():
    img = Image((0, 0, 0))
    img.vgradient((112, 128, 144), (150, 164, 176))
    img.table(118, 84, 6, 6, 50, 30, (134, 150, 164), (124, 140, 156))
    img.text("ZOLT98", 178, 280, 6, (128, 144, 160))
    return img


if __name__ == "__main__":
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "art")
    os.makedirs(out, exist_ok=True)
    splash().png(os.path.join(out, "splash.png"))
    workspace().png(os.path.join(out, "workspace.png"))
