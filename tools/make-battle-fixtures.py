#!/usr/bin/env python3
"""Writes the frozen battle fixtures under tests/fixtures/battles/: a copy of the content the
golden traces were taken with, twenty large random stages beside its own, and the decks and
stat choices of every case. Run once when the fixtures are made; the goldens come from
tools/make-battle-goldens.sh."""
import json, os, random, shutil, sys

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
out = os.path.join(root, "tests", "fixtures", "battles")
content = os.path.join(out, "content")
os.makedirs(content, exist_ok=True)
for name in ("units.json", "localization.json", "stattree.json", "unit_templates.json"):
    shutil.copy(os.path.join(root, "content", name), os.path.join(content, name))

units = json.load(open(os.path.join(content, "units.json")))
idxs = [u["idx"] for u in units]
stages = json.load(open(os.path.join(root, "content", "stages.json")))
rng = random.Random(20261223)

def army(n, width_cells):
    # Half-cell grid inside an area of width_cells columns and seven rows of half a unit.
    spots = [(0.25 + 0.5 * c, 0.25 + 0.5 * r) for c in range(width_cells) for r in range(7)]
    picked = [spots[rng.randrange(len(spots))] for _ in range(n)]
    return [{"idx": rng.choice(idxs), "position": {"x": x, "y": y}} for x, y in picked]

big = []
for k in range(20):
    idx = len(stages["lists"]) + 1 + k
    big.append({"idx": idx, "placeLevel": 30, "enemyDatas": army(200, 30)})
stages["lists"].extend(big)
with open(os.path.join(content, "stages.json"), "w") as f:
    json.dump(stages, f, separators=(",", ":"), ensure_ascii=False)

decks = os.path.join(out, "decks")
os.makedirs(decks, exist_ok=True)
cases = []
# Every stage of the content with a mixed deck of its era's units, three seeds, some with
# stat-tree choices and a higher highest stage.
for stage in range(1, 21):
    allowed = [u["idx"] for u in units if u["availableHighestStage"] <= max(stage, 1)] or idxs
    deck = [{"idx": rng.choice(allowed), "position": {"x": 0.25 + 0.5 * (i // 7), "y": 0.25 + 0.5 * (i % 7)}}
            for i in range(rng.randrange(7, 22))]
    name = f"stage{stage:02d}"
    json.dump(deck, open(os.path.join(decks, name + ".json"), "w"))
    for seed in (1, 7, 123456):
        case = {"name": f"{name}-seed{seed}", "stage": stage, "deck": f"decks/{name}.json", "seed": seed}
        if seed == 7 and stage >= 5:
            case["highestStage"] = 20
            choices = f"decks/{name}-choices.json"
            json.dump([[1, 1 + stage % 3], [2, 1 + (stage + 1) % 3], [4, 1 + stage % 3]],
                      open(os.path.join(out, choices), "w"))
            case["statChoices"] = choices
        cases.append(case)
# Large random battles, 200 against 200.
for k, st in enumerate(big):
    name = f"big{k:02d}"
    json.dump(army(200, 12), open(os.path.join(decks, name + ".json"), "w"))
    cases.append({"name": name, "stage": st["idx"], "deck": f"decks/{name}.json", "seed": 1000 + k})

json.dump(cases, open(os.path.join(out, "cases.json"), "w"), indent=1)
print(f"{len(cases)} cases written to {out}")
