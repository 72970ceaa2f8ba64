#!/usr/bin/env python3
"""Generates the built-in prefab meshes (gizmo, bone, joint and the three light
markers) as .bpf texts in this directory.

Every mesh is built from closed shells; the winding of each polygon is checked
against the centre of its shell so that all polygons face outwards
(counter-clockwise seen from outside).  Run it again after changing a shape:

    python3 data/prefabs/make_builtin.py
"""

import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def fmt(x):
    """Shortest general form with up to 15 significant digits."""
    x = round(x, 12)
    if x == 0:
        return "0"
    text = "%.15G" % x
    if "E" in text:
        mantissa, exponent = text.split("E")
        if "." in mantissa:
            mantissa = mantissa.rstrip("0").rstrip(".")
        return mantissa + "E" + str(int(exponent))
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return text


class Mesh:
    def __init__(self):
        self.vertices = []
        self.polygons = []  # (corner indices, material index)

    def shell(self, points, faces, material):
        """Adds a closed shell whose faces (indices into points) are wound
        consistently; the whole shell is turned over when needed so that every
        polygon runs clockwise seen from outside, the winding this program
        takes as facing outwards."""
        base = len(self.vertices)
        self.vertices.extend(points)
        if signed_volume(points, faces) > 0:
            faces = [list(reversed(face)) for face in faces]
        for face in faces:
            self.polygons.append(([base + i for i in face], material))


def signed_volume(points, faces):
    """Volume enclosed by the faces, positive when they run counter-clockwise
    seen from outside."""
    volume = 0.0
    for face in faces:
        a = points[face[0]]
        for i in range(1, len(face) - 1):
            b, c = points[face[i]], points[face[i + 1]]
            volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                       a[2] * (b[0] * c[1] - b[1] * c[0])) / 6.0
    return volume


def newell(pts):
    nx = ny = nz = 0.0
    for i, a in enumerate(pts):
        b = pts[(i + 1) % len(pts)]
        nx += (a[1] - b[1]) * (a[2] + b[2])
        ny += (a[2] - b[2]) * (a[0] + b[0])
        nz += (a[0] - b[0]) * (a[1] + b[1])
    return (nx, ny, nz)


def uvs(pts):
    """Planar projection along the polygon's dominant axis, scaled to 0..1."""
    n = newell(pts)
    axis = max(range(3), key=lambda k: abs(n[k]))
    a, b = [k for k in range(3) if k != axis]
    us = [p[a] for p in pts]
    vs = [p[b] for p in pts]
    du = (max(us) - min(us)) or 1
    dv = (max(vs) - min(vs)) or 1
    return [((p[a] - min(us)) / du, (p[b] - min(vs)) / dv) for p in pts]


def lathe(rings, sides, bottom_apex=None, top_apex=None):
    """A solid of revolution about y: rings of (radius, y) from the bottom up,
    each of `sides` points, closed by a flat cap or by an apex at either end.
    Returns the points and consistently wound faces."""
    points = []
    for radius, y in rings:
        points += ring(sides, radius, y)
    faces = []
    for r in range(len(rings) - 1):
        for s in range(sides):
            t = (s + 1) % sides
            faces.append([r * sides + s, r * sides + t, (r + 1) * sides + t, (r + 1) * sides + s])
    last = (len(rings) - 1) * sides
    if bottom_apex is None:
        faces.append(list(reversed(range(sides))))
    else:
        points.append((0, bottom_apex, 0))
        apex = len(points) - 1
        faces += [[(s + 1) % sides, s, apex] for s in range(sides)]
    if top_apex is None:
        faces.append([last + s for s in range(sides)])
    else:
        points.append((0, top_apex, 0))
        apex = len(points) - 1
        faces += [[last + s, last + (s + 1) % sides, apex] for s in range(sides)]
    return points, faces


def ring(sides, radius, y, phase=None):
    if phase is None:
        phase = math.pi / sides if sides == 4 else 0.0
    return [(radius * math.cos(2 * math.pi * s / sides + phase), y,
             radius * math.sin(2 * math.pi * s / sides + phase)) for s in range(sides)]


def box(lo, hi):
    (x0, y0, z0), (x1, y1, z1) = lo, hi
    points = [(x0, y0, z0), (x1, y0, z0), (x1, y1, z0), (x0, y1, z0),
              (x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)]
    faces = [[0, 3, 2, 1], [4, 5, 6, 7], [0, 1, 5, 4], [3, 7, 6, 2], [0, 4, 7, 3], [1, 2, 6, 5]]
    return points, faces


def arrow_along_y(length, shaft, head, head_length, start):
    """A square shaft from y=start, widening into a square pyramid head that
    ends in the tip at y=length (shaft and head are half-widths)."""
    top = length - head_length
    r = math.sqrt(2)
    return lathe([(shaft * r, start), (shaft * r, top), (head * r, top)], 4, top_apex=length)


def kite_capped_lathe(rings, sides):
    """A solid of revolution about y (rings of (radius, y) from the bottom up,
    `sides` even) closed at each end by a flat cap made of sides / 2 kite
    quads around a centre point."""
    points = []
    for radius, y in rings:
        points += ring(sides, radius, y)
    faces = []
    for r in range(len(rings) - 1):
        for s in range(sides):
            t = (s + 1) % sides
            faces.append([r * sides + s, r * sides + t, (r + 1) * sides + t, (r + 1) * sides + s])
    last = (len(rings) - 1) * sides
    points.append((0, rings[0][1], 0))
    bottom = len(points) - 1
    points.append((0, rings[-1][1], 0))
    top = len(points) - 1
    for k in range(0, sides, 2):
        faces.append([bottom, (k + 2) % sides, k + 1, k])
        faces.append([top, last + k, last + k + 1, last + (k + 2) % sides])
    return points, faces


def round_arrow_along_y(length, shaft, head, head_length, start, sides):
    """A round shaft from y=start, a flat shoulder (in triangles) widening into
    a cone that ends in the tip at y=length."""
    top = length - head_length
    points, faces = lathe([(shaft, start), (shaft, top), (head, top)], sides, top_apex=length)
    split = []
    for face in faces:
        if len(face) == 4 and all(sides <= i < 3 * sides for i in face):
            split += [[face[0], face[1], face[2]], [face[0], face[2], face[3]]]
        else:
            split.append(face)
    return points, split


def write_v10(name, materials, object_name, type_code, mesh):
    lines = ["Brixa Prefab File;", "Version 1.0;", "%d;" % len(materials)]
    for i, (mname, category, slot) in enumerate(materials):
        lines.append("%d;%s;%s;0;1;%s;" % (i, mname, category, slot))
    lines += ["%s;" % object_name, "%d;" % type_code, "%d;" % len(mesh.vertices)]
    for v in mesh.vertices:
        lines.append("%s;%s;%s;" % tuple(fmt(c) for c in v))
    lines.append("%d;" % len(mesh.polygons))
    for corners, mat in mesh.polygons:
        pts = [mesh.vertices[i] for i in corners]
        fields = [str(len(corners)), str(mat)] + [str(i) for i in corners]
        for u, v in uvs(pts):
            fields += [fmt(u), fmt(v)]
        lines.append(";".join(fields) + ";")
    save(name, lines)


def write_v08(name, object_name, type_code, mesh):
    lines = ["Brixa Prefab File", "Version 0.8", "system", object_name, str(type_code), str(len(mesh.vertices))]
    for v in mesh.vertices:
        lines.append(" ".join(fmt(c) for c in v))
    lines.append(str(len(mesh.polygons)))
    for corners, _ in mesh.polygons:
        pts = [mesh.vertices[i] for i in corners]
        fields = [str(len(corners)), "0"] + [str(i) for i in corners]
        for u, v in uvs(pts):
            fields += [fmt(u), fmt(v)]
        lines.append(" ".join(fields))
    save(name, lines)


def save(name, lines):
    with open(os.path.join(HERE, name + ".bpf"), "w", newline="") as f:
        f.write("".join(line + "\r\n" for line in lines))


def rotate_y_to(axis, p):
    """Maps a shape built along +y onto +x or +z (a proper rotation)."""
    x, y, z = p
    if axis == "x":
        return (y, -x, z)
    if axis == "z":
        return (x, -z, y)
    return p


def gizmo():
    # The hub sits at -69.8 on every axis; loading the gizmo moves it to the origin.
    o = -69.8
    mats = [("view", "FF00FFFF"), ("xy", "FF000080"), ("x", "FF0000FF"), ("zy", "FF008000"),
            ("y", "FF00FF00"), ("xz", "FF800000"), ("z", "FFFF0000")]
    index = {m: i for i, (m, _) in enumerate(mats)}
    mesh = Mesh()
    move = lambda p: (p[0] + o, p[1] + o, p[2] + o)
    # View handle: the cube at the hub.
    pts, faces = box((-5, -5, -5), (5, 5, 5))
    mesh.shell([move(p) for p in pts], faces, index["view"])
    # Axis arrows: 49 points and 65 polygons each, so that the gizmo has 179
    # points and 219 polygons.
    for axis in "xyz":
        pts, faces = round_arrow_along_y(64, 1.5, 4, 14, 7, 16)
        mesh.shell([move(rotate_y_to(axis, p)) for p in pts], faces, index[axis])
    # Plane handles: thin square plates between two axes.
    lo, hi, t = 16, 28, 0.75
    plates = {"xy": ((lo, lo, -t), (hi, hi, t)), "zy": ((-t, lo, lo), (t, hi, hi)), "xz": ((lo, -t, lo), (hi, t, hi))}
    for name, (a, b) in plates.items():
        pts, faces = box(a, b)
        mesh.shell([move(p) for p in pts], faces, index[name])
    write_v10("gizmo", [(m, "System", c + ",0") for m, c in mats], "gizmo", 9, mesh)


SYSTEM_MATERIAL = [("system", "System", "System\\system.bmp,0")]


def bone():
    # 12-sided cylinder standing on y = 0, 64 units tall.
    mesh = Mesh()
    pts, faces = lathe([(16, 0), (16, 64)], 12)
    mesh.shell(pts, faces, 0)
    write_v10("bone", SYSTEM_MATERIAL, "bone", 3, mesh)


def joint():
    # A ball of radius 32 with flattened poles: 8 slices, 6 rings, each pole
    # a flat cap of 4 quads: 50 points, 48 polygons.
    slices, stacks, r = 8, 7, 32.0
    rings = [(r * math.sin(math.pi * i / stacks), -r * math.cos(math.pi * i / stacks)) for i in range(1, stacks)]
    pts, faces = kite_capped_lathe(rings, slices)
    mesh = Mesh()
    mesh.shell(pts, faces, 0)
    write_v10("joint", SYSTEM_MATERIAL, "joint", 1, mesh)


def pointlight():
    pts = [(32, 0, 32), (-32, 0, 32), (-32, 0, -32), (32, 0, -32), (0, 24, 0), (0, -24, 0)]
    faces = []
    for s in range(4):
        t = (s + 1) % 4
        faces.append([s, t, 4])
        faces.append([t, s, 5])
    mesh = Mesh()
    mesh.shell(pts, faces, 0)
    write_v08("pointlight", "pointlight", 13, mesh)


def spotlight():
    # A lamp shining along +y: a narrow housing opening into a wide cone.
    rings = [(8, -24), (8, -8), (12, 0), (22, 32), (24, 40)]
    pts, faces = lathe(rings, 8)
    mesh = Mesh()
    mesh.shell(pts, faces, 0)
    write_v08("spotlight", "spotlight", 15, mesh)


def directionallight():
    # An arrow along +y from its tail at y = -24 to the tip at y = 40: a square
    # shaft and a wedge for the head, 14 points and 11 polygons.
    mesh = Mesh()
    pts, faces = box((-6, -24, -6), (6, 16, 6))
    mesh.shell(pts, faces, 0)
    wedge = [(-16, 16, -6), (16, 16, -6), (0, 40, -6), (-16, 16, 6), (16, 16, 6), (0, 40, 6)]
    faces = [[0, 2, 1], [3, 4, 5], [0, 1, 4, 3], [1, 2, 5, 4], [2, 0, 3, 5]]
    mesh.shell(wedge, faces, 0)
    write_v08("directionallight", "directionallight", 14, mesh)


if __name__ == "__main__":
    gizmo()
    bone()
    joint()
    pointlight()
    spotlight()
    directionallight()
