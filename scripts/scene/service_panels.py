"""The panels and objects of the outside services: the consent and rating prompts, the
rewarded-video offers of the end screens, and the service objects that live for the whole run.
"""
from .menus import COIN_SHOWER, REWARD_ROWS
from .shop import SHOP_BACKING
from .widgets import button, label, panel, rect, show, ui_call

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
