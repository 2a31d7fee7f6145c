#include "data/unit_template_data.h"

#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "data/json_document.h"
#include "data/json_record.h"
#include "data/parse_memo.h"

namespace {

using nlohmann::json;

const char* const kStateNames[] = {"Idle", "Move", "Attack", "Die"};

// The range of a key of the templates (content/RANGES.md).
content_ranges::Range RangeOf(const char* name) { return content_ranges::Of("unit_templates", name); }

std::string NumberText(double v) {
    if (v == static_cast<double>(static_cast<int64_t>(v))) return std::to_string(static_cast<int64_t>(v));
    std::string s = std::to_string(v);
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    return s;
}

// Walks one entry with the path kept for messages.
class Reader {
public:
    Reader(const JsonDocument& doc, const content_ranges::Report* outOfRange) : ctx_(doc), outOfRange_(outOfRange) {}

    JsonReadContext& ctx() { return ctx_; }

    template <class F>
    void Member(const json& obj, const char* key, F&& read) {
        ctx_.Member(obj, key, std::forward<F>(read));
    }

    // An integer within the named range.
    void Int(const json& obj, const char* key, int& out, const char* range) {
        Member(obj, key, [&](const json& v) {
            int32_t value = 0;
            ReadJsonValue(v, value, ctx_);
            content_ranges::Range r = RangeOf(range);
            if (value < r.min) OutOfRange("must be at least " + NumberText(r.min) + ", found " + std::to_string(value));
            else if (value > r.max) OutOfRange("must be at most " + NumberText(r.max) + ", found " + std::to_string(value));
            out = value;
        });
    }

    // A float within the named range, whose lower end stands for "greater than 0".
    void Float(const json& obj, const char* key, float& out, const char* range) {
        Member(obj, key, [&](const json& v) {
            float value = 0;
            ReadJsonValue(v, value, ctx_);
            content_ranges::Range r = RangeOf(range);
            if (r.min > 0 && !(value > 0)) OutOfRange("must be greater than 0, found " + v.dump());
            else if (value < r.min) OutOfRange("must be at least " + NumberText(r.min) + ", found " + v.dump());
            else if (value > r.max) OutOfRange("must be at most " + NumberText(r.max) + ", found " + v.dump());
            out = value;
        });
    }

    void OutOfRange(const std::string& problem) {
        if (!outOfRange_) ctx_.Fail(problem);
        (*outOfRange_)(ctx_.path(), problem);
    }

    void Object(const json& v) {
        if (!v.is_object()) ctx_.Expected("an object", v);
    }

    engine::Vector2 Vector(const json& v, bool positive) {
        Object(v);
        engine::Vector2 out;
        if (positive) {
            out = {1, 1};
            Float(v, "x", out.x, "size.x, .y");
            Float(v, "y", out.y, "size.x, .y");
        } else {
            Float(v, "x", out.x, "projectile.spawnOffset.x, .y");
            Float(v, "y", out.y, "projectile.spawnOffset.x, .y");
        }
        return out;
    }

    void Drawing(const json& obj, SpriteTemplateData& out) {
        Member(obj, "sprite", [&](const json& v) { ReadJsonValue(v, out.sprite, ctx_); });
        Member(obj, "size", [&](const json& v) { out.size = Vector(v, true); });
        if (obj.contains("sortingOrder")) {
            int order = 0;
            Int(obj, "sortingOrder", order, "sortingOrder");
            out.sortingOrder = order;
        }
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
        Float(v, "fps", def.framesPerSecond, "animation fps");
        Member(v, "loop", [&](const json& loop) {
            if (!loop.is_boolean()) ctx_.Expected("a boolean", loop);
            def.loop = loop.get<bool>();
        });
        return def;
    }

    ExplosionTemplateData Explosion(const json& v) {
        Object(v);
        ExplosionTemplateData out;
        Int(v, "attackEndFrame", out.attackEndFrame, "explosion.attackEndFrame");
        Drawing(v, out.drawing);
        return out;
    }

    ProjectileTemplateData Projectile(const json& v) {
        Object(v);
        ProjectileTemplateData out;
        Float(v, "moveSpeed", out.moveSpeed, "projectile.moveSpeed");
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
        Int(v, "idx", out.idx, "idx");
        Int(v, "attackThrowDamageFrame", out.attackThrowDamageFrame, "attackThrowDamageFrame");
        Int(v, "attackEndFrame", out.attackEndFrame, "attackEndFrame");
        if (out.attackThrowDamageFrame >= out.attackEndFrame) {
            // The hit frame must fall inside the attack, or the unit never deals a blow.
            const char* key = v.contains("attackThrowDamageFrame") ? "attackThrowDamageFrame" : "attackEndFrame";
            ctx_.Push(std::string(key));
            ctx_.Fail("attackThrowDamageFrame (" + std::to_string(out.attackThrowDamageFrame) +
                      ") must be less than attackEndFrame (" + std::to_string(out.attackEndFrame) + ")");
        }
        Int(v, "dieEndFrame", out.dieEndFrame, "dieEndFrame");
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
    const content_ranges::Report* outOfRange_;
};

}  // namespace

static std::vector<UnitTemplateData> ParseUnitTemplatesOnce(const std::string& text, const std::string& path,
                                                            const content_ranges::Report* outOfRange);

std::vector<UnitTemplateData> ParseUnitTemplates(const std::string& text, const std::string& path,
                                                 const content_ranges::Report* outOfRange) {
    // Reports go to the caller each time, so only the strict read is kept.
    if (outOfRange) return ParseUnitTemplatesOnce(text, path, outOfRange);
    return ParseMemo<std::vector<UnitTemplateData>>::Get(path, text, 0,
                                                         [&] { return ParseUnitTemplatesOnce(text, path, nullptr); });
}

static std::vector<UnitTemplateData> ParseUnitTemplatesOnce(const std::string& text, const std::string& path,
                                                            const content_ranges::Report* outOfRange) {
    JsonDocument doc(path, text);
    Reader reader(doc, outOfRange);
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


void CheckRangedUnitsHaveProjectiles(const std::vector<BaseUnitData>& units, const std::vector<UnitTemplateData>& templates,
                                     const content_ranges::Report& report) {
    for (size_t i = 0; i < units.size(); ++i) {
        const BaseUnitData& u = units[i];
        if (u.attackType != UnitDistanceType::Distance) continue;
        const UnitTemplateData* entry = nullptr;
        for (const UnitTemplateData& t : templates)
            if (t.idx == u.idx) {
                entry = &t;
                break;
            }
        if (entry && entry->projectile) continue;
        report({i, std::string("attackType")},
               "unit " + std::to_string(u.idx) + " attacks from a distance, but " +
                   (entry ? "its template has no projectile" : "it has no template with a projectile"));
    }
}
