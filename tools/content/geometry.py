"""The engine's built-in shapes as vertex and triangle lists (the same faces and winding as
platform/render/Primitives.cpp), and the merging of a model's parts into one mesh with a sub-mesh
per material.

Merged meshes keep a model's look (flat-shaded faces, one material per part) while making it one
object instead of many: a moving object's children are all touched whenever it moves, so a herd
animal made of one body, one head and its legs costs a few objects instead of dozens.
"""

import math

from content import Node, material_asset, rounded


# --- The primitives -----------------------------------------------------------------------------

def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def _norm(v, length=1.0):
    n = math.sqrt(_dot(v, v))
    return (v[0] / n * length, v[1] / n * length, v[2] / n * length)


class _Builder:
    """Faces wound as the engine winds them: b and c swap when the face would point inward."""

    def __init__(self):
        self.vertices, self.triangles = [], []

    def face(self, a, b, c, outward):
        if _dot(_cross(_sub(b, a), _sub(c, a)), outward) < 0:
            b, c = c, b
        for p in (a, b, c):
            self.triangles.append(len(self.vertices))
            self.vertices.append(p)

    def quad(self, a, b, c, d, outward):
        self.face(a, b, c, outward)
        self.face(a, c, d, outward)


def _cube(f):
    for axis in range(3):
        for side in (-1.0, 1.0):
            n, u, v = [0.0] * 3, [0.0] * 3, [0.0] * 3
            n[axis] = side
            u[(axis + 1) % 3] = 0.5
            v[(axis + 2) % 3] = 0.5
            c = [x * 0.5 for x in n]
            corner = lambda su, sv: tuple(c[i] + su * u[i] + sv * v[i] for i in range(3))
            f.quad(corner(-1, -1), corner(-1, 1), corner(1, 1), corner(1, -1), n)


def _sphere(f):
    t = (1 + math.sqrt(5)) / 2
    p = [(-1, t, 0), (1, t, 0), (-1, -t, 0), (1, -t, 0), (0, -1, t), (0, 1, t),
         (0, -1, -t), (0, 1, -t), (t, 0, -1), (t, 0, 1), (-t, 0, -1), (-t, 0, 1)]
    faces = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4), (11, 10, 2), (10, 7, 6),
             (7, 1, 8), (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8), (3, 8, 9), (4, 9, 5), (2, 4, 11), (6, 2, 10),
             (8, 6, 7), (9, 8, 1)]
    p = [_norm(v, 0.5) for v in p]
    mids = {}

    def mid(a, b):
        key = (min(a, b), max(a, b))
        if key not in mids:
            m = (p[a][0] + p[b][0], p[a][1] + p[b][1], p[a][2] + p[b][2])
            p.append(_norm(m, 0.5))
            mids[key] = len(p) - 1
        return mids[key]

    for a, b, c in faces:
        ab, bc, ca = mid(a, b), mid(b, c), mid(c, a)
        for x, y, z in ((a, ab, ca), (b, bc, ab), (c, ca, bc), (ab, bc, ca)):
            centre = tuple((p[x][i] + p[y][i] + p[z][i]) / 3 for i in range(3))
            f.face(p[x], p[y], p[z], centre)


def _ring(radius, y, i, sides):
    a = 2 * math.pi * i / sides
    return (math.sin(a) * radius, y, math.cos(a) * radius)


def _cylinder(f, sides=16):
    for i in range(sides):
        b0, b1 = _ring(0.5, -1, i, sides), _ring(0.5, -1, i + 1, sides)
        t0, t1 = _ring(0.5, 1, i, sides), _ring(0.5, 1, i + 1, sides)
        out = (b0[0] + b1[0], 0, b0[2] + b1[2])
        f.face(b0, t0, t1, out)
        f.face(b0, t1, b1, out)
        f.face((0, 1, 0), t0, t1, (0, 1, 0))
        f.face((0, -1, 0), b0, b1, (0, -1, 0))


def _cone(f, sides=16):
    for i in range(sides):
        b0, b1 = _ring(0.5, -0.5, i, sides), _ring(0.5, -0.5, i + 1, sides)
        f.face((0, 0.5, 0), b0, b1, (b0[0] + b1[0], 0, b0[2] + b1[2]))
        f.face((0, -0.5, 0), b0, b1, (0, -1, 0))


_SHAPES = {"Cube": _cube, "Sphere": _sphere, "Cylinder": _cylinder, "Cone": _cone}
_CACHE = {}


def shape(mesh):
    """(vertices, triangles) of a built-in mesh, one vertex per triangle corner."""
    if mesh not in _CACHE:
        f = _Builder()
        _SHAPES[mesh](f)
        _CACHE[mesh] = (f.vertices, f.triangles)
    return _CACHE[mesh]


# --- Placement -----------------------------------------------------------------------------------

def _rotation(euler):
    """The engine's Euler rotation (z first, then x, then y) as a 3 x 3 matrix (rows)."""
    x, y, z = (math.radians(a) for a in (euler or (0, 0, 0)))
    cx, sx, cy, sy, cz, sz = math.cos(x), math.sin(x), math.cos(y), math.sin(y), math.cos(z), math.sin(z)
    rx = ((1, 0, 0), (0, cx, -sx), (0, sx, cx))
    ry = ((cy, 0, sy), (0, 1, 0), (-sy, 0, cy))
    rz = ((cz, -sz, 0), (sz, cz, 0), (0, 0, 1))
    return _mul(ry, _mul(rx, rz))


def _mul(a, b):
    return tuple(tuple(sum(a[r][k] * b[k][c] for k in range(3)) for c in range(3)) for r in range(3))


def _local(node):
    """The node's placement in its parent as (3 x 3 matrix, offset)."""
    r = _rotation(node.euler)
    s = node.scale or (1, 1, 1)
    m = tuple(tuple(r[row][col] * s[col] for col in range(3)) for row in range(3))
    return m, tuple(node.pos or (0, 0, 0))


def _compose(outer, inner):
    (m1, t1), (m2, t2) = outer, inner
    m = _mul(m1, m2)
    t = tuple(sum(m1[r][k] * t2[k] for k in range(3)) + t1[r] for r in range(3))
    return m, t


def _apply(placement, p):
    m, t = placement
    return tuple(sum(m[r][k] * p[k] for k in range(3)) + t[r] for r in range(3))


# --- Merging ---------------------------------------------------------------------------------------

MESHES = {}   # resource path (without extension) -> mesh file content


def merged(name, path, parts, pos=None, euler=None, scale=None, children=()):
    """One object drawing `parts` (parts and groups placed in this object's own space) as a single
    mesh, resources/<path>.mesh, with one sub-mesh per material in the order first met."""
    by_material = {}
    vertices, index = [], {}

    def visit(node, placement):
        placement = _compose(placement, _local(node))
        if getattr(node, "mesh", None):
            tris = by_material.setdefault(node.mat, [])
            local_vertices, local_triangles = shape(node.mesh)
            for i in local_triangles:
                p = tuple(rounded(list(_apply(placement, local_vertices[i])), 4))
                if p not in index:
                    index[p] = len(vertices)
                    vertices.append(list(p))
                tris.append(index[p])
        for child in node.children:
            visit(child, placement)

    identity = (((1, 0, 0), (0, 1, 0), (0, 0, 1)), (0, 0, 0))
    for p in parts:
        visit(p, identity)
    mesh = {"vertices": vertices, "subMeshes": list(by_material.values())}
    if MESHES.get(path, mesh) != mesh:
        raise ValueError(f"two different merged meshes named {path!r}")
    MESHES[path] = mesh   # the same parts under the same name share one mesh (a model's four legs)
    materials = [material_asset(m) for m in by_material]
    return Node(name, pos=pos, euler=euler, scale=scale, children=children,
                components=[("MeshFilter", {"sharedMesh": {"asset": path}}), ("MeshRenderer", {"sharedMaterials": materials})])


def write_meshes(writer):
    for path, mesh in sorted(MESHES.items()):
        writer.write(f"resources/{path}.mesh", mesh)
