"""The level's pieces: platforms, the two bridges, the reach ring, rocks, plants and the success
platform, with the colliders the game's contacts rely on.

Sizes the game fixes, and what follows from them here:
- A platform stands at height -0.6 with local scale (w, 2, w), w from 5 to 8, turned 45 degrees; the
  game puts plants and animals at local height 1.01, so its top is local y 1 (world 1.4). Sunk, it
  stands at -5, where neither of its colliders may reach the bridges' height 1.6.
- A bridge is told the deck length (R - 1) x 0.77 for a platform R away; its tip lies at length + 1
  in its own units. A uniform root scale of BRIDGE_SCALE puts the tip within 0.15 of R for every R
  a level can hold (7 to 22), so the tip sweeps the ring and reaches the next platform's middle.
- The perfect zone is a small upright capsule in the platform's middle, drawn on the top as a
  target; it scales with the platform, so a wider platform is also easier to hit perfectly.
"""

from content import Node, part, ball, box, cone, cylinder, group, material, material_ref, mirrored
from geometry import merged

# (R - 1) x 0.77 + 1 scaled by k meets R at the ends of 7..21.5 within +-0.15: k = 28.5 / 22.405.
BRIDGE_SCALE = 1.272

# --- Palette of the scenery ---------------------------------------------------------------------------

material("grass", "#7DD957")
material("grassDark", "#58B947")
material("sand", "#F6D79C")
material("sandDark", "#E2B877")
material("target", "#FFF6D2")
material("stage", "#FFE08A")
material("targetCore", "#FF7FA8")
material("wood", "#AE9C82")
material("woodDark", "#6F604F")
material("bridgeRed", "#F23B3B")
material("bridgeRedDark", "#B8262B")
material("white", "#FFFFFF")
material("ring", [1, 1, 1, 0.92], shading="Unlit", transparent=True, doubleSided=True)
material("gold", "#FFC93C")
material("flagRed", "#FF5A5F")
material("flagBlue", "#4DA3FF")
material("flagYellow", "#FFD93D")
material("flagGreen", "#5BD36B")
material("moss", "#74C94E")

# Trees, flowers and the rest of the plant life.
material("leaf", "#55C95A")
material("leafLight", "#8EE06A")
material("leafDark", "#2E9E4F")
material("pine", "#2FA567")
material("trunk", "#8D5B3C")
material("birch", "#F1ECE2")
material("blossom", "#FFB3D1")
material("autumn", "#FF9E40")
material("autumnRed", "#F0653C")
material("petalRed", "#FF4F6E")
material("petalYellow", "#FFD43B")
material("petalPurple", "#B57BFF")
material("petalBlue", "#5AAEFF")
material("petalWhite", "#FFFDF5")
material("pollen", "#FFB627")
material("cactus", "#4DBB72")
material("mushroomRed", "#F2453D")
material("mushroomBrown", "#B07A4F")
material("stem", "#FFF1DC")
material("berry", "#E6304F")
material("reed", "#9C7447")


def rock_materials(writer):
    """The three rock materials the game loads as "rocks/0".."rocks/2" (and the rock variants wear)."""
    for i, colour in enumerate(["#A2ABB5", "#838D98", "#BFA486"]):
        writer.write(f"resources/rocks/{i}.mat", {"color": colour})


def rock_part(name, index, mesh, pos, size, euler=None):
    return part(name, mesh, f"rocks/{index}", pos, size, euler)


# --- Platform --------------------------------------------------------------------------------------------

def cube_panel():
    # Colliders reach from local y -0.7 to 2.3 (world -2.0 to 4.0 when risen, capped by the radius):
    # the bridges' height 1.6 lies well inside when risen and well above when sunk.
    model = merged("model", "meshes/cubePanel", [
        box("top", "grass", (0, 0.93, 0), (1, 0.14, 1)),
        box("lip", "grassDark", (0, 0.845, 0), (1.012, 0.04, 1.012)),
        box("body", "sand", (0, -1.12, 0), (0.95, 3.9, 0.95)),
        box("foot", "sandDark", (0, -3.2, 0), (0.97, 0.3, 0.97)),
        cylinder("target", "target", (0, 1.003, 0), 0.15, 0.008),
        cylinder("targetCore", "targetCore", (0, 1.006, 0), 0.065, 0.008),
    ])
    perfect = Node("perfect", pos=(0, 0.8, 0), tag="perfect",
                   components=[("CapsuleCollider", {"radius": 0.14, "height": 1.5})])
    return Node("cubePanel", tag="cubePanel",
                components=[("cubePanel", {}), ("CapsuleCollider", {"radius": 0.52, "height": 3.0, "center": [0, 0.8, 0]})],
                children=[model, perfect])


# --- Bridges ----------------------------------------------------------------------------------------------

def planks(name, path, length, x):
    """One stretch of the laid bridge's deck centred at x: the plank and its two rails, one mesh."""
    pieces = [box("plank", "wood", (x, -0.03, 0), (length, 0.14, 0.78))]
    pieces += mirrored(lambda s, side: box("rail" + side, "woodDark", (x, 0.07, 0.37 * s), (length, 0.1, 0.07)))
    return merged(name, path, pieces)


def laid_bridge():
    # Child 0 is the deck (Init stretches it along x); "start" and "tail/end" fill the half unit
    # between the pivot and the deck and between the deck and the tip.
    deck = group("0", children=[planks("sizedy", "meshes/bridge_deck", 1, 0)])
    start = planks("start", "meshes/bridge_start", 0.5, 0.25)
    tail = group("tail", children=[planks("end", "meshes/bridge_end", 0.5, -0.25)])
    return Node("bridge", scale=(BRIDGE_SCALE,) * 3, components=[("Bridge", {"isRed": False})],
                children=[deck, start, tail])


def red_bridge():
    deck = group("0", children=[merged("sizedy", "meshes/bridgered_deck", [
        box("plank", "bridgeRed", (0, 0, 0), (1, 0.16, 0.7)),
        box("stripe", "white", (0, 0.085, 0), (1, 0.02, 0.14)),
    ])])
    hub = merged("hub", "meshes/bridgered_hub", [
        cylinder("post", "bridgeRedDark", (0, 0, 0), 0.45, 0.34),
        cylinder("cap", "white", (0, 0.02, 0), 0.2, 0.34),
        box("start", "bridgeRed", (0.25, 0, 0), (0.5, 0.16, 0.7)),
        box("stripe", "white", (0.35, 0.085, 0), (0.3, 0.02, 0.14)),
    ])
    # The tip's trigger: a small sphere at the very end, the point that judges a tap.
    tail = Node("tail", components=[("SphereCollider", {"isTrigger": True, "radius": 0.12})], children=[
        merged("end", "meshes/bridgered_end", [
            box("end", "bridgeRed", (-0.25, 0, 0), (0.5, 0.16, 0.7)),
            cylinder("tip", "bridgeRed", (0, 0, 0), 0.35, 0.16),
            box("stripe", "white", (-0.25, 0.085, 0), (0.5, 0.02, 0.14)),
        ])])
    # Thrown off when a level fails: a force of 800 for one physics step lifts 2 kg by 8 m/s, so it
    # tumbles about 3 units up and drops into the water well before the result screen opens.
    body = ("Rigidbody", {"isKinematic": True, "useGravity": True, "mass": 2, "drag": 0.05,
                          "angularDrag": 0.05, "maxAngularVelocity": 14})
    return Node("bridgered", scale=(BRIDGE_SCALE,) * 3, components=[("Bridge", {"isRed": True}), body],
                children=[deck, hub, tail])


def annulus_quad():
    # The ring is built in local x-y; turned 90 degrees about x it lies flat, angle 0 toward +z.
    return Node("annulusQuad", euler=(90, 0, 0),
                components=[("AnnulusQuad", {}), ("MeshFilter", {}),
                            ("MeshRenderer", {"sharedMaterials": [material_ref("ring")]})])


def one_mesh(variant, kind):
    """A variant of a piece as one object drawing all its parts; switched off, as Init leaves all
    variants but the one it shows."""
    node = merged(variant.name, f"meshes/{kind}/{variant.name}", variant.children, pos=variant.pos, euler=variant.euler,
                  scale=variant.scale)
    node.active = False
    return node


# --- Rocks ---------------------------------------------------------------------------------------------------

def rocks():
    # A rock stands at height -0.5: the water line is local y 0.5.
    variants = [
        group("0", children=[
            rock_part("boulder", 0, "Sphere", (0, 0.45, 0), (2.6, 1.9, 2.1), (8, 20, 0)),
            rock_part("pebble", 0, "Sphere", (1.35, 0.35, 0.7), (1.1, 0.8, 1.0), (0, 40, 12)),
            ball("moss", "moss", (-0.2, 1.3, 0.1), (1.3, 0.32, 1.0), (6, 20, 0)),
        ]),
        group("1", children=[
            rock_part("tall", 1, "Sphere", (0, 0.8, 0), (1.7, 2.8, 1.5), (0, 0, 6)),
            rock_part("low", 1, "Sphere", (-1.1, 0.4, 0.4), (1.4, 1.0, 1.2), (0, 30, 0)),
            rock_part("chip", 0, "Cube", (0.9, 0.4, -0.5), (0.7, 0.7, 0.7), (20, 35, 15)),
        ]),
        group("2", children=[
            rock_part("slab", 2, "Cube", (0, 0.35, 0), (2.4, 1.1, 1.7), (0, 15, 5)),
            rock_part("stack", 2, "Cube", (0.2, 1.1, 0.1), (1.5, 0.6, 1.1), (0, 42, -4)),
            rock_part("top", 2, "Cube", (0.05, 1.55, 0.0), (0.8, 0.4, 0.7), (0, 70, 3)),
        ]),
        group("3", children=[
            rock_part("spire", 0, "Cone", (0, 1.2, 0), (1.9, 2.6, 1.7), (0, 20, 0)),
            rock_part("spur", 1, "Cone", (0.95, 0.8, 0.45), (1.2, 1.6, 1.1), (0, 60, 8)),
            rock_part("base", 1, "Sphere", (-0.6, 0.4, -0.4), (1.3, 0.9, 1.2)),
        ]),
    ]
    return Node("rocks", components=[("rocks", {})], children=[one_mesh(v, "rocks") for v in variants])


# --- Plants --------------------------------------------------------------------------------------------------

def tree(name, crown, height=1.2, trunk="trunk", layers=1, shape="ball", lean=0.0):
    parts = [cylinder("trunk", trunk, (0, height * 0.25, 0), 0.09, height * 0.5)]
    if shape == "ball":
        parts.append(ball("crown", crown, (0, height * 0.68, 0), (0.8, 0.75, 0.8)))
        parts.append(ball("crown2", crown, (0.22, height * 0.55, 0.12), (0.5, 0.45, 0.5)))
    else:   # cones, stacked
        for i in range(layers):
            r = 0.42 - 0.1 * i
            parts.append(cone(f"tier{i}", crown, (0, height * (0.5 + 0.22 * i), 0), r, 0.55))
    return group(name, children=parts, euler=(0, 0, lean) if lean else None)


def flower(name, petal, height=0.42, heads=1):
    parts = []
    spots = [(0, 0), (0.12, 0.08), (-0.1, 0.1)][:heads]
    for i, (x, z) in enumerate(spots):
        h = height * (1 - 0.15 * i)
        parts += [cylinder(f"stem{i}", "leafDark", (x, h / 2, z), 0.02, h),
                  ball(f"bloom{i}", petal, (x, h, z), (0.2, 0.12, 0.2)),
                  ball(f"heart{i}", "pollen", (x, h + 0.05, z), 0.08)]
    parts.append(ball("leaves", "leaf", (0, 0.05, 0), (0.36, 0.1, 0.3)))
    return group(name, children=parts)


def mushroom(name, cap, dots):
    parts = [cylinder("stalk", "stem", (0, 0.14, 0), 0.07, 0.28),
             ball("cap", cap, (0, 0.3, 0), (0.42, 0.24, 0.42))]
    if dots:
        parts += [ball(f"dot{i}", "white", (x, 0.39, z), 0.07) for i, (x, z) in enumerate([(0.08, 0.05), (-0.1, 0.02), (0.0, -0.11)])]
    parts.append(group("small", pos=(0.2, 0, 0.12), scale=(0.6, 0.6, 0.6), children=[
        cylinder("stalk", "stem", (0, 0.14, 0), 0.07, 0.28), ball("cap", cap, (0, 0.3, 0), (0.42, 0.24, 0.42))]))
    return group(name, children=parts)


def plants():
    variants = [
        tree("0", "pine", height=1.3, shape="cone", layers=3),
        tree("1", "leaf", height=1.1),
        group("2", children=[ball("a", "leaf", (0, 0.18, 0), (0.5, 0.4, 0.5)),
                             ball("b", "leafLight", (0.25, 0.14, 0.1), (0.36, 0.3, 0.36)),
                             ball("c", "leafDark", (-0.2, 0.13, -0.1), (0.34, 0.28, 0.34))]),
        flower("3", "petalRed"),
        flower("4", "petalYellow", heads=2),
        flower("5", "petalPurple", heads=3),
        group("6", children=[cylinder("stem", "leafDark", (0, 0.2, 0), 0.02, 0.4),
                             cone("tulip", "petalRed", (0, 0.44, 0), 0.09, 0.2, (180, 0, 0)),
                             cylinder("stem2", "leafDark", (0.12, 0.16, 0.06), 0.02, 0.32),
                             cone("tulip2", "petalYellow", (0.12, 0.36, 0.06), 0.09, 0.2, (180, 0, 0)),
                             ball("leaves", "leaf", (0.05, 0.05, 0), (0.34, 0.1, 0.28))]),
        mushroom("7", "mushroomRed", True),
        mushroom("8", "mushroomBrown", False),
        group("9", children=[cylinder("trunk", "trunk", (0.05, 0.45, 0), 0.08, 0.9, (0, 0, -8)),
                             *[box(f"frond{i}", "leaf", (0.1 + 0.3 * x, 0.88, 0.3 * z), (0.55, 0.05, 0.18), (0, a, -18))
                               for i, (x, z, a) in enumerate([(1, 0, 0), (-1, 0, 180), (0, 1, -90), (0, -1, 90), (0.7, 0.7, -45)])],
                             ball("coconuts", "trunk", (0.1, 0.82, 0), 0.14)]),
        group("10", children=[cylinder("body", "cactus", (0, 0.35, 0), 0.14, 0.7),
                              ball("top", "cactus", (0, 0.7, 0), 0.28),
                              cylinder("armL", "cactus", (-0.2, 0.42, 0), 0.07, 0.28),
                              cylinder("armR", "cactus", (0.19, 0.5, 0), 0.07, 0.3),
                              ball("flower", "petalRed", (0, 0.84, 0), 0.1)]),
        group("11", children=[cone(f"blade{i}", "leafLight" if i % 2 else "leaf", (x, 0.14, z), 0.05, 0.3, (tx, 0, tz))
                              for i, (x, z, tx, tz) in enumerate([(0, 0, 0, 0), (0.07, 0.03, 6, -14), (-0.07, 0.02, -5, 15),
                                                                   (0.02, -0.07, -14, 4), (-0.03, 0.07, 14, -4)])]),
        group("12", children=[cylinder("stem", "leafDark", (0, 0.35, 0), 0.03, 0.7),
                              cylinder("petals", "petalYellow", (0, 0.72, 0.02), 0.17, 0.04, (80, 0, 0)),
                              cylinder("seeds", "trunk", (0, 0.72, 0.045), 0.08, 0.04, (80, 0, 0)),
                              ball("leafL", "leaf", (-0.1, 0.3, 0), (0.18, 0.05, 0.1)),
                              ball("leafR", "leaf", (0.1, 0.42, 0), (0.18, 0.05, 0.1))]),
        tree("13", "leafLight", height=1.15, trunk="birch"),
        tree("14", "autumn", height=1.05),
        tree("15", "blossom", height=1.1),
        group("16", children=[ball("bush", "leafDark", (0, 0.2, 0), (0.55, 0.42, 0.5)),
                              *[ball(f"berry{i}", "berry", p, 0.09) for i, p in
                                enumerate([(0.2, 0.3, 0.1), (-0.15, 0.34, 0.16), (0.05, 0.4, -0.18), (-0.2, 0.18, -0.1)])]]),
        group("17", children=[*[cylinder(f"reed{i}", "leafDark", (x, h / 2, z), 0.02, h) for i, (x, z, h) in
                                enumerate([(0, 0, 0.62), (0.08, 0.05, 0.5), (-0.07, 0.04, 0.55)])],
                              *[cylinder(f"head{i}", "reed", (x, h, z), 0.04, 0.14) for i, (x, z, h) in
                                enumerate([(0, 0, 0.62), (0.08, 0.05, 0.5), (-0.07, 0.04, 0.55)])]]),
        group("18", children=[cylinder("stump", "trunk", (0, 0.12, 0), 0.2, 0.24),
                              cylinder("rings", "stem", (0, 0.245, 0), 0.16, 0.01),
                              ball("moss", "leafLight", (0.16, 0.06, 0.12), (0.2, 0.1, 0.2)),
                              flower("flower", "petalWhite", height=0.3)]),
    ]
    # Drawn life-size, shown larger so they read from the camera: trees a little, small plants more.
    trees = {"0", "1", "9", "13", "14", "15"}
    for v in variants:
        k = 1.3 if v.name in trees else 1.7
        v.scale = (k, k, k)
    return Node("plants", components=[("plants", {})], children=[one_mesh(v, "plants") for v in variants])


# --- Success platform --------------------------------------------------------------------------------------

def standing_places(count=45, spacing=1.25, reach=5.9):
    """The herd's places on the success platform, back row first, each row from the middle out,
    so the first arrivals walk furthest and later ones never have to pass them."""
    places = []
    z = 3.8
    while len(places) < count:
        half = (reach * reach - z * z) ** 0.5
        per_side = int(half / spacing)
        row = [0.0] + [s * spacing * i for i in range(1, per_side + 1) for s in (-1, 1)]
        row.sort(key=lambda x: (abs(x), x))
        places += [(x, z) for x in row]
        z -= spacing
    return [Node(str(i), pos=(x, 2.0, z)) for i, (x, z) in enumerate(places[:count])]


def success_panel():
    flags = []
    for i, (angle_x, angle_z, colour) in enumerate([(-6.1, 1.2, "flagRed"), (6.1, 1.2, "flagBlue"),
                                                     (-5.6, -2.9, "flagYellow"), (5.6, -2.9, "flagGreen")]):
        flags.append(group(f"flag{i}", pos=(angle_x, 2.0, angle_z), children=[
            cylinder("pole", "white", (0, 0.9, 0), 0.05, 1.8),
            box("cloth", colour, (0.28 if angle_x < 0 else -0.28, 1.55, 0), (0.5, 0.34, 0.04))]))
    arch = group("arch", pos=(0, 2.0, 5.2), children=[
        cylinder("postL", "white", (-3.6, 1.5, 0), 0.18, 3.0),
        cylinder("postR", "white", (3.6, 1.5, 0), 0.18, 3.0),
        box("banner", "bridgeRed", (0, 2.9, 0), (7.6, 0.7, 0.18)),
        box("stripe", "white", (0, 2.9, -0.1), (7.2, 0.12, 0.02)),
        ball("knobL", "gold", (-3.6, 3.05, 0), 0.42),
        ball("knobR", "gold", (3.6, 3.05, 0), 0.42),
    ])
    model = merged("0", "meshes/successPanel", [
        cylinder("island", "sand", (0, -1.8, 0), 6.6, 7.4),
        cylinder("top", "grass", (0, 1.86, 0), 6.8, 0.28),
        cylinder("rim", "gold", (0, 1.66, 0), 6.9, 0.14),
        cylinder("stage", "stage", (0, 2.005, 0.4), 6.0, 0.01),
        cylinder("stageRing", "white", (0, 2.002, 0.4), 6.2, 0.01),
        arch, *flags,
    ], children=[group("pos", children=standing_places())])
    perfect = Node("perfect", pos=(0, 1.6, 0), tag="perfect", components=[("CapsuleCollider", {"radius": 1.1, "height": 3.0})])
    return Node("successPanel", tag="cubePanel",
                components=[("successPanel", {}), ("CapsuleCollider", {"radius": 6.0, "height": 6.0, "center": [0, 1.6, 0]})],
                children=[model, perfect])
