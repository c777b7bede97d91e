"""A small vocabulary for writing the build's templates, scenes, materials and animation in the
engine's object format (platform/assets/ObjectDocument.h): objects with components and children,
parts made of the engine's built-in meshes, and a palette of shared materials.

Every model is a tree of Node objects; `Node.json()` gives the object as the engine reads it.
Shapes follow the engine's primitives: cube and sphere 1 across, cylinder radius 0.5 and 2 tall,
cone radius 0.5 and 1 tall (tip up), all centred on their origin.
"""

import json
import os

# --- Materials ---------------------------------------------------------------------------------

# Colour of every shared material, by name (resources/materials/<name>.mat). Parts name them;
# only the materials some part uses are written.
PALETTE = {}
USED = set()


def material(name, colour, **settings):
    """Declares a material of the palette: a lit, flat-shaded colour unless settings say otherwise."""
    PALETTE[name] = dict({"color": colour}, **settings)
    return name


def material_ref(name):
    if name not in PALETTE:
        raise KeyError(f"no material named {name!r} in the palette")
    USED.add(name)
    return {"asset": "materials/" + name}


# --- Objects -------------------------------------------------------------------------------------

def rounded(value, digits=4):
    if isinstance(value, float):
        r = round(value, digits)
        return 0 if r == 0 else (int(r) if r == int(r) else r)
    if isinstance(value, (list, tuple)):
        return [rounded(v, digits) for v in value]
    if isinstance(value, dict):
        return {k: rounded(v, digits) for k, v in value.items()}
    return value


class Node:
    """One object: name, placement, components (type, fields) and children."""

    def __init__(self, name, pos=None, euler=None, scale=None, tag=None, active=True, components=(), children=()):
        self.name = name
        self.pos, self.euler, self.scale = pos, euler, scale
        self.tag = tag
        self.active = active
        self.components = list(components)
        self.children = list(children)

    def add(self, *children):
        self.children.extend(children)
        return self

    def component(self, type_name, **fields):
        self.components.append((type_name, fields))
        return self

    def json(self):
        out = {"name": self.name}
        if self.tag:
            out["tag"] = self.tag
        if not self.active:
            out["active"] = False
        transform = {}
        if self.pos is not None and any(abs(v) > 1e-9 for v in self.pos):
            transform["localPosition"] = rounded(list(self.pos))
        if self.euler is not None and any(abs(v) > 1e-9 for v in self.euler):
            transform["localRotation"] = {"euler": rounded(list(self.euler))}
        if self.scale is not None and any(abs(v - 1) > 1e-9 for v in self.scale):
            transform["localScale"] = rounded(list(self.scale))
        components = []
        if transform:
            components.append({"type": "Transform", "fields": transform})
        for type_name, fields in self.components:
            entry = {"type": type_name}
            if fields:
                entry["fields"] = rounded(fields)
            components.append(entry)
        if components:
            out["components"] = components
        if self.children:
            out["children"] = [c.json() for c in self.children]
        return out


def group(name, pos=(0, 0, 0), children=(), euler=None, scale=None):
    return Node(name, pos=pos, euler=euler, scale=scale, children=children)


def material_asset(mat):
    """A palette name, or an asset path of a material of its own ("rocks/0")."""
    return {"asset": mat} if "/" in mat else material_ref(mat)


def part(name, mesh, mat, pos=(0, 0, 0), scale=(1, 1, 1), euler=None):
    """A piece of a model: one built-in mesh in one palette material."""
    node = Node(name, pos=pos, euler=euler, scale=scale,
                components=[("MeshFilter", {"sharedMesh": {"asset": "Builtin/" + mesh}}),
                            ("MeshRenderer", {"sharedMaterials": [material_asset(mat)]})])
    node.mesh, node.mat = mesh, mat
    return node


def box(name, mat, pos, size, euler=None):
    return part(name, "Cube", mat, pos, size, euler)


def ball(name, mat, pos, size, euler=None):
    """A low-poly sphere; size is its diameter along each axis."""
    if isinstance(size, (int, float)):
        size = (size, size, size)
    return part(name, "Sphere", mat, pos, size, euler)


def cylinder(name, mat, pos, radius, height, euler=None, radius_z=None):
    return part(name, "Cylinder", mat, pos, (2 * radius, height / 2, 2 * (radius_z or radius)), euler)


def cone(name, mat, pos, radius, height, euler=None):
    return part(name, "Cone", mat, pos, (2 * radius, height, 2 * radius), euler)


def mirrored(make):
    """Two parts mirrored across x = 0: make(side, suffix) with side -1 (left) and +1 (right)."""
    return [make(-1, "L"), make(1, "R")]


# --- Animation -------------------------------------------------------------------------------------

def curve(path, prop, keys, interpolation="Smooth"):
    """keys: [(time, (x, y, z)), ...] for positions, scales and Euler angles."""
    return {"path": path, "property": prop, "interpolation": interpolation,
            "keys": [rounded([t] + list(v)) for t, v in keys]}


# --- Writing ---------------------------------------------------------------------------------------

def dumps(value, indent=0):
    """JSON with whatever fits in a line kept on one line, and the rest spread over lines."""
    pad, inner = "  " * indent, "  " * (indent + 1)
    flat = json.dumps(value, separators=(", ", ": "))
    if len(flat) + len(pad) <= 110:
        return flat
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = [f"{inner}{json.dumps(k)}: {dumps(v, indent + 1)}" for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if all(not isinstance(v, (dict, list)) for v in value):
            return json.dumps(value, separators=(", ", ": "))
        return "[\n" + ",\n".join(inner + dumps(v, indent + 1) for v in value) + "\n" + pad + "]"
    return json.dumps(value)


class Writer:
    """Writes files under the asset folder and remembers what it wrote."""

    def __init__(self, assets):
        self.assets = assets
        self.written = []

    def write(self, relative, value):
        path = os.path.join(self.assets, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        text = (dumps(value) if not isinstance(value, str) else value) + "\n"
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        self.written.append(relative)

    def template(self, name, node):
        self.write(f"resources/{name}.json", node.json())

    def materials(self):
        for name in sorted(USED):
            settings = dict(PALETTE[name])
            self.write(f"resources/materials/{name}.mat", settings)

