#!/usr/bin/env python3
"""The whole set of levels at a glance: how hard each one is, and how each one opens.

    tools/levels.py [--trials 300] [--seed 1] [--jobs 4] [--game build/release/knockabout]
                    [--table-only] [--sheet-only]

Measures every level of the level scene by playing it (the runner's `level-curve` command, in
--jobs processes side by side): the fewest punches that win it, and how often a player who taps at
a random part of a random standing role wins it within that many punches plus two (--trials seeded
trials a level). Writes the table to docs/levels.md and the fewest punches to
content/level_par.json, then renders a contact sheet of every level as it opens (the runner's
`sheet-cell` and `sheet-write` commands) to docs/screenshots/levels_contact_sheet.png, and prints
the table. --table-only skips the sheet; --sheet-only renders the sheet and prints the table kept
in docs/levels.md. Not part of scripts/test: a full measure takes a minute or two.
"""
import argparse
import concurrent.futures
import json
import os
import pathlib
import re
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
TABLE = ROOT / "docs/levels.md"
PAR = ROOT / "content/level_par.json"
SHEET = ROOT / "docs/screenshots/levels_contact_sheet.png"
LINE = re.compile(r"^\[D\] level-curve level=(\d+) stage=(\S+) roles=(\d+) fewest=(<=)?(\d+) "
                  r"winrate=([0-9.]+) trials=(\d+) tries=(\d+)$")
ENV = dict(os.environ, ALSOFT_DRIVERS="null", SDL_VIDEODRIVER="offscreen")
PER_GROUP = 20


def run_scenario(game, lines, extra=()):
    with tempfile.NamedTemporaryFile("w", suffix=".scn", delete=False) as f:
        f.write("\n".join(lines) + "\n")
        script = f.name
    try:
        # From the repository's root: the runner writes pictures inside its working folder.
        p = subprocess.run([game, "--headless", "--scenario", script, *extra], capture_output=True, text=True,
                           env=ENV, errors="replace", cwd=ROOT)
    finally:
        os.unlink(script)
    if p.returncode != 0:
        errors = [l for l in p.stdout.splitlines() if l.startswith("[E]")]
        sys.exit(f"levels: the game failed ({p.returncode}): {errors[-1] if errors else p.stderr.strip()}")
    return p.stdout


def level_count(game):
    out = run_scenario(game, ["boot", "children /LevelRoot"])
    m = re.search(r"^\[D\] children /LevelRoot = (\d+)$", out, re.M)
    if not m:
        sys.exit("levels: the level scene tells no level count")
    return int(m.group(1))


def measure(game, count, trials, seed, jobs):
    chunks = []
    size = max(1, -(-count // jobs))
    for first in range(1, count + 1, size):
        chunks.append((first, min(count, first + size - 1)))
    rows = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        outs = pool.map(lambda c: run_scenario(game, ["boot", f"level-curve {c[0]} {c[1]} {trials} {seed}"]), chunks)
        for out in outs:
            for line in out.splitlines():
                m = LINE.match(line)
                if m:
                    rows[int(m.group(1))] = {
                        "level": int(m.group(1)), "stage": m.group(2), "roles": int(m.group(3)),
                        "bound": m.group(4) == "<=", "fewest": int(m.group(5)), "winrate": float(m.group(6)),
                        "trials": int(m.group(7)),
                    }
    missing = [n for n in range(1, count + 1) if n not in rows]
    if missing:
        sys.exit(f"levels: no measure for levels {missing}")
    return [rows[n] for n in range(1, count + 1)]


def table_lines(rows):
    out = ["| level | stage | roles | fewest punches | win rate |", "| --- | --- | --- | --- | --- |"]
    for r in rows:
        fewest = ("≤ " if r["bound"] else "") + str(r["fewest"])
        out.append(f"| {r['level']} | {r['stage']} | {r['roles']} | {fewest} | {r['winrate'] * 100:.0f} % |")
    return out


def group_lines(rows):
    out = []
    for g in range(0, len(rows), PER_GROUP):
        part = rows[g:g + PER_GROUP]
        fewest = sum(r["fewest"] for r in part) / len(part)
        rate = sum(r["winrate"] for r in part) / len(part)
        out.append(f"- levels {part[0]['level']}-{part[-1]['level']}: {fewest:.1f} punches at the fewest on "
                   f"average, a random player wins {rate * 100:.0f} % of the time")
    return out


def write_table(rows, trials, seed):
    text = [
        "# The levels, how hard each one is",
        "",
        "Made by playing every level (`tools/levels.py`, which runs the scenario runner's `level-curve`",
        "command; not part of `scripts/test`):",
        "",
        "```sh",
        f"tools/levels.py --trials {trials} --seed {seed}",
        "```",
        "",
        "- **fewest punches**: the fewest punches that win the level, found by trying every order of",
        "  punches at the standing roles (up to three aim points each, spread over the parts the fist",
        "  can reach) and at the level's buttons, shortest orders first; orders that leave the same",
        "  roles standing with the same buttons punched count as one. Never more than the autoplay's",
        "  own count. Every try starts from the level as authored.",
        f"- **win rate**: of {trials} seeded trials, how many a player wins who taps at a random part",
        "  of a random standing role, at most fewest + 2 times. Such a player never punches a button,",
        "  so a level whose last roles wait behind a door shows 0 %. A punch at a role always downs",
        "  it, so a level with no more roles than fewest + 2, none of them out of reach, shows 100 %:",
        "  the rate tells the levels that need a button or a right order from the rest, and the fewest",
        "  punches tell how hard a level is.",
        "",
        *group_lines(rows),
        "",
        *table_lines(rows),
        "",
        "The same fewest punches are in `content/level_par.json` for the result panel.",
        "Every level as it opens: [the contact sheet](screenshots/levels_contact_sheet.png).",
        "",
    ]
    TABLE.write_text("\n".join(text))
    par = {"levels": [{"id": r["level"], "fewestPunches": r["fewest"]} for r in rows]}
    body = ",\n".join("  " + json.dumps(e) for e in par["levels"])
    PAR.write_text('{"levels": [\n' + body + "\n]}\n")


def rows_from_table():
    if not TABLE.exists():
        sys.exit(f"levels: no {TABLE.relative_to(ROOT)} yet; run without --sheet-only first")
    rows = []
    for line in TABLE.read_text().splitlines():
        m = re.match(r"^\| (\d+) \| (\S+) \| (\d+) \| (≤ )?(\d+) \| (\d+) % \|$", line)
        if m:
            rows.append({"level": int(m.group(1)), "stage": m.group(2), "roles": int(m.group(3)),
                         "bound": bool(m.group(4)), "fewest": int(m.group(5)), "winrate": int(m.group(6)) / 100})
    return rows


def render_sheet(game, count):
    # Each level as it opens: chosen from the level page (the first) or behind the result's next
    # button, a second of play, then the autoplay wins it.
    lines = ["prefs LastLevelID=1", "seed 7", "boot", "seconds 1", "press /Canvas/LevelPage/Scroll/Content/LevelItem"]
    for n in range(1, count + 1):
        lines += ["seconds 1", f"sheet-cell {n}", "autoplay 1", "seconds 3.5", "press /Canvas/ResultPanel/BtnNext"]
    SHEET.parent.mkdir(parents=True, exist_ok=True)
    columns = 10 if count > 20 else 5
    lines.append(f"sheet-write {SHEET.relative_to(ROOT)} {columns}")
    run_scenario(game, lines, ["--screen", "540x960"])


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--trials", type=int, default=300)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--game", default=str(ROOT / "build/release/knockabout"))
    ap.add_argument("--table-only", action="store_true")
    ap.add_argument("--sheet-only", action="store_true")
    args = ap.parse_args()
    args.game = str(pathlib.Path(args.game).resolve())  # the game runs in the repository's root
    count = level_count(args.game)
    if args.sheet_only:
        rows = rows_from_table()
    else:
        rows = measure(args.game, count, args.trials, args.seed, max(1, args.jobs))
        write_table(rows, args.trials, args.seed)
        print(f"levels: wrote {TABLE.relative_to(ROOT)} and {PAR.relative_to(ROOT)}")
    if not args.table_only:
        render_sheet(args.game, count)
        print(f"levels: wrote {SHEET.relative_to(ROOT)} ({count} levels)")
    print("\n".join(table_lines(rows)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
