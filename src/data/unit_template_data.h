#pragma once
// Unit templates as content (unit_templates.json): per roster idx the attack and death frame
// counts, the projectile and its explosion, and the drawing. The battle builds one template
// object per roster row from these (battle/unit_templates.h).
#include <optional>
#include <string>
#include <vector>

#include "data/base_unit_data.h"
#include "data/content_ranges.h"
#include "engine/math.h"
#include "engine/sprite_renderer.h"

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

// Reads the bare JSON array. Throws ContentError naming `path`, line, column and problem. With
// `outOfRange`, a value outside its range (content/RANGES.md) is reported there, with its place
// below the array, and reading goes on; without, it throws like any other fault.
std::vector<UnitTemplateData> ParseUnitTemplates(const std::string& text, const std::string& path,
                                                 const content_ranges::Report* outOfRange = nullptr);
// The same through the whole JSON document, which ParseUnitTemplates leaves anything unusual to.
std::vector<UnitTemplateData> ParseUnitTemplatesDocument(const std::string& text, const std::string& path,
                                                         const content_ranges::Report* outOfRange = nullptr);

// A ranged unit throws its projectile on the hit frame, so its template must have one: each
// ranged roster row without such a template is reported on the row.
void CheckRangedUnitsHaveProjectiles(const std::vector<BaseUnitData>& units, const std::vector<UnitTemplateData>& templates,
                                     const content_ranges::Report& report);
