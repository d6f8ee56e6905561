#!/usr/bin/env python3
"""Writes the game scene (assets/scenes/game.json): the walled arena, its obstacles,
the player, eight agents, the generators, the teleporter, the camera and the canvas.

The arena is square, 2 * HALF units a side (make_levels.py), centred on the origin, floor
at y = 0. Where things stand and the round's settings are those of level 1; the level
curve moves them for the other levels when the scene loads.
"""
import json
import math
import os

from make_meshes import HATS, PETS, WEAPONS
from make_levels import HALF, LAYOUTS, LEVELS, LOOP_FROM, OBSTACLE_SLOTS, settings
from scene_defaults import strip_scene

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "scenes", "game.json")
LEVEL1 = settings(1)
LAYOUT = LAYOUTS[LEVEL1["layout"]]
PLAYER_SPOT = LAYOUT["player"]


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
    # sits just under the floor's.
    return {"name": "Surroundings", "transform": {"position": [0, -0.3, 0], "scale": [240, 0.5, 240]},
            "components": [{"type": "MeshFilter", "mesh": "builtin/cube"},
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


# ----------------------------------------------------------------------------- the shop

# Body colours, in colour-index order, written here as the character materials they are.
# Agents take them in turn from the first, so the list holds more colours than there are
# agents; the first four are owned from the start.
COLOURS = [("white", "#e8e8e8"), ("red", "#d63b3b"), ("blue", "#3b6fd6"), ("green", "#3bb55a"), ("yellow", "#e8c93a"),
           ("purple", "#8e4bd1"), ("orange", "#ee8a2e"), ("cyan", "#3cc7d3"), ("pink", "#e86fb0"), ("black", "#333333"),
           ("lime", "#9ad13b"), ("brown", "#8a5a34"), ("navy", "#2c3e8c"), ("teal", "#1f8f86")]
# Prices in cash. A round pays up to 120, so a few rounds buy the first of each kind.
COLOUR_PRICES = [0, 0, 0, 0, 150, 150, 150, 200, 200, 200, 250, 250, 300, 300]
HAT_PRICES = [200, 200, 250, 250, 300, 300, 400, 400, 500, 600]
# The last weapon is the starting one, owned by everyone.
WEAPON_PRICES = [250, 250, 300, 300, 350, 350, 400, 400, 450, 450, 500, 500, 600, 600, 700, 800, 0]
PET_PRICES = [400, 500, 600, 700, 800, 1000]



def rgba(h):
    return (int(h[1:3], 16) / 255, int(h[3:5], 16) / 255, int(h[5:7], 16) / 255, 1)



assert len(COLOUR_PRICES) == len(COLOURS) and len(HAT_PRICES) == len(HATS)
assert len(WEAPON_PRICES) == len(WEAPONS) and len(PET_PRICES) == len(PETS)

SHOP = "Canvas/Shop Panel"
SHOP_BACKING = SHOP + "/Backing"
# Item buttons: a grid of six columns under the tabs, three rows deep (18 places, for
# at most 17 items of a kind).
ITEM_SIZE = 80
ITEM_STEP = 86
ITEM_COLUMNS = 6
GRID_TOP = 305
# The shop covers the lower part of the screen; the camera looks at a point under the
# player's feet, so the character stands in the open part above it.
SHOP_POINT_DEPTH = -0.2


def shop_call(operation, argument=None):
    return ui_call(operation, "ShopManager", "Managers", argument)


def camera_call(operation, argument=None):
    return ui_call(operation, "CameraFollow", "Main Camera", argument)


def item_button(kind, i, price, picture, reveal=None, tint=None):
    path = f"{SHOP_BACKING}/{kind}s Panel/{kind} Item {i}"
    col, row = i % ITEM_COLUMNS, i // ITEM_COLUMNS
    x = (col - (ITEM_COLUMNS - 1) / 2) * ITEM_STEP
    y = GRID_TOP - row * ITEM_STEP
    cosmetic = {"type": "Cosmetic", "cosmeticType": kind, "price": price, "index": i,
                "yellowOutline": path + "/Outline"}
    if reveal:
        cosmetic["revealSprite"] = reveal
    picture_image = {"type": "Image", "sprite": picture, "raycastTarget": False, "preserveAspect": True}
    if tint:
        picture_image["color"] = list(tint)
    # Children in this order: the outline, the picture, what shows while the item is not
    # owned (its price), what shows once it is.
    return {"name": f"{kind} Item {i}", "components": [
        rect((0.5, 0), pos=(x, y), size=(ITEM_SIZE, ITEM_SIZE)),
        {"type": "Image", "sprite": "ui/rounded", "color": [0.93, 0.95, 1, 1]},
        {"type": "Button", "onClick": [shop_call("ShowBuyButton")]},
        cosmetic],
        "children": [
            {"name": "Outline", "active": False, "components": [
                rect((0.5, 0.5), size=(ITEM_SIZE + 10, ITEM_SIZE + 10)),
                {"type": "Image", "sprite": "ui/outline", "color": [1, 0.85, 0.1, 1], "raycastTarget": False}]},
            {"name": "Picture", "components": [rect((0.5, 0.5), pos=(0, 6), size=(ITEM_SIZE - 18, ITEM_SIZE - 18)),
                                               picture_image]},
            {"name": "Price", "components": [rect((0.5, 0), pos=(0, 10), size=(ITEM_SIZE, 22))], "children": [
                {"name": "Coin", "components": [rect((0.5, 0.5), pos=(-22, 0), size=(18, 18)),
                                                {"type": "Image", "sprite": "ui/coin", "raycastTarget": False}]},
                label("Amount", str(price), (0.5, 0.5), (10, 0), (56, 22), 18, (0.2, 0.2, 0.28, 1))]},
            label("Owned", "OWNED", (0.5, 0), (0, 10), (ITEM_SIZE, 22), 15, (0.1, 0.45, 0.2, 1), active=False)]}


def item_panel(kind, items, active=False):
    obj = {"name": f"{kind}s Panel", "components": [rect((0, 0), (1, 1))], "children": items}
    if not active:
        obj["active"] = False
    return obj


def icon(kind, name, shadow=False):
    return f"ui/icons/{kind}/{name}" + ("_shadow" if shadow else "")


def tab(name, text, x, operation, view, weapons_shown):
    # The weapon holder is out only while an impostor walks; the weapons tab shows it.
    point = "Weapon Camera Point" if weapons_shown else "Shop Camera Point"
    return button(name, text, (0.5, 1), (x, -38), (124, 60), (0.22, 0.26, 0.38, 1),
                  [shop_call(operation), camera_call("Follow", point), camera_call(view),
                   show("Player/Weapons", weapons_shown)], font_size=22)


def shop_panel():
    colours = [item_button("Color", i, p, "ui/icons/body", tint=rgba(h))
               for i, ((_, h), p) in enumerate(zip(COLOURS, COLOUR_PRICES))]
    hats = [item_button("Hat", i, p, icon("hats", n, True), icon("hats", n))
            for i, ((n, _), p) in enumerate(zip(HATS, HAT_PRICES))]
    weapons = [item_button("Weapon", i, p, icon("weapons", n, True), icon("weapons", n))
               for i, ((n, _), p) in enumerate(zip(WEAPONS, WEAPON_PRICES))]
    pets = [item_button("Pet", i, p, icon("pets", n, True), icon("pets", n))
            for i, ((n, _), p) in enumerate(zip(PETS, PET_PRICES))]
    close = dict(button("Close", "", (1, 1), (-44, 40), (64, 64), (0.85, 0.3, 0.3, 1),
                        [shop_call("OnClosePanel"), show("Player/Weapons", False), show(SHOP, False),
                         show("Canvas/Start Screen", True), show("Canvas/Joystick", True),
                         camera_call("Follow", "Menu Camera Point"), camera_call("CustomizeGameCamera")]))
    close["children"] = [{"name": "Cross", "components": [rect((0.5, 0.5), size=(36, 36)),
                                                           {"type": "Image", "sprite": "ui/close",
                                                            "raycastTarget": False}]}]
    # Free money for watching a video, hidden with no internet; the coin flies from here
    # to the wallet's counter at the top.
    free = button("Free Money", "FREE $100", (0, 1), (100, 40), (180, 64), (0.2, 0.65, 0.4, 1),
                  [ui_call("ShowRewardedVideoToGetMoney", "RewardedVideoButton", SHOP_BACKING + "/Shop Free Money")],
                  font_size=24)
    free["components"] += [{"type": "RewardedVideoButton"},
                           {"type": "NetworkChecker", "watch": SHOP_BACKING + "/Shop Free Money"}]
    free["name"] = "Shop Free Money"
    buy = dict(button("Buy", "BUY", (0.5, 0), (0, 48), (240, 64), (0.25, 0.75, 0.35, 1), [shop_call("BuyCosmetic")]),
               active=False)
    backing = panel("Backing", (0, 0), (1, 0), (0.08, 0.1, 0.16, 0.94), [
        tab("Colors Tab", "COLORS", -195, "OnClickColors", "CustomizeGameCamera", False),
        tab("Hats Tab", "HATS", -65, "OnClickHats", "HatShopCamera", False),
        tab("Weapons Tab", "WEAPONS", 65, "OnClickWeapons", "SwordShopCamera", True),
        tab("Pets Tab", "PETS", 195, "OnClickPets", "CustomizeGameCamera", False),
        item_panel("Color", colours, active=True), item_panel("Hat", hats), item_panel("Weapon", weapons),
        item_panel("Pet", pets), buy, close, free,
        # Where the not-enough-money notice appears, over the buy button.
        {"name": "Feedback Anchor", "components": [rect((0.5, 0), pos=(0, 110), size=(10, 10))]}],
        size=(0, 420), pos=(0, 210))
    return {"name": "Shop Panel", "active": False, "components": [rect((0, 0), (1, 1))], "children": [backing]}


def shop_manager():
    return {"type": "ShopManager", "hatPlaceholder": "Player/Hats", "weaponPlaceholder": "Player/Weapons",
            "petsPlaceholder": "Pet", "playerColor": "Player/Body", "playerControl": "Player",
            "canvas": "Canvas", "anchor": SHOP_BACKING + "/Feedback Anchor",
            "colorsPanel": SHOP_BACKING + "/Colors Panel", "hatsPanel": SHOP_BACKING + "/Hats Panel",
            "weaponsPanel": SHOP_BACKING + "/Weapons Panel", "petsPanel": SHOP_BACKING + "/Pets Panel",
            "notEnoughTemplate": "ui/not_enough_money", "buyButton": SHOP_BACKING + "/Buy",
            "hatParticles": "Shop Effects/Hat Sparkle", "knifeParticles": "Shop Effects/Weapon Sparkle",
            "colorParticles": "Shop Effects/Color Sparkle",
            "fadeMat": "items/painted_fade", "opaqueMat": "items/painted"}


def sparkle(name, pos, color):
    return {"name": name, "transform": {"position": list(pos)},
            "components": [{"type": "ParticleSystem", "playOnAwake": False, "duration": 0.3, "loop": False,
                            "startLifetime": 0.8, "startSpeed": 2.2, "startSize": 0.1, "startColor": list(color),
                            "gravityModifier": 0.3, "emissionRate": 0, "burstCount": 28, "maxParticles": 32}]}


def shop_effects():
    # Bursts where the player's hat, weapon and body are while the player stands on the
    # start spot, which is where the shop is used.
    x, z = PLAYER_SPOT
    return {"name": "Shop Effects", "children": [
        sparkle("Hat Sparkle", (x, 2.1, z), (1, 0.85, 0.25, 1)),
        sparkle("Weapon Sparkle", (x - 0.45, 1.0, z + 0.4), (0.75, 0.85, 1, 1)),
        sparkle("Color Sparkle", (x, 1.0, z), (1, 1, 1, 1))]}


def stepper(name, caption, y, component, operation):
    target = "Managers"
    left = dict(button(f"{name} Left", "", (0.5, 0.5), (-170, y), (64, 64), (0.1, 0.12, 0.18, 0.55),
                       [ui_call(operation, component, target, "-1")]))
    right = dict(button(f"{name} Right", "", (0.5, 0.5), (170, y), (64, 64), (0.1, 0.12, 0.18, 0.55),
                        [ui_call(operation, component, target, "1")]))
    left["children"] = [{"name": "Chevron", "components": [rect((0.5, 0.5), size=(40, 40)),
                                                           {"type": "Image", "sprite": "ui/chevron_left",
                                                            "raycastTarget": False}]}]
    right["children"] = [{"name": "Chevron", "components": [rect((0.5, 0.5), size=(40, 40)),
                                                            {"type": "Image", "sprite": "ui/chevron_right",
                                                             "raycastTarget": False}]}]
    return [left, right, label(f"{name} Caption", caption, (0.5, 0.5), (-170, y - 46), (120, 28), 18,
                               (1, 1, 1, 0.9), bold=False)]


def icon_button(name, caption, anchor, pos, sprite, color, on_click, extra=()):
    return {"name": name, "components": [rect(anchor, pos=pos, size=(112, 112)),
                                         {"type": "Image", "sprite": "ui/rounded", "color": list(color)},
                                         {"type": "Button", "onClick": on_click}] + list(extra),
            "children": [{"name": "Icon", "components": [rect((0.5, 0.5), pos=(0, 12), size=(64, 64)),
                                                         {"type": "Image", "sprite": sprite,
                                                          "raycastTarget": False}]},
                         label("Label", caption, (0.5, 0), (0, 18), (112, 28), 20)]}


SHOP_BUTTON = "Canvas/Start Screen/Shop"


def menu_controls():
    # Around the character on the start screen: its colour and hat steppers, the shop,
    # and a random hat for 500.
    shop = icon_button("Shop", "SHOP", (0, 0.36), (76, 0), "ui/shop", (0.95, 0.6, 0.15, 1),
                       [show("Canvas/Start Screen", False), show(SHOP, True), show("Canvas/Joystick", False),
                        camera_call("Follow", "Shop Camera Point"), camera_call("CustomizeGameCamera"),
                        shop_call("OnClickColors"), ui_call("SendEvent", "SendOpenSkinsAnalyticsEvent", SHOP_BUTTON)],
                       [{"type": "Animator", "controller": "customize_button"}, {"type": "Customize"},
                        {"type": "SendOpenSkinsAnalyticsEvent"}])
    random_hat = icon_button("Random Hat", "500", (1, 0.36), (-76, 0), "ui/dice", (0.55, 0.35, 0.95, 1),
                             [ui_call("UnlockHat", "VisualManager", "Managers")])
    return (stepper("Hat", "HAT", 150, "VisualManager", "CycleHat")
            + stepper("Color", "COLOR", 40, "VisualManager", "CycleColors") + [shop, random_hat])


def menu_money():
    # The wallet, shown on the start screen and in the shop; a round hides it.
    return {"name": "Menu Money", "components": [
        {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
         "anchoredPosition": [-12, -24], "sizeDelta": [150, 60]},
        {"type": "Image", "sprite": "ui/rounded", "color": [0, 0, 0, 0.4], "raycastTarget": False},
        {"type": "Animator", "controller": "cash_counter"}],
        "children": [
            {"name": "Coin", "components": [rect((0, 0.5), pos=(32, 0), size=(40, 40)),
                                            {"type": "Image", "sprite": "ui/coin", "raycastTarget": False}]},
            label("Amount", "0", (0.5, 0.5), (22, 0), (100, 50), 30, (1, 0.95, 0.4, 1))]}


# ----------------------------------------------------------------------------- prompts

# Where the consent panel's link leads.
PRIVACY_POLICY_URL = "https://lookout.example/privacy"


def card(name, children, anchor_min, anchor_max):
    return panel(name, anchor_min, anchor_max, (0.97, 0.97, 1, 1), children)


def consent_panel():
    # Over everything else, so nothing under it takes a tap while it asks; the texts are
    # put in by the consent manager in the player's language.
    dark = (0.12, 0.14, 0.2, 1)
    text_box = {"name": "Description", "components": [
        {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
         "anchoredPosition": [0, -120], "sizeDelta": [-48, 260]},
        {"type": "Text", "text": "", "fontSize": 21, "alignment": "UpperLeft", "color": list(dark)}]}
    policy = {"name": "Policy", "components": [rect((0.5, 0), pos=(0, 150), size=(400, 56)),
                                               {"type": "Image", "sprite": "ui/white", "color": [1, 1, 1, 0]},
                                               {"type": "Button", "onClick": [consent_call("OnClick_LinkToRules")]}],
              "children": [label("Label", "", (0.5, 0.5), (0, 0), (400, 56), 22, (0.15, 0.4, 0.9, 1))]}
    ok = button("OK", "OK", (0.5, 0), (0, 66), (220, 76), (0.25, 0.75, 0.35, 1), [consent_call("OnClick_OK")], 32)
    return panel("Consent Panel", (0, 0), (1, 1), (0.02, 0.03, 0.06, 0.8), [
        card("Card", [label("Title", "", (0.5, 1), (0, -60), (420, 90), 28, dark), text_box, policy, ok],
             (0.06, 0.22), (0.94, 0.8))], active=False)


def consent_call(operation):
    return ui_call(operation, "GDPRManager", "Managers")


def rate_call(operation):
    return ui_call(operation, "RateMe", "Managers")


def rate_panel():
    dark = (0.12, 0.14, 0.2, 1)
    love = card("Love Part", [
        label("Question", "Enjoying Lookout?", (0.5, 1), (0, -70), (420, 70), 34, dark),
        button("Go To Rating", "YES!", (0.5, 0), (0, 150), (260, 76), (0.25, 0.75, 0.35, 1),
               [rate_call("OnClick_ShowRatePanel")]),
        button("Close Rating", "NOT NOW", (0.5, 0), (0, 60), (260, 64), (0.55, 0.58, 0.66, 1),
               [rate_call("OnClick_HideLovePanel")], 26)], (0.1, 0.34), (0.9, 0.66))
    rate = card("Rate Part", [
        label("Question", "Rate us in the store?", (0.5, 1), (0, -60), (420, 60), 30, dark),
        label("Stars", "★★★★★", (0.5, 1), (0, -130), (420, 70), 52, (1, 0.75, 0.1, 1)),
        button("Rate", "RATE", (0.5, 0), (0, 220), (260, 76), (0.25, 0.75, 0.35, 1), [rate_call("OnClick_Rate")]),
        button("Later", "LATER", (0.5, 0), (0, 132), (260, 64), (0.55, 0.58, 0.66, 1),
               [rate_call("OnClick_Later")], 26),
        button("Never", "NEVER", (0.5, 0), (0, 56), (260, 64), (0.8, 0.35, 0.35, 1),
               [rate_call("OnClick_Never")], 26)], (0.1, 0.22), (0.9, 0.78))
    rate["active"] = False
    return panel("Rate Panel", (0, 0), (1, 1), (0.02, 0.03, 0.06, 0.7), [love, rate], active=False)


def managers():
    return {"name": "Managers", "components": [
        {"type": "EventsManager", "buttonSelectionAnim": "Canvas/Start Screen/Role Buttons"},
        {"type": "InGameManager"},
        {"type": "ProfileManager"},
        {"type": "VisualManager", "characterMaterials": [f"characters/{c}" for c, _ in COLOURS],
         "hatParticles": "Shop Effects/Hat Sparkle"},
        shop_manager(),
        {"type": "SpawnManager", "deadBodyTemplate": "fx/dead_body"},
        {"type": "FXManager", "bloodSplatterFx": "fx/blood_splatter", "flash": "Canvas/Flash"},
        {"type": "GDPRManager", "panel": "Canvas/Consent Panel", "title": "Canvas/Consent Panel/Card/Title",
         "description": "Canvas/Consent Panel/Card/Description",
         "linkDescription": "Canvas/Consent Panel/Card/Policy/Label", "privacyPolicyUrl": PRIVACY_POLICY_URL},
        {"type": "RateMe", "Panel": "Canvas/Rate Panel", "lovePartPanel": "Canvas/Rate Panel/Love Part",
         "ratePartPanel": "Canvas/Rate Panel/Rate Part"},
        {"type": "SendCustomNotification"}]}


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


def rect(anchor_min, anchor_max=None, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max or anchor_min),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def label(name, text, anchor, pos, size, font_size, color=(1, 1, 1, 1), align="MiddleCenter", bold=True,
          active=True):
    obj = {"name": name, "components": [
        rect(anchor, pos=pos, size=size),
        {"type": "Text", "text": text, "fontSize": font_size, "alignment": align, "bold": bold,
         "color": list(color)}]}
    if not active:
        obj["active"] = False
    return obj


def panel(name, anchor_min, anchor_max, color, children, active=True, pos=(0, 0), size=(0, 0), raycast=True):
    obj = {"name": name, "components": [rect(anchor_min, anchor_max, pos, size),
                                        {"type": "Image", "sprite": "ui/white", "color": list(color),
                                         "raycastTarget": raycast},
                                        {"type": "Panel"}],
           "children": children}
    if not active:
        obj["active"] = False
    return obj


def button(name, text, anchor, pos, size, color, on_click, font_size=30):
    return {"name": name, "components": [
        rect(anchor, pos=pos, size=size),
        {"type": "Image", "sprite": "ui/white", "color": list(color)},
        {"type": "Button", "onClick": on_click}],
        "children": [label("Label", text, (0.5, 0.5), (0, 0), size, font_size)]}


def ui_call(operation, component="UIManager", target="Canvas", argument=None):
    call = {"target": target, "component": component, "operation": operation}
    if argument is not None:
        call["argument"] = argument
    return call


def show(path, shown):
    return ui_call("SetActive", "GameObject", path, "true" if shown else "false")


def role_button(name, text, x, color, operation):
    # Starting a round: the role, then the start screen goes, the HUD comes and the clock runs.
    return button(name, text, (0.5, 0.5), (x, 0), (230, 96), color,
                  [ui_call(operation), show("Canvas/Start Screen", False), show("Canvas/Menu Money", False),
                   show("Canvas/In Game Panel", True),
                   show("Canvas/Finger Instruction Panel", True), ui_call("SetTimer")])


def start_screen():
    name_field = {"name": "Name Field", "components": [
        rect((0.5, 0.78), pos=(0, 0), size=(330, 64)),
        {"type": "Image", "sprite": "ui/white", "color": [1, 1, 1, 0.85]},
        {"type": "InputField", "characterLimit": 16, "textComponent": "Canvas/Start Screen/Name Field/Text",
         "placeholder": "Canvas/Start Screen/Name Field/Placeholder",
         "onEndEdit": [ui_call("UpdateName")]}],
        "children": [
            label("Text", "", (0.5, 0.5), (0, 0), (310, 60), 28, (0.15, 0.15, 0.2, 1)),
            label("Placeholder", "Your name", (0.5, 0.5), (0, 0), (310, 60), 28, (0.4, 0.4, 0.45, 1), bold=False)]}
    return {"name": "Start Screen", "components": [rect((0, 0), (1, 1))], "children": [
        # Narrow enough to leave the wallet's pill its corner.
        {"name": "Level Backing", "components": [rect((0.5, 0.9), size=(200, 88)),
                                                 {"type": "Image", "sprite": "ui/white", "color": [0, 0, 0, 0.45],
                                                  "raycastTarget": False}]},
        label("LevelText", "关卡1", (0.5, 0.9), (0, 0), (200, 88), 56, (1, 0.95, 0.4, 1)),
        name_field,
        {"name": "Role Buttons", "components": [
            rect((0.5, 0.2), size=(500, 120)),
            {"type": "Animator", "controller": "role_buttons"}],
         "children": [
             role_button("Survivor", "SURVIVOR", -125, (0.2, 0.6, 0.95, 1), "Survivor"),
             role_button("Impostor", "IMPOSTOR", 125, (0.9, 0.25, 0.25, 1), "Impostor")]},
        label("Pick Role", "Pick your side", (0.5, 0.2), (0, 90), (400, 50), 28),
        title(),
        # Beside the shop button it points at.
        label("Skins Finger", "◀ Try new skins!", (0, 0.36), (270, 0), (260, 40), 26, (1, 0.8, 0.2, 1),
              active=False)] + menu_controls() + [help_button()]}


def title():
    # The game's name under the name field, between the steppers and above the character's
    # head: the eye-and-cone emblem, then the word in a thick dark rim.
    return {"name": "Title", "components": [rect((0.5, 0.683), size=(270, 90))], "children": [
        {"name": "Logo", "components": [rect((0, 0.5), pos=(34, 0), size=(64, 64)),
                                        {"type": "Image", "sprite": "ui/logo", "raycastTarget": False}]},
        {"name": "Name", "components": [
            rect((1, 0.5), pos=(-101, 0), size=(202, 90)),
            {"type": "Text", "text": "Lookout", "fontSize": 42, "alignment": "MiddleCenter", "bold": True,
             "color": [1, 0.85, 0.2, 1], "outlineColor": [0.06, 0.07, 0.12, 1], "outlineWidth": 5}]}]}


def in_game_panel():
    # The whole screen while a round runs: the top bar with the counters and the clock,
    # and the screen arrow, which has nothing to point at before or after a round.
    bar = {"name": "Bar", "components": [rect((0, 1), (1, 1), (0, -40), (0, 80)),
                                         {"type": "Image", "sprite": "ui/white", "color": [0.1, 0.12, 0.18, 0.7],
                                          "raycastTarget": False}]}
    arrow = {"name": "Arrow", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [64, 64]},
        {"type": "Image", "sprite": "ui/arrow", "raycastTarget": False},
        {"type": "Arrow", "borderSize": 48, "circleSprite": "ui/circle"}]}
    return {"name": "In Game Panel", "active": False, "components": [rect((0, 0), (1, 1)), {"type": "Panel"}],
            "children": [
                bar,
                label("SurvivorCountText", "生存:    0", (0, 1), (115, -40), (220, 50), 24, align="MiddleLeft"),
                label("TimerText", "1:30", (0.5, 1), (0, -40), (120, 60), 38, (1, 0.95, 0.4, 1)),
                label("ButtonCountText", "发电机启动:      0/4", (1, 1), (-125, -40), (240, 50), 24,
                      align="MiddleRight"),
                # Leads the player to a generator still off: a circle over it on screen, else
                # an arrow pinned inside the border.
                arrow]}


def finger_panel():
    return {"name": "Finger Instruction Panel", "active": False, "components": [rect((0.5, 0.12), size=(500, 60))],
            "children": [label("Hint", "Drag anywhere to walk", (0.5, 0.5), (0, 0), (500, 60), 26,
                               (1, 1, 1, 0.9))]}


def game_over_panel():
    return panel("Game Over Panel", (0, 0), (1, 1), (0.05, 0.02, 0.05, 0.72), [
        label("Banner", "GAME OVER", (0.5, 0.62), (0, 0), (500, 110), 72, (0.95, 0.3, 0.3, 1)),
        # The line under the banner is written by the game-over screen: killed or caught.
        label("Subtitle", "", (0.5, 0.54), (0, 0), (500, 50), 30),
        button("Restart", "RESTART", (0.5, 0.3), (0, 0), (300, 90), (0.95, 0.6, 0.15, 1),
               [ui_call("RestartGame")])], active=False)


def tally(name, label_text, text_name, y):
    return {"name": name, "components": [rect((0.5, 0.5), pos=(0, y), size=(420, 56))], "children": [
        label("Label", label_text, (0, 0.5), (130, 0), (260, 56), 30, align="MiddleLeft"),
        # The numbers end short of the column's right side, which the floating reward rises up.
        label(text_name, "0", (1, 0.5), (-130, 0), (100, 56), 34, (1, 0.95, 0.4, 1), align="MiddleRight")]}


# The end screens' column, in reference units from the middle of the screen (above the
# banner's strip): fixed steps, so the rows keep their spacing on every screen height.
REWARD_ROWS = {"banner": 300, "lose": 235, "tallies": 130, "reward": 15, "money": -75, "collect": -190,
               "triple": -290}


def rewards_panel():
    y = REWARD_ROWS
    return panel("Rewards Panel", (0, 0), (1, 1), (0.05, 0.08, 0.15, 0.78), [
        label("TeamWinText", "", (0.5, 0.5), (0, y["banner"]), (440, 80), 56, (0.95, 0.35, 0.35, 1)),
        label("Survivor Animation Panel", "SURVIVORS WIN!", (0.5, 0.5), (0, y["banner"]), (440, 80), 48,
              (0.4, 0.8, 1, 1), active=False),
        label("Impostor Animation Panel", "IMPOSTOR WINS!", (0.5, 0.5), (0, y["banner"]), (440, 80), 48,
              (1, 0.4, 0.4, 1), active=False),
        label("Lose Animation Panel", "DEFEAT", (0.5, 0.5), (0, y["lose"]), (440, 60), 40, (0.8, 0.8, 0.85, 1),
              active=False),
        {"name": "Generator Counter Obj", "active": False,
         "components": [rect((0.5, 0.5), pos=(0, y["tallies"]), size=(420, 140))],
         "children": [tally("Generators", "Generators", "GeneratorCounter", 30),
                      tally("Caught", "Impostors caught", "CaughtCounter", -30)]},
        {"name": "Kill Counter Obj", "active": False,
         "components": [rect((0.5, 0.5), pos=(0, y["tallies"]), size=(420, 140))],
         "children": [tally("Kills", "Kills", "KilledCounter", 0)]},
        {"name": "Reward Row", "components": [rect((0.5, 0.5), pos=(0, y["reward"]), size=(420, 70))], "children": [
            label("Label", "Reward", (0, 0.5), (110, 0), (220, 70), 36, align="MiddleLeft"),
            label("RewardTotalText", "0", (1, 0.5), (-140, 0), (120, 70), 44, (1, 0.85, 0.2, 1),
                  align="MiddleRight")]},
        {"name": "Money", "components": [rect((0.5, 0.5), pos=(0, y["money"]), size=(240, 64)),
                                         {"type": "Image", "sprite": "ui/white", "color": [0, 0, 0, 0.35],
                                          "raycastTarget": False},
                                         {"type": "Animator", "controller": "cash_counter"}],
         "children": [
             {"name": "Coin", "components": [rect((0, 0.5), pos=(32, 0), size=(48, 48)),
                                             {"type": "Image", "sprite": "ui/coin", "raycastTarget": False}]},
             label("RewardsMoneyText", "0", (0.5, 0.5), (20, 0), (160, 60), 36, (1, 0.95, 0.4, 1))]},
        # It rises 100 pixels a second for a second and a third, from beside the wallet up the
        # column's right side, which the rows above leave clear at every screen scale.
        {"name": "Floating Reward", "components": [rect((0.5, 0.5), pos=(210, y["money"]), size=(120, 50)),
                                                   {"type": "Text", "text": "+$", "fontSize": 34, "bold": True,
                                                    "alignment": "MiddleCenter", "color": [1, 0.85, 0.2, 1]},
                                                   {"type": "FloatingNumber",
                                                    "numberText": "Canvas/Rewards Panel/Floating Reward"}]},
        # The floating reward's text is written with the earnings when the panel comes up.
        # Collecting sends the earnings flying once, then offers the next round.
        button("Collect", "COLLECT", (0.5, 0.5), (0, y["collect"]), (300, 90), (0.25, 0.75, 0.35, 1),
               [ui_call("OnRewardShown", "Reward"), ui_call("Play", "CoinShower", COIN_SHOWER),
                show("Canvas/Rewards Panel/Collect", False), show("Canvas/Rewards Panel/Restart", True)]),
        dict(button("Restart", "NEXT ROUND", (0.5, 0.5), (0, y["collect"]), (300, 90), (0.95, 0.6, 0.15, 1),
                    [ui_call("RestartGame")]), active=False),
        # Last, so the coins fly over the buttons.
        coin_shower()], active=False)


COIN_SHOWER = "Canvas/Rewards Panel/Coin Shower"


def coin_shower():
    # Collecting throws these coins from the button into the panel's wallet (CoinShower);
    # hidden between showers, and they take no taps.
    coins = [{"name": f"Coin {i}", "active": False,
              "components": [rect((0.5, 0.5), size=(40, 40)),
                             {"type": "Image", "sprite": "ui/coin", "raycastTarget": False}]} for i in range(12)]
    return {"name": "Coin Shower", "components": [
        rect((0, 0), (1, 1)),
        {"type": "CoinShower", "from": "Canvas/Rewards Panel/Collect", "to": "Canvas/Rewards Panel/Money/Coin"}],
        "children": coins}


def flying_cash():
    return {"name": "Cash", "components": [rect((0, 0), (1, 1)),
                                           {"type": "Cash", "cash": "Canvas/Cash/Cash Icon",
                                            "reward": "Canvas/Rewards Panel/Money/Coin",
                                            "rewardTarget": "Canvas/Rewards Panel/Collect",
                                            "doubleRewardTarget": "Canvas/Rewards Panel/Collect",
                                            "cashAmountText": "Canvas/Cash/Cash Icon/Amount", "lerpTime": 4}],
            "children": [{"name": "Cash Icon", "active": False, "components": [
                rect((0.5, 0.5), size=(72, 72)), {"type": "Image", "sprite": "ui/coin", "raycastTarget": False}],
                "children": [label("Amount", "0", (0.5, 0.5), (0, -52), (160, 40), 28, (1, 0.95, 0.4, 1))]}]}


def ui_manager():
    c = "Canvas/"
    return {"type": "UIManager", "player": "Player", "time": LEVEL1["time"], "cashLerpTime": 60,
            "gameOverPanel": c + "Game Over Panel", "gameOverText": c + "Game Over Panel/Subtitle",
            "fingerInstructionPanel": c + "Finger Instruction Panel",
            "inGamePanel": c + "In Game Panel", "nameInputField": c + "Start Screen/Name Field",
            "rewardsMoneyText": c + "Rewards Panel/Money/RewardsMoneyText",
            "survivorCountText": c + "In Game Panel/SurvivorCountText",
            "buttonCountText": c + "In Game Panel/ButtonCountText", "timerText": c + "In Game Panel/TimerText",
            "debuggerText": c + "DebuggerText", "levelText": c + "Start Screen/LevelText",
            "rewardsPanel": c + "Rewards Panel",
            "survivorAnimationPanel": c + "Rewards Panel/Survivor Animation Panel",
            "impostorAnimationPanel": c + "Rewards Panel/Impostor Animation Panel",
            "loseAnimationPanel": c + "Rewards Panel/Lose Animation Panel",
            "generatorCounterObj": c + "Rewards Panel/Generator Counter Obj",
            "killCounterObj": c + "Rewards Panel/Kill Counter Obj", "teamWinText": c + "Rewards Panel/TeamWinText",
            "killedCounter": c + "Rewards Panel/Kill Counter Obj/Kills/KilledCounter",
            "caughtCounter": c + "Rewards Panel/Generator Counter Obj/Caught/CaughtCounter",
            "generatorCounter": c + "Rewards Panel/Generator Counter Obj/Generators/GeneratorCounter",
            "rewardTotalText": c + "Rewards Panel/Reward Row/RewardTotalText",
            "floatingRewardText": c + "Rewards Panel/Floating Reward",
            "tripleOfferButton": LOSE_OFFERS + "Watch",
            "skinsFinger": c + "Start Screen/Skins Finger", "shopMoneyText": c + "Menu Money/Amount"}


def pause_button():
    # Top left, under the bar, across from the vibration toggle. PauseMenu shows the button
    # only while a round runs; it sits on this always-active holder so it keeps running
    # (Escape, focus loss) while the button and the panel are hidden.
    menu = "Canvas/Pause Menu"
    return {"name": "Pause Menu", "components": [
        rect((0, 0), (1, 1)),
        {"type": "PauseMenu", "pausePanel": "Canvas/Pause Panel", "pauseButton": menu + "/Pause"}],
        "children": [dict(button("Pause", "II", (0, 1), (56, -146), (72, 72), (0.1, 0.12, 0.18, 0.8),
                                 [ui_call("Pause", "PauseMenu", menu)], font_size=34), active=False)]}


def icon_toggle(name, caption, x, sprite, component, fields, operation):
    path = "Canvas/Pause Panel/" + name
    fields = {k: (path if v is None else v) for k, v in fields.items()}
    return {"name": name, "components": [
        rect((0.5, 0.4), pos=(x, 0), size=(96, 96)),
        {"type": "Image", "sprite": sprite},
        {"type": "Button", "onClick": [{"target": path, "component": component, "operation": operation}]},
        dict({"type": component}, **fields)],
        "children": [label("Caption", caption, (0.5, 0), (0, -24), (160, 36), 22, bold=False)]}


def pause_panel():
    # Over everything else, so a tap while paused reaches only these buttons.
    return panel("Pause Panel", (0, 0), (1, 1), (0.03, 0.04, 0.08, 0.78), [
        label("Title", "PAUSED", (0.5, 0.66), (0, 0), (440, 100), 64, (1, 0.95, 0.4, 1)),
        button("Resume", "RESUME", (0.5, 0.53), (0, 0), (300, 90), (0.25, 0.75, 0.35, 1),
               [ui_call("Resume", "PauseMenu", "Canvas/Pause Menu")]),
        icon_toggle("Vibration", "Vibration", -150, "ui/vibrate_on", "VibrateButton",
                    {"vibrateImg": None, "vibrateOn": "ui/vibrate_on", "vibrateOff": "ui/vibrate_off"},
                    "OnClickVibrate"),
        icon_toggle("Sound", "Sound", 0, "ui/sound_on", "SoundButton",
                    {"soundImg": None, "soundOn": "ui/sound_on", "soundOff": "ui/sound_off"}, "OnClickSound"),
        icon_toggle("Music", "Music", 150, "ui/music_on", "MusicButton",
                    {"musicImg": None, "musicOn": "ui/music_on", "musicOff": "ui/music_off"}, "OnClickMusic"),
        motion_switch()],
        active=False)


def motion_switch():
    # Under the toggles: takes the shake and the hit-stop away, thins the bursts and softens
    # the flash (FXManager); its label says which way it stands.
    path = "Canvas/Pause Panel/Reduced Motion"
    switch = button("Reduced Motion", "REDUCED MOTION: OFF", (0.5, 0.24), (0, 0), (360, 64), (0.1, 0.12, 0.18, 0.9),
                    [ui_call("OnClickMotion", "MotionButton", path)], font_size=24)
    switch["components"].append({"type": "MotionButton", "label": path + "/Label"})
    return switch


# The ad banner's strip at the bottom (76 reference units): no control
# lays out there, so the banner that comes up ten seconds in covers none.
SAFE_AREA_BOTTOM = 76
# ----------------------------------------------------------------------------- teaching

# The canvas keeps the banner's strip clear for every rect under it (SAFE_AREA_BOTTOM); the
# edge marker, placed in screen units, keeps out of it itself.
BANNER_STRIP = SAFE_AREA_BOTTOM
TEACH = "Canvas/Teaching Cards"
# What each side's card says: how it wins, how it loses, and one thing to know.
TEACHING = {
    "Survivor": {
        "colour": (0.2, 0.6, 0.95, 1), "picture": "ui/teach_survivor",
        "win": "• Walk into all 4 generators, then the teleporter\n"
               "• Or catch both impostors: your cone cages them",
        "lose": "• An impostor walks into you: killed\n• The clock runs out",
        "tip": "Survivors light up while your cone is on them"},
    "Impostor": {
        "colour": (0.9, 0.25, 0.25, 1), "picture": "ui/teach_impostor",
        "win": "• Walk into survivors to kill them all\n• Or stay free until the clock runs out",
        "lose": "• A survivor's cone sees you walking: caught\n• All 4 generators get switched on",
        "tip": "Stand still to hide as a prop: no cone catches you"},
}


def teaching_card(side):
    # One tap anywhere on the card dismisses it: the whole backdrop is its button. The
    # box fits the landscape screen's 450 units above the banner strip.
    t = TEACHING[side]
    dark = (0.12, 0.14, 0.2, 1)
    box = {"name": "Box", "components": [rect((0.5, 0.5), size=(480, 430)),
                                         {"type": "Image", "sprite": "ui/white", "color": [0.97, 0.97, 1, 1],
                                          "raycastTarget": False}],
           "children": [
               label("Title", side.upper(), (0.5, 1), (0, -34), (420, 52), 42, t["colour"]),
               {"name": "Picture", "components": [rect((0.5, 1), pos=(0, -118), size=(104, 104)),
                                                  {"type": "Image", "sprite": t["picture"], "raycastTarget": False,
                                                   "preserveAspect": True}]},
               label("Win Heading", "YOU WIN", (0.5, 1), (0, -186), (440, 28), 21, (0.15, 0.6, 0.25, 1),
                     align="MiddleLeft"),
               label("Win", t["win"], (0.5, 1), (0, -226), (440, 52), 18, dark, align="UpperLeft", bold=False),
               label("Lose Heading", "YOU LOSE", (0.5, 1), (0, -270), (440, 28), 21, (0.85, 0.25, 0.25, 1),
                     align="MiddleLeft"),
               label("Lose", t["lose"], (0.5, 1), (0, -310), (440, 52), 18, dark, align="UpperLeft", bold=False),
               label("Tip", t["tip"], (0.5, 1), (0, -356), (440, 28), 17, (0.35, 0.38, 0.48, 1), bold=False),
               label("Tap", "Tap to play", (0.5, 0), (0, 26), (300, 34), 24, dark)]}
    return {"name": f"{side} Card", "active": False, "components": [
        rect((0, 0), (1, 1)),
        {"type": "Image", "sprite": "ui/white", "color": [0.02, 0.03, 0.06, 0.8]},
        {"type": "Button", "onClick": [ui_call("Dismiss", "TeachingCard", TEACH)]}],
        "children": [box]}


def teaching_cards():
    # Over the round's screen and its pause button, under the pause panel: a pause while
    # a card is up shows over it, and the card is still there on resuming.
    return {"name": "Teaching Cards", "components": [
        rect((0, 0), (1, 1)),
        {"type": "TeachingCard", "survivorCard": TEACH + "/Survivor Card", "impostorCard": TEACH + "/Impostor Card"}],
        "children": [teaching_card("Survivor"), teaching_card("Impostor")]}


def help_button():
    # Top left of the start screen, across from the vibration toggle: both cards again.
    return button("Help", "?", (0, 1), (56, -60), (72, 72), (0.1, 0.12, 0.18, 0.8),
                  [ui_call("ShowBoth", "TeachingCard", TEACH)], font_size=40)


def player_label():
    # "YOU" under the player's character until the first step (PlayerLabel places it), its
    # tip pointing up at the character: above, it would hide the cone ahead of it.
    holder = "Canvas/Player Label"
    return {"name": "Player Label", "components": [
        rect((0, 0), (1, 1)),
        {"type": "PlayerLabel", "player": "Player", "label": holder + "/You"}],
        "children": [{"name": "You", "active": False, "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [96, 60]},
            {"type": "Image", "sprite": "ui/rounded", "color": [0.1, 0.12, 0.18, 0.75], "raycastTarget": False}],
            "children": [label("Text", "YOU", (0.5, 0.5), (0, 2), (96, 50), 32, (1, 0.85, 0.1, 1)),
                         {"name": "Tip", "transform": {"rotation": [0, 0, 180]},
                          "components": [rect((0.5, 1), pos=(0, 12), size=(24, 24)),
                                                        {"type": "Image", "sprite": "ui/label_tip",
                                                         "raycastTarget": False}]}]}]}


def teleporter_cue():
    # Once every generator is on: the beam on the teleporter, and this marker at the
    # screen's edge while the teleporter is off screen.
    holder = "Canvas/Teleporter Cue"
    return {"name": "Teleporter Cue", "components": [
        rect((0, 0), (1, 1)),
        {"type": "TeleporterCue", "beam": "Teleporter/Exit Beam", "marker": holder + "/Marker",
         "bottomInset": BANNER_STRIP + 48}],
        "children": [{"name": "Marker", "active": False, "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [72, 72]},
            {"type": "Image", "sprite": "ui/exit_marker", "raycastTarget": False}]}]}


def exit_beam():
    # A tall, thin light on the teleporter's pad, drawn only (no collider), unlit and
    # see-through, so it reads from across the arena.
    return dict(mesh("Exit Beam", "builtin/cylinder", "items/exit_beam", (0, 8, 0), (1.4, 8, 1.4)), active=False)


def canvas():
    # Expand: the whole 540 x 960 reference rect fits on every screen shape, so taller
    # phones and landscape screens add room around the layout instead of cutting it.
    return {"name": "Canvas", "components": [{"type": "Canvas", "expand": True, "safeAreaBottom": SAFE_AREA_BOTTOM},
                                             ui_manager(), {"type": "Reward"}], "children": [
        # The banner's place, kept from the start: a plain strip under everything until the
        # banner comes up over it (laid out below the safe area it keeps clear).
        {"name": "Banner Strip", "components": [rect((0, 0), (1, 0), pos=(0, -SAFE_AREA_BOTTOM / 2),
                                                      size=(0, SAFE_AREA_BOTTOM)),
                                                 {"type": "Image", "sprite": "ui/white",
                                                  "color": [0.1, 0.12, 0.18, 1], "raycastTarget": False}]},
        {"name": "Joystick", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.6], "sizeDelta": [0, 0]},
            # Half the background's width is the drag that reads full speed: 64 units.
            # Off until a round starts (UIManager turns it on): keys and drags on the start
            # screen and in the shop must not walk the player.
            {"type": "FloatingJoystick", "background": "Canvas/Joystick/Background",
             "handle": "Canvas/Joystick/Handle", "enabled": False}],
         # Hidden until a finger goes down; they take no taps, so a quick tap still reaches the arena.
         "children": [
             {"name": "Background", "active": False, "components": [
                 rect((0.5, 0.5), size=(128, 128)),
                 {"type": "Image", "sprite": "ui/joystick_base", "raycastTarget": False}]},
             {"name": "Handle", "active": False, "components": [
                 rect((0.5, 0.5), size=(56, 56)),
                 {"type": "Image", "sprite": "ui/joystick_knob", "raycastTarget": False}]}]},
        start_screen(),
        in_game_panel(),
        finger_panel(),
        player_label(),
        teleporter_cue(),
        {"name": "VibrateButton", "components": [
            {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
             "anchoredPosition": [-20, -110], "sizeDelta": [72, 72]},
            {"type": "Image", "sprite": "ui/vibrate_on"},
            {"type": "Button", "onClick": [{"target": "Canvas/VibrateButton", "component": "VibrateButton",
                                            "operation": "OnClickVibrate"}]},
            {"type": "VibrateButton", "vibrateImg": "Canvas/VibrateButton", "vibrateOn": "ui/vibrate_on",
             "vibrateOff": "ui/vibrate_off"}]},
        game_over_panel(),
        ad_offers(rewards_panel()),
        menu_money(),
        shop_panel(),
        pause_button(),
        teaching_cards(),
        # A capture's flash (FXManager): over the end screens, taking no taps.
        {"name": "Flash", "active": False, "components": [
            rect((0, 0), (1, 1)),
            {"type": "Image", "sprite": "ui/white", "color": [1, 1, 1, 0], "raycastTarget": False}]},
        pause_panel(),
        rate_panel(),
        consent_panel(),
        label("DebuggerText", "", (0, 0), (140, 20), (260, 30), 16, (1, 1, 1, 0.6), align="LowerLeft", bold=False),
        ad_cash_targets(flying_cash()),
    ]}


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


def services():
    # The services of the whole run: each keeps its first instance and survives scene loads;
    # the copies every restart loads remove themselves.
    kinds = ["AnalyticsManager", "ProductAnalytics", "SocialAnalytics", "BackendInit", "EventManager",
             "AdvertisementManager", "InterstitialsManager", "AdMediationManager"]
    return [{"name": kind, "components": [{"type": kind}]} for kind in kinds]


REWARDS = "Canvas/Rewards Panel/"
LOSE_OFFERS = REWARDS + "Lose Animation Panel/"


def ad_offers(rewards):
    # The rewarded offers of the end screens. The triple offer sits on the lose banner, so
    # it shows only after a loss; collecting hides it, and so does its own payment. Free money shows on every end screen.
    # With no internet when the screen comes up, both offers and the collect button give
    # way to a continue button that pays the earnings the same way.
    children = rewards["children"]
    by_name = {c["name"]: c for c in children}
    # Under the collect button, placed from the lose banner it hangs on.
    watch = button("Watch", "WATCH AD x3", (0.5, 0.5), (0, REWARD_ROWS["triple"] - REWARD_ROWS["lose"]), (300, 80),
                   (0.55, 0.3, 0.9, 1),
                   [ui_call("ShowRewardedVideoToTrippleLooseReward", "RewardedVideoButton", LOSE_OFFERS + "Watch")],
                   font_size=28)
    watch["components"].append({"type": "RewardedVideoButton"})
    by_name["Lose Animation Panel"]["children"] = [watch]
    by_name["Collect"]["components"][2]["onClick"].append(show(LOSE_OFFERS + "Watch", False))
    free = button("Free Money", "FREE $100", (0, 1), (95, -60), (170, 70), (0.2, 0.65, 0.4, 1),
                  [ui_call("ShowRewardedVideoToGetMoney", "RewardedVideoButton", REWARDS + "Free Money")],
                  font_size=26)
    free["components"] += [{"type": "RewardedVideoButton"},
                           {"type": "NetworkChecker", "watch": REWARDS + "Free Money"}]
    proceed = dict(button("Continue", "CONTINUE", (0.5, 0.5), (0, REWARD_ROWS["collect"]), (300, 90),
                          (0.25, 0.75, 0.35, 1),
                          [ui_call("OnRewardShown", "Reward"), ui_call("Play", "CoinShower", COIN_SHOWER),
                           show(REWARDS + "Continue", False), show(REWARDS + "Restart", True)]), active=False)
    at = children.index(by_name["Restart"])
    children[at:at] = [free, proceed]
    rewards["components"].append({"type": "NetworkChecker", "watch": LOSE_OFFERS + "Watch",
                                  "collect": REWARDS + "Collect", "continueButton": REWARDS + "Continue"})
    return rewards


def ad_cash_targets(flight):
    # Free money flies from the shop's button into the wallet's counter at the top (the
    # end screens' offer starts from there too).
    cash = flight["components"][1]
    cash["watchTarget"] = SHOP_BACKING + "/Shop Free Money"
    cash.setdefault("shop", "Canvas/Menu Money/Coin")
    return flight


def level_curve():
    # First in the scene: its creation callback reshapes the scene into the stored level
    # before anything else wakes. The presets come from scripts/make_levels.py.
    return {"name": "Level", "components": [{"type": "LevelCurve", "levels": LEVELS, "loopFrom": LOOP_FROM}]}


def scene():
    return {"objects": [level_curve(), camera(), light(), managers(), audio(), arena(), search_field()] + characters() + generators()
            + decorations() + models_and_pet() + [shop_effects(), surroundings()] + camera_points() + [canvas()]
            + services()}


if __name__ == "__main__":
    os.makedirs(os.path.join(os.path.dirname(OUT), "..", "materials", "characters"), exist_ok=True)
    for name, colour in COLOURS:
        with open(os.path.join(os.path.dirname(OUT), "..", "materials", "characters", name + ".json"), "w") as f:
            f.write(json.dumps({"color": colour}) + "\n")
    with open(OUT, "w") as f:
        json.dump(strip_scene(scene()), f, indent=1)
        f.write("\n")
