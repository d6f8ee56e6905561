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
        box("Obstacle 6", (-8, 1, 8), (2, 2, 1), "level/obstacle"),
        box("Obstacle 7", (8, 1, -8), (1, 2, 2), "level/obstacle"),
    ]
    floor = box("Floor", (0, -0.25, 0), (2 * HALF + 2, 0.5, 2 * HALF + 2), "level/floor", layer="Floor")
    return {"name": "Arena", "children": [floor] + walls + obstacles}


def search_field():
    # Bounds the wander area only: a trigger on the layer no query looks at.
    return {"name": "Search Field", "tag": "Search Field", "layer": "Ignore Raycast",
            "transform": {"position": [0, 1, 0], "scale": [2 * HALF - 2, 2, 2 * HALF - 2]},
            "components": [{"type": "BoxCollider", "size": [1, 1, 1], "isTrigger": True}]}


def character(name, tag, pos, yaw, material, extra=None):
    obj = {"template": "characters/character", "name": name, "tag": tag,
           "transform": {"position": list(pos), "rotation": [0, yaw, 0]},
           "overrides": [{"path": "Body", "component": "SkinnedMeshRenderer", "materials": [material]},
                         {"path": "Cage/Dummy/Dummy Body", "component": "SkinnedMeshRenderer",
                          "materials": [material]}]}
    if extra:
        obj["components"] = extra
    return obj


def characters():
    out = [character("Player", "Player", (0, 0, -7), 0, "characters/white", [{"type": "InputControls"}])]
    colours = ["red", "blue", "green", "yellow", "purple", "orange", "cyan", "pink"]
    for i in range(8):
        a = 2 * math.pi * i / 8
        pos = (round(7.5 * math.sin(a), 3), 0, round(7.5 * math.cos(a), 3))
        yaw = (math.degrees(a) + 180) % 360
        out.append(character(f"AI {i + 1}", "AI", pos, round(yaw, 3), f"characters/{colours[i]}"))
    return out


def generators():
    spots = [(-9, -9), (9, -9), (-9, 9), (9, 9)]
    out = []
    for i, (x, z) in enumerate(spots):
        out.append({"name": f"Generator {i + 1}", "transform": {"position": [x, 0, z]},
                    "children": [{"name": "Body", "transform": {"position": [0, 0.6, 0], "scale": [1, 1.2, 1]},
                                  "components": [{"type": "MeshFilter", "mesh": "builtin/cube"},
                                                 {"type": "MeshRenderer", "materials": ["level/generator_off"]}]}]})
    out.append({"name": "Teleporter", "transform": {"position": [0, 0, 10.5]},
                "children": [{"name": "Pad", "transform": {"position": [0, 0.05, 0], "scale": [2, 0.1, 2]},
                              "components": [{"type": "MeshFilter", "mesh": "builtin/cylinder"},
                                             {"type": "MeshRenderer", "materials": ["level/teleporter"]}]}]})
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
        {"type": "InGameManager"}]}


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
    return {"objects": [camera(), light(), managers(), arena(), search_field()] + characters() + generators()
            + [canvas()]}


if __name__ == "__main__":
    with open(OUT, "w") as f:
        json.dump(scene(), f, indent=1)
        f.write("\n")
