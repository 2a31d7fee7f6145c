#include "battle/unit_looks.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/application.h"
#include "engine/file_text.h"
#include "engine/json_parse.h"
#include "engine/log.h"

namespace {

using engine::FirstTime;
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

// The hit pose as nlohmann's get<int>() converts it, except a float that no int holds (its
// conversion would be undefined): that keeps the default, as an unusable size does.
int Strike(const json& state) {
    auto it = state.find("strike");
    if (it == state.end()) return -1;
    if (it->is_number_float()) {
        const double v = it->get<double>();
        if (!(v > std::numeric_limits<int>::min() - 1.0 && v < std::numeric_limits<int>::max() + 1.0)) return -1;
    }
    return it->get<int>();
}

GeneratedStateLook State(const json& states, const char* name) {
    GeneratedStateLook s;
    auto it = states.find(name);
    if (it == states.end() || !it->is_object()) return s;
    s.frames = Names(it->value("frames", json::array()));
    s.fps = it->value("fps", 12.0f);
    s.loop = it->value("loop", false);
    s.strike = Strike(*it);
    return s;
}

// The generator's file read straight from the text, without the document; false wherever the
// text holds anything the generator does not write (another kind of value, a key given twice),
// which the document's reading below then decides.
class DirectLooks {
public:
    explicit DirectLooks(const std::string& text) : s_(text) {}

    bool Table(UnitLookTable& table) {
        if (!engine::JsonScanner::LocaleReadsNumbers()) return false;
        unsigned seen = 0;
        bool ok = s_.MembersAtKeys([&] {
            switch (Key("units")) {
                case 0: return FirstTime(seen, 1) && s_.Items([&] { return Unit(table); });
                case kOther: return s_.Skip();
                default: return false;
            }
        });
        s_.SkipWs();
        return ok && seen == 1 && s_.AtEnd();
    }

private:
    engine::JsonScanner s_;
    std::vector<std::string_view> names_;  // a list of names as it is read
    std::deque<std::string> decoded_;      // those of its names that hold escapes

    static constexpr int kOther = -1, kBroken = -2;

    // At a key's quote: the key and its ':', as the place of the key among `names`, kOther for
    // any other key, kBroken where the text breaks off. The generator writes the keys sorted, so
    // they are listed in that order, and each is compared in place before any key is read.
    template <size_t... N>
    int Key(const char (&... names)[N]) {
        int which = s_.TakeKeyOf(names...);
        if (which < 0) {
            // Another key, or one of them spelled with escapes.
            std::string_view key;
            if (!s_.Key(key)) return kBroken;
            int i = 0;
            const bool found = ((key == std::string_view(names, N - 1) || (++i, false)) || ...);
            which = found ? i : kOther;
        }
        return s_.Consume(':') ? which : kBroken;
    }

    // As nlohmann's get<float>() and get<int>() convert what it stored.
    bool Float(float& out) {
        s_.SkipWs();
        if (double v = 0; s_.SmallDecimal(v)) {
            out = static_cast<float>(v);  // exact as a double, so rounded once as from its integer
            return true;
        }
        engine::JsonNumber n;
        if (!s_.NumberValue(n)) return false;
        out = n.kind == engine::JsonNumber::Unsigned ? static_cast<float>(n.u)
              : n.kind == engine::JsonNumber::Signed ? static_cast<float>(n.i)
                                                     : static_cast<float>(n.d);
        return true;
    }
    bool Int(int& out) {
        s_.SkipWs();
        if (s_.SmallInt(out)) return true;
        engine::JsonNumber n;
        if (!s_.NumberValue(n) || n.kind == engine::JsonNumber::Float) return false;
        out = n.kind == engine::JsonNumber::Unsigned ? static_cast<int>(n.u) : static_cast<int>(n.i);
        return true;
    }

    // Gathered first as views of the text, then made into a list of its size, each name at its
    // size: growing each list one name at a time moved its names again at every step.
    bool Names(std::vector<std::string>& out) {
        names_.clear();
        decoded_.clear();
        const bool ok = s_.Items([&] {
            s_.SkipWs();
            if (s_.Peek() != '"') return false;
            std::string_view name;
            if (!s_.StringView(name)) {
                // One with escapes, decoded into a string of its own.
                std::string& text = decoded_.emplace_back();
                if (!s_.String(text)) return false;
                name = text;
            }
            names_.push_back(name);
            return true;
        });
        out.assign(names_.begin(), names_.end());
        return ok;
    }

    // Kept as given only when both coordinates are there.
    bool Vec(engine::Vector2& out) {
        unsigned seen = 0;
        engine::Vector2 v;
        bool ok = s_.MembersAtKeys([&] {
            switch (Key("x", "y")) {
                case 0: return FirstTime(seen, 1) && Float(v.x);
                case 1: return FirstTime(seen, 2) && Float(v.y);
                case kOther: return s_.Skip();
                default: return false;
            }
        });
        if (ok && seen == 3) out = v;
        return ok;
    }

    bool State(GeneratedStateLook& out) {
        unsigned seen = 0;
        return s_.MembersAtKeys([&] {
            switch (Key("fps", "frames", "loop", "strike")) {
                case 0: return FirstTime(seen, 2) && Float(out.fps);
                case 1: return FirstTime(seen, 1) && Names(out.frames);
                case 2: return FirstTime(seen, 4) && s_.Boolean(out.loop);
                case 3: return FirstTime(seen, 8) && Int(out.strike);
                case kOther: return s_.Skip();
                default: return false;
            }
        });
    }

    bool States(GeneratedUnitLook& look) {
        unsigned states = 0;
        return s_.MembersAtKeys([&] {
            switch (Key("Attack", "Die", "Idle", "Move")) {
                case 0: return FirstTime(states, 4) && State(look.attack);
                case 1: return FirstTime(states, 8) && State(look.die);
                case 2: return FirstTime(states, 1) && State(look.idle);
                case 3: return FirstTime(states, 2) && State(look.move);
                case kOther: return s_.Skip();
                default: return false;
            }
        });
    }

    bool Projectile(GeneratedUnitLook& look) {
        unsigned p = 0;
        return s_.MembersAtKeys([&] {
            switch (Key("fps", "frames", "size")) {
                case 0: return FirstTime(p, 2) && Float(look.projectileFps);
                case 1: return FirstTime(p, 1) && Names(look.projectileFrames);
                case 2: return FirstTime(p, 4) && Vec(look.projectileSize);
                case kOther: return s_.Skip();
                default: return false;
            }
        });
    }

    bool Explosion(GeneratedUnitLook& look) {
        unsigned e = 0;
        return s_.MembersAtKeys([&] {
            switch (Key("frames", "size")) {
                case 0: return FirstTime(e, 1) && Names(look.explosionFrames);
                case 1: return FirstTime(e, 2) && Vec(look.explosionSize);
                case kOther: return s_.Skip();
                default: return false;
            }
        });
    }

    bool Unit(UnitLookTable& table) {
        GeneratedUnitLook look;
        unsigned seen = 0;
        bool ok = s_.MembersAtKeys([&] {
            switch (Key("explosion", "idx", "pivot", "projectile", "size", "states")) {
                case 0: return FirstTime(seen, 32) && Explosion(look);
                case 1: return FirstTime(seen, 1) && Int(look.idx);
                case 2: return FirstTime(seen, 4) && Vec(look.pivot);
                case 3: return FirstTime(seen, 16) && Projectile(look);
                case 4: return FirstTime(seen, 2) && Vec(look.size);
                case 5: return FirstTime(seen, 8) && States(look);
                case kOther: return s_.Skip();
                default: return false;
            }
        });
        if (!ok) return false;
        // As below: an entry without its number, its states or any state's frames is left out.
        const bool complete = (seen & 1) && (seen & 8) && !look.idle.frames.empty() && !look.move.frames.empty() &&
                              !look.attack.frames.empty() && !look.die.frames.empty();
        if (complete) table.units.push_back(std::move(look));
        return true;
    }
};

}  // namespace

const GeneratedUnitLook* UnitLookTable::Find(int idx) const {
    for (const auto& u : units)
        if (u.idx == idx) return &u;
    return nullptr;
}

UnitLookTable UnitLookTable::Parse(const std::string& text) {
    if (UnitLookTable direct; DirectLooks(text).Table(direct)) return direct;
    return ParseDocument(text);
}

UnitLookTable UnitLookTable::ParseDocument(const std::string& text) {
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
    std::string text;
    if (engine::ReadFileText(path, text) != engine::FileRead::Ok) text.clear();  // no looks, then
    table = UnitLookTable::Parse(text);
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
    out.reserve(static_cast<size_t>(endFrame));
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
