#!/usr/bin/env python3
"""Writes the game's low-poly models (assets/meshes/**.json) and the palette materials
they are drawn with (assets/materials/**.json).

Every model is built here from a few simple solids: boxes, prisms, cones and lathed
profiles, flat-shaded (each face has its own vertices) except the character's body,
whose rounded sides share theirs. Colours are per vertex and multiply the material's
colour: the painted models use the white "items/painted" material and carry their own
colours; the character body is white with dark feet, so the body material (the
character's colour, or the survivor highlight) tints it; its face is a painted model of
its own, the same on every body.

Frame: y up, +z is the front. Faces are wound so that cross(b - a, c - a) points out
of the solid, as the engine's own builders do. Output is rounded and written compactly,
so it is the same on every run and stays a few KB a file.

  characters/body       the character, in the Body object's space (a 2-unit capsule's
                        room: y from -1 to 1, radius 0.5 before the Body's 0.8 x/z scale)
  characters/body_ios   the same shape; the feet in a second submesh for the trim
  characters/face       the eyes, in the Body object's space, drawn with "items/painted"
  hats/<name>           10 hats, base at y = 0, in the Hats holder's order
  weapons/<name>        17 weapons, grip at the origin, pointing along +z, holder order
  props/<name>          the impostor's disguises, ground at y = -0.5 (the spawn point's height)
  level/...             generator, lamp, teleporter pad and beam, cage bar and roof
  pets/<name>           6 pets, the player's hovering companion, centred at the origin,
                        about 0.5 across, in the shop's order (the drone first)
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")


def hexcol(h):
    return (int(h[1:3], 16) / 255, int(h[3:5], 16) / 255, int(h[5:7], 16) / 255)


# The palette: bright, saturated, and spread in lightness so shapes still part in grey.
P = {k: hexcol(v) for k, v in {
    "white": "#ffffff", "cream": "#fff1d6", "ink": "#1d2233", "steel": "#8a97ad", "dark": "#3b4256",
    "gold": "#ffc93c", "gold_dk": "#d9931f", "red": "#ef4747", "red_dk": "#b02a3a", "orange": "#ff8a1f",
    "pink": "#ff6fae", "purple": "#8b5cf6", "purple_dk": "#5b3bb0", "blue": "#3b82f6", "blue_dk": "#2452b8",
    "sky": "#63c7ff", "cyan": "#3fe0d0", "green": "#4cc552", "green_dk": "#2f8f3f", "lime": "#b6e94a",
    "wood": "#d99a55", "wood_dk": "#9c6331", "tan": "#e9c27f", "tape": "#c98f3e", "brown": "#8a5a34",
    "stone": "#a7b0c2", "stone_dk": "#7d869c", "clay": "#e07a4f", "grey": "#c4cad6", "black": "#2a2d38",
    "yellow": "#ffdf3a", "leather": "#b5743c", "horn": "#f3e4c0", "mint": "#9ff0c9",
}.items()}

# ----------------------------------------------------------------------------- maths


def vsub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def rot(p, r):
    # Euler degrees applied z, then x, then y, as the engine's transforms do.
    x, y, z = p
    rx, ry, rz = (math.radians(a) for a in r)
    x, y = x * math.cos(rz) - y * math.sin(rz), x * math.sin(rz) + y * math.cos(rz)
    y, z = y * math.cos(rx) - z * math.sin(rx), y * math.sin(rx) + z * math.cos(rx)
    x, z = x * math.cos(ry) + z * math.sin(ry), -x * math.sin(ry) + z * math.cos(ry)
    return (x, y, z)


def xform(at=(0, 0, 0), r=(0, 0, 0), s=(1, 1, 1)):
    def f(p):
        return add(rot((p[0] * s[0], p[1] * s[1], p[2] * s[2]), r), at)
    return f


def chain(outer, inner):
    return lambda p: outer(inner(p))


def shade(c, k):
    return (c[0] * k, c[1] * k, c[2] * k)


# ----------------------------------------------------------------------------- meshes


class Mesh:
    def __init__(self, submeshes=1):
        self.v, self.c = [], []
        self.subs = [[] for _ in range(submeshes)]

    def face(self, pts, color, inside, sub=0):
        """A flat polygon; `inside` is a point inside the solid, used to wind it outwards."""
        n = cross(vsub(pts[1], pts[0]), vsub(pts[2], pts[0]))
        if dot(n, n) < 1e-12:
            n = cross(vsub(pts[2], pts[0]), vsub(pts[-1], pts[0]))
        centre = tuple(sum(p[i] for p in pts) / len(pts) for i in range(3))
        if dot(n, vsub(centre, inside)) < 0:
            pts = pts[::-1]
        base = len(self.v)
        self.v.extend(pts)
        self.c.extend([color] * len(pts))
        for k in range(1, len(pts) - 1):
            self.subs[sub].extend([base, base + k, base + k + 1])

    def solid(self, faces, color, f, sub=0, inside=None):
        """Faces of a convex solid given in its own frame, placed by f."""
        pts = [p for face in faces for p in face]
        mid = inside or tuple(sum(p[i] for p in pts) / len(pts) for i in range(3))
        for face in faces:
            self.face([f(p) for p in face], color, f(mid), sub)

    def box(self, size, color, f=None, sub=0):
        hx, hy, hz = (s / 2 for s in size)
        c = [(x, y, z) for x in (-hx, hx) for y in (-hy, hy) for z in (-hz, hz)]
        quads = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]
        self.solid([[c[i] for i in q] for q in quads], color, f or xform(), sub)

    def frustum(self, y0, y1, r0, r1, n, color, f=None, sub=0, phase=0.5, caps=(True, True)):
        """An n-sided prism (r0 == r1), frustum or cone (a radius 0) along y."""
        f = f or xform()
        ring = lambda y, r: [(r * math.sin(2 * math.pi * (k + phase) / n), y,
                              r * math.cos(2 * math.pi * (k + phase) / n)) for k in range(n)]
        a, b = ring(y0, r0), ring(y1, r1)
        inside = (0, (y0 + y1) / 2 if r0 and r1 else (y0 * 2 + y1) / 3 if r0 else (y0 + 2 * y1) / 3, 0)
        faces = []
        for k in range(n):
            k2 = (k + 1) % n
            quad = [a[k], a[k2], b[k2], b[k]]
            faces.append([quad[0], quad[1], quad[2]] if r1 == 0 else [quad[0], quad[2], quad[3]] if r0 == 0
                         else quad)
        if r0 and caps[0]:
            faces.append(a)
        if r1 and caps[1]:
            faces.append(b)
        self.solid(faces, color, f, sub, inside)

    def lathe(self, profile, n, colors, f=None, sub=0, phase=0.5):
        """A flat-shaded solid of revolution from (y, r) points going up; r 0 closes a pole.
        `colors` is one colour or one per band."""
        f = f or xform()
        for i in range(len(profile) - 1):
            (ya, ra), (yb, rb) = profile[i], profile[i + 1]
            col = colors[i] if isinstance(colors, list) else colors
            if ra == 0 and rb == 0:
                continue
            self.frustum(ya, yb, ra, rb, n, col, f, sub, phase, caps=(i == 0, i == len(profile) - 2))

    def blob(self, radius, color, f=None, sub=0, n=6, rings=4, squash=(1, 1, 1)):
        """A low-poly ball of `rings` bands, centred at the origin."""
        prof = [(-radius * math.cos(math.pi * i / rings), radius * math.sin(math.pi * i / rings))
                for i in range(rings + 1)]
        prof = [(y, 0 if abs(r) < 1e-9 else r) for y, r in prof]
        self.lathe(prof, n, color, chain(f or xform(), xform(s=squash)), sub)

    def doc(self):
        r = lambda x: round(x, 3) + 0.0
        out = {"vertices": [r(x) for p in self.v for x in p]}
        if len(self.subs) == 1:
            out["triangles"] = self.subs[0]
        else:
            out["submeshes"] = self.subs
        out["colors"] = [round(x, 2) + 0.0 for c in self.c for x in (c[0], c[1], c[2], 1)]
        return out


# ----------------------------------------------------------------------------- character

# The body's outline: a rounded bean, a superellipse turned about y (fuller than an
# ellipse at the belly and the crown), a little narrower towards the head.
BODY_RINGS = 16       # points from the sole to the crown, both poles included
BODY_SEGMENTS = 20    # around
BODY_ROUNDNESS = 2.5  # 2 is an ellipse; higher is boxier


def body_profile(t):
    """(y, r) at t in [0, 1] from the sole to the crown, in the Body object's space."""
    a = math.pi * t
    c, s = -math.cos(a), math.sin(a)
    e = 2 / BODY_ROUNDNESS
    y = math.copysign(abs(c) ** e, c)
    r = abs(s) ** e * 0.58 * (1 - 0.14 * max(0.0, y))
    return (-1 + (y + 1) * 0.995, 0.0 if r < 1e-9 else r)


def body_radius_at(y):
    """The outline's radius at height y (bisection over the profile, which rises with t)."""
    lo, hi = 0.0, 1.0
    for _ in range(40):
        mid = (lo + hi) / 2
        if body_profile(mid)[0] < y:
            lo = mid
        else:
            hi = mid
    return body_profile((lo + hi) / 2)[1]


def body(trim_submesh):
    m = Mesh(2 if trim_submesh else 1)
    # The rounded body: shared vertices for soft shading, a little darker towards the feet.
    # It is white so that the body material (the character's colour) tints it; the face
    # is a mesh of its own (characters/face) that keeps its colours on any body.
    rings = []
    for i in range(BODY_RINGS):
        y, r = body_profile(i / (BODY_RINGS - 1))
        k = 0.8 + 0.2 * (y + 1) / 2
        if r == 0:
            rings.append([len(m.v)])
            m.v.append((0, y, 0))
            m.c.append((k, k, k))
            continue
        ring = []
        for s in range(BODY_SEGMENTS):
            a = 2 * math.pi * (s + 0.5) / BODY_SEGMENTS
            ring.append(len(m.v))
            m.v.append((r * math.sin(a), y, r * math.cos(a)))
            m.c.append((k, k, k))
        rings.append(ring)
    for i in range(len(rings) - 1):
        a, b = rings[i], rings[i + 1]
        for s in range(BODY_SEGMENTS):
            s2 = (s + 1) % BODY_SEGMENTS
            pa = [a[s], a[s2]] if len(a) > 1 else [a[0]]
            pb = [b[s2], b[s]] if len(b) > 1 else [b[0]]
            poly = pa + pb
            for t in range(1, len(poly) - 1):
                tri = [poly[0], poly[t], poly[t + 1]]
                p0, p1, p2 = (m.v[j] for j in tri)
                n = cross(vsub(p1, p0), vsub(p2, p0))
                mid = ((p0[0] + p1[0] + p2[0]) / 3, 0, (p0[2] + p1[2] + p2[2]) / 3)
                if dot(n, mid) < 0:
                    tri = [tri[0], tri[2], tri[1]]
                m.subs[0].extend(tri)
    trim = 1 if trim_submesh else 0
    foot = P["white"] if trim_submesh else shade(P["white"], 0.42)
    # Stubby feet poking out forwards: the facing reads from above too.
    for x in (-0.2, 0.2):
        m.lathe([(-1.0, 0.0), (-1.0, 0.13), (-0.9, 0.13), (-0.84, 0.0)], 8, foot,
                xform(at=(x, 0, 0.2), s=(1, 1, 1.6)), trim)
    return m


FACE_Y = 0.42    # eye height on the body
FACE_X = 0.21    # eye spacing from the middle
EYE = 0.17       # the dark rim's radius


def face():
    """Two big eyes on the body's front, in the Body object's space: a dark rim round a
    white eye round a dark pupil with a glint. Drawn untinted, so some ring of it stands
    out against any body colour, black and white included, and the pupils, a touch
    below the middle and towards each other, show which way the character faces."""
    m = Mesh()
    r = body_radius_at(FACE_Y)
    # The outline's slope there tips the eyes up with the surface.
    slope = (body_radius_at(FACE_Y + 0.01) - body_radius_at(FACE_Y - 0.01)) / 0.02
    pitch = math.degrees(math.atan(slope))
    for side in (-1, 1):
        x = side * FACE_X
        z = math.sqrt(r * r - x * x)
        yaw = math.degrees(math.atan2(x, z))
        on = xform(at=(x, FACE_Y, z), r=(pitch, yaw, 0))
        k = EYE / 0.15
        m.blob(EYE, P["ink"], on, n=10, rings=4, squash=(0.85, 1.2, 0.32))
        m.blob(0.125 * k, P["white"], chain(on, xform(at=(0, 0.004 * k, 0.02 * k))), n=10, rings=4,
               squash=(0.85, 1.2, 0.32))
        m.blob(0.07 * k, P["ink"], chain(on, xform(at=(-side * 0.012 * k, -0.018 * k, 0.05 * k))), n=8, rings=3,
               squash=(0.9, 1.15, 0.3))
        m.blob(0.024 * k, P["white"], chain(on, xform(at=(side * 0.01 * k, 0.018 * k, 0.07 * k))), n=6, rings=2,
               squash=(1, 1, 0.5))
    return m


# ----------------------------------------------------------------------------- hats


def hat_cap(m):
    m.lathe([(0, 0.33), (0.12, 0.3), (0.2, 0.2), (0.24, 0.0)], 8, P["blue"])
    m.box((0.4, 0.03, 0.28), P["blue_dk"], xform(at=(0, 0.02, 0.38)))
    m.blob(0.04, P["white"], xform(at=(0, 0.24, 0)), n=5, rings=2)


def hat_top(m):
    m.frustum(0, 0.04, 0.45, 0.45, 10, P["black"])
    m.frustum(0.04, 0.14, 0.28, 0.28, 10, P["red"])
    m.frustum(0.14, 0.5, 0.28, 0.3, 10, P["black"])


def hat_crown(m):
    m.frustum(0, 0.14, 0.3, 0.32, 8, P["gold"])
    for k in range(8):
        a = 2 * math.pi * (k + 0.5) / 8
        m.frustum(0.14, 0.3, 0.06, 0, 4, P["gold"], xform(at=(0.29 * math.sin(a), 0, 0.29 * math.cos(a))))
    for k, col in enumerate([P["red"], P["blue"], P["green"], P["pink"]]):
        a = 2 * math.pi * k / 4
        m.box((0.07, 0.07, 0.04), col, xform(at=(0.315 * math.sin(a), 0.07, 0.315 * math.cos(a)),
                                             r=(0, math.degrees(a), 0)))


def hat_party(m):
    m.frustum(0, 0.2, 0.27, 0.17, 8, P["pink"])
    m.frustum(0.2, 0.24, 0.17, 0.148, 8, P["yellow"], caps=(False, False))
    m.frustum(0.24, 0.58, 0.148, 0, 8, P["pink"])
    m.blob(0.07, P["yellow"], xform(at=(0, 0.6, 0)), n=6, rings=3)


def hat_beanie(m):
    m.frustum(0, 0.1, 0.33, 0.33, 10, P["green_dk"])
    m.lathe([(0.1, 0.32), (0.22, 0.28), (0.3, 0.18), (0.34, 0.0)], 10, P["green"])
    m.blob(0.08, P["white"], xform(at=(0, 0.37, 0)), n=6, rings=3)


def hat_cowboy(m):
    m.frustum(0, 0.04, 0.58, 0.5, 12, P["leather"])
    m.frustum(0.04, 0.1, 0.28, 0.28, 8, P["brown"])
    m.lathe([(0.1, 0.28), (0.3, 0.25), (0.34, 0.0)], 8, P["leather"], xform(s=(1, 1, 1.15)))


def hat_viking(m):
    m.lathe([(0, 0.34), (0.14, 0.32), (0.26, 0.22), (0.33, 0.0)], 8, P["steel"])
    m.frustum(0, 0.05, 0.35, 0.35, 8, P["gold_dk"])
    for side in (-1, 1):
        m.frustum(0, 0.32, 0.07, 0, 6, P["horn"], xform(at=(side * 0.3, 0.14, 0), r=(0, 0, -side * 55)))


def hat_chef(m):
    m.frustum(0, 0.2, 0.3, 0.3, 10, P["white"])
    m.lathe([(0.2, 0.3), (0.27, 0.38), (0.42, 0.38), (0.5, 0.24), (0.53, 0.0)], 10, P["cream"])


def hat_wizard(m):
    m.frustum(0, 0.04, 0.52, 0.5, 10, P["purple_dk"])
    m.frustum(0.04, 0.3, 0.28, 0.18, 8, P["purple"])
    m.frustum(0, 0.42, 0.18, 0, 8, P["purple"], xform(at=(0, 0.3, -0.02), r=(-18, 0, 0)))
    m.box((0.1, 0.1, 0.03), P["yellow"], xform(at=(0, 0.2, 0.25), r=(-15, 0, 45)))


def hat_propeller(m):
    cols = [P["red"], P["yellow"], P["blue"]]
    m.lathe([(0, 0.33), (0.12, 0.3), (0.2, 0.2), (0.24, 0.0)], 8, [cols[0], cols[1], cols[2]])
    m.frustum(0.22, 0.36, 0.025, 0.025, 4, P["dark"])
    for a in (0, 180):
        m.box((0.34, 0.02, 0.08), P["green"], xform(at=(0.17 * math.cos(math.radians(a + 30)), 0.37,
                                                         -0.17 * math.sin(math.radians(a + 30))), r=(0, a + 30, 0)))


HATS = [("cap", hat_cap), ("top_hat", hat_top), ("crown", hat_crown), ("party", hat_party),
        ("beanie", hat_beanie), ("cowboy", hat_cowboy), ("horned_helmet", hat_viking), ("chef", hat_chef),
        ("wizard", hat_wizard), ("propeller", hat_propeller)]

# ----------------------------------------------------------------------------- weapons
# Built standing along +y (grip at the origin) and laid forwards at the end.


def grip(m, length=0.22, color=None):
    m.frustum(-0.06, length, 0.035, 0.035, 6, color or P["brown"])


def w_dagger(m):
    grip(m, 0.16, P["purple_dk"])
    m.box((0.16, 0.04, 0.05), P["gold"], xform(at=(0, 0.18, 0)))
    m.solid([[(-0.04, 0.2, 0), (0.04, 0.2, 0), (0, 0.5, 0)], [(-0.04, 0.2, 0), (0, 0.2, 0.012), (0, 0.5, 0)],
             [(0.04, 0.2, 0), (0, 0.2, 0.012), (0, 0.5, 0)], [(-0.04, 0.2, 0), (0.04, 0.2, 0), (0, 0.2, 0.012)]],
            P["grey"], xform())


def blade(m, y0, y1, w, color, tip=0.12, t=0.03):
    hw, ht = w / 2, t / 2
    m.box((w, y1 - y0 - tip, t), color, xform(at=(0, (y0 + y1 - tip) / 2, 0)))
    a, b = y1 - tip, y1
    m.solid([[(-hw, a, -ht), (hw, a, -ht), (0, b, 0)], [(-hw, a, ht), (hw, a, ht), (0, b, 0)],
             [(-hw, a, -ht), (-hw, a, ht), (0, b, 0)], [(hw, a, -ht), (hw, a, ht), (0, b, 0)],
             [(-hw, a, -ht), (hw, a, -ht), (hw, a, ht), (-hw, a, ht)]], color, xform())


def w_sword(m):
    grip(m, 0.2, P["blue_dk"])
    m.blob(0.045, P["gold"], xform(at=(0, -0.08, 0)), n=5, rings=2)
    m.box((0.3, 0.05, 0.06), P["gold"], xform(at=(0, 0.22, 0)))
    blade(m, 0.24, 0.95, 0.09, P["grey"])


def w_axe(m):
    grip(m, 0.7, P["wood"])
    m.solid([[(0, 0.5, -0.025), (0, 0.72, -0.025), (0.26, 0.8, -0.012), (0.26, 0.42, -0.012)],
             [(0, 0.5, 0.025), (0, 0.72, 0.025), (0.26, 0.8, 0.012), (0.26, 0.42, 0.012)],
             [(0, 0.5, -0.025), (0.26, 0.42, -0.012), (0.26, 0.42, 0.012), (0, 0.5, 0.025)],
             [(0, 0.72, -0.025), (0.26, 0.8, -0.012), (0.26, 0.8, 0.012), (0, 0.72, 0.025)],
             [(0.26, 0.42, -0.012), (0.26, 0.8, -0.012), (0.26, 0.8, 0.012), (0.26, 0.42, 0.012)],
             [(0, 0.5, -0.025), (0, 0.72, -0.025), (0, 0.72, 0.025), (0, 0.5, 0.025)]], P["grey"], xform())
    m.box((0.08, 0.24, 0.07), P["dark"], xform(at=(0, 0.61, 0)))


def w_hammer(m):
    grip(m, 0.55, P["wood"])
    m.box((0.34, 0.14, 0.14), P["steel"], xform(at=(0, 0.62, 0)))
    m.box((0.06, 0.16, 0.16), P["dark"], xform(at=(0.17, 0.62, 0)))


def w_spear(m):
    grip(m, 0.85, P["wood_dk"])
    m.frustum(0.85, 0.9, 0.05, 0.05, 6, P["red"])
    m.frustum(0.9, 1.12, 0.06, 0, 4, P["grey"], phase=0)


def w_bat(m):
    m.frustum(-0.06, 0.0, 0.05, 0.05, 8, P["wood_dk"])
    m.lathe([(0.0, 0.032), (0.3, 0.04), (0.6, 0.07), (0.82, 0.075), (0.85, 0.0)], 8, P["tan"])


def w_cleaver(m):
    grip(m, 0.2, P["black"])
    m.box((0.2, 0.4, 0.025), P["grey"], xform(at=(0.06, 0.42, 0)))
    m.blob(0.025, P["black"], xform(at=(0.11, 0.56, 0)), n=4, rings=2, squash=(1, 1, 1.4))


def w_mace(m):
    grip(m, 0.5, P["brown"])
    m.blob(0.13, P["dark"], xform(at=(0, 0.6, 0)), n=6, rings=3)
    for d in [(1, 0, 0), (-1, 0, 0), (0, 1, 0), (0, 0, 1), (0, 0, -1)]:
        r = {(1, 0, 0): (0, 0, -90), (-1, 0, 0): (0, 0, 90), (0, 1, 0): (0, 0, 0), (0, 0, 1): (90, 0, 0),
             (0, 0, -1): (-90, 0, 0)}[d]
        m.frustum(0.1, 0.22, 0.04, 0, 4, P["grey"], xform(at=(0, 0.6, 0), r=r))


def w_scythe(m):
    grip(m, 0.95, P["wood_dk"])
    pts = [(0, 0.95), (0.2, 0.93), (0.38, 0.82), (0.46, 0.7)]
    inner = [(0, 0.87), (0.18, 0.86), (0.33, 0.78), (0.46, 0.7)]
    for i in range(3):
        a, b, c, d = pts[i], pts[i + 1], inner[i + 1], inner[i]
        quad = [(-a[0], a[1]), (-b[0], b[1]), (-c[0], c[1]), (-d[0], d[1])]
        faces = [[(x, y, -0.012) for x, y in quad], [(x, y, 0.012) for x, y in quad]]
        for k in range(4):
            p, q = quad[k], quad[(k + 1) % 4]
            if p != q:
                faces.append([(p[0], p[1], -0.012), (q[0], q[1], -0.012), (q[0], q[1], 0.012), (p[0], p[1], 0.012)])
        cx = sum(p[0] for p in quad) / 4
        cy = sum(p[1] for p in quad) / 4
        m.solid(faces, P["grey"], xform(), inside=(cx, cy, 0))


def w_pickaxe(m):
    grip(m, 0.7, P["wood"])
    m.box((0.08, 0.1, 0.08), P["dark"], xform(at=(0, 0.7, 0)))
    for side in (-1, 1):
        m.frustum(0, 0.3, 0.04, 0, 4, P["steel"], xform(at=(side * 0.03, 0.7, 0), r=(0, 0, -side * 75)))


def w_trident(m):
    grip(m, 0.8, P["blue_dk"])
    m.box((0.3, 0.05, 0.05), P["gold"], xform(at=(0, 0.82, 0)))
    for x in (-0.13, 0, 0.13):
        m.frustum(0.84, 1.0 if x else 1.05, 0.022, 0.022, 4, P["gold"], xform(at=(x, 0, 0)))
        m.frustum(1.0 if x else 1.05, 1.1 if x else 1.16, 0.035, 0, 4, P["gold"], xform(at=(x, 0, 0)), phase=0)


def w_wrench(m):
    m.box((0.07, 0.6, 0.03), P["steel"], xform(at=(0, 0.24, 0)))
    for x in (-0.06, 0.06):
        m.box((0.05, 0.14, 0.035), P["steel"], xform(at=(x, 0.6, 0)))
    m.box((0.17, 0.05, 0.035), P["steel"], xform(at=(0, 0.53, 0)))
    m.box((0.09, 0.25, 0.04), P["red"], xform(at=(0, 0.02, 0)))


def w_pan(m):
    grip(m, 0.3, P["black"])
    m.frustum(0.3, 0.34, 0.05, 0.05, 6, P["dark"])
    m.frustum(-0.03, 0.03, 0.21, 0.19, 10, P["dark"], xform(at=(0, 0.55, 0), r=(90, 0, 0)))
    m.frustum(0.0, 0.031, 0.17, 0.17, 10, P["steel"], xform(at=(0, 0.55, 0), r=(90, 0, 0)), caps=(False, True))


def w_katana(m):
    grip(m, 0.25, P["red_dk"])
    m.frustum(0.24, 0.27, 0.07, 0.07, 8, P["black"])
    m.box((0.05, 0.55, 0.02), P["grey"], xform(at=(0, 0.55, 0), r=(0, 0, -4)))
    m.frustum(0, 0.22, 0.025, 0, 4, P["grey"], xform(at=(-0.02, 0.82, 0), r=(0, 0, -12), s=(1, 1, 0.4)),
              phase=0)


def w_sickle(m):
    grip(m, 0.2, P["wood"])
    steps = 5
    for i in range(steps):
        a0, a1 = math.pi * i / steps, math.pi * (i + 1) / steps
        o0, o1 = (0.17 * math.cos(a0) - 0.17, 0.25 + 0.22 * math.sin(a0)), (0.17 * math.cos(a1) - 0.17,
                                                                          0.25 + 0.22 * math.sin(a1))
        w0, w1 = 0.05 * (1 - i / steps), 0.05 * (1 - (i + 1) / steps) + 0.005
        i0 = (o0[0] - w0 * math.cos(a0), o0[1] - w0 * math.sin(a0))
        i1 = (o1[0] - w1 * math.cos(a1), o1[1] - w1 * math.sin(a1))
        quad = [o0, o1, i1, i0]
        faces = [[(x, y, -0.012) for x, y in quad], [(x, y, 0.012) for x, y in quad]]
        for k in range(4):
            p, q = quad[k], quad[(k + 1) % 4]
            faces.append([(p[0], p[1], -0.012), (q[0], q[1], -0.012), (q[0], q[1], 0.012), (p[0], p[1], 0.012)])
        cx, cy = sum(p[0] for p in quad) / 4, sum(p[1] for p in quad) / 4
        m.solid(faces, P["grey"], xform(), inside=(cx, cy, 0))


def w_club(m):
    m.lathe([(-0.06, 0.035), (0.2, 0.045), (0.5, 0.09), (0.7, 0.11), (0.78, 0.0)], 7, P["wood"])
    for k in range(4):
        a = 2 * math.pi * k / 4
        m.frustum(0.0, 0.06, 0.025, 0, 4, P["cream"], xform(at=(0.09 * math.sin(a), 0.55 + 0.06 * k,
                                                                 0.09 * math.cos(a)), r=(90, math.degrees(a), 0)))


def w_knife(m):
    grip(m, 0.17, P["black"])
    m.box((0.1, 0.03, 0.045), P["steel"], xform(at=(0, 0.18, 0)))
    blade(m, 0.195, 0.58, 0.075, P["grey"], tip=0.14, t=0.02)


WEAPONS = [("dagger", w_dagger), ("sword", w_sword), ("axe", w_axe), ("hammer", w_hammer), ("spear", w_spear),
           ("bat", w_bat), ("cleaver", w_cleaver), ("mace", w_mace), ("scythe", w_scythe),
           ("pickaxe", w_pickaxe), ("trident", w_trident), ("wrench", w_wrench), ("frying_pan", w_pan),
           ("katana", w_katana), ("sickle", w_sickle), ("club", w_club), ("knife", w_knife)]


def weapon_mesh(build):
    m = Mesh()
    build(m)
    # Standing up the way it was built, then laid forwards: +y becomes +z, the flat of a
    # blade faces sideways.
    m.v = [rot(rot(p, (0, 90, 0)), (90, 0, 0)) for p in m.v]
    return m


# ----------------------------------------------------------------------------- props (ground at -0.5)

G = -0.5


def p_crate(m):
    m.box((0.9, 0.9, 0.9), P["wood"], xform(at=(0, G + 0.5, 0)))
    for x in (-0.45, 0.45):
        for z in (-0.45, 0.45):
            m.box((0.14, 1.0, 0.14), P["wood_dk"], xform(at=(x * 0.95, G + 0.5, z * 0.95)))
    for y in (G + 0.05, G + 0.95):
        m.box((1.0, 0.1, 0.96), P["wood_dk"], xform(at=(0, y, 0)))


def p_barrel(m):
    prof = [(G, 0.38), (G + 0.12, 0.43), (G + 0.5, 0.46), (G + 0.88, 0.43), (G + 1.0, 0.38)]
    m.lathe(prof, 8, [P["red"], P["red_dk"], P["red"], P["red_dk"]])
    m.frustum(G + 1.0, G + 1.03, 0.25, 0.25, 6, P["grey"], caps=(False, True))


def p_cone(m):
    m.box((0.8, 0.08, 0.8), P["black"], xform(at=(0, G + 0.04, 0)))
    m.frustum(G + 0.08, G + 0.45, 0.33, 0.24, 8, P["orange"])
    m.frustum(G + 0.45, G + 0.65, 0.24, 0.18, 8, P["white"], caps=(False, False))
    m.frustum(G + 0.65, G + 1.15, 0.18, 0.04, 8, P["orange"])


def p_rock(m):
    # An irregular boulder: a lathed ball with its rings nudged by a fixed pattern.
    n, rings = 7, 4
    pts = []
    for i in range(rings + 1):
        t = math.pi * i / rings
        row = []
        for k in range(n):
            a = 2 * math.pi * (k + 0.5 * i) / n
            j = 1 + 0.16 * math.sin(k * 2.3 + i * 1.7) if 0 < i < rings else 1
            r = 0.55 * math.sin(t) * j
            row.append((r * math.sin(a), G + 0.4 - 0.42 * math.cos(t), r * math.cos(a) * 0.9))
        pts.append(row)
    inside = (0, G + 0.4, 0)
    for i in range(rings):
        for k in range(n):
            k2 = (k + 1) % n
            a, b, c, d = pts[i][k], pts[i][k2], pts[i + 1][k2], pts[i + 1][k]
            col = P["stone"] if (i + k) % 3 else P["stone_dk"]
            for tri in ([a, b, c], [a, c, d]):
                if len({tri[0], tri[1], tri[2]}) == 3:
                    m.face(list(tri), col, inside)


def p_plant(m):
    m.frustum(G, G + 0.35, 0.2, 0.27, 8, P["clay"])
    m.frustum(G + 0.35, G + 0.42, 0.29, 0.29, 8, shade(P["clay"], 0.85))
    m.frustum(G + 0.3, G + 0.75, 0.035, 0.035, 5, P["green_dk"])
    for k in range(5):
        a = 360 * k / 5
        m.frustum(0, 0.55, 0.1, 0, 4, P["green"] if k % 2 else P["lime"],
                  xform(at=(0, G + 0.45 + 0.04 * k, 0), r=(35 + 6 * k, a, 0), s=(1.4, 1, 0.45)))
    m.blob(0.2, P["green"], xform(at=(0, G + 0.85, 0)), n=6, rings=3)


def p_box(m):
    m.box((1.2, 0.6, 0.8), P["tan"], xform(at=(0, G + 0.3, 0)))
    m.box((1.22, 0.02, 0.16), P["tape"], xform(at=(0, G + 0.61, 0)))
    m.box((0.16, 0.62, 0.82), P["tape"], xform(at=(0.3, G + 0.3, 0)))


PROPS = [("crate", p_crate), ("barrel", p_barrel), ("cone", p_cone), ("rock", p_rock), ("plant", p_plant),
         ("box", p_box)]

# ----------------------------------------------------------------------------- level pieces


def generator(m):
    # A chunky yellow machine on a dark plinth: a dial on the front, vents on the sides.
    m.frustum(0, 0.16, 0.78, 0.74, 4, P["dark"], phase=0.5, caps=(False, True))
    m.box((0.9, 0.86, 0.9), P["gold"], xform(at=(0, 0.59, 0)))
    m.box((0.96, 0.1, 0.96), P["gold_dk"], xform(at=(0, 1.07, 0)))
    m.frustum(1.12, 1.22, 0.16, 0.12, 8, P["dark"])
    for x in (-0.46, 0.46):
        m.box((0.03, 0.3, 0.5), P["dark"], xform(at=(x, 0.65, 0)))
    m.frustum(0, 0.04, 0.17, 0.17, 8, P["white"], xform(at=(0, 0.62, 0.45), r=(90, 0, 0)))
    m.box((0.03, 0.13, 0.02), P["red"], xform(at=(0.04, 0.66, 0.5), r=(0, 0, -35)))
    m.box((0.6, 0.1, 0.03), P["black"], xform(at=(0, 0.3, 0.46)))


def lamp(m):
    m.lathe([(-0.5, 0.0), (-0.35, 0.42), (0.0, 0.5), (0.3, 0.4), (0.5, 0.0)], 8, P["white"])


def teleporter_pad(m):
    m.frustum(0, 0.08, 1.0, 0.96, 10, P["blue_dk"], caps=(False, True))
    m.frustum(0.08, 0.12, 0.82, 0.8, 10, P["sky"], caps=(False, True))
    m.frustum(0.12, 0.14, 0.55, 0.55, 10, P["mint"], caps=(False, True))
    for k in range(4):
        a = 2 * math.pi * (k + 0.5) / 4
        m.frustum(0.08, 0.45, 0.08, 0.05, 4, P["white"], xform(at=(0.9 * math.sin(a), 0, 0.9 * math.cos(a))),
                  caps=(False, True))


def beam(m):
    m.frustum(-1.1, 2.4, 0.8, 0.65, 10, P["white"], caps=(False, False))


def cage_bar(m):
    m.frustum(0, 2.2, 0.06, 0.06, 6, P["white"])
    m.frustum(0, 0.08, 0.1, 0.1, 6, shade(P["white"], 0.7))


def cage_roof(m):
    m.box((1.35, 0.08, 1.35), P["white"])
    m.frustum(0.04, 0.16, 0.4, 0.1, 4, shade(P["white"], 0.8), phase=0)
    m.blob(0.08, P["red"], xform(at=(0, 0.2, 0)), n=6, rings=3)


def pet_drone(m):
    # A round little flyer: a yellow body, a dark visor band on its front, side pods.
    m.blob(0.23, P["yellow"], xform(), n=8, rings=4, squash=(1, 0.8, 1))
    m.blob(0.12, P["ink"], xform(at=(0, 0.03, 0.15)), n=6, rings=3, squash=(1.2, 0.7, 0.6))
    for x in (-0.25, 0.25):
        m.frustum(-0.05, 0.05, 0.07, 0.07, 6, P["orange"], xform(at=(x, 0, 0), r=(0, 0, 90)))
    m.frustum(0.15, 0.3, 0.02, 0.02, 4, P["dark"])


def pet_ghost(m):
    # A floating sheet: a tall dome, a scalloped hem, big dark eyes, pink cheeks, stubby arms.
    m.lathe([(-0.17, 0.19), (0.03, 0.2), (0.14, 0.17), (0.22, 0.1), (0.25, 0.0)], 10, P["white"])
    for k in range(7):
        a = 2 * math.pi * (k + 0.5) / 7
        m.blob(0.075, P["white"], xform(at=(0.16 * math.sin(a), -0.16, 0.16 * math.cos(a)),
                                        r=(0, math.degrees(a), 0)), n=6, rings=3, squash=(1, 0.8, 0.65))
    for x in (-0.075, 0.075):
        m.blob(0.045, P["ink"], xform(at=(x, 0.07, 0.178), r=(0, x * 200, 0)), n=6, rings=3,
               squash=(0.85, 1.3, 0.6))
        m.blob(0.03, P["pink"], xform(at=(x * 1.8, 0.0, 0.16), r=(0, x * 420, 0)), n=6, rings=2,
               squash=(1.2, 0.75, 0.5))
    m.blob(0.028, P["ink"], xform(at=(0, 0.0, 0.196)), n=6, rings=2, squash=(1.2, 0.8, 0.5))
    for side in (-1, 1):
        m.blob(0.06, P["white"], xform(at=(side * 0.2, -0.04, 0.03), r=(0, 0, side * 35)), n=6, rings=3,
               squash=(1.5, 0.7, 0.8))


def pet_bird(m):
    # A round bluebird: a pale belly patch, an orange beak pointing forwards, wings, a tail, a crest.
    m.blob(0.2, P["sky"], xform(), n=10, rings=5)
    m.blob(0.13, P["cream"], xform(at=(0, -0.09, 0.1), r=(-20, 0, 0)), n=10, rings=5, squash=(1, 0.9, 0.6))
    m.frustum(0, 0.1, 0.045, 0, 4, P["orange"], xform(at=(0, 0.02, 0.19), r=(90, 0, 0)), phase=0)
    for x in (-0.075, 0.075):
        m.blob(0.032, P["ink"], xform(at=(x, 0.075, 0.17), r=(0, x * 330, 0)), n=6, rings=3,
               squash=(0.9, 1.25, 0.6))
    for side in (-1, 1):
        m.blob(0.09, P["blue"], xform(at=(side * 0.19, -0.02, -0.03), r=(-25, 0, side * 20)), n=6, rings=3,
               squash=(0.3, 0.75, 1.2))
    m.frustum(0, 0.14, 0.07, 0.02, 4, P["blue"], xform(at=(0, 0.0, -0.17), r=(-60, 0, 0), s=(1, 1, 0.35)))
    for k, lean in enumerate((-15, 10)):
        m.frustum(0, 0.1 - 0.03 * k, 0.035, 0, 4, P["blue"], xform(at=(0, 0.18, 0.03 - 0.05 * k), r=(lean, 0, 0)))


def pet_slime(m):
    # A wobbly green drop: a flat-bottomed dome, a shine spot, a smile.
    m.lathe([(-0.17, 0.0), (-0.17, 0.2), (-0.11, 0.26), (0.0, 0.25), (0.1, 0.19), (0.16, 0.1), (0.18, 0.0)],
            10, [P["green_dk"], P["green"], P["green"], P["green"], P["lime"], P["lime"]])
    m.blob(0.04, P["white"], xform(at=(-0.09, 0.13, 0.15), r=(-30, -30, 0)), n=5, rings=2, squash=(1, 1.3, 0.5))
    for x in (-0.075, 0.075):
        m.blob(0.045, P["ink"], xform(at=(x, 0.01, 0.245), r=(0, x * 220, 0)), n=6, rings=3,
               squash=(0.85, 1.25, 0.5))
    m.box((0.08, 0.02, 0.02), P["ink"], xform(at=(0, -0.065, 0.25)))


def pet_robot(m):
    # A floating robot head: a steel box with a dark screen face, glowing eyes and an antenna.
    m.box((0.36, 0.3, 0.3), P["steel"])
    m.box((0.28, 0.2, 0.02), P["ink"], xform(at=(0, 0.0, 0.155)))
    for x in (-0.065, 0.065):
        m.box((0.06, 0.06, 0.02), P["cyan"], xform(at=(x, 0.025, 0.165)))
    m.box((0.1, 0.02, 0.02), P["cyan"], xform(at=(0, -0.05, 0.165)))
    for side in (-1, 1):
        m.frustum(0, 0.05, 0.07, 0.06, 8, P["orange"], xform(at=(side * 0.18, 0, 0), r=(0, 0, -side * 90)))
    m.box((0.38, 0.04, 0.32), P["dark"], xform(at=(0, -0.15, 0)))
    m.frustum(0.15, 0.24, 0.015, 0.015, 4, P["dark"])
    m.blob(0.04, P["red"], xform(at=(0, 0.26, 0)), n=6, rings=3)


def pet_ufo(m):
    # A flying saucer with a glass dome, a friendly face inside it and lights round the rim.
    m.lathe([(-0.1, 0.0), (-0.1, 0.1), (-0.04, 0.26), (0.0, 0.27), (0.04, 0.2), (0.05, 0.0)], 12,
            [P["dark"], P["steel"], P["grey"], P["grey"], P["steel"]])
    m.lathe([(0.03, 0.15), (0.13, 0.13), (0.2, 0.07), (0.22, 0.0)], 10, P["sky"])
    for x in (-0.05, 0.05):
        m.blob(0.03, P["ink"], xform(at=(x, 0.11, 0.125), r=(-20, x * 400, 0)), n=6, rings=3,
               squash=(0.9, 1.25, 0.5))
    for k in range(8):
        a = 2 * math.pi * (k + 0.5) / 8
        m.blob(0.03, P["yellow"] if k % 2 else P["pink"], xform(at=(0.255 * math.sin(a), -0.025,
                                                                    0.255 * math.cos(a))), n=5, rings=2)
    m.frustum(-0.16, -0.1, 0.06, 0.09, 8, P["lime"])


PETS = [("drone", pet_drone), ("ghost", pet_ghost), ("bird", pet_bird), ("slime", pet_slime),
        ("robot", pet_robot), ("ufo", pet_ufo)]

LEVEL = [("generator", generator), ("lamp", lamp), ("teleporter_pad", teleporter_pad), ("beam", beam),
         ("cage_bar", cage_bar), ("cage_roof", cage_roof)]

# ----------------------------------------------------------------------------- ground

# The open ground round the arena ("Surroundings"): a slab GROUND_SIDE across whose top lies
# GROUND_DROP under the floor's, in the frame of an object at y = GROUND_Y (unscaled). Its top
# has a hole under the floor, so the slab's pixels there, all hidden behind the floor, are
# never rasterised. The hole stops GROUND_LIP short of the floor's edge: the floor draws its
# top face only, and a view from outside an edge sees the ground under the floor through the
# gap (down to a ray GROUND_DROP / GROUND_LIP steep). The top's four trapezoids share their
# corners, so no vertex lies on another triangle's edge and the rasteriser leaves no crack.
# Every face has its own vertices: the loader's normals are the faces' own.
GROUND_SIDE = 240.0
GROUND_DEPTH = 0.5
GROUND_Y = -0.3
GROUND_DROP = 0.05
GROUND_LIP = 1.0


def ground():
    from make_levels import HALF
    edge = HALF + 1.0  # the floor's half side (the scene's Floor box)
    outer, hole = GROUND_SIDE / 2, edge - GROUND_LIP
    top = -GROUND_DROP - GROUND_Y
    bottom = top - GROUND_DEPTH
    v, tris = [], []

    def face(pts, facing):
        # Wound so that cross(b - a, c - a) points along `facing`, out of the slab.
        if dot(cross(vsub(pts[1], pts[0]), vsub(pts[2], pts[0])), facing) < 0:
            pts = pts[::-1]
        base = len(v)
        v.extend(pts)
        for k in range(1, len(pts) - 1):
            tris.extend([base, base + k, base + k + 1])

    corners = [(-1, -1), (1, -1), (1, 1), (-1, 1)]
    for k in range(4):
        (ax, az), (bx, bz) = corners[k], corners[(k + 1) % 4]
        face([(ax * outer, top, az * outer), (bx * outer, top, bz * outer),
              (bx * hole, top, bz * hole), (ax * hole, top, az * hole)], (0, 1, 0))
        face([(ax * outer, bottom, az * outer), (bx * outer, bottom, bz * outer),
              (bx * outer, top, bz * outer), (ax * outer, top, az * outer)], ((ax + bx) / 2, 0, (az + bz) / 2))
    face([(x * outer, bottom, z * outer) for x, z in corners], (0, -1, 0))
    return {"vertices": [round(x, 4) + 0.0 for p in v for x in p], "triangles": tris}


# ----------------------------------------------------------------------------- materials
# The palette's materials. "items/painted" draws the vertex-coloured models as they are.
MATERIALS = {
    "items/painted": {"color": "#ffffff"},
    "items/cage": {"color": "#56627e"},
    "level/floor": {"color": "#93d4a8"},
    "level/wall": {"color": "#6c7fd6"},
    "level/obstacle": {"color": "#ffb25c"},
    "level/teleporter": {"color": "#63c7ff"},
    "level/generator_off": {"color": "#4a5068"},
    "level/generator_on": {"color": "#5cf07a"},
    "level/body": {"color": "#8c8f9e"},
    # Vision cones, see-through over the floor yet dark enough that a cone stands at
    # least 3:1 (contrast ratio) against the pale floor under it, in colour and in grey:
    # the player's own sight in the survivors' blue, the agents' (what an impostor
    # player must keep out of) in a warning crimson.
    "items/vision_cone_player": {"color": "#23358cb0", "shader": "transparent"},
    "items/vision_cone": {"color": "#a01830c0", "shader": "transparent"},
}


def write(path, doc, compact=True):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(doc, f, separators=(",", ":") if compact else None)
        f.write("\n")


def built(build):
    m = Mesh()
    build(m)
    return m


if __name__ == "__main__":
    write("meshes/characters/body.json", body(False).doc())
    write("meshes/characters/body_ios.json", body(True).doc())
    write("meshes/characters/face.json", face().doc())
    for name, build in HATS:
        write(f"meshes/hats/{name}.json", built(build).doc())
    for name, build in WEAPONS:
        write(f"meshes/weapons/{name}.json", weapon_mesh(build).doc())
    for name, build in PROPS:
        write(f"meshes/props/{name}.json", built(build).doc())
    for name, build in LEVEL:
        write(f"meshes/level/{name}.json", built(build).doc())
    for name, build in PETS:
        write(f"meshes/pets/{name}.json", built(build).doc())
    write("meshes/level/ground.json", ground())
    for name, doc in MATERIALS.items():
        write(f"materials/{name}.json", doc)
