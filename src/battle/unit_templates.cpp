/*
 * Turns the roster and the per-unit template entries into ready-made objects from which units are
 * instantiated. ReadUnitTemplates parses the entries and checks them against the roster;
 * BuildUnitTemplates then gives each roster row an object with its sprite, animator, figure view,
 * collider and BaseUnit, plus an inactive missile and burst where the entry has them. For the main
 * sprites, an existing image under the content's or the default name wins, then the generated
 * look, and failing both the placeholder stays. The units go into db.unitObjs in roster order, so
 * db.unitDatas must be filled first.
 */
#include "battle/unit_templates.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "battle/base_explosion.h"
#include "battle/base_projectile.h"
#include "battle/base_unit.h"
#include "battle/unit_figure_view.h"
#include "battle/unit_looks.h"
#include "data/content_loader.h"
#include "data/game_data_base.h"
#include "data/json_document.h"
#include "data/json_helper.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/physics2d.h"
#include "engine/time.h"

namespace {

// The states every unit's animator receives; each needs a branch in GeneratedState, where a name
// that is not attack, die or idle gets the move look.
const char* const kStateNames[] = {BaseUnit::idleAniName, BaseUnit::moveAniName, BaseUnit::attackAniName,
                                   BaseUnit::dieAniName};

// The sprite name used when the content gives none: kind "unit" and idx 7 make "unit_7".
std::string DefaultName(const char* kind, int idx) { return std::string(kind) + "_" + std::to_string(idx); }

// Each property falls back on its own, so an entry may give just a size and keep the default name
// and order.
engine::SpriteRenderer* AddSprite(engine::GameObject* obj, const SpriteTemplateData& drawing,
                                  const std::string& fallbackName, engine::Vector2 fallbackSize, int fallbackOrder) {
    auto* sr = obj->AddComponent<engine::SpriteRenderer>();
    sr->sprite = drawing.sprite.empty() ? fallbackName : drawing.sprite;
    sr->size = drawing.size.value_or(fallbackSize);
    sr->sortingOrder = drawing.sortingOrder.value_or(fallbackOrder);
    return sr;
}

// Taken from the figure view so that templates and view agree on what is drawn in front.
constexpr int kUnitSortingOrder = UnitFigureView::kUnitOrderBase;
constexpr int kProjectileSortingOrder = UnitFigureView::kProjectileOrder;
constexpr int kExplosionSortingOrder = UnitFigureView::kExplosionOrder;

// The generated frames of one state as the unit's animator plays them. The attack counts
// rendered frames so the strike pose shows on the hit frame; death spreads its poses over the
// unit's death delay.
engine::AnimationStateDef GeneratedState(const GeneratedUnitLook& look, const char* state, const UnitTemplateData& t) {
    engine::AnimationStateDef def;
    const std::string name = state;
    if (name == BaseUnit::attackAniName) {
        // With 6 poses, strike 3, hit frame 6 and end frame 11, the poses come out as 0 0 1 1 2 2
        // 3 4 4 5 5: the strike lands on frame 6 and the rest fill the frames up to the end.
        def.frames = AttackFrames(look.attack.frames, look.attack.strike, t.attackThrowDamageFrame, t.attackEndFrame);
        def.countFrames = true;
        def.loop = false;
    } else if (name == BaseUnit::dieAniName) {
        def.frames = look.die.frames;
        // At least one step is counted, so the division below never meets a zero dieEndFrame. With
        // 8 poses, 40 steps and a step of 0.02 s, death lasts 0.8 s and plays at 10 frames per
        // second.
        float seconds = static_cast<float>(std::max(1, t.dieEndFrame)) * engine::Time::fixedUnscaledDeltaTime();
        def.framesPerSecond = static_cast<float>(def.frames.size()) / seconds;
        def.loop = false;
    } else {
        const GeneratedStateLook& s = name == BaseUnit::idleAniName ? look.idle : look.move;
        def.frames = s.frames;
        // A rate of zero or less falls back to 12. Idle and move loop whatever the look's own loop
        // flag says.
        def.framesPerSecond = s.fps > 0 ? s.fps : 12;
        def.loop = true;
    }
    return def;
}

// Whether the content or the generated assets hold an image for the sprite, each name looked up
// once per build of the templates (projectiles and bursts share their images).
class ImageProbe {
public:
    // A new name is entered as false and then looked up; a known one returns its stored answer, so
    // a missing image is remembered as well. An empty name counts as having no image.
    bool Has(const std::string& sprite) {
        if (sprite.empty()) return false;
        auto [it, added] = found_.try_emplace(sprite, false);
        if (added) it->second = folder_.Has(sprite + ".png");
        return it->second;
    }

private:
    engine::AssetFolderProbe folder_{"sprites"};
    std::unordered_map<std::string, bool> found_;
};

}  // namespace

// The body's size in world units, used for the collider, the default sprite size and the place of
// the feet. A value outside the enum gets the small box.
engine::Vector2 UnitBoxSize(UnitScaleType scaleType) {
    switch (scaleType) {
        case UnitScaleType::Small: return {0.4f, 0.4f};
        case UnitScaleType::Middle: return {0.9f, 0.4f};
        case UnitScaleType::Big: return {1.4f, 0.4f};
        case UnitScaleType::Giant: return {1.4f, 0.9f};
    }
    return {0.4f, 0.4f};
}

std::vector<UnitTemplateData> ReadUnitTemplates(const GameDataBase& db, const std::string& templatesJsonPath) {
    TextAsset asset = ReadTextAsset(templatesJsonPath);
    std::vector<UnitTemplateData> templates = ParseUnitTemplates(asset.text, templatesJsonPath);
    bool fault = false;
    // This first pass only notes that something is wrong, so the roster text is not parsed a
    // second time when all is well. The second pass repeats the check with a callback that can
    // report the place.
    CheckRangedUnitsHaveProjectiles(db.unitDatas, templates, [&](const auto&, const auto&) { fault = true; });
    if (fault) {
        // The roster's document only now, to point at the row.
        JsonDocument roster = JsonHelper::ListDocument(db.unitDataText.text, db.unitDataText.path);
        CheckRangedUnitsHaveProjectiles(db.unitDatas, templates, content_ranges::FailAt(roster, {std::string("Items")}));
    }
    return templates;
}

void BuildUnitTemplates(GameDataBase& db, const std::string& templatesJsonPath) {
    BuildUnitTemplates(db, ReadUnitTemplates(db, templatesJsonPath), &GeneratedUnitLooks());
}

// The roster decides what is built: a row without an entry still gets a unit, while an entry
// without a row is ignored. A null `looks` means no generated art.
void BuildUnitTemplates(GameDataBase& db, const std::vector<UnitTemplateData>& templates,
                        const UnitLookTable* looks) {
    // A rebuild replaces the list instead of adding to it.
    db.unitObjs.clear();
    ImageProbe images;
    for (const BaseUnitData& row : db.unitDatas) {
        const UnitTemplateData* entry = nullptr;
        for (const auto& t : templates)
            if (t.idx == row.idx) {
                // The first entry with the idx wins.
                entry = &t;
                break;
            }
        // Stands in for a missing entry with the default values and has no projectile unless those
        // defaults hold one. `entry` may point at it, so that pointer is good only within this
        // pass of the loop.
        UnitTemplateData melee;
        melee.idx = row.idx;
        if (!entry) entry = &melee;

        const engine::Vector2 box = UnitBoxSize(row.scaleType);
        const std::string unitSprite = entry->drawing.sprite.empty() ? DefaultName("unit", row.idx) : entry->drawing.sprite;
        const GeneratedUnitLook* look = looks ? looks->Find(row.idx) : nullptr;
        // Dropping the look here also drops its missile and burst art, since both are tested
        // through the same pointer further down.
        if (look && images.Has(unitSprite)) look = nullptr;  // the content's own image wins

        engine::GameObject* obj = engine::GameObject::CreateTemplate("Unit_" + std::to_string(row.idx));
        auto* sr = AddSprite(obj, entry->drawing, unitSprite, box, kUnitSortingOrder);
        sr->label = std::to_string(row.idx) + ">";  // number and facing mark on placeholder boxes
        if (look) {
            sr->sprite = look->idle.frames.front();
            // A size given by the content outranks the generated one.
            if (!entry->drawing.size) sr->size = look->size;
            sr->pivot = look->pivot;
        }

        auto* animator = obj->AddComponent<engine::Animator>();
        // Later sources replace earlier ones whole: the single still frame, then the generated
        // state, then the content's own animation of that name.
        for (const char* state : kStateNames) {
            engine::AnimationStateDef def;
            def.frames = {unitSprite};
            // The comparison goes through std::string because the names are C strings, whose
            // pointers would be compared otherwise.
            def.loop = std::string(state) != BaseUnit::dieAniName;
            if (look) def = GeneratedState(*look, state, *entry);
            for (const auto& [name, given] : entry->animations)
                if (name == state) def = given;
            animator->AddState(state, std::move(def));
        }
        auto* figure = obj->AddComponent<UnitFigureView>();
        // The object's position is the middle of the box, so the feet lie half its height below:
        // -0.2 for a small unit, -0.45 for a giant.
        figure->feetY = -box.y / 2;
        // The head's top by body: a footman, a rider, a beast or engine, a giant.
        const float heights[] = {0.68f, 0.9f, 1.05f, 1.5f};
        // The cast relies on the scale types counting up from Small to Giant in the table's order,
        // and the clamp keeps the index inside it. A giant's head ends at -0.45 + 1.5 = 1.05.
        figure->topY = figure->feetY + heights[std::clamp(static_cast<int>(row.scaleType), 0, 3)];
        // Slightly wider than the box but at least 0.5: a small unit's 0.42 becomes 0.5, a middle
        // one gets 0.945.
        figure->ringWidth = std::max(0.5f, box.x * 1.05f);

        auto* collider = obj->AddComponent<engine::BoxCollider2D>();
        collider->size = box;

        auto* unit = obj->AddComponent<BaseUnit>();
        unit->idx = row.idx;
        unit->attackThrowDamageFrame = entry->attackThrowDamageFrame;
        unit->attackEndFrame = entry->attackEndFrame;
        unit->dieEndFrame = entry->dieEndFrame;

        if (entry->projectile) {
            const ProjectileTemplateData& p = *entry->projectile;
            // A child of the unit's template, so the spawn offset below is relative to the unit.
            // It is switched off before its components are added.
            engine::GameObject* projObj = engine::GameObject::Create("Projectile", obj);
            projObj->SetActive(false);
            projObj->SetLocalPosition({p.spawnOffset.x, p.spawnOffset.y, 0});
            auto* projSprite =
                AddSprite(projObj, p.drawing, DefaultName("projectile", row.idx), {0.3f, 0.1f}, kProjectileSortingOrder);
            if (look && !look->projectileFrames.empty() && !images.Has(projSprite->sprite)) {
                projSprite->sprite = look->projectileFrames.front();
                projSprite->size = look->projectileSize;
                // A single image is already shown by the sprite and needs no animator.
                if (look->projectileFrames.size() > 1) {
                    auto* flicker = projObj->AddComponent<engine::Animator>();
                    flicker->AddState("Fly", {look->projectileFrames, look->projectileFps, true});
                    flicker->defaultState = "Fly";
                }
            }
            auto* projectile = projObj->AddComponent<BaseProjectile>();
            projectile->moveSpeed = p.moveSpeed;
            if (p.explosion) {
                engine::GameObject* expObj = engine::GameObject::Create("Explosion", projObj);
                expObj->SetActive(false);
                auto* expSprite = AddSprite(expObj, p.explosion->drawing, DefaultName("explosion", row.idx),
                                            {0.5f, 0.5f}, kExplosionSortingOrder);
                if (look && !look->explosionFrames.empty() && !images.Has(expSprite->sprite)) {
                    expSprite->sprite = look->explosionFrames.front();
                    expSprite->size = look->explosionSize;
                    auto* burst = expObj->AddComponent<engine::Animator>();
                    // The burst's images spread over the steps it stays visible.
                    float seconds = static_cast<float>(p.explosion->attackEndFrame) * engine::Time::fixedUnscaledDeltaTime();
                    // For example, 6 images over 12 steps of 0.02 s last 0.24 s and play at 25 per
                    // second, once through.
                    burst->AddState("Burst", {look->explosionFrames,
                                              static_cast<float>(look->explosionFrames.size()) / seconds, false});
                    burst->defaultState = "Burst";
                }
                auto* explosion = expObj->AddComponent<BaseExplosion>();
                explosion->attackEndFrame = p.explosion->attackEndFrame;
                // The burst hangs below the missile and the missile below the unit, and each
                // parent's component keeps a pointer to the next.
                projectile->explosionObj = explosion;
            }
            unit->projectileObj = projectile;
        }
        db.unitObjs.push_back(unit);
    }
}
