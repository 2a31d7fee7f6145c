/*
 * Turns the unit template JSON into records by two routes that have to agree on what they accept.
 * A scanner pass reads the text directly and gives up at the first thing it does not take; the
 * same text then goes through the whole JSON document, which knows the path of each value and
 * words the error. Both routes use the same range table and state names, so a new key or rule
 * belongs in both. Strict results are remembered per path and text, while reads with a report run
 * afresh. A separate check at the end matches ranged units with their templates.
 */
#include "data/unit_template_data.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "data/json_document.h"
#include "data/json_record.h"
#include "data/parse_memo.h"

namespace {

using engine::FirstTime;
using nlohmann::json;

// Both routes test animation keys against this list; the document route's error message spells the
// names out by hand, so change them together.
const char* const kStateNames[] = {"Idle", "Move", "Attack", "Die"};

using content_ranges::Range;

// The ranges of the templates' keys (content/RANGES.md), looked up once.
struct Ranges {
    // Filled by position in TheRanges(), so the order here must match the order of the lookups
    // there.
    Range idx, throwFrame, endFrame, dieFrame, moveSpeed, spawnOffset, explosionEnd, size, sortingOrder, fps;
};
// The static is built on the first call and shared by both routes afterwards, so a bound cannot
// differ between them.
const Ranges& TheRanges() {
    auto of = [](const char* name) { return content_ranges::Of("unit_templates", name); };
    static const Ranges r{of("idx"),
                          of("attackThrowDamageFrame"),
                          of("attackEndFrame"),
                          of("dieEndFrame"),
                          of("projectile.moveSpeed"),
                          of("projectile.spawnOffset.x, .y"),
                          of("explosion.attackEndFrame"),
                          of("size.x, .y"),
                          of("sortingOrder"),
                          of("animation fps")};
    return r;
}

// Prints a bound the way a person would write it in the message: a whole number has no decimal
// part, so 3.0 becomes "3".
std::string NumberText(double v) {
    if (v == static_cast<double>(static_cast<int64_t>(v))) return std::to_string(static_cast<int64_t>(v));
    // to_string writes six decimals, and the loop strips the zeros at the end: 0.05 gives
    // "0.050000" and then "0.05".
    std::string s = std::to_string(v);
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    return s;
}

// Walks one entry with the path kept for messages.
class Reader {
public:
    // The report is kept as a pointer, so it must outlive the reader; null means that a value out
    // of range throws.
    Reader(const JsonDocument& doc, const content_ranges::Report* outOfRange) : ctx_(doc), outOfRange_(outOfRange) {}

    JsonReadContext& ctx() { return ctx_; }

    // The callback does not run for an absent key, so the field keeps the default it had. Code
    // that requires a key has to check for it separately.
    template <class F>
    void Member(const json& obj, const char* key, F&& read) {
        ctx_.Member(obj, key, std::forward<F>(read));
    }

    // An integer within the named range.
    void Int(const json& obj, const char* key, int& out, const Range& r) {
        Member(obj, key, [&](const json& v) {
            int32_t value = 0;
            ReadJsonValue(v, value, ctx_);
            if (value < r.min) OutOfRange("must be at least " + NumberText(r.min) + ", found " + std::to_string(value));
            else if (value > r.max) OutOfRange("must be at most " + NumberText(r.max) + ", found " + std::to_string(value));
            // Also reached for a value out of range when a report takes the problem: the value is
            // stored as read and reading goes on.
            out = value;
        });
    }

    // A float within the named range, whose lower end stands for "greater than 0".
    void Float(const json& obj, const char* key, float& out, const Range& r) {
        Member(obj, key, [&](const json& v) {
            float value = 0;
            ReadJsonValue(v, value, ctx_);
            // A lower end above 0 gets its own wording for zero and negative values; a positive
            // value below that end falls to the next test. The messages print the JSON number
            // itself, since the float may have been rounded.
            if (r.min > 0 && !(value > 0)) OutOfRange("must be greater than 0, found " + v.dump());
            else if (value < r.min) OutOfRange("must be at least " + NumberText(r.min) + ", found " + v.dump());
            else if (value > r.max) OutOfRange("must be at most " + NumberText(r.max) + ", found " + v.dump());
            out = value;
        });
    }

    void OutOfRange(const std::string& problem) {
        // Fail throws, so the dereference below is reached only with a report.
        if (!outOfRange_) ctx_.Fail(problem);
        (*outOfRange_)(ctx_.path(), problem);
    }

    void Object(const json& v) {
        if (!v.is_object()) ctx_.Expected("an object", v);
    }

    engine::Vector2 Vector(const json& v, bool positive) {
        Object(v);
        engine::Vector2 out;
        // A size starts at 1 by 1, so {"x": 2} gives 2 by 1. The flag also chooses which range
        // applies to both axes.
        if (positive) {
            out = {1, 1};
            Float(v, "x", out.x, TheRanges().size);
            Float(v, "y", out.y, TheRanges().size);
        } else {
            Float(v, "x", out.x, TheRanges().spawnOffset);
            Float(v, "y", out.y, TheRanges().spawnOffset);
        }
        return out;
    }

    void Drawing(const json& obj, SpriteTemplateData& out) {
        Member(obj, "sprite", [&](const json& v) { ReadJsonValue(v, out.sprite, ctx_); });
        Member(obj, "size", [&](const json& v) { out.size = Vector(v, true); });
        // Tested first so that an absent key leaves the optional empty; setting it regardless
        // would turn "not given" into an order of 0.
        if (obj.contains("sortingOrder")) {
            int order = 0;
            Int(obj, "sortingOrder", order, TheRanges().sortingOrder);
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
        // Member passes over an absent key silently, so the flag is what tells a missing list from
        // one that was read. An empty list has already failed above.
        if (!hasFrames) ctx_.Fail("missing key \"frames\"");
        Float(v, "fps", def.framesPerSecond, TheRanges().fps);
        Member(v, "loop", [&](const json& loop) {
            if (!loop.is_boolean()) ctx_.Expected("a boolean", loop);
            def.loop = loop.get<bool>();
        });
        return def;
    }

    ExplosionTemplateData Explosion(const json& v) {
        Object(v);
        ExplosionTemplateData out;
        Int(v, "attackEndFrame", out.attackEndFrame, TheRanges().explosionEnd);
        Drawing(v, out.drawing);
        return out;
    }

    ProjectileTemplateData Projectile(const json& v) {
        Object(v);
        ProjectileTemplateData out;
        Float(v, "moveSpeed", out.moveSpeed, TheRanges().moveSpeed);
        Member(v, "spawnOffset", [&](const json& o) { out.spawnOffset = Vector(o, false); });
        Member(v, "explosion", [&](const json& e) {
            // An explicit null means the same as leaving the key out: no explosion.
            if (!e.is_null()) out.explosion = Explosion(e);
        });
        Drawing(v, out.drawing);
        return out;
    }

    UnitTemplateData Unit(const json& v) {
        Object(v);
        UnitTemplateData out;
        if (!v.contains("idx")) ctx_.Fail("missing key \"idx\"");
        Int(v, "idx", out.idx, TheRanges().idx);
        Int(v, "attackThrowDamageFrame", out.attackThrowDamageFrame, TheRanges().throwFrame);
        Int(v, "attackEndFrame", out.attackEndFrame, TheRanges().endFrame);
        // Compared after both reads, so defaults take part. With only attackEndFrame given as 6,
        // the default hit frame 8 is not below it, and the error is placed on attackEndFrame
        // because the other key is not in the text. This goes through Fail, so it throws even when
        // a report is set.
        if (out.attackThrowDamageFrame >= out.attackEndFrame) {
            // The hit frame must fall inside the attack, or the unit never deals a blow.
            const char* key = v.contains("attackThrowDamageFrame") ? "attackThrowDamageFrame" : "attackEndFrame";
            ctx_.Push(std::string(key));
            ctx_.Fail("attackThrowDamageFrame (" + std::to_string(out.attackThrowDamageFrame) +
                      ") must be less than attackEndFrame (" + std::to_string(out.attackEndFrame) + ")");
        }
        Int(v, "dieEndFrame", out.dieEndFrame, TheRanges().dieFrame);
        Member(v, "projectile", [&](const json& p) {
            if (!p.is_null()) out.projectile = Projectile(p);
        });
        Drawing(v, out.drawing);
        Member(v, "animations", [&](const json& anims) {
            Object(anims);
            // The json type keeps object keys sorted, so the states come out as Attack, Die, Idle,
            // Move whatever their order in the text. The direct route sorts its list to match.
            for (auto it = anims.begin(); it != anims.end(); ++it) {
                bool known = false;
                for (const char* name : kStateNames) known |= it.key() == name;
                // Pushed before the name is checked so that the error's path includes the unknown
                // state.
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


// The templates straight from the text, without the document: false wherever the document's
// reading might end otherwise (a fault, a value out of range, a key given twice), and the
// document then decides.
class DirectTemplates {
public:
    explicit DirectTemplates(const std::string& text) : s_(text) {}

    // Entries are appended as they are read, so after false the vector may hold part of the array
    // and must be dropped.
    bool Read(std::vector<UnitTemplateData>& out) {
        // Number scanning depends on the locale; under one that does not suit it, the document
        // reads everything.
        if (!engine::JsonScanner::LocaleReadsNumbers()) return false;
        std::set<int> seen;
        bool ok = s_.Items([&] {
            UnitTemplateData entry;
            // A repeated idx ends the pass here, and the document route then words the error with
            // the entry's place.
            if (!Unit(entry) || !seen.insert(entry.idx).second) return false;
            out.push_back(std::move(entry));
            return true;
        });
        s_.SkipWs();
        // Anything but whitespace after the closing bracket also counts as a refusal.
        return ok && s_.AtEnd();
    }

private:
    engine::JsonScanner s_;

    bool Int(int& out, const Range& r) {
        int32_t v = 0;
        // A value out of range is just a refusal here, with no message; the document finds it
        // again and either throws or reports it.
        if (!json_direct::Read(s_, v) || !r.Holds(v)) return false;
        out = v;
        return true;
    }
    bool Float(float& out, const Range& r) {
        float v = 0;
        if (!json_direct::Read(s_, v) || !r.Holds(v)) return false;
        out = v;
        return true;
    }
    bool Null() {
        s_.SkipWs();
        // When the value does not start with n, just whitespace has been consumed, so the caller
        // can go on to read it as an object.
        if (s_.Peek() != 'n') return false;
        return s_.Skip();
    }
    bool Vector(engine::Vector2& out, const Range& r) {
        unsigned seen = 0;
        return s_.Members([&](std::string_view key) {
            if (key == "x") return FirstTime(seen, 1) && Float(out.x, r);
            if (key == "y") return FirstTime(seen, 2) && Float(out.y, r);
            // Unknown keys are stepped over, as the document route ignores them too.
            return s_.Skip();
        });
    }
    // The drawing's keys, which share an object with others; false for a key that is not one.
    bool Drawing(std::string_view key, SpriteTemplateData& out, unsigned& seen, bool& known) {
        known = true;
        // The drawing's bits start at 16 because the owner passes in its own seen mask, whose low
        // bits mark its own keys; the unit uses them up to 32.
        if (key == "sprite") return FirstTime(seen, 1u << 16) && json_direct::Read(s_, out.sprite);
        if (key == "size") {
            // Starts at 1 by 1 like the document route, so a size with one axis comes out the same
            // either way.
            engine::Vector2 size{1, 1};
            if (!FirstTime(seen, 1u << 17) || !Vector(size, TheRanges().size)) return false;
            out.size = size;
            return true;
        }
        if (key == "sortingOrder") {
            int order = 0;
            if (!FirstTime(seen, 1u << 18) || !Int(order, TheRanges().sortingOrder)) return false;
            out.sortingOrder = order;
            return true;
        }
        // With known cleared, false is not a failure: nothing was consumed, and the caller must
        // skip the value itself.
        known = false;
        return false;
    }
    bool Explosion(ExplosionTemplateData& out) {
        unsigned seen = 0;
        return s_.Members([&](std::string_view key) {
            if (key == "attackEndFrame") return FirstTime(seen, 1) && Int(out.attackEndFrame, TheRanges().explosionEnd);
            bool known = false;
            const bool ok = Drawing(key, out.drawing, seen, known);
            // For a drawing key the result stands, failure included; another key's value is still
            // waiting and is skipped.
            return known ? ok : s_.Skip();
        });
    }
    bool Projectile(ProjectileTemplateData& out) {
        unsigned seen = 0;
        return s_.Members([&](std::string_view key) {
            if (key == "moveSpeed") return FirstTime(seen, 1) && Float(out.moveSpeed, TheRanges().moveSpeed);
            if (key == "spawnOffset") return FirstTime(seen, 2) && Vector(out.spawnOffset, TheRanges().spawnOffset);
            if (key == "explosion") {
                if (!FirstTime(seen, 4)) return false;
                // Tested before the object is read, so null leaves the optional empty and the scan
                // goes on after it.
                if (Null()) return true;
                ExplosionTemplateData explosion;
                if (!Explosion(explosion)) return false;
                out.explosion = std::move(explosion);
                return true;
            }
            bool known = false;
            const bool ok = Drawing(key, out.drawing, seen, known);
            return known ? ok : s_.Skip();
        });
    }
    bool Animation(engine::AnimationStateDef& def) {
        unsigned seen = 0;
        const bool ok = s_.Members([&](std::string_view key) {
            if (key == "frames") return FirstTime(seen, 1) && json_direct::Read(s_, def.frames) && !def.frames.empty();
            if (key == "fps") return FirstTime(seen, 2) && Float(def.framesPerSecond, TheRanges().fps);
            if (key == "loop") return FirstTime(seen, 4) && s_.Boolean(def.loop);
            return s_.Skip();
        });
        // Bit 1 is frames, the one key an animation must have; fps and loop may keep their
        // defaults.
        return ok && (seen & 1);
    }
    bool Animations(std::vector<std::pair<std::string, engine::AnimationStateDef>>& out) {
        const bool ok = s_.Members([&](std::string_view key) {
            bool known = false;
            for (const char* name : kStateNames) known |= key == name;
            // Unlike in the other objects, an unknown key is refused rather than skipped, because
            // the document route treats it as an error.
            if (!known) return false;
            for (const auto& [name, def] : out)
                if (name == key) return false;
            // Added first and filled in place; if the animation then fails, the half-read entry
            // goes away with the whole result.
            out.emplace_back(std::string(key), engine::AnimationStateDef{});
            return Animation(out.back().second);
        });
        // In the order the document lists an object's keys.
        std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        return ok;
    }
    bool Unit(UnitTemplateData& out) {
        unsigned seen = 0;
        const bool ok = s_.Members([&](std::string_view key) {
            if (key == "idx") return FirstTime(seen, 1) && Int(out.idx, TheRanges().idx);
            if (key == "attackThrowDamageFrame")
                return FirstTime(seen, 2) && Int(out.attackThrowDamageFrame, TheRanges().throwFrame);
            if (key == "attackEndFrame") return FirstTime(seen, 4) && Int(out.attackEndFrame, TheRanges().endFrame);
            if (key == "dieEndFrame") return FirstTime(seen, 8) && Int(out.dieEndFrame, TheRanges().dieFrame);
            if (key == "projectile") {
                if (!FirstTime(seen, 16)) return false;
                if (Null()) return true;
                ProjectileTemplateData projectile;
                if (!Projectile(projectile)) return false;
                out.projectile = std::move(projectile);
                return true;
            }
            if (key == "animations") return FirstTime(seen, 32) && Animations(out.animations);
            bool known = false;
            const bool ok = Drawing(key, out.drawing, seen, known);
            return known ? ok : s_.Skip();
        });
        // Bit 1 is idx, which is required. The frame test sees defaults as well: attackEndFrame 8
        // alone fails against the default hit frame 8 and leaves the error to the document.
        return ok && (seen & 1) && out.attackThrowDamageFrame < out.attackEndFrame;
    }
};
}  // namespace

std::vector<UnitTemplateData> ParseUnitTemplates(const std::string& text, const std::string& path,
                                                 const content_ranges::Report* outOfRange) {
    // A text read straight through has nothing out of range to report.
    auto parse = [&] {
        // The vector lives only inside this if, so entries from a refused pass cannot mix with the
        // document's.
        if (std::vector<UnitTemplateData> direct; DirectTemplates(text).Read(direct)) return direct;
        return ParseUnitTemplatesDocument(text, path, outOfRange);
    };
    // Reports go to the caller each time, so only the strict read is kept.
    if (outOfRange) return parse();
    // The parse runs only when no kept entry matches. The path is part of the key, and the variant
    // can stay 0 because strict reads are the one kind stored.
    return ParseMemo<std::vector<UnitTemplateData>>::Get(path, text, 0, parse);
}

std::vector<UnitTemplateData> ParseUnitTemplatesDocument(const std::string& text, const std::string& path,
                                                         const content_ranges::Report* outOfRange) {
    JsonDocument doc(path, text);
    Reader reader(doc, outOfRange);
    const json& root = doc.root();
    if (!root.is_array()) reader.ctx().Expected("an array of unit templates", root);
    std::vector<UnitTemplateData> out;
    std::set<int> seen;
    for (size_t i = 0; i < root.size(); ++i) {
        // Each entry's index stays on the path while it is read, so messages point at that
        // element; the matching Pop must come before the next one.
        reader.ctx().Push(i);
        UnitTemplateData entry = reader.Unit(root[i]);
        // A second template for an idx throws even with a report, as it is not a matter of range.
        // Pushing idx places the error on that key.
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
        // Stays null when no template has the unit's idx, which also picks the wording of the
        // report below.
        const UnitTemplateData* entry = nullptr;
        for (const UnitTemplateData& t : templates)
            if (t.idx == u.idx) {
                entry = &t;
                break;
            }
        if (entry && entry->projectile) continue;
        // The place is the row's position in units, not in templates: the third unit is reported
        // at index 2. The loop goes on, so one call reports each failing row.
        report({i, std::string("attackType")},
               "unit " + std::to_string(u.idx) + " attacks from a distance, but " +
                   (entry ? "its template has no projectile" : "it has no template with a projectile"));
    }
}
