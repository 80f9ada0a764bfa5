#!/usr/bin/env python3
"""Plays many levels in one process and reports its memory at the start, the middle and the end.

    tools/soak.py [--levels K] [--max-seconds S] [--game build/release/knockabout]

Runs the game headless on a scenario that boots and autoplays K levels in one level scene (each
level is rebuilt from its file when it comes round again; --levels-per-scene L reloads the whole
scene after every L levels instead), watches the process's
resident memory (VmRSS) and the levels it has won, and prints the memory after the first level,
at K/2 and at K, with the growth per 10,000 levels between the first level and the last. Bounded
by K and by --max-seconds (the game is killed past it, and the script fails). Not part of
scripts/test.
"""
import argparse
import collections
import os
import pathlib
import subprocess
import sys
import tempfile
import threading
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent


def rss_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--levels", type=int, default=20000)
    ap.add_argument("--max-seconds", type=float, default=4 * 3600)
    ap.add_argument("--game", default=str(ROOT / "build/release/knockabout"))
    ap.add_argument("--levels-per-scene", type=int, default=0, help="reload the level scene after L levels (0: never)")
    args = ap.parse_args()
    env = dict(os.environ, ALSOFT_DRIVERS="null", SDL_VIDEODRIVER="offscreen")

    work = pathlib.Path(tempfile.mkdtemp(prefix="knockabout-soak-"))
    script = work / "soak.scn"
    lines, left = ["boot"], args.levels
    while left > 0:
        n = min(left, args.levels_per_scene) if args.levels_per_scene > 0 else left
        lines.append(f"autoplay {n}")
        left -= n
        if left > 0:
            lines.append("load-scene LevelScene_ZAP")
    script.write_text("\n".join(lines) + "\n")
    game = subprocess.Popen([args.game, "--headless", "--scenario", str(script)], stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, env=env, text=True, errors="replace")
    won = 0
    samples = {}  # levels won -> VmRSS in kB right after that level
    marks = {1, max(1, args.levels // 2), args.levels}
    errors = []
    last_lines = collections.deque(maxlen=20)

    def read_output():
        nonlocal won
        for line in game.stdout:
            last_lines.append(line.rstrip())
            if line.startswith("[D] autoplay level="):
                won += 1
                if won in marks or won % 1000 == 0:
                    samples[won] = rss_kb(game.pid)
            elif line.startswith("[E]"):
                errors.append(line.rstrip())

    reader = threading.Thread(target=read_output, daemon=True)
    reader.start()
    started = time.monotonic()
    while game.poll() is None:
        if time.monotonic() - started > args.max_seconds:
            game.kill()
            print(f"soak: stopped after {args.max_seconds:.0f} s at {won} levels", file=sys.stderr)
            break
        time.sleep(0.5)
    game.wait()
    reader.join(timeout=5)
    elapsed = time.monotonic() - started
    for w in sorted(samples):
        if w % 5000 == 0 or w in marks:
            print(f"soak: level {w}: VmRSS {samples[w]} kB")
    print("soak: VmRSS in kB every 1000 levels: " + " ".join(str(samples[w]) for w in sorted(samples) if w % 1000 == 0))
    if errors:
        print(f"soak: {len(errors)} error lines, the first: {errors[0]}", file=sys.stderr)
    if won < args.levels or args.levels not in samples or samples.get(1) is None:
        print(f"soak: only {won} of {args.levels} levels played; the game exited with {game.returncode}; "
              "its last lines:", file=sys.stderr)
        for line in last_lines:
            print("  " + line, file=sys.stderr)
        return 1
    start, middle, end = samples[1], samples[max(1, args.levels // 2)], samples[args.levels]
    # The first pass through the levels loads their content once; the second half shows the
    # steady state.
    per10k_all = (end - start) * 10000 / max(1, args.levels - 1)
    per10k_steady = (end - middle) * 10000 / max(1, args.levels - args.levels // 2)
    print(f"soak: {won} levels in {elapsed:.0f} s; VmRSS start {start} kB, middle {middle} kB, end {end} kB; "
          f"growth per 10000 levels {per10k_all:.0f} kB from the start, {per10k_steady:.0f} kB from the middle")
    return 0


if __name__ == "__main__":
    sys.exit(main())
