"""The 3D part of the scene: the walled arena, the characters, the generators and the
teleporter, the cameras and their points, the light, the sound and the props.
"""
import math

from make_levels import HALF, LEVELS, LOOP_FROM, OBSTACLE_SLOTS
from make_meshes import GROUND_Y, PETS

from .level1 import LAYOUT, LEVEL1, PLAYER_SPOT
from .shop import SHOP_POINT_DEPTH


def box(name, pos, size, material, layer="Obstacles", trigger=False, rot=(0, 0, 0)):
    return {"name": name, "layer": layer,
            "transform": {"position": list(pos), "rotation": list(rot), "scale": list(size)},
            "components": [{"type": "BoxCollider", "size": [1, 1, 1], "isTrigger": trigger},
                           {"type": "MeshFilter", "mesh": "builtin/cube"},
                           {"type": "MeshRenderer", "materials": [material]}]}


def south_wall(wall, h):
    # The cameras of the start screen and the shop stand a few units behind the player,
    # who starts against this wall, and look through it: it stops everyone at its full
    # height but is drawn as a low kerb along the bottom, so the views see over it.
    kerb = 0.25
    renderer = wall["components"][2]
    wall["components"] = wall["components"][:1]
    wall["children"] = [{"name": "Kerb", "transform": {"position": [0, (kerb - h) / (2 * h), 0],
                                                      "scale": [1, kerb / h, 1]},
                         "components": [{"type": "MeshFilter", "mesh": "builtin/cube"}, renderer]}]
    return wall


def arena():
    t = 0.5
    h = 2.0
    walls = [
        box("Wall North", (0, h / 2, HALF + t / 2), (2 * HALF + 2 * t, h, t), "level/wall"),
        south_wall(box("Wall South", (0, h / 2, -HALF - t / 2), (2 * HALF + 2 * t, h, t), "level/wall"), h),
        box("Wall East", (HALF + t / 2, h / 2, 0), (t, h, 2 * HALF), "level/wall"),
        box("Wall West", (-HALF - t / 2, h / 2, 0), (t, h, 2 * HALF), "level/wall"),
    ]
    obstacles = []
    for i in range(OBSTACLE_SLOTS):
        if i < len(LAYOUT["obstacles"]):
            o = LAYOUT["obstacles"][i]
            obstacles.append(box(f"Obstacle {i + 1}", o["position"], o["scale"], "level/obstacle"))
        else:
            # Slots the levels with more cover use.
            spare = box(f"Obstacle {i + 1}", (0, 1, 0), (1, 2, 1), "level/obstacle")
            spare["active"] = False
            obstacles.append(spare)
    floor = box("Floor", (0, -0.25, 0), (2 * HALF + 2, 0.5, 2 * HALF + 2), "level/floor", layer="Floor")
    # Draws the floor as tiles darkened round the walls and obstacles; each level's theme sets it.
    floor["components"].append({"type": "ArenaFloor"})
    return {"name": "Arena", "children": [floor] + walls + obstacles}


def surroundings():
    # Open ground round the walls, seen past them from the camera's fixed play offset near
    # an edge: drawn only, with no collider, so no query or mover ever meets it. Its top
    # sits just under the floor's; the mesh (make_meshes.ground) leaves out what the floor hides.
    return {"name": "Surroundings", "transform": {"position": [0, GROUND_Y, 0]},
            "components": [{"type": "MeshFilter", "mesh": "level/ground"},
                           {"type": "MeshRenderer", "materials": ["level/floor"]}]}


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
    return {"type": "AI", "stoppingDistance": 0.5, "movementSpeed": LEVEL1["agentSpeed"], "rotationSpeed": 360,
            "impostorSearchRange": LEVEL1["impostorSearchRange"],
            "survivorSearchRange": LEVEL1["survivorSearchRange"], "hideDelay": LEVEL1["hideDelay"],
            "alertTime": LEVEL1["alertTime"],
            "guyMask": ["Characters"], "stuckCheckTime": 1.5, "distanceCheck": 0.3,
            "fovAnim": f"{name}/FOV Visual", "warningSignObj": f"{name}/Warning Sign"}


def cone(who):
    return [{"component": "FieldOfView", "viewRadius": LEVEL1[who + "ViewRadius"],
             "viewAngle": LEVEL1[who + "ViewAngle"]}]


def characters():
    player_spot, player_yaw = PLAYER_SPOT, 0
    out = [character("Player", "Player", (player_spot[0], 0, player_spot[1]), player_yaw, "characters/white",
                     [{"type": "InputControls"}],
                     [{"path": "Arrow Pointer", "active": True},
                      {"path": "FOV Visual", "component": "MeshRenderer", "materials": ["items/vision_cone_player"]},
                      # A disc at the player's feet, drawn only: among eight look-alike
                      # characters it says which one is yours.
                      {"children": [mesh("Player Ring", "builtin/cylinder", "items/pointer", (0, 0.02, 0),
                                         (1.1, 0.01, 1.1))]},
                      {"component": "Controls", "speed": LEVEL1["playerSpeed"], "killRange": LEVEL1["playerKillRange"]}]
                     + cone("player"))]
    # Each agent stands facing a wall or an obstacle, so that nobody is seen (and an
    # impostor caged) the moment a side is picked; make_levels.py checks every layout.
    spots = LAYOUT["agents"]
    for i, ((x, z), yaw) in enumerate(spots):
        name = f"AI {i + 1}"
        # The appearance manager gives each agent its colour as the agent starts.
        out.append(character(name, "AI", (x, 0, z), yaw, "characters/white", [brain(name)], cone("agent")))
    return out


def mesh(name, mesh_name, material, pos, scale, active=True):
    obj = {"name": name, "transform": {"position": list(pos), "scale": list(scale)},
           "components": [{"type": "MeshFilter", "mesh": mesh_name},
                          {"type": "MeshRenderer", "materials": [material]}]}
    if not active:
        obj["active"] = False
    return obj


def generators():
    # Instances of the generator and teleporter templates (scripts/make_templates.py);
    # what differs between them is written here.
    spots = LAYOUT["generators"]
    out = []
    for i, (x, z) in enumerate(spots):
        # The wire runs from the generator towards the arena's middle, along x.
        wx = -math.copysign(1.4, x)
        out.append({"template": "match/generator", "name": f"Generator {i + 1}",
                    "transform": {"position": [x, 0, z]},
                    "overrides": [{"path": "Wire",
                                   "transform": {"position": [wx, 0.03, 0], "scale": [abs(wx) * 2, 0.06, 0.12]}}]})
    tx, tz = LAYOUT["teleporter"]
    out.append({"template": "match/teleporter", "name": "Teleporter", "transform": {"position": [tx, 0, tz]},
                "children": siren() + [exit_beam()]})
    return out


# The field of view is vertical; a portrait screen is about half as wide as it is tall, so
# a wide one keeps the arena's sides round the player in view during play and keeps a
# whole character, with what lies at its feet, in the close views of the menu and the end.
FIELD_OF_VIEW = 90


def camera():
    # It starts where the menu view puts it, already turned to the point, so nothing
    # swings into place at start-up.
    x, z = PLAYER_SPOT
    start = [x + MENU_OFFSET[0], MENU_POINT_HEIGHT + MENU_OFFSET[1], z + MENU_OFFSET[2]]
    pitch = math.degrees(math.atan2(MENU_OFFSET[1], math.hypot(MENU_OFFSET[0], MENU_OFFSET[2])))
    return {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": start, "rotation": [pitch, 0, 0]},
            "components": [{"type": "Camera", "fieldOfView": FIELD_OF_VIEW, "nearClipPlane": 0.3,
                            "farClipPlane": 200, "backgroundColor": [0.55, 0.75, 0.9, 1]},
                           {"type": "CameraFollow", "target": "Menu Camera Point", "offsetPosition": MENU_OFFSET,
                            "lookAt": True, "smoothStep": 0.1}]}


# The start screen looks at the middle of the player's body, not its feet, from in front
# and a little above, so the whole character stands between the title and the buttons.
# Once the player walks, the player's character is the target again.
# The same offset as the rig's customising view, which closing the shop returns to.
MENU_OFFSET = [0, 2, -3]
MENU_POINT_HEIGHT = 1


def camera_points():
    x, z = PLAYER_SPOT
    return [{"name": "Menu Camera Point", "transform": {"position": [x, MENU_POINT_HEIGHT, z]}},
            {"name": "Shop Camera Point", "transform": {"position": [x, SHOP_POINT_DEPTH, z]}},
            # The middle of the carried weapon, for the weapon view from behind the left hand.
            {"name": "Weapon Camera Point", "transform": {"position": [x - 0.45, 0.7, z + 0.55]}}]


def audio():
    # Survives scene loads; the copy in the next load of this scene removes itself.
    return {"name": "Audio Manager", "components": [
        {"type": "AudioSource", "playOnAwake": False},
        {"type": "AudioManager", "slashSFX": "slash", "generatorSFX": "generator_on", "caughtSFX": "caught",
         "escapeSFX": "teleport", "cashSFX": "cash", "tapSFX": "tap", "winSFX": "win", "loseSFX": "lose",
         "sfxSource": "Audio Manager", "musicSource": "Audio Manager/Music"}],
        # The loop under everything, quieter than the effects; the music switch starts it.
        "children": [{"name": "Music", "components": [
            {"type": "AudioSource", "clip": "music", "volume": 0.45, "loop": True, "playOnAwake": False}]}]}


def light():
    return {"name": "Directional Light", "transform": {"rotation": [50, -30, 0]},
            "components": [{"type": "Light", "intensity": 1.0}]}


def exit_beam():
    # A tall, thin light on the teleporter's pad, drawn only (no collider), unlit and
    # see-through, so it reads from across the arena.
    return dict(mesh("Exit Beam", "builtin/cylinder", "items/exit_beam", (0, 8, 0), (1.4, 8, 1.4)), active=False)


def decorations():
    # A coin bobbing over the arena's middle and a crate the player can tap over (the
    # siren stands on the teleporter, see siren()). None of them touches the round's rules; the
    # crate sits on the default layer, which no vision, kill or objective query reads.
    coin = {"name": "Floating Coin", "transform": {"position": [0, 2.2, 0], "rotation": [90, 0, 0],
                                                    "scale": [0.5, 0.05, 0.5]},
            "components": [{"type": "MeshFilter", "mesh": "builtin/cylinder"},
                           {"type": "MeshRenderer", "materials": ["items/hat_gold"]},
                           {"type": "AnimateObject", "Obj": "Floating Coin", "rotate": True, "rotateSpeed": 120,
                            "move": True, "moveSpeed": 0.5, "range": 0.2}]}
    crate = {"name": "Crate", "transform": {"position": [-2.5, 0.35, -9], "scale": [0.7, 0.7, 0.7]},
             "components": [{"type": "BoxCollider", "size": [1, 1, 1]},
                            {"type": "MeshFilter", "mesh": "builtin/cube"},
                            {"type": "MeshRenderer", "materials": ["items/prop_crate"]},
                            {"type": "Rigidbody", "mass": 1, "isKinematic": True},
                            {"type": "Click", "rb": "Crate", "particles": ["Crate/Burst"]}],
             "children": [{"name": "Burst", "active": False,
                           "components": [{"type": "ParticleSystem", "playOnAwake": True, "duration": 0.3,
                                           "loop": False, "startLifetime": 0.7, "startSpeed": 3, "startSize": 0.12,
                                           "startColor": [1, 0.85, 0.3, 1], "gravityModifier": 1,
                                           "emissionRate": 0, "burstCount": 30, "maxParticles": 32}]}]}
    return [coin, crate]


def siren():
    # Beside the teleporter, as its child, so it goes wherever a level puts the way out.
    lamp = {"name": "Siren", "transform": {"position": [2.2, 2.3, 0], "rotation": [-90, 0, 0]},
            "components": [{"type": "Siren_Rotate"}],
            "children": [mesh("Lamp", "builtin/sphere", "characters/red", (0, 0, 0), (0.3, 0.3, 0.3)),
                         mesh("Beam", "builtin/cube", "characters/orange", (0.3, 0, 0), (0.6, 0.08, 0.08))]}
    post = mesh("Siren Post", "builtin/cylinder", "level/wall", (2.2, 1.1, 0), (0.12, 1.1, 0.12))
    return [post, lamp]


def models_and_pet():
    # Dresses every character for the running platform when the scene starts; a desktop
    # run keeps the Android models unless the flags ask for the iOS ones.
    model_init = {"name": "Model Init", "components": [
        {"type": "ModelInit", "playerCharacter": "Player", "agentCharacters": [f"AI {i + 1}" for i in range(8)],
         "androidMesh": "characters/body", "iosMesh": "characters/body_ios", "iosMat": "characters/ios_trim"}]}
    # The pet holder hovers beside the player, level with its shoulder, one child per pet
    # of the shop, all hidden until one is bought and worn. No pet has a collider, so no
    # cone, kill or tap query ever meets one.
    # The drone's rotor spins about its own forward axis, which the tilt points straight down.
    rotor = {"name": "Rotor", "transform": {"position": [0, 0.3, 0], "rotation": [90, 0, 0],
                                            "scale": [0.9, 0.1, 0.03]},
             "components": [{"type": "MeshFilter", "mesh": "builtin/cube"},
                            {"type": "MeshRenderer", "materials": ["characters/black"]},
                            {"type": "PetAnimate", "rotateSpeed": 720}]}
    pets = []
    for i, (name, _) in enumerate(PETS):
        pet_obj = mesh(f"Pet {i}", f"pets/{name}", "items/painted", (0, 0, 0), (1, 1, 1), active=False)
        if name == "drone":
            pet_obj["children"] = [mesh("Eye", "builtin/sphere", "characters/black", (0, 0.05, 0.2), (0.12, 0.12, 0.08)),
                                   rotor]
        pets.append(pet_obj)
    pet = {"name": "Pet", "transform": {"position": [0.9, 1.6, -7.6]},
           "components": [{"type": "Pet", "playerPos": "Player", "distanceThreshold": 2.5, "speed": 4.5,
                           "rotateSpeed": 6, "shouldRotate": True}],
           "children": pets}
    return [model_init, pet]


def level_curve():
    # First in the scene: its creation callback reshapes the scene into the stored level
    # before anything else wakes. The presets come from scripts/make_levels.py.
    return {"name": "Level", "components": [{"type": "LevelCurve", "levels": LEVELS, "loopFrom": LOOP_FROM}]}
