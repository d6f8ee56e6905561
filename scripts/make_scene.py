#!/usr/bin/env python3
"""Writes the game scene (assets/scenes/game.json): the walled arena, its obstacles,
the player, eight agents, the generators, the teleporter, the camera and the canvas.

The arena is 24 x 24 units, centred on the origin, floor at y = 0.
"""
import json
import math
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "scenes", "game.json")
HALF = 12.0


def box(name, pos, size, material, layer="Obstacles", trigger=False, rot=(0, 0, 0)):
    return {"name": name, "layer": layer,
            "transform": {"position": list(pos), "rotation": list(rot), "scale": list(size)},
            "components": [{"type": "BoxCollider", "size": [1, 1, 1], "isTrigger": trigger},
                           {"type": "MeshFilter", "mesh": "builtin/cube"},
                           {"type": "MeshRenderer", "materials": [material]}]}


def arena():
    t = 0.5
    h = 2.0
    walls = [
        box("Wall North", (0, h / 2, HALF + t / 2), (2 * HALF + 2 * t, h, t), "level/wall"),
        box("Wall South", (0, h / 2, -HALF - t / 2), (2 * HALF + 2 * t, h, t), "level/wall"),
        box("Wall East", (HALF + t / 2, h / 2, 0), (t, h, 2 * HALF), "level/wall"),
        box("Wall West", (-HALF - t / 2, h / 2, 0), (t, h, 2 * HALF), "level/wall"),
    ]
    obstacles = [
        box("Obstacle 1", (-5, 1, 3), (3, 2, 1), "level/obstacle"),
        box("Obstacle 2", (5, 1, 3), (1, 2, 3), "level/obstacle"),
        box("Obstacle 3", (-4, 1, -5), (1, 2, 4), "level/obstacle"),
        box("Obstacle 4", (4, 1, -4), (4, 2, 1), "level/obstacle"),
        box("Obstacle 5", (0, 1, 7), (2, 2, 2), "level/obstacle"),
        box("Obstacle 6", (-6, 1, 6), (2, 2, 1), "level/obstacle"),
        box("Obstacle 7", (6, 1, -8), (1, 2, 2), "level/obstacle"),
    ]
    floor = box("Floor", (0, -0.25, 0), (2 * HALF + 2, 0.5, 2 * HALF + 2), "level/floor", layer="Floor")
    return {"name": "Arena", "children": [floor] + walls + obstacles}


def search_field():
    # Bounds the wander area only: a trigger on the layer no query looks at.
    return {"name": "Search Field", "tag": "Search Field", "layer": "Ignore Raycast",
            "transform": {"position": [0, 1, 0], "scale": [2 * HALF - 2, 2, 2 * HALF - 2]},
            "components": [{"type": "BoxCollider", "size": [1, 1, 1], "isTrigger": True}]}


def character(name, tag, pos, yaw, material, extra=None, overrides=()):
    obj = {"template": "characters/character", "name": name, "tag": tag,
           "transform": {"position": list(pos), "rotation": [0, yaw, 0]},
           "overrides": [{"path": "Body", "component": "SkinnedMeshRenderer", "materials": [material]},
                         {"path": "Cage/Dummy/Dummy Body", "component": "SkinnedMeshRenderer",
                          "materials": [material]}] + list(overrides)}
    if extra:
        obj["components"] = extra
    return obj


def brain(name):
    # References in a scene resolve from the scene's roots.
    return {"type": "AI", "stoppingDistance": 0.5, "movementSpeed": 2.5, "rotationSpeed": 360,
            "impostorSearchRange": 8, "survivorSearchRange": 6, "hideDelay": 2, "alertTime": 3,
            "guyMask": ["Characters"], "stuckCheckTime": 1.5, "distanceCheck": 0.3,
            "fovAnim": f"{name}/FOV Visual", "warningSignObj": f"{name}/Warning Sign"}


def characters():
    out = [character("Player", "Player", (0, 0, -7), 0, "characters/white", [{"type": "InputControls"}],
                     [{"path": "Arrow Pointer", "active": True}])]
    colours = ["red", "blue", "green", "yellow", "purple", "orange", "cyan", "pink"]
    # Free floor between the obstacles, each agent facing the arena's middle.
    spots = [(-2, 4), (3, 6), (8, 1), (6, -6), (0, -4), (-7, -1), (-8, 4), (3, -8)]
    for i, (x, z) in enumerate(spots):
        yaw = (math.degrees(math.atan2(-x, -z)) + 360) % 360
        name = f"AI {i + 1}"
        out.append(character(name, "AI", (x, 0, z), round(yaw, 3), f"characters/{colours[i]}", [brain(name)]))
    return out


def mesh(name, mesh_name, material, pos, scale, active=True):
    obj = {"name": name, "transform": {"position": list(pos), "scale": list(scale)},
           "components": [{"type": "MeshFilter", "mesh": mesh_name},
                          {"type": "MeshRenderer", "materials": [material]}]}
    if not active:
        obj["active"] = False
    return obj


def generators():
    spots = [(-9, -9), (9, -9), (-9, 9), (9, 9)]
    out = []
    for i, (x, z) in enumerate(spots):
        name = f"Generator {i + 1}"
        # The wire runs from the generator towards the arena's middle, along x.
        wx = -x / 9 * 1.4
        out.append({"name": name, "layer": "Triggers", "transform": {"position": [x, 0, z]},
                    "components": [{"type": "BoxCollider", "center": [0, 1, 0], "size": [1.6, 2, 1.6],
                                    "isTrigger": True},
                                   {"type": "ButtonGenerator", "wireOn": "level/generator_on",
                                    "wireMesh": f"{name}/Wire", "powerOnObj": f"{name}/Power On"}],
                    "children": [
                        mesh("Body", "builtin/cube", "level/generator_off", (0, 0.6, 0), (1, 1.2, 1)),
                        mesh("Wire", "builtin/cube", "level/generator_off", (wx, 0.03, 0),
                             (abs(wx) * 2, 0.06, 0.12)),
                        mesh("Power On", "builtin/sphere", "level/generator_on", (0, 1.5, 0), (0.5, 0.5, 0.5),
                             active=False)]})
    out.append({"name": "Teleporter", "layer": "Triggers", "transform": {"position": [0, 0, 10.5]},
                "components": [{"type": "BoxCollider", "center": [0, 1, 0], "size": [2, 2, 2], "isTrigger": True,
                                "enabled": False},
                               {"type": "Teleporter", "teleporterFX": "Teleporter/FX",
                                "teleporterCollider": "Teleporter"}],
                "children": [
                    mesh("Pad", "builtin/cylinder", "level/teleporter", (0, 0.05, 0), (2, 0.1, 2)),
                    {"name": "FX", "active": False, "transform": {"position": [0, 1.2, 0]},
                     "components": [{"type": "ParticleSystem", "loop": True, "duration": 1, "startLifetime": 1.2,
                                     "startSpeed": 1.5, "startSize": 0.2, "startColor": [0.3, 0.7, 1, 1],
                                     "emissionRate": 30, "maxParticles": 64}],
                     "children": [mesh("Beam", "builtin/cylinder", "items/vision", (0, 0, 0), (1.6, 2.4, 1.6))]}]})
    return out


def camera():
    return {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 3, -10]},
            "components": [{"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 200,
                            "backgroundColor": [0.55, 0.75, 0.9, 1]},
                           {"type": "CameraFollow", "target": "Player", "offsetPosition": [0, 3, -3],
                            "lookAt": True, "smoothStep": 0.1}]}


def managers():
    return {"name": "Managers", "components": [
        {"type": "EventsManager", "buttonSelectionAnim": "Canvas/Role Buttons"},
        {"type": "InGameManager"},
        {"type": "SpawnManager", "deadBodyTemplate": "fx/dead_body"},
        {"type": "FXManager", "bloodSplatterFx": "fx/blood_splatter"}]}


def audio():
    # Survives scene loads; the copy in the next load of this scene removes itself.
    return {"name": "Audio Manager", "components": [
        {"type": "AudioSource", "playOnAwake": False},
        {"type": "AudioManager", "slashSFX": "slash", "sfxSource": "Audio Manager"}]}


def light():
    return {"name": "Directional Light", "transform": {"rotation": [50, -30, 0]},
            "components": [{"type": "Light", "intensity": 1.0}]}


def canvas():
    return {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Joystick", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.6], "sizeDelta": [0, 0]},
            {"type": "FloatingJoystick"}]},
        {"name": "Role Buttons", "components": [
            {"type": "RectTransform", "anchorMin": [0.5, 0.2], "anchorMax": [0.5, 0.2], "sizeDelta": [400, 120]},
            {"type": "Animator", "controller": "role_buttons"}]},
        # Leads the player to a generator still off: a circle over it on screen, else an
        # arrow pinned inside the border.
        {"name": "Arrow", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [64, 64]},
            {"type": "Image", "sprite": "ui/arrow", "raycastTarget": False},
            {"type": "Arrow", "borderSize": 48, "circleSprite": "ui/circle"}]},
        {"name": "VibrateButton", "components": [
            {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
             "anchoredPosition": [-20, -20], "sizeDelta": [72, 72]},
            {"type": "Image", "sprite": "ui/vibrate_on"},
            {"type": "Button", "onClick": [{"target": "Canvas/VibrateButton", "component": "VibrateButton",
                                            "operation": "OnClickVibrate"}]},
            {"type": "VibrateButton", "vibrateImg": "Canvas/VibrateButton", "vibrateOn": "ui/vibrate_on",
             "vibrateOff": "ui/vibrate_off"}]},
    ]}


def scene():
    return {"objects": [camera(), light(), managers(), audio(), arena(), search_field()] + characters() + generators()
            + [canvas()]}


if __name__ == "__main__":
    with open(OUT, "w") as f:
        json.dump(scene(), f, indent=1)
        f.write("\n")
