#!/usr/bin/env python3
"""Writes content/scenes/MainMenu.scene.json: the showroom stage and every front-end window.

The layout is made for a 16:9 screen of 1920 x 1080 canvas units; the canvas matches the screen
height, so at 4:3 the canvas is 1440 units wide and at 21:9 about 2520. Everything that must stay
reachable sits within the middle 1400 units or is anchored to a screen edge.

Run from the repository root:  python3 tools/scenes/main_menu_scene.py
"""

import json
import pathlib
import re

OUT = pathlib.Path(__file__).resolve().parents[2] / "content" / "scenes" / "MainMenu.scene.json"

NAVY = "#0d1626ff"
CARD = "#17243bf2"
CARD_LIGHT = "#22324ff2"
YELLOW = "#f2b632ff"
GREEN = "#2fbf64ff"
BLUE = "#2f7fe0ff"
RED = "#e0483eff"
PURPLE = "#8a5cf0ff"
WHITE = "#ffffffff"
MUTED = "#a9b8d0ff"
DIM = "#05080ecc"


class Ids:
    def __init__(self):
        self.next = 100

    def take(self):
        self.next += 1
        return self.next


IDS = Ids()


def rect(amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    amax = amax if amax is not None else amin
    return {
        "type": "UiRect",
        "fields": {
            "anchorMin": list(amin),
            "anchorMax": list(amax),
            "pivot": list(pivot),
            "anchorOffset": list(pos),
            "size": list(size),
        },
    }


def stretch(inset=0):
    return rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-2 * inset, -2 * inset))


def image(sprite="", color=WHITE, ray=False):
    fields = {"sprite": sprite, "color": color, "raycastTarget": ray}
    return {"type": "Image", "fields": fields}


def text(value, size=40, align="MiddleCenter", color=WHITE):
    return {
        "type": "Text",
        "fields": {"text": value, "fontSize": size, "alignment": align, "color": color, "raycastTarget": False},
    }


def obj(name, components=(), children=(), active=True, oid=None):
    o = {"id": oid if oid is not None else IDS.take(), "name": name}
    if not active:
        o["active"] = False
    o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def ref(o, component=None):
    r = {"ref": o["id"] if isinstance(o, dict) else o}
    if component:
        r["component"] = component
    return r


def call(target, component, operation, argument=None):
    c = {"target": ref(target, component), "operation": operation}
    if argument is not None:
        c["argument"] = argument
    return c


def shortcut(key, pad="None"):
    return {"type": "KeyShortcut", "fields": {"key": key, "padButton": pad}}


def label(name, value, r, size=40, align="MiddleCenter", color=WHITE, active=True):
    return obj(name, [r, text(value, size, align, color)], active=active)


def picture(name, sprite, r, color=WHITE, active=True):
    return obj(name, [r, image(sprite, color)], active=active)


def button(name, r, calls=(), sprite="rounded/28", color=BLUE, caption=None, caption_size=40, icon=None,
           icon_size=64, keys=(), children=(), active=True, oid=None, icon_left=False, extra=()):
    oid = oid if oid is not None else IDS.take()
    comps = [r, image(sprite, color, True),
             {"type": "Button", "fields": {"targetGraphic": {"ref": oid, "component": "Image"}, "onClick": list(calls)}}]
    comps += [shortcut(*k) for k in keys]
    comps += list(extra)
    kids = []
    if icon and caption:
        w = r["fields"]["size"][0]
        kids.append(picture("Icon", icon, rect((0, 0.5), None, (0, 0.5), (28, 0), (icon_size, icon_size))))
        kids.append(label("Label", caption, rect((0, 0), (1, 1), (0.5, 0.5), (icon_size / 2 + 14, 0),
                                                 (-(icon_size + 56), 0)), caption_size))
    elif icon:
        kids.append(picture("Icon", icon, rect((0.5, 0.5), None, (0.5, 0.5), (0, 0), (icon_size, icon_size))))
    elif caption:
        kids.append(label("Label", caption, stretch(), caption_size))
    kids += list(children)
    return obj(name, comps, kids, active, oid)


def window(name, component, fields, children, active=False, oid=None):
    comps = [stretch(), {"type": "CanvasGroup"}, {"type": component, "fields": fields}]
    return obj(name, comps, children, active, oid)


def title(value, sub=None):
    kids = [label("Title", value, rect((0.5, 1), None, (0.5, 1), (0, -44), (1200, 90)), 64)]
    if sub:
        kids.append(label("Subtitle", sub, rect((0.5, 1), None, (0.5, 1), (0, -128), (1200, 48)), 30, color=MUTED))
    return kids


def coins_label(name="Coins"):
    amount_id = IDS.take()
    amount = obj("Amount", [rect((1, 0.5), None, (1, 0.5), (-30, 0), (190, 64)), text("0", 40, "MiddleRight"),
                            {"type": "CoinsTextUI", "fields": {"_coinsText": {"ref": amount_id, "component": "Text"}}}],
                 oid=amount_id)
    return obj(name, [rect((1, 1), None, (1, 1), (-40, -40), (290, 84)), image("pill", "#0b0f17d9")],
               [picture("Icon", "coin", rect((0, 0.5), None, (0, 0.5), (18, 0), (56, 56))), amount])


def back_button(on_click):
    return button("BackButton", rect((0, 1), None, (0, 1), (40, -40), (110, 110)), [on_click], sprite="circle",
                  color="#ffffff26", icon="arrow_left", icon_size=60, keys=[("Escape", "East")])


def go_on_button(name, on_click, caption="NEXT", color=GREEN, width=380):
    return button(name, rect((1, 0), None, (1, 0), (-60, 60), (width, 120)), [on_click], sprite="pill", color=color,
                  caption=caption, caption_size=46, icon="arrow_right", icon_size=60, keys=[("Enter", "Start")])


def backdrop(color="#0d1626f5"):
    return obj("Backdrop", [stretch(), image("", color, True)],
               [picture("Glow", "circle", rect((0.5, 0.5), None, (0.5, 0.5), (0, 80), (1700, 1700)), "#2f7fe00f"),
                picture("TopBand", "", rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 200)), "#ffffff07")])


def highlight(name, size, sprite="rounded_outline/32/8", color=YELLOW, offset=(0, 0)):
    return picture(name, sprite, rect((0.5, 0.5), None, (0.5, 0.5), offset, size), color)


# ----------------------------------------------------------------------------------------------- ids
W = {n: IDS.take() for n in ["country", "avatar", "info", "main", "car", "mode", "weather", "level", "exit",
                              "rate", "background"]}

CHANNELS = {
    "load": "asset:channels/LoadScene",
    "banner": "asset:channels/ShowSmallBannerAd",
    "rewarded": "asset:channels/ShowRewardedAd",
    "complete": "asset:channels/RewardedAdComplete",
}
DATA = "asset:data/DataController"

# The settings and daily-rewards windows come from their templates; the daily rewards' clock runs on
# an object of its own from the moment the menu opens. Their ids sit above the generated ones.
SERVICES = {"settings": 901, "rewards": 902, "rewards_clock": 903}

# ---------------------------------------------------------------------------------------- profile
COUNTRIES = [("fr", "France"), ("de", "Germany"), ("it", "Italy"), ("es", "Spain"), ("nl", "Netherlands"),
             ("jp", "Japan"), ("us", "United States"), ("gb", "United Kingdom")]


def country_panel():
    buttons = []
    for i, (code, name) in enumerate(COUNTRIES):
        col, row = i % 4, i // 4
        pos = (-465 + col * 310, 120 - row * 290)
        buttons.append(button(f"Country{i}", rect((0.5, 0.5), None, (0.5, 0.5), pos, (280, 260)), sprite="rounded/28",
                              color=CARD_LIGHT, children=[
                                  picture("Flag", f"flag_{code}", rect((0.5, 1), None, (0.5, 1), (0, -34), (195, 130))),
                                  label("Name", name, rect((0.5, 0), None, (0.5, 0), (0, 26), (270, 56)), 30)]))
    grid = obj("Countries", [rect((0.5, 0.5), None, (0.5, 0.5), (0, -40), (1300, 600))], buttons)
    hl = highlight("CountryHighlight", (300, 280))
    fields = {"_mainMenu": ref(W["main"]), "_avatarSelection": ref(W["avatar"]),
              "_selectedImage": ref(hl, "UiRect"),
              "_countries": [ref(b, "Button") for b in buttons]}
    kids = [backdrop()] + title("Where are you from?", "Pick your country to start your driving lessons") + [
        grid, hl, go_on_button("GoOnButton", call(W["country"], "CountrySelectionPanel", "OpenAvatarSelection"))]
    return window("CountrySelectionPanel", "CountrySelectionPanel", fields, kids, active=True, oid=W["country"])


def avatar_panel():
    buttons = []
    for i in range(6):
        col, row = i % 3, i // 3
        pos = (-330 + col * 330, 130 - row * 300)
        buttons.append(button(f"Avatar{i}", rect((0.5, 0.5), None, (0.5, 0.5), pos, (260, 260)), sprite="circle",
                              color=CARD_LIGHT, children=[
                                  picture("Face", f"avatar_{i}", rect((0.5, 0.5), None, (0.5, 0.5), (0, 0), (220, 220)))]))
    grid = obj("Avatars", [rect((0.5, 0.5), None, (0.5, 0.5), (0, -40), (1000, 600))], buttons)
    hl = highlight("AvatarHighlight", (290, 290), sprite="ring", color=YELLOW)
    fields = {"_infoPanel": ref(W["info"]), "_countrySelectionPanel": ref(W["country"]),
              "_avatars": [ref(b, "Button") for b in buttons], "_selectedImage": ref(hl, "UiRect")}
    kids = [backdrop()] + title("Choose your avatar", "This is how your instructor will see you") + [
        grid, hl, back_button(call(W["avatar"], "AvatarSelectionPanel", "GoBack")),
        go_on_button("GoOnButton", call(W["avatar"], "AvatarSelectionPanel", "OpenInfoPanel"))]
    return window("AvatarSelectionPanel", "AvatarSelectionPanel", fields, kids, oid=W["avatar"])


def info_panel():
    genders = []
    for i, (sprite, caption) in enumerate([("avatar_male", "Male"), ("avatar_female", "Female")]):
        genders.append(button(f"GenderButton{i}", rect((0.5, 0.5), None, (0.5, 0.5), (-220 + i * 440, -30), (380, 420)),
                              [call(W["info"], "InfoPanel", "SelectGender", i)], sprite="rounded/36", color=WHITE,
                              children=[picture("Disc", "circle", rect((0.5, 1), None, (0.5, 1), (0, -40), (250, 250)),
                                                CARD_LIGHT),
                                        picture("Face", sprite, rect((0.5, 1), None, (0.5, 1), (0, -55), (220, 220))),
                                        label("Name", caption, rect((0.5, 0), None, (0.5, 0), (0, 40), (340, 70)), 44,
                                              color="#17243bff")]))
    fields = {"_mainMenu": ref(W["main"]), "_avatarSelectionPanel": ref(W["avatar"]),
              "_genderButtons": [ref(g, "Button") for g in genders]}
    kids = [backdrop()] + title("Tell us about you", "Choose how you would like to be addressed") + [
        obj("Genders", [rect((0.5, 0.5), None, (0.5, 0.5), (0, 0), (1000, 600))], genders),
        back_button(call(W["info"], "InfoPanel", "GoBack")),
        go_on_button("GoOnButton", call(W["info"], "InfoPanel", "OpenMainMenu"), caption="START")]
    return window("InfoPanel", "InfoPanel", fields, kids, oid=W["info"])


# ------------------------------------------------------------------------------------- main menu
def round_icon(name, sprite, calls, pos, color="#ffffff26", keys=()):
    return button(name, rect((0, 0), None, (0, 0), pos, (104, 104)), calls, sprite="circle", color=color, icon=sprite,
                  icon_size=56, keys=keys)


def share_button(pos):
    oid = IDS.take()
    return button("ShareButton", rect((0, 0), None, (0, 0), pos, (104, 104)), [], sprite="circle", color="#ffffff26",
                  icon="share", icon_size=56, oid=oid,
                  extra=[{"type": "ShareButton", "fields": {"shareButton": ref(oid, "Button")}}])


def main_menu():
    m = W["main"]
    mm = "MainMenuManager"
    menu_buttons = obj("Buttons", [rect((0, 0.5), None, (0, 0.5), (90, -20), (560, 560))], [
        button("PlayButton", rect((0.5, 1), None, (0.5, 1), (0, 0), (560, 150)),
               [call(m, mm, "GoToCarSelectionMenu")], sprite="pill", color=GREEN, caption="PLAY", caption_size=60,
               icon="play", icon_size=76, keys=[("Enter", "Start")]),
        button("FreeRoamButton", rect((0.5, 1), None, (0.5, 1), (0, -180), (560, 110)),
               [call(m, mm, "StartFreeRoamMode")], sprite="pill", color=BLUE, caption="FREE ROAM", caption_size=42,
               icon="car", icon_size=64),
        button("DailyRewardsButton", rect((0.5, 1), None, (0.5, 1), (0, -320), (560, 110)),
               [call(m, mm, "ToggleDailyRewardsPanel", True)], sprite="pill",
               color=PURPLE, caption="DAILY REWARDS", caption_size=40, icon="star", icon_size=60),
        button("SettingsButton", rect((0.5, 1), None, (0.5, 1), (0, -460), (560, 100)),
               [call(m, mm, "ToggleSettingsPanel", True)], sprite="pill",
               color="#3a4a66ff", caption="SETTINGS", caption_size=38, icon="gear", icon_size=56),
    ])
    free_coins = button("FreeCoinsButton", rect((1, 1), None, (1, 1), (-40, -144), (290, 84)),
                        [call(m, mm, "ShowRewardedAd")], sprite="pill", color=YELLOW, caption="+100 FREE",
                        caption_size=30, icon="play", icon_size=44)
    links = obj("Links", [rect((0, 0), None, (0, 0), (0, 0), (10, 10))], [
        round_icon("RateUsButton", "star", [call(m, mm, "ToggleRateUsPanel", True)], (90, 50)),
        share_button((214, 50)),
        round_icon("MoreGamesButton", "car", [call(m, mm, "OpenMoreGames")], (338, 50)),
        round_icon("PrivacyPolicyButton", "info", [call(m, mm, "GoToPrivacyPolicy")], (462, 50)),
    ])
    exit_button = button("ExitButton", rect((1, 0), None, (1, 0), (-50, 50), (104, 104)),
                         [call(m, mm, "ToggleExitPanel", True)], sprite="circle", color="#b8342bff", icon="cross",
                         icon_size=50, keys=[("Escape", "East")])
    brand = obj("Brand", [rect((0, 1), None, (0, 1), (90, -50), (900, 200))], [
        label("Title", "Quillmark", rect((0, 1), None, (0, 1), (0, 0), (900, 110)), 92, "MiddleLeft"),
        label("Subtitle", "DRIVING SCHOOL", rect((0, 1), None, (0, 1), (6, -106), (900, 50)), 36, "MiddleLeft", YELLOW),
    ])
    background = obj("Background", [stretch(), image("", "#0a1222a6", False)], oid=W["background"])
    fields = {"_dataController": DATA, "_freeRoamDayScene": "asset:scenes/FreeModeDay",
              "_background": ref(W["background"]), "_carSelectionMenu": ref(W["car"]),
              "_thisMenu": ref(m, "CanvasGroup"), "_exitPanel": ref(W["exit"]), "_rateUsPanel": ref(W["rate"]),
              "_settingsPanel": ref(SERVICES["settings"]), "_dailyRewardsPanel": ref(SERVICES["rewards"]),
              "_showSmallBannerAdChannel": CHANNELS["banner"], "_showRewardedAdChannel": CHANNELS["rewarded"],
              "_loadSceneChannel": CHANNELS["load"], "_rewardedAdCompleteChannel": CHANNELS["complete"],
              "projectSettings": "asset:settings/ProjectSettings"}
    kids = [background, brand, menu_buttons, coins_label(), free_coins, links, exit_button]
    return window("MainMenuWindow", mm, fields, kids, oid=m)


def dialog(name, oid, heading, body, buttons, icon=None):
    card_kids = []
    if icon:
        card_kids.append(picture("Icon", icon, rect((0.5, 1), None, (0.5, 1), (0, -40), (120, 120)), YELLOW))
    card_kids += [label("Heading", heading, rect((0.5, 1), None, (0.5, 1), (0, -170 if icon else -60), (760, 80)), 52),
                  label("Body", body, rect((0.5, 1), None, (0.5, 1), (0, -250 if icon else -150), (760, 60)), 32,
                        color=MUTED)]
    card_kids += buttons
    return obj(name, [stretch(), image("", DIM, True), {"type": "CanvasGroup"}], [
        picture("Shadow", "shadow/40", rect((0.5, 0.5), None, (0.5, 0.5), (0, -10), (920, 600)), "#00000099"),
        obj("Card", [rect((0.5, 0.5), None, (0.5, 0.5), (0, 0), (860, 540 if icon else 420)), image("rounded/40", CARD)],
            card_kids)], active=False, oid=oid)


def exit_panel():
    m, mm = W["main"], "MainMenuManager"
    return dialog("ExitPanel", W["exit"], "Leaving so soon?", "Your coins and progress are saved.", [
        button("NoButton", rect((0.5, 0), None, (0.5, 0), (-200, 50), (340, 110)),
               [call(m, mm, "ToggleExitPanel", False)], sprite="pill", color=GREEN, caption="STAY", caption_size=42,
               keys=[("Escape", "East")]),
        button("YesButton", rect((0.5, 0), None, (0.5, 0), (200, 50), (340, 110)), [call(m, mm, "QuitGame")],
               sprite="pill", color=RED, caption="EXIT", caption_size=42, keys=[("Enter", "South")]),
    ], icon="home")


def rate_panel():
    m, mm = W["main"], "MainMenuManager"
    stars = [picture(f"Star{i}", "star", rect((0.5, 1), None, (0.5, 1), (-200 + i * 100, -70), (88, 88)), YELLOW)
             for i in range(5)]
    panel = dialog("RateUsPanel", W["rate"], "Enjoying Quillmark?", "A rating helps other learners find us.", [
        button("LaterButton", rect((0.5, 0), None, (0.5, 0), (-200, 50), (340, 110)),
               [call(m, mm, "ToggleRateUsPanel", False)], sprite="pill", color="#3a4a66ff", caption="LATER",
               caption_size=42, keys=[("Escape", "East")]),
        button("RateButton", rect((0.5, 0), None, (0.5, 0), (200, 50), (340, 110)), [call(m, mm, "RateGame")],
               sprite="pill", color=YELLOW, caption="RATE NOW", caption_size=42, keys=[("Enter", "South")]),
    ])
    card = panel["children"][1]
    card["components"][0]["fields"]["size"] = [860, 560]
    card["children"] = stars + card["children"]
    card["children"][5]["components"][0]["fields"]["anchorOffset"] = [0, -190]
    card["children"][6]["components"][0]["fields"]["anchorOffset"] = [0, -270]
    return panel


# ----------------------------------------------------------------------------------------- showroom
CARS = [  # object name, template, display name, locked, price
    ("CarCompact", "templates/CarCompact", "City Compact", False, 0),
    ("CarSedan", "templates/CarSedan", "Family Sedan", False, 0),
    ("CarPickup", "templates/CarPickup", "Ranch Pickup", True, 2500),
    ("CarRoadster", "templates/CarRoadster", "Sport Roadster", True, 5000),
]
CAR_IDS = {c[0]: IDS.take() for c in CARS}


def stat_bar(name, caption, y, fill_color):
    bar_id, fill_id = IDS.take(), IDS.take()
    fill = obj("Fill", [rect((0, 0), (0, 1), (0, 0.5), (0, 0), (0, 0)), image("pill", fill_color)], oid=fill_id)
    bar = obj("Bar", [rect((0, 0), None, (0, 0), (0, 0), (440, 22)), image("pill", "#ffffff26"),
                      {"type": "Slider", "fields": {"interactable": False, "navigable": False, "minValue": 0.0,
                                                    "maxValue": 100.0, "value": 0.0,
                                                    "fillRect": {"ref": fill_id, "component": "UiRect"}}}],
              [fill], oid=bar_id)
    row = obj(name, [rect((0, 1), None, (0, 1), (34, y), (440, 78)),
                     {"type": "CarStatUI", "fields": {"_statSlider": {"ref": bar_id, "component": "Slider"}}}],
              [label("Caption", caption, rect((0, 1), None, (0, 1), (0, 0), (440, 44)), 28, "MiddleLeft", MUTED), bar])
    return row


def car_menu():
    c = W["car"]
    cm = "CarSelectionManager"
    stats = [stat_bar("AccelerationStat", "Acceleration", -96, GREEN), stat_bar("TopSpeedStat", "Top speed", -186, BLUE),
             stat_bar("HandlingStat", "Handling", -276, YELLOW), stat_bar("PowerStat", "Power", -366, RED)]
    stat_panel = obj("Stats", [rect((0, 0), None, (0, 0), (60, 60), (510, 470)), image("rounded/32", "#0b0f17c7")],
                     [label("Heading", "PERFORMANCE", rect((0, 1), None, (0, 1), (34, -24), (440, 52)), 32, "MiddleLeft")]
                     + stats)
    name_id, price_id, tag_id = IDS.take(), IDS.take(), IDS.take()
    plate = obj("NamePlate", [rect((0.5, 1), None, (0.5, 1), (0, -170), (700, 150))], [
        obj("CarName", [rect((0.5, 1), None, (0.5, 1), (0, 0), (700, 80)), text("", 56)], oid=name_id),
        obj("PriceTag", [rect((0.5, 1), None, (0.5, 1), (0, -86), (300, 64)), image("pill", "#0b0f17d9")], [
            picture("Padlock", "padlock", rect((0, 0.5), None, (0, 0.5), (18, 0), (40, 40)), YELLOW),
            picture("Coin", "coin", rect((0, 0.5), None, (0, 0.5), (70, 0), (44, 44))),
            obj("Price", [rect((1, 0.5), None, (1, 0.5), (-26, 0), (160, 56)), text("0", 36, "MiddleRight", YELLOW)],
                oid=price_id)], oid=tag_id),
    ])
    prev_b = button("PreviousCarButton", rect((0, 0.5), None, (0, 0.5), (60, 90), (130, 130)),
                    [call(c, cm, "PreviousVehicle")], sprite="circle", color="#0b0f17d9", icon="chevron_left",
                    icon_size=70)
    prev_b["components"][2]["fields"]["interactable"] = False
    next_b = button("NextCarButton", rect((1, 0.5), None, (1, 0.5), (-60, 90), (130, 130)),
                    [call(c, cm, "NextVehicle")], sprite="circle", color="#0b0f17d9", icon="chevron_right",
                    icon_size=70)
    select_b = button("SelectCarButton", rect((1, 0), None, (1, 0), (-60, 60), (420, 124)), [call(c, cm, "SelectVehicle")],
                      sprite="pill", color=GREEN, caption="SELECT", caption_size=48, icon="check", icon_size=60,
                      keys=[("Enter", "Start")])
    unlock_b = button("UnlockCarButton", rect((1, 0), None, (1, 0), (-60, 60), (420, 124)),
                      [call(c, cm, "ShowRewardedAd")], sprite="pill", color=YELLOW, caption="UNLOCK", caption_size=46,
                      icon="play", icon_size=56, active=False, keys=[("Enter", "Start")],
                      children=[label("Hint", "Watch a video to unlock", rect((0.5, 1), None, (0.5, 0), (0, 40), (420, 40)),
                                      26, color=WHITE)])
    fields = {"_dataController": DATA, "_background": ref(W["background"]), "_modeSelectionMenu": ref(W["mode"]),
              "_startMenu": ref(W["main"]), "_nextButton": ref(select_b), "_unlockButton": ref(unlock_b),
              "_nextVehicleButton": ref(next_b, "Button"), "_previousVehicleButton": ref(prev_b, "Button"),
              "_accelerationStatUI": ref(stats[0], "CarStatUI"), "_topSpeedStatUI": ref(stats[1], "CarStatUI"),
              "_handlingStatUI": ref(stats[2], "CarStatUI"), "_powerStatUI": ref(stats[3], "CarStatUI"),
              "_vehicleObjects": [ref(CAR_IDS[n]) for n, *_ in CARS],
              "_cars": [{"carObject": ref(CAR_IDS[n]), "isLocked": locked, "displayName": shown, "price": price}
                        for n, _, shown, locked, price in CARS],
              "_showRewardedAdChannel": CHANNELS["rewarded"], "_rewardedAdCompleteChannel": CHANNELS["complete"],
              "_carNameText": {"ref": name_id, "component": "Text"}, "_priceTag": {"ref": tag_id},
              "_priceText": {"ref": price_id, "component": "Text"}}
    kids = [label("Title", "SHOWROOM", rect((0.5, 1), None, (0.5, 1), (0, -92), (800, 72)), 44, color=MUTED), plate,
            stat_panel, prev_b, next_b, select_b, unlock_b, coins_label(),
            back_button(call(c, cm, "GoBack"))]
    return window("CarSelectionMenu", cm, fields, kids, oid=c)


# ---------------------------------------------------------------------------------- mode / weather
def choice_card(name, pos, size, caption, sub, art, color):
    return button(name, rect((0.5, 0.5), None, (0.5, 0.5), pos, size), [], sprite="rounded/40", color=color,
                  children=[obj("Art", [rect((0.5, 1), None, (0.5, 1), (0, -40), (220, 220))], art),
                            label("Name", caption, rect((0.5, 0), None, (0.5, 0), (0, 96), (size[0] - 20, 64)), 44),
                            label("Hint", sub, rect((0.5, 0), None, (0.5, 0), (0, 46), (size[0] - 20, 44)), 26,
                                  color="#ffffffcc")])


def mode_menu():
    md, mm = W["mode"], "ModeSelectionManager"
    specs = [("Parking", "Park in the bay", [picture("Sign", "sign_parking", stretch())], "#2b6fd0ff"),
             ("Sign learning", "Learn the road signs", [picture("Sign", "sign_stop", stretch())], "#c4512bff"),
             ("Free roam", "Drive anywhere", [picture("Disc", "circle", stretch(), "#ffffff26"),
                                               picture("Car", "car", stretch(20))], "#2f9d5aff")]
    cards = [choice_card(f"ModeButton{i}", (-440 + i * 440, -10), (400, 480), cap, sub, art, col)
             for i, (cap, sub, art, col) in enumerate(specs)]
    modes = obj("Modes", [rect((0.5, 0.5), None, (0.5, 0.5), (0, 0), (1320, 520))], cards)
    hl = highlight("ModeHighlight", (432, 512), sprite="rounded_outline/44/10")
    free = button("FreeCoinsButton", rect((0, 0), None, (0, 0), (60, 60), (380, 110)), [call(md, mm, "ShowRewardedAd")],
                  sprite="pill", color=YELLOW, caption="+100 COINS", caption_size=38, icon="play", icon_size=54)
    fields = {"_dataController": DATA, "_background": ref(W["background"]), "_weatherSelectionMenu": ref(W["weather"]),
              "_carSelectionMenu": ref(W["car"]), "_selectedImage": ref(hl), "_freeCoins": ref(free),
              "_modes": [ref(b, "Button") for b in cards], "_showRewardedAdChannel": CHANNELS["rewarded"],
              "_rewardedAdCompleteChannel": CHANNELS["complete"]}
    kids = title("Choose a mode", "What would you like to practise?") + [
        modes, hl, free, coins_label(), back_button(call(md, mm, "GoBack")),
        go_on_button("GoOnButton", call(md, mm, "GoToWeatherSelectionMenu"))]
    return window("ModeSelectionMenu", mm, fields, kids, oid=md)


def cloud(color):
    return [picture("Puff1", "circle", rect((0.5, 0.5), None, (0.5, 0.5), (-45, 20), (110, 110)), color),
            picture("Puff2", "circle", rect((0.5, 0.5), None, (0.5, 0.5), (25, 45), (130, 130)), color),
            picture("Puff3", "circle", rect((0.5, 0.5), None, (0.5, 0.5), (70, 10), (90, 90)), color),
            picture("Base", "pill", rect((0.5, 0.5), None, (0.5, 0.5), (10, -5), (220, 70)), color)]


def weather_art(kind):
    if kind == "Rain":
        drops = [picture(f"Drop{i}", "pill", rect((0.5, 0.5), None, (0.5, 0.5), (-60 + i * 40, -85 - (i % 2) * 18),
                                                   (14, 44)), "#8fd0ffff") for i in range(4)]
        return cloud("#dfe7f2ff") + drops
    if kind == "Snow":
        flakes = [picture(f"Flake{i}", "star", rect((0.5, 0.5), None, (0.5, 0.5), (-60 + i * 40, -85 - (i % 2) * 18),
                                                     (34, 34)), WHITE) for i in range(4)]
        return cloud("#f4f8ffff") + flakes
    if kind == "Day":
        return [picture("Halo", "circle", rect((0.5, 0.5), None, (0.5, 0.5), (0, 0), (210, 210)), "#ffd84a55"),
                picture("Sun", "circle", rect((0.5, 0.5), None, (0.5, 0.5), (0, 0), (150, 150)), "#ffd84aff")]
    return [picture("Moon", "circle", rect((0.5, 0.5), None, (0.5, 0.5), (0, 0), (160, 160)), "#f3edc8ff"),
            picture("Shade", "circle", rect((0.5, 0.5), None, (0.5, 0.5), (48, 30), (150, 150)), "#243a6eff"),
            picture("Star1", "star", rect((0.5, 0.5), None, (0.5, 0.5), (-85, 80), (30, 30)), WHITE),
            picture("Star2", "star", rect((0.5, 0.5), None, (0.5, 0.5), (90, -70), (24, 24)), WHITE)]


def weather_menu():
    wd, wm = W["weather"], "WeatherSelectionManager"
    specs = [("Rain", "Wet roads", "#3f6a94ff"), ("Snow", "Icy and white", "#6d8fb0ff"),
             ("Day", "Clear and sunny", "#3d9be0ff"), ("Night", "Lights on", "#243a6eff")]
    cards = [choice_card(f"WeatherButton{i}", (-495 + i * 330, -10), (300, 440), cap, sub, weather_art(cap), col)
             for i, (cap, sub, col) in enumerate(specs)]
    for c in cards:
        c["children"][0]["components"][0]["fields"]["size"] = [240, 240]
    row = obj("Weathers", [rect((0.5, 0.5), None, (0.5, 0.5), (0, 0), (1320, 480))], cards)
    hl = highlight("WeatherHighlight", (332, 472), sprite="rounded_outline/44/10")
    fields = {"_dataController": DATA, "_freeRoamDayScene": "asset:scenes/FreeModeDay",
              "_freeRoamNightScene": "asset:scenes/FreeModeNight", "_levelSelectionMenu": ref(W["level"]),
              "_modeSelectionMenu": ref(W["mode"]), "_selectedImage": ref(hl),
              "_modes": [ref(b, "Button") for b in cards], "_loadSceneChannel": CHANNELS["load"]}
    kids = title("Choose the weather", "Every lesson can be driven in any weather") + [
        row, hl, coins_label(), back_button(call(wd, wm, "GoBack")),
        go_on_button("GoOnButton", call(wd, wm, "GoToLevelSelectionMenu"))]
    return window("WeatherSelectionMenu", wm, fields, kids, oid=wd)


# ------------------------------------------------------------------------------------------- levels
def level_button(i):
    oid = IDS.take()
    num = obj("LevelNumText", [rect((0.5, 0.5), None, (0.5, 0.5), (0, 10), (200, 110)), text(str(i + 1), 88)])
    status = obj("LevelStatusText", [rect((0.5, 0), None, (0.5, 0), (0, 22), (200, 44)), text("Locked", 28)])
    lock = picture("Padlock", "padlock", rect((0.5, 0.5), None, (0.5, 0.5), (0, 10), (96, 96)), "#ffffffcc")
    sign = picture("TrafficSign", "sign_speed_50" if i % 2 == 0 else "sign_stop",
                   rect((1, 1), None, (0.5, 0.5), (-30, -30), (76, 76)), active=False)
    stars = [picture(f"Star{k}", "star", rect((0.5, 1), None, (0.5, 0.5), (-56 + k * 56, -4 if k == 1 else 6), (52, 52)),
                     YELLOW) for k in range(3)]
    stars_obj = obj("Stars", [rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0))], stars)
    comps = [rect((0, 0.5), None, (0.5, 0.5), (130 + i * 250, 0), (210, 270)), image("rounded/32", BLUE, True),
             {"type": "Button", "fields": {"targetGraphic": {"ref": oid, "component": "Image"}, "onClick": [],
                                           "disabledColor": [0.55, 0.6, 0.7, 0.9]}},
             {"type": "LevelButton", "fields": {
                 "Button": {"ref": oid, "component": "Button"},
                 "_levelNumText": ref(num, "Text"), "_levelStatusText": ref(status, "Text"),
                 "_lockedImage": ref(lock), "_trafficSignImage": ref(sign),
                 "_lockedSprite": "rounded_outline/32/6", "_unlockedSprite": "rounded/32",
                 "_stars": [ref(s) for s in stars]}}]
    return obj(f"LevelButton{i + 1}", comps, [stars_obj, num, status, lock, sign], oid=oid)


def level_menu():
    lv, lm = W["level"], "LevelSelectionManager"
    buttons = [level_button(i) for i in range(20)]
    content_id, view_id = IDS.take(), IDS.take()
    content = obj("Content", [rect((0.5, 0.5), None, (0.5, 0.5), (0, 0), (20 * 250 + 10, 360))], buttons, oid=content_id)
    view = obj("LevelScroll", [rect((0.5, 0.5), None, (0.5, 0.5), (0, -10), (1400, 400)), image("rounded/36", "#0b0f1799",
                                                                                             True),
                               {"type": "RectMask"},
                               {"type": "ScrollView", "fields": {"content": {"ref": content_id, "component": "UiRect"},
                                                                 "horizontal": True, "vertical": False}}],
               [content], oid=view_id)
    hl = highlight("LevelHighlight", (240, 300), sprite="rounded_outline/38/8")
    fields = {"_dataController": DATA, "_parkingDayScene": "asset:scenes/ParkingDay",
              "_parkingNightScene": "asset:scenes/ParkingNight", "_signLearningDayScene": "asset:scenes/SignLearningDay",
              "_signLearningNightScene": "asset:scenes/SignLearningNight", "_modeSelectionManager": ref(W["mode"]),
              "_selectedImageObject": ref(hl), "scrollView": {"ref": view_id, "component": "ScrollView"},
              "contentPanel": {"ref": content_id, "component": "UiRect"},
              "_levelButtons": [ref(b, "LevelButton") for b in buttons], "_loadSceneChannel": CHANNELS["load"]}
    kids = title("Choose a level", "Drag the row to see every level") + [
        view, hl, coins_label(), back_button(call(lv, lm, "GoToModeSelectionManager")),
        go_on_button("StartLevelButton", call(lv, lm, "StartGame"), caption="START")]
    return window("LevelSelectionMenu", lm, fields, kids, oid=lv)


# ------------------------------------------------------------------------------------------- stage
def light(name, kind, pos, rot, fields):
    o = obj(name, [{"type": kind, "fields": fields}])
    o["transform"] = {"position": pos, "rotation": rot}
    return o


def mesh(name, kind, size, pos, material, segments=None):
    m = {"kind": kind, "size": size}
    if segments:
        m["segments"] = segments
    o = obj(name, [{"type": "MeshRenderer", "fields": {"mesh": m, "material": material}}])
    o["transform"] = {"position": pos}
    return o


def stage():
    cars = []
    for index, (name, template, *_) in enumerate(CARS):
        # The first car stands on the turntable from the start, so the main menu shows it too.
        cars.append({"id": CAR_IDS[name], "template": template, "overrides": {
            "name": name, "active": index == 0,
            "transform": {"position": [0, 0.13, 0], "rotation": [0, 0, 0]},
            "components": {"Vehicle": {"controllable": False}, "Rigidbody": {"isKinematic": True}}}})
    # A slow turn needs no full-rate software redraw: the view alone is redrawn 20 times a second,
    # 0.6 degrees a step, which moves the car's ends about two pixels.
    # The plain round platform looks the same at every angle, so it stands still and only the car's
    # part of the view is redrawn as it turns.
    turntable = obj("Turntable", [{"type": "Turntable", "fields": {"degreesPerSecond": 12.0}},
                                  {"type": "SceneRedrawRate", "fields": {"framesPerSecond": 20.0}}], cars)
    turntable["transform"] = {"position": [0, 0, 0], "rotation": [0, 200, 0]}
    platform = mesh("Platform", "Cylinder", [6.8, 0.16, 6.8], [0, 0.08, 0],
                    {"color": "#3b414dff", "specular": 0.5, "shininess": 60.0}, 64)
    camera = obj("MainCamera", [{"type": "Camera", "fields": {"fieldOfView": 32.0, "nearClip": 0.1, "farClip": 120.0}},
                                {"type": "AudioListener"}])
    camera["transform"] = {"position": [-1.4, 2.4, -11.8], "rotation": [9, 0, 0]}
    return [
        obj("MainMenu", [{"type": "EditorColdStartup"}]),
        obj("AudioPlayer", [{"type": "AudioPlayer", "fields": {
            "_thisSceneSO": "asset:scenes/MainMenu", "_musicAudioConfig": "asset:audio/configs/Music",
            "_uiSfxAudioConfig": "asset:audio/configs/InterfaceEffects", "_onSceneReady": "asset:channels/SceneReady",
            "_playMusicOn": "asset:channels/AudioMusic", "playSfxOn": "asset:channels/AudioSfx"}}]),
        obj("Lighting", [{"type": "SceneLighting", "fields": {
            "ambientSky": "#5a6780ff", "ambientGround": "#2a2a30ff", "ambientIntensity": 0.95,
            "fogColor": "#1b2230ff", "fogDensity": 0.035, "overrideSky": True, "skyTop": "#0e1420ff",
            "skyHorizon": "#2c3a52ff"}}]),
        light("KeyLight", "DirectionalLight", [0, 0, 0], [55, -30, 0], {"intensity": 0.85, "castShadows": True}),
        camera,
        obj("Stage", [], [
            mesh("Floor", "Plane", [80, 0, 80], [0, 0, 0], {"color": "#303642ff", "specular": 0.25,
                                                                "shininess": 40.0}),
            mesh("PlatformRim", "Cylinder", [7.2, 0.06, 7.2], [0, 0.02, 0],
                 {"color": "#d9a22eff", "emissive": "#f2b632ff", "emissiveIntensity": 0.25, "unlit": False}, 64),
            light("Spot", "SpotLight", [0, 7.5, -1.0], [82, 0, 0],
                  {"color": "#fff2dcff", "intensity": 3.0, "range": 14.0, "spotAngle": 48.0, "softness": 0.5}),
            light("FillLeft", "PointLight", [-4.5, 2.5, 2.5], [0, 0, 0],
                  {"color": "#8fb4ffff", "intensity": 1.4, "range": 9.0}),
            light("FillRight", "PointLight", [4.5, 2.0, -2.5], [0, 0, 0],
                  {"color": "#ffd2a0ff", "intensity": 1.2, "range": 9.0}),
            platform, turntable]),
    ]


def settings_panel():
    m, mm = W["main"], "MainMenuManager"
    return {"id": SERVICES["settings"], "template": "templates/menus/SettingsPanel", "overrides": {
        "active": False,
        "components": {"BackButton:Button": {"onClick": [call(m, mm, "ToggleSettingsPanel", False)]}}}}


def daily_rewards_panel():
    m, mm = W["main"], "MainMenuManager"
    return {"id": SERVICES["rewards"], "template": "templates/menus/DailyRewardsPanel", "overrides": {
        "active": False,
        "components": {
            "DailyRewardsPanel": {"_dailyRewards": ref(SERVICES["rewards_clock"], "DailyRewards")},
            "BackButton:Button": {"onClick": [call(m, mm, "ToggleDailyRewardsPanel", False)]}}}}


def canvas():
    windows = [country_panel(), avatar_panel(), info_panel(), main_menu(), car_menu(), mode_menu(), weather_menu(),
               level_menu(), settings_panel(), daily_rewards_panel(), exit_panel(), rate_panel()]
    return obj("MenuCanvas", [{"type": "UiRect"}, {"type": "Canvas", "fields": {
        "referenceResolution": [1920, 1080], "matchWidthOrHeight": 1.0, "sortOrder": 0}}], windows)


def main():
    rewards_clock = obj("DailyRewards", [{"type": "DailyRewards"}], oid=SERVICES["rewards_clock"])
    scene = {"objects": stage() + [rewards_clock, canvas()]}
    assert IDS.next < min(SERVICES.values()), "generated ids reach the services' ids"
    text = json.dumps(scene, indent=2)
    # Short number lists (positions, sizes, colours) on one line each.
    text = re.sub(r"\[\s+(-?[0-9.e]+(?:,\s+-?[0-9.e]+)*)\s+\]",
                  lambda m: "[" + ", ".join(v.strip() for v in m.group(1).split(",")) + "]", text)
    OUT.write_text(text + "\n")


if __name__ == "__main__":
    main()
