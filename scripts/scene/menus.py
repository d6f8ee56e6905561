"""The screens around a round: the start screen and its controls, the wallet, the game-over
and reward screens with the coins they throw, and the pause menu.
"""
from .shop import SHOP, camera_call, shop_call
from .teaching import TEACH
from .widgets import button, icon_button, label, panel, rect, show, ui_call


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


def game_over_panel():
    return panel("Game Over Panel", (0, 0), (1, 1), (0.05, 0.02, 0.05, 0.72), [
        label("Banner", "GAME OVER", (0.5, 0.62), (0, 0), (500, 110), 72, (0.95, 0.3, 0.3, 1)),
        # The line under the banner is written by the game-over screen: killed or caught.
        label("Subtitle", "", (0.5, 0.54), (0, 0), (500, 50), 30),
        button("Restart", "RESTART", (0.5, 0.3), (0, 0), (300, 90), (0.95, 0.6, 0.15, 1),
               [ui_call("RestartGame")]),
        recap_button((0.5, 0.18), (0, 0))], active=False)


RECAP = "Canvas/Recap"


def recap_button(anchor, pos):
    # On both end screens: opens the round's recap over them.
    return button("How It Went", "HOW IT WENT", anchor, pos, (260, 60), (0.2, 0.3, 0.5, 1),
                  [ui_call("Open", "RecapView", RECAP)], font_size=26)


def recap_view():
    # The round's recap: the arena from above with what happened where, the round in words
    # below. RecapView sits on this always-active holder and fills the map when it opens;
    # a tap anywhere on the panel closes it.
    view = RECAP + "/Recap Panel"
    recap_panel = panel("Recap Panel", (0, 0), (1, 1), (0.03, 0.04, 0.08, 1), [
        label("Title", "HOW IT WENT", (0.5, 1), (0, -56), (440, 60), 44, (1, 0.85, 0.2, 1)),
        {"name": "Map", "components": [rect((0.5, 1), pos=(0, -305), size=(420, 420)),
                                       {"type": "Image", "sprite": "ui/white", "color": [0.16, 0.2, 0.16, 1],
                                        "raycastTarget": False}]},
        {"name": "Timeline", "components": [
            rect((0.5, 1), pos=(0, -665), size=(480, 280)),
            {"type": "Text", "text": "", "fontSize": 18, "alignment": "UpperLeft", "bold": False,
             "color": [1, 1, 1, 0.95]}]},
        label("Hint", "tap to close", (0.5, 1), (0, -830), (300, 30), 18, (0.8, 0.8, 0.85, 0.8), bold=False)],
        active=False)
    recap_panel["components"].append({"type": "Button", "onClick": [ui_call("Close", "RecapView", RECAP)]})
    return {"name": "Recap", "components": [
        rect((0, 0), (1, 1)),
        {"type": "RecapView", "view": view, "map": view + "/Map", "timeline": view + "/Timeline"}],
        "children": [recap_panel]}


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
        recap_button((0.5, 0.5), (0, -385)),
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


def help_button():
    # Top left of the start screen, across from the vibration toggle: both cards again.
    return button("Help", "?", (0, 1), (56, -60), (72, 72), (0.1, 0.12, 0.18, 0.8),
                  [ui_call("ShowBoth", "TeachingCard", TEACH)], font_size=40)
