#!/usr/bin/env python3
"""Writes the game's UI: the screens' part of the game scene and three templates.

  scenes/GameUI.json        the game canvas (tagged "UIManager") with its screens: the play area
                            that takes taps, the HUD and title screen, the result screen, the
                            settings placeholder and the black overlay; the event system rides on
                            the canvas object. Built before Game.json, whose Main looks for it.
  scenes/Loading.json       the loading scene in the title's style: the logo and a level bar that fills
  resources/textEffect.json the score pop-up ("GOOD!" / "PERFECT!" and the combo number)
  resources/confetti.json   a UI burst of confetti, restarted whenever it is activated
  resources/explosion.json  the fireworks over the success platform (world space)

Run from anywhere: python3 tools/ui/ui_templates.py [ASSETS] (default: the repository's assets/,
the same way as tools/content/make_content.py). The output is committed with this script.
The settings screen is its owner's: when tools/ui/setting_panel.py exists, its function
setting_panel(ui) builds the "settingPanel" object from this module's building blocks (ui is this
module); until then an empty, hidden placeholder stands in.
Canvas units follow a 540 x 960 portrait reference; every panel and button is an engine-drawn
rounded rectangle (ShapeImage), every label DejaVu Sans Bold (the engine's default font).
"""

import importlib
import json
import pathlib
import sys

ASSETS = pathlib.Path(__file__).resolve().parents[2] / "assets"

# --- Palette -----------------------------------------------------------------------------------

INK = "#1E3A5F"            # navy for text on light panels and outlines
WHITE = "#FFFFFF"
GREEN, GREEN_DARK = "#5BD46A", "#2E9E48"
BLUE, BLUE_DARK = "#4FA3F7", "#2A6FC4"
ORANGE, ORANGE_DARK = "#FFA53D", "#D9731A"
RED = "#F0524F"
SKY = "#7CC8FF"
FILL = [0.41, 0.9, 0.98, 1]  # the progress bar's light cyan

# Enumerations as the engine stores them.
MIDDLE_LEFT, MIDDLE_CENTER, MIDDLE_RIGHT = 3, 4, 5
OVERFLOW = 1
TRANSITION_NONE = 0
SCALE_WITH_SCREEN, EXPAND = 1, 1
CIRCLE = 1
UI_SPACE, CONE = 1, 1


# --- Building blocks ---------------------------------------------------------------------------

def rect(position=(0, 0), size=(100, 100), anchor=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), rotation=None):
    fields = {"anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor), "pivot": list(pivot),
              "anchoredPosition": list(position), "sizeDelta": list(size)}
    if rotation:
        fields["localRotation"] = {"euler": [0, 0, rotation]}
    return {"type": "RectTransform", "fields": fields}


def stretch():
    return rect(size=(0, 0), anchor=(0, 0), anchor_max=(1, 1))


def node(name, transform, components=(), children=(), active=True, tag=None):
    obj = {"name": name}
    if tag:
        obj["tag"] = tag
    if not active:
        obj["active"] = False
    obj["components"] = [transform, *components]
    if children:
        obj["children"] = list(children)
    return obj


def image(color, raycast=True):
    return {"type": "Image", "fields": {"color": color, "raycastTarget": raycast}}


def rounded(radius):
    return {"type": "ShapeImage", "fields": {"radius": radius}}


def circle():
    return {"type": "ShapeImage", "fields": {"shape": CIRCLE}}


def text(value, size, color=WHITE, align=MIDDLE_CENTER, outline=None, shadow=None):
    fields = {"text": value, "fontSize": size, "color": color, "alignment": align,
              "horizontalOverflow": OVERFLOW, "raycastTarget": False}
    if outline:
        fields.update({"outline": True, "outlineColor": outline[0], "outlineDistance": list(outline[1])})
    if shadow:
        fields.update({"shadow": True, "shadowColor": shadow[0], "shadowDistance": list(shadow[1])})
    return {"type": "Text", "fields": fields}


def label(name, value, size, position=(0, 0), box=(400, 60), **style):
    return node(name, rect(position, box), [text(value, size, **style)])


def push_button(name, position, size, base, face, caption, caption_size, anchor=(0.5, 0.5), radius=36):
    """A ButtonSmash button: the object's own image is the dark base, its first child the light face,
    resting 10 units up and sunk to 5 while pressed, so the base shows below it as a thick edge."""
    width, height = size
    caption_node = label("label", caption, caption_size, box=(width, height - 20),
                         outline=("#00000040", (0, -3)))
    face_node = node("face", rect((0, 10), (width, height - 20)), [image(face), rounded(radius)], [caption_node])
    return node(name, rect(position, size, anchor), [
        image(base), rounded(radius),
        {"type": "Button", "fields": {"transition": TRANSITION_NONE}},
    ], [face_node])


# --- The game canvas ---------------------------------------------------------------------------

def play_area():
    # Under everything else: presses that no button takes are taps of the game.
    return node("playArea", stretch(), [image([1, 1, 1, 0]), {"type": "ControlHandler"}])


def level_panel():
    fill = node("levelFill", rect((0, 0), (0, 60.5), anchor=(0, 0.5), pivot=(0, 0.5)),
                [image(FILL, raycast=False), rounded(30)])
    return node("levelPanel", rect((0, -200), (520, 150), anchor=(0.5, 1)), [], [
        label("levelText", "LEVEL 1", 44, (0, 38), (500, 60), outline=(INK + "90", (2, -2))),
        node("barFrame", rect((0, -30), (514, 74)), [image(WHITE + "E6", raycast=False), rounded(37)]),
        node("mask", rect((0, -30), (500, 60.5)), [image("#2B5F96A0", raycast=False), rounded(30), {"type": "RectMask2D"}],
             [fill]),
    ])


def emblem():
    """A sky disc in a white ring, two platforms turned by 45 degrees and the red bridge between them."""
    def diamond(name, position, size):
        return node(name, rect(position, (size, size), rotation=45), [image(GREEN, raycast=False), rounded(8)], [
            node("top", rect((0, 0), (size - 12, size - 12)), [image("#8BE68F", raycast=False), rounded(6)])])

    return node("emblem", rect((0, 95), (150, 150)), [image(WHITE, raycast=False), circle()], [
        node("sky", rect((0, 0), (132, 132)), [image(SKY, raycast=False), circle()]),
        node("water", rect((0, -34), (96, 20)), [image("#4AA8E8", raycast=False), rounded(10)]),
        diamond("platformA", (-34, -20), 40),
        diamond("platformB", (36, 14), 34),
        node("bridge", rect((1, -3), (70, 14), rotation=27), [image(RED, raycast=False), rounded(7)]),
        node("sun", rect((34, 42), (26, 26)), [image("#FFE45C", raycast=False), circle()]),
    ])


def logo():
    # Below the level bar of the title state (its frame ends 193 units under the top edge).
    return node("logo", rect((0, 20), (520, 330)), [{"type": "CanvasGroup", "fields": {"blocksRaycasts": False}}], [
        emblem(),
        label("title", "Bridge Herd", 68, (0, -40), (540, 100),
              outline=(INK + "B0", (3, -3)), shadow=(INK + "50", (0, -7))),
        label("hint", "TAP TO LAY THE BRIDGE", 24, (0, -108), (520, 40), color=WHITE + "E6",
              outline=(INK + "70", (1.5, -1.5))),
    ])


def interface_panel():
    return node("interfacePanel", stretch(), [], [
        level_panel(),
        logo(),
        push_button("topBtn", (0, 230), (300, 116), GREEN_DARK, GREEN, "START", 50, anchor=(0.5, 0)),
        push_button("settingBtn", (-60, -62), (88, 92), BLUE_DARK, BLUE, "\u2699", 50, anchor=(1, 1), radius=26),
        # An opaque outline, so the announcement reads over the sea and over white pieces alike; while
        # it fades in and out the outline shows through its letters, which turn grey for a moment.
        node("goText", rect((0, 120), (540, 150)), [text("GO!", 76, outline=(INK, (3, -3)))]),
    ])


def score_row(name, caption, y, tint, count_color):
    return node(name, rect((0, y), (380, 72), anchor=(0.5, 1)), [image(tint, raycast=False), rounded(22)], [
        node("label", rect((24, 0), (240, 60), anchor=(0, 0.5), pivot=(0, 0.5)), [text(caption, 30, INK, MIDDLE_LEFT)]),
        node("count", rect((-24, 0), (140, 60), anchor=(1, 0.5), pivot=(1, 0.5)), [text("0", 44, count_color, MIDDLE_RIGHT)]),
    ])


def result_panel():
    card = 560
    dialog = node("tweenPanel", rect((0, 10), (440, card)), [], [
        node("shadow", rect((0, -12), (440, card)), [image(INK + "40", raycast=False), rounded(40)]),
        node("card", rect((0, 0), (440, card)), [image(WHITE), rounded(40)]),
        node("topPanel", rect((0, 40), (380, 104), anchor=(0.5, 1), pivot=(0.5, 1)), [image([0.28, 0.57, 0.92, 1]), rounded(32)], [
            node("Text", rect((0, 0), (380, 104)), [text("SUCCESS", 54, shadow=("#00000040", (0, -4)))]),
        ]),
        node("levelCount", rect((0, -104), (400, 60), anchor=(0.5, 1)), [text("LEVEL 1", 40, INK)]),
        score_row("comb", "BEST COMBO", -182, "#FFF1DC", "#FF8A1F"),
        score_row("good", "GOOD", -266, "#E6F8E8", "#2FAE47"),
        score_row("perfect", "PERFECT", -350, "#FDE8F5", "#EE4FAE"),
        push_button("nextBtn", (0, 76), (300, 110), BLUE_DARK, BLUE, "NEXT", 48, anchor=(0.5, 0)),
        push_button("restartBtn", (0, 76), (300, 110), ORANGE_DARK, ORANGE, "RETRY", 48, anchor=(0.5, 0)),
    ])
    # The dimmed backdrop also keeps taps from reaching the play area while the screen is up.
    return node("resultPanel", stretch(), [image([0.04, 0.09, 0.2, 0.55])], [dialog])


def setting_panel():
    here = pathlib.Path(__file__).resolve().parent
    if not (here / "setting_panel.py").exists():
        return node("settingPanel", stretch(), [], active=False)
    sys.path.insert(0, str(here))
    return importlib.import_module("setting_panel").setting_panel(sys.modules[__name__])


def ui_root():
    return node("UIRoot", rect(size=(540, 960)), [
        {"type": "Canvas", "fields": {"renderMode": 0, "sortingOrder": 0}},
        {"type": "CanvasScaler", "fields": {"uiScaleMode": SCALE_WITH_SCREEN, "referenceResolution": [540, 960],
                                            "screenMatchMode": EXPAND}},
        {"type": "GraphicRaycaster"},
        {"type": "EventSystem"},
    ], [
        play_area(),
        interface_panel(),
        result_panel(),
        setting_panel(),
        node("black", stretch(), [image([0, 0, 0, 1])]),
    ], tag="UIManager")


# --- Pop-up and effects ------------------------------------------------------------------------

def text_effect():
    return node("textEffect", rect((0, 0), (380, 180)), [
        {"type": "CanvasGroup", "fields": {"interactable": False, "blocksRaycasts": False}},
        {"type": "textEffect"},
    ], [
        # Opaque outlines: a pop-up rises over the sea, the platforms and the goal gate's red and white.
        label("0", "GOOD!", 64, (0, 28), (380, 84), outline=(INK, (3, -3)), shadow=(INK + "40", (0, -6))),
        label("1", "1", 46, (0, -44), (200, 60), color="#FFE45C", outline=(INK, (4, -4))),   # small: a wider rim
    ])


CONFETTI_COLOURS = [[1, 0.36, 0.42, 1], [1, 0.8, 0.2, 1], [0.36, 0.85, 0.45, 1], [0.3, 0.67, 1, 1],
                    [0.75, 0.45, 1, 1], [1, 0.55, 0.85, 1]]


def confetti():
    system = {"type": "ParticleSystem", "fields": {
        # Bursts cannot be written in files yet: a very short, dense emission stands in for one.
        "space": UI_SPACE, "duration": 0.05, "loop": False, "playOnAwake": True,
        "rateOverTime": 1400, "maxParticles": 100,
        "startLifetime": [1.6, 2.4], "startSpeed": [420, 900], "startSize": [12, 20],
        "startRotation": [0, 360], "angularVelocity": [-400, 400], "palette": CONFETTI_COLOURS,
        "shape": CONE, "spreadAngle": 70, "radius": 12, "gravity": 1100, "drag": 1.6,
        "colorOverLifeStart": [1, 1, 1, 1], "colorOverLifeEnd": [1, 1, 1, 0],
        "sizeOverLifeStart": 1.0, "sizeOverLifeEnd": 0.8}}
    return node("confetti", rect((0, 0), (10, 10)), [system, {"type": "UIParticleRenderer"}])


FIREWORK_COLOURS = [[1, 0.35, 0.4, 1], [1, 0.78, 0.2, 1], [0.4, 0.9, 0.5, 1], [0.35, 0.7, 1, 1], [1, 0.5, 0.9, 1]]


def explosion():
    def burst(count, speed, size, life, palette, delay=0.0):
        return {"type": "ParticleSystem", "fields": {
            "duration": 0.05, "loop": False, "playOnAwake": True, "startDelay": delay,
            "rateOverTime": count * 20, "maxParticles": count,
            "startLifetime": life, "startSpeed": speed, "startSize": size, "palette": palette,
            "shape": 0, "gravity": 3.0, "drag": 1.1,
            "colorOverLifeStart": [1, 1, 1, 1], "colorOverLifeEnd": [1, 1, 1, 0],
            "sizeOverLifeStart": 1.0, "sizeOverLifeEnd": 0.4}}

    return node("explosion", {"type": "Transform"}, [burst(120, [8, 13], [0.16, 0.26], [1.2, 2.0], FIREWORK_COLOURS)], [
        node("sparkle", {"type": "Transform"}, [burst(50, [4, 8], [0.08, 0.14], [0.8, 1.4], [[1, 1, 0.85, 1], [1, 0.95, 0.6, 1]],
                                                       delay=0.08)]),
    ])


# --- The loading scene -------------------------------------------------------------------------

def screen_rect(anchor_min, anchor_max, position=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    """A rect as the scene tool writes it (its fields in the scene's own order)."""
    return {"type": "RectTransform", "fields": {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
                                                 "anchoredPosition": list(position), "sizeDelta": list(size),
                                                 "pivot": list(pivot)}}


def loading_scene():
    """The loading screen in the title's style: sky and sea, the logo with the title's subtitle, and
    the level bar's look filling with the load (LoadingScreen drives the fill)."""
    logo_parts = logo()["children"]
    fill = node("fill", screen_rect((0, 0), (0, 1), pivot=(0, 0.5)), [image(FILL, raycast=False), rounded(16)])
    groove = node("groove", screen_rect((0.5, 0.5), (0.5, 0.5), size=(362, 32)),
                  [image("#2B5F96A0", raycast=False), rounded(16), {"type": "RectMask2D"}], [fill])
    caption = {"type": "Text", "fields": {"text": "LOADING", "fontSize": 22, "alignment": MIDDLE_CENTER, "color": WHITE + "E6",
                                          "horizontalOverflow": OVERFLOW, "outline": True, "outlineColor": INK + "70",
                                          "outlineDistance": [1.5, -1.5]}}
    canvas = node("LoadingCanvas", screen_rect((0, 0), (0, 0)), [
        {"type": "Canvas"},
        {"type": "CanvasScaler", "fields": {"uiScaleMode": SCALE_WITH_SCREEN, "referenceResolution": [540, 960],
                                            "matchWidthOrHeight": 0.5}},
    ], [
        node("sky", screen_rect((0, 0), (1, 1)), [image("#5DB7EA", raycast=False)]),
        node("sea", screen_rect((0, 0), (1, 0.42)), [image("#2F8FD0", raycast=False)]),
        node("logo", screen_rect((0.5, 0.5), (0.5, 0.5), (0, 90), (520, 330)), [], logo_parts),
        node("bar", screen_rect((0.5, 0.3), (0.5, 0.3), size=(374, 44)), [image(WHITE + "E6", raycast=False), rounded(22)],
             [groove]),
        node("label", screen_rect((0.5, 0.3), (0.5, 0.3), (0, -50), (360, 30)), [caption]),
    ])
    camera = {"name": "Main Camera", "tag": "MainCamera",
              "components": [{"type": "Camera", "fields": {"clearFlags": 1, "backgroundColor": "#5DB7EA"}}]}
    loader = {"name": "Loader", "components": [
        {"type": "LoadScene"},
        {"type": "LoadingScreen", "fields": {"fill": {"ref": "LoadingCanvas/bar/groove/fill", "component": "RectTransform"}}},
    ]}
    return {"objects": [camera, canvas, loader]}


def write(relative, content):
    path = ASSETS / relative
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(content, indent=1, ensure_ascii=False) + "\n", encoding="utf-8")
    print("wrote", path.relative_to(ASSETS.parent))


def main(argv):
    global ASSETS
    if len(argv) > 2 or (len(argv) == 2 and argv[1] in ("-h", "--help")):
        print(__doc__)
        return 0 if len(argv) == 2 else 2
    if len(argv) == 2:
        ASSETS = pathlib.Path(argv[1]).resolve()
    write("scenes/GameUI.json", {"objects": [ui_root()]})
    write("scenes/Loading.json", loading_scene())
    write("resources/textEffect.json", text_effect())
    write("resources/confetti.json", confetti())
    write("resources/explosion.json", explosion())


if __name__ == "__main__":
    sys.exit(main(sys.argv))
