#!/usr/bin/env python3
"""Draws Knockabout's interface sprites into content/sprites/ as RGBA PNG files.

Every picture is made here from a few shapes (rounded boxes, discs, rings, strokes) given as
signed distance functions, with the standard library only: coverage comes from the distance to
the shape's edge, so the edges are smooth, and the same script always writes the same bytes.

    python3 tools/gen_sprites.py [output-folder]

The pictures' pixel sizes are their sizes on the 1080 x 1920 canvas (an image resized to its
sprite's natural size takes exactly these), so keep them in step with content/prefabs/ui/.
"""
import math
import pathlib
import struct
import sys
import zlib


# --- shapes: signed distance in pixels, negative inside ------------------------------------------

def box(cx, cy, w, h, r=0.0):
    hw, hh = w / 2.0 - r, h / 2.0 - r

    def d(x, y):
        qx, qy = abs(x - cx) - hw, abs(y - cy) - hh
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - r
    return d


def disc(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2.0


def stroke(ax, ay, bx, by, width):
    """A straight stroke with round ends."""
    vx, vy = bx - ax, by - ay
    length2 = vx * vx + vy * vy

    def d(x, y):
        t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / length2))
        return math.hypot(x - ax - vx * t, y - ay - vy * t) - width / 2.0
    return d


def upper_half(shape, cy):
    """The part of a shape above the line y = cy (y grows downwards)."""
    return lambda x, y: max(shape(x, y), y - cy)


def outline(shape, width):
    return lambda x, y: abs(shape(x, y) + width / 2.0) - width / 2.0


# --- painting ------------------------------------------------------------------------------------

def colour(hex_text, alpha=255):
    h = hex_text.lstrip('#')
    return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), alpha)


class Picture:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]  # premultiplied, 0..1

    def fill(self, shape, rgba):
        r, g, b, a = (c / 255.0 for c in rgba)
        for y in range(self.height):
            row = y * self.width
            for x in range(self.width):
                cover = 0.5 - shape(x + 0.5, y + 0.5)
                if cover <= 0.0:
                    continue
                k = a * min(cover, 1.0)
                p = self.px[row + x]
                keep = 1.0 - k
                p[0] = r * k + p[0] * keep
                p[1] = g * k + p[1] * keep
                p[2] = b * k + p[2] * keep
                p[3] = k + p[3] * keep
        return self

    def png(self):
        raw = bytearray()
        for y in range(self.height):
            raw.append(0)
            for x in range(self.width):
                r, g, b, a = self.px[y * self.width + x]
                if a > 0:
                    r, g, b = r / a, g / a, b / a
                raw += bytes(int(round(max(0.0, min(1.0, c)) * 255)) for c in (r, g, b, a))

        def chunk(kind, data):
            body = kind + data
            return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)

        header = struct.pack('>IIBBBBB', self.width, self.height, 8, 6, 0, 0, 0)
        return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) +
                chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b''))


# --- the sprites ---------------------------------------------------------------------------------

def panel(width, height, accent):
    """A settings panel: a light card with a coloured title band and border."""
    p = Picture(width, height)
    card = box(width / 2, height / 2, width - 4, height - 4, 44)
    p.fill(card, colour('#f6f1e7'))
    p.fill(lambda x, y: max(card(x, y), y - 110), colour(accent))
    p.fill(outline(card, 8), colour(accent))
    return p


def switch(on):
    p = Picture(160, 80)
    p.fill(box(80, 40, 156, 76, 38), colour('#4caf50' if on else '#9e9e9e'))
    p.fill(disc(120 if on else 40, 40, 30), colour('#ffffff'))
    return p


def tick():
    p = Picture(96, 96)
    p.fill(disc(48, 48, 44), colour('#43a047'))
    p.fill(stroke(26, 50, 42, 66, 12), colour('#ffffff'))
    p.fill(stroke(42, 66, 72, 32, 12), colour('#ffffff'))
    return p


def lock():
    p = Picture(96, 96)
    p.fill(upper_half(ring(48, 40, 20, 10), 44), colour('#cfd8dc'))
    p.fill(stroke(28, 40, 28, 50, 10), colour('#cfd8dc'))
    p.fill(stroke(68, 40, 68, 50, 10), colour('#cfd8dc'))
    p.fill(box(48, 66, 64, 48, 10), colour('#455a64'))
    p.fill(disc(48, 62, 7), colour('#1c262b'))
    p.fill(stroke(48, 62, 48, 76, 6), colour('#1c262b'))
    return p


def group_picture(background, figure):
    """A group's picture: a figure struck by a fist, on the group's own colour."""
    p = Picture(240, 240)
    p.fill(box(120, 120, 236, 236, 36), colour(background))
    p.fill(ring(120, 120, 96, 6), colour('#ffffff', 60))
    ink = colour(figure)
    p.fill(disc(140, 62, 20), ink)                  # head, knocked back
    p.fill(stroke(136, 84, 120, 150, 14), ink)      # body
    p.fill(stroke(130, 104, 170, 120, 11), ink)     # arm
    p.fill(stroke(130, 104, 96, 126, 11), ink)
    p.fill(stroke(120, 150, 150, 200, 12), ink)     # legs
    p.fill(stroke(120, 150, 100, 204, 12), ink)
    p.fill(stroke(20, 92, 70, 76, 12), colour('#8d6e63'))   # stick
    p.fill(disc(90, 70, 22), colour('#ffcc80'))             # fist
    p.fill(outline(disc(90, 70, 22), 4), colour('#6d4c41'))
    return p


def aim():
    p = Picture(96, 96)
    p.fill(ring(48, 48, 36, 8), colour('#ffffff', 230))
    for ax, ay, bx, by in ((48, 4, 48, 22), (48, 74, 48, 92), (4, 48, 22, 48), (74, 48, 92, 48)):
        p.fill(stroke(ax, ay, bx, by, 6), colour('#ffffff', 230))
    p.fill(disc(48, 48, 5), colour('#ff5252'))
    return p


def union(*shapes):
    return lambda x, y: min(sh(x, y) for sh in shapes)


def grow(shape, by):
    return lambda x, y: shape(x, y) - by


def hand():
    """A pointing hand for the first level's hint: the index fingertip at the top middle."""
    p = Picture(160, 200)
    shape = union(box(88, 142, 96, 84, 30), stroke(56, 24, 56, 124, 30), stroke(36, 134, 20, 104, 24),
                  stroke(82, 100, 82, 124, 26), stroke(106, 104, 106, 126, 26), stroke(128, 112, 128, 130, 22))
    p.fill(grow(shape, 5), colour('#263238'))
    p.fill(shape, colour('#ffffff'))
    for x, top in ((70, 100), (94, 104), (118, 110)):
        p.fill(stroke(x, top, x, top + 22, 3), colour('#b0bec5'))
    return p


def icon_button(background):
    """A round-cornered square button face for a page's icon buttons."""
    p = Picture(120, 120)
    p.fill(box(60, 62, 116, 116, 30), colour('#0d1322', 120))   # shadow
    p.fill(box(60, 58, 116, 112, 30), colour(background))
    p.fill(outline(box(60, 58, 116, 112, 30), 4), colour('#ffffff', 70))
    return p


def more_games():
    """Four tiles: more games from the same maker."""
    p = icon_button('#e0873a')
    for cx, cy, ink in ((42, 40, '#ffffff'), (78, 40, '#ffe0b2'), (42, 76, '#ffe0b2'), (78, 76, '#ffffff')):
        p.fill(box(cx, cy, 28, 28, 7), colour(ink))
    return p


def privacy():
    """A shield with a tick: the privacy policy."""
    p = icon_button('#4f7cc4')
    # the shield: a rounded top over a point, the point's sides running on from the top's sides
    point = lambda x, y: max(((abs(x - 60) - 28) * 36 + (y - 50) * 28) / 45.6, 50 - y)
    p.fill(union(box(60, 42, 56, 40, 10), point), colour('#ffffff'))
    p.fill(stroke(46, 56, 56, 66, 7), colour('#4f7cc4'))
    p.fill(stroke(56, 66, 76, 44, 7), colour('#4f7cc4'))
    return p


def game_centre():
    """A game pad: the store's game centre."""
    p = icon_button('#8e5cc2')
    pad = union(box(60, 62, 80, 40, 20), disc(34, 70, 16), disc(86, 70, 16))
    p.fill(pad, colour('#ffffff'))
    p.fill(box(38, 60, 18, 6, 2), colour('#8e5cc2'))
    p.fill(box(38, 60, 6, 18, 2), colour('#8e5cc2'))
    p.fill(disc(80, 56, 5), colour('#e53935'))
    p.fill(disc(88, 66, 5), colour('#43a047'))
    return p


def reward_dot():
    """The small red dot that says a reward is waiting."""
    p = Picture(40, 40)
    p.fill(disc(20, 20, 18), colour('#ffffff'))
    p.fill(disc(20, 20, 14), colour('#e53935'))
    return p


def video_mark():
    """A film frame with a play triangle: watching a video pays for this button."""
    p = Picture(64, 48)
    p.fill(box(32, 24, 60, 44, 8), colour('#263238'))
    # the triangle: right of x = 24, inside the two sides that meet at (44, 24)
    p.fill(lambda x, y: max(24 - x, (abs(y - 24) * 20 + (x - 44) * 12) / 23.3), colour('#ffd54f'))
    return p


def logo():
    """The start-up emblem: a figure knocked back by the red glove on its spring."""
    p = Picture(480, 480)
    p.fill(disc(240, 240, 232), colour('#ffffff', 40))
    p.fill(disc(240, 240, 210), colour('#ffd54f'))
    ink = colour('#263238')
    p.fill(disc(300, 128, 38), ink)                  # head, knocked back
    p.fill(stroke(292, 170, 262, 300, 28), ink)      # body
    p.fill(stroke(280, 210, 356, 244, 22), ink)      # arms
    p.fill(stroke(280, 210, 214, 254, 22), ink)
    p.fill(stroke(262, 300, 324, 396, 24), ink)      # legs
    p.fill(stroke(262, 300, 222, 404, 24), ink)
    for k in range(6):                               # the spring, in turns
        x = 40 + k * 22
        p.fill(ring(x, 196 - k * 5, 20, 6), colour('#cfd8dc'))
    glove = disc(196, 168, 46)
    p.fill(grow(glove, 6), colour('#7f0000'))
    p.fill(glove, colour('#e53935'))
    p.fill(disc(178, 150, 12), colour('#ffffff', 120))
    return p


SPRITES = {
    'setting_bg_level': lambda: panel(800, 700, '#3b4a6b'),
    'setting_bg_game': lambda: panel(800, 1000, '#6b4a3b'),
    'switch_on': lambda: switch(True),
    'switch_off': lambda: switch(False),
    'tick': tick,
    'lock': lock,
    'level_group_1': lambda: group_picture('#4f7cc4', '#1d2f52'),
    'level_group_2': lambda: group_picture('#e0873a', '#5a2e0c'),
    'level_group_3': lambda: group_picture('#8e5cc2', '#311a4d'),
    'aim': aim,
    'hand': hand,
    'btn_more': more_games,
    'btn_privacy': privacy,
    'btn_gamecenter': game_centre,
    'reward_dot': reward_dot,
    'video_mark': video_mark,
    'logo': logo,
}


# The level pictures that the boot screen's start sequence loads by label into the game data.
LEVEL_IMAGES = {
    'level_1': lambda: group_picture('#5c9e6e', '#1f3d27'),
    'level_2': lambda: group_picture('#c45a5a', '#4a1b1b'),
    'level_3': lambda: group_picture('#c4b24f', '#4a421b'),
    'level_4': lambda: group_picture('#4fb3c4', '#1b434a'),
}


def main():
    content = pathlib.Path(__file__).resolve().parent.parent / 'content'
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else content / 'sprites'
    images = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else content / 'level_images'
    for folder, table in ((out, SPRITES), (images, LEVEL_IMAGES)):
        folder.mkdir(parents=True, exist_ok=True)
        for name, draw in table.items():
            (folder / (name + '.png')).write_bytes(draw().png())
            print(name)


if __name__ == '__main__':
    main()
