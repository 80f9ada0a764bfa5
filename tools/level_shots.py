#!/usr/bin/env python3
"""Every level as the window's renderer draws it, to compare a renderer change pixel by pixel.

    tools/level_shots.py OUT_DIR [--game build/release/knockabout]

Plays every level at 540 x 960 (seed 7; chosen from the level page, then behind the result's
next button) and writes two screenshots of each into OUT_DIR (inside the repository): open_NN.png
a second after it opens, and won_NN.png a second after the autoplay won it (the roles fallen,
the result panel coming up). Render once before a change and once after, then compare the two
folders with tools/compare_pictures.sh.
"""
import argparse
import pathlib
import sys

import levels


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("out")
    ap.add_argument("--game", default=str(levels.ROOT / "build/release/knockabout"))
    args = ap.parse_args()
    game = str(pathlib.Path(args.game).resolve())
    out = pathlib.Path(args.out).resolve()
    try:
        rel = out.relative_to(levels.ROOT)
    except ValueError:
        sys.exit("level_shots: OUT_DIR must lie inside the repository (the runner writes inside its folder)")
    out.mkdir(parents=True, exist_ok=True)
    count = levels.level_count(game)
    lines = ["prefs LastLevelID=1", "seed 7", "boot", "seconds 1", "press /Canvas/LevelPage/Scroll/Content/LevelItem"]
    for n in range(1, count + 1):
        lines += ["seconds 1", f"screenshot {rel}/open_{n:02d}.png", "autoplay 1", "seconds 1",
                  f"screenshot {rel}/won_{n:02d}.png", "seconds 2.5", "press /Canvas/ResultPanel/BtnNext"]
    levels.run_scenario(game, lines, ["--screen", "540x960"])
    print(f"level_shots: {2 * count} pictures in {rel}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
