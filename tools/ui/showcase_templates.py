#!/usr/bin/env python3
"""Writes the templates of the framework showcase (bridgeherd --showcase).

  resources/showcase/hud.json     the panel opened from the resource folder: a title bar, the list
                                  container that the table's entries fill, and the page view of cards
  resources/showcase/entry.json   one entry of that list (a dynamic panel's template)
  bundles/content/ui/info.json    the panel opened from an asset bundle (ui/info.bundle): a note
                                  and the button that sets off an effect with a click

Usage: python3 tools/ui/showcase_templates.py [ASSETS]   (default: the repository's assets/)
The output is committed with this script.
"""

import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import ui_templates as ui  # noqa: E402

TOP, BOTTOM = (0.5, 1), (0.5, 0)


def hud():
    cards = [ui.node(f"card{i}", ui.rect((-750 + 500 * i, 0), (460, 230)), [ui.image(colour), ui.rounded(28)],
                     [ui.label("caption", caption, 34, box=(420, 80), outline=(ui.INK + "80", (0, -2)))])
             for i, (colour, caption) in enumerate([(ui.BLUE, "UIScrollPage"), (ui.GREEN, "drag a card"),
                                                    (ui.ORANGE, "it wraps around"), (ui.RED, "one toggle each")])]
    return ui.node("hud", ui.stretch(), [], [
        ui.node("bar", ui.rect((0, -40), (540, 80), TOP), [ui.image(ui.INK + "D0", raycast=False)], [
            ui.label("title", "Framework showcase", 34, box=(520, 70)),
        ]),
        ui.node("list", ui.rect((-135, -220), (250, 260), TOP), [ui.image("#FFFFFF30", raycast=False), ui.rounded(18)]),
        ui.node("cards", ui.rect((0, 230), (500, 250), BOTTOM), [ui.image("#FFFFFF20")], [
            ui.node("content", ui.rect((0, 0), (2000, 250)), [], cards),
        ]),
        ui.node("hint", ui.rect((0, 28), (520, 40), BOTTOM), [ui.text("W A S D walk, space jumps, F1: overlay", 20)]),
    ])


def entry():
    return ui.node("entry", ui.rect((0, 0), (230, 56), TOP, pivot=(0.5, 1)), [ui.image(ui.INK + "B0", raycast=False), ui.rounded(14)], [
        ui.label("text", "level", 16, box=(210, 50), align=ui.MIDDLE_LEFT),
    ])


def info():
    return ui.node("info", ui.rect((135, -220), (250, 260), TOP), [ui.image(ui.WHITE + "E0"), ui.rounded(18)], [
        ui.label("note", "from ui/info.bundle", 22, (0, 90), (240, 40), color=ui.INK),
        ui.label("status", "downloaded, opened", 20, (0, 50), (240, 40), color=ui.INK),
        ui.push_button("boom", (0, -60), (200, 100), ui.ORANGE_DARK, ui.ORANGE, "Boom!", 34),
    ])


def main(argv):
    if len(argv) > 2 or (len(argv) == 2 and argv[1] in ("-h", "--help")):
        print(__doc__)
        return 0 if len(argv) == 2 else 2
    if len(argv) == 2:
        ui.ASSETS = pathlib.Path(argv[1]).resolve()
    ui.write("resources/showcase/hud.json", hud())
    ui.write("resources/showcase/entry.json", entry())
    ui.write("bundles/content/ui/info.json", info())


if __name__ == "__main__":
    sys.exit(main(sys.argv))
