// Arbitrary text as unit_templates.json: reading it ends in templates or a ContentError, exactly
// as reading it through the whole document does; reading it with range problems reported
// instead gives the same templates when there are none, and the check of the roster's ranged
// units runs on whatever was read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/content_error.h"
#include "data/unit_template_data.h"

namespace {

// Two optional sizes match when both are empty or both hold equal values; the presence test comes
// first, so an empty one is never dereferenced.
bool SameDrawing(const SpriteTemplateData& a, const SpriteTemplateData& b) {
    auto sameSize = [](const auto& x, const auto& y) { return x.has_value() == y.has_value() && (!x || *x == *y); };
    return a.sprite == b.sprite && sameSize(a.size, b.size) && a.sortingOrder == b.sortingOrder;
}

// Compares field by field and in order: the same templates or animations in another order count as
// different.
bool SameTemplates(const std::vector<UnitTemplateData>& a, const std::vector<UnitTemplateData>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const UnitTemplateData& x = a[i];
        const UnitTemplateData& y = b[i];
        if (x.idx != y.idx || x.attackThrowDamageFrame != y.attackThrowDamageFrame ||
            x.attackEndFrame != y.attackEndFrame || x.dieEndFrame != y.dieEndFrame || !SameDrawing(x.drawing, y.drawing) ||
            x.projectile.has_value() != y.projectile.has_value() || x.animations.size() != y.animations.size())
            return false;
        // Both sides hold a projectile or neither does, as the test above has already returned
        // otherwise, so y.projectile can be dereferenced too. The explosion below relies on its
        // own has_value test in the same way.
        if (x.projectile) {
            const ProjectileTemplateData& p = *x.projectile;
            const ProjectileTemplateData& q = *y.projectile;
            if (p.moveSpeed != q.moveSpeed || !(p.spawnOffset == q.spawnOffset) || !SameDrawing(p.drawing, q.drawing) ||
                p.explosion.has_value() != q.explosion.has_value() ||
                (p.explosion && (p.explosion->attackEndFrame != q.explosion->attackEndFrame ||
                                 !SameDrawing(p.explosion->drawing, q.explosion->drawing))))
                return false;
        }
        for (size_t k = 0; k < x.animations.size(); ++k) {
            const auto& [n, d] = x.animations[k];
            const auto& [m, e] = y.animations[k];
            if (n != m || d.frames != e.frames || d.framesPerSecond != e.framesPerSecond || d.loop != e.loop ||
                d.countFrames != e.countFrames)
                return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<UnitTemplateData> strict;
    // Stays true only if the strict reading returns; on an error strict is left empty and the
    // message is kept for comparison.
    bool strictRead = true;
    std::string strictError;
    try {
        strict = ParseUnitTemplates(text, "unit_templates.json");
    } catch (const ContentError& e) {
        strictRead = false;
        strictError = e.what();
    }
    try {
        // The strictRead test matters when the document gives an empty list: it would equal the
        // empty strict left by a failed reading.
        if (!SameTemplates(ParseUnitTemplatesDocument(text, "unit_templates.json"), strict) || !strictRead)
            __builtin_trap();
    } catch (const ContentError& e) {
        if (strictRead || strictError != e.what()) __builtin_trap();
    }
    // Counts range problems through the callback, so that input the strict reading refused for its
    // ranges can still yield templates here.
    size_t problems = 0;
    content_ranges::Report count = [&](const auto&, const auto&) { ++problems; };
    std::vector<UnitTemplateData> lenient;
    try {
        lenient = ParseUnitTemplates(text, "unit_templates.json", &count);
    } catch (const ContentError&) {
        if (strictRead) __builtin_trap();  // reading on past range problems never fails more
        return 0;
    }
    if (strictRead && (problems != 0 || lenient.size() != strict.size())) __builtin_trap();
    // Three ranged units with idx 1, 2 and 3, whatever the input holds, so small idx values in the
    // templates can match a unit. The problems reported are ignored; only the running of the check
    // is exercised.
    std::vector<BaseUnitData> roster(3);
    for (size_t i = 0; i < roster.size(); ++i) {
        roster[i].idx = static_cast<int32_t>(i + 1);
        roster[i].attackType = UnitDistanceType::Distance;
    }
    CheckRangedUnitsHaveProjectiles(roster, lenient, [](const auto&, const auto&) {});
    return 0;
}
