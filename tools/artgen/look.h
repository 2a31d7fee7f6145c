#pragma once
// What a unit looks like, derived from its roster row and template alone, so any new row of
// the content gets a look of its own at build time.
#include <string>
#include <vector>

#include "canvas.h"

namespace art {

// The roster values that shape a look (units.json).
struct UnitRow {
    int idx = 0;
    int grade = 0;       // 0..13
    int scaleType = 0;   // Small, Middle, Big, Giant
    int unitType = 0;    // Attacker, Defender, Supporter
    int damageType = 0;  // Physics, Magic
    int attackType = 0;  // Melee, Distance
    int range = 1, area = 1, count = 1;
    int stun = 0, slow = 0, pushBack = 0, weaponBreak = 0, vampire = 0, hardness = 0;
};

// The template values that shape timing and projectiles (unit_templates.json).
struct UnitTemplate {
    int idx = 0;
    int attackThrowDamageFrame = 8;
    int attackEndFrame = 12;
    int dieEndFrame = 6;
    bool projectile = false;
    bool explosion = false;
    int explosionFrames = 8;
    double projectileW = 0.3, projectileH = 0.1;
    double explosionW = 0.5, explosionH = 0.5;
    std::string projectileSprite;  // the content's name for the missile, a hint of its kind
};

enum class Scale { Small, Middle, Big, Giant };
enum class Role { Attacker, Defender, Supporter };
enum class Body { Footman, Rider, Beast, Engine, Giant };
enum class Weapon { Sword, Axe, Spear, Mace, Hammer, Club, Bow, Crossbow, Sling, Javelin, Staff, Banner, Catapult, Ballista };
enum class Mount { Horse, Wolf, Boar, Elephant, Rhino, Bear };
enum class Missile { Arrow, Bolt, Stone, Orb, Fireball, Heal, Javelin, Boulder };

struct Palette {
    Rgb cloth, clothAlt, trim, metal, leather, glow;
    bool cape = false, gilded = false, radiant = false;
};

struct Look {
    int idx = 0;
    int grade = 0;   // 0..13
    int tier = 0;    // 0 cloth, 1 iron, 2 steel, 3 gilded, 4 radiant
    Scale scale = Scale::Small;
    Role role = Role::Attacker;
    Body body = Body::Footman;
    Weapon weapon = Weapon::Sword;
    Missile missile = Missile::Arrow;
    Mount mount = Mount::Horse;
    bool magic = false;
    bool ranged = false;
    bool shield = false;
    Palette pal;
    Rgb skin, hair;
    int helmet = 0;   // 0 none .. 6
    int hairStyle = 0;
    bool beard = false;
    int emblem = 0;   // shield face
    int weaponHead = 0;
    double reach = 1;  // melee reach factor from range
    UnitTemplate tmpl;
};

// Per grade: its look; `ordinal` is the row's place among the rows of its grade, so two kinds
// of one grade always differ in helmet, hair and weapon head.
Look MakeLook(const UnitRow& row, const UnitTemplate& tmpl, int ordinal);

// Canvas of a unit's frames in world units and the feet's place in it.
struct Frame {
    double width, height;  // world units
    double feetX, feetY;   // world units from the lower-left corner
};
Frame FrameOf(Scale s);

}  // namespace art
