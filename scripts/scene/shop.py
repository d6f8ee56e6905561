"""The shop: the cosmetics for sale and their prices, its panel of tabs and item grids, the
manager that sells and dresses, and the bursts a purchase sets off.
"""
from make_meshes import HATS, PETS, WEAPONS

from .level1 import PLAYER_SPOT
from .widgets import button, label, panel, rect, show, ui_call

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
