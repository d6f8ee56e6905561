#!/usr/bin/env python3
"""Writes the character template (assets/templates/characters/character.json).

The character has many near-identical children (10 hats and 17 weapons, mirrored on
the caged dummy), so it is generated rather than written by hand. Run it again after
changing the layout; the game code relies on this child order:
  0 Body (the body's skinned mesh renderer)   1 FOV Visual   2 Hats   3 Weapons
  4 Cage (child 0: Dummy, whose child 0 is the dummy's renderer)
  5 Arrow Pointer   6 Props Spawn Point   7 Slash Knife   8 Eye   9 Warning Sign
It also writes the props an impostor hides as, the dead body, the blood splatter, and the
generator and the teleporter the game scene places.
"""
import json
import os

from make_meshes import HATS as HAT_MODELS, WEAPONS as WEAPON_MODELS
from scene_defaults import strip_object

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "templates")
HATS = 10
WEAPONS = 17


def renderer(kind, mesh, material):
    if kind == "skinned":
        return {"type": "SkinnedMeshRenderer", "sharedMesh": mesh, "materials": [material]}
    return [{"type": "MeshFilter", "mesh": mesh}, {"type": "MeshRenderer", "materials": [material]}]


def shape(name, mesh, material, pos, scale, rot=(0, 0, 0), active=True):
    obj = {"name": name, "transform": {"position": list(pos), "rotation": list(rot), "scale": list(scale)},
           "components": renderer("mesh", mesh, material)}
    if not active:
        obj["active"] = False
    return obj


# The painted models of scripts/make_meshes.py carry their own colours.
PAINTED = "items/painted"
BODY_MESH = "characters/body"


def face():
    # The eyes, in the body's own space: a child of the body, so they hide, squash and
    # lean with it, and keep their painted colours whatever colour the body wears.
    return {"name": "Face", "components": renderer("mesh", "characters/face", PAINTED)}


def contact_shadow(radius, center=(0, 0, 0), caster=None):
    # The soft dark disc the window draws on the floor under the object.
    c = {"type": "ContactShadow", "center": list(center), "radius": radius, "strength": 0.45}
    if caster:
        c["caster"] = caster
    return c


def hat(i):
    # Each hat's model has its base at y = 0; it sits on the crown of the head.
    return shape(f"Hat {i}", f"hats/{HAT_MODELS[i][0]}", PAINTED, (0, 1.8, 0), (1, 1, 1), active=False)


def weapon(i, active):
    # Held out at the left hand, grip at the object's origin, pointing forwards: the side
    # the shop's weapon view looks from.
    return shape(f"Weapon {i}", f"weapons/{WEAPON_MODELS[i][0]}", PAINTED, (-0.45, 1.0, 0.25), (1, 1, 1),
                 active=active)


def holders(prefix, weapons_active):
    return (
        {"name": f"{prefix}Hats", "children": [hat(i) for i in range(HATS)]},
        # The carried weapon is only out while an impostor moves; the holder starts hidden.
        {"name": f"{prefix}Weapons", "active": not weapons_active,
         "children": [weapon(i, weapons_active and i == WEAPONS - 1) for i in range(WEAPONS)]},
    )


def character():
    hats, weapons = holders("", True)
    dummy_hats, dummy_weapons = holders("Dummy ", False)
    bars = [shape(f"Bar {k}", "level/cage_bar", "items/cage", (x, 0, z), (1, 1, 1))
            for k, (x, z) in enumerate([(-0.6, -0.6), (0.6, -0.6), (-0.6, 0.6), (0.6, 0.6)])]
    bars.append(shape("Roof", "level/cage_roof", "items/cage", (0, 2.25, 0), (1, 1, 1)))
    cage = {
        "name": "Cage", "active": False,
        "children": [
            {"name": "Dummy", "children": [
                {"name": "Dummy Body", "transform": {"position": [0, 1, 0], "scale": [0.8, 1, 0.8]},
                 "components": [renderer("skinned", BODY_MESH, "characters/red")], "children": [face()]},
                dummy_hats, dummy_weapons]},
        ] + bars,
    }
    return {
        "name": "Character",
        "layer": "Characters",
        "components": [
            {"type": "CharacterController", "center": [0, 1, 0], "radius": 0.4, "height": 2.0},
            {"type": "Animator", "controller": "character"},
            {"type": "Controls",
             "speed": 5.0, "guysMask": ["Characters"],
             "visualCharacterObj": "Body", "visualFOVObj": "FOV Visual", "arrowPointerObj": "Arrow Pointer",
             "dummyObj": "Cage/Dummy/Dummy Body", "hatPos": "Hats", "knifePos": "Weapons",
             "dummyHatPos": "Cage/Dummy/Dummy Hats", "dummyKnifePos": "Cage/Dummy/Dummy Weapons",
             "propsSpawnPoint": "Props Spawn Point", "killRange": 1.5, "cage": "Cage",
             "knife": "Weapons", "animKnife": "Slash Knife",
             "props": [f"props/{name}" for name in PROPS]},
            {"type": "FieldOfView", "origin": "Eye", "viewRadius": 8.0, "viewAngle": 90.0,
             "targetMask": ["Characters"], "deadBodyMask": ["DeadBodies"], "obstacleMask": ["Obstacles"],
             "survivorMat": "characters/survivor_highlight", "viewMeshFilter": "FOV Visual",
             "meshResolution": 0.5, "edgeResolveIterations": 4, "edgeDistanceThreshold": 0.5},
            # Visual only: the flinch when another cone starts to see the character.
            {"type": "CharacterLife", "cooldown": 1.0},
            # As wide as the controller's radius times 1.6; gone with the body.
            contact_shadow(0.64, caster="Body"),
        ],
        "children": [
            {"name": "Body", "transform": {"position": [0, 1, 0], "scale": [0.8, 1, 0.8]},
             "components": [renderer("skinned", BODY_MESH, "characters/red")], "children": [face()]},
            # The cone's mesh is built in the Eye's space. This object keeps the Eye's
            # rotation and scale (none) and sits only lower: the fan is flat in the eye's
            # level plane, so the drop lays it just above the floor without moving any
            # point sideways. Keep both that way when moving either.
            {"name": "FOV Visual", "active": False, "transform": {"position": [0, 0.05, 0]},
             "components": [{"type": "MeshFilter"}, {"type": "MeshRenderer", "materials": ["items/vision_cone"]},
                            {"type": "Animator", "controller": "vision_cone"}]},
            hats,
            weapons,
            cage,
            # Shown on the player only; it lies flipped over, so the cone's tip points along -z
            # in the pointer's own frame: once the pointer turns (x = 180) that is towards its target.
            {"name": "Arrow Pointer", "active": False, "transform": {"position": [0, 0.1, 0]},
             "components": [{"type": "Pointer"}],
             "children": [shape("Arrow", "builtin/cone", "items/pointer", (0, 0, -1.3), (0.35, 0.6, 0.35),
                                rot=(-90, 0, 0))]},
            {"name": "Props Spawn Point", "transform": {"position": [0, 0.5, 0]}},
            shape("Slash Knife", "weapons/knife", PAINTED, (-0.45, 1.2, 0.3), (1.25, 1.25, 1.25), active=False),
            # Low, so the cone's axis stays level with the characters it looks for; the
            # FOV Visual above must share its rotation and scale.
            {"name": "Eye", "transform": {"position": [0, 0.1, 0]}},
            # A flat "!" plate that keeps facing the screen.
            {"name": "Warning Sign", "active": False, "transform": {"position": [0, 2.6, 0]},
             "components": [{"type": "Warning"}],
             "children": [shape("Plate", "builtin/cube", "characters/red", (0, 0, 0), (0.5, 0.5, 0.04)),
                          shape("Bar", "builtin/cube", "characters/white", (0, 0.05, -0.03), (0.08, 0.24, 0.02)),
                          shape("Dot", "builtin/cube", "characters/white", (0, -0.15, -0.03), (0.08, 0.07, 0.02))]},
        ],
    }


PROPS = ["crate", "barrel", "cone", "rock", "plant", "box"]
# Each disguise's shadow radius, a little past its footprint.
PROP_SHADOWS = {"crate": 0.75, "barrel": 0.6, "cone": 0.5, "rock": 0.65, "plant": 0.55, "box": 0.6}


def prop(name):
    # Props only stand in for a hidden impostor: no collider, nothing finds them. The
    # model stands on the ground half a unit below the spawn point.
    return {"name": f"Prop {name.title()}",
            "components": [contact_shadow(PROP_SHADOWS[name], center=(0, -0.5, 0))],
            "children": [shape("Model", f"props/{name}", PAINTED, (0, 0, 0), (1, 1, 1))]}


def dead_body():
    # Lies on the floor; its trigger volume on the dead-body layer is what agents' eyes find.
    return {"name": "Dead Body", "layer": "DeadBodies",
            "components": [{"type": "BoxCollider", "center": [0, 0.3, 0], "size": [0.9, 0.6, 2.0], "isTrigger": True}],
            "children": [{"name": "Body", "layer": "DeadBodies",
                          "transform": {"position": [0, 0.4, 0], "rotation": [90, 0, 0], "scale": [0.8, 1, 0.8]},
                          "components": [renderer("skinned", BODY_MESH, "level/body")]}]}


def blood_splatter():
    return {"name": "Blood Splatter",
            "components": [{"type": "ParticleSystem", "playOnAwake": True, "duration": 0.4, "loop": False,
                            "startLifetime": 0.6, "startSpeed": 2.5, "startSize": 0.15,
                            "startColor": [0.55, 0, 0, 1], "gravityModifier": 1.0, "emissionRate": 0,
                            "burstCount": 24, "maxParticles": 32}],
            "children": [shape("Stain", "builtin/cylinder", "level/blood", (0, 0.02, 0), (1.4, 0.02, 1.2))]}


def part(name, mesh, material, pos, scale, active=True):
    # A mesh child placed without a rotation.
    obj = {"name": name, "transform": {"position": list(pos), "scale": list(scale)},
           "components": renderer("mesh", mesh, material)}
    if not active:
        obj["active"] = False
    return obj


def generator_lamp():
    # The light on top: off until the switch, then it pops up past its size and settles
    # (its animator) while a fountain of sparks leaves it (the burst points up).
    lamp = part("Power On", "level/lamp", "level/generator_on", (0, 1.5, 0), (0.5, 0.5, 0.5), active=False)
    lamp["components"].append({"type": "Animator", "controller": "generator_lamp"})
    lamp["children"] = [{"name": "Burst", "transform": {"rotation": [-90, 0, 0]},
                         "components": [{"type": "ParticleSystem", "duration": 0.3, "loop": False,
                                         "startLifetime": 0.8, "startSpeed": 6, "startSize": 0.24,
                                         "startColor": [1, 0.5, 0.1, 1], "gravityModifier": 0.8,
                                         "emissionRate": 0, "burstCount": 44, "maxParticles": 48,
                                         "shapeAngle": 50, "simulationSpace": "world", "fadeOut": True}]}]
    return lamp


def generator():
    # A floor switch: walking a survivor into the volume turns the wire and the light on.
    # The scene places each and lays its wire towards the arena's middle.
    return {"name": "Generator", "layer": "Triggers",
            "components": [{"type": "BoxCollider", "center": [0, 1, 0], "size": [1.6, 2, 1.6], "isTrigger": True},
                           {"type": "ButtonGenerator", "wireOn": "level/generator_on",
                            "wireMesh": "Wire", "powerOnObj": "Power On"},
                           contact_shadow(0.9, caster="Body")],
            "children": [
                part("Body", "level/generator", PAINTED, (0, 0, 0), (1, 1, 1)),
                part("Wire", "builtin/cube", "level/generator_off", (1.4, 0.03, 0), (2.8, 0.06, 0.12)),
                generator_lamp()]}


def teleporter():
    # The way out: its volume and beam stay off until every generator is on.
    return {"name": "Teleporter", "layer": "Triggers",
            "components": [{"type": "BoxCollider", "center": [0, 1, 0], "size": [2, 2, 2], "isTrigger": True,
                            "enabled": False},
                           {"type": "Teleporter", "teleporterFX": "FX", "teleporterCollider": "."}],
            "children": [
                part("Pad", "level/teleporter_pad", PAINTED, (0, 0, 0), (1, 1, 1)),
                {"name": "FX", "active": False, "transform": {"position": [0, 1.2, 0]},
                 "components": [{"type": "ParticleSystem", "loop": True, "duration": 1, "startLifetime": 1.2,
                                 "startSpeed": 1.5, "startSize": 0.2, "startColor": [0.3, 0.7, 1, 1],
                                 "emissionRate": 30, "maxParticles": 64}],
                 "children": [part("Beam", "level/beam", "items/vision", (0, 0, 0), (1, 1, 1))]}]}


def not_enough_money():
    # The shop's answer to a tap on buy without the cash: it rises, fades and goes.
    return {"name": "Not Enough Money",
            "components": [{"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                            "pivot": [0.5, 0.5], "sizeDelta": [360, 56]},
                           {"type": "Text", "text": "Not enough cash!", "fontSize": 30, "bold": True,
                            "alignment": "MiddleCenter", "color": [1, 0.4, 0.35, 1]},
                           {"type": "FloatingNumber", "numberText": "."}]}


def write(path, doc):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(strip_object(doc), f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    write("characters/character.json", character())
    for p in PROPS:
        write(f"props/{p}.json", prop(p))
    write("fx/dead_body.json", dead_body())
    write("fx/blood_splatter.json", blood_splatter())
    write("match/generator.json", generator())
    write("match/teleporter.json", teleporter())
    write("ui/not_enough_money.json", not_enough_money())
