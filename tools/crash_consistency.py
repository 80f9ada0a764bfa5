#!/usr/bin/env python3
"""Kills the game with SIGKILL at random moments while it plays and writes its preferences, and
checks after every kill that the preference file is whole and that progress never went back.

    tools/crash_consistency.py [--kills N] [--max-seconds S] [--game build/release/knockabout]

Each round starts the game headless on a scenario that plays levels (every win saves the level
id) between bursts of preference writes, with --prefs on one file kept across rounds, and kills
it after a random 0.05 to 1.5 s. After the kill the file must parse as a JSON object of 32-bit
integers, no ".corrupt-N" file may appear, and neither the level id nor the write counter may be
lower than before. Bounded by the number of kills and by --max-seconds in all. Not part of
scripts/test.
"""
import argparse
import json
import os
import pathlib
import random
import signal
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent


def scenario(start_counter):
    lines = ["boot"]
    counter = start_counter
    for _ in range(40):
        for _ in range(25):
            counter += 1
            lines.append(f"prefs WriteCounter={counter}")
        lines.append("autoplay 1")
    return "\n".join(lines) + "\n"


def read_prefs(path):
    if not path.exists():
        return {}
    text = path.read_text()
    doc = json.loads(text)  # raises on a torn file
    if not isinstance(doc, dict):
        raise ValueError("not a JSON object")
    for k, v in doc.items():
        if not isinstance(v, int) or isinstance(v, bool) or not -2**31 <= v < 2**31:
            raise ValueError(f"{k} is not a 32-bit integer: {v!r}")
    return doc


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--kills", type=int, default=500)
    ap.add_argument("--max-seconds", type=float, default=3600)
    ap.add_argument("--game", default=str(ROOT / "build/release/knockabout"))
    ap.add_argument("--seed", type=int, default=None)
    args = ap.parse_args()
    rng = random.Random(args.seed)
    env = dict(os.environ, ALSOFT_DRIVERS="null", SDL_VIDEODRIVER="offscreen")

    work = pathlib.Path(tempfile.mkdtemp(prefix="knockabout-kill9-"))
    prefs = work / "prefs.json"
    script = work / "play.scn"
    deadline = time.monotonic() + args.max_seconds
    best_level, best_counter, kills, exited, levels_saved = 0, 0, 0, 0, 0
    while kills < args.kills and time.monotonic() < deadline:
        before = read_prefs(prefs)
        script.write_text(scenario(before.get("WriteCounter", 0)))
        game = subprocess.Popen([args.game, "--headless", "--scenario", str(script), "--prefs", str(prefs)],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        time.sleep(rng.uniform(0.05, 1.5))
        if game.poll() is None:
            game.send_signal(signal.SIGKILL)
            kills += 1
        else:
            exited += 1
        game.wait()
        try:
            after = read_prefs(prefs)
        except (ValueError, json.JSONDecodeError) as e:
            print(f"round {kills + exited}: the preference file is torn: {e}", file=sys.stderr)
            return 1
        corrupt = sorted(p.name for p in work.glob("prefs.json.corrupt-*"))
        if corrupt:
            print(f"round {kills + exited}: the game set the file aside: {corrupt}", file=sys.stderr)
            return 1
        level, counter = after.get("LastLevelID", 0), after.get("WriteCounter", 0)
        if level < best_level or counter < best_counter:
            print(f"round {kills + exited}: progress went back: level {best_level} -> {level}, "
                  f"counter {best_counter} -> {counter}", file=sys.stderr)
            return 1
        levels_saved += level - best_level
        best_level, best_counter = level, counter
    print(f"kills={kills} exited-early={exited} torn=0 lost=0 level-id={best_level} "
          f"writes={best_counter} levels-saved={levels_saved} folder={work}")
    return 0 if kills >= args.kills else 1


if __name__ == "__main__":
    sys.exit(main())
