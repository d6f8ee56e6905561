#!/usr/bin/env python3
"""Writes the game scene (assets/scenes/game.json): the walled arena, its obstacles,
the player, eight agents, the generators, the teleporter, the camera and the canvas.

The arena is square, 2 * HALF units a side (make_levels.py), centred on the origin, floor
at y = 0. Where things stand and the round's settings are those of level 1; the level
curve moves them for the other levels when the scene loads.

The scene's parts are built in the modules of scene/ beside this script: widgets (the
interface's building blocks), world (the arena, the characters and the cameras), shop,
menus, hud, teaching and service_panels; this script puts the canvas and the managers
together from them and writes the files.
"""
import json
import os

from scene_defaults import strip_scene

from scene.hud import SAFE_AREA_BOTTOM, finger_panel, in_game_panel, player_label, teleporter_cue
from scene.level1 import LEVEL1
from scene.menus import flying_cash, game_over_panel, menu_money, pause_button, pause_panel, recap_view, rewards_panel, start_screen
from scene.service_panels import (LOSE_OFFERS, PRIVACY_POLICY_URL, ad_cash_targets, ad_offers, consent_panel,
                                  rate_panel, services)
from scene.shop import COLOURS, shop_effects, shop_manager, shop_panel
from scene.teaching import teaching_cards
from scene.widgets import label, rect
from scene.world import (arena, audio, camera, camera_points, characters, decorations, generators, level_curve, light,
                         models_and_pet, search_field, surroundings)

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "scenes", "game.json")


def managers():
    return {"name": "Managers", "components": [
        {"type": "EventsManager", "buttonSelectionAnim": "Canvas/Start Screen/Role Buttons"},
        {"type": "InGameManager"},
        {"type": "RoundRecord"},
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
        recap_view(),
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
