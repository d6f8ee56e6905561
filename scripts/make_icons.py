#!/usr/bin/env python3
"""Writes the shop's pictures under assets/sprites/ui: one icon per hat, weapon and pet,
drawn from the very models make_meshes.py builds, a picture of the character's body, and
the white interface shapes the shop's panels are made of.

  ui/icons/hats/<name>            128x128, each item in its list's order and name
  ui/icons/weapons/<name>         laid diagonally, grip at the bottom left
  ui/icons/pets/<name>
  ui/icons/<kind>/<name>_shadow   the same outline in one flat dark colour: an item not yet owned
  ui/icons/body                   the body in white with its face and dark feet: tinted in use
  ui/rounded, ui/outline          a rounded square and its 5-pixel ring (64x64)
  ui/lock, ui/close               a padlock and an X (64x64)
  ui/chevron_left, chevron_right  (64x64)
  ui/shop, ui/dice                a shopping bag and a die showing five (96x96)

The models are drawn by a small z-buffered triangle rasteriser with orthographic
projection and one light fixed to the view, sampled 3x3 per pixel for smooth edges.
Everything is plain arithmetic in a fixed order, so the bytes are the same on every run.
"""
import math
import os

import make_meshes as meshes
from make_sprites import OUT, png

ICON = 128
SS = 3            # samples per pixel along each side
MARGIN = 7        # pixels left clear round a fitted model
SHADOW = (0x2a, 0x2d, 0x38)


def normalize(v):
    n = math.sqrt(meshes.dot(v, v))
    return (v[0] / n, v[1] / n, v[2] / n) if n > 1e-12 else (0.0, 0.0, 0.0)


# From the upper left and in front of the viewer, so the faces turned towards the camera
# are the bright ones and each item's top reads lighter than its underside.
LIGHT = normalize((-0.45, 0.7, 0.62))
AMBIENT, DIFFUSE = 0.5, 0.56


def view(yaw, pitch, roll=0.0):
    """Turns the model by yaw about y, tips its top towards the viewer by pitch, then turns
    the picture by roll in the screen plane. The camera looks along -z."""
    cy, sy = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
    cp, sp = math.cos(math.radians(pitch)), math.sin(math.radians(pitch))
    cr, sr = math.cos(math.radians(roll)), math.sin(math.radians(roll))

    def f(p):
        x, y, z = p
        x, z = x * cy + z * sy, -x * sy + z * cy
        y, z = y * cp + z * sp, -y * sp + z * cp
        x, y = x * cr - y * sr, x * sr + y * cr
        return (x, y, z)
    return f


def triangles(mesh):
    return [(t[i], t[i + 1], t[i + 2]) for t in mesh.subs for i in range(0, len(t), 3)]


def render(mesh, f, size=ICON, margin=MARGIN):
    """Returns rows of (r, g, b, coverage) for the mesh seen through view f, fitted to the square."""
    pts = [f(p) for p in mesh.v]
    tris = triangles(mesh)
    # Normals per vertex, summed over the triangles that use it: the flat models give each
    # face its own vertices, so they stay flat; the body shares its sides', so it stays round.
    normals = [[0.0, 0.0, 0.0] for _ in pts]
    for a, b, c in tris:
        n = meshes.cross(meshes.vsub(pts[b], pts[a]), meshes.vsub(pts[c], pts[a]))
        for i in (a, b, c):
            normals[i][0] += n[0]
            normals[i][1] += n[1]
            normals[i][2] += n[2]
    lit = []
    for n, col in zip(normals, mesh.c):
        k = min(1.0, AMBIENT + DIFFUSE * max(0.0, meshes.dot(normalize(n), LIGHT)))
        lit.append((col[0] * k, col[1] * k, col[2] * k))

    used = sorted({i for t in tris for i in t})
    x0, x1 = min(pts[i][0] for i in used), max(pts[i][0] for i in used)
    y0, y1 = min(pts[i][1] for i in used), max(pts[i][1] for i in used)
    n = size * SS
    scale = (size - 2 * margin) * SS / max(x1 - x0, y1 - y0)
    ox, oy = n / 2 - (x0 + x1) / 2 * scale, n / 2 + (y0 + y1) / 2 * scale
    scr = [(ox + p[0] * scale, oy - p[1] * scale, p[2]) for p in pts]

    depth = [-1e30] * (n * n)
    color = [None] * (n * n)
    for a, b, c in tris:
        (ax, ay, az), (bx, by, bz), (cx, cy, cz) = scr[a], scr[b], scr[c]
        # Screen y runs down, so a face turned to the camera winds clockwise here.
        area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax)
        if area >= -1e-9:
            continue
        ca, cb, cc = lit[a], lit[b], lit[c]
        flat = ca == cb == cc
        inv = 1.0 / area
        # Barycentric weights as linear functions of the sample position.
        edges = []
        for (px, py), (qx, qy) in (((bx, by), (cx, cy)), ((cx, cy), (ax, ay)), ((ax, ay), (bx, by))):
            # w = (A x + B y + C) * inv, the weight of the vertex opposite this edge
            A, B = -(qy - py), (qx - px)
            C = -(A * px + B * py)
            edges.append((A * inv, B * inv, C * inv))
        (a0, b0, c0), (a1, b1, c1), (a2, b2, c2) = edges
        dz = a0 * az + a1 * bz + a2 * cz
        row_lo = max(0, math.ceil(min(ay, by, cy) - 0.5))
        row_hi = min(n - 1, math.floor(max(ay, by, cy) - 0.5))
        col_lo = max(0, math.ceil(min(ax, bx, cx) - 0.5))
        col_hi = min(n - 1, math.floor(max(ax, bx, cx) - 0.5))
        for row in range(row_lo, row_hi + 1):
            y = row + 0.5
            lo, hi = col_lo + 0.5, col_hi + 0.5
            empty = False
            for A, B, C in edges:
                # A x + (B y + C) >= 0 for every weight
                k = B * y + C
                if abs(A) < 1e-15:
                    if k < 0:
                        empty = True
                        break
                    continue
                x = -k / A
                if A > 0:
                    lo = max(lo, x)
                else:
                    hi = min(hi, x)
            if empty or lo > hi:
                continue
            xs, xe = math.ceil(lo - 0.5), math.floor(hi - 0.5)
            if xs > xe:
                continue
            x = xs + 0.5
            w0, w1, w2 = a0 * x + b0 * y + c0, a1 * x + b1 * y + c1, a2 * x + b2 * y + c2
            z = w0 * az + w1 * bz + w2 * cz
            base = row * n
            if flat:
                for i in range(base + xs, base + xe + 1):
                    if z > depth[i]:
                        depth[i] = z
                        color[i] = ca
                    z += dz
            else:
                for i in range(base + xs, base + xe + 1):
                    if z > depth[i]:
                        depth[i] = z
                        color[i] = (w0 * ca[0] + w1 * cb[0] + w2 * cc[0], w0 * ca[1] + w1 * cb[1] + w2 * cc[1],
                                    w0 * ca[2] + w1 * cb[2] + w2 * cc[2])
                    z += dz
                    w0 += a0
                    w1 += a1
                    w2 += a2

    out = []
    for oy_ in range(size):
        line = []
        rows = [color[(oy_ * SS + j) * n:(oy_ * SS + j + 1) * n] for j in range(SS)]
        for ox_ in range(size):
            r = g = b = 0.0
            hits = 0
            for samples in rows:
                for s in samples[ox_ * SS:ox_ * SS + SS]:
                    if s is not None:
                        r += s[0]
                        g += s[1]
                        b += s[2]
                        hits += 1
            line.append((r / hits, g / hits, b / hits, hits / (SS * SS)) if hits else None)
        out.append(line)
    return out


INK = meshes.P["ink"]
OUTLINE = 2.0     # pixels of dark edge round every model


def outlined(image, radius=OUTLINE):
    """The image over a dark rim `radius` pixels wide, so a pale blade or a white ghost
    still stands out on a pale button."""
    size = len(image)
    reach = math.ceil(radius + 0.5)
    offsets = [(dx, dy, max(0.0, min(1.0, radius + 0.5 - math.hypot(dx, dy))))
               for dy in range(-reach, reach + 1) for dx in range(-reach, reach + 1)]
    offsets = [o for o in offsets if o[2] > 0]
    filled = [(x, y) for y in range(size) for x in range(size) if image[y][x] is not None]
    if not filled:
        return image
    x0 = max(0, min(x for x, _ in filled) - reach)
    x1 = min(size - 1, max(x for x, _ in filled) + reach)
    y0 = max(0, min(y for _, y in filled) - reach)
    y1 = min(size - 1, max(y for _, y in filled) + reach)
    alpha = [[p[3] if p else 0.0 for p in line] for line in image]
    out = [list(line) for line in image]
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            p = image[y][x]
            a = p[3] if p else 0.0
            if a >= 1.0:
                continue
            rim = 0.0
            for dx, dy, w in offsets:
                qx, qy = x + dx, y + dy
                if 0 <= qx < size and 0 <= qy < size:
                    v = alpha[qy][qx] * w
                    if v > rim:
                        rim = v
            if rim <= 0.0:
                continue
            under = rim * (1 - a)
            total = a + under
            if p:
                out[y][x] = tuple((p[i] * a + INK[i] * under) / total for i in range(3)) + (total,)
            else:
                out[y][x] = INK + (total,)
    return out


def byte(v):
    return max(0, min(255, round(v * 255)))


def write_png(path, image, shadow=False):
    os.makedirs(os.path.dirname(path), exist_ok=True)

    def pixel(x, y):
        p = image[y][x]
        if p is None:
            return (0, 0, 0, 0)
        if shadow:
            return SHADOW + (byte(p[3]),)
        return (byte(p[0]), byte(p[1]), byte(p[2]), byte(p[3]))
    png(path, len(image[0]), len(image), pixel)


# Views: front three-quarter from a little above; weapons stand upright as built, their
# flat towards the camera, and lean 45 degrees so the tip points to the top right.
HAT_VIEW = view(-40, 16)
PET_VIEW = view(-22, 12)
WEAPON_VIEW = view(-28, 12, -45)
BODY_VIEW = view(-24, 8)


def icons():
    """(sprite name, mesh, view) for every item picture."""
    out = []
    for name, build in meshes.HATS:
        out.append((f"icons/hats/{name}", meshes.built(build), HAT_VIEW))
    for name, build in meshes.WEAPONS:
        out.append((f"icons/weapons/{name}", meshes.built(build), WEAPON_VIEW))
    for name, build in meshes.PETS:
        mesh = meshes.built(build)
        if name == "drone":
            # In the scene the drone's rotor is a separate spinning bar on its mast; the
            # picture shows it at rest so the mast does not stand bare.
            mesh.box((0.9, 0.03, 0.1), meshes.hexcol("#333333"), meshes.xform(at=(0, 0.3, 0), r=(0, 75, 0)))
        out.append((f"icons/pets/{name}", mesh, PET_VIEW))
    return out


# ----------------------------------------------------------------------------- interface shapes
# Signed distances (negative inside) turned into one pixel of soft edge.


def cover(d):
    return max(0.0, min(1.0, 0.5 - d))


def d_round_rect(x, y, cx, cy, hw, hh, r):
    qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r


def d_segment(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


def d_circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def white(coverage_at):
    def pixel(x, y):
        a = coverage_at(x + 0.5, y + 0.5)
        return (255, 255, 255, byte(a)) if a > 0 else (0, 0, 0, 0)
    return pixel


def rounded(x, y):
    return cover(d_round_rect(x, y, 32, 32, 32, 32, 14))


def outline(x, y):
    d = d_round_rect(x, y, 32, 32, 32, 32, 14)
    return cover(d) * cover(-d - 5)


def lock(x, y):
    body = d_round_rect(x, y, 32, 41, 19, 15, 5)
    # The shackle: the upper half of a ring, its legs running down into the body.
    ring = abs(d_circle(x, y, 32, 22, 11)) - 3.5
    legs = min(abs(d_segment(x, y, 21, 22, 21, 30)), abs(d_segment(x, y, 43, 22, 43, 30))) - 3.5
    shackle = min(ring if y <= 22 else 1e9, legs)
    hole = min(d_circle(x, y, 32, 38, 4.5), d_round_rect(x, y, 32, 45, 1.8, 5, 1.8))
    return max(cover(body) * (1 - cover(hole)), cover(shackle))


def shop(x, y):
    # A bag widening a little to its base, a handle arching over its top and hooked
    # into two holes.
    t = (y - 34) / 52
    half = 28 + 4 * max(0.0, min(1.0, t))
    bag = d_round_rect(x, y, 48, 60, half, 26, 7)
    handle = abs(d_circle(x, y, 48, 34, 14)) - 3.5 if y <= 34 else 1e9
    holes = min(d_circle(x, y, 34, 44, 3.5), d_circle(x, y, 62, 44, 3.5))
    hooks = min(abs(d_segment(x, y, 34, 34, 34, 44)), abs(d_segment(x, y, 62, 34, 62, 44))) - 3.5
    return max(cover(bag), cover(min(handle, hooks))) * (1 - cover(holes))


def dice(x, y):
    face = d_round_rect(x, y, 48, 48, 42, 42, 14)
    pips = min(d_circle(x, y, 48 + dx, 48 + dy, 8) for dx, dy in
               ((0, 0), (-19, -19), (19, -19), (-19, 19), (19, 19)))
    return cover(face) * (1 - cover(pips))


def chevron(direction):
    def f(x, y):
        tip, back = 32 + direction * 10, 32 - direction * 9
        d = min(d_segment(x, y, back, 14, tip, 32), d_segment(x, y, tip, 32, back, 50)) - 5.5
        return cover(d)
    return f


def close(x, y):
    d = min(d_segment(x, y, 16, 16, 48, 48), d_segment(x, y, 48, 16, 16, 48)) - 5.5
    return cover(d)


SHAPES = [("rounded", 64, rounded), ("outline", 64, outline), ("lock", 64, lock), ("shop", 96, shop),
          ("dice", 96, dice), ("chevron_left", 64, chevron(-1)), ("chevron_right", 64, chevron(1)),
          ("close", 64, close)]


if __name__ == "__main__":
    for name, mesh, f in icons():
        image = outlined(render(mesh, f))
        write_png(os.path.join(OUT, name + ".png"), image)
        write_png(os.path.join(OUT, name + "_shadow.png"), image, shadow=True)
    # As the characters wear it: the Body object narrows the mesh to 0.8 across.
    body = meshes.body(False)
    # With its face, which the characters wear as a mesh of its own.
    face = meshes.face()
    base = len(body.v)
    body.v += face.v
    body.c += face.c
    body.subs[0] += [base + i for i in face.subs[0]]
    body.v = [(x * 0.8, y, z * 0.8) for x, y, z in body.v]
    write_png(os.path.join(OUT, "icons", "body.png"), outlined(render(body, BODY_VIEW)))
    os.makedirs(OUT, exist_ok=True)
    for name, n, shape in SHAPES:
        png(os.path.join(OUT, name + ".png"), n, n, white(shape))
