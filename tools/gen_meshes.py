#!/usr/bin/env python3
"""Builds Knockabout's 3D looks: the roles' body parts, the glove and spring, the sky and floors
and one set of scenery per group of levels, as content meshes (content/meshes/NAME.json) and
the textures they are painted with (content/sprites/).

Every part takes its colours from one small palette texture: each face's corners point at the
middle of one colour's square, so a mesh carries several colours and still draws in one call.
Detail is kept low (a few hundred triangles a part) so that a level of four roles and its set
stay well inside the frame's triangle budget.

    python3 tools/gen_meshes.py

The standard library only; the same script always writes the same bytes.
"""
import json
import math
import pathlib
import struct
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent / "content"
MESHES = ROOT / "meshes"
SPRITES = ROOT / "sprites"

# --- the palette -------------------------------------------------------------------------------
COLOURS = {
    "white": (0.97, 0.97, 0.96), "black": (0.10, 0.10, 0.12), "dark": (0.20, 0.16, 0.14),
    "skin": (0.98, 0.80, 0.64), "skin_shade": (0.90, 0.66, 0.52), "lips": (0.62, 0.20, 0.20),
    "brow": (0.28, 0.18, 0.12),
    # shirts
    "blue": (0.20, 0.48, 0.92), "red": (0.92, 0.24, 0.22), "green": (0.26, 0.74, 0.36),
    "yellow": (1.00, 0.80, 0.16), "purple": (0.58, 0.34, 0.86), "orange": (1.00, 0.54, 0.16),
    "cream": (0.98, 0.94, 0.84), "teal": (0.12, 0.66, 0.68),
    # trousers
    "jeans": (0.22, 0.30, 0.52), "charcoal": (0.26, 0.26, 0.30), "khaki": (0.66, 0.58, 0.40),
    # hair
    "hair_brown": (0.42, 0.24, 0.12), "hair_black": (0.14, 0.12, 0.12), "hair_blonde": (0.98, 0.82, 0.40),
    "hair_ginger": (0.88, 0.40, 0.14),
    # glove and spring
    "glove": (0.90, 0.12, 0.12), "glove_dark": (0.64, 0.06, 0.08), "steel": (0.72, 0.74, 0.78),
    # scenery
    "grass": (0.46, 0.74, 0.34), "leaf": (0.26, 0.62, 0.30), "leaf_dark": (0.18, 0.50, 0.26),
    "bark": (0.50, 0.34, 0.22), "fence": (0.98, 0.96, 0.90), "wood": (0.80, 0.58, 0.36),
    "wood_dark": (0.62, 0.42, 0.26), "wall": (0.96, 0.88, 0.74), "wall_band": (0.90, 0.46, 0.36),
    "window": (0.62, 0.84, 0.98), "frame": (0.36, 0.30, 0.28), "mat_blue": (0.24, 0.46, 0.80),
    "brick": (0.84, 0.48, 0.36), "brick_dark": (0.66, 0.34, 0.26), "concrete": (0.74, 0.74, 0.76),
    "roof": (0.34, 0.38, 0.48), "lamp": (1.00, 0.94, 0.62), "sea": (0.14, 0.46, 0.72),
    "foam": (0.90, 0.97, 1.00), "sand": (0.96, 0.86, 0.62), "parasol": (0.98, 0.36, 0.40),
    "rock": (0.62, 0.60, 0.58), "flower": (0.98, 0.46, 0.66),
    # kitchen and building site
    "tile": (0.86, 0.93, 0.95), "cabinet": (0.50, 0.76, 0.68), "ply": (0.90, 0.76, 0.54), "dirt": (0.56, 0.42, 0.30),
    # snow and the space station
    "snow": (0.95, 0.97, 1.00), "snow_shade": (0.78, 0.85, 0.94), "ice": (0.64, 0.84, 0.96), "pine": (0.14, 0.42, 0.34),
    "hull": (0.82, 0.84, 0.88), "hull_dark": (0.40, 0.44, 0.52), "space": (0.04, 0.05, 0.14), "planet": (0.92, 0.56, 0.34),
    "screen": (0.30, 0.95, 0.82),
}
NAMES = list(COLOURS)
GRID = 8  # squares a side
CELL = 4  # pixels a square
assert len(NAMES) <= GRID * GRID


def uv_of(colour):
    i = NAMES.index(colour)
    col, row = i % GRID, i // GRID
    # Images are stored top row first and uv (0, 0) is the bottom-left corner.
    return ((col + 0.5) / GRID, 1 - (row + 0.5) / GRID)


def write_png(path, width, height, pixel):
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw += bytes(max(0, min(255, int(round(c * 255)))) for c in pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    path.write_bytes(png)


def palette():
    def px(x, y):
        i = (y // CELL) * GRID + x // CELL
        return COLOURS[NAMES[i]] if i < len(NAMES) else (1, 0, 1)
    write_png(SPRITES / "palette.png", GRID * CELL, GRID * CELL, px)


# --- meshes ------------------------------------------------------------------------------------
def rot_x(p, deg):
    a = math.radians(deg)
    x, y, z = p
    return (x, y * math.cos(a) - z * math.sin(a), y * math.sin(a) + z * math.cos(a))


def rot_y(p, deg):
    a = math.radians(deg)
    x, y, z = p
    return (x * math.cos(a) + z * math.sin(a), y, -x * math.sin(a) + z * math.cos(a))


def rot_z(p, deg):
    a = math.radians(deg)
    x, y, z = p
    return (x * math.cos(a) - y * math.sin(a), x * math.sin(a) + y * math.cos(a), z)


class Mesh:
    def __init__(self):
        self.p, self.n, self.uv, self.i = [], [], [], []

    def vertex(self, pos, normal, colour):
        self.p.append(pos)
        length = math.sqrt(sum(c * c for c in normal)) or 1
        self.n.append(tuple(c / length for c in normal))
        self.uv.append(uv_of(colour))
        return len(self.p) - 1

    def tri(self, a, b, c):
        self.i += [a, b, c]

    def add(self, other, xf=lambda p: p, nf=lambda n: n):
        base = len(self.p)
        self.p += [xf(p) for p in other.p]
        self.n += [nf(n) for n in other.n]
        self.uv += other.uv
        self.i += [base + k for k in other.i]

    def save(self, name):
        r = lambda v: round(v, 4)
        doc = {"positions": [r(c) for p in self.p for c in p], "normals": [r(c) for n in self.n for c in n],
               "uvs": [r(c) for t in self.uv for c in t], "indices": self.i}
        (MESHES / f"{name}.json").write_text(json.dumps(doc, separators=(",", ":")) + "\n")
        return len(self.i) // 3


def transformed(mesh, centre=(0, 0, 0), rx=0, ry=0, rz=0, scale=(1, 1, 1)):
    m = Mesh()

    def xf(p):
        p = (p[0] * scale[0], p[1] * scale[1], p[2] * scale[2])
        p = rot_z(rot_y(rot_x(p, rx), ry), rz)
        return (p[0] + centre[0], p[1] + centre[1], p[2] + centre[2])

    def nf(n):
        n = (n[0] / scale[0], n[1] / scale[1], n[2] / scale[2])
        return rot_z(rot_y(rot_x(n, rx), ry), rz)
    m.add(mesh, xf, nf)
    return m


def ellipsoid(radii, colour, segments=12, rings=8, band=None, y_from=-1.0, y_to=1.0):
    """A sphere scaled by radii; band(ring_y) may pick a colour per ring (stripes).
    y_from/y_to (-1..1) keep only part of it (a cap), open at the cut."""
    m = Mesh()
    rows = []
    lo = math.acos(max(-1, min(1, y_to)))
    hi = math.acos(max(-1, min(1, y_from)))
    for r in range(rings + 1):
        polar = lo + (hi - lo) * r / rings
        row = []
        for s in range(segments + 1):
            a = 2 * math.pi * s / segments
            d = (math.sin(polar) * math.sin(a), math.cos(polar), math.sin(polar) * math.cos(a))
            row.append(d)
        rows.append(row)
    for r in range(rings):
        c = band(0.5 * (math.cos(lo + (hi - lo) * r / rings) + math.cos(lo + (hi - lo) * (r + 1) / rings))) if band else colour
        idx = []
        for rr in (r, r + 1):
            idx.append([m.vertex((d[0] * radii[0], d[1] * radii[1], d[2] * radii[2]),
                                 (d[0] / radii[0], d[1] / radii[1], d[2] / radii[2]), c) for d in rows[rr]])
        for s in range(segments):
            a, b, cc, dd = idx[0][s], idx[0][s + 1], idx[1][s + 1], idx[1][s]
            m.tri(a, dd, b)
            m.tri(b, dd, cc)
    return m


def capsule(radius, height, colour, segments=12, rings=8, band=None):
    """Along y, centred, end to end `height`; band(y) may colour rows (y in the capsule's units)."""
    m = Mesh()
    half = max(height / 2 - radius, 0)
    rows = []
    for r in range(rings // 2 + 1):
        rows.append((math.pi / 2 * r / (rings // 2), half))
    for r in range(rings // 2 + 1):
        rows.append((math.pi / 2 + math.pi / 2 * r / (rings // 2), -half))
    pts = []
    for polar, lift in rows:
        row = []
        for s in range(segments + 1):
            a = 2 * math.pi * s / segments
            d = (math.sin(polar) * math.sin(a), math.cos(polar), math.sin(polar) * math.cos(a))
            row.append(((d[0] * radius, d[1] * radius + lift, d[2] * radius), d))
        pts.append(row)
    for r in range(len(pts) - 1):
        y = 0.5 * (pts[r][0][0][1] + pts[r + 1][0][0][1])
        c = band(y) if band else colour
        i0 = [m.vertex(p, n, c) for p, n in pts[r]]
        i1 = [m.vertex(p, n, c) for p, n in pts[r + 1]]
        for s in range(segments):
            m.tri(i0[s], i1[s], i0[s + 1])
            m.tri(i0[s + 1], i1[s], i1[s + 1])
    return m


def box(size, colour, centre=(0, 0, 0), rx=0, ry=0, rz=0, colours=None):
    """colours: optional {face: colour} for the faces '+x','-x','+y','-y','+z','-z'."""
    m = Mesh()
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    faces = {"+x": ((1, 0, 0), (0, 0, -1), (0, 1, 0)), "-x": ((-1, 0, 0), (0, 0, 1), (0, 1, 0)),
             "+y": ((0, 1, 0), (1, 0, 0), (0, 0, -1)), "-y": ((0, -1, 0), (1, 0, 0), (0, 0, 1)),
             "+z": ((0, 0, 1), (1, 0, 0), (0, 1, 0)), "-z": ((0, 0, -1), (-1, 0, 0), (0, 1, 0))}
    for key, (n, u, v) in faces.items():
        c = (colours or {}).get(key, colour)
        corners = []
        for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            p = tuple(n[k] * (hx, hy, hz)[k] + su * u[k] * (hx, hy, hz)[k] + sv * v[k] * (hx, hy, hz)[k] for k in range(3))
            corners.append(m.vertex(p, n, c))
        m.tri(corners[0], corners[1], corners[2])
        m.tri(corners[0], corners[2], corners[3])
    return transformed(m, centre, rx, ry, rz)


def cylinder(radius, height, colour, segments=12, cap_colour=None, centre=(0, 0, 0), rx=0, ry=0, rz=0, top_radius=None):
    m = Mesh()
    top_r = radius if top_radius is None else top_radius
    hy = height / 2
    slope = (radius - top_r) / height
    bottom = []
    top = []
    for s in range(segments + 1):
        a = 2 * math.pi * s / segments
        d = (math.sin(a), 0, math.cos(a))
        n = (d[0], slope, d[2])
        bottom.append(m.vertex((d[0] * radius, -hy, d[2] * radius), n, colour))
        top.append(m.vertex((d[0] * top_r, hy, d[2] * top_r), n, colour))
    for s in range(segments):
        m.tri(bottom[s], top[s], bottom[s + 1])
        m.tri(bottom[s + 1], top[s], top[s + 1])
    cc = cap_colour or colour
    for y, r, up in ((hy, top_r, 1), (-hy, radius, -1)):
        if r <= 0:
            continue
        mid = m.vertex((0, y, 0), (0, up, 0), cc)
        ring = [m.vertex((math.sin(2 * math.pi * s / segments) * r, y, math.cos(2 * math.pi * s / segments) * r),
                         (0, up, 0), cc) for s in range(segments + 1)]
        for s in range(segments):
            if up > 0:
                m.tri(mid, ring[s], ring[s + 1])
            else:
                m.tri(mid, ring[s + 1], ring[s])
    return transformed(m, centre, rx, ry, rz)


def sphere(radius, colour, centre=(0, 0, 0), segments=10, rings=6, scale=(1, 1, 1)):
    return transformed(ellipsoid((radius * scale[0], radius * scale[1], radius * scale[2]), colour, segments, rings),
                       centre)


def merge(*parts):
    m = Mesh()
    for p in parts:
        m.add(p)
    return m


# --- the roles ---------------------------------------------------------------------------------
# The rig's bones (see content/prefabs/levels/make_levels.py): each part is drawn in its bone's
# own frame, limbs hanging along -y, the body facing +z.
OUTFITS = {
    # name: shirt, trousers, style, hair, hair colour, hat (None or (kind, colour))
    "role": ("blue", "jeans", "plain", "short", "hair_brown", None),
    "role_red": ("red", "charcoal", "stripes", "spiky", "hair_black", None),
    "role_green": ("green", "charcoal", "plain", "short", "hair_ginger", ("beanie", "yellow")),
    "role_yellow": ("yellow", "jeans", "collar", "bun", "hair_blonde", None),
    "role_purple": ("purple", "jeans", "stripes", "short", "hair_blonde", ("cap", "teal")),
    "role_orange": ("orange", "charcoal", "collar", "spiky", "hair_brown", ("cap", "blue")),
}


def torso(shirt, style):
    def band(y):
        if style == "stripes" and -0.05 < y < 0.2 and int((y + 0.3) / 0.055) % 2 == 0:
            return "cream"
        if style == "collar" and y > 0.19:
            return "white"
        return shirt
    return transformed(capsule(0.13, 0.48, shirt, 12, 10, band), (0, 0.17, 0))


def upper_arm(shirt, style):
    def band(y):
        return "cream" if style == "stripes" and -0.02 < y < 0.03 else shirt
    return transformed(capsule(0.05, 0.32, shirt, 8, 6, band), (0, -0.14, 0))


def lower_arm():
    return merge(transformed(capsule(0.045, 0.30, "skin", 8, 6), (0, -0.13, 0)),
                 sphere(0.062, "skin", (0, -0.29, 0.005), 8, 6, (1, 1.1, 0.8)))


def hips(trousers):
    return merge(box([0.36, 0.2, 0.22], trousers), box([0.37, 0.04, 0.23], "dark", (0, 0.085, 0)))


def upper_leg(trousers):
    return transformed(capsule(0.07, 0.44, trousers, 8, 6), (0, -0.19, 0))


def lower_leg(trousers):
    # The shoe's sole is at -0.40, level with the shin's lowest point. The shoe stands on the sole
    # with its bottom inside it: a shoe bottom level with the sole's fought it for the depth.
    return merge(transformed(capsule(0.055, 0.42, trousers, 8, 6), (0, -0.19, 0)),
                 box([0.11, 0.055, 0.2], "dark", (0, -0.3575, 0.045)),
                 box([0.115, 0.02, 0.205], "white", (0, -0.39, 0.045)))


def face():
    parts = [sphere(0.12, "skin", (0, 0.12, 0), 14, 10),
             sphere(0.02, "skin_shade", (0, 0.115, 0.118), 6, 4),              # nose
             sphere(0.028, "skin", (-0.118, 0.115, 0), 6, 4, (0.6, 1, 1)),   # ears
             sphere(0.028, "skin", (0.118, 0.115, 0), 6, 4, (0.6, 1, 1))]
    for x in (-0.045, 0.045):
        parts.append(sphere(0.03, "white", (x, 0.145, 0.092), 8, 6, (1, 1.15, 0.7)))
        parts.append(sphere(0.016, "black", (x, 0.143, 0.113), 6, 4))
        parts.append(box([0.05, 0.012, 0.012], "brow", (x, 0.19, 0.105), rz=(-12 if x < 0 else 12)))
    # A smile: a short arc of small boxes.
    for k in range(5):
        a = math.radians(-40 + 20 * k)
        parts.append(box([0.022, 0.012, 0.012], "lips", (math.sin(a) * 0.035, 0.078 - math.cos(a) * 0.012 + 0.012,
                                                        0.112 - abs(math.sin(a)) * 0.01), rz=math.degrees(a) * 0.8))
    return parts


def hair(style, colour):
    cap = transformed(ellipsoid((0.128, 0.13, 0.13), colour, 14, 6, y_from=0.15), (0, 0.12, -0.004))
    back = transformed(ellipsoid((0.126, 0.1, 0.12), colour, 12, 4, y_from=-0.6, y_to=0.3), (0, 0.12, -0.02),
                       rx=-10)
    parts = [cap]
    if style == "short":
        parts += [back]
    elif style == "spiky":
        parts += [back]
        for k, (x, z, tilt) in enumerate(((-0.06, 0.04, 25), (0, 0.05, 0), (0.06, 0.04, -25), (-0.04, -0.05, 20),
                                          (0.04, -0.05, -20))):
            parts.append(cylinder(0.035, 0.09, colour, 6, centre=(x, 0.255, z), rz=tilt, rx=(15 if z > 0 else -15),
                                  top_radius=0.0))
    elif style == "bun":
        parts += [back, sphere(0.06, colour, (0, 0.26, -0.06), 8, 6)]
    return parts


def hat(kind, colour):
    if kind == "beanie":
        return [transformed(ellipsoid((0.135, 0.13, 0.135), colour, 14, 5, y_from=0.2), (0, 0.125, 0)),
                cylinder(0.137, 0.04, "white", 14, centre=(0, 0.16, 0)),
                sphere(0.035, "white", (0, 0.265, 0), 6, 4)]
    # A cap with its peak over the eyes.
    return [transformed(ellipsoid((0.132, 0.12, 0.134), colour, 14, 5, y_from=0.25), (0, 0.135, 0)),
            box([0.2, 0.015, 0.1], colour, (0, 0.17, 0.15), rx=-8)]


def head(style, hair_colour, hat_kind):
    parts = face()
    if hat_kind:
        parts += [p for p in hair(style if style != "spiky" else "short", hair_colour)[1:2]]
        parts += hat(*hat_kind)
    else:
        parts += hair(style, hair_colour)
    return merge(*parts)


def roles():
    report = {}
    report["role_lower_arm"] = lower_arm().save("role_lower_arm")
    for trousers in ("jeans", "charcoal"):
        report[f"role_hips_{trousers}"] = hips(trousers).save(f"role_hips_{trousers}")
        report[f"role_upper_leg_{trousers}"] = upper_leg(trousers).save(f"role_upper_leg_{trousers}")
        report[f"role_lower_leg_{trousers}"] = lower_leg(trousers).save(f"role_lower_leg_{trousers}")
    for name, (shirt, trousers, style, hair_style, hair_colour, hat_kind) in OUTFITS.items():
        report[f"{name}_torso"] = torso(shirt, style).save(f"{name}_torso")
        report[f"{name}_upper_arm"] = upper_arm(shirt, style).save(f"{name}_upper_arm")
        report[f"{name}_head"] = head(hair_style, hair_colour, hat_kind).save(f"{name}_head")
    return report


# --- glove and spring ----------------------------------------------------------------------------
def glove():
    # In the fist's own units (the fist object is scaled 0.2): about 0.55 round, the cuff towards -z.
    return merge(sphere(0.55, "glove", (0, 0, 0.05), 14, 10, (1, 0.9, 1.05)),
                 sphere(0.24, "glove", (-0.5, 0.05, -0.05), 8, 6, (0.9, 1.1, 1.4)),   # thumb
                 box([0.7, 0.1, 0.05], "glove_dark", (0, 0.25, 0.52), rx=-30),         # knuckle seam
                 cylinder(0.36, 0.35, "white", 14, centre=(0, 0, -0.5), rx=90))


def spring():
    # Along +z from 0 to 0.35, as the stick's box was. The punch stretches it along z up to some
    # twenty times, so it is wound tight: stretched, its turns still read as a coil.
    m = Mesh()
    turns, per_turn, radius, wire, sides = 30, 10, 0.11, 0.028, 4
    length = 0.35
    segments = turns * per_turn
    prev = None
    for s in range(segments + 1):
        t = s / segments
        a = 2 * math.pi * turns * t
        centre = (math.cos(a) * radius, math.sin(a) * radius, t * length)
        radial = (math.cos(a), math.sin(a), 0)
        ring = []
        for k in range(sides):
            b = 2 * math.pi * (k + 0.5) / sides
            n = (radial[0] * math.cos(b), radial[1] * math.cos(b), math.sin(b))
            # Across the coil's path the wire is thin along z, so that stretched it stays a wire.
            ring.append(m.vertex((centre[0] + n[0] * wire, centre[1] + n[1] * wire, centre[2] + n[2] * 0.004), n,
                                 "steel"))
        if prev:
            for k in range(sides):
                a0, a1, b0, b1 = prev[k], prev[(k + 1) % sides], ring[k], ring[(k + 1) % sides]
                m.tri(a0, b0, a1)
                m.tri(a1, b0, b1)
        prev = ring
    return m


# --- sky and floors ------------------------------------------------------------------------------
SKIES = {"park": ((0.62, 0.86, 1.0), (0.24, 0.56, 0.94)), "gym": ((0.74, 0.88, 1.0), (0.36, 0.60, 0.92)),
         "city": ((1.0, 0.84, 0.66), (0.42, 0.56, 0.90)), "beach": ((0.70, 0.94, 1.0), (0.14, 0.58, 0.92)),
         "kitchen": ((1.0, 0.82, 0.74), (0.56, 0.56, 0.86)), "building_site": ((0.96, 0.88, 0.70), (0.50, 0.68, 0.92)),
         "snow": ((0.90, 0.93, 0.98), (0.46, 0.62, 0.86))}


def sky_dome():
    # Unlit, seen from inside: v runs from the horizon (0) to the top (1) of the gradient texture.
    m = Mesh()
    segments, rings, radius = 16, 5, 120.0
    rows = []
    for r in range(rings + 1):
        elev = math.radians(-20 + 110 * r / rings) if r < rings else math.radians(90)
        row = []
        for s in range(segments + 1):
            a = 2 * math.pi * s / segments
            d = (math.cos(elev) * math.sin(a), math.sin(elev), math.cos(elev) * math.cos(a))
            m.p.append((d[0] * radius, d[1] * radius, d[2] * radius))
            m.n.append((-d[0], -d[1], -d[2]))
            v = max(0.0, min(1.0, math.sin(elev) / 0.8)) ** 0.7
            m.uv.append((0.5, 0.02 + 0.96 * v))
            row.append(len(m.p) - 1)
        rows.append(row)
    for r in range(rings):
        for s in range(segments):
            # Wound to face inwards: the camera is inside, and outward faces are culled.
            a, b, c, d = rows[r][s], rows[r][s + 1], rows[r + 1][s + 1], rows[r + 1][s]
            m.tri(a, d, b)
            m.tri(b, d, c)
    return m


def sky_textures():
    for name, (low, high) in SKIES.items():
        def px(x, y, low=low, high=high):
            t = 1 - y / 63.0
            return tuple(low[k] + (high[k] - low[k]) * t for k in range(3))
        write_png(SPRITES / f"sky_{name}.png", 4, 64, px)


def floor_mesh():
    # The ground's top (14 x 38 m, from z = -4), one texture repeat per 3.5 x 3.8 m tile.
    m = Mesh()
    nx, nz = 4, 10
    for i in range(nx):
        for j in range(nz):
            x0, z0 = -7 + 3.5 * i, -4 + 3.8 * j
            base = len(m.p)
            for dx, dz, u, v in ((0, 0, 0, 0), (3.5, 0, 1, 0), (3.5, 3.8, 1, 1), (0, 3.8, 0, 1)):
                m.p.append((x0 + dx, 0.0, z0 + dz))
                m.n.append((0, 1, 0))
                m.uv.append((u, v))
            m.i += [base, base + 2, base + 1, base, base + 3, base + 2]
    return m


def noise(x, y, seed):
    v = math.sin(x * 12.9898 + y * 78.233 + seed * 37.719) * 43758.5453
    return v - math.floor(v)


def floor_textures():
    size = 128

    def grass(x, y):
        stripe = 0.05 if (y // 32) % 2 else -0.02
        n = noise(x // 2, y // 2, 1) * 0.06
        base = COLOURS["grass"]
        return tuple(c * (1 + stripe) - 0.03 + n for c in base)

    def planks(x, y):
        row = y // 16
        offset = (row * 37) % size
        edge = (y % 16 == 0) or ((x + offset) % 64 == 0)
        grain = 0.04 * math.sin((x + offset) * 0.3 + row) + noise(x // 4, y, 2) * 0.04
        base = COLOURS["wood"] if row % 2 else (0.76, 0.55, 0.34)
        k = 0.72 if edge else 1 + grain
        return tuple(c * k for c in base)

    def tiled(x, y, light, dark, grout, grout_shade, grain, seed, amount):
        # Squares of two colours a quarter of the texture wide, grout along the given rows.
        edge = x % 32 in grout or y % 32 in grout
        base = light if ((x // 32) + (y // 32)) % 2 else dark
        k = grout_shade if edge else 1 + noise(x // grain, y // grain, seed) * amount
        return tuple(c * k for c in base)

    def paving(x, y):
        return tiled(x, y, (0.80, 0.78, 0.74), (0.72, 0.70, 0.68), (0, 1), 0.78, 3, 3, 0.05)

    def sand(x, y):
        ripple = 0.04 * math.sin(y * 0.2 + 2 * math.sin(x * 0.05))
        return tuple(c * (1 + ripple) - 0.02 + noise(x, y, 4) * 0.05 for c in COLOURS["sand"])

    def checker(x, y):
        # Kitchen tiles: cream and terracotta squares.
        return tiled(x, y, (0.96, 0.92, 0.84), (0.84, 0.52, 0.40), (0, 31), 0.8, 4, 5, 0.04)

    def dirt(x, y):
        # Trodden earth with gravel and two tyre tracks running away from the camera.
        n = noise(x // 2, y // 2, 6)
        track = 0.9 if 20 <= x % 64 < 30 and (y // 4) % 2 else 1.0
        stone = 1.25 if noise(x // 3, y // 3, 7) > 0.93 else 1.0
        return tuple(c * track * stone * (0.94 + n * 0.1) for c in COLOURS["dirt"])

    def snow(x, y):
        # Soft drifts, a sparkle here and there and two ski tracks running away from the camera.
        drift = 0.03 * math.sin(x * 0.07 + 1.5 * math.sin(y * 0.04))
        sparkle = 0.06 if noise(x, y, 8) > 0.985 else 0.0
        track = -0.07 if x % 64 in (22, 23, 30, 31) else 0.0
        base = COLOURS["snow"] if noise(x // 6, y // 6, 9) > 0.2 else COLOURS["snow_shade"]
        return tuple(c * (1 + drift + track) + sparkle - 0.02 + noise(x // 2, y // 2, 10) * 0.03 for c in base)

    def deck(x, y):
        # Riveted deck plates of a station, every other one with a grip pattern.
        edge = x % 64 in (0, 1) or y % 64 in (0, 1)
        rivet = x % 64 in (5, 6, 58, 59) and y % 64 in (5, 6, 58, 59)
        plate = ((x // 64) + (y // 64)) % 2
        grip = plate and (x + y) % 8 in (0, 1) and (x - y) % 8 in (0, 1)
        base = COLOURS["hull"]
        k = 0.6 if edge else 0.72 if rivet else 0.88 if grip else 1 - noise(x // 4, y // 4, 11) * 0.04
        return tuple(c * k for c in base)

    for name, fn in (("park", grass), ("gym", planks), ("city", paving), ("beach", sand), ("kitchen", checker),
                     ("building_site", dirt), ("snow", snow), ("space", deck)):
        write_png(SPRITES / f"floor_{name}.png", size, size, fn)


# --- scenery: one mesh per group of levels, behind and beside the roles ---------------------------
def tree(x, z, h=2.2, r=0.8):
    return [cylinder(0.14, h, "bark", 8, centre=(x, h / 2, z)),
            sphere(r, "leaf", (x, h + r * 0.5, z), 10, 6),
            sphere(r * 0.7, "leaf_dark", (x + r * 0.6, h + r * 0.1, z + 0.2), 8, 5),
            sphere(r * 0.65, "leaf", (x - r * 0.6, h + r * 0.2, z - 0.1), 8, 5)]


def park():
    parts = []
    # A picket fence across the back, trees behind it, bushes and flowers at the sides.
    for k in range(33):
        x = -8 + k * 0.5
        parts.append(box([0.16, 1.0, 0.05], "fence", (x, 0.5, 11.0)))
        parts.append(box([0.113, 0.113, 0.05], "fence", (x, 1.0, 11.0), rz=45))
    parts += [box([16.5, 0.08, 0.04], "fence", (0, 0.75, 10.96)), box([16.5, 0.08, 0.04], "fence", (0, 0.3, 10.96))]
    for x, z, h, r in ((-5.5, 12.5, 2.4, 1.0), (-2.2, 13.5, 2.8, 1.1), (1.5, 12.8, 2.2, 0.9), (4.6, 13.2, 2.6, 1.1),
                       (7.5, 12.2, 2.0, 0.9)):
        parts += tree(x, z, h, r)
    for x, z in ((-3.2, 8.6), (3.3, 9.0), (-3.6, 6.4), (3.7, 6.8)):
        parts.append(sphere(0.5, "leaf_dark", (x, 0.3, z), 10, 6, (1, 0.75, 1)))
        parts.append(sphere(0.08, "flower", (x + 0.2, 0.62, z - 0.3), 6, 4))
        parts.append(sphere(0.08, "yellow", (x - 0.25, 0.58, z - 0.25), 6, 4))
    return merge(*parts)


def gym():
    parts = [box([16, 3.2, 0.3], "wall", (0, 1.6, 11.2)), box([16.2, 0.2, 0.4], "wood_dark", (0, 3.2, 11.2)),
             box([16, 0.5, 0.32], "wall_band", (0, 0.9, 11.19)),
             box([16, 0.12, 0.32], "wood_dark", (0, 0.06, 11.19))]
    for x in (-5.4, -1.8, 1.8, 5.4):
        parts.append(box([2.2, 1.2, 0.06], "frame", (x, 2.2, 11.04)))
        parts.append(box([2.0, 1.0, 0.08], "window", (x, 2.2, 11.03)))
        parts.append(box([0.06, 1.0, 0.1], "frame", (x, 2.2, 11.0)))
    # Climbing bars on the wall, mats and a bench at the sides.
    for k in range(6):
        parts.append(box([0.05, 2.6, 0.05], "wood", (-7.4 + k * 0.3, 1.3, 10.9)))
    for k in range(8):
        parts.append(box([1.55, 0.04, 0.04], "wood", (-6.65, 0.3 + k * 0.3, 10.88)))
    parts += [box([1.8, 0.12, 1.2], "mat_blue", (3.6, 0.06, 9.2)), box([1.8, 0.12, 1.2], "mat_blue", (-3.8, 0.06, 8.6)),
              box([2.4, 0.08, 0.35], "wood", (4.2, 0.45, 10.4)), box([0.1, 0.42, 0.3], "wood_dark", (3.2, 0.21, 10.4)),
              box([0.1, 0.42, 0.3], "wood_dark", (5.2, 0.21, 10.4))]
    return merge(*parts)


def city():
    parts = []
    for x, w, h, c in ((-6.5, 3.2, 5.2, "brick"), (-3.0, 3.4, 6.6, "concrete"), (0.6, 3.4, 4.4, "brick_dark"),
                       (4.0, 3.2, 5.8, "concrete"), (7.2, 3.0, 4.8, "brick")):
        z = 13.5
        parts.append(box([w, h, 2.5], c, (x, h / 2, z)))
        parts.append(box([w + 0.2, 0.25, 2.7], "roof", (x, h, z)))
        for row in range(int((h - 1.2) // 1.3)):
            for col in range(2):
                parts.append(box([0.7, 0.8, 0.06], "window", (x - w / 4 + col * w / 2, 1.6 + row * 1.3, z - 1.26)))
    # Kerb, street lamps at the sides.
    parts.append(box([16, 0.15, 1.2], "concrete", (0, 0.075, 11.6)))
    for x in (-3.4, 3.4):
        parts += [cylinder(0.06, 3.0, "frame", 8, centre=(x, 1.5, 10.8)),
                  box([0.5, 0.06, 0.12], "frame", (x + (0.25 if x < 0 else -0.25), 3.0, 10.8)),
                  sphere(0.14, "lamp", (x + (0.45 if x < 0 else -0.45), 2.9, 10.8), 8, 5)]
    return merge(*parts)


def palm(x, z, lean):
    parts = []
    for k in range(6):
        parts.append(cylinder(0.13 - k * 0.01, 0.5, "bark", 8, centre=(x + lean * k * 0.08, 0.25 + k * 0.48, z), rz=-lean * 6))
    top = (x + lean * 0.45, 3.0, z)
    for k in range(6):
        a = 60 * k
        parts.append(box([1.3, 0.04, 0.32], "leaf", (top[0] + 0.55 * math.cos(math.radians(a)), top[1] - 0.15,
                                                    top[2] + 0.55 * math.sin(math.radians(a))),
                         ry=-a, rz=-25))
    return parts


def beach():
    parts = [box([60, 0.05, 30], "sea", (0, 0.0, 27.5)), box([60, 0.06, 0.5], "foam", (0, 0.01, 12.6))]
    parts += palm(-4.5, 11.0, 1) + palm(5.0, 10.5, -1) + palm(-7.0, 13.0, 1)
    # A parasol and rocks.
    parts += [cylinder(0.04, 2.0, "white", 6, centre=(3.4, 1.0, 9.6)),
              cylinder(1.1, 0.45, "parasol", 12, centre=(3.4, 2.1, 9.6), top_radius=0.05),
              sphere(0.5, "rock", (-3.6, 0.2, 9.4), 8, 5, (1.2, 0.7, 1)),
              sphere(0.35, "rock", (-3.0, 0.15, 10.0), 8, 5, (1.1, 0.7, 1))]
    return merge(*parts)


def kitchen():
    # A tiled wall with a run of cabinets, a stove and a sink under the window, a fridge at the side.
    parts = [box([16, 4.2, 0.3], "wall", (0, 2.1, 11.2)), box([16, 0.7, 0.32], "tile", (0, 1.25, 11.19)),
             box([16, 0.9, 0.6], "cabinet", (0, 0.45, 10.75)), box([16.1, 0.06, 0.66], "concrete", (0, 0.93, 10.73)),
             box([16, 0.1, 0.56], "dark", (0, 0.05, 10.7))]
    for k in range(10):
        x = -7.2 + k * 1.6
        parts.append(box([1.5, 0.74, 0.02], "cabinet", (x, 0.5, 10.44), colours={"-z": "cabinet", "+y": "white"}))
        parts.append(box([0.3, 0.04, 0.04], "steel", (x, 0.78, 10.42)))
    # Upper cabinets either side of the window.
    for x in (-4.6, -2.4, 2.4, 4.6):
        parts += [box([2.0, 0.8, 0.4], "cabinet", (x, 2.4, 10.85)), box([0.04, 0.3, 0.04], "steel", (x + 0.8, 2.2, 10.63))]
    parts += [box([2.2, 1.3, 0.06], "frame", (0, 2.2, 11.04)), box([2.0, 1.1, 0.08], "window", (0, 2.2, 11.03)),
              box([0.06, 1.1, 0.1], "frame", (0, 2.2, 11.0)),
              # the sink under the window, the stove and its hood at the right
              box([1.0, 0.04, 0.5], "steel", (0, 0.955, 10.7)), cylinder(0.03, 0.3, "steel", 6, centre=(0, 1.1, 10.95)),
              box([1.0, 0.86, 0.04], "dark", (3.4, 0.46, 10.44)), box([0.8, 0.4, 0.02], "black", (3.4, 0.42, 10.41)),
              box([1.0, 0.02, 0.6], "black", (3.4, 0.97, 10.73)), box([1.1, 0.5, 0.5], "steel", (3.4, 2.3, 10.8)),
              # the fridge
              box([1.0, 2.1, 0.8], "white", (6.2, 1.05, 10.6)), box([0.04, 0.5, 0.05], "steel", (5.8, 1.5, 10.18)),
              box([1.0, 0.02, 0.02], "steel", (6.2, 1.4, 10.19)),
              # a clock over the window
              cylinder(0.25, 0.04, "white", 12, centre=(0, 3.3, 11.03), rx=90, cap_colour="white"),
              box([0.02, 0.18, 0.02], "black", (0, 3.37, 11.0)), box([0.12, 0.02, 0.02], "black", (0.05, 3.3, 11.0))]
    # Pots on the stove, a kettle and jars on the worktop.
    parts += [cylinder(0.16, 0.2, "red", 10, centre=(3.15, 1.08, 10.7)), cylinder(0.14, 0.14, "steel", 10, centre=(3.65, 1.05, 10.75)),
              cylinder(0.1, 0.22, "yellow", 8, centre=(-1.2, 1.07, 10.8), top_radius=0.07),
              cylinder(0.06, 0.16, "glove", 8, centre=(-2.0, 1.04, 10.85)), cylinder(0.06, 0.2, "teal", 8, centre=(-2.2, 1.06, 10.85))]
    # A chair and a plant at the sides.
    for x, z in ((-3.6, 8.6), (3.7, 8.2)):
        parts += [box([0.5, 0.05, 0.5], "wood", (x, 0.48, z)), box([0.5, 0.55, 0.05], "wood", (x, 0.78, z + 0.23))]
        for dx in (-0.22, 0.22):
            for dz in (-0.22, 0.22):
                parts.append(box([0.04, 0.46, 0.04], "wood_dark", (x + dx, 0.23, z + dz)))
    parts += [cylinder(0.22, 0.4, "brick", 10, centre=(-4.6, 0.2, 9.6), top_radius=0.26),
              sphere(0.4, "leaf", (-4.6, 0.75, 9.6), 10, 6)]
    return merge(*parts)


def building_site():
    # A plywood hoarding across the back, a concrete frame going up behind it, scaffolding and a crane.
    parts = []
    for k in range(8):
        x = -7 + k * 2
        parts.append(box([1.96, 2.4, 0.06], "ply" if k % 2 else "wood", (x, 1.2, 11.5)))
    parts += [box([16, 0.1, 0.08], "dark", (0, 2.42, 11.46)), box([16, 0.2, 0.08], "yellow", (0, 0.3, 11.46))]
    for k in range(20):
        parts.append(box([0.14, 0.2, 0.09], "black", (-7.7 + k * 0.8, 0.3, 11.45), rz=40))
    # The frame: floors on columns, the top one still open.
    for y in (3.0, 6.0):
        parts.append(box([10, 0.3, 4], "concrete", (0, y, 15)))
    for x in (-4.8, -1.6, 1.6, 4.8):
        parts.append(box([0.35, 8.0, 0.35], "concrete", (x, 4.0, 13.2)))
    for x in (-3.2, 0, 3.2):
        parts.append(box([3.0, 2.4, 0.1], "brick", (x, 1.5, 13.1)))
    # Scaffolding in front of the frame.
    for x in (-4.5, -2.5, -0.5, 1.5, 3.5):
        parts.append(box([0.06, 7.4, 0.06], "steel", (x, 3.7, 12.4)))
    for y in (2.8, 4.4, 6.0):
        parts += [box([8.2, 0.06, 0.06], "steel", (-0.5, y, 12.4)), box([8.2, 0.05, 0.6], "ply", (-0.5, y + 0.04, 12.7))]
    # The crane: a lattice tower at the right and its jib over the site, a hook hanging from it.
    for dx in (-0.35, 0.35):
        for dz in (-0.35, 0.35):
            parts.append(box([0.08, 11, 0.08], "yellow", (6.5 + dx, 5.5, 14 + dz)))
    for k in range(11):
        parts.append(box([0.75, 0.06, 0.06], "yellow", (6.5, 0.5 + k, 13.65), rz=(35 if k % 2 else -35)))
    parts += [box([12, 0.5, 0.5], "yellow", (1.5, 11.2, 14)), box([1.2, 1.0, 1.0], "frame", (6.5, 10.6, 14)),
              box([0.03, 4.0, 0.03], "dark", (-1.0, 9.0, 14)), box([0.3, 0.3, 0.2], "dark", (-1.0, 6.9, 14))]
    # A cement mixer and cones at the sides, a pile of bricks.
    parts += [cylinder(0.35, 0.7, "orange", 10, centre=(-3.7, 0.75, 8.8), rx=30, top_radius=0.2),
              box([0.6, 0.4, 0.06], "frame", (-3.7, 0.3, 8.8)), cylinder(0.25, 0.08, "dark", 8, centre=(-3.95, 0.25, 8.8), rz=90)]
    for x, z in ((3.4, 7.0), (3.8, 8.4), (-3.6, 6.4)):
        parts += [cylinder(0.16, 0.5, "orange", 8, centre=(x, 0.27, z), top_radius=0.03),
                  cylinder(0.12, 0.08, "white", 8, centre=(x, 0.3, z)), box([0.4, 0.04, 0.4], "orange", (x, 0.02, z))]
    for k in range(3):
        parts.append(box([0.9 - k * 0.2, 0.2, 0.5], "brick_dark", (4.6, 0.1 + k * 0.2, 9.8)))
    return merge(*parts)


def pine(x, z, h=2.6, r=0.9):
    # Three tiers of branches, snow lying on each.
    parts = [cylinder(0.12, 0.6, "bark", 6, centre=(x, 0.3, z))]
    for k in range(3):
        base = 0.5 + k * h * 0.27
        radius = r * (1 - k * 0.25)
        parts.append(cylinder(radius, h * 0.4, "pine", 8, centre=(x, base + h * 0.2, z), top_radius=0.0))
        parts.append(cylinder(radius * 0.72, h * 0.1, "snow", 8, centre=(x, base + h * 0.26, z),
                              top_radius=radius * 0.35))
    return parts


def snow():
    # A bank of snow across the back with pines behind it, a log cabin, a snowman and a sledge.
    parts = [box([16.5, 1.0, 1.0], "snow", (0, 0.5, 11.2)), box([16.5, 0.3, 1.1], "snow_shade", (0, 0.12, 11.15))]
    for x, z, h, r in ((-6.2, 12.6, 3.0, 1.0), (-3.4, 13.4, 3.4, 1.1), (-0.6, 12.4, 2.6, 0.9), (2.6, 13.6, 3.6, 1.2),
                       (5.4, 12.5, 2.8, 0.95), (7.6, 13.2, 3.2, 1.0)):
        parts += pine(x, z, h, r)
    # The cabin at the left: logs, a snowy roof and a lit window.
    cx, cz = -4.6, 9.8
    for k in range(6):
        parts.append(cylinder(0.12, 2.4, "wood_dark" if k % 2 else "wood", 8, centre=(cx, 0.12 + k * 0.24, cz), rz=90))
    parts += [box([2.4, 1.4, 1.6], "wood", (cx, 0.7, cz + 0.85)),
              box([2.8, 0.14, 1.3], "snow", (cx, 1.75, cz + 0.35), rx=-28),
              box([2.8, 0.14, 1.3], "snow", (cx, 1.75, cz + 1.35), rx=28),
              box([0.6, 0.5, 0.05], "frame", (cx + 0.5, 0.8, cz - 0.13)), box([0.5, 0.4, 0.06], "lamp", (cx + 0.5, 0.8, cz - 0.14))]
    # The snowman at the right, with a carrot nose and a scarf.
    sx, sz = 4.2, 9.6
    parts += [sphere(0.5, "snow", (sx, 0.45, sz), 10, 6), sphere(0.36, "snow", (sx, 1.18, sz), 10, 6),
              sphere(0.25, "snow", (sx, 1.7, sz), 10, 6), cylinder(0.27, 0.08, "red", 10, centre=(sx, 1.46, sz)),
              cylinder(0.04, 0.22, "orange", 6, centre=(sx, 1.7, sz - 0.3), rx=90, top_radius=0.0),
              sphere(0.035, "black", (sx - 0.09, 1.8, sz - 0.22), 6, 4), sphere(0.035, "black", (sx + 0.09, 1.8, sz - 0.22), 6, 4),
              cylinder(0.2, 0.3, "black", 10, centre=(sx, 2.02, sz)), cylinder(0.3, 0.03, "black", 10, centre=(sx, 1.88, sz))]
    # A red sledge and a drift at the sides.
    parts += [box([0.5, 0.08, 1.1], "red", (3.3, 0.22, 7.6)), box([0.05, 0.05, 1.2], "steel", (3.1, 0.04, 7.6)),
              box([0.05, 0.05, 1.2], "steel", (3.5, 0.04, 7.6)), box([0.05, 0.18, 0.05], "steel", (3.1, 0.12, 7.3)),
              box([0.05, 0.18, 0.05], "steel", (3.5, 0.12, 7.3)), box([0.05, 0.18, 0.05], "steel", (3.1, 0.12, 7.9)),
              box([0.05, 0.18, 0.05], "steel", (3.5, 0.12, 7.9)),
              sphere(0.7, "snow_shade", (-3.6, 0.1, 6.8), 10, 5, (1.4, 0.45, 1)), sphere(0.6, "snow", (3.9, 0.1, 5.6), 10, 5, (1.3, 0.4, 1))]
    return merge(*parts)


def space():
    # The inside of a station (no sky: the hull rises out of view): a wall with a wide viewport on
    # space and a planet, consoles
    # with glowing screens, pipes and a hatch striped in warning colours.
    z = 11.2
    parts = [box([16, 8.0, 0.3], "hull", (0, 4.0, z)), box([16, 0.3, 0.34], "hull_dark", (0, 0.15, z - 0.01)),
             box([16, 0.12, 0.34], "hull_dark", (0, 3.9, z - 0.01))]
    for x in range(-7, 8, 2):
        parts.append(box([0.06, 8.0, 0.32], "hull_dark", (x, 4.0, z - 0.005)))
    # The viewport, with stars and a planet beyond it.
    parts += [box([6.4, 2.2, 0.1], "hull_dark", (0, 2.3, z - 0.16)), box([6.0, 1.8, 0.1], "space", (0, 2.3, z - 0.2))]
    for k in range(22):
        sx = -2.8 + noise(k, 1, 12) * 5.6
        sy = 1.5 + noise(k, 2, 13) * 1.6
        parts.append(box([0.05, 0.05, 0.02], "white", (sx, sy, z - 0.26), rz=45))
    parts += [transformed(ellipsoid((0.7, 0.7, 0.1), "planet", 14, 6, y_from=-0.2), (1.6, 1.55, z - 0.27)),
              transformed(ellipsoid((0.95, 0.08, 0.02), "snow_shade", 16, 2), (1.6, 1.75, z - 0.29), rz=-12)]
    # Consoles either side, each with a screen and a row of buttons.
    for x in (-4.6, 4.6):
        parts += [box([1.8, 0.9, 0.7], "hull_dark", (x, 0.45, z - 0.5)),
                  box([1.8, 0.1, 0.8], "hull", (x, 0.95, z - 0.55), rx=-20),
                  box([1.4, 0.8, 0.06], "black", (x, 1.8, z - 0.18)), box([1.3, 0.7, 0.06], "screen", (x, 1.8, z - 0.2))]
        for k in range(4):
            parts.append(box([0.14, 0.05, 0.1], ("red", "yellow", "green", "screen")[k],
                             (x - 0.45 + k * 0.3, 1.02, z - 0.75), rx=-20))
    # Pipes along the wall, a striped hatch at the far right, a light strip above.
    parts += [cylinder(0.08, 16, "steel", 8, centre=(0, 4.3, z - 0.2), rz=90),
              cylinder(0.05, 16, "hull_dark", 8, centre=(0, 4.55, z - 0.2), rz=90),
              box([16, 0.08, 0.1], "lamp", (0, 5.2, z - 0.18))]
    for k in range(6):
        parts.append(box([0.3, 2.4, 0.05], "yellow" if k % 2 else "black", (6.2 + k * 0.3 - 0.75, 1.2, z - 0.18)))
    parts.append(box([1.9, 0.1, 0.06], "hull_dark", (6.2, 2.45, z - 0.18)))
    # Crates strapped down at the left.
    parts += [box([0.8, 0.8, 0.8], "hull_dark", (-3.4, 0.4, 9.4)), box([0.6, 0.6, 0.6], "orange", (-3.4, 1.1, 9.4)),
              box([0.82, 0.06, 0.82], "yellow", (-3.4, 0.4, 9.4))]
    return merge(*parts)


def main():
    MESHES.mkdir(parents=True, exist_ok=True)
    palette()
    sky_textures()
    floor_textures()
    report = roles()
    report["glove"] = glove().save("glove")
    report["spring"] = spring().save("spring")
    report["sky"] = sky_dome().save("sky")
    report["floor"] = floor_mesh().save("floor")
    for name, fn in (("park", park), ("gym", gym), ("city", city), ("beach", beach), ("kitchen", kitchen),
                     ("building_site", building_site), ("snow", snow), ("space", space)):
        report[f"set_{name}"] = fn().save(f"set_{name}")
    for k, v in report.items():
        print(f"{k:28s} {v:6d} triangles")


if __name__ == "__main__":
    main()
