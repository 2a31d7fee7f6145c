#!/usr/bin/env python3
"""Equal-provision battles of each grade against the grade below, on the game's battle code.

For each grade g from 2 to 14 it builds two armies with the same provisions from the five kinds
of g and of g - 1 (the kinds taken in turn, melee at the front, ranged behind, on the seven rows of
a seven-column area), fights them with `frontline simulate` once on each side of the field, and
prints how far the higher grade's surviving share of hit points leads the lower grade's, averaged
over the budgets and both sides. A positive lead means the grade is worth more for its provisions.

    tools/grade_duel.py build/default/frontline [--content DIR] [--budgets 1000,1400,1800] [--seed S]
"""
import argparse
import collections
import json
import shutil
import subprocess
import tempfile
from pathlib import Path

FOOTPRINT = {0: (1, 1), 1: (2, 1), 2: (3, 1), 3: (3, 2)}  # cells wide, high, by scale type
COLUMNS, ROWS = 7, 7


def army(kinds, budget, mirrored):
    grid = [[False] * COLUMNS for _ in range(ROWS)]
    out, cost, turn, misses = [], 0, 0, 0
    while misses < len(kinds):
        u = kinds[turn % len(kinds)]
        turn += 1
        w, h = FOOTPRINT[u["scaleType"]]
        spot = None
        if cost + u["cost"] <= budget:
            # The player walks to the right: melee fills from the right edge, ranged from the left.
            columns = range(COLUMNS - w, -1, -1) if u["attackType"] == 0 else range(0, COLUMNS - w + 1)
            spot = next(((c, r) for c in columns for r in range(ROWS - h + 1)
                         if not any(grid[r + dy][c + dx] for dy in range(h) for dx in range(w))), None)
        if spot is None:
            misses += 1
            continue
        misses = 0
        c, r = spot
        for dy in range(h):
            for dx in range(w):
                grid[r + dy][c + dx] = True
        x, y = 0.5 * c + 0.25 * w, 0.5 * r + 0.25 * h
        out.append({"idx": u["idx"], "position": {"x": 0.5 * COLUMNS - x if mirrored else x, "y": y}})
        cost += u["cost"]
    return out


def share(units):
    return sum(max(0, u["hp"]) for u in units) / max(1, sum(u["maxHp"] for u in units))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("frontline")
    ap.add_argument("--content", default=str(Path(__file__).resolve().parent.parent / "content"))
    ap.add_argument("--budgets", default="1000,1400,1800")
    ap.add_argument("--seed", default="3")
    args = ap.parse_args()
    units = json.loads((Path(args.content) / "units.json").read_text(encoding="utf-8"))
    grades = collections.defaultdict(list)
    for u in units:
        grades[u["grade"]].append(u)
    with tempfile.TemporaryDirectory() as tmp:
        content = Path(tmp) / "content"
        shutil.copytree(args.content, content)
        for g in range(1, 14):
            leads = []
            for budget in map(int, args.budgets.split(",")):
                for ally, enemy in ((g, g - 1), (g - 1, g)):
                    stage = {"idx": 1, "placeLevel": COLUMNS,
                             "enemyDatas": army(sorted(grades[enemy], key=lambda u: u["idx"]), budget, True)}
                    (content / "stages.json").write_text(json.dumps({"lists": [stage]}))
                    deck = Path(tmp) / "deck.json"
                    deck.write_text(json.dumps(army(sorted(grades[ally], key=lambda u: u["idx"]), budget, False)))
                    run = subprocess.run([args.frontline, "--content", str(content), "--data-dir", str(Path(tmp) / "data"),
                                          "--seed", args.seed, "simulate", "--stage", "1", "--deck", str(deck),
                                          "--highest-stage", "60"], capture_output=True, text=True, check=True)
                    result = json.loads(run.stdout)
                    a, e = share(result["allies"]), share(result["enemies"])
                    leads.append(a - e if ally > enemy else e - a)
            print(f"grade {g + 1:>2} against grade {g:>2}: the higher grade leads by {sum(leads) / len(leads):+.0%}")


if __name__ == "__main__":
    main()
