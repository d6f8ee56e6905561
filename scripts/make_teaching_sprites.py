#!/usr/bin/env python3
"""Writes the pictures of the teaching cards and of the way-out cue under assets/sprites/ui:

  ui/teach_survivor   a generator with its light on, then the teleporter's beam (160x160)
  ui/teach_impostor   the character, red, with a knife, a survivor's vision cone reaching for it (160x160)
  ui/exit_marker      the screen-edge marker: an arrow pointing up, in the beam's colour (64x64)
  ui/label_tip        the point under the "YOU" label, pointing down (32x32)

Each picture is a stack of flat shapes, back to front, each a signed distance with one
pixel of soft edge (make_icons.py's helpers), so the bytes are the same on every run.
"""
import math
import os

from make_icons import cover, d_circle, d_round_rect, d_segment
from make_sprites import OUT, png

BEAM = (90, 220, 255)
OUTLINE = (25, 30, 45)


def d_ellipse(x, y, cx, cy, rx, ry):
    # Close to the true distance near the edge, which is all the soft edge needs.
    return (math.hypot((x - cx) / rx, (y - cy) / ry) - 1) * min(rx, ry)


def d_polygon(x, y, points):
    # Convex or not: the distance to the nearest edge, negative inside (even-odd rule).
    d = min(d_segment(x, y, *points[i], *points[(i + 1) % len(points)]) for i in range(len(points)))
    inside = False
    for i in range(len(points)):
        (ax, ay), (bx, by) = points[i], points[(i + 1) % len(points)]
        if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
            inside = not inside
    return -d if inside else d


def d_sector(x, y, ax, ay, heading, half_angle, radius):
    # A circular sector from (ax, ay) opening along `heading` (degrees, 0 along +x, y down).
    dx, dy = x - ax, y - ay
    r = math.hypot(dx, dy)
    off = math.atan2(dy, dx) - math.radians(heading)
    off = abs((off + math.pi) % (2 * math.pi) - math.pi)
    side = r * math.sin(off - math.radians(half_angle)) if off - math.radians(half_angle) < math.pi / 2 else r
    return max(r - radius, side)


def composite(layers):
    """layers: (distance function, (r, g, b), alpha), back to front; returns a pixel function."""
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        r = g = b = a = 0.0
        for d, colour, alpha in layers:
            k = cover(d(px, py)) * alpha
            if k <= 0:
                continue
            out = k + a * (1 - k)
            r = (colour[0] * k + r * a * (1 - k)) / out
            g = (colour[1] * k + g * a * (1 - k)) / out
            b = (colour[2] * k + b * a * (1 - k)) / out
            a = out
        return (round(r), round(g), round(b), round(255 * a)) if a > 0 else (0, 0, 0, 0)
    return pixel


def ring(d, width):
    return lambda x, y: abs(d(x, y)) - width


def grow(d, by):
    return lambda x, y: d(x, y) - by


def survivor():
    body = lambda x, y: d_round_rect(x, y, 44, 96, 26, 34, 7)
    bolt = lambda x, y: min(d_segment(x, y, 50, 72, 36, 98), d_segment(x, y, 36, 98, 54, 96),
                            d_segment(x, y, 54, 96, 40, 122)) - 3.2
    lamp = lambda x, y: d_circle(x, y, 44, 54, 8)
    shaft = lambda x, y: d_segment(x, y, 80, 96, 98, 96) - 3.5
    head = lambda x, y: d_polygon(x, y, [(96, 84), (110, 96), (96, 108)])
    beam = lambda x, y: d_round_rect(x, y, 128, 74, 17, 52, 8)
    pad = lambda x, y: d_ellipse(x, y, 128, 126, 28, 9)
    glow = lambda x, y: d_ellipse(x, y, 128, 124, 20, 5.5)
    return composite([
        (grow(body, 3), OUTLINE, 1), (body, (74, 84, 108), 1), (bolt, (255, 212, 60), 1),
        (grow(lamp, 3), OUTLINE, 1), (lamp, (80, 225, 110), 1),
        (grow(lambda x, y: min(shaft(x, y), head(x, y)), 2.5), OUTLINE, 1),
        (lambda x, y: min(shaft(x, y), head(x, y)), (255, 255, 255), 1),
        (grow(pad, 3), OUTLINE, 1), (pad, (96, 104, 132), 1), (glow, BEAM, 1),
        (beam, BEAM, 0.55), (ring(beam, 1.2), (220, 250, 255), 0.8)])


def impostor():
    cone = lambda x, y: d_sector(x, y, 154, 50, 160, 22, 86)
    # The game's own character: a rounded body with two dark eyes.
    body = lambda x, y: d_round_rect(x, y, 54, 104, 22, 32, 18)
    eyes = lambda x, y: min(d_ellipse(x, y, 46, 90, 3.6, 6.5), d_ellipse(x, y, 62, 90, 3.6, 6.5))
    blade = lambda x, y: d_polygon(x, y, [(86, 100), (120, 60), (126, 56), (122, 64), (92, 106)])
    handle = lambda x, y: d_segment(x, y, 78, 112, 88, 102) - 4
    guard = lambda x, y: d_segment(x, y, 82, 96, 96, 110) - 2.5
    knife = lambda x, y: min(blade(x, y), handle(x, y), guard(x, y))
    return composite([
        (cone, (255, 236, 130), 0.55), (ring(cone, 1.2), (255, 240, 160), 0.9),
        (grow(body, 3), OUTLINE, 1), (body, (214, 59, 59), 1),
        (eyes, (30, 34, 60), 1),
        (grow(knife, 2.5), OUTLINE, 1), (blade, (222, 228, 238), 1), (guard, (150, 150, 160), 1),
        (handle, (126, 82, 42), 1)])


def exit_marker():
    arrow = lambda x, y: d_polygon(x, y, [(32, 6), (56, 34), (41, 34), (41, 58), (23, 58), (23, 34), (8, 34)])
    return composite([(grow(arrow, 3), OUTLINE, 0.9), (arrow, BEAM, 1)])


def label_tip():
    tip = lambda x, y: d_polygon(x, y, [(5, 8), (27, 8), (16, 26)])
    return composite([(grow(tip, 2.5), OUTLINE, 0.8), (tip, (255, 255, 255), 1)])


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    png(os.path.join(OUT, "teach_survivor.png"), 160, 160, survivor())
    png(os.path.join(OUT, "teach_impostor.png"), 160, 160, impostor())
    png(os.path.join(OUT, "exit_marker.png"), 64, 64, exit_marker())
    png(os.path.join(OUT, "label_tip.png"), 32, 32, label_tip())
