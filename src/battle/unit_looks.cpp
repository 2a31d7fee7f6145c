#include "battle/unit_looks.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/application.h"
#include "engine/json_parse.h"
#include "engine/log.h"

namespace {

using nlohmann::json;

engine::Vector2 Vec(const json& o, engine::Vector2 fallback) {
    if (!o.is_object()) return fallback;
    auto x = o.find("x"), y = o.find("y");
    if (x == o.end() || y == o.end() || !x->is_number() || !y->is_number()) return fallback;
    return {x->get<float>(), y->get<float>()};
}

std::vector<std::string> Names(const json& o) {
    std::vector<std::string> out;
    if (!o.is_array()) return out;
    for (const json& n : o)
        if (n.is_string()) out.push_back(n.get<std::string>());
    return out;
}

GeneratedStateLook State(const json& states, const char* name) {
    GeneratedStateLook s;
    auto it = states.find(name);
    if (it == states.end() || !it->is_object()) return s;
    s.frames = Names(it->value("frames", json::array()));
    s.fps = it->value("fps", 12.0f);
    s.loop = it->value("loop", false);
    s.strike = it->value("strike", -1);
    return s;
}

}  // namespace

const GeneratedUnitLook* UnitLookTable::Find(int idx) const {
    for (const auto& u : units)
        if (u.idx == idx) return &u;
    return nullptr;
}

UnitLookTable UnitLookTable::Parse(const std::string& text) {
    UnitLookTable table;
    json root = engine::ParseJsonOrDiscarded(text);
    if (!root.is_object() || !root.contains("units") || !root["units"].is_array()) return table;
    for (const json& u : root["units"]) {
        if (!u.is_object() || !u.contains("idx") || !u["idx"].is_number_integer() || !u.contains("states")) continue;
        GeneratedUnitLook look;
        look.idx = u["idx"].get<int>();
        look.size = Vec(u.value("size", json()), look.size);
        look.pivot = Vec(u.value("pivot", json()), look.pivot);
        const json& states = u["states"];
        look.idle = State(states, "Idle");
        look.move = State(states, "Move");
        look.attack = State(states, "Attack");
        look.die = State(states, "Die");
        // A look missing any state's frames is no look: the unit keeps its placeholder.
        if (look.idle.frames.empty() || look.move.frames.empty() || look.attack.frames.empty() || look.die.frames.empty())
            continue;
        if (auto p = u.find("projectile"); p != u.end() && p->is_object()) {
            look.projectileFrames = Names(p->value("frames", json::array()));
            look.projectileFps = p->value("fps", 12.0f);
            look.projectileSize = Vec(p->value("size", json()), look.projectileSize);
        }
        if (auto e = u.find("explosion"); e != u.end() && e->is_object()) {
            look.explosionFrames = Names(e->value("frames", json::array()));
            look.explosionSize = Vec(e->value("size", json()), look.explosionSize);
        }
        table.units.push_back(std::move(look));
    }
    return table;
}

const UnitLookTable& GeneratedUnitLooks() {
    static std::string loadedFrom = "\n";
    static UnitLookTable table;
    std::string path = engine::Application::FindAsset("sprites/units/looks.json");
    if (path == loadedFrom) return table;
    loadedFrom = path;
    table = {};
    if (path.empty()) return table;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    table = UnitLookTable::Parse(text.str());
    if (table.units.empty()) engine::Log::Info("{}: no unit looks; units are drawn as boxes", path);
    return table;
}

std::vector<std::string> AttackFrames(const std::vector<std::string>& poses, int strike, int throwFrame, int endFrame) {
    std::vector<std::string> out;
    if (poses.empty() || endFrame <= 0) return out;
    const int n = static_cast<int>(poses.size());
    strike = std::clamp(strike, 0, n - 1);
    throwFrame = std::clamp(throwFrame, 0, endFrame - 1);
    const int after = n - 1 - strike;
    for (int f = 0; f < endFrame; ++f) {
        int pose = strike;
        if (f < throwFrame) {
            pose = strike * f / throwFrame;
        } else if (f > throwFrame && after > 0) {
            int span = endFrame - 1 - throwFrame;
            pose = strike + 1 + std::min(after - 1, (f - throwFrame - 1) * after / span);
        }
        out.push_back(poses[static_cast<size_t>(pose)]);
    }
    return out;
}
