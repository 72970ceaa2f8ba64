#!/usr/bin/env python3
"""Writes one benchmark scene twice: as a Brixa scene (.bxs) for
`brixa-cli render` and as a POV-Ray scene (.pov, the mesh as mesh2).

The scene: a reflective floor, a wavy torus of U x V quads (2 U V triangles,
smooth normals), three spheres and two point lights with shadows. POV-Ray's
coordinate system is left-handed, so every z is negated there; the picture
is the same.

Usage: make_scene.py OUTDIR WIDTH HEIGHT DEPTH [U V]
DEPTH is brixa-cli's --depth (reflections followed); POV-Ray counts the
primary ray as a level, so its max_trace_level is DEPTH + 1.
"""
import math
import os
import sys

out_dir = sys.argv[1]
WIDTH, HEIGHT, DEPTH = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
U = int(sys.argv[5]) if len(sys.argv) > 5 else 256
V = int(sys.argv[6]) if len(sys.argv) > 6 else 200
os.makedirs(out_dir, exist_ok=True)

R, r, CY = 60.0, 20.0, 85.0
SPHERES = [((-130.0, 25.0, 40.0), 25.0), ((130.0, 25.0, 40.0), 25.0), ((0.0, 25.0, 120.0), 25.0)]
LIGHTS = [(200.0, 300.0, 250.0), (-250.0, 200.0, 150.0)]
FLOOR = 400.0
EYE, LOOK_AT, VFOV = (0.0, 140.0, 420.0), (0.0, 60.0, 0.0), 45.0


def fmt(x):
    s = "%.6g" % x
    return "0" if s == "-0" else s


# Torus vertices (axis z, centre (0, CY, 0)), radius modulated by waves.
verts = []
for i in range(U):
    a = 2 * math.pi * i / U
    for j in range(V):
        b = 2 * math.pi * j / V
        rr = r + 1.5 * math.sin(7 * a) * math.sin(5 * b)
        d = R + rr * math.cos(b)
        verts.append((d * math.cos(a), CY + d * math.sin(a), rr * math.sin(b)))


def vid(i, j):
    return (i % U) * V + (j % V)


quads = [(vid(i, j), vid(i + 1, j), vid(i + 1, j + 1), vid(i, j + 1)) for i in range(U) for j in range(V)]

# Smooth vertex normals: the sum of the adjacent quads' normals.
normals = [[0.0, 0.0, 0.0] for _ in verts]
for q in quads:
    p0, p1, p2, p3 = (verts[k] for k in q)
    e1 = (p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2])
    e2 = (p3[0] - p1[0], p3[1] - p1[1], p3[2] - p1[2])
    n = (e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0])
    for k in q:
        for c in range(3):
            normals[k][c] += n[c]
for n in normals:
    l = math.sqrt(n[0] ** 2 + n[1] ** 2 + n[2] ** 2) or 1.0
    n[0] /= l
    n[1] /= l
    n[2] /= l

# ---- Brixa scene -----------------------------------------------------------
bxs = []
w = bxs.append
w('<scene version="1.6">\n')
w('  <settings name="Ray tracing bench" author="Brixa" comments="" shadowOpacity="75">\n')
w('    <ambient r="255" g="255" b="255" />\n  </settings>\n')
w('  <materials highestID="2">\n    <category name="bench">\n')


def material(mid, name, colour, rt):
    w('      <material id="%d" name="%s" used="true" lightmap="true" castShadows="true" receiveShadows="true">\n'
      % (mid, name))
    w('        <raytracing %s />\n' % rt)
    w('        <layer type="color" blend="replace">\n')
    w('          <color r="%d" g="%d" b="%d" a="255" />\n        </layer>\n      </material>\n' % colour)


material(0, "floor", (180, 180, 190), 'reflection="0.5"')
material(1, "torus", (220, 120, 60), 'specularReflection="0.3" specularExponent="40"')
material(2, "ball", (60, 140, 220), 'specularReflection="0.6" specularExponent="80"')
w('    </category>\n  </materials>\n')
w('  <primitives highestID="%d">\n' % (2 + len(SPHERES)))


def primitive(pid, name, kind, points, polys, mid, sphere=False):
    w('    <primitive id="%d" name="%s" type="%s" visible="true" snap="center" autoUV="false" groupID="-1" '
      'skeletonID="-1"%s>\n' % (pid, name, kind, ' sphere="true"' if sphere else ''))
    w('      <vertices>\n')
    for k, p in enumerate(points):
        w('        <vertex id="%d" x="%s" y="%s" z="%s" jointID="-1" />\n' % (k, fmt(p[0]), fmt(p[1]), fmt(p[2])))
    w('      </vertices>\n      <polygons>\n')
    for poly in polys:
        w('        <poly mid="%d">\n' % mid)
        # The editor's polygons face the side from which their corners run clockwise.
        for k in reversed(poly):
            w('          <vertex vid="%d" u0="0" v0="0" />\n' % k)
        w('        </poly>\n')
    w('      </polygons>\n    </primitive>\n')


primitive(1, "floor", "plane",
          [(-FLOOR, 0, -FLOOR), (-FLOOR, 0, FLOOR), (FLOOR, 0, FLOOR), (FLOOR, 0, -FLOOR)], [(0, 1, 2, 3)], 0)
primitive(2, "torus", "userdefined", verts, quads, 1)
for k, (c, rad) in enumerate(SPHERES):
    # An octahedron around the centre: the ray tracer renders it as the exact
    # sphere through its first vertex.
    x, y, z = c
    pts = [(x + rad, y, z), (x - rad, y, z), (x, y + rad, z), (x, y - rad, z), (x, y, z + rad), (x, y, z - rad)]
    faces = [(0, 2, 4), (2, 1, 4), (1, 3, 4), (3, 0, 4), (2, 0, 5), (1, 2, 5), (3, 1, 5), (0, 3, 5)]
    primitive(3 + k, "ball%d" % k, "sphere", pts, faces, 2, sphere=True)
w('  </primitives>\n  <skeletons />\n')
w('  <lights highestID="%d">\n' % (10 + len(LIGHTS)))
for k, p in enumerate(LIGHTS):
    w('    <light id="%d" type="point" name="lamp%d" visible="true" range="1000" active="true" castShadows="true" '
      'snap="false" intensity="100">\n' % (11 + k, k))
    w('      <diffuse r="255" g="255" b="255" />\n      <specular r="255" g="255" b="255" />\n')
    w('      <position x="%s" y="%s" z="%s" />\n' % tuple(fmt(v) for v in p))
    w('      <attenuation constant="1" linear="0" quadratic="0" />\n    </light>\n')
w('  </lights>\n  <paths highestID="%d" />\n</scene>\n' % (10 + len(LIGHTS)))
with open(os.path.join(out_dir, "scene.bxs"), "w") as f:
    f.write("".join(bxs))

# ---- POV-Ray scene ---------------------------------------------------------
pov = []
w = pov.append


def v3(p):
    return "<%s,%s,%s>" % (fmt(p[0]), fmt(p[1]), fmt(-p[2]))


def rgb(c):
    return "rgb <%s,%s,%s>" % tuple(fmt(x / 255.0) for x in c)


w("#version 3.7;\n")
w("global_settings { assumed_gamma 1.0 ambient_light rgb 1 max_trace_level %d }\n" % (DEPTH + 1))
w("background { rgb 0 }\n")
# POV-Ray's angle is the horizontal field of view.
hfov = 2 * math.degrees(math.atan(math.tan(math.radians(VFOV / 2)) * WIDTH / HEIGHT))
w("camera { perspective location %s look_at %s right x*%s up y angle %s }\n"
  % (v3(EYE), v3(LOOK_AT), fmt(WIDTH / HEIGHT), fmt(hfov)))
for p in LIGHTS:
    w("light_source { %s color rgb 1 }\n" % v3(p))
w("polygon { 4, %s, %s, %s, %s texture { pigment { color %s } finish { ambient 0.1 diffuse 0.9 reflection 0.5 } } }\n"
  % (v3((-FLOOR, 0, -FLOOR)), v3((-FLOOR, 0, FLOOR)), v3((FLOOR, 0, FLOOR)), v3((FLOOR, 0, -FLOOR)),
     rgb((180, 180, 190))))
w("mesh2 {\n  vertex_vectors { %d" % len(verts))
for p in verts:
    w(",\n%s" % v3(p))
w("\n  }\n  normal_vectors { %d" % len(normals))
for n in normals:
    w(",\n%s" % v3(n))
w("\n  }\n  face_indices { %d" % (2 * len(quads)))
for q in quads:
    w(",\n<%d,%d,%d>,<%d,%d,%d>" % (q[0], q[1], q[2], q[0], q[2], q[3]))
w("\n  }\n  texture { pigment { color %s } finish { ambient 0.1 diffuse 0.9 phong 0.3 phong_size 40 } }\n}\n"
  % rgb((220, 120, 60)))
for c, rad in SPHERES:
    w("sphere { %s, %s texture { pigment { color %s } finish { ambient 0.1 diffuse 0.9 phong 0.6 phong_size 80 } } }\n"
      % (v3(c), fmt(rad), rgb((60, 140, 220))))
with open(os.path.join(out_dir, "scene.pov"), "w") as f:
    f.write("".join(pov))

print("%d triangles in the mesh, %d spheres, %d lights" % (2 * len(quads), len(SPHERES), len(LIGHTS)))
print("camera eye %s look-at %s vertical fov %s" % (EYE, LOOK_AT, VFOV))
