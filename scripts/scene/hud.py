"""What shows while a round runs: the top bar with the counters and the clock, the drag
hint, the player's label and the teleporter's cue; and the banner's strip that no control
lays out in.
"""
from .widgets import label, rect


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


# The ad banner's strip at the bottom (76 reference units): no control
# lays out there, so the banner that comes up ten seconds in covers none.
SAFE_AREA_BOTTOM = 76

# The canvas keeps the banner's strip clear for every rect under it (SAFE_AREA_BOTTOM); the
# edge marker, placed in screen units, keeps out of it itself.
BANNER_STRIP = SAFE_AREA_BOTTOM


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
