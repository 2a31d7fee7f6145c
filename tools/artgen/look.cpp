#include "look.h"

namespace art {

namespace {

// One palette per grade: cloth and leather (1-3), iron (4-6), steel with colour trim (7-9),
// gilded with capes (10-12), radiant (13-14); saturation and contrast rise with the grade.
Palette GradePalette(int grade) {
    const Rgb leather = Hex(0x7a5232), iron = Hex(0x8d96a3), steel = Hex(0xc9d3df), gold = Hex(0xe8b63a),
              bright = Hex(0xffd75e);
    struct Entry {
        uint32_t cloth, alt, trim;
    };
    static const Entry kEntries[14] = {
        {0x9a7b58, 0x7d8a5a, 0xc8462f}, {0x6f8552, 0x9a7b58, 0xe07b24}, {0x5b7898, 0x8d7a5f, 0xe8c02a},
        {0x4c64a8, 0x6b5d4f, 0xe5412f}, {0x8a4f7c, 0x4f5f6b, 0x2fbf62}, {0x3d7a60, 0x5b5248, 0xf5a623},
        {0x2f63c4, 0x3b3f4a, 0xff3d3d}, {0xa6283c, 0x3b3f4a, 0x2fd3ff}, {0x23884f, 0x3b3f4a, 0xffd23f},
        {0x5b2c91, 0x2a2440, 0xffd24a}, {0x1d4fb0, 0x2a2440, 0xffd24a}, {0xb3173a, 0x2a2440, 0xffd24a},
        {0xf4f6ff, 0x2f58c8, 0xffc83a}, {0x3a1f6e, 0xf4f6ff, 0x36f0ff}};
    const Entry& e = kEntries[grade];
    Palette p;
    p.cloth = Hex(e.cloth);
    p.clothAlt = Hex(e.alt);
    p.trim = Hex(e.trim);
    int tier = grade < 3 ? 0 : grade < 6 ? 1 : grade < 9 ? 2 : grade < 12 ? 3 : 4;
    p.metal = tier == 0 ? Hex(0x9b8b74) : tier == 1 ? iron : tier == 2 ? steel : tier == 3 ? gold : bright;
    p.leather = tier >= 3 ? Hex(0x5a3a26) : leather;
    // Magic glows cyan, violet or amber by grade band.
    p.glow = grade < 5 ? Hex(0x3fe8ff) : grade < 10 ? Hex(0xc06bff) : Hex(0xffb02e);
    p.cape = tier >= 3;
    p.gilded = tier >= 3;
    p.radiant = tier >= 4;
    return p;
}

const uint32_t kSkins[] = {0xf2c9a0, 0xe0ac7e, 0xc68a5e, 0x9c6a45, 0xf5d7b8};
const uint32_t kHairs[] = {0x3b2a1e, 0x7a4a24, 0xd9a441, 0x1f1f27, 0xa33b22, 0xd8d2c4};

}  // namespace

Frame FrameOf(Scale s) {
    switch (s) {
        case Scale::Small: return {1.3, 1.0, 0.65, 0.12};
        case Scale::Middle: return {1.7, 1.25, 0.85, 0.12};
        case Scale::Big: return {2.2, 1.55, 1.1, 0.12};
        case Scale::Giant: return {2.3, 2.0, 1.15, 0.12};
    }
    return {1.3, 1.0, 0.65, 0.12};
}

Look MakeLook(const UnitRow& row, const UnitTemplate& tmpl, int ordinal) {
    Look k;
    k.idx = row.idx;
    k.grade = std::clamp(row.grade, 0, 13);
    k.tier = k.grade < 3 ? 0 : k.grade < 6 ? 1 : k.grade < 9 ? 2 : k.grade < 12 ? 3 : 4;
    k.scale = static_cast<Scale>(std::clamp(row.scaleType, 0, 3));
    k.role = static_cast<Role>(std::clamp(row.unitType, 0, 2));
    k.magic = row.damageType == 1;
    k.ranged = row.attackType == 1;
    k.pal = GradePalette(k.grade);
    k.tmpl = tmpl;
    const uint32_t h = Hash(static_cast<uint32_t>(row.idx) * 2654435761u + 17);
    k.skin = Hex(kSkins[(h >> 3) % 5]);
    k.hair = Hex(kHairs[(h >> 7) % 6]);
    // Within a grade the ordinal steps through the variations, so no two kinds of one grade
    // share a helmet (7 kinds), a hair style, a shield emblem or a weapon head (3 or 4 kinds).
    const uint32_t g = Hash(static_cast<uint32_t>(k.grade) + 101);
    k.hairStyle = static_cast<int>((static_cast<uint32_t>(ordinal) + g) % 4);
    k.beard = ((h >> 13) & 3) == 0 || k.scale == Scale::Giant;
    k.emblem = static_cast<int>((static_cast<uint32_t>(ordinal) + (g >> 4)) % 4);
    k.weaponHead = static_cast<int>((static_cast<uint32_t>(ordinal) + (g >> 8)) % 3);
    k.helmet = static_cast<int>((static_cast<uint32_t>(ordinal) * 3 + (g >> 12)) % 7);
    k.reach = std::clamp(row.range, 1, 4);

    switch (k.scale) {
        case Scale::Small: k.body = Body::Footman; break;
        case Scale::Middle: k.body = Body::Rider; break;
        case Scale::Big: k.body = k.ranged ? Body::Engine : Body::Beast; break;
        case Scale::Giant: k.body = Body::Giant; break;
    }
    k.shield = k.role == Role::Defender && k.body != Body::Engine;

    // The weapon: melee by reach and kind, distance by damage type and kind.
    if (k.role == Role::Supporter) {
        k.weapon = k.magic ? Weapon::Staff : k.ranged ? Weapon::Sling : Weapon::Banner;
    } else if (k.ranged) {
        if (k.body == Body::Engine) k.weapon = (ordinal + h) % 2 ? Weapon::Ballista : Weapon::Catapult;
        else if (k.magic) k.weapon = Weapon::Staff;
        else {
            static const Weapon kRanged[] = {Weapon::Bow, Weapon::Crossbow, Weapon::Sling, Weapon::Javelin};
            k.weapon = kRanged[(ordinal + (g >> 16)) % 4];
            if (k.body == Body::Giant) k.weapon = Weapon::Javelin;
        }
    } else if (k.body == Body::Giant) {
        static const Weapon kGiant[] = {Weapon::Club, Weapon::Hammer, Weapon::Axe};
        k.weapon = kGiant[(ordinal + (g >> 16)) % 3];
    } else if (row.range >= 2) {
        k.weapon = Weapon::Spear;
    } else {
        static const Weapon kMelee[] = {Weapon::Sword, Weapon::Axe, Weapon::Mace, Weapon::Hammer, Weapon::Sword};
        k.weapon = kMelee[(ordinal + (g >> 16)) % 5];
        if (k.magic) k.weapon = Weapon::Sword;  // a glowing blade reads as magic at a glance
    }
    // The content may name its missile; a physical thrower then holds the matching weapon, on
    // foot or mounted, and an engine is built to throw it.
    const std::string& n = tmpl.projectileSprite;
    auto has = [&](const char* w) { return n.find(w) != std::string::npos; };
    if (k.ranged && !k.magic && k.role != Role::Supporter && (k.body == Body::Footman || k.body == Body::Rider)) {
        if (has("arrow")) k.weapon = Weapon::Bow;
        else if (has("bolt")) k.weapon = Weapon::Crossbow;
        else if (has("stone") || has("sling")) k.weapon = Weapon::Sling;
        else if (has("javelin") || has("spear")) k.weapon = Weapon::Javelin;
    }
    if (k.body == Body::Engine && k.role != Role::Supporter) {
        if (has("bolt")) k.weapon = Weapon::Ballista;
        else if (has("boulder") || has("stone")) k.weapon = Weapon::Catapult;
    }
    // Crossbows fire bolts: the template's tighter timing suits them; bows for the rest.
    switch (k.weapon) {
        case Weapon::Bow: k.missile = Missile::Arrow; break;
        case Weapon::Crossbow: case Weapon::Ballista: k.missile = Missile::Bolt; break;
        case Weapon::Sling: k.missile = Missile::Stone; break;
        case Weapon::Javelin: k.missile = Missile::Javelin; break;
        case Weapon::Catapult: k.missile = Missile::Boulder; break;
        default: k.missile = tmpl.explosion ? Missile::Fireball : Missile::Orb; break;
    }
    if (k.role == Role::Supporter) k.missile = Missile::Heal;
    if (k.magic && k.role != Role::Supporter && k.body == Body::Engine) k.missile = Missile::Fireball;

    if (k.body == Body::Rider) {
        static const Mount kMounts[] = {Mount::Horse, Mount::Wolf, Mount::Boar};
        k.mount = kMounts[(ordinal + (g >> 20)) % 3];
        if (k.role == Role::Defender || k.tier >= 2) k.mount = (ordinal % 2) ? Mount::Horse : k.mount;
    } else if (k.body == Body::Beast) {
        static const Mount kBeasts[] = {Mount::Elephant, Mount::Rhino, Mount::Bear};
        k.mount = kBeasts[(ordinal + (g >> 20)) % 3];
    }
    return k;
}

}  // namespace art
