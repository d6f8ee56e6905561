"""The teaching cards: one for each side, saying how it wins, how it loses and one thing to
know, dismissed with a tap.
"""
from .widgets import label, rect, ui_call
from .world import box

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
