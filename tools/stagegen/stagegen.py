#!/usr/bin/env python3
"""Writes the campaign's stages into content/stages.json.

The opening stages (1 to OPENING) are hand-made and kept as they stand in the file. Every later
stage is drawn from the roster: its army spends a share of the provisions a player has on reaching
it, on the units unlocked by then (mostly the newest grades), in the theme of its run, and is laid
out in lanes, defenders and melee in front, shooters and healers behind. Every tenth stage is a
boss: the strongest kinds unlocked, a few of them, with an escort.

The share each stage spends lives in tuning.json beside this script; `tune` plays the campaign
with `frontline balance` and moves every share towards the stage's target difficulty, so a new
roster row or a rule change is followed by:

    tools/stagegen/stagegen.py tune --frontline build/default/frontline

Only the standard library is used; the same roster and tuning always give the same file.
"""
import argparse
import json
import math
import random
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
CONTENT = ROOT / "content"  # --content moves it
TUNING = Path(__file__).resolve().parent / "tuning.json"

OPENING = 20
LAST = 100
ROWS = 7
CELL = 0.5
MIN_PLACE_LEVEL = 5
MAX_PLACE_LEVEL = 14
# How far a stage may stand above both neighbours (as the balance proof counts it).
SPIKE_MARGIN = 0.2

SMALL, MIDDLE, BIG, GIANT = 0, 1, 2, 3
ATTACKER, DEFENDER, SUPPORTER = 0, 1, 2
PHYSICS, MAGIC = 0, 1
MELEE, DISTANCE = 0, 1
BOX = {SMALL: (0.4, 0.4), MIDDLE: (0.9, 0.4), BIG: (1.4, 0.4), GIANT: (1.4, 0.9)}

# provisionsMax options of the stat tree a player takes on the way (the proof takes them first).
PROVISIONS_STAT = 101


def budget(stage, stattree):
    bonus = 0
    for row in stattree:
        if row["requiredHighestStageNum"] <= stage:
            bonus += max([o["point"] for o in row["bonusStatDatas"] if o["statType"] == PROVISIONS_STAT], default=0)
    return 500 + 10 * stage + bonus


def target(stage):
    """The difficulty each stage aims at: the share of the provisions the cheapest win takes.
    It climbs within each run of ten and drops back a little after the boss, as a newly unlocked
    grade and stat row make the player stronger."""
    pos = (stage - 1) % 10
    base = 0.78 + 0.06 * (stage - OPENING) / (LAST - OPENING)
    return min(0.92, base + 0.01 * pos + (0.03 if pos == 9 else 0))


# --- themes ----------------------------------------------------------------------------------------
# Each gives a kind a weight in the army; 0 leaves it out. A kind is the roster row (a dict).

def is_front(u):
    return u["attackType"] == MELEE and u["unitType"] != SUPPORTER


def theme_cavalry(u):
    # Fast melee, big bodies first: the charge.
    if not is_front(u):
        return 0.15 if u["unitType"] == SUPPORTER else 0
    return (1 + u["moveSpeed"]) ** 2 * (1.5 if u["scaleType"] in (MIDDLE, BIG) else 1)


def theme_archers(u):
    # A line of physical shooters behind a screen.
    if u["attackType"] == DISTANCE and u["damageType"] == PHYSICS and u["unitType"] != SUPPORTER:
        return 4
    return 1 if u["unitType"] == DEFENDER else 0


def theme_magic(u):
    # Casters behind a wall of coated defenders, with healers.
    if u["damageType"] == MAGIC:
        return 3 if u["unitType"] != SUPPORTER else 1.5
    return 1.5 if u["unitType"] == DEFENDER else 0


def theme_siege(u):
    # Long range and area behind heavy defenders.
    if u["attackType"] == DISTANCE and u["unitType"] != SUPPORTER:
        return 1 + u["range"] / 3 + (3 if u["scaleType"] >= BIG else 0) + u["count"] / 2
    return 1.5 if u["unitType"] == DEFENDER else 0


def theme_horde(u):
    # Many small foot soldiers.
    return 3 if u["scaleType"] == SMALL and is_front(u) else (0.5 if u["scaleType"] == SMALL else 0)


def theme_wall(u):
    # Defenders and healers that outlast the player.
    if u["unitType"] in (DEFENDER, SUPPORTER):
        return 3
    return 0.7


def theme_mixed(u):
    return 1


THEMES = [("cavalry", theme_cavalry), ("archers", theme_archers), ("magic", theme_magic),
          ("siege", theme_siege), ("horde", theme_horde), ("wall", theme_wall), ("mixed", theme_mixed)]


def theme_of(stage):
    """Runs of three stages share a theme; the themes turn over from one ten to the next."""
    pos = (stage - 1) % 10
    if pos == 9:
        return "boss"
    ten = (stage - 1) // 10
    return THEMES[(ten * 3 + pos // 3) % len(THEMES)][0]


# --- the army --------------------------------------------------------------------------------------

def pool(units, stage):
    return [u for u in units if u["idx"] >= 1 and u.get("availableHighestStage", 0) <= stage]


def grade_weight(u, top):
    """The newest grades make most of an army; older ones fill in."""
    behind = top - u.get("grade", 0)
    return {0: 3.0, 1: 2.0, 2: 0.8}.get(behind, 0.25)


def pick_army(units, stage, spend, rng):
    kinds = pool(units, stage)
    top = max(u.get("grade", 0) for u in kinds)
    theme = theme_of(stage)
    army = []
    left = spend
    if theme == "boss":
        # The costliest kinds of the newest grades lead; a mixed escort follows.
        leaders = sorted(kinds, key=lambda u: (-(u.get("grade", 0)), -u["cost"], u["idx"]))[:2]
        for u in leaders:
            for _ in range(2):
                if u["cost"] <= left * 0.6:
                    army.append(u)
                    left -= u["cost"]
        weigh = theme_mixed
    else:
        weigh = dict(THEMES)[theme]
    weights = [(u, weigh(u) * grade_weight(u, top)) for u in kinds]
    weights = [(u, w) for u, w in weights if w > 0]
    # Keep a front: a line of shooters alone would only stand and be overrun.
    if not any(is_front(u) for u, _ in weights):
        weights += [(u, 0.5 * grade_weight(u, top)) for u in kinds if is_front(u)]
    # The army is a prefix of one seeded draw, so a larger share adds units to the same army
    # rather than drawing another.
    total = sum(w for _, w in weights)
    cheapest = min(u["cost"] for u, _ in weights)
    while left >= cheapest:
        roll = rng.random() * total
        for u, w in weights:
            roll -= w
            if roll <= 0:
                break
        if u["cost"] > left:
            # The draw goes on over what still fits, so the tail stays close to the same.
            fits = [(v, w) for v, w in weights if v["cost"] <= left]
            roll = rng.random() * sum(w for _, w in fits)
            for u, w in fits:
                roll -= w
                if roll <= 0:
                    break
        army.append(u)
        left -= u["cost"]
    return army, theme


def rank(u):
    """Front to back: defenders, melee attackers, melee healers, shooters, ranged healers."""
    if u["attackType"] == MELEE:
        return {DEFENDER: 0, ATTACKER: 1, SUPPORTER: 2}[u["unitType"]]
    return 4 if u["unitType"] == SUPPORTER else 3


def overlaps(placed, u, x, y):
    w, h = BOX[u["scaleType"]]
    for p, px, py in placed:
        pw, ph = BOX[p["scaleType"]]
        if abs(px - x) < (pw + w) / 2 and abs(py - y) < (ph + h) / 2:
            return True
    return False


def lay_out(army):
    """Each group from the front (the left of the enemy area) backwards, the lightest lane first."""
    placed = []
    lane_cost = [0] * ROWS
    for u in sorted(army, key=lambda u: (rank(u), -u["cost"], u["idx"])):
        w, h = BOX[u["scaleType"]]
        choices = []
        for r in range(ROWS):
            if h > CELL and not 0 < r < ROWS - 1:
                continue  # a tall body would stand off the field
            y = r * CELL + CELL / 2
            col = next(c for c in range(4 * MAX_PLACE_LEVEL)
                       if c * CELL + CELL / 2 - w / 2 >= -0.05 and not overlaps(placed, u, c * CELL + CELL / 2, y))
            choices.append((col, lane_cost[r], abs(r - 3), r))
        col, _, _, r = min(choices)
        placed.append((u, col * CELL + CELL / 2, r * CELL + CELL / 2))
        lane_cost[r] += u["cost"]
    right = max(x + BOX[u["scaleType"]][0] / 2 for u, x, _ in placed)
    level = max(MIN_PLACE_LEVEL, math.ceil(right / CELL - 1e-6))
    return placed, level


def make_stage(units, stattree, stage, share, variant=0):
    rng = random.Random(stage * 1009 + 17 + 7919 * variant)
    spend = int(round(share * budget(stage, stattree)))
    army, theme = pick_army(units, stage, spend, rng)
    placed, level = lay_out(army)
    enemies = [{"idx": u["idx"], "position": {"x": x, "y": y}} for u, x, y in placed]
    return {"idx": stage, "placeLevel": level, "enemyDatas": enemies}, theme


def load():
    units = json.loads((CONTENT / "units.json").read_text(encoding="utf-8"))
    stattree = json.loads((CONTENT / "stattree.json").read_text(encoding="utf-8"))["lists"]
    stages = json.loads((CONTENT / "stages.json").read_text(encoding="utf-8"))["lists"]
    tuning = json.loads(TUNING.read_text(encoding="utf-8")) if TUNING.exists() else {}
    return units, stattree, stages, tuning


def share_of(tuning, stage):
    """(share of the provisions, which seeded draw); a bare number is a share of draw 0."""
    value = tuning.get(str(stage), 0.85)
    if isinstance(value, list):
        return value[0], value[1]
    return value, 0


def write_stages(stages):
    """The file's own layout: one line per stage head, one per enemy."""
    lines = ['{', '  "lists": [']
    for i, s in enumerate(stages):
        lines.append(f'    {{"idx": {s["idx"]}, "placeLevel": {s["placeLevel"]}, "enemyDatas": [')
        for j, e in enumerate(s["enemyDatas"]):
            comma = "," if j + 1 < len(s["enemyDatas"]) else ""
            x, y = e["position"]["x"], e["position"]["y"]
            lines.append(f'      {{"idx": {e["idx"]}, "position": {{"x": {x:g}, "y": {y:g}}}}}{comma}')
        lines.append("    ]}" + ("," if i + 1 < len(stages) else ""))
    lines += ["  ]", "}", ""]
    (CONTENT / "stages.json").write_text("\n".join(lines), encoding="utf-8")


def generate(tuning, quiet=False):
    units, stattree, stages, _ = load()
    out = [s for s in stages if s["idx"] <= OPENING]
    if [s["idx"] for s in out] != list(range(1, OPENING + 1)):
        sys.exit(f"stagegen: content/stages.json: stages 1 to {OPENING} must be there, in order")
    for stage in range(OPENING + 1, LAST + 1):
        s, theme = make_stage(units, stattree, stage, *share_of(tuning, stage))
        out.append(s)
        if not quiet:
            cost = sum(next(u["cost"] for u in units if u["idx"] == e["idx"]) for e in s["enemyDatas"])
            print(f"stage {stage:3}: {theme:8} {len(s['enemyDatas']):3} units, cost {cost:5}, "
                  f"place level {s['placeLevel']}")
    write_stages(out)


def run_balance(frontline, stages, jobs):
    cmd = [frontline, "balance", "--content", str(CONTENT), "--json", "--jobs", str(jobs), "--stages", stages]
    done = subprocess.run(cmd, capture_output=True, text=True, cwd=ROOT)
    if not done.stdout.strip():
        sys.exit(f"stagegen: {' '.join(cmd)} printed nothing: {done.stderr}")
    return json.loads(done.stdout)


def spikes(needs):
    """Stages whose difficulty stands above both neighbours' by more than the proof allows."""
    return [s for s in needs if s - 1 in needs and s + 1 in needs
            and needs[s] > max(needs[s - 1], needs[s + 1]) + SPIKE_MARGIN]


def tune(frontline, rounds, jobs, extra_rounds=8):
    """Searches each generated stage's share for its target difficulty. Every round plays the
    stages still open; each stage's next share is bisected between the largest share found too
    easy (the cheapest units win, or the win takes less than the target) and the smallest found
    too hard (no win, or more than the target). The share kept is the tried one won nearest its
    target with the cheapest units losing. A stage none of whose shares held gets rounds of its
    own, and after three of them another seeded draw of its army."""
    _, _, _, tuning = load()
    every = list(range(OPENING + 1, LAST + 1))
    current = {s: list(share_of(tuning, s)) for s in every}
    seen = {s: [] for s in every}  # (share, variant, held, need, easy)

    def held(stage):
        return [(share, variant, need) for share, variant, ok, need, _ in seen[stage] if ok]

    def play(which):
        for s in every:
            tuning[str(s)] = current[s] if current[s][1] else current[s][0]
        generate(tuning, quiet=True)
        doc = run_balance(frontline, ",".join(str(s) for s in which), jobs)
        for line in doc["stages"]:
            stage = line["stage"]
            if "error" in line:
                sys.exit(f"stagegen: stage {stage}: {line['error']}")
            share, variant = current[stage]
            won = line["result"] == "win"
            spam = line["spam"]["result"] == "win"
            want = target(stage)
            need = line["difficulty"] if won else 1.0
            seen[stage].append((share, variant, won and not spam, need, spam or (won and need <= want)))
            mine = [o for o in seen[stage] if o[1] == variant]
            easy = [o[0] for o in mine if o[4]]
            hard = [o[0] for o in mine if not o[4]]
            low = max(easy) if easy else None
            high = min(hard) if hard else None
            if low is not None and high is not None:
                share = (low + high) / 2
            elif low is not None:
                share = low * 1.15
            else:
                share = high * 0.8
            current[stage][0] = round(min(2.5, max(0.2, share)), 4)
        return doc

    for round_no in range(rounds):
        doc = play(every)
        print(f"round {round_no + 1}: {len(doc['failures'])} failure(s)", flush=True)
    for round_no in range(extra_rounds):
        open_stages = [s for s in every if not held(s)]
        if not open_stages:
            break
        for s in open_stages:
            tries = [o for o in seen[s] if o[1] == current[s][1]]
            if len(tries) >= rounds + 3 if current[s][1] == 0 else len(tries) >= 3:
                current[s] = [0.85, current[s][1] + 1]
        play(open_stages)
        print(f"extra round {round_no + 1}: {len(open_stages)} stage(s) open", flush=True)
    missing = [s for s in every if not held(s)]
    if missing:
        sys.exit(f"stagegen: no share held for stage(s) {missing}; run more rounds")

    # Nearest its target for each stage, then lower any stage that still stands out.
    chosen = {s: min(held(s), key=lambda o: abs(o[2] - target(s))) for s in every}
    needs = {s: o[2] for s, o in chosen.items()}
    for s in spikes(needs):
        chosen[s] = min(held(s), key=lambda o: o[2])
        needs[s] = chosen[s][2]
    for s in every:
        share, variant, _ = chosen[s]
        tuning[str(s)] = [share, variant] if variant else share
    left = spikes(needs)
    if left:
        print(f"stagegen: stage(s) {left} still stand out; run tune again", flush=True)
    TUNING.write_text(json.dumps(tuning, indent=1) + "\n", encoding="utf-8")
    generate(tuning, quiet=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    sub.add_parser("write", help="write content/stages.json from the roster and tuning.json")
    t = sub.add_parser("tune", help="tune the shares on the battle code, then write")
    t.add_argument("--frontline", required=True, help="the frontline binary")
    t.add_argument("--rounds", type=int, default=3)
    t.add_argument("--jobs", type=int, default=3)
    parser.add_argument("--content", help="the content folder (default: the project's)")
    args = parser.parse_args()
    if args.content:
        global CONTENT
        CONTENT = Path(args.content).resolve()
    if args.command == "write":
        _, _, _, tuning = load()
        generate(tuning)
    else:
        tune(args.frontline, args.rounds, args.jobs)


if __name__ == "__main__":
    main()
