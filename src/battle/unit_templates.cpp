#include "battle/unit_templates.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "battle/base_explosion.h"
#include "battle/base_projectile.h"
#include "battle/base_unit.h"
#include "battle/unit_figure_view.h"
#include "battle/unit_looks.h"
#include "data/content_loader.h"
#include "data/game_data_base.h"
#include "data/json_document.h"
#include "data/json_record.h"
#include "data/parse_memo.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/physics2d.h"
#include "engine/time.h"

namespace {

using nlohmann::json;

const char* const kStateNames[] = {BaseUnit::idleAniName, BaseUnit::moveAniName, BaseUnit::attackAniName,
                                   BaseUnit::dieAniName};

// Walks one entry with the path kept for messages.
class Reader {
public:
    explicit Reader(const JsonDocument& doc) : ctx_(doc) {}

    JsonReadContext& ctx() { return ctx_; }

    template <class F>
    void Member(const json& obj, const char* key, F&& read) {
        ctx_.Member(obj, key, std::forward<F>(read));
    }

    void Int(const json& obj, const char* key, int& out, int min) {
        Member(obj, key, [&](const json& v) {
            int32_t value = 0;
            ReadJsonValue(v, value, ctx_);
            if (value < min) ctx_.Fail("must be at least " + std::to_string(min) + ", found " + std::to_string(value));
            out = value;
        });
    }

    void PositiveFloat(const json& obj, const char* key, float& out) {
        Member(obj, key, [&](const json& v) {
            float value = 0;
            ReadJsonValue(v, value, ctx_);
            if (!(value > 0)) ctx_.Fail("must be greater than 0, found " + v.dump());
            out = value;
        });
    }

    void Object(const json& v) {
        if (!v.is_object()) ctx_.Expected("an object", v);
    }

    engine::Vector2 Vector(const json& v, bool positive) {
        Object(v);
        engine::Vector2 out;
        if (positive) {
            out = {1, 1};
            PositiveFloat(v, "x", out.x);
            PositiveFloat(v, "y", out.y);
        } else {
            Member(v, "x", [&](const json& x) { ReadJsonValue(x, out.x, ctx_); });
            Member(v, "y", [&](const json& y) { ReadJsonValue(y, out.y, ctx_); });
        }
        return out;
    }

    void Drawing(const json& obj, SpriteTemplateData& out) {
        Member(obj, "sprite", [&](const json& v) { ReadJsonValue(v, out.sprite, ctx_); });
        Member(obj, "size", [&](const json& v) { out.size = Vector(v, true); });
        Member(obj, "sortingOrder", [&](const json& v) {
            int32_t order = 0;
            ReadJsonValue(v, order, ctx_);
            out.sortingOrder = order;
        });
    }

    engine::AnimationStateDef Animation(const json& v) {
        Object(v);
        engine::AnimationStateDef def;
        bool hasFrames = false;
        Member(v, "frames", [&](const json& frames) {
            ReadJsonValue(frames, def.frames, ctx_);
            if (def.frames.empty()) ctx_.Fail("must name at least one frame");
            hasFrames = true;
        });
        if (!hasFrames) ctx_.Fail("missing key \"frames\"");
        PositiveFloat(v, "fps", def.framesPerSecond);
        Member(v, "loop", [&](const json& loop) {
            if (!loop.is_boolean()) ctx_.Expected("a boolean", loop);
            def.loop = loop.get<bool>();
        });
        return def;
    }

    ExplosionTemplateData Explosion(const json& v) {
        Object(v);
        ExplosionTemplateData out;
        Int(v, "attackEndFrame", out.attackEndFrame, 1);
        Drawing(v, out.drawing);
        return out;
    }

    ProjectileTemplateData Projectile(const json& v) {
        Object(v);
        ProjectileTemplateData out;
        PositiveFloat(v, "moveSpeed", out.moveSpeed);
        Member(v, "spawnOffset", [&](const json& o) { out.spawnOffset = Vector(o, false); });
        Member(v, "explosion", [&](const json& e) {
            if (!e.is_null()) out.explosion = Explosion(e);
        });
        Drawing(v, out.drawing);
        return out;
    }

    UnitTemplateData Unit(const json& v) {
        Object(v);
        UnitTemplateData out;
        if (!v.contains("idx")) ctx_.Fail("missing key \"idx\"");
        Int(v, "idx", out.idx, 1);
        Int(v, "attackThrowDamageFrame", out.attackThrowDamageFrame, 0);
        Int(v, "attackEndFrame", out.attackEndFrame, 1);
        if (out.attackThrowDamageFrame >= out.attackEndFrame) {
            // The hit frame must fall inside the attack, or the unit never deals a blow.
            const char* key = v.contains("attackThrowDamageFrame") ? "attackThrowDamageFrame" : "attackEndFrame";
            ctx_.Push(std::string(key));
            ctx_.Fail("attackThrowDamageFrame (" + std::to_string(out.attackThrowDamageFrame) +
                      ") must be less than attackEndFrame (" + std::to_string(out.attackEndFrame) + ")");
        }
        Int(v, "dieEndFrame", out.dieEndFrame, 0);
        Member(v, "projectile", [&](const json& p) {
            if (!p.is_null()) out.projectile = Projectile(p);
        });
        Drawing(v, out.drawing);
        Member(v, "animations", [&](const json& anims) {
            Object(anims);
            for (auto it = anims.begin(); it != anims.end(); ++it) {
                bool known = false;
                for (const char* name : kStateNames) known |= it.key() == name;
                ctx_.Push(it.key());
                if (!known) ctx_.Fail("unknown animation state (expected Idle, Move, Attack or Die)");
                out.animations.emplace_back(it.key(), Animation(it.value()));
                ctx_.Pop();
            }
        });
        return out;
    }

private:
    JsonReadContext ctx_;
};

std::string DefaultName(const char* kind, int idx) { return std::string(kind) + "_" + std::to_string(idx); }

engine::SpriteRenderer* AddSprite(engine::GameObject* obj, const SpriteTemplateData& drawing,
                                  const std::string& fallbackName, engine::Vector2 fallbackSize, int fallbackOrder) {
    auto* sr = obj->AddComponent<engine::SpriteRenderer>();
    sr->sprite = drawing.sprite.empty() ? fallbackName : drawing.sprite;
    sr->size = drawing.size.value_or(fallbackSize);
    sr->sortingOrder = drawing.sortingOrder.value_or(fallbackOrder);
    return sr;
}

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
        def.frames = AttackFrames(look.attack.frames, look.attack.strike, t.attackThrowDamageFrame, t.attackEndFrame);
        def.countFrames = true;
        def.loop = false;
    } else if (name == BaseUnit::dieAniName) {
        def.frames = look.die.frames;
        float seconds = static_cast<float>(std::max(1, t.dieEndFrame)) * engine::Time::fixedUnscaledDeltaTime();
        def.framesPerSecond = static_cast<float>(def.frames.size()) / seconds;
        def.loop = false;
    } else {
        const GeneratedStateLook& s = name == BaseUnit::idleAniName ? look.idle : look.move;
        def.frames = s.frames;
        def.framesPerSecond = s.fps > 0 ? s.fps : 12;
        def.loop = true;
    }
    return def;
}

bool HasImage(const std::string& sprite) {
    return !sprite.empty() && !engine::Application::FindAsset("sprites/" + sprite + ".png").empty();
}

}  // namespace

static std::vector<UnitTemplateData> ParseUnitTemplatesOnce(const std::string& text, const std::string& path);

std::vector<UnitTemplateData> ParseUnitTemplates(const std::string& text, const std::string& path) {
    return ParseMemo<std::vector<UnitTemplateData>>::Get(path, text, 0, [&] { return ParseUnitTemplatesOnce(text, path); });
}

static std::vector<UnitTemplateData> ParseUnitTemplatesOnce(const std::string& text, const std::string& path) {
    JsonDocument doc(path, text);
    Reader reader(doc);
    const json& root = doc.root();
    if (!root.is_array()) reader.ctx().Expected("an array of unit templates", root);
    std::vector<UnitTemplateData> out;
    std::set<int> seen;
    for (size_t i = 0; i < root.size(); ++i) {
        reader.ctx().Push(i);
        UnitTemplateData entry = reader.Unit(root[i]);
        if (!seen.insert(entry.idx).second) {
            reader.ctx().Push(std::string("idx"));
            reader.ctx().Fail("a second template for idx " + std::to_string(entry.idx));
        }
        out.push_back(std::move(entry));
        reader.ctx().Pop();
    }
    return out;
}

engine::Vector2 UnitBoxSize(UnitScaleType scaleType) {
    switch (scaleType) {
        case UnitScaleType::Small: return {0.4f, 0.4f};
        case UnitScaleType::Middle: return {0.9f, 0.4f};
        case UnitScaleType::Big: return {1.4f, 0.4f};
        case UnitScaleType::Giant: return {1.4f, 0.9f};
    }
    return {0.4f, 0.4f};
}

void BuildUnitTemplates(GameDataBase& db, const std::string& templatesJsonPath) {
    TextAsset asset = ReadTextAsset(templatesJsonPath);
    BuildUnitTemplates(db, ParseUnitTemplates(asset.text, templatesJsonPath), &GeneratedUnitLooks());
}

void BuildUnitTemplates(GameDataBase& db, const std::vector<UnitTemplateData>& templates,
                        const UnitLookTable* looks) {
    db.unitObjs.clear();
    for (const BaseUnitData& row : db.unitDatas) {
        const UnitTemplateData* entry = nullptr;
        for (const auto& t : templates)
            if (t.idx == row.idx) {
                entry = &t;
                break;
            }
        UnitTemplateData melee;
        melee.idx = row.idx;
        if (!entry) entry = &melee;

        const engine::Vector2 box = UnitBoxSize(row.scaleType);
        const std::string unitSprite = entry->drawing.sprite.empty() ? DefaultName("unit", row.idx) : entry->drawing.sprite;
        const GeneratedUnitLook* look = looks ? looks->Find(row.idx) : nullptr;
        if (look && HasImage(unitSprite)) look = nullptr;  // the content's own image wins

        engine::GameObject* obj = engine::GameObject::CreateTemplate("Unit_" + std::to_string(row.idx));
        auto* sr = AddSprite(obj, entry->drawing, unitSprite, box, kUnitSortingOrder);
        sr->label = std::to_string(row.idx) + ">";  // number and facing mark on placeholder boxes
        if (look) {
            sr->sprite = look->idle.frames.front();
            if (!entry->drawing.size) sr->size = look->size;
            sr->pivot = look->pivot;
        }

        auto* animator = obj->AddComponent<engine::Animator>();
        for (const char* state : kStateNames) {
            engine::AnimationStateDef def;
            def.frames = {unitSprite};
            def.loop = std::string(state) != BaseUnit::dieAniName;
            if (look) def = GeneratedState(*look, state, *entry);
            for (const auto& [name, given] : entry->animations)
                if (name == state) def = given;
            animator->AddState(state, def);
        }
        auto* figure = obj->AddComponent<UnitFigureView>();
        figure->feetY = -box.y / 2;
        // The head's top by body: a footman, a rider, a beast or engine, a giant.
        const float heights[] = {0.68f, 0.9f, 1.05f, 1.5f};
        figure->topY = figure->feetY + heights[std::clamp(static_cast<int>(row.scaleType), 0, 3)];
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
            engine::GameObject* projObj = engine::GameObject::Create("Projectile", obj);
            projObj->SetActive(false);
            projObj->SetLocalPosition({p.spawnOffset.x, p.spawnOffset.y, 0});
            auto* projSprite =
                AddSprite(projObj, p.drawing, DefaultName("projectile", row.idx), {0.3f, 0.1f}, kProjectileSortingOrder);
            if (look && !look->projectileFrames.empty() && !HasImage(projSprite->sprite)) {
                projSprite->sprite = look->projectileFrames.front();
                projSprite->size = look->projectileSize;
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
                if (look && !look->explosionFrames.empty() && !HasImage(expSprite->sprite)) {
                    expSprite->sprite = look->explosionFrames.front();
                    expSprite->size = look->explosionSize;
                    auto* burst = expObj->AddComponent<engine::Animator>();
                    // The burst's images spread over the steps it stays visible.
                    float seconds = static_cast<float>(p.explosion->attackEndFrame) * engine::Time::fixedUnscaledDeltaTime();
                    burst->AddState("Burst", {look->explosionFrames,
                                              static_cast<float>(look->explosionFrames.size()) / seconds, false});
                    burst->defaultState = "Burst";
                }
                auto* explosion = expObj->AddComponent<BaseExplosion>();
                explosion->attackEndFrame = p.explosion->attackEndFrame;
                projectile->explosionObj = explosion;
            }
            unit->projectileObj = projectile;
        }
        db.unitObjs.push_back(unit);
    }
}
