"""The twenty-two animals of the herd, built from the engine's primitives, and the clips and
animator controllers that make them idle, look around, hop and run.

Each variant is one child of the "animals" template, in this order (the game's Idle2 is for
variants 6 and above):
   0 sheep     1 pig       2 cow       3 chick     4 duck      5 cat
   6 dog       7 bear      8 fox       9 panda    10 penguin  11 frog
  12 rabbit   13 mouse    14 lion     15 tiger    16 elephant 17 horse
  18 koala    19 raccoon  20 owl      21 parrot

An animal stands with its feet at its origin and faces +z, about 1.3 units tall: the herd walks
on path points 1.7 apart and the success platform's places are 1.25 apart. Every variant has
"body" and "body/head"; four-legged ones have "legFL", "legFR", "legBL", "legBR" (each pivoting at
its hip), birds "legL", "legR" and "body/wingL", "body/wingR" — the paths the clips move.
"""

from content import Node, ball, box, cone, curve, cylinder, group, material, mirrored
from geometry import merged

# --- Palette ------------------------------------------------------------------------------------------

for name, colour in {
    "wool": "#F8F4EA", "black": "#2B2B34", "pink": "#FFB7C8", "pinkDeep": "#F2879F", "hide": "#FFFFFF",
    "spot": "#34343C", "muzzle": "#FFC9D2", "cream": "#FFF0D2", "chick": "#FFD83A", "beak": "#FF9A1F",
    "duck": "#FBFBF7", "ginger": "#FF9C42", "gingerLight": "#FFD9AE", "tan": "#E9BB7C", "brown": "#95603A",
    "bear": "#9C643A", "bearLight": "#DDAA78", "fox": "#FF7A2C", "pandaWhite": "#F7F7F3", "penguin": "#323743",
    "frog": "#6ED65B", "frogBelly": "#D7F4A4", "bunny": "#F5F2EE", "earPink": "#FFADBE", "mouse": "#B9BFC9",
    "lion": "#F6C246", "mane": "#BA6530", "tiger": "#FF8B2D", "elephant": "#A2ABB8", "tusk": "#FFF7E4",
    "horse": "#A9673B", "maneDark": "#573420", "koala": "#A8AFB8", "raccoon": "#8F959E", "owl": "#A5754C",
    "owlLight": "#EACB9F", "parrot": "#F0433A", "parrotBlue": "#3F8FF2", "parrotYellow": "#FFD43A",
    "eye": "#1C1C23", "glint": "#FFFFFF", "nose": "#2D2226", "hoof": "#5B4434", "gold": "#FFC93C",
}.items():
    material(name, colour)


# --- Builders -------------------------------------------------------------------------------------------

def eyes(y, z, apart, size=0.075, mat="eye"):
    """A pair of eyes on a face at height y, depth z, each with a glint."""
    parts = []
    for s, side in ((-1, "L"), (1, "R")):
        parts.append(box("eye" + side, mat, (s * apart, y, z), (size, size * 1.2, 0.03)))
        parts.append(box("glint" + side, "glint", (s * apart + 0.015, y + 0.022, z + 0.016), (0.025, 0.025, 0.01)))
    return parts


def quadruped(species, body, head, legs, extra_body=(), extra_head=(), leg_mat=None, hooves=None):
    """body: (material, size (w, h, l), height of its centre, "box" or "ball");
    head: (material, size, centre (y, z), "box" or "ball"); legs: (length, thickness, spread x, spread z)."""
    body_mat, (bw, bh, bl), by, body_shape = body
    head_mat, hs, (hy, hz), head_shape = head
    length, thick, spread_x, spread_z = legs
    make = box if body_shape == "box" else ball
    torso = make("torso", body_mat, (0, by, 0), (bw, bh, bl))
    make_head = box if head_shape == "box" else ball
    head_size = hs if isinstance(hs, tuple) else (hs, hs, hs)
    path = f"meshes/animals/{species}"
    head_node = merged("head", path + "_head", [make_head("skull", head_mat, (0, 0, 0), head_size), *extra_head], pos=(0, hy, hz))
    body_node = merged("body", path + "_body", [torso, *extra_body], children=[head_node])
    pieces = [box("leg", leg_mat or body_mat, (0, -length / 2, 0), (thick, length, thick))]
    if hooves:
        pieces.append(box("hoof", hooves, (0, -length + 0.03, 0.01), (thick * 1.08, 0.06, thick * 1.1)))
    leg_nodes = [merged("leg" + key, path + "_leg", pieces, pos=(x, length, z))
                 for key, x, z in (("FL", -spread_x, spread_z), ("FR", spread_x, spread_z),
                                   ("BL", -spread_x, -spread_z), ("BR", spread_x, -spread_z))]
    return variant(species, "animals/quadruped", [body_node, *leg_nodes])


def bird(species, body, head, wings, legs_mat="beak", extra_body=(), extra_head=(), leg_length=0.16):
    """body: (material, size, height of its centre); head: (material, diameter, centre (y, z));
    wings: material of the wings."""
    body_mat, size, by = body
    head_mat, hd, (hy, hz) = head
    path = f"meshes/animals/{species}"
    wing_nodes = mirrored(lambda s, side: merged("wing" + side, path + "_wing" + side, [
        ball("feathers", wings, (s * 0.03, -0.08, 0), (0.1, 0.32, size[2] * 0.6), (0, 0, s * 12))],
        pos=(s * size[0] * 0.48, by + 0.05, -0.02)))
    head_node = merged("head", path + "_head", [ball("skull", head_mat, (0, 0, 0), hd), *extra_head], pos=(0, hy, hz))
    body_node = merged("body", path + "_body", [ball("torso", body_mat, (0, by, 0), size), *extra_body],
                       children=[*wing_nodes, head_node])
    leg_nodes = mirrored(lambda s, side: merged("leg" + side, path + "_leg", [
        cylinder("shin", legs_mat, (0, -leg_length / 2, 0), 0.028, leg_length),
        box("foot", legs_mat, (0, -leg_length + 0.015, 0.05), (0.13, 0.03, 0.16))], pos=(s * 0.11, leg_length, 0)))
    return variant(species, "animals/bird", [body_node, *leg_nodes])


# Models are drawn about one unit tall and shown a little larger, to read well from the camera.
MODEL_SCALE = 1.3


ORDER = ["sheep", "pig", "cow", "chick", "duck", "cat", "dog", "bear", "fox", "panda", "penguin",
         "frog", "rabbit", "mouse", "lion", "tiger", "elephant", "horse", "koala", "raccoon", "owl", "parrot"]


def variant(species, controller, children):
    """The species' child of the template: named by its index in ORDER, as the game counts them."""
    return Node(str(ORDER.index(species)), active=False, scale=(MODEL_SCALE,) * 3,
                components=[("Animator", {"controller": {"asset": controller}})], children=children)


# --- The herd -------------------------------------------------------------------------------------------

def sheep():
    fluff = [ball(f"fluff{i}", "wool", p, s) for i, (p, s) in enumerate([
        ((0, 0.62, 0), (0.72, 0.56, 0.86)), ((0.2, 0.72, 0.18), 0.42), ((-0.2, 0.72, 0.18), 0.42),
        ((0.2, 0.72, -0.2), 0.42), ((-0.2, 0.72, -0.2), 0.42), ((0, 0.86, 0), 0.44), ((0, 0.62, -0.42), 0.28)])]
    head = [*eyes(0.05, 0.15, 0.08), ball("tuft", "wool", (0, 0.17, -0.02), (0.3, 0.16, 0.26)),
            *mirrored(lambda s, side: box("ear" + side, "black", (s * 0.18, 0.04, -0.02), (0.16, 0.06, 0.09), (0, 0, s * -25)))]
    return quadruped("sheep", ("wool", (0.6, 0.5, 0.76), 0.62, "ball"), ("black", (0.28, 0.3, 0.3), (0.8, 0.45), "box"),
                     (0.36, 0.1, 0.18, 0.24), extra_body=fluff, extra_head=head, leg_mat="black")


def pig():
    head = [*eyes(0.06, 0.19, 0.1), box("snout", "pinkDeep", (0, -0.04, 0.22), (0.2, 0.14, 0.08)),
            *mirrored(lambda s, side: box("nostril" + side, "nose", (s * 0.045, -0.04, 0.262), (0.035, 0.05, 0.01))),
            *mirrored(lambda s, side: cone("ear" + side, "pinkDeep", (s * 0.13, 0.2, 0.02), 0.07, 0.14, (20, 0, s * -20)))]
    tail = [cylinder("tail", "pinkDeep", (0, 0.66, -0.42), 0.03, 0.14, (-50, 0, 0))]
    return quadruped("pig", ("pink", (0.62, 0.52, 0.8), 0.58, "box"), ("pink", (0.38, 0.36, 0.36), (0.74, 0.48), "box"),
                     (0.32, 0.13, 0.2, 0.26), extra_body=tail, extra_head=head)


def cow():
    spots = [box("spot0", "spot", (0.321, 0.68, 0.1), (0.02, 0.24, 0.3)), box("spot1", "spot", (-0.321, 0.6, -0.15), (0.02, 0.2, 0.26)),
             box("spot2", "spot", (0.1, 0.961, -0.2), (0.26, 0.02, 0.24)), box("udder", "muzzle", (0, 0.36, -0.12), (0.22, 0.08, 0.2)),
             cylinder("tail", "hide", (0, 0.62, -0.5), 0.03, 0.4, (25, 0, 0)), ball("tuft", "spot", (0, 0.44, -0.58), 0.09)]
    head = [*eyes(0.1, 0.19, 0.11), box("muzzle", "muzzle", (0, -0.07, 0.2), (0.34, 0.16, 0.1)),
            *mirrored(lambda s, side: box("nostril" + side, "nose", (s * 0.07, -0.06, 0.253), (0.04, 0.04, 0.01))),
            *mirrored(lambda s, side: cone("horn" + side, "cream", (s * 0.14, 0.25, -0.02), 0.045, 0.16, (0, 0, s * -30))),
            *mirrored(lambda s, side: box("ear" + side, "spot", (s * 0.25, 0.1, -0.04), (0.14, 0.07, 0.08))),
            box("patch", "spot", (0.09, 0.12, 0.186), (0.14, 0.12, 0.01))]
    return quadruped("cow", ("hide", (0.62, 0.56, 0.92), 0.68, "box"), ("hide", (0.4, 0.4, 0.36), (0.92, 0.52), "box"),
                     (0.42, 0.13, 0.2, 0.32), extra_body=spots, extra_head=head, hooves="hoof")


def chick():
    head = [*eyes(0.04, 0.16, 0.07, 0.06), cone("beak", "beak", (0, -0.03, 0.2), 0.05, 0.12, (90, 0, 0)),
            ball("crest", "chick", (0, 0.18, 0), (0.08, 0.14, 0.12))]
    return bird("chick", ("chick", (0.5, 0.46, 0.52), 0.42), ("chick", 0.34, (0.76, 0.12)), "chick", extra_head=head)


def duck():
    head = [*eyes(0.05, 0.14, 0.08, 0.06), box("bill", "beak", (0, -0.04, 0.22), (0.2, 0.06, 0.2))]
    tail = [cone("tail", "duck", (0, 0.52, -0.32), 0.08, 0.2, (-60, 0, 0))]
    return bird("duck", ("duck", (0.46, 0.42, 0.64), 0.4), ("duck", 0.32, (0.8, 0.18)), "duck", extra_body=tail, extra_head=head)


def cat():
    head = [*eyes(0.05, 0.17, 0.09), box("muzzle", "gingerLight", (0, -0.06, 0.17), (0.2, 0.1, 0.04)),
            box("nose", "pinkDeep", (0, -0.02, 0.195), (0.05, 0.035, 0.01)),
            *mirrored(lambda s, side: cone("ear" + side, "ginger", (s * 0.11, 0.2, 0), 0.07, 0.16, (0, 0, s * -12))),
            *mirrored(lambda s, side: box("whisker" + side, "hide", (s * 0.16, -0.05, 0.18), (0.14, 0.01, 0.01)))]
    body = [cylinder("tail", "ginger", (0, 0.72, -0.34), 0.045, 0.5, (-35, 0, 0)),
            box("stripe", "gingerLight", (0, 0.71, 0.05), (0.3, 0.02, 0.1))]
    return quadruped("cat", ("ginger", (0.36, 0.32, 0.62), 0.46, "box"), ("ginger", (0.34, 0.3, 0.32), (0.72, 0.36), "box"),
                     (0.3, 0.09, 0.12, 0.22), extra_body=body, extra_head=head)


def dog():
    head = [*eyes(0.06, 0.18, 0.09), box("snout", "cream", (0, -0.05, 0.22), (0.18, 0.13, 0.14)),
            box("nose", "nose", (0, -0.01, 0.295), (0.07, 0.05, 0.02)),
            *mirrored(lambda s, side: box("ear" + side, "brown", (s * 0.19, -0.02, -0.02), (0.06, 0.22, 0.14), (0, 0, s * 10))),
            box("tongue", "pinkDeep", (0, -0.12, 0.25), (0.06, 0.02, 0.06))]
    body = [cylinder("tail", "tan", (0, 0.66, -0.36), 0.04, 0.28, (-40, 0, 0)), box("collar", "parrot", (0, 0.72, 0.28), (0.36, 0.08, 0.06))]
    return quadruped("dog", ("tan", (0.4, 0.38, 0.66), 0.54, "box"), ("tan", (0.36, 0.34, 0.34), (0.86, 0.4), "box"),
                     (0.34, 0.11, 0.13, 0.23), extra_body=body, extra_head=head)


def bear():
    head = [*eyes(0.07, 0.19, 0.1), ball("muzzle", "bearLight", (0, -0.05, 0.17), (0.2, 0.16, 0.14)),
            box("nose", "nose", (0, -0.01, 0.24), (0.07, 0.05, 0.03)),
            *mirrored(lambda s, side: ball("ear" + side, "bear", (s * 0.15, 0.17, -0.02), 0.13))]
    body = [ball("belly", "bearLight", (0, 0.56, 0.24), (0.4, 0.4, 0.2))]
    return quadruped("bear", ("bear", (0.66, 0.6, 0.84), 0.62, "ball"), ("bear", 0.42, (0.96, 0.36), "ball"),
                     (0.32, 0.16, 0.19, 0.24), extra_body=body, extra_head=head)


def fox():
    head = [*eyes(0.05, 0.16, 0.09), box("cheeks", "hide", (0, -0.06, 0.1), (0.34, 0.1, 0.16)),
            box("snout", "hide", (0, -0.04, 0.22), (0.12, 0.09, 0.14)), box("nose", "nose", (0, -0.02, 0.295), (0.05, 0.04, 0.02)),
            *mirrored(lambda s, side: cone("ear" + side, "fox", (s * 0.11, 0.2, 0), 0.075, 0.2, (0, 0, s * -10))),
            *mirrored(lambda s, side: cone("tip" + side, "black", (s * 0.115, 0.29, 0), 0.03, 0.06, (0, 0, s * -10)))]
    body = [ball("tail", "fox", (0, 0.62, -0.46), (0.22, 0.22, 0.46), (-25, 0, 0)), ball("tailTip", "hide", (0, 0.74, -0.66), 0.14),
            box("chest", "hide", (0, 0.46, 0.3), (0.22, 0.2, 0.04))]
    return quadruped("fox", ("fox", (0.36, 0.32, 0.62), 0.5, "box"), ("fox", (0.34, 0.3, 0.3), (0.8, 0.36), "box"),
                     (0.34, 0.09, 0.12, 0.22), extra_body=body, extra_head=head, leg_mat="black")


def panda():
    head = [*mirrored(lambda s, side: ball("patch" + side, "black", (s * 0.1, 0.05, 0.17), (0.12, 0.14, 0.06))),
            *eyes(0.06, 0.2, 0.1, 0.05, "glint"),
            box("nose", "nose", (0, -0.04, 0.22), (0.07, 0.05, 0.03)),
            *mirrored(lambda s, side: ball("ear" + side, "black", (s * 0.16, 0.18, -0.02), 0.13))]
    body = [box("shoulders", "black", (0, 0.66, 0.22), (0.62, 0.32, 0.24))]
    return quadruped("panda", ("pandaWhite", (0.66, 0.58, 0.84), 0.62, "ball"), ("pandaWhite", 0.44, (0.98, 0.36), "ball"),
                     (0.32, 0.16, 0.19, 0.24), extra_body=body, extra_head=head, leg_mat="black")


def penguin():
    head = [*eyes(0.05, 0.15, 0.08, 0.06), cone("beak", "beak", (0, -0.03, 0.2), 0.045, 0.12, (90, 0, 0)),
            ball("face", "hide", (0, -0.01, 0.08), (0.24, 0.22, 0.16))]
    body = [ball("belly", "hide", (0, 0.44, 0.12), (0.4, 0.52, 0.3))]
    return bird("penguin", ("penguin", (0.5, 0.66, 0.46), 0.46), ("penguin", 0.34, (0.9, 0.05)), "penguin",
                extra_body=body, extra_head=head, leg_length=0.12)


def frog():
    head = [*mirrored(lambda s, side: group("eye" + side, pos=(s * 0.13, 0.16, 0.06), children=[
                ball("ball", "frog", (0, 0, 0), 0.18), ball("white", "hide", (0, 0.02, 0.06), (0.13, 0.13, 0.08)),
                ball("pupil", "eye", (0, 0.02, 0.1), (0.07, 0.08, 0.03))])),
            box("mouth", "pinkDeep", (0, -0.06, 0.185), (0.26, 0.025, 0.01))]
    body = [ball("belly", "frogBelly", (0, 0.3, 0.12), (0.42, 0.3, 0.36))]
    return quadruped("frog", ("frog", (0.6, 0.36, 0.62), 0.34, "ball"), ("frog", (0.5, 0.3, 0.36), (0.52, 0.26), "ball"),
                     (0.16, 0.12, 0.24, 0.18), extra_body=body, extra_head=head)


def rabbit():
    head = [*eyes(0.04, 0.15, 0.09, 0.065), ball("nose", "pinkDeep", (0, -0.04, 0.17), 0.05),
            *mirrored(lambda s, side: group("ear" + side, pos=(s * 0.08, 0.16, -0.02), euler=(-8, 0, s * -8), children=[
                box("ear", "bunny", (0, 0.18, 0), (0.09, 0.36, 0.05)), box("inner", "earPink", (0, 0.18, 0.027), (0.05, 0.28, 0.01))]))]
    body = [ball("tail", "hide", (0, 0.5, -0.3), 0.16)]
    return quadruped("rabbit", ("bunny", (0.42, 0.4, 0.56), 0.42, "ball"), ("bunny", 0.32, (0.7, 0.24), "ball"),
                     (0.24, 0.1, 0.12, 0.16), extra_body=body, extra_head=head)


def mouse():
    head = [*eyes(0.03, 0.12, 0.07, 0.06), ball("nose", "pinkDeep", (0, -0.03, 0.17), 0.05),
            *mirrored(lambda s, side: cylinder("ear" + side, "earPink", (s * 0.12, 0.12, -0.02), 0.09, 0.03, (90, 0, s * 10))),
            box("whiskers", "hide", (0, -0.04, 0.15), (0.32, 0.01, 0.01))]
    body = [cylinder("tail", "earPink", (0, 0.28, -0.42), 0.02, 0.46, (-70, 0, 0))]
    return quadruped("mouse", ("mouse", (0.4, 0.34, 0.56), 0.34, "ball"), ("mouse", (0.3, 0.28, 0.32), (0.5, 0.3), "ball"),
                     (0.16, 0.08, 0.12, 0.16), extra_body=body, extra_head=head, leg_mat="earPink")


def lion():
    head = [ball("mane", "mane", (0, 0.02, -0.06), (0.6, 0.6, 0.3)), *eyes(0.06, 0.2, 0.09),
            box("muzzle", "cream", (0, -0.06, 0.2), (0.2, 0.12, 0.06)), box("nose", "nose", (0, -0.02, 0.235), (0.07, 0.05, 0.02)),
            *mirrored(lambda s, side: ball("ear" + side, "lion", (s * 0.17, 0.18, 0), 0.1))]
    body = [cylinder("tail", "lion", (0, 0.6, -0.42), 0.035, 0.44, (30, 0, 0)), ball("tuft", "mane", (0, 0.44, -0.6), 0.12)]
    return quadruped("lion", ("lion", (0.44, 0.42, 0.72), 0.58, "box"), ("lion", (0.36, 0.36, 0.36), (0.9, 0.44), "box"),
                     (0.38, 0.12, 0.14, 0.26), extra_body=body, extra_head=head)


def tiger():
    stripes = [box(f"stripe{i}", "black", (0, 0.581 + 0.17, z), (0.46, 0.02, 0.06)) for i, z in enumerate([-0.2, 0.0, 0.2])]
    stripes += [box(f"side{i}{side}", "black", (s * 0.231, 0.63, z), (0.02, 0.2, 0.06)) for i, z in enumerate([-0.22, 0.02, 0.22])
                for s, side in ((-1, "L"), (1, "R"))]
    head = [*eyes(0.06, 0.19, 0.09), box("muzzle", "hide", (0, -0.07, 0.19), (0.24, 0.12, 0.06)),
            box("nose", "pinkDeep", (0, -0.02, 0.225), (0.06, 0.04, 0.02)),
            box("brow", "black", (0, 0.15, 0.185), (0.08, 0.06, 0.01)),
            *mirrored(lambda s, side: ball("ear" + side, "tiger", (s * 0.15, 0.18, 0), 0.1))]
    body = [*stripes, cylinder("tail", "tiger", (0, 0.66, -0.44), 0.035, 0.46, (-35, 0, 0))]
    return quadruped("tiger", ("tiger", (0.44, 0.34, 0.72), 0.58, "box"), ("tiger", (0.36, 0.36, 0.36), (0.86, 0.44), "box"),
                     (0.4, 0.12, 0.14, 0.26), extra_body=body, extra_head=head)


def elephant():
    head = [*eyes(0.06, 0.21, 0.12, 0.06),
            *mirrored(lambda s, side: box("ear" + side, "elephant", (s * 0.3, 0.0, -0.04), (0.26, 0.36, 0.04), (0, s * 25, 0))),
            *mirrored(lambda s, side: box("earIn" + side, "earPink", (s * 0.28, 0.0, -0.015), (0.18, 0.26, 0.01), (0, s * 25, 0))),
            cylinder("trunk", "elephant", (0, -0.16, 0.25), 0.065, 0.34, (-20, 0, 0)),
            *mirrored(lambda s, side: cone("tusk" + side, "tusk", (s * 0.1, -0.14, 0.24), 0.035, 0.16, (70, 0, 0)))]
    body = [cylinder("tail", "elephant", (0, 0.62, -0.5), 0.025, 0.3, (20, 0, 0))]
    return quadruped("elephant", ("elephant", (0.7, 0.6, 0.9), 0.7, "box"), ("elephant", (0.46, 0.44, 0.4), (0.92, 0.5), "box"),
                     (0.42, 0.2, 0.2, 0.28), extra_body=body, extra_head=head)


def horse():
    head = [*eyes(0.05, 0.1, 0.1, 0.065), box("snout", "cream", (0, -0.14, 0.12), (0.2, 0.14, 0.16)),
            *mirrored(lambda s, side: box("nostril" + side, "nose", (s * 0.05, -0.12, 0.205), (0.03, 0.03, 0.01))),
            *mirrored(lambda s, side: cone("ear" + side, "horse", (s * 0.08, 0.2, -0.04), 0.045, 0.14)),
            box("forelock", "maneDark", (0, 0.16, 0.02), (0.08, 0.1, 0.16))]
    body = [box("mane", "maneDark", (0, 0.9, 0.26), (0.08, 0.36, 0.1), (30, 0, 0)),
            box("neck", "horse", (0, 0.86, 0.36), (0.2, 0.36, 0.2), (30, 0, 0)),
            box("tail", "maneDark", (0, 0.64, -0.46), (0.08, 0.34, 0.1), (20, 0, 0))]
    return quadruped("horse", ("horse", (0.4, 0.38, 0.82), 0.72, "box"), ("horse", (0.24, 0.26, 0.38), (1.02, 0.5), "box"),
                     (0.54, 0.11, 0.13, 0.3), extra_body=body, extra_head=head, hooves="maneDark")


def koala():
    head = [*eyes(0.04, 0.2, 0.1), ball("nose", "nose", (0, -0.04, 0.21), (0.1, 0.13, 0.08)),
            *mirrored(lambda s, side: ball("ear" + side, "koala", (s * 0.22, 0.12, -0.02), (0.22, 0.22, 0.1))),
            *mirrored(lambda s, side: ball("earIn" + side, "hide", (s * 0.22, 0.12, 0.03), (0.14, 0.14, 0.02)))]
    body = [ball("belly", "hide", (0, 0.5, 0.22), (0.3, 0.32, 0.14))]
    return quadruped("koala", ("koala", (0.5, 0.48, 0.6), 0.52, "ball"), ("koala", 0.42, (0.86, 0.28), "ball"),
                     (0.28, 0.13, 0.14, 0.18), extra_body=body, extra_head=head)


def raccoon():
    head = [box("mask", "black", (0, 0.04, 0.165), (0.32, 0.1, 0.02)), *eyes(0.045, 0.18, 0.08, 0.055, "glint"),
            box("snout", "hide", (0, -0.05, 0.2), (0.14, 0.09, 0.1)), box("nose", "nose", (0, -0.03, 0.255), (0.05, 0.04, 0.02)),
            *mirrored(lambda s, side: cone("ear" + side, "raccoon", (s * 0.12, 0.18, 0), 0.06, 0.12))]
    rings = [cylinder(f"tail{i}", "black" if i % 2 else "raccoon", (0, 0.62 + 0.08 * i, -0.36 - 0.09 * i), 0.07, 0.11, (-45, 0, 0))
             for i in range(4)]
    return quadruped("raccoon", ("raccoon", (0.42, 0.36, 0.64), 0.48, "box"), ("raccoon", (0.34, 0.3, 0.32), (0.78, 0.38), "box"),
                     (0.3, 0.1, 0.13, 0.22), extra_body=rings, extra_head=head, leg_mat="black")


def owl():
    head = [*mirrored(lambda s, side: cylinder("disc" + side, "owlLight", (s * 0.09, 0.02, 0.15), 0.085, 0.03, (90, 0, 0))),
            *mirrored(lambda s, side: cylinder("pupil" + side, "eye", (s * 0.09, 0.02, 0.17), 0.04, 0.02, (90, 0, 0))),
            cone("beak", "beak", (0, -0.07, 0.18), 0.035, 0.08, (150, 0, 0)),
            *mirrored(lambda s, side: cone("tuft" + side, "owl", (s * 0.12, 0.19, 0), 0.05, 0.14, (0, 0, s * -18)))]
    body = [ball("belly", "owlLight", (0, 0.42, 0.13), (0.34, 0.44, 0.22))]
    return bird("owl", ("owl", (0.5, 0.6, 0.46), 0.44), ("owl", 0.42, (0.88, 0.04)), "owl", extra_body=body, extra_head=head, leg_length=0.12)


def parrot():
    head = [*eyes(0.05, 0.15, 0.09, 0.06), ball("cheek", "hide", (0, 0.0, 0.1), (0.26, 0.16, 0.12)),
            box("beak", "black", (0, -0.04, 0.19), (0.08, 0.12, 0.08), (20, 0, 0)),
            ball("crest", "parrotYellow", (0, 0.18, -0.04), (0.08, 0.16, 0.12))]
    body = [box("tail", "parrotBlue", (0, 0.36, -0.3), (0.14, 0.04, 0.34), (-35, 0, 0)),
            ball("chest", "parrotYellow", (0, 0.44, 0.14), (0.24, 0.22, 0.12))]
    return bird("parrot", ("parrot", (0.42, 0.5, 0.46), 0.48), ("parrot", 0.32, (0.86, 0.1)), "parrotBlue", legs_mat="black",
                extra_body=body, extra_head=head)


SPECIES = [sheep, pig, cow, chick, duck, cat, dog, bear, fox, panda, penguin,
           frog, rabbit, mouse, lion, tiger, elephant, horse, koala, raccoon, owl, parrot]


def animals():
    variants = [make() for make in SPECIES]
    assert len(variants) == 22 and [v.name for v in variants] == [str(i) for i in range(22)]
    # Thrown off when a level fails: a force of 800 for one physics step gives 2 kg 8 m/s upward.
    body = ("Rigidbody", {"useGravity": False, "mass": 2, "maxAngularVelocity": 14})
    return Node("animals", components=[("animals", {}), body], children=variants)


# --- Motion ------------------------------------------------------------------------------------------------

REST = {"position": (0, 0, 0), "euler": (0, 0, 0), "scale": (1, 1, 1)}


def still(path, prop, value, length):
    return curve(path, prop, [(0, value), (length, value)])


def clip(length, wrap, moving, rest_channels):
    """A clip with the given moving curves; every other channel of the body plan is held at rest,
    so a state that follows another never keeps a pose the last one left behind."""
    moved = {(c["path"], c["property"]) for c in moving}
    curves = list(moving)
    for path, prop in rest_channels:
        if (path, prop) not in moved:
            value = REST["position" if prop == "localPosition" else "scale" if prop == "localScale" else "euler"]
            curves.append(still(path, prop, value, length))
    return {"length": length, "wrap": wrap, "curves": curves}


def quadruped_clips():
    legs = ["legFL", "legFR", "legBL", "legBR"]
    channels = [("", "localPosition"), ("", "localEulerAngles"), ("body", "localScale"), ("body", "localEulerAngles"),
                ("body/head", "localEulerAngles")] + [(leg, "localEulerAngles") for leg in legs]
    idle = clip(1.6, "Loop", [
        curve("body", "localScale", [(0, (1, 1, 1)), (0.8, (1.02, 1.045, 1.02)), (1.6, (1, 1, 1))]),
        curve("body/head", "localEulerAngles", [(0, (0, 0, 0)), (0.8, (-4, 0, 0)), (1.6, (0, 0, 0))]),
    ], channels)
    look = clip(2.4, "Loop", [
        curve("body/head", "localEulerAngles", [(0, (0, 0, 0)), (0.5, (0, 32, 6)), (1.0, (0, 32, 6)), (1.4, (0, -32, -6)),
                                                (1.9, (0, -32, -6)), (2.4, (0, 0, 0))]),
        curve("body", "localScale", [(0, (1, 1, 1)), (1.2, (1.02, 1.04, 1.02)), (2.4, (1, 1, 1))]),
    ], channels)
    jump = clip(0.55, "Once", [
        curve("", "localPosition", [(0, (0, 0, 0)), (0.08, (0, 0, 0)), (0.28, (0, 0.55, 0)), (0.48, (0, 0, 0)), (0.55, (0, 0, 0))]),
        curve("body", "localScale", [(0, (1, 1, 1)), (0.08, (1.12, 0.82, 1.12)), (0.18, (0.92, 1.12, 0.92)), (0.42, (1, 1, 1)),
                                     (0.48, (1.1, 0.86, 1.1)), (0.55, (1, 1, 1))]),
        curve("body", "localEulerAngles", [(0, (0, 0, 0)), (0.2, (-12, 0, 0)), (0.36, (8, 0, 0)), (0.55, (0, 0, 0))]),
        *[curve(leg, "localEulerAngles", [(0, (0, 0, 0)), (0.2, (-30 if leg[3] == "F" else 30, 0, 0)), (0.45, (0, 0, 0)), (0.55, (0, 0, 0))])
          for leg in legs],
    ], channels)
    swing = 38
    run = clip(0.3, "Loop", [
        curve("", "localPosition", [(0, (0, 0, 0)), (0.075, (0, 0.12, 0)), (0.15, (0, 0, 0)), (0.225, (0, 0.12, 0)), (0.3, (0, 0, 0))]),
        curve("body", "localEulerAngles", [(0, (4, 0, 0)), (0.075, (-4, 0, 0)), (0.15, (4, 0, 0)), (0.225, (-4, 0, 0)), (0.3, (4, 0, 0))]),
        *[curve(leg, "localEulerAngles", [(0, (s * swing, 0, 0)), (0.15, (-s * swing, 0, 0)), (0.3, (s * swing, 0, 0))])
          for leg, s in zip(legs, (1, -1, -1, 1))],
    ], channels)
    return {"idle": idle, "look": look, "jump": jump, "run": run}


def bird_clips():
    channels = [("", "localPosition"), ("", "localEulerAngles"), ("body", "localScale"), ("body", "localEulerAngles"),
                ("body/head", "localEulerAngles"), ("body/wingL", "localEulerAngles"), ("body/wingR", "localEulerAngles"),
                ("legL", "localEulerAngles"), ("legR", "localEulerAngles")]
    idle = clip(1.4, "Loop", [
        curve("body", "localScale", [(0, (1, 1, 1)), (0.7, (1.03, 1.05, 1.03)), (1.4, (1, 1, 1))]),
        curve("body/head", "localEulerAngles", [(0, (0, 0, 0)), (0.35, (-6, 0, 0)), (0.7, (0, 0, 0)), (1.4, (0, 0, 0))]),
    ], channels)
    look = clip(2.0, "Loop", [
        curve("body/head", "localEulerAngles", [(0, (0, 0, 0)), (0.4, (0, 40, 14)), (0.9, (0, 40, 14)), (1.2, (0, -40, -14)),
                                                (1.7, (0, -40, -14)), (2.0, (0, 0, 0))]),
        curve("body/wingL", "localEulerAngles", [(0, (0, 0, 0)), (0.15, (0, 0, -40)), (0.3, (0, 0, 0)), (2.0, (0, 0, 0))]),
        curve("body/wingR", "localEulerAngles", [(0, (0, 0, 0)), (0.15, (0, 0, 40)), (0.3, (0, 0, 0)), (2.0, (0, 0, 0))]),
    ], channels)
    # A wing lifts outward: the left one (side -1) turns by a negative angle about z, the right by a positive one.
    flap = lambda side: [(0, (0, 0, 0)), (0.1, (0, 0, side * 70)), (0.2, (0, 0, 0)), (0.3, (0, 0, side * 70)), (0.4, (0, 0, 0)), (0.5, (0, 0, 0))]
    jump = clip(0.5, "Once", [
        curve("", "localPosition", [(0, (0, 0, 0)), (0.06, (0, 0, 0)), (0.25, (0, 0.5, 0)), (0.44, (0, 0, 0)), (0.5, (0, 0, 0))]),
        curve("body", "localScale", [(0, (1, 1, 1)), (0.06, (1.14, 0.8, 1.14)), (0.16, (0.9, 1.14, 0.9)), (0.4, (1, 1, 1)),
                                     (0.44, (1.1, 0.86, 1.1)), (0.5, (1, 1, 1))]),
        curve("body/wingL", "localEulerAngles", flap(-1)),
        curve("body/wingR", "localEulerAngles", flap(1)),
    ], channels)
    run = clip(0.26, "Loop", [
        curve("", "localPosition", [(0, (0, 0, 0)), (0.065, (0, 0.09, 0)), (0.13, (0, 0, 0)), (0.195, (0, 0.09, 0)), (0.26, (0, 0, 0))]),
        curve("", "localEulerAngles", [(0, (0, 0, 10)), (0.13, (0, 0, -10)), (0.26, (0, 0, 10))]),
        curve("legL", "localEulerAngles", [(0, (35, 0, 0)), (0.13, (-35, 0, 0)), (0.26, (35, 0, 0))]),
        curve("legR", "localEulerAngles", [(0, (-35, 0, 0)), (0.13, (35, 0, 0)), (0.26, (-35, 0, 0))]),
        curve("body/wingL", "localEulerAngles", [(0, (0, 0, -25)), (0.13, (0, 0, 0)), (0.26, (0, 0, -25))]),
        curve("body/wingR", "localEulerAngles", [(0, (0, 0, 25)), (0.13, (0, 0, 0)), (0.26, (0, 0, 25))]),
    ], channels)
    return {"idle": idle, "look": look, "jump": jump, "run": run}


def controller(plan):
    """States Idle, Idle2, Jump and Run, each reached by the trigger of its name from any state; a
    jump lands back in Idle."""
    states = [{"name": "Idle", "clip": f"animals/{plan}_idle"}, {"name": "Idle2", "clip": f"animals/{plan}_look"},
              {"name": "Jump", "clip": f"animals/{plan}_jump"}, {"name": "Run", "clip": f"animals/{plan}_run"}]
    fades = {"Idle": 0.15, "Idle2": 0.15, "Jump": 0.05, "Run": 0.08}
    transitions = [{"from": "Any", "to": s, "trigger": s, "duration": d} for s, d in fades.items()]
    transitions.append({"from": "Jump", "to": "Idle", "exitTime": 1.0, "duration": 0.1})
    return {"defaultState": "Idle", "states": states, "transitions": transitions}


def write_motion(writer):
    for plan, clips in (("quadruped", quadruped_clips()), ("bird", bird_clips())):
        for key, value in clips.items():
            writer.write(f"resources/animals/{plan}_{key}.anim", value)
        writer.write(f"resources/animals/{plan}.controller", controller(plan))
