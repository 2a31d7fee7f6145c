// Arbitrary text as unit_templates.json: reading it ends in templates or a ContentError; reading
// it with range problems reported instead gives the same templates when there are none, and the
// check of the roster's ranged units runs on whatever was read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/content_error.h"
#include "data/unit_template_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<UnitTemplateData> strict;
    bool strictRead = true;
    try {
        strict = ParseUnitTemplates(text, "unit_templates.json");
    } catch (const ContentError&) {
        strictRead = false;
    }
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
    std::vector<BaseUnitData> roster(3);
    for (size_t i = 0; i < roster.size(); ++i) {
        roster[i].idx = static_cast<int32_t>(i + 1);
        roster[i].attackType = UnitDistanceType::Distance;
    }
    CheckRangedUnitsHaveProjectiles(roster, lenient, [](const auto&, const auto&) {});
    return 0;
}
