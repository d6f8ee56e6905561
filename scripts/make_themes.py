#!/usr/bin/env python3
"""Writes the arena's themes (assets/themes/NAME.json), the meshes they draw the walls,
obstacles and the tappable prop with (assets/meshes/themes/NAME/...) and their materials
(assets/materials/themes/...). The level presets name a theme each (make_levels.py).

A theme is a list of scene changes that touch only what is drawn: the floor's tiles
(the ArenaFloor component on Arena/Floor builds the floor mesh from them and darkens it
round the feet of the walls and obstacles where the level put them), the meshes and
materials of the walls, the obstacles and the crate, the ground outside the walls, the
sky (the camera's clear colour) and the sun's colour and direction. Colliders and the
obstacles' transforms belong to the levels and are never named here.

The wall and obstacle meshes are unit cubes (the scene scales them), vertex-coloured
and drawn with a white material: their sides darken towards the bottom, as the floor
does round them, so a block sits on the ground instead of floating over it.

What must stay legible on every theme: the floor stays pale, so the dark vision cones,
the characters and the generators stand out from it by brightness, in greyscale too
(tests/app/window/LegibilityWindowTest.cpp measures it on screen for every theme).
"""
import json
import os

from make_meshes import Mesh, hexcol, shade, xform

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
OBSTACLE_SLOTS = 14  # as in make_levels.py
WALLS = ["Arena/Wall North", "Arena/Wall South/Kerb", "Arena/Wall East", "Arena/Wall West"]
PAINTED = "themes/painted"  # white: the vertex colours are the colour

# Share of a block's height over which its sides darken towards the ground, and how dark
# they get at the very bottom.
FOOT = 0.22
FOOT_DARK = 0.55


def quad(m, pts, colors):
    """A flat quad with a colour per corner, corners given counter-clockwise seen from
    outside (wound here as the engine's builders wind: cross(b - a, c - a) points out)."""
    base = len(m.v)
    m.v.extend(pts)
    m.c.extend(colors)
    m.subs[0].extend([base, base + 2, base + 1, base, base + 3, base + 2])


def block(m, lo, hi, side, top, foot=True, caps=True):
    """An axis-aligned box from corner lo to hi: sides in `side`, darkening towards the
    bottom over FOOT of the unit height when `foot`; top face in `top`, and top and
    bottom faces only with `caps`."""
    (x0, y0, z0), (x1, y1, z1) = lo, hi
    ym = min(y1, y0 + FOOT) if foot else y0
    dark = shade(side, FOOT_DARK) if foot else side
    # Sides, each as a foot band and the part above it, seen from outside.
    rings = [((x0, z0), (x1, z0)), ((x1, z0), (x1, z1)), ((x1, z1), (x0, z1)), ((x0, z1), (x0, z0))]
    for (ax, az), (bx, bz) in rings:
        if ym > y0:
            quad(m, [(ax, y0, az), (bx, y0, bz), (bx, ym, bz), (ax, ym, az)], [dark, dark, side, side])
        quad(m, [(ax, ym, az), (bx, ym, bz), (bx, y1, bz), (ax, y1, az)], [side] * 4)
    if caps:
        quad(m, [(x0, y1, z0), (x1, y1, z0), (x1, y1, z1), (x0, y1, z1)], [top] * 4)
        quad(m, [(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1)][::-1], [dark] * 4)


def unit_block(m, side, top, bands=()):
    """A unit cube block with optional coloured bands: (y0, y1, colour, inset) in unit
    heights from the bottom (-0.5), their sides a hair outside the block's."""
    block(m, (-0.5, -0.5, -0.5), (0.5, 0.5, 0.5), side, top)
    for y0, y1, col, out in bands:
        block(m, (-0.5 - out, y0 - 0.5, -0.5 - out), (0.5 + out, y1 - 0.5, 0.5 + out), col, col,
              foot=False, caps=False)


# ----------------------------------------------------------------------------- pieces

def hedge():
    m = Mesh()
    leaf, top = hexcol("#3f8f45"), hexcol("#5fb35a")
    unit_block(m, leaf, top, [(0.88, 1.0, hexcol("#4ea34e"), 0.01)])
    return m


def fence():
    m = Mesh()
    unit_block(m, hexcol("#f4efe4"), hexcol("#ffffff"), [(0.55, 0.65, hexcol("#cdbfa6"), 0.01)])
    return m


def crate_block():
    m = Mesh()
    wood, dark = hexcol("#c98b4a"), hexcol("#8a5a2e")
    unit_block(m, wood, hexcol("#ddb07a"), [(0.0, 0.1, dark, 0.01), (0.45, 0.55, dark, 0.01),
                                           (0.9, 1.0, dark, 0.01)])
    return m


def steel_wall():
    m = Mesh()
    unit_block(m, hexcol("#55627c"), hexcol("#6d7a94"), [(0.0, 0.14, hexcol("#e8b92e"), 0.01),
                                                        (0.8, 0.86, hexcol("#445068"), 0.01)])
    return m


def ice_block():
    m = Mesh()
    unit_block(m, hexcol("#7cc4e4"), hexcol("#e9f7ff"), [(0.8, 1.0, hexcol("#a8dcf2"), 0.01)])
    return m


def log_wall():
    m = Mesh()
    unit_block(m, hexcol("#6b4a35"), hexcol("#ffffff"), [(0.3, 0.36, hexcol("#553a29"), 0.01),
                                                        (0.62, 0.68, hexcol("#553a29"), 0.01),
                                                        (0.9, 1.0, hexcol("#f4f8fb"), 0.02)])
    return m


def sandstone():
    m = Mesh()
    unit_block(m, hexcol("#c97a45"), hexcol("#e6a36a"), [(0.3, 0.38, hexcol("#b06536"), 0.01),
                                                        (0.66, 0.74, hexcol("#b06536"), 0.01)])
    return m


def adobe_wall():
    m = Mesh()
    unit_block(m, hexcol("#a85a3a"), hexcol("#c9774f"), [(0.86, 1.0, hexcol("#e0a070"), 0.02)])
    return m


# The crate the player can tap (a unit cube's room, centred): a different thing per theme.
def bush():
    m = Mesh()
    m.blob(0.5, hexcol("#4a9e48"), xform(at=(0, -0.05, 0)), n=7, rings=4, squash=(1, 0.9, 1))
    m.blob(0.28, hexcol("#62b85a"), xform(at=(0.12, 0.25, -0.1)), n=6, rings=3)
    return m


def wooden_crate():
    m = Mesh()
    wood, dark = hexcol("#d99a55"), hexcol("#9c6331")
    m.box((0.9, 0.9, 0.9), wood)
    for y in (-0.45, 0.45):
        m.box((1.0, 0.1, 1.0), dark, xform(at=(0, y, 0)))
    for x in (-0.45, 0.45):
        for z in (-0.45, 0.45):
            m.box((0.12, 1.0, 0.12), dark, xform(at=(x, 0, z)))
    return m


def snowman():
    m = Mesh()
    snow = hexcol("#f4f8fb")
    m.blob(0.32, snow, xform(at=(0, -0.18, 0)), n=8, rings=4)
    m.blob(0.22, snow, xform(at=(0, 0.24, 0)), n=8, rings=4)
    m.frustum(0.2, 0.4, 0.04, 0, 5, hexcol("#ff8a1f"), xform(at=(0, 0.26, 0.2), r=(90, 0, 0)))
    return m


def cactus():
    m = Mesh()
    green, pot = hexcol("#3f9a4a"), hexcol("#b5653e")
    m.frustum(-0.5, -0.25, 0.26, 0.32, 8, pot)
    m.frustum(-0.25, 0.45, 0.14, 0.14, 7, green)
    m.frustum(0.0, 0.25, 0.07, 0.07, 6, green, xform(at=(0.2, 0, 0)))
    m.frustum(-0.05, 0.0, 0.2, 0.2, 6, green, xform(at=(0, 0.02, 0), s=(1, 1, 0.35)))
    return m


# ----------------------------------------------------------------------------- themes
# sky: the clear colour; sun: colour, intensity and rotation (pitch, yaw); floor: the
# ArenaFloor settings; ground: the colour outside the walls.
THEMES = {
    # Mown lawn in light and lighter stripes, hedges, a white fence, a summer sky.
    "yard": {"title": "Yard", "sky": "#8fd0ff", "sun": ("#fff3dc", 1.0, (50, -30, 0)),
             "floor": {"pattern": "stripes", "colors": ["#a9df8e", "#9bd281"], "tileSize": 1.35, "jitter": 0.02,
                       "subdivisions": 1, "occlusion": 0.42, "occlusionReach": 1.3},
             "ground": "#7fbf6a", "wall": ("fence", fence), "obstacle": ("hedge", hedge),
             "prop": ("bush", bush)},
    # Concrete slabs under a grey roof light, stacked crates, steel walls with a hazard foot.
    "warehouse": {"title": "Warehouse", "sky": "#4d5566", "sun": ("#eef3ff", 0.95, (60, 35, 0)),
                  "floor": {"pattern": "checker", "colors": ["#b8bec8", "#a9b0bb"], "tileSize": 2.7,
                            "jitter": 0.03, "occlusion": 0.5, "occlusionReach": 1.2},
                  "ground": "#8a8f99", "wall": ("steel", steel_wall), "obstacle": ("crates", crate_block),
                  "prop": ("crate", wooden_crate)},
    # Trodden snow, blocks of ice, log walls capped with snow, a pale sky, a low cold sun.
    "snow": {"title": "Snow", "sky": "#d5e3ef", "sun": ("#e6efff", 1.0, (35, -55, 0)),
             "floor": {"pattern": "plain", "colors": ["#dce6f0"], "tileSize": 1.35, "jitter": 0.03,
                       "subdivisions": 1, "occlusion": 0.45, "occlusionReach": 1.4},
             "ground": "#e4edf5", "wall": ("logs", log_wall), "obstacle": ("ice", ice_block),
             "prop": ("snowman", snowman)},
    # Sand boards at dusk, sandstone blocks, adobe walls, an orange evening sun.
    "desert": {"title": "Desert", "sky": "#f2a97c", "sun": ("#ffd9ad", 1.05, (40, 50, 0)),
               "floor": {"pattern": "planks", "colors": ["#ead29e", "#e2c58c", "#efdaa8"], "tileSize": 1.35,
                         "jitter": 0.02, "subdivisions": 1, "occlusion": 0.45, "occlusionReach": 1.3},
               "ground": "#d6b27a", "wall": ("adobe", adobe_wall), "obstacle": ("sandstone", sandstone),
               "prop": ("cactus", cactus)},
}
NAMES = list(THEMES)


def colour(h):
    return [round(x, 4) for x in hexcol(h)] + [1]


def changes(name, t):
    mesh = lambda piece: f"themes/{name}/{piece}"
    colour_, intensity, rotation = t["sun"]
    out = [{"path": "Main Camera", "component": "Camera", "backgroundColor": colour(t["sky"])},
           {"path": "Directional Light", "transform": {"rotation": list(rotation)}},
           {"path": "Directional Light", "component": "Light", "color": colour(colour_), "intensity": intensity},
           {"path": "Arena/Floor", "component": "MeshRenderer", "materials": [PAINTED]},
           dict({"path": "Arena/Floor", "component": "ArenaFloor"},
                **{k: ([colour(c) for c in v] if k == "colors" else v) for k, v in t["floor"].items()}),
           {"path": "Surroundings", "component": "MeshRenderer", "materials": [f"themes/{name}/ground"]}]
    pieces = [(path, t["wall"][0]) for path in WALLS] + \
             [(f"Arena/Obstacle {i + 1}", t["obstacle"][0]) for i in range(OBSTACLE_SLOTS)] + [("Crate", t["prop"][0])]
    for path, piece in pieces:
        out.append({"path": path, "component": "MeshFilter", "mesh": mesh(piece)})
        out.append({"path": path, "component": "MeshRenderer", "materials": [PAINTED]})
    return out


def write(path, doc, compact=True):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(doc, f, separators=(",", ":") if compact else None, indent=None if compact else 1)
        f.write("\n")


if __name__ == "__main__":
    write(f"materials/{PAINTED}.json", {"color": "#ffffff"})
    for name, t in THEMES.items():
        for piece, build in (t["wall"], t["obstacle"], t["prop"]):
            write(f"meshes/themes/{name}/{piece}.json", build().doc())
        write(f"materials/themes/{name}/ground.json", {"color": t["ground"]})
        write(f"themes/{name}.json", {"title": t["title"], "changes": changes(name, t)}, compact=False)
