#!/usr/bin/env python3
"""Writes the level curve (assets/levels/levelNN.json): per level, where the player, the
agents, the generators, the teleporter and the obstacles stand, and the settings that
make the round harder as the level number grows. The game scene (make_scene.py) is built
in the layout and settings of level 1; each preset rewrites all of it, so a level reads
the same whichever level came before.

Balance is measured, not guessed: scripts/balance plays seeds of both sides with the
player bots and the idle player on chosen levels (docs/BALANCE.md). The table below is
what those measurements led to.
"""
import json
import math
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "levels")

# The layouts below are drawn for a 30 x 30 arena and stretched by SCALE on the ground.
SCALE = float(os.environ.get("LK_SCALE", "1.35"))
HALF = 15.0 * SCALE  # half the arena's side; it is centred on the origin
OBSTACLE_SLOTS = 14  # obstacle objects in the scene; a layout leaves the ones it needs not inactive
AGENTS = 8
LOOP_FROM = 7  # after the last level the curve plays levels 7 to 12 again

# The character's capsule and its cone, as the templates set them (make_templates.py).
CAPSULE_RADIUS = 0.4


def obstacle(x, z, sx, sz):
    return {"position": (x * SCALE, 1, z * SCALE), "scale": (sx * SCALE, 2, sz * SCALE)}


def at(x, z):
    return (x * SCALE, z * SCALE)


# The player starts in an alcove against the south wall, facing out of it: a hunter can
# only come at it through the opening, where the player's gaze freezes it, so a round is
# not over before the player has done anything.
ALCOVE = [obstacle(-1.9, -12.75, 0.6, 4.5), obstacle(1.9, -12.75, 0.6, 4.5)]
PLAYER = (0, -13.5)


# Layouts: obstacles (centre x, z and footprint), generator and teleporter spots, the
# player's spot and the agents' spots with the way each faces. Every agent stands facing
# a wall or an obstacle so that nobody is seen the moment a side is picked (checked below).
LAYOUTS = {
    # Open ground with a few low blocks: cones reach far, few places to hide.
    "yard": {
        "obstacles": ALCOVE + [obstacle(-6, 4, 3, 1), obstacle(6, 4, 1, 3), obstacle(-5, -6, 1, 4),
                               obstacle(5, -5, 4, 1), obstacle(0, 8, 2, 2), obstacle(-9, 9, 2, 1),
                               obstacle(9, -10, 1, 2)],
        "generators": [(-12, -12), (12, -12), (-12, 12), (12, 12)],
        "teleporter": (0, 13),
        "player": PLAYER,
        "agents": [((-6, 13.5), 0), ((5, 13.5), 0), ((13.5, 5), 90), ((13.5, -4), 90),
                   ((-6, 2.4), 0), ((7.6, 4), 270), ((-13.5, -4), 270), ((-13.5, 3), 270)],
    },
    # Pillars: many small blocks that break the cones into slices.
    "pillars": {
        "obstacles": ALCOVE + [obstacle(x, z, 1.5, 1.5) for x, z in
                               [(-8, -8), (0, -7), (8, -8), (-8, 0), (8, 0), (-8, 8), (0, 8), (8, 8),
                                (-4, -3), (4, -3), (-4, 4), (4, 4)]],
        "generators": [(-12, -12), (12, -12), (-12, 12), (12, 12)],
        "teleporter": (0, 12),
        "player": PLAYER,
        "agents": [((-6, 13.5), 0), ((5, 13.5), 0), ((13.5, 5), 90), ((13.5, -4), 90),
                   ((13.5, 0.5), 90), ((-13.5, -0.5), 270), ((-13.5, -4), 270), ((-13.5, 3), 270)],
    },
    # Corner rooms: each generator sits in a room whose doorway opens on the middle, out of
    # sight of most of the floor.
    "rooms": {
        "obstacles": [obstacle(-13, -7, 4, 1), obstacle(-7, -13, 1, 4),
                      obstacle(13, -7, 4, 1), obstacle(7, -13, 1, 4),
                      obstacle(-13, 7, 4, 1), obstacle(-7, 13, 1, 4),
                      obstacle(13, 7, 4, 1), obstacle(7, 13, 1, 4),
                      obstacle(0, 0, 3, 3)] + ALCOVE,
        "generators": [(-11.5, -11.5), (11.5, -11.5), (-11.5, 11.5), (11.5, 11.5)],
        "teleporter": (0, 12),
        "player": PLAYER,
        "agents": [((-1, 13.5), 0), ((1, 13.5), 0), ((13.5, 1), 90), ((13.5, -1), 90),
                   ((0, 2.6), 180), ((0, -2.6), 0), ((-13.5, -2), 270), ((-13.5, 2), 270)],
    },
    # Long walls: lanes that a cone looks down and a stalker walks round.
    "lanes": {
        "obstacles": [obstacle(-7.5, -5, 13, 1), obstacle(7.5, 5, 13, 1), obstacle(-5, 9, 1, 8),
                      obstacle(5, -9, 1, 8), obstacle(-10, 1, 1, 5), obstacle(10, -1, 1, 5),
                      obstacle(0, 0, 2, 2)] + ALCOVE,
        "generators": [(-12, -12), (12, -12), (-12, 12), (12, 12)],
        "teleporter": (0, 12.5),
        "player": PLAYER,
        "agents": [((-2.5, 13.5), 0), ((2.5, 13.5), 0), ((13.5, 2.5), 90), ((13.5, -5), 90),
                   ((0, 2.1), 180), ((0, -2.1), 0), ((-13.5, -2.5), 270), ((-13.5, 5), 270)],
    },
}

for _layout in LAYOUTS.values():
    _layout["generators"] = [at(*g) for g in _layout["generators"]]
    _layout["teleporter"] = at(*_layout["teleporter"])
    _layout["player"] = at(*_layout["player"])
    _layout["agents"] = [(at(*spot), yaw) for spot, yaw in _layout["agents"]]

# The curve. Each level has what both sides share (the layout, the agents' walking speed,
# read as the scene starts) and, per side, the settings the round reads as it runs. Harder
# as it climbs: for the survivor the player's own cone (which cages the impostors it
# sees) narrows and the hunters look further; for the impostor the reach shrinks and the
# survivors' cones grow; both walk slower; the layouts give more cover.
COMMON = {
    "layout": "yard",
    "agentSpeed": 2.0,      # survivor agents' walking speed (agent impostors walk at 3)
}
SIDE = {
    "time": 150,            # the round clock, seconds
    "playerSpeed": 4.0,
    "playerViewRadius": 8.0,
    "playerViewAngle": 90.0,
    "playerKillRange": 1.5,
    "agentViewRadius": 7.0,
    "agentViewAngle": 70.0,
    "survivorSearchRange": 3.0,
    "impostorSearchRange": 6.0,
    "hideDelay": 2.0,
    "alertTime": 3.0,
}
# Level 1 per side, over SIDE. A survivor walks slower than the hunters' 3 and sees only
# close by, so the way out is through the generators and the teleporter; in an impostor
# round the survivors look far and wide and find the generators soon, so the impostor has
# to hunt, and the clock alone rarely wins it.
SURVIVOR = {"playerSpeed": 3.0, "playerViewRadius": 4.5, "playerViewAngle": 70.0, "agentViewRadius": 4.5,
            "agentViewAngle": 90.0, "impostorSearchRange": 5.5, "hideDelay": 0.0}
IMPOSTOR = {"playerSpeed": 3.5, "playerKillRange": 0.9, "agentViewRadius": 9.5, "agentViewAngle": 100.0,
            "survivorSearchRange": 6.0}
# What the top of the curve (level 12) reaches; the levels between step there evenly. The
# hunters of a survivor round notice watchers from further and the player walks slower and
# sees less; the survivors of an impostor round see further and wider, find the generators
# sooner and have longer to do it, and the impostor's reach shrinks.
SURVIVOR_TOP = {"impostorSearchRange": 8.0, "agentViewRadius": 3.0, "playerViewRadius": 3.0, "playerSpeed": 2.7}
IMPOSTOR_TOP = {"agentViewRadius": 12.0, "agentViewAngle": 120.0, "playerKillRange": 0.6, "survivorSearchRange": 7.0,
                "time": 200}


def ramp(level, low, top):
    t = (level - 1) / 11
    return {k: round(low.get(k, SIDE[k]) + (v - low.get(k, SIDE[k])) * t, 3) for k, v in top.items()}


LAYOUT_OF = ["yard"] * 3 + ["pillars"] * 3 + ["rooms"] * 3 + ["lanes"] * 3
LEVEL_COUNT = len(LAYOUT_OF)
# How each level looks (assets/themes/NAME.json, written by make_themes.py): drawn only,
# so the balance of a level does not depend on it.
THEME_OF = ["yard"] * 3 + ["warehouse"] * 3 + ["snow"] * 3 + ["desert"] * 3


# What a layout adds to the curve for one side, measured: pillars and rooms break the
# survivors' cones into slices the impostor slips between; the lanes hide the survivor
# player from the hunters and the generators from the survivor agents.
LAYOUT_SIDE = {
    ("pillars", "impostor"): {"survivorSearchRange": 1.0, "agentViewRadius": 1.0},
    ("rooms", "impostor"): {"agentViewRadius": 1.0},
    ("lanes", "survivor"): {"impostorSearchRange": 3.0, "playerSpeed": -0.3},
    ("lanes", "impostor"): {"survivorSearchRange": 2.0, "playerKillRange": -0.1, "agentViewRadius": 1.5},
}


def settings(level, side="survivor"):
    """The settings of one side of a level, the shared ones included."""
    s = dict(COMMON, layout=LAYOUT_OF[level - 1])
    s.update(SIDE)
    low, top = (SURVIVOR, SURVIVOR_TOP) if side == "survivor" else (IMPOSTOR, IMPOSTOR_TOP)
    s.update(low)
    s.update(ramp(level, low, top))
    for key, add in LAYOUT_SIDE.get((s["layout"], side), {}).items():
        s[key] = round(s[key] + add, 3)
    return s


TITLES = ["Yard", "Yard", "Yard", "Pillars", "Pillars", "Pillars", "Rooms", "Rooms", "Rooms",
          "Lanes", "Lanes", "Lanes"]
LEVELS = [f"level{i + 1:02d}" for i in range(LEVEL_COUNT)]


# --- the checks every layout must pass --------------------------------------------------

def footprints(layout):
    out = []
    for o in layout["obstacles"]:
        (x, _, z), (sx, _, sz) = o["position"], o["scale"]
        out.append(((x, z), (sx / 2, sz / 2)))
    # the walls
    t = 0.5
    out += [((0, HALF + t / 2), (HALF + t, t / 2)), ((0, -HALF - t / 2), (HALF + t, t / 2)),
            ((HALF + t / 2, 0), (t / 2, HALF)), ((-HALF - t / 2, 0), (t / 2, HALF))]
    return out


def hides(blockers, a, b):
    # Slab test of the segment a-b against each footprint: obstacles stand taller than the eye.
    for (cx, cz), (hx, hz) in blockers:
        t0, t1 = 0.0, 1.0
        for p, d, lo, hi in ((a[0], b[0] - a[0], cx - hx, cx + hx), (a[1], b[1] - a[1], cz - hz, cz + hz)):
            if abs(d) < 1e-9:
                if not lo <= p <= hi:
                    t0, t1 = 1.0, 0.0
                continue
            s0, s1 = sorted(((lo - p) / d, (hi - p) / d))
            t0, t1 = max(t0, s0), min(t1, s1)
        if t0 <= t1:
            return True
    return False


def check(name, layout, s):
    blockers = footprints(layout)
    obstacles = blockers[:len(layout["obstacles"])]
    assert len(layout["obstacles"]) <= OBSTACLE_SLOTS, name
    assert len(layout["agents"]) == AGENTS, name
    pads = list(layout["generators"]) + [layout["teleporter"]]
    clearance = 1.0

    def free(x, z):
        assert abs(x) <= HALF - clearance and abs(z) <= HALF - clearance, (name, x, z)
        for (cx, cz), (hx, hz) in obstacles:
            assert abs(x - cx) >= hx + clearance or abs(z - cz) >= hz + clearance, (name, (x, z), (cx, cz))

    for x, z in pads:
        free(x, z)
    spots = layout["agents"]
    for (x, z), _ in spots:
        free(x, z)
        for gx, gz in layout["generators"]:
            # Out of a generator's reach for the first search of the round.
            assert math.hypot(x - gx, z - gz) >= s["survivorSearchRange"] + 0.5, (name, (x, z), (gx, gz))
    free(*layout["player"])
    for (x, z), _ in spots:
        # No hunter is on the player's trail the moment the round starts.
        px, pz = layout["player"]
        assert math.hypot(x - px, z - pz) >= s["impostorSearchRange"] + 2.0, (name, (x, z))
    # Each eye's reach plus a capsule's radius (the search finds any capsule it touches),
    # its half angle, and margins: nobody sees anybody at the start.
    def sees(eye, yaw, other, who):
        reach = s[who + "ViewRadius"] + CAPSULE_RADIUS + 0.5
        half_angle = s[who + "ViewAngle"] / 2 + 5.0
        dx, dz = other[0] - eye[0], other[1] - eye[1]
        if math.hypot(dx, dz) > reach:
            return False
        fx, fz = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
        cos = (dx * fx + dz * fz) / math.hypot(dx, dz)
        return math.degrees(math.acos(max(-1.0, min(1.0, cos)))) < half_angle and not hides(blockers, eye, other)

    everyone = [(layout["player"], 0)] + spots
    for i, (eye, yaw) in enumerate(everyone):
        for j, (other, _) in enumerate(everyone):
            assert i == j or not sees(eye, yaw, other, "player" if i == 0 else "agent"), (name, eye, other)


# --- the presets ------------------------------------------------------------------------

def r(v):
    return round(v, 4)


def side_changes(s):
    return [{"path": "Player", "component": "Controls", "speed": s["playerSpeed"], "killRange": s["playerKillRange"]},
            {"path": "Player", "component": "FieldOfView", "viewRadius": s["playerViewRadius"],
             "viewAngle": s["playerViewAngle"]},
            {"tagged": "AI", "component": "FieldOfView", "viewRadius": s["agentViewRadius"],
             "viewAngle": s["agentViewAngle"]},
            {"tagged": "AI", "component": "AI", "survivorSearchRange": s["survivorSearchRange"],
             "impostorSearchRange": s["impostorSearchRange"], "hideDelay": s["hideDelay"],
             "alertTime": s["alertTime"]},
            {"path": "Canvas", "component": "UIManager", "time": s["time"]}]


def changes(level):
    s = settings(level)
    layout = LAYOUTS[s["layout"]]
    for side in ("survivor", "impostor"):
        check(s["layout"], layout, settings(level, side))
    out = []
    for i in range(OBSTACLE_SLOTS):
        path = f"Arena/Obstacle {i + 1}"
        if i < len(layout["obstacles"]):
            o = layout["obstacles"][i]
            out.append({"path": path, "active": True,
                        "transform": {"position": [r(v) for v in o["position"]],
                                      "scale": [r(v) for v in o["scale"]]}})
        else:
            out.append({"path": path, "active": False})
    for i, (x, z) in enumerate(layout["generators"]):
        out.append({"path": f"Generator {i + 1}", "transform": {"position": [x, 0, z]}})
    tx, tz = layout["teleporter"]
    out.append({"path": "Teleporter", "transform": {"position": [tx, 0, tz]}})
    px, pz = layout["player"]
    out.append({"path": "Player", "transform": {"position": [px, 0, pz], "rotation": [0, 0, 0]}})
    for i, ((x, z), yaw) in enumerate(layout["agents"]):
        out.append({"path": f"AI {i + 1}", "transform": {"position": [x, 0, z], "rotation": [0, yaw, 0]}})
    out.append({"tagged": "AI", "component": "AI", "movementSpeed": s["agentSpeed"]})
    # Until a side is picked the scene shows the survivor's version.
    return out + side_changes(s)


def preset(level):
    return {"title": TITLES[level - 1], "changes": changes(level),
            "survivor": side_changes(settings(level, "survivor")),
            "impostor": side_changes(settings(level, "impostor")), "theme": THEME_OF[level - 1]}


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for level in range(1, LEVEL_COUNT + 1):
        with open(os.path.join(OUT, LEVELS[level - 1] + ".json"), "w") as f:
            json.dump(preset(level), f, indent=1)
            f.write("\n")
