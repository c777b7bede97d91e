"""The settings screen ("settingPanel") for tools/ui/ui_templates.py, which calls setting_panel(ui)
with itself as `ui` and puts the result under the game canvas.

A dimmed backdrop that keeps taps from the play area, and the dialog "tweenPanel": a blue title,
one row each for sound and vibration, and a round close button on the dialog's corner. The three
buttons are push buttons in the game's style (ButtonSmash: the object's image is the dark base, its
first child the light face). On each switch's face, child 0 is the "on" image (green, knob right)
and child 1 the "off" image (grey, knob left); the screen shows exactly one of them.
"""

SWITCH_BASE = "#7F96B2"
SWITCH_OFF = "#B3C1D3"
RED_DARK = "#B8322F"


def switch(ui, name, position, size=(140, 80)):
    width, height = size
    face_height = height - 20
    knob = face_height - 14
    travel = width / 2 - knob / 2 - 8

    def state(state_name, colour, caption, caption_x, knob_x):
        return ui.node(state_name, ui.rect((0, 0), (width, face_height)), [ui.image(colour, raycast=False), ui.rounded(face_height // 2)], [
            # Dark ink: white on the light green or grey track would not stand out.
            ui.label("label", caption, 26, (caption_x, 0), (80, face_height), color=ui.INK),
            ui.node("knob", ui.rect((knob_x, 0), (knob, knob)), [ui.image(ui.WHITE, raycast=False), ui.circle()]),
        ])

    face = ui.node("face", ui.rect((0, 10), (width, face_height)), [ui.image("#EEF3F9"), ui.rounded(face_height // 2)], [
        state("on", ui.GREEN, "ON", -travel / 2, travel),
        state("off", SWITCH_OFF, "OFF", travel / 2, -travel),
    ])
    return ui.node(name, ui.rect(position, size), [
        ui.image(SWITCH_BASE), ui.rounded(height // 2),
        {"type": "Button", "fields": {"transition": ui.TRANSITION_NONE}},
    ], [face])


def sound_icon(ui):
    return [ui.label("note", "\u266b", 40, (-2, 2), (64, 64), color=ui.WHITE)]


def vibration_icon(ui):
    marks = []
    for side in (-1, 1):
        marks.append(ui.node("mark", ui.rect((side * 19, 0), (4, 18)), [ui.image(ui.WHITE, raycast=False), ui.rounded(2)]))
        marks.append(ui.node("mark", ui.rect((side * 26, 0), (4, 10)), [ui.image(ui.WHITE + "B0", raycast=False), ui.rounded(2)]))
    phone = ui.node("phone", ui.rect((0, 0), (24, 38)), [ui.image(ui.WHITE, raycast=False), ui.rounded(6)], [
        ui.node("screen", ui.rect((0, 2), (16, 26)), [ui.image(ui.ORANGE, raycast=False), ui.rounded(3)]),
    ])
    return [phone, *marks]


def row(ui, name, caption, y, tint, icon_colour, icon):
    return ui.node(name, ui.rect((0, y), (424, 104)), [ui.image(tint, raycast=False), ui.rounded(26)], [
        ui.node("icon", ui.rect((-162, 0), (64, 64)), [ui.image(icon_colour, raycast=False), ui.circle()], icon),
        ui.node("label", ui.rect((-120, 0), (160, 60), pivot=(0, 0.5)), [ui.text(caption, 28, ui.INK, ui.MIDDLE_LEFT)]),
    ])


def setting_panel(ui):
    card = 400
    dialog = ui.node("tweenPanel", ui.rect((0, 20), (484, card)), [], [
        ui.node("shadow", ui.rect((0, -12), (484, card)), [ui.image(ui.INK + "40", raycast=False), ui.rounded(40)]),
        ui.node("card", ui.rect((0, 0), (484, card)), [ui.image(ui.WHITE), ui.rounded(40)]),
        ui.node("title", ui.rect((0, 40), (300, 96), anchor=(0.5, 1), pivot=(0.5, 1)), [ui.image(ui.BLUE), ui.rounded(32)], [
            ui.node("Text", ui.rect((0, 0), (300, 96)), [ui.text("SETTINGS", 46, shadow=("#00000040", (0, -4)))]),
        ]),
        row(ui, "sound", "SOUND", 40, "#EAF4FF", ui.BLUE, sound_icon(ui)),
        row(ui, "vibrate", "VIBRATE", -84, "#FFF1DC", ui.ORANGE, vibration_icon(ui)),
        switch(ui, "soundBtn", (132, 40)),
        switch(ui, "vibrateBtn", (132, -84)),
        ui.push_button("closeBtn", (-24, -14), (84, 90), RED_DARK, ui.RED, "\u00d7", 60, anchor=(1, 1), radius=36),
    ])
    # The dimmed backdrop keeps taps from reaching the play area while the screen is up.
    return ui.node("settingPanel", ui.stretch(), [ui.image([0.04, 0.09, 0.2, 0.55])], [dialog])
