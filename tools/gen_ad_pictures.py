#!/usr/bin/env python3
"""Draws the pictures of the game's own native ad into content/ad_assets/: the click button's
background (read by the ad view from its asset folder), and the logo and main picture that the
desktop host's ad reply points at. The main picture is also written as WebP (ad pictures are
commonly served so) by tools/webp_from_png, when it has been built:

    python3 tools/gen_ad_pictures.py [output-folder]
    g++ -O2 -o /tmp/webp_from_png tools/webp_from_png.cpp -lwebp && /tmp/webp_from_png content/ad_assets/ad_picture.png content/ad_assets/ad_picture.webp
"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from gen_sprites import Picture, box, colour, disc, outline, stroke  # noqa: E402


def button():
    p = Picture(240, 80)
    p.fill(box(120, 40, 236, 76, 36), colour('#ff8f1f'))
    p.fill(outline(box(120, 40, 236, 76, 36), 4), colour('#c95f00'))
    return p


def logo():
    p = Picture(96, 96)
    p.fill(disc(48, 48, 46), colour('#2e7dd7'))
    p.fill(disc(48, 48, 34), colour('#ffffff'))
    p.fill(stroke(30, 66, 66, 30, 14), colour('#ff8f1f'))
    p.fill(disc(66, 30, 12), colour('#ff8f1f'))
    return p


def picture():
    """A fist knocking a box over, on a sky: the ad of another casual game."""
    w, h = 300, 150
    p = Picture(w, h)
    p.fill(box(w / 2, h / 2, w, h), colour('#8fd3ff'))
    p.fill(box(w / 2, h - 18, w, 36), colour('#5bb450'))
    p.fill(disc(250, 34, 18), colour('#ffe45c'))
    p.fill(box(190, 92, 56, 56, 6), colour('#b8753a'))
    p.fill(outline(box(190, 92, 56, 56, 6), 4), colour('#7a4a1e'))
    p.fill(stroke(30, 90, 120, 90, 14), colour('#9e9e9e'))
    p.fill(disc(132, 90, 24), colour('#f2c29b'))
    p.fill(outline(box(w / 2, h / 2, w, h), 6), colour('#ffffff'))
    return p


def main():
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / 'content' / 'ad_assets'
    out.mkdir(parents=True, exist_ok=True)
    for name, draw in {'native_button': button, 'ad_logo': logo, 'ad_picture': picture}.items():
        (out / (name + '.png')).write_bytes(draw().png())
        print(name)


if __name__ == '__main__':
    main()
