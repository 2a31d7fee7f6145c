#pragma once
// Unit templates as content (unit_templates.json): per roster idx the attack and death frame
// counts, the projectile and its explosion, and the drawing. Every roster row becomes one
// template object; units on the field are copies of them.
#include <optional>
#include <string>
#include <vector>

#include "data/enums.h"
#include "engine/math.h"
#include "engine/sprite_renderer.h"

class GameDataBase;
class UnitLookTable;

struct SpriteTemplateData {
    std::string sprite;           // image name under sprites/; a missing one draws a labelled box
    std::optional<engine::Vector2> size;  // drawn size; the shape's box when absent
    std::optional<int> sortingOrder;
};

struct ExplosionTemplateData {
    int attackEndFrame = 8;
    SpriteTemplateData drawing;
};

struct ProjectileTemplateData {
    float moveSpeed = 0.2f;
    engine::Vector2 spawnOffset{0, 0};
    std::optional<ExplosionTemplateData> explosion;
    SpriteTemplateData drawing;
};

struct UnitTemplateData {
    int idx = 0;
    int attackThrowDamageFrame = 8;
    int attackEndFrame = 12;
    int dieEndFrame = 6;
    std::optional<ProjectileTemplateData> projectile;
    SpriteTemplateData drawing;
    // "Idle", "Move", "Attack", "Die"; a state left out shows the unit's sprite.
    std::vector<std::pair<std::string, engine::AnimationStateDef>> animations;
};

// Reads the bare JSON array. Throws ContentError naming `path`, line, column and problem.
std::vector<UnitTemplateData> ParseUnitTemplates(const std::string& text, const std::string& path);

// The overlap box of a scale type, which is also the unit's collision shape.
engine::Vector2 UnitBoxSize(UnitScaleType scaleType);

// One template object per roster row of `db.unitDatas`, in roster order, into `db.unitObjs`
// (replacing what it held). A row without an entry gets a melee template with the defaults.
// Drawing: a state the entry animates itself, else its sprite when that has an image, else the
// generated look of the row's idx, else the sprite's labelled placeholder box.
// Throws ContentError when the file cannot be read or is malformed.
void BuildUnitTemplates(GameDataBase& db, const std::string& templatesJsonPath);
// The same from parsed entries, with the generated looks of `looks` (none when null).
void BuildUnitTemplates(GameDataBase& db, const std::vector<UnitTemplateData>& templates,
                        const UnitLookTable* looks = nullptr);
