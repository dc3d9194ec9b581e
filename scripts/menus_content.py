#!/usr/bin/env python3
"""Writes the menus' content: the category screen, the two sub-selection scenes and their asset
bank (content/assets/menus.json). The scenes are regular content files; this script only saves
typing the nine cards, nine panels and twelve tiles by hand. Run it from the repository root:

    python3 scripts/menus_content.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")

# ---------------------------------------------------------------------------------------------
# object helpers


def rect(size, pos=(0, 0), amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5)):
    return {"anchorMin": list(amin), "anchorMax": list(amax or amin), "pivot": list(pivot),
            "sizeDelta": list(size), "anchoredPosition": list(pos)}


def stretch(inset=(0, 0, 0, 0)):
    left, bottom, right, top = inset
    return {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
            "sizeDelta": [-(left + right), -(bottom + top)],
            "anchoredPosition": [(left - right) / 2, (bottom - top) / 2]}


def obj(name, r=None, comps=None, children=None, active=True, **extra):
    o = {"name": name}
    if not active:
        o["active"] = False
    if r is not None:
        o["rect"] = r
    o.update(extra)
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def image(color="#FFFFFF", sprite=None, raycast=False):
    c = {"type": "Image", "color": color, "raycastTarget": raycast}
    if sprite:
        c["sprite"] = sprite
    return c


def text(t, size, color="#FFFFFF", align="MiddleCenter", wrap=True):
    c = {"type": "Text", "text": t, "fontSize": size, "color": color, "alignment": align, "raycastTarget": False}
    if not wrap:
        c["wrap"] = False
    return c


def fit(t, big, small, longer_than=9):
    return small if len(t) > longer_than else big


def bind(target, call, arg=None):
    b = {"target": target, "call": call}
    if arg is not None:
        b["arg"] = arg
    return b


def button(*bindings):
    return {"type": "Button", "onClick": list(bindings)}


def label(t, size, color="#FFFFFF", box=(0, 0), pos=(0, 0)):
    return obj("Label", rect(box, pos) if box != (0, 0) else stretch(), [text(t, size, color, wrap=False)])


def source(name, clip, volume=1.0, loop=False, play=False):
    c = {"type": "AudioSource", "clip": clip, "volume": volume}
    if loop:
        c["loop"] = True
    if play:
        c["playOnAwake"] = True
    return obj(name, None, [c])


def camera(color):
    return obj("Main Camera", None, [{"type": "Camera", "orthographicSize": 5, "backgroundColor": color}],
               tag="MainCamera", position=[0, 0, -10])


def canvas(name, children, camera_path="Main Camera"):
    # A camera canvas: its UI lives in the camera's world units, so the colliders of UI objects
    # (the strip's centre marker, the music toggle) meet the pointer and each other there.
    return obj(name, None, [
        {"type": "Canvas", "renderMode": "ScreenSpaceCamera", "worldCamera": camera_path, "planeDistance": 5},
        {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1920, 1080],
         "matchWidthOrHeight": 0.5},
        {"type": "GraphicRaycaster"}], children)


# ---------------------------------------------------------------------------------------------
# the categories

CATEGORIES = [
    # name shown, object name, card colour, dark colour, character shape
    ("Play Along", "PlayAlong", "#FFB72B", "#C96F00"),
    ("Musiquarium", "Musiquarium", "#38C6F4", "#0B6FA8"),
    ("Piano", "Piano", "#7C8CFF", "#3544B8"),
    ("Instruments", "Instruments", "#FF6B6B", "#B8262E"),
    ("Sounds", "Sounds", "#FF9F43", "#B85A00"),
    ("Games", "Games", "#B36BF0", "#6A2BA8"),
    ("Lullabies", "Lullabies", "#7F73D9", "#3C3290"),
    ("Musical Vine", "MusicalVine", "#5CCB5F", "#23812A"),
    ("Free Games", "FreeGames", "#FF6FAE", "#B8266A"),
]

CHARACTERS = {
    "PlayAlong": {"shape": "star", "points": 5, "inner": 0.56, "fill": "#FFE14D", "gradient": "#FFB300"},
    "Musiquarium": {"shape": "polygon", "points": [[20, 200], [140, 90], [300, 80], [360, 150], [400, 90],
                                                     [400, 310], [360, 250], [300, 320], [140, 310]],
                    "fill": "#7FE3FF", "gradient": "#1EA7E1"},
    "Piano": {"shape": "roundrect", "radius": 70, "fill": "#FFFFFF", "gradient": "#DDE3FF"},
    "Instruments": {"shape": "circle", "fill": "#FF8A80", "gradient": "#E53935"},
    "Sounds": {"shape": "polygon", "sides": 6, "fill": "#FFD180", "gradient": "#FF9100"},
    "Games": {"shape": "star", "points": 8, "inner": 0.72, "fill": "#E1A6FF", "gradient": "#A64DFF"},
    "Lullabies": {"shape": "circle", "fill": "#FFF3B0", "gradient": "#FFD54F"},
    "MusicalVine": {"shape": "ellipse", "fill": "#B9F6A0", "gradient": "#4CAF50"},
    "FreeGames": {"shape": "star", "points": 6, "inner": 0.6, "fill": "#FFB3D9", "gradient": "#FF4FA3"},
}

# Pressed animations differ a little from card to card.
PRESSED = ["hop", "spin", "squash", "shake", "dance", "spin", "sway", "hop", "dance"]
IDLE = ["bob", "sway", "idle", "pulse", "bob", "sway", "idle", "sway", "pulse"]

# Where each card's press leads (the activity scenes come with later builds).
CARD_SCENES = ["New_SubSelection", "New_SubSelection", "New_SubSelection", "New_SubSelection",
               "New_SubSelection", "New_SubSelection_MiniGames", "New_SubSelection", "New_SubSelection", None]

VOICES = ["vo_PlayAlong", "vo_Musiquarium", "vo_Piano", "vo_Instruments", "vo_Sounds", "vo_Games",
          "vo_Lullabies", "vo_MusicalVine", "vo_FreeGames"]

GAMES = ["Space", "FruitBasket", "DogBath", "CatchGifts", "BlueSeaFish", "BrushTeethRabbit",
         "CatchThingsBoat", "CollectFruitMonkey", "SnowManDressup", "TrainCollection", "PandaInMaze",
         "HotAirBaloon"]
GAME_LABELS = ["Space", "Fruit Basket", "Dog Bath", "Catch Gifts", "Sea Fish", "Brush Teeth",
               "Boat Catch", "Monkey Fruit", "Snowman", "Train", "Panda Maze", "Balloon"]
GAME_COLOURS = ["#5C6BC0", "#FF7043", "#29B6F6", "#EC407A", "#26C6DA", "#AB47BC",
                "#42A5F5", "#9CCC65", "#90CAF9", "#FFA726", "#66BB6A", "#EF5350"]
GAME_SHAPES = [("star", {"points": 5, "inner": 0.5}), ("circle", {}), ("circle", {}), ("star", {"points": 6, "inner": 0.6}),
               ("ellipse", {}), ("roundrect", {"radius": 60}), ("polygon", {"sides": 5}), ("circle", {}),
               ("star", {"points": 8, "inner": 0.75}), ("roundrect", {"radius": 40}), ("polygon", {"sides": 6}),
               ("ellipse", {})]

# ---------------------------------------------------------------------------------------------
# asset bank


def assets():
    sprites = {
        "menus_card": {"shape": "roundrect", "size": [380, 520], "radius": 64, "fill": "#FFFFFF",
                       "gradient": "#E9E9E9", "outline": "#FFFFFF", "outlineWidth": 12},
        "menus_pill": {"shape": "roundrect", "size": [340, 96], "radius": 48, "fill": "#FFFFFF"},
        "menus_round": {"shape": "circle", "size": [200, 200], "fill": "#FFFFFF", "gradient": "#E4E4E4",
                        "outline": "#FFFFFF", "outlineWidth": 10},
        "menus_panel": {"shape": "roundrect", "size": [1300, 720], "radius": 90, "fill": "#FFFFFF",
                        "gradient": "#ECECEC", "outline": "#FFFFFF", "outlineWidth": 16},
        "menus_activity": {"shape": "roundrect", "size": [340, 230], "radius": 56, "fill": "#FFFFFF",
                           "gradient": "#E6E6E6", "outline": "#FFFFFF", "outlineWidth": 10},
        "menus_tile": {"shape": "roundrect", "size": [270, 270], "radius": 60, "fill": "#FFFFFF",
                       "gradient": "#E6E6E6", "outline": "#FFFFFF", "outlineWidth": 10},
        "menus_hills": {"shape": "ellipse", "size": [1800, 520], "fill": "#8EE26B", "gradient": "#4CB944"},
        "menus_hills_far": {"shape": "ellipse", "size": [1600, 560], "fill": "#B6F08F", "gradient": "#7ACB5A"},
        "menus_cloud": {"shape": "ellipse", "size": [420, 190], "fill": "#FFFFFF", "gradient": "#EAF6FF"},
        "menus_sun": {"shape": "circle", "size": [260, 260], "fill": "#FFE66D", "gradient": "#FFC23C",
                      "outline": "#FFF6C2", "outlineWidth": 14, "eyes": True, "smile": True},
        "menus_sky": {"shape": "rect", "size": [64, 64], "fill": "#9BE3FF", "gradient": "#E8F8FF"},
        "menus_sea": {"shape": "rect", "size": [64, 64], "fill": "#7FD6FF", "gradient": "#3BA7E8"},
        "menus_arrow_left": {"shape": "polygon", "size": [160, 160],
                             "points": [[110, 10], [30, 80], [110, 150], [110, 110], [150, 110], [150, 50], [110, 50]],
                             "fill": "#FFFFFF", "outline": "#FF8A3D", "outlineWidth": 8},
        "menus_arrow_right": {"shape": "polygon", "size": [160, 160],
                              "points": [[50, 10], [130, 80], [50, 150], [50, 110], [10, 110], [10, 50], [50, 50]],
                              "fill": "#FFFFFF", "outline": "#FF8A3D", "outlineWidth": 8},
        "menus_dot": {"shape": "circle", "size": [48, 48], "fill": "#FFFFFF", "outline": "#FFB72B",
                      "outlineWidth": 6},
        "menus_dot_on": {"shape": "circle", "size": [48, 48], "fill": "#FFB72B"},
        "menus_note": {"shape": "star", "size": [120, 120], "points": 4, "inner": 0.45, "fill": "#FFFFFF",
                       "gradient": "#FFF1A8"},
        "menus_music_on": {"shape": "circle", "size": [150, 150], "fill": "#A77BFF", "gradient": "#7B4FE0",
                           "outline": "#FFFFFF", "outlineWidth": 10, "label": "\u266a", "labelSize": 84},
        "menus_music_off": {"shape": "circle", "size": [150, 150], "fill": "#B8C2CC", "gradient": "#8E98A2",
                            "outline": "#FFFFFF", "outlineWidth": 10, "label": "\u266a", "labelSize": 84,
                            "labelColor": "#5F6870"},
        "menus_sfx_on": {"shape": "circle", "size": [150, 150], "fill": "#34C8F5", "gradient": "#118FD0",
                         "outline": "#FFFFFF", "outlineWidth": 10, "label": "\u266b", "labelSize": 84},
        "menus_sfx_off": {"shape": "circle", "size": [150, 150], "fill": "#B8C2CC", "gradient": "#8E98A2",
                          "outline": "#FFFFFF", "outlineWidth": 10, "label": "\u266b", "labelSize": 84,
                          "labelColor": "#5F6870"},
        "menus_grownups": {"shape": "roundrect", "size": [300, 110], "radius": 55, "fill": "#6D7B8A",
                           "gradient": "#4E5A66", "outline": "#FFFFFF", "outlineWidth": 8,
                           "label": "Grown-ups", "labelSize": 44},
        "menus_share": {"shape": "roundrect", "size": [200, 110], "radius": 55, "fill": "#6D7B8A",
                        "gradient": "#4E5A66", "outline": "#FFFFFF", "outlineWidth": 8,
                        "label": "Photo", "labelSize": 44},
        "menus_match": {"shape": "star", "size": [250, 250], "points": 7, "inner": 0.7, "fill": "#FF8AD8",
                        "gradient": "#E0409F", "outline": "#FFFFFF", "outlineWidth": 10, "eyes": True,
                        "smile": True},
        "menus_home": {"shape": "circle", "size": [170, 170], "fill": "#FF5A5F", "gradient": "#E63E45",
                       "outline": "#FFFFFF", "outlineWidth": 10, "label": "Home", "labelSize": 44},
        "menus_close": {"shape": "circle", "size": [130, 130], "fill": "#FF5A5F", "gradient": "#E63E45",
                        "outline": "#FFFFFF", "outlineWidth": 10, "label": "\u00d7", "labelSize": 90},
    }
    skeletons = {}
    for i, (title, key, colour, dark) in enumerate(CATEGORIES):
        ch = dict(CHARACTERS[key])
        ch.setdefault("size", [400, 320] if key == "Musiquarium" else [360, 360] if key != "MusicalVine" else [400, 320])
        ch.update({"outline": "#FFFFFF", "outlineWidth": 12, "eyes": True, "smile": True})
        sprites["menus_char_" + key] = ch
        skeletons["Card_" + key] = {"sprite": "menus_char_" + key, "animations": [
            {"name": "idle", "duration": 2.0 + 0.15 * i, "motion": IDLE[i], "amount": 0.8},
            {"name": "pressed", "duration": 1.2, "motion": PRESSED[i], "amount": 1.4, "cycles": 2}]}
    for i, name in enumerate(GAMES):
        shape, more = GAME_SHAPES[i]
        s = {"shape": shape, "size": [200, 170] if shape == "ellipse" else [190, 190], "fill": "#FFFFFF",
             "outline": GAME_COLOURS[i], "outlineWidth": 10, "eyes": True, "smile": True}
        s.update(more)
        sprites["menus_game_" + name] = s
    animators = {
        # The mascot's demonstration of the strip: a swing to the left and back in 2 s.
        "menus_strip_demo": {"default": "Demo", "states": {"Demo": {
            "length": 2.0, "smooth": True,
            "curves": {"position": [[0, 0, 0], [0.9, -760, 0], [2.0, 0, 0]]}}}},
        # The free-games panel: parked below the screen, slides up on "Open", back on "Reverse".
        "menus_freegames_panel": {
            "parameters": {"Open": "trigger", "Reverse": "trigger"},
            "default": "Hidden",
            "states": {
                "Hidden": {"length": 1, "loop": True, "curves": {"position": [[0, 0, -1400]]}},
                "Open": {"length": 0.5, "smooth": True, "curves": {"position": [[0, 0, -1400], [0.5, 0, 0]],
                                                                    "scale": [[0, 0.9, 0.9], [0.5, 1, 1]]}},
                "Shown": {"length": 1, "loop": True, "curves": {"position": [[0, 0, 0]]}},
                "Reverse": {"length": 0.5, "smooth": True, "curves": {"position": [[0, 0, 0], [0.5, 0, -1400]]}}},
            "transitions": [
                {"from": "Hidden", "to": "Open", "conditions": [{"param": "Open"}]},
                {"from": "Open", "to": "Shown", "exitTime": 1.0},
                {"from": "Shown", "to": "Reverse", "conditions": [{"param": "Reverse"}]},
                {"from": "Reverse", "to": "Hidden", "exitTime": 1.0}]},
        # Little notes on the sub-selection panels: they bounce while the carousel moves.
        "menus_note_bounce": {"default": "Bounce", "states": {"Bounce": {
            "length": 0.8, "loop": True, "smooth": True,
            "curves": {"position": [[0, 0, 0], [0.4, 0, 40], [0.8, 0, 0]],
                       "rotation": [[0, -12], [0.4, 12], [0.8, -12]]}}}},
    }
    notes = ["C6", "D6", "E6", "G6", "A6", "C7", "E7", "G7"]
    clips = {}
    for i, n in enumerate(notes):
        clips["menus_click%d" % i] = {"instrument": "xylophone", "velocity": 110,
                                      "notes": [{"note": n, "start": 0, "length": 0.15}], "tail": 0.3}
    clips["menus_whoosh_left"] = {"tone": "noise", "from": 3200, "to": 900, "length": 0.28, "attack": 0.03,
                                  "release": 0.2, "gain": 0.22}
    clips["menus_whoosh_right"] = {"tone": "noise", "from": 900, "to": 3200, "length": 0.28, "attack": 0.03,
                                   "release": 0.2, "gain": 0.22}
    melody = ["C5", "E5", "G5", "E5", "F5", "A5", "G5", "E5", "D5", "F5", "E5", "C5", "D5", "B4", "C5", "G4"]
    bass = ["C3", "F3", "G3", "C3"]
    clips["menus_music"] = {"bpm": 112, "parts": [
        {"instrument": "marimba", "velocity": 80,
         "notes": [{"note": n, "start": i * 1.0, "length": 0.9} for i, n in enumerate(melody)]},
        {"instrument": "acoustic_bass", "velocity": 70,
         "notes": [{"note": n, "start": i * 4.0, "length": 3.8} for i, n in enumerate(bass)]}],
        "tail": 0.0, "gain": 0.7}
    return {"sprites": sprites, "skeletons": skeletons, "animators": animators, "clips": clips}


# ---------------------------------------------------------------------------------------------
# "SelectionScreenWithCards"

CARD_W, CARD_H, GAP, LEFT_PAD, RIGHT_PAD = 380, 520, 50, 470, 100
STRIP_W = LEFT_PAD + len(CATEGORIES) * CARD_W + (len(CATEGORIES) - 1) * GAP + RIGHT_PAD


def card_pos():
    # Anchored x of the strip content that brings card i to the middle (inside the scroll range).
    lo = -(STRIP_W - 1920)
    return [max(lo, min(0, 960 - (LEFT_PAD + CARD_W / 2 + i * (CARD_W + GAP)))) for i in range(len(CATEGORIES))]


def category_card(i):
    title, key, colour, dark = CATEGORIES[i]
    ctrl = "Controller"
    mascot = "Canvas/Mascot/Unicorn"
    tap = [bind(ctrl, "SelectSceneCards.OnCheckValueset", i) if key != "FreeGames" else None,
           bind(ctrl, "SelectSceneCards.SoundPlay", i),
           bind(mascot, "CharacterVoice.PlayVoiceOver", i)]
    if key == "FreeGames":
        tap += [bind(ctrl, "SelectSceneCards.MainSelFreegame"),
                bind("Canvas/FreeGamesPanel", "Animator.SetTrigger", "Open")]
    else:
        tap.append(bind("Canvas/Strip/Content/Slot%d/%s" % (i, key), "MainCardSelection.Pressed"))
    tap = [b for b in tap if b]
    card_comps = [{"type": "SkeletonGraphic", "skeletonData": "Card_" + key, "AnimationName": "idle",
                   "loop": True, "raycastTarget": False}]
    if key != "FreeGames":
        card_comps.append({"type": "MainCardSelection", "idle": "idle", "animation": "pressed",
                           "SceneLoad": CARD_SCENES[i], "unicorn": mascot,
                           "LullabiesSelected": key == "Lullabies"})
    x = LEFT_PAD + CARD_W / 2 + i * (CARD_W + GAP)
    return obj("Slot%d" % i, rect((CARD_W, CARD_H), (x, 0), (0, 0.5)), [
        image(colour, "menus_card"),
        {"type": "BoxCollider2D", "isTrigger": True, "size": [CARD_W, CARD_H]},
        {"type": "CenterSelection"}], [
        obj(key, rect((320, 320), (0, 50)), card_comps, [
            obj("Tap", rect((CARD_W, CARD_H), (0, -50)), [image("#FFFFFF00", raycast=True), button(*tap)])]),
        obj("Name", rect((340, 96), (0, -190)), [image("#FFFFFF", "menus_pill")], [label(title, fit(title, 50, 40, 10), dark)]),
    ])


def category_screen():
    ctrl = "Controller"
    strip_children = [obj("Content", rect((STRIP_W, CARD_H + 60), (0, 0), (0, 0.5), pivot=(0, 0.5)),
                          [{"type": "Animator", "controller": "menus_strip_demo", "enabled": False}],
                          [category_card(i) for i in range(len(CATEGORIES))]),
                      # The centre marker: the card it overlaps is shown full size.
                      obj("Focus", rect((80, 600), (0, 0)), [
                          {"type": "BoxCollider2D", "isTrigger": True, "size": [80, 600]},
                          {"type": "Rigidbody2D", "bodyType": "Kinematic"}])]
    free_panel = obj("FreeGamesPanel", rect((1500, 840), (0, -10)), [
        image("#FFF4FB", "menus_panel", raycast=True),
        {"type": "Animator", "controller": "menus_freegames_panel"}], [
        obj("Title", rect((1200, 130), (0, 320)), [text("Free Games", 96, "#E0409F")]),
        obj("Soon", rect((1200, 260), (0, 40)), [text("New free games\nare on the way!", 68,
                                                        "#8A4A72")]),
        obj("Star1", rect((160, 160), (-420, -230)), [image("#FFFFFF", "menus_char_FreeGames")]),
        obj("Star2", rect((200, 200), (0, -240)), [image("#FFFFFF", "menus_char_PlayAlong")]),
        obj("Star3", rect((160, 160), (420, -230)), [image("#FFFFFF", "menus_char_Games")]),
        obj("Close", rect((130, 130), (660, 330)), [image("#FFFFFF", "menus_close", raycast=True),
                                                      button(bind(ctrl, "SelectSceneCards.HomeBtn_Subselec"))]),
    ])
    ui = [
        obj("Hills", rect((4200, 560), (0, -300), (0, 0.5), pivot=(0, 0.5)), [
            {"type": "followScroller", "scrlerPos": "Canvas/Strip/Content", "speedCoefficient": 0.25}], [
            obj("Far%d" % k, rect((1600, 560), (k * 1300 + 500, 60), (0, 0.5)), [image("#FFFFFF", "menus_hills_far")])
            for k in range(3)] + [
            obj("Near%d" % k, rect((1800, 520), (k * 1400 + 150, -120), (0, 0.5)), [image("#FFFFFF", "menus_hills")])
            for k in range(3)]),
        obj("Clouds", rect((4000, 300), (0, 330), (0, 0.5), pivot=(0, 0.5)), [
            {"type": "followScroller", "scrlerPos": "Canvas/Strip/Content", "speedCoefficient": 0.08}], [
            obj("Cloud%d" % k, rect((420, 190), (300 + k * 700, (k % 2) * 60), (0, 0.5)), [image("#FFFFFF", "menus_cloud")])
            for k in range(6)]),
        obj("Sun", rect((190, 190), (-520, -115), (1, 1)), [image("#FFFFFF", "menus_sun")]),
        obj("Title", rect((1000, 120), (0, -250), (0.5, 1)), [text("What shall we play?", 84, "#FF6A3D", wrap=False)]),
        obj("Strip", rect((0, CARD_H + 80), (0, 0), (0, 0.5), (1, 0.5)), [
            image("#FFFFFF00", raycast=True), {"type": "RectMask2D"},
            {"type": "ScrollRect", "content": "Canvas/Strip/Content", "horizontal": True, "vertical": False,
             "movementType": "Elastic", "inertia": True, "decelerationRate": 0.135}], strip_children),
        {"template": "Characters/Mascot", "rect": rect((420, 480), (250, 25), (0, 0), pivot=(0.5, 0)),
         "overrides": {"Unicorn": {"components": [{
             "type": "CharacterVoice", "EventSystem": "EventSystem", "ScrollAnim": "Canvas/Strip/Content",
             "Scroller": "Canvas/Strip", "content": "Canvas/Strip/Content", "pos": card_pos()}]}}},
        obj("Adult", rect((560, 130), (40, -20), (0, 1), pivot=(0, 1)), None, [
            obj("About", rect((300, 110), (150, -65), (0, 1)), [
                image("#FFFFFF", "menus_grownups", raycast=True),
                button(bind(ctrl, "SelectSceneCards.ClickOnAbout", "AboutCorner/AdditionGate"))]),
            obj("Share", rect((200, 110), (420, -65), (0, 1)), [
                image("#FFFFFF", "menus_share", raycast=True), button(bind(ctrl, "SelectSceneCards.ShareClick"))]),
        ]),
        obj("MusicBtn", rect((150, 150), (-110, -95), (1, 1)), [
            image("#FFFFFF", "menus_music_on", raycast=True),
            {"type": "CircleCollider2D", "radius": 75},
            {"type": "soundBtn", "bgSound": "Music", "onbtn": "menus_music_on", "offBtn": "menus_music_off"}]),
        obj("SfxOn", rect((150, 150), (-280, -95), (1, 1)), [
            image("#FFFFFF", "menus_sfx_on", raycast=True), button(bind("SoundSettings", "SoundHandler.toggleSFX"))]),
        obj("SfxOff", rect((150, 150), (-280, -95), (1, 1)), [
            image("#FFFFFF", "menus_sfx_off", raycast=True), button(bind("SoundSettings", "SoundHandler.toggleSFX"))],
            active=False),
        obj("Match", rect((230, 230), (-170, 200), (1, 0)), [
            image("#FFFFFF", "menus_match", raycast=True), button(bind(ctrl, "SelectSceneCards.MatchPlayClick"))], [
            obj("Label", rect((300, 80), (0, -145)), [text("Match!", 56, "#C2187A", wrap=False)])]),
        free_panel,
        obj("BlackImage", stretch(), [image("#1B2A4A")]),
        obj("DisablePanel", stretch(), [image("#FFFFFF00", raycast=True)], active=False),
        obj("NotClick", stretch(), [image("#FFFFFF00", raycast=True)], active=False),
    ]
    clicks = [source("Click%d" % k, "menus_click%d" % k, 0.8) for k in range(8)]
    about_buttons = {
        "AboutPanel/Card/Pages/AboutPage/RateBtn": "rateClick",
        "AboutPanel/Card/Pages/AboutPage/ColouringBtn": "LearningPro",
        "AboutPanel/Card/Pages/AboutPage/MoreBtn": "CrossPro",
        "AboutPanel/Card/Pages/AboutPage/PrivacyBtn": "Privacypolicy_Click",
        "AboutPanel/Card/Pages/AboutPage/TermsBtn": "TermOfService_Click",
    }
    overrides = {"AdditionGate": {"components": [{"type": "AdditionParentalPanel", "off_obj": "Canvas/Adult"}]},
                 "AboutPanel": {"components": [{"type": "AboutPanel", "Unicorn": "Canvas/Mascot"}]}}
    for path, op in about_buttons.items():
        # The links that leave the app are reachable only here, behind the addition gate.
        overrides[path] = {"components": [{"type": "Button", "onClick": [bind(ctrl, "SelectSceneCards." + op)]}]}
    objects = [
        camera("#9BE3FF"),
        obj("EventSystem", None, [{"type": "EventSystem"}]),
        source("Music", "menus_music", 0.35, loop=True, play=True),
        obj("Clicks", None, None, clicks),
        obj("SoundSettings", None, [{"type": "SoundHandler", "sfx": ["Clicks/Click%d" % k for k in range(8)],
                                     "sfxOn": "Canvas/SfxOn", "sfxOff": "Canvas/SfxOff"}]),
        canvas("Canvas", ui),
        {"template": "RateUs/RateUsPrompt"},
        {"template": "Parental/AboutCorner", "overrides": overrides},
        # Last, so that everything it reaches on arrival is awake.
        obj(ctrl, None, [
            {"type": "SelectSceneCards", "ContainAb": "Canvas/Strip/Content",
             "Clicksound_Array": ["Clicks/Click%d" % k for k in range(8)],
             "disable_Panel": "Canvas/DisablePanel", "NotClick": "Canvas/NotClick",
             "blackimage": "Canvas/BlackImage", "panel": "Canvas/Strip", "adult": "Canvas/Adult",
             "chV": "Canvas/Mascot/Unicorn", "animators": "Canvas/FreeGamesPanel"},
            {"type": "ShareScreenshot"}]),
    ]
    return {"objects": objects}


# ---------------------------------------------------------------------------------------------
# "New_SubSelection"

PANEL_STEP = 1920 * 1.1  # viewport width x (1 + spacing)

ACTIVITIES = [
    # per category: (label, scene, eventName, extra bindings before OnCheckLoadScene)
    [("Farm Band", "PlayAlong", "PlayAlong", [("SubSelection_Controller.OnCheckPlayAlong", 0)]),
     ("Jungle Band", "PlayAlong", "PlayAlong", [("SubSelection_Controller.OnCheckPlayAlong", 1)]),
     ("Space Band", "PlayAlong", "PlayAlong", [("SubSelection_Controller.OnCheckPlayAlong", 2)])],
    [("Dive in!", "Musiquarium", "Musiquarium", [])],
    [("Piano", "Piano", "Piano", [("Scene_Assiatnt.OnCheckPiano", 0)]),
     ("Dancing Piano", "Piano", "DancingPiano", [("Scene_Assiatnt.OnCheckPiano", 1)])],
    [("Drum", "drum", "Drum", [("Scene_Assiatnt.OnCheckInstrument", 0)]),
     ("Guitar", "guitar", "Guitar", [("Scene_Assiatnt.OnCheckInstrument", 0)]),
     ("Trumpet", "trumpet", "Trumpet", [("Scene_Assiatnt.OnCheckInstrument", 0)]),
     ("Bells", "bells", "Bells", [("Scene_Assiatnt.OnCheckInstrument", 0)])],
    [("Farm", "SoundScene", "Farm", [("Scene_Assiatnt.GotoSubScene", 0), ("Scene_Assiatnt.OncheckSound", 0)]),
     ("City", "SoundScene", "City", [("Scene_Assiatnt.GotoSubScene", 1), ("Scene_Assiatnt.OncheckSound", 0)]),
     ("Park", "SoundScene", "Park", [("Scene_Assiatnt.GotoSubScene", 2), ("Scene_Assiatnt.OncheckSound", 0)])],
    [("All games", "New_SubSelection_MiniGames", "Games", [])],
    [("Moon", "Lullabies", "Lullaby", [("SubSelection_Controller.OnCheckLulliabase", 0)]),
     ("Owl", "Lullabies", "Lullaby", [("SubSelection_Controller.OnCheckLulliabase", 1)]),
     ("Bear", "Lullabies", "Lullaby", [("SubSelection_Controller.OnCheckLulliabase", 2)]),
     ("Lamb", "Lullabies", "Lullaby", [("SubSelection_Controller.OnCheckLulliabase", 3)])],
    [("Let's grow!", "MusicalVine", "MusicalVine", [])],
    [("Dog Bath", "MiniGames", "DogBath", [("Scene_Assiatnt.GotoSubScene", 2)]),
     ("Sea Fish", "MiniGames", "BlueSeaFish", [("Scene_Assiatnt.GotoSubScene", 4)]),
     ("Train", "MiniGames", "TrainCollection", [("Scene_Assiatnt.GotoSubScene", 9)])],
]


def activity_button(panel, k, n, act, colour, dark):
    title, scene, event, extra = act
    me = "Canvas/Carousel/Content/Panel%d/Act%d" % (panel, k)
    calls = []
    for call, arg in extra:
        target = "Controller" if call.startswith("SubSelection_Controller") else me
        calls.append(bind(target, call, arg))
    calls.append(bind(me, "Scene_Assiatnt.OnCheckLoadScene"))
    width, gap = (320, 40) if n <= 3 else (250, 30)
    span = (n - 1) * (width + gap)
    x = -span / 2 + k * (width + gap)
    return obj("Act%d" % k, rect((width, 210), (x, -175)), [
        image("#FFFFFF", "menus_activity", raycast=True), button(*calls),
        {"type": "Scene_Assiatnt", "Scene": scene, "eventName": event,
         "isSoundSceneClick": scene == "SoundScene"}], [label(title, fit(title, 54, 42, 8), dark)])


def sub_panel(i):
    title, key, colour, dark = CATEGORIES[i]
    acts = ACTIVITIES[i]
    kids = [obj("Title", rect((1100, 120), (0, 270)), [text(title, 100, dark)]),
            obj("Character", rect((240, 240), (0, 80)),
                [{"type": "SkeletonGraphic", "skeletonData": "Card_" + key, "AnimationName": "idle", "loop": True,
                  "raycastTarget": False}]),
            obj("NoteL", rect((110, 110), (-420, 120)), [image("#FFFFFF", "menus_note"),
                                                         {"type": "Animator", "controller": "menus_note_bounce"}]),
            obj("NoteR", rect((110, 110), (420, 120)), [image("#FFFFFF", "menus_note"),
                                                        {"type": "Animator", "controller": "menus_note_bounce"}])]
    kids += [activity_button(i, k, len(acts), a, colour, dark) for k, a in enumerate(acts)]
    return obj("Panel%d" % i, rect((100, 100)), [image(colour, "menus_panel", raycast=True)], kids)


def sub_selection():
    n = len(CATEGORIES)
    dots = [obj("Dot%d" % i, rect((48, 48), ((i - (n - 1) / 2) * 70, 0)), [
        image("#FFFFFF", "menus_dot", raycast=True),
        {"type": "Toggle", "isOn": False, "graphic": "Canvas/Bottom/Pagination/Dot%d/On" % i}], [
        obj("On", rect((48, 48)), [image("#FFFFFF", "menus_dot_on")])]) for i in range(n)]
    voices = [source("V%d" % i, VOICES[i]) for i in range(n)]
    notes = ["Canvas/Carousel/Content/Panel%d/Note%s" % (i, s) for i in range(n) for s in "LR"]
    ui = [
        obj("Sky", stretch(), [image("#FFFFFF", "menus_sky")]),
        obj("GroundPanel", rect((4400, 360), (0, -420), (0.5, 0.5)), None, [
            obj("Far%d" % k, rect((1600, 560), (k * 1300 - 1300, 80)), [image("#FFFFFF", "menus_hills_far")])
            for k in range(3)]),
        obj("GroundPanel1", rect((4400, 320), (0, -470), (0.5, 0.5)), None, [
            obj("Near%d" % k, rect((1800, 520), (k * 1400 - 1400, -40)), [image("#FFFFFF", "menus_hills")])
            for k in range(3)]),
        obj("Carousel", rect((0, 760), (0, -10), (0, 0.5), (1, 0.5)), [
            image("#FFFFFF00", raycast=True), {"type": "RectMask2D"},
            {"type": "ScrollRect", "content": "Canvas/Carousel/Content", "horizontal": True, "vertical": False,
             "movementType": "Elastic", "inertia": True},
            {"type": "SnapCarousel", "movementType": "Free", "sizeControl": "Fit", "automaticLayoutSpacing": 0.1,
             "leftMargin": 250, "rightMargin": 250, "topMargin": 20, "bottomMargin": 20,
             "swipeGestures": True, "minimumSwipeSpeed": 900, "snapTarget": "Next", "snappingSpeed": 9,
             "thresholdSnappingSpeed": -1, "hardSnap": True, "previousButton": "Canvas/Prev",
             "nextButton": "Canvas/Next", "pagination": "Canvas/Bottom/Pagination", "toggleNavigation": True,
             "onPanelChanged": [bind("Canvas/Carousel", "Rotation_WithMousePoseNew.PanelChanged")],
             "onPanelChanging": [bind("Canvas/Carousel", "LevelSelection.PosChange")],
             "transitionEffects": [{"property": "localScale", "minDisplacement": 0, "maxDisplacement": 1800,
                                    "minValue": 1, "maxValue": 0.8, "ease": "OutQuad"}]},
            {"type": "Rotation_WithMousePoseNew", "content": "Canvas/Carousel/Content",
             "Value": [-PANEL_STEP * i for i in range(n)],
             "play_audio": ["Voices/V%d" % i for i in range(n)], "SnapCarousel": "Canvas/Carousel",
             "left_swipe": "Swipes/Left", "right_swipe": "Swipes/Right"},
            {"type": "LevelSelection", "All_Animators": notes},
            {"type": "SelectionObj", "GroundPanel": "Canvas/GroundPanel", "GroundPanel1": "Canvas/GroundPanel1",
             "MovingBtn": "Canvas/Carousel/Content"}], [
            obj("Content", rect((100, 760), (0, 0)), None, [sub_panel(i) for i in range(n)])]),
        obj("Prev", rect((160, 160), (130, -10), (0, 0.5)), [image("#FFFFFF", "menus_arrow_left", raycast=True),
                                                            {"type": "Button"}]),
        obj("Next", rect((160, 160), (-130, -10), (1, 0.5)), [image("#FFFFFF", "menus_arrow_right", raycast=True),
                                                             {"type": "Button"}]),
        obj("Bottom", rect((900, 60), (0, 60), (0.5, 0)), None, [obj("Pagination", rect((900, 60)), None, dots)]),
        obj("Home", rect((170, 170), (120, -110), (0, 1), pivot=(0.5, 1)), [
            image("#FFFFFF", "menus_home", raycast=True),
            button(bind("Canvas/Home", "Scene_Assiatnt.OnCheckLoadScene")),
            {"type": "Scene_Assiatnt", "Scene": "SelectionScreenWithCards", "eventName": "Home"}]),
        obj("BlackImage", stretch(), [image("#1B2A4A")]),
    ]
    objects = [
        camera("#9BE3FF"),
        obj("EventSystem", None, [{"type": "EventSystem"}]),
        source("Music", "menus_music", 0.3, loop=True, play=True),
        obj("Voices", None, None, voices),
        obj("Swipes", None, None, [source("Left", "menus_whoosh_left", 0.6),
                                   source("Right", "menus_whoosh_right", 0.6)]),
        canvas("Canvas", ui),
        obj("Controller", None, [{"type": "SubSelection_Controller", "blackImage": "Canvas/BlackImage",
                                  "Home": "Canvas/Home"}, {"type": "SubSelection"}]),
    ]
    return {"objects": objects}


# ---------------------------------------------------------------------------------------------
# "New_SubSelection_MiniGames"


def game_tile(i):
    name, title = GAMES[i], GAME_LABELS[i]
    me = "Canvas/Games/Grid/%s" % name
    col, row = i % 6, i // 6
    return obj(name, rect((230, 230), (-655 + col * 262, 260 - row * 350)), [
        image(GAME_COLOURS[i], "menus_tile", raycast=True),
        button(bind(me, "Scene_Assiatnt.GotoSubScene", i), bind(me, "Scene_Assiatnt.OnCheckLoadScene")),
        {"type": "Scene_Assiatnt", "Scene": "MiniGames", "eventName": name}], [
        obj("Face", rect((150, 150), (0, 12)), [image("#FFFFFF", "menus_game_" + name)]),
        obj("Name", rect((262, 70), (0, -152)), [text(title, fit(title, 42, 34, 9), "#3B3F5C", wrap=False)])])


def mini_games():
    ui = [
        obj("Sky", stretch(), [image("#FFFFFF", "menus_sea")]),
        obj("Hills", rect((4400, 360), (0, -460)), None, [
            obj("Near%d" % k, rect((1800, 520), (k * 1400 - 1400, 0)), [image("#FFFFFF", "menus_hills")])
            for k in range(3)]),
        obj("GameText", rect((1000, 130), (0, 0), (0.5, 1), pivot=(0.5, 1)), [text("Games", 110, "#FFFFFF")]),
        obj("Games", rect((0, 720), (0, 0), (0, 0), (1, 0)), [
            image("#FFFFFF00", raycast=True),
            {"type": "ScrollRect", "content": "Canvas/Games/Grid", "horizontal": False, "vertical": False}], [
            obj("Grid", rect((1800, 720)), None, [game_tile(i) for i in range(len(GAMES))])]),
        obj("Home", rect((170, 170), (120, 0), (0, 1), pivot=(0.5, 1)), [
            image("#FFFFFF", "menus_home", raycast=True),
            button(bind("Canvas/Home", "Scene_Assiatnt.OnCheckLoadScene")),
            {"type": "Scene_Assiatnt", "Scene": "SelectionScreenWithCards", "eventName": "Home"}]),
        obj("AdPanel", rect((600, 200), (0, 0)), [image("#FFFFFF")], [label("", 40, "#000000")]),
        obj("BlackImage", stretch(), [image("#1B2A4A")]),
    ]
    objects = [
        camera("#7FD6FF"),
        obj("EventSystem", None, [{"type": "EventSystem"}]),
        source("Music", "menus_music", 0.3, loop=True, play=True),
        canvas("Canvas", ui),
        {"template": "RateUs/RateUsPrompt"},
        obj("Controller", None, [
            {"type": "SubSelectionCard", "AdPanel": "Canvas/AdPanel", "Home": "Canvas/Home",
             "GameText": "Canvas/GameText", "ScrollRect": "Canvas/Games"},
            {"type": "SubSelection_Controller", "blackImage": "Canvas/BlackImage", "Home": "Canvas/Home"},
            {"type": "SubSelection"}]),
    ]
    return {"objects": objects}


def write(rel, data):
    path = os.path.join(ROOT, rel)
    with open(path, "w") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")
    print("wrote", os.path.normpath(path))


if __name__ == "__main__":
    write("assets/menus.json", assets())
    write("scenes/SelectionScreenWithCards.json", category_screen())
    write("scenes/New_SubSelection.json", sub_selection())
    write("scenes/New_SubSelection_MiniGames.json", mini_games())
