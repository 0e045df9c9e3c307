#!/usr/bin/env python3
"""Draws the program's own preset pictures, data/PIC/000.jpg to 009.jpg: small textures that tile without a
seam, named by the picture presets of the print codes.

000 marble, 001 wood-grain paper, 002 foam paper, 003 brick wall, 004 pale yellow roses, 005 rippling water,
006 clusters of flowers, 007 red peppers, 008 green grass, 009 green leaves.

Everything is made here from periodic noise and simple shapes and written by the small baseline JPEG encoder
below, so the pictures can be redrawn at any time: python3 scripts/make_pictures.py
"""
import math
import os
import random
import struct

N = 128  # every picture is N x N pixels


def clamp(v):
    return 0 if v < 0 else 255 if v > 255 else int(v + 0.5)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


class Noise:
    """Value noise on a lattice that wraps at the picture's edge, so the texture tiles."""

    def __init__(self, seed, cells):
        rng = random.Random(seed)
        self.cells = cells
        self.v = [[rng.random() for _ in range(cells)] for _ in range(cells)]

    def at(self, x, y):
        c = self.cells
        fx, fy = x * c / N, y * c / N
        ix, iy = int(math.floor(fx)), int(math.floor(fy))
        tx, ty = fx - ix, fy - iy
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        v = self.v
        a = v[iy % c][ix % c] + (v[iy % c][(ix + 1) % c] - v[iy % c][ix % c]) * tx
        b = v[(iy + 1) % c][ix % c] + (v[(iy + 1) % c][(ix + 1) % c] - v[(iy + 1) % c][ix % c]) * tx
        return a + (b - a) * ty


def fractal(seed, x, y, octaves=4, base=4):
    total, weight, amp = 0.0, 0.0, 1.0
    for o in range(octaves):
        total += FRACTALS[(seed, base << o)].at(x, y) * amp
        weight += amp
        amp *= 0.5
    return total / weight


class Fractals(dict):
    def __missing__(self, key):
        seed, cells = key
        self[key] = Noise(seed * 1000 + cells, cells)
        return self[key]


FRACTALS = Fractals()


def canvas(fill):
    return [[fill for _ in range(N)] for _ in range(N)]


def wrapped_disc(px, cx, cy, r, colour_at):
    """Paints a disc that wraps round the edges; colour_at(dx, dy, d) gives the colour or None."""
    for y in range(int(cy - r) - 1, int(cy + r) + 2):
        for x in range(int(cx - r) - 1, int(cx + r) + 2):
            dx, dy = x - cx, y - cy
            d = math.hypot(dx, dy)
            if d <= r:
                c = colour_at(dx, dy, d)
                if c is not None:
                    px[y % N][x % N] = c


def marble():
    px = canvas((0, 0, 0))
    for y in range(N):
        for x in range(N):
            t = fractal(1, x, y, 5)
            vein = abs(math.sin((x + y) * 2 * math.pi / N * 2 + t * 9))
            light = 0.72 + 0.28 * vein ** 0.35
            px[y][x] = mix((150, 150, 160), (246, 244, 240), light)
    return px


def wood_paper():
    px = canvas((0, 0, 0))
    for y in range(N):
        for x in range(N):
            t = fractal(2, x, y, 3)
            grain = math.sin(y * 2 * math.pi / N * 9 + t * 7 + math.sin(x * 2 * math.pi / N) * 1.5)
            fibre = fractal(3, x, y, 2, 32)
            light = 0.55 + 0.25 * grain + 0.2 * fibre
            px[y][x] = mix((170, 120, 70), (236, 200, 150), light)
    return px


def foam_paper():
    px = canvas((0, 0, 0))
    for y in range(N):
        for x in range(N):
            px[y][x] = mix((214, 222, 228), (250, 252, 252), fractal(4, x, y, 3, 8))
    rng = random.Random(5)
    for _ in range(70):
        cx, cy, r = rng.uniform(0, N), rng.uniform(0, N), rng.uniform(2, 7)

        def bubble(dx, dy, d, r=r):
            if d > r - 1.2:
                return (176, 188, 198)
            if dx < -r * 0.2 and dy < -r * 0.2 and d < r * 0.55:
                return (255, 255, 255)
            return None
        wrapped_disc(px, cx, cy, r, bubble)
    return px


def brick_wall():
    px = canvas((0, 0, 0))
    rows, cols = 8, 4
    bh, bw = N // rows, N // cols
    rng = random.Random(6)
    shades = [[rng.uniform(-0.12, 0.12) for _ in range(cols)] for _ in range(rows)]
    for y in range(N):
        row = y // bh
        offset = (bw // 2) * (row % 2)
        for x in range(N):
            col = ((x + offset) % N) // bw
            in_mortar = y % bh < 2 or (x + offset) % bw < 2
            grit = fractal(7, x, y, 2, 32)
            if in_mortar:
                px[y][x] = mix((180, 176, 166), (214, 210, 200), grit)
            else:
                k = 0.5 + shades[row][col] + 0.3 * (grit - 0.5)
                px[y][x] = mix((120, 40, 28), (196, 84, 56), k)
    return px


def yellow_roses():
    px = canvas((0, 0, 0))
    for y in range(N):
        for x in range(N):
            px[y][x] = mix((250, 242, 200), (255, 250, 226), fractal(8, x, y, 2))
    for cx, cy in ((32, 32), (96, 96), (96, 32), (32, 96)):
        def rose(dx, dy, d):
            a = math.atan2(dy, dx)
            swirl = math.sin(d * 0.9 - a * 2)
            if d > 20:
                return None
            k = 0.5 + 0.5 * swirl
            return tuple(clamp(v) for v in mix((236, 196, 70), (255, 236, 150), k))
        wrapped_disc(px, cx, cy, 20, rose)
        for i in range(3):
            a = i * 2 * math.pi / 3 + 0.6
            lx, ly = cx + math.cos(a) * 24, cy + math.sin(a) * 24

            def leaf(dx, dy, d):
                return (120, 160, 70) if d < 5 else None
            wrapped_disc(px, lx, ly, 5, leaf)
    return px


def rippling_water():
    px = canvas((0, 0, 0))
    for y in range(N):
        for x in range(N):
            t = fractal(9, x, y, 3)
            w = math.sin((y + 6 * math.sin(x * 2 * math.pi / N * 2)) * 2 * math.pi / N * 6 + t * 4)
            k = 0.5 + 0.4 * w + 0.1 * fractal(10, x, y, 2, 16)
            px[y][x] = mix((20, 80, 160), (150, 210, 245), k)
    return px


def flower_clusters():
    px = canvas((0, 0, 0))
    for y in range(N):
        for x in range(N):
            px[y][x] = mix((40, 110, 40), (90, 160, 70), fractal(11, x, y, 3))
    rng = random.Random(12)
    petals = [(230, 60, 90), (250, 200, 40), (240, 120, 200), (255, 255, 255), (160, 90, 220)]
    for _ in range(26):
        cx, cy, r = rng.uniform(0, N), rng.uniform(0, N), rng.uniform(6, 10)
        colour = rng.choice(petals)

        def flower(dx, dy, d, r=r, colour=colour):
            if d < r * 0.28:
                return (250, 220, 60)
            a = math.atan2(dy, dx)
            edge = r * (0.65 + 0.35 * abs(math.cos(a * 2.5)))
            if d > edge:
                return None
            return tuple(clamp(v) for v in mix(colour, (255, 255, 255), 0.3 * (1 - d / r)))
        wrapped_disc(px, cx, cy, r, flower)
    return px


def red_peppers():
    px = canvas((0, 0, 0))
    for y in range(N):
        for x in range(N):
            px[y][x] = mix((236, 226, 180), (250, 244, 214), fractal(13, x, y, 2))
    # Upright peppers: a long tapering red pod pointing up with a green stalk below it.
    for cx, cy in ((20, 40), (52, 24), (84, 44), (116, 28), (36, 104), (68, 88), (100, 110)):
        for y in range(-26, 27):
            half = 7 * math.sqrt(max(0.0, (y + 26) / 52)) if y < 14 else 0
            for x in range(-8, 9):
                if abs(x + 0.5 * math.sin(y / 8)) <= half:
                    k = 0.5 + 0.5 * math.cos(x / max(half, 1) * 1.6)
                    px[(cy + y) % N][(cx + x) % N] = tuple(clamp(v) for v in mix((170, 20, 20), (240, 70, 50), k))
            if 14 <= y <= 22:
                for x in (-1, 0, 1):
                    px[(cy + y) % N][(cx + x) % N] = (60, 130, 40)
    return px


def green_grass():
    px = canvas((0, 0, 0))
    for y in range(N):
        for x in range(N):
            px[y][x] = mix((40, 100, 30), (70, 140, 50), fractal(14, x, y, 2))
    rng = random.Random(15)
    for _ in range(260):
        x0, y0 = rng.uniform(0, N), rng.uniform(0, N)
        length, lean = rng.uniform(10, 24), rng.uniform(-0.5, 0.5)
        colour = mix((60, 150, 40), (150, 220, 90), rng.random())
        for s in range(int(length)):
            t = s / length
            x = x0 + lean * s * t * 1.5
            y = y0 - s
            px[int(y) % N][int(x) % N] = tuple(clamp(v) for v in mix(colour, (200, 240, 140), t * 0.5))
    return px


def green_leaves():
    px = canvas((0, 0, 0))
    for y in range(N):
        for x in range(N):
            px[y][x] = mix((10, 60, 30), (30, 90, 40), fractal(16, x, y, 2))
    rng = random.Random(17)
    for _ in range(22):
        cx, cy = rng.uniform(0, N), rng.uniform(0, N)
        a, size = rng.uniform(0, math.pi), rng.uniform(12, 20)
        ca, sa = math.cos(a), math.sin(a)
        shade = rng.uniform(0, 1)

        def leaf(dx, dy, d, ca=ca, sa=sa, size=size, shade=shade):
            u = dx * ca + dy * sa
            v = -dx * sa + dy * ca
            if abs(u) > size:
                return None
            width = 0.45 * size * (1 - (u / size) ** 2)
            if abs(v) > width:
                return None
            if abs(v) < 0.6:
                return (150, 210, 120)
            k = 0.35 + 0.4 * shade + 0.25 * (1 - abs(v) / max(width, 0.1))
            return tuple(clamp(c) for c in mix((30, 120, 40), (110, 200, 80), k))
        wrapped_disc(px, cx, cy, size, leaf)
    return px


# Baseline JPEG (JFIF) with the usual luminance and chrominance tables, 4:4:4, quality about 85.
LUMA_Q = [16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57, 69, 56,
          14, 17, 22, 29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92,
          49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99]
CHROMA_Q = [17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99, 99, 99,
            47, 66, 99, 99, 99, 99, 99, 99] + [99] * 32
ZIGZAG = sorted(range(64), key=lambda i: (i // 8 + i % 8, -(i // 8) if (i // 8 + i % 8) % 2 == 0 else i // 8))

DC_LUMA = ([0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0], list(range(12)))
DC_CHROMA = ([0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0], list(range(12)))
AC_LUMA = ([0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d], bytes.fromhex(
    "01020300041105122131410613516107227114328191a1082342b1c11552d1f02433627282090a161718191a25262728292a3435"
    "363738393a434445464748494a535455565758595a636465666768696a737475767778797a838485868788898a92939495969798"
    "999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae1e2e3e4e5e6e7e8e9eaf1f2f3f4"
    "f5f6f7f8f9fa"))
AC_CHROMA = ([0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77], bytes.fromhex(
    "000102031104052131061241510761711322328108144291a1b1c109233352f0156272d10a162434e125f11718191a262728292a"
    "35363738393a434445464748494a535455565758595a636465666768696a737475767778797a82838485868788898a9293949596"
    "9798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae2e3e4e5e6e7e8e9eaf2f3f4"
    "f5f6f7f8f9fa"))


def huffman_codes(spec):
    counts, symbols = spec
    codes, code, k = {}, 0, 0
    for length in range(1, 17):
        for _ in range(counts[length - 1]):
            codes[symbols[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return codes


def scaled(table, quality=85):
    s = 5000 / quality if quality < 50 else 200 - 2 * quality
    return [max(1, min(255, (q * s + 50) // 100)) for q in table]


COS = [[math.cos((2 * x + 1) * u * math.pi / 16) * (math.sqrt(0.5) if u == 0 else 1) for x in range(8)]
       for u in range(8)]


def fdct(block):
    rows = [[sum(block[y * 8 + x] * COS[u][x] for x in range(8)) / 2 for u in range(8)] for y in range(8)]
    return [sum(rows[y][u] * COS[v][y] for y in range(8)) / 2 for v in range(8) for u in range(8)]


class Bits:
    def __init__(self):
        self.out = bytearray()
        self.acc, self.n = 0, 0

    def put(self, code, length):
        self.acc = (self.acc << length) | code
        self.n += length
        while self.n >= 8:
            self.n -= 8
            byte = (self.acc >> self.n) & 0xFF
            self.out.append(byte)
            if byte == 0xFF:
                self.out.append(0)

    def flush(self):
        if self.n:
            self.put((1 << (8 - self.n)) - 1, 8 - self.n)


def magnitude(v):
    size = abs(v).bit_length()
    return size, (v if v >= 0 else v + (1 << size) - 1)


def encode_jpeg(px, path):
    lq, cq = scaled(LUMA_Q), scaled(CHROMA_Q)
    dcl, dcc, acl, acc = (huffman_codes(t) for t in (DC_LUMA, DC_CHROMA, AC_LUMA, AC_CHROMA))
    planes = [[], [], []]
    for row in px:
        for r, g, b in row:
            planes[0].append(0.299 * r + 0.587 * g + 0.114 * b - 128)
            planes[1].append(-0.168736 * r - 0.331264 * g + 0.5 * b)
            planes[2].append(0.5 * r - 0.418688 * g - 0.081312 * b)
    bits = Bits()
    previous = [0, 0, 0]
    for by in range(0, N, 8):
        for bx in range(0, N, 8):
            for c in range(3):
                q, dc, ac = (lq, dcl, acl) if c == 0 else (cq, dcc, acc)
                block = [planes[c][(by + y) * N + bx + x] for y in range(8) for x in range(8)]
                coeffs = fdct(block)
                z = [int(round(coeffs[ZIGZAG[i]] / q[ZIGZAG[i]])) for i in range(64)]
                size, value = magnitude(z[0] - previous[c])
                previous[c] = z[0]
                bits.put(*dc[size])
                if size:
                    bits.put(value, size)
                run = 0
                for v in z[1:]:
                    if v == 0:
                        run += 1
                        continue
                    while run > 15:
                        bits.put(*ac[0xF0])
                        run -= 16
                    size, value = magnitude(v)
                    bits.put(*ac[(run << 4) | size])
                    bits.put(value, size)
                    run = 0
                if run:
                    bits.put(*ac[0x00])
    bits.flush()

    def segment(marker, data):
        return struct.pack(">BBH", 0xFF, marker, len(data) + 2) + data
    out = b"\xff\xd8" + segment(0xE0, b"JFIF\x00\x01\x01\x01\x00\x60\x00\x60\x00\x00")
    out += segment(0xDB, b"\x00" + bytes(lq[ZIGZAG[i]] for i in range(64)))
    out += segment(0xDB, b"\x01" + bytes(cq[ZIGZAG[i]] for i in range(64)))
    out += segment(0xC0, struct.pack(">BHHB", 8, N, N, 3) + b"\x01\x11\x00\x02\x11\x01\x03\x11\x01")
    for cls_id, spec in ((0x00, DC_LUMA), (0x10, AC_LUMA), (0x01, DC_CHROMA), (0x11, AC_CHROMA)):
        out += segment(0xC4, bytes([cls_id]) + bytes(spec[0]) + bytes(spec[1]))
    out += segment(0xDA, b"\x03\x01\x00\x02\x11\x03\x11\x00\x3f\x00") + bytes(bits.out) + b"\xff\xd9"
    with open(path, "wb") as f:
        f.write(out)


PICTURES = [marble, wood_paper, foam_paper, brick_wall, yellow_roses, rippling_water, flower_clusters,
            red_peppers, green_grass, green_leaves]

if __name__ == "__main__":
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "PIC")
    os.makedirs(folder, exist_ok=True)
    for number, draw in enumerate(PICTURES):
        pixels = [[tuple(clamp(v) for v in p) for p in row] for row in draw()]
        encode_jpeg(pixels, os.path.join(folder, "%03d.jpg" % number))
