#!/usr/bin/env python3
"""make_content.py [ASSETS]: writes the build's 3D content into the asset folder (default: the
repository's assets/): the level pieces' templates, their materials, the animals' clips and
animator controllers, and the game scene (the loading scene is tools/ui's). Files of the same name are replaced;
nothing else is touched. The output is committed with the scripts, so a build needs no Python."""

import os
import sys

sys.dont_write_bytecode = True   # nothing but the content lands in the tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import animals  # noqa: E402
import geometry  # noqa: E402
import pieces  # noqa: E402
import scenes  # noqa: E402
from content import Writer  # noqa: E402


def main(argv):
    if len(argv) > 2 or (len(argv) == 2 and argv[1] in ("-h", "--help")):
        print(__doc__)
        return 0 if len(argv) == 2 else 2
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    assets = argv[1] if len(argv) == 2 else os.path.join(root, "assets")
    w = Writer(assets)
    w.template("cubePanel", pieces.cube_panel())
    w.template("bridge", pieces.laid_bridge())
    w.template("bridgered", pieces.red_bridge())
    w.template("annulusQuad", pieces.annulus_quad())
    w.template("rocks", pieces.rocks())
    w.template("plants", pieces.plants())
    w.template("successPanel", pieces.success_panel())
    w.template("animals", animals.animals())
    animals.write_motion(w)
    pieces.rock_materials(w)
    w.write("scenes/Game.json", scenes.game_scene())
    geometry.write_meshes(w)
    w.materials()
    print(f"make_content: wrote {len(w.written)} files under {assets}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
