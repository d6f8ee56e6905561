#!/usr/bin/env python3
"""Writes the interface icons under assets/sprites/ui as PNG files.

The icons are simple shapes drawn per pixel, so no image library is needed.
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sprites", "ui")


def png(path, w, h, pixel):
    rows = b""
    for y in range(h):
        rows += b"\0" + b"".join(bytes(pixel(x, y)) for x in range(w))
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def disc(x, y, n):
    c = (n - 1) / 2
    return math.hypot(x - c, y - c) <= n / 2 - 1


def phone(x, y, n):
    # A phone outline with wave marks on both sides.
    c = n / 2
    body = abs(x - c) < n * 0.14 and abs(y - c) < n * 0.24
    inner = abs(x - c) < n * 0.09 and abs(y - c) < n * 0.19
    wave = any(abs(abs(x - c) - r) < 1.5 and abs(y - c) < n * 0.12 for r in (n * 0.24, n * 0.32))
    return (body and not inner) or wave


def switch_disc(x, y, on):
    # Behind a toggle's glyph: green when on, grey crossed out in red when off.
    if not on and abs((x - y)) < 3:
        return (235, 70, 70, 255)
    return (60, 170, 90, 255) if on else (120, 120, 120, 255)


def vibrate(on):
    n = 64
    def pixel(x, y):
        if not disc(x, y, n):
            return (0, 0, 0, 0)
        if phone(x, y, n):
            return (255, 255, 255, 255)
        return switch_disc(x, y, on)
    return pixel


# The objective markers: yellow inside a dark ink rim, so they stand out from the pale
# floor and the bright props alike, in colour and in grey.
MARKER_FILL = (255, 220, 60, 255)
MARKER_INK = (24, 28, 46, 255)


def rimmed(inside, rim, x, y):
    # The shape's pixels within `rim` of its edge in ink, the others in the fill.
    if not inside(x, y):
        return (0, 0, 0, 0)
    near = any(not inside(x + dx, y + dy) for dy in range(-rim, rim + 1) for dx in range(-rim, rim + 1)
               if dx * dx + dy * dy <= rim * rim)
    return MARKER_INK if near else MARKER_FILL


def circle(x, y, n=64):
    c = (n - 1) / 2
    return rimmed(lambda px, py: n / 2 - 9 <= math.hypot(px - c, py - c) <= n / 2 - 1, 2, x, y)


def arrow(x, y, n=64):
    # Points up (towards smaller y in the file, which is up on screen).
    c = (n - 1) / 2

    def inside(px, py):
        head = py < n * 0.5 and abs(px - c) < (py - n * 0.1) * 0.9
        shaft = py >= n * 0.5 and abs(px - c) < n * 0.12 and py < n * 0.9
        return head or shaft
    return rimmed(inside, 3, x, y)


def coin(x, y, n=64):
    # A gold coin with a darker rim and a bar across, the flying cash icon.
    c = (n - 1) / 2
    r = math.hypot(x - c, y - c)
    if r > n / 2 - 1:
        return (0, 0, 0, 0)
    if r > n / 2 - 6:
        return (200, 140, 20, 255)
    if abs(x - c) < n * 0.07 and abs(y - c) < n * 0.26:
        return (200, 140, 20, 255)
    return (255, 205, 50, 255)


def edge(r, radius):
    # Coverage of a pixel at distance r from the centre by a disc of that radius: a one
    # pixel ramp, so the round shapes have no stair steps when drawn large.
    return max(0.0, min(1.0, radius - r + 0.5))


def joystick_base(x, y, n=128):
    # A faint disc with a brighter rim: the stick's reach, seen through to the arena.
    c = (n - 1) / 2
    r = math.hypot(x - c, y - c)
    outer = n / 2 - 1
    rim = n * 0.045
    disc = edge(r, outer)
    alpha = 0.28 + 0.5 * min(1.0, max(0.0, (r - (outer - rim)) / rim + 0.5))
    return (255, 255, 255, round(255 * disc * alpha))


def joystick_knob(x, y, n=64):
    # A solid knob with a grey rim, so it reads against the pale floor as well.
    c = (n - 1) / 2
    r = math.hypot(x - c, y - c)
    outer = n / 2 - 1
    shade = 255 if r < outer - n * 0.08 else 190
    return (shade, shade, shade, round(255 * 0.95 * edge(r, outer)))


def speaker(on):
    # A speaker with sound waves when on; crossed out in red when off.
    n = 64
    c = n / 2
    def pixel(x, y):
        if not disc(x, y, n):
            return (0, 0, 0, 0)
        dx, dy = x - c, y - c
        box = -n * 0.22 <= dx < -n * 0.1 and abs(dy) < n * 0.1
        cone = -n * 0.1 <= dx < n * 0.06 and abs(dy) < n * 0.1 + (dx + n * 0.1) * 1.1
        waves = on and dx > n * 0.1 and any(abs(math.hypot(dx, dy) - r) < 1.6 for r in (n * 0.18, n * 0.28)) \
            and abs(dy) < dx * 1.1
        if box or cone or waves:
            return (255, 255, 255, 255)
        return switch_disc(x, y, on)
    return pixel


def music_note(on):
    # Two beamed quavers: the music switch, crossed out in red when off.
    n = 64
    c = n / 2
    def pixel(x, y):
        if not disc(x, y, n):
            return (0, 0, 0, 0)
        dx, dy = x - c, y - c
        heads = any(math.hypot((dx - hx) / 1.3, dy - n * 0.16) < n * 0.075 for hx in (-n * 0.15, n * 0.13))
        stems = any(0 <= dx - sx < n * 0.045 and -n * 0.2 + (sx + n * 0.06) * -0.2 < dy < n * 0.16
                    for sx in (-n * 0.08, n * 0.2))
        beam = -n * 0.08 <= dx < n * 0.245 and 0 <= dy - (-n * 0.2 - (dx + n * 0.08) * 0.2) < n * 0.09
        if heads or stems or beam:
            return (255, 255, 255, 255)
        return switch_disc(x, y, on)
    return pixel


def logo(x, y, n=128):
    # The title's emblem: on a dark disc in a gold ring, a watching eye whose cone of sight
    # fans out to the right, the game's two ideas in one picture. Edges are smoothed by
    # sampling each pixel 4 x 4 times.
    ink, gold, pale, iris = (24, 28, 46), (255, 210, 60), (255, 246, 200), (60, 140, 230)
    c = (n - 1) / 2
    ex, ey = c - n * 0.14, c  # the eye's middle

    def colour(px, py):
        r = math.hypot(px - c, py - c)
        if r > n / 2 - 1:
            return None
        if r > n / 2 - 7:
            return gold
        # The cone: from the eye's middle, 28 degrees either side of the right-hand axis.
        dx, dy = px - ex, py - ey
        in_cone = dx > 0 and abs(math.degrees(math.atan2(dy, dx))) < 28
        # The almond: inside two circles set above and below the eye's middle.
        big, off = n * 0.27, n * 0.16
        almond = math.hypot(dx, dy - off) < big and math.hypot(dx, dy + off) < big
        rim = math.hypot(dx, dy - off) < big + 4 and math.hypot(dx, dy + off) < big + 4
        e = math.hypot(dx, dy)
        if almond:
            if e < n * 0.04:
                return ink
            if math.hypot(dx + n * 0.03, dy + n * 0.03) < n * 0.025:
                return (255, 255, 255)
            if e < n * 0.09:
                return iris
            return (255, 255, 255)
        if rim:
            return ink
        if in_cone:
            # Brighter near the eye, paler far out.
            return gold if e < n * 0.36 else pale
        return ink

    k = 4
    acc = [0.0, 0.0, 0.0, 0.0]
    for sy in range(k):
        for sx in range(k):
            col = colour(x + (sx + 0.5) / k - 0.5, y + (sy + 0.5) / k - 0.5)
            if col is None:
                continue
            for i in range(3):
                acc[i] += col[i]
            acc[3] += 1
    if acc[3] == 0:
        return (0, 0, 0, 0)
    return (round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(255 * acc[3] / (k * k)))


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    png(os.path.join(OUT, "vibrate_on.png"), 64, 64, vibrate(True))
    png(os.path.join(OUT, "vibrate_off.png"), 64, 64, vibrate(False))
    png(os.path.join(OUT, "circle.png"), 64, 64, circle)
    png(os.path.join(OUT, "arrow.png"), 64, 64, arrow)
    png(os.path.join(OUT, "coin.png"), 64, 64, coin)
    png(os.path.join(OUT, "logo.png"), 128, 128, logo)
    png(os.path.join(OUT, "white.png"), 4, 4, lambda x, y: (255, 255, 255, 255))
    png(os.path.join(OUT, "sound_on.png"), 64, 64, speaker(True))
    png(os.path.join(OUT, "sound_off.png"), 64, 64, speaker(False))
    png(os.path.join(OUT, "music_on.png"), 64, 64, music_note(True))
    png(os.path.join(OUT, "music_off.png"), 64, 64, music_note(False))
    png(os.path.join(OUT, "joystick_base.png"), 128, 128, joystick_base)
    png(os.path.join(OUT, "joystick_knob.png"), 64, 64, joystick_knob)
