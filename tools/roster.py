#!/usr/bin/env python3
"""Authoring table of the roster beyond the first nineteen kinds.

Writes the rows of units 20-70 into content/units.json, their templates into
content/unit_templates.json and their names into content/localization.json. The rows of units
1-19, their templates and every other text are kept byte for byte: stored decks and stages name
units by idx, so an existing row never changes. Run it after editing the table below, and commit
the JSON it writes; the game reads only the JSON.

    tools/roster.py            rewrite the content files
    tools/roster.py --report   also print each unit's strength for its provisions, by grade
    tools/roster.py --content DIR   write another content folder
"""
import json
import math
import sys
from pathlib import Path

CONTENT = Path(__file__).resolve().parent.parent / "content"
FIRST_NEW = 20
# Localization rows of the names written here start at this idx.
FIRST_NAME_ROW = 158

FIELDS = ["idx", "name", "availableHighestStage", "grade", "scaleType", "unitType", "damageType",
          "attackType", "cost", "range", "area", "count", "attackSpeed", "moveSpeed", "power",
          "vitality", "pushBack", "weight", "stun", "endure", "slow", "weaponBreak", "hardness",
          "magicCoat", "penetrate", "meleeDodge", "projectileDodge", "accuracy", "support",
          "vampire", "hpRegen"]

# Short names for the table: scale, role, damage, reach.
S, M, B, G = 0, 1, 2, 3
ATK, DEF, SUP = 0, 1, 2
PHY, MAG = 0, 1
MEL, DIS = 0, 1

# Missiles by look: (sprite, size x, size y, flight per fixed step, spawn x, spawn y).
ARROW = ("arrow", 0.3, 0.06, 0.2, 0.2, 0.05)
BOLT = ("bolt", 0.3, 0.06, 0.25, 0.2, 0.05)
JAVELIN = ("javelin", 0.4, 0.06, 0.18, 0.2, 0.08)
STONE = ("sling_stone", 0.12, 0.12, 0.2, 0.2, 0.08)
ORB = ("magic_orb", 0.2, 0.2, 0.15, 0.2, 0.1)
HEAL = ("heal_orb", 0.2, 0.2, 0.15, 0.15, 0.1)
FIRE = ("fireball", 0.25, 0.25, 0.16, 0.2, 0.1)
FROST = ("frost_orb", 0.25, 0.25, 0.15, 0.2, 0.1)
SPARK = ("spark_ball", 0.25, 0.25, 0.3, 0.2, 0.1)
DARK = ("shadow_orb", 0.22, 0.22, 0.16, 0.2, 0.1)
SHELL = ("sling_bomb", 0.2, 0.2, 0.14, 0.25, 0.12)
BOULDER = ("boulder", 0.3, 0.3, 0.12, 0.5, 0.2)
BIGBOLT = ("ballista_bolt", 0.5, 0.08, 0.28, 0.5, 0.15)
METEOR = ("meteor", 0.35, 0.3, 0.2, 0.7, 0.4)


def unit(idx, kr, en, jp, stage, grade, kind, cost, frames=(8, 12, 6), missile=None, burst=None, **stats):
    """One kind: `kind` is (scale, role, damage, reach); `frames` the hit frame, the attack's
    length and the death's length; `burst` the explosion's (fixed steps shown, size)."""
    scale, role, damage, reach = kind
    row = {k: 0 for k in FIELDS}
    row.update(idx=idx, name=kr, availableHighestStage=stage, grade=grade - 1, scaleType=scale,
               unitType=role, damageType=damage, attackType=reach, cost=cost, range=1, area=1, count=1)
    for k, v in stats.items():
        key = {"aspd": "attackSpeed", "move": "moveSpeed", "pow": "power", "vit": "vitality",
               "push": "pushBack", "wb": "weaponBreak", "hard": "hardness", "coat": "magicCoat",
               "pen": "penetrate", "mdodge": "meleeDodge", "pdodge": "projectileDodge",
               "acc": "accuracy", "sup": "support", "vamp": "vampire", "regen": "hpRegen"}.get(k, k)
        if key not in row:
            raise SystemExit(f"roster.py: unit {idx}: no stat {k}")
        row[key] = v
    tmpl = {"idx": idx, "sprite": "unit_" + en.lower().replace(" ", "_").replace("'", "")}
    throw, end, die = frames
    if (throw, end) != (8, 12):
        tmpl["attackThrowDamageFrame"] = throw
        tmpl["attackEndFrame"] = end
    if die != 6:
        tmpl["dieEndFrame"] = die
    if missile:
        sprite, w, h, speed, sx, sy = missile
        proj = {"moveSpeed": speed, "spawnOffset": {"x": sx, "y": sy}, "sprite": sprite,
                "size": {"x": w, "y": h}, "explosion": None}
        if burst:
            steps, size = burst
            proj["explosion"] = {"attackEndFrame": steps, "sprite": sprite + "_burst",
                                 "size": {"x": size, "y": size}}
        tmpl["projectile"] = proj
    return row, tmpl, {"uid": kr, "KR": kr, "EN": en, "JP": jp}


# Five kinds a grade, one roster page each. Costs climb about 15 provisions a grade and the
# stats climb faster, so a higher grade is stronger for its provisions; each kind carries one
# special stat as its signature. Unlocks run from stage 22 to 98, two kinds at 60.
ROSTER = [
    # grade 4 completes its page with the long bow the grade lacked
    unit(20, "장궁병", "Longbowman", "長弓兵", 22, 4, (S, ATK, PHY, DIS), 70, (10, 15, 6), ARROW,
         range=11, aspd=2, move=1, pow=6, vit=4, acc=3, pdodge=1),

    # grade 5: cavalry, heavy foot, fire, javelins, song
    unit(21, "창기병", "Lancer", "槍騎兵", 23, 5, (M, ATK, PHY, MEL), 85, (7, 12, 8),
         range=2, area=1, count=2, aspd=2, move=5, pow=9, vit=10, push=2, weight=2, hard=1),
    unit(22, "중보병", "Heavy Infantry", "重装歩兵", 24, 5, (S, DEF, PHY, MEL), 80, (9, 14, 8),
         aspd=2, move=1, pow=6, vit=16, hard=3, weight=2, endure=1),
    unit(23, "화염 마법사", "Fire Mage", "炎の魔術師", 26, 5, (S, ATK, MAG, DIS), 90, (9, 14, 6), FIRE, (8, 0.6),
         range=8, area=2, count=3, aspd=2, move=1, pow=10, vit=6),
    unit(24, "투창병", "Javelineer", "投槍兵", 28, 5, (S, ATK, PHY, DIS), 80, (9, 13, 6), JAVELIN,
         range=7, aspd=3, move=2, pow=10, vit=8, pen=2),
    unit(25, "음유시인", "Bard", "吟遊詩人", 30, 5, (S, SUP, MAG, DIS), 85, (9, 15, 6), HEAL,
         range=7, count=3, aspd=2, move=1, pow=6, vit=7, sup=2, regen=1),

    # grade 6: the arena, the mace, the hunt, the curse, the engine
    unit(26, "검투사", "Gladiator", "剣闘士", 31, 6, (S, ATK, PHY, MEL), 95, (6, 11, 6),
         aspd=3, move=3, pow=11, vit=10, mdodge=3, vamp=1),
    unit(27, "철퇴병", "Mace Bearer", "メイス兵", 32, 6, (S, DEF, PHY, MEL), 95, (10, 15, 8),
         range=1, aspd=2, move=1, pow=8, vit=17, stun=3, endure=2, hard=1),
    unit(28, "사냥꾼", "Hunter", "狩人", 34, 6, (S, ATK, PHY, DIS), 100, (8, 13, 6), ARROW,
         range=10, aspd=3, move=2, pow=11, vit=8, slow=2, pdodge=3),
    unit(29, "저주술사", "Hexer", "呪術師", 36, 6, (S, ATK, MAG, DIS), 100, (11, 17, 6), DARK,
         range=8, count=2, aspd=2, move=1, pow=10, vit=8, wb=4),
    unit(30, "발리스타", "Ballista", "弩砲", 38, 6, (B, ATK, PHY, DIS), 120, (13, 21, 10), BIGBOLT,
         range=13, count=4, aspd=0, move=0, pow=13, vit=9, pen=3, weight=3),

    # grade 7: the charge, the wall of spears, frost, scouts, the sage
    unit(31, "중기병", "Heavy Cavalry", "重騎兵", 39, 7, (M, ATK, PHY, MEL), 115, (9, 14, 8),
         range=1, area=2, count=2, aspd=1, move=4, pow=10, vit=11, push=3, weight=3, hard=2),
    unit(32, "방진병", "Phalanx", "方陣兵", 40, 7, (S, DEF, PHY, MEL), 105, (7, 12, 8),
         range=2, count=2, aspd=1, move=1, pow=8, vit=18, weight=5, endure=2, hard=2),
    unit(33, "서리 마녀", "Frost Witch", "氷の魔女", 42, 7, (S, ATK, MAG, DIS), 115, (9, 15, 6), FROST, (8, 0.6),
         range=8, area=2, count=3, aspd=2, move=1, pow=10, vit=7, slow=4),
    unit(34, "척후병", "Scout", "斥候兵", 44, 7, (S, ATK, PHY, DIS), 105, (6, 10, 6), STONE,
         range=7, aspd=3, move=4, pow=10, vit=8, mdodge=2, pdodge=2, acc=1),
    unit(35, "현자", "Sage", "賢者", 46, 7, (S, SUP, MAG, DIS), 110, (9, 15, 6), HEAL,
         range=7, count=3, aspd=1, move=1, pow=9, vit=8, sup=4, coat=1),

    # grade 8: dragoons, the dark knight, stone giants, bombs, the spell wall
    unit(36, "용기병", "Dragoon", "竜騎兵", 47, 8, (M, ATK, PHY, DIS), 130, (9, 14, 8), BOLT,
         range=9, aspd=3, move=4, pow=12, vit=10, acc=2),
    unit(37, "흑기사", "Black Knight", "黒騎士", 48, 8, (M, ATK, PHY, MEL), 135, (8, 13, 8),
         area=2, count=2, aspd=2, move=3, pow=10, vit=10, vamp=2, hard=2),
    unit(38, "바위 거인", "Stone Giant", "岩の巨人", 50, 8, (G, DEF, PHY, MEL), 150, (11, 17, 12),
         area=3, count=3, aspd=0, move=0, pow=8, vit=24, hard=4, weight=6, endure=4),
    unit(39, "척탄병", "Grenadier", "擲弾兵", 52, 8, (S, ATK, PHY, DIS), 125, (10, 15, 6), SHELL, (10, 0.8),
         range=6, area=3, count=4, aspd=1, move=1, pow=11, vit=8, push=1),
    unit(40, "마법 방패병", "Spellshield", "魔法盾兵", 54, 8, (S, DEF, MAG, MEL), 125, (9, 14, 8),
         aspd=1, move=1, pow=9, vit=19, coat=5, hard=1, endure=2),

    # grade 9: the guard, the axe, the marksman, the storm, the rhino
    unit(41, "근위병", "Royal Guard", "近衛兵", 55, 9, (S, DEF, PHY, MEL), 135, (8, 12, 8),
         range=1, area=2, count=2, aspd=1, move=1, pow=10, vit=24, hard=3, coat=2, endure=3),
    unit(42, "도끼 전사", "Axe Warrior", "斧戦士", 56, 9, (S, ATK, PHY, MEL), 140, (5, 9, 6),
         aspd=5, move=3, pow=14, vit=12, mdodge=2, acc=3),
    unit(43, "명사수", "Marksman", "名射手", 58, 9, (S, ATK, PHY, DIS), 145, (12, 17, 6), BOLT,
         range=14, aspd=3, move=1, pow=19, vit=11, acc=4, pen=3),
    unit(44, "폭풍 마법사", "Storm Mage", "嵐の魔術師", 60, 9, (S, ATK, MAG, DIS), 150, (9, 14, 6), SPARK, (8, 0.7),
         range=9, area=3, count=3, aspd=1, move=1, pow=14, vit=11, stun=3),
    unit(45, "철갑 코뿔소", "Armored Rhino", "装甲サイ", 60, 9, (B, ATK, PHY, MEL), 160, (13, 19, 10),
         range=1, area=2, count=2, aspd=0, move=1, pow=14, vit=19, push=5, weight=6, hard=3, endure=3),

    # grade 10: boar riders, templars, repeaters, the archmage, the high priest
    unit(46, "멧돼지 기수", "Boar Rider", "猪騎兵", 62, 10, (M, ATK, PHY, MEL), 155, (7, 12, 8),
         area=2, count=2, aspd=2, move=6, pow=11, vit=11, pdodge=4, push=1),
    unit(47, "성전사", "Templar", "聖堂騎士", 63, 10, (S, DEF, MAG, MEL), 150, (9, 14, 8),
         aspd=1, move=1, pow=9, vit=21, coat=4, hard=3, regen=1, endure=2),
    unit(48, "연노병", "Repeater Crossbowman", "連弩兵", 65, 10, (S, ATK, PHY, DIS), 155, (5, 9, 6), BOLT,
         range=9, count=2, aspd=5, move=1, pow=11, vit=7, acc=2),
    unit(49, "대마법사", "Archmage", "大魔導師", 67, 10, (S, ATK, MAG, DIS), 170, (11, 17, 6), FIRE, (10, 0.8),
         range=10, area=3, count=4, aspd=1, move=1, pow=14, vit=10, pen=2),
    unit(50, "대사제", "High Priest", "大司祭", 69, 10, (S, SUP, MAG, DIS), 160, (9, 15, 6), HEAL,
         range=8, count=4, aspd=1, move=1, pow=11, vit=11, sup=5, regen=2),

    # grade 11: captains, cataphracts, fire from the walls, shadows, the surgeon
    unit(51, "용병 대장", "Mercenary Captain", "傭兵隊長", 70, 11, (S, ATK, PHY, MEL), 165, (8, 13, 6),
         area=2, count=3, aspd=3, move=3, pow=14, vit=14, vamp=2, acc=1),
    unit(52, "철갑 기병", "Cataphract", "鉄甲騎兵", 71, 11, (M, DEF, PHY, MEL), 170, (10, 15, 8),
         area=2, count=2, aspd=1, move=1, pow=10, vit=20, hard=5, weight=6, endure=4),
    unit(53, "화염 투석기", "Fire Catapult", "火炎投石機", 73, 11, (B, ATK, MAG, DIS), 190, (15, 25, 10), BOULDER, (12, 1.0),
         range=15, area=4, count=5, aspd=0, move=0, pow=14, vit=10, slow=2, push=2),
    unit(54, "그림자 추적자", "Shadow Stalker", "影の追跡者", 75, 11, (S, ATK, PHY, MEL), 165, (5, 9, 6),
         aspd=5, move=5, pow=14, vit=11, mdodge=3, pdodge=2, acc=2, pen=2),
    unit(55, "군의관", "Field Surgeon", "軍医", 77, 11, (S, SUP, PHY, DIS), 170, (9, 15, 6), HEAL,
         range=7, count=4, aspd=2, move=1, pow=11, vit=11, sup=7, regen=1),

    # grade 12: dragon knights, steel giants, runes, the dead, the grove
    unit(56, "용기사", "Dragon Knight", "竜騎士", 78, 12, (M, ATK, PHY, MEL), 190, (9, 14, 8),
         range=2, area=2, count=2, aspd=2, move=5, pow=14, vit=14, push=3, stun=2, vamp=1),
    unit(57, "강철 거인", "Steel Giant", "鋼鉄の巨人", 80, 12, (G, DEF, PHY, MEL), 210, (12, 19, 12),
         area=3, count=3, aspd=0, move=0, pow=12, vit=26, hard=5, coat=2, weight=8, endure=5),
    unit(58, "룬 술사", "Runecaster", "ルーン術師", 82, 12, (S, ATK, MAG, DIS), 185, (8, 13, 6), ARROW,
         range=12, count=3, aspd=2, move=1, pow=17, vit=13, pen=3, acc=2),
    unit(59, "강령술사", "Necromancer", "死霊術師", 84, 12, (S, ATK, MAG, DIS), 190, (11, 17, 6), DARK,
         range=9, count=2, aspd=1, move=1, pow=17, vit=14, vamp=3, wb=4, slow=2),
    unit(60, "대드루이드", "Archdruid", "大ドルイド", 85, 12, (S, SUP, MAG, DIS), 185, (9, 15, 6), HEAL,
         range=8, count=5, aspd=1, move=1, pow=11, vit=11, sup=7, regen=3),

    # grade 13: holy blades, titans, the trebuchet, blizzard, death knights
    unit(61, "성검사", "Holy Blade", "聖剣士", 86, 13, (S, ATK, MAG, MEL), 205, (7, 11, 6),
         area=2, count=2, aspd=4, move=3, pow=19, vit=20, pen=4, acc=3, regen=1),
    unit(62, "타이탄", "Titan", "巨神兵", 87, 13, (G, ATK, PHY, MEL), 240, (13, 21, 12),
         area=4, count=4, aspd=0, move=1, pow=19, vit=35, push=4, stun=2, weight=8, endure=4),
    unit(63, "대투석기", "Trebuchet", "大投石機", 89, 13, (B, ATK, PHY, DIS), 230, (15, 23, 10), BOULDER, (10, 1.0),
         range=15, area=4, count=5, aspd=0, move=0, pow=18, vit=15, push=3, stun=2, weight=5),
    unit(64, "눈보라 술사", "Blizzard Caller", "吹雪の術師", 91, 13, (S, ATK, MAG, DIS), 215, (9, 15, 6), FROST, (10, 1.0),
         range=9, area=4, count=5, aspd=1, move=1, pow=18, vit=17, slow=5),
    unit(65, "죽음의 기사", "Death Knight", "死霊騎士", 92, 13, (M, DEF, MAG, MEL), 220, (9, 14, 8),
         area=2, count=2, aspd=1, move=1, pow=15, vit=30, hard=3, coat=3, endure=5, regen=2),

    # grade 14: the hero, thunder riders, the colossus, the saint, the fire giant
    unit(66, "영웅", "Hero", "英雄", 93, 14, (S, ATK, PHY, MEL), 230, (7, 11, 6),
         area=2, count=3, aspd=4, move=3, pow=18, vit=18, pen=3, acc=3, vamp=1),
    unit(67, "뇌전 기병", "Thunder Rider", "雷鳴騎兵", 94, 14, (M, ATK, MAG, MEL), 245, (8, 13, 8),
         range=2, area=2, count=3, aspd=2, move=6, pow=18, vit=18, stun=2, push=3),
    unit(68, "거상", "Colossus", "巨像", 95, 14, (G, DEF, PHY, MEL), 260, (13, 21, 12),
         area=4, count=4, aspd=0, move=0, pow=14, vit=28, hard=5, coat=3, weight=10, endure=7),
    unit(69, "성녀", "Saint", "聖女", 96, 14, (M, SUP, MAG, DIS), 250, (9, 15, 8), HEAL,
         range=9, count=6, aspd=1, move=2, pow=15, vit=16, sup=6, regen=2),
    unit(70, "화염 거인", "Fire Giant", "炎の巨人", 98, 14, (G, ATK, MAG, DIS), 290, (13, 19, 14), METEOR, (12, 1.2),
         range=10, area=4, count=5, aspd=1, move=1, pow=18, vit=28, coat=2, endure=6, weight=8),
]


def strength(u):
    """A rough figure of one unit's worth in a fight: the geometric mean of what it deals (or
    heals) per second and the hit points it takes to bring down, defences and dodges counted."""
    grade, cost = u["grade"], u["cost"]
    d = (u["power"] * 1.2 + 15) * (1 + 0.1 * cost) * (1 + 0.08 * grade)
    h = (u["vitality"] * 4 + 50) * (1 + 0.1 * cost) * (1 + 0.08 * grade)
    h *= {0: 1, 1: 1.4, 2: 1.8, 3: 1}[u["scaleType"]]
    rate = (u["attackSpeed"] * 0.3 + 0.7) / 4.84
    reach = u["area"] if u["attackType"] == 0 else (u["area"] if u["area"] >= 2 else 1)
    targets = 1 + 0.35 * (min(u["count"], 1 + reach) - 1) + (0.15 * (u["count"] - 1) if u["attackType"] else 0)
    effects = 1 + 0.04 * (u["pushBack"] + u["stun"] * 2 + u["slow"] + u["weaponBreak"] + u["penetrate"]
                          + u["accuracy"] + u["vampire"] * 2)
    if u["unitType"] == 2:
        effects *= 1 + 0.1 * u["support"]
    guard = 1 / max(0.2, 1 - 0.075 * (u["hardness"] + u["magicCoat"]))
    guard *= 1 / max(0.3, 1 - 0.075 * (u["meleeDodge"] + u["projectileDodge"]))
    guard *= 1 + 0.05 * (u["hpRegen"] * 2 + u["weight"] * 0.3 + u["endure"] * 0.3)
    return math.sqrt(d * rate * targets * effects * h * guard)


def rewrite_list(path, rows, keep, dump):
    """Keeps the entries of `path` for which keep(entry) holds, text and all, and puts rows where
    the first dropped entry stood (at the end when none was dropped)."""
    text = path.read_text(encoding="utf-8")
    entries = json.loads(text)
    # Each kept entry is cut from the original text, so its bytes stay as they were.
    decoder = json.JSONDecoder()
    pieces, pos, at = [], text.index("[") + 1, None
    for entry in entries:
        start = text.index("{", pos)
        _, end = decoder.raw_decode(text, start)
        if keep(entry):
            pieces.append(text[start:end])
        elif at is None:
            at = len(pieces)
        pos = end
    at = len(pieces) if at is None else at
    pieces[at:at] = [dump(r) for r in rows]
    path.write_text("[\n  " + ",\n  ".join(pieces) + "\n]\n", encoding="utf-8")


def compact(obj):
    return json.dumps(obj, ensure_ascii=False, separators=(", ", ": "))


def template_text(t):
    """A template as the file writes them: the missile on a line of its own, its burst on the next."""
    head = compact({k: v for k, v in t.items() if k != "projectile"})
    if "projectile" not in t:
        return head
    proj = dict(t["projectile"])
    burst = proj.pop("explosion")
    text = head[:-1] + ",\n   \"projectile\": " + compact(proj)[:-1]
    if burst is None:
        return text + ", \"explosion\": null}}"
    return text + ",\n" + " " * 18 + "\"explosion\": " + compact(burst) + "}}"


def text_row(t):
    return json.dumps(t, ensure_ascii=False, indent=2).replace("\n", "\n  ")


def main():
    global CONTENT
    if "--content" in sys.argv:
        CONTENT = Path(sys.argv[sys.argv.index("--content") + 1])
    rows = [dict(r) for r, _, _ in ROSTER]
    # A unit can only open at a stage the campaign has: while the stages are fewer than the
    # table plans for, the later units open at the last stage, and rerunning this after the
    # stages grow gives them their planned stages.
    last = len(json.loads((CONTENT / "stages.json").read_text(encoding="utf-8"))["lists"])
    clamped = [r["idx"] for r in rows if r["availableHighestStage"] > last]
    for r in rows:
        r["availableHighestStage"] = min(r["availableHighestStage"], last)
    if clamped:
        print(f"roster.py: {len(clamped)} units open at stage {last}, the last there is, until the stages reach "
              f"{max(u['availableHighestStage'] for u, _, _ in ROSTER)}")
    tmpls = [t for _, t, _ in ROSTER]
    names = [n for _, _, n in ROSTER]
    ids = [r["idx"] for r in rows]
    if ids != list(range(FIRST_NEW, FIRST_NEW + len(rows))):
        raise SystemExit("roster.py: the new units must be numbered from 20 on without gaps")

    units_path = CONTENT / "units.json"
    old = [u for u in json.loads(units_path.read_text(encoding="utf-8")) if u["idx"] < FIRST_NEW]
    rewrite_list(units_path, rows, lambda e: e["idx"] < FIRST_NEW,
                 lambda r: compact({k: r[k] for k in FIELDS}))
    rewrite_list(CONTENT / "unit_templates.json", tmpls, lambda e: e["idx"] < FIRST_NEW, template_text)

    loc_path = CONTENT / "localization.json"
    ours = {n["uid"] for n in names}
    if len(ours) != len(names):
        raise SystemExit("roster.py: two units share a name")
    # The names occupy the text rows from FIRST_NAME_ROW on, one per unit; they are rewritten in
    # place, and a name that is already another text is refused.
    mine = lambda e: FIRST_NAME_ROW <= e["idx"] < FIRST_NAME_ROW + len(names)
    texts = json.loads(loc_path.read_text(encoding="utf-8"))
    taken = {t["uid"] for t in texts if not mine(t)} & ours
    if taken:
        raise SystemExit("roster.py: these names are texts already: " + ", ".join(sorted(taken)))
    new = [{"idx": FIRST_NAME_ROW + i, **n} for i, n in enumerate(names)]
    rewrite_list(loc_path, new, lambda e: not mine(e), text_row)

    if "--report" in sys.argv:
        everyone = old + rows
        for g in range(14):
            kinds = [u for u in everyone if u["grade"] == g]
            per = [strength(u) / u["cost"] for u in kinds]
            line = "  ".join(f'{u["idx"]:>2}:{strength(u) / u["cost"]:.2f}' for u in kinds)
            print(f"grade {g + 1:>2}  mean {sum(per) / len(per):.2f}  cost {min(u['cost'] for u in kinds)}-"
                  f"{max(u['cost'] for u in kinds)}   {line}")


if __name__ == "__main__":
    main()
