// artgen: draws every sprite of the game from code, deterministically, into the build's assets
// folder. The looks come from the roster (units.json) and the unit templates, so a new row
// gets its figure, animations, missile and icon without anyone drawing it.
//
//   artgen --content DIR --out ASSETS_DIR [--stamp FILE]
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "effects.h"
#include "figure.h"
#include "look.h"

namespace fs = std::filesystem;
using nlohmann::json;
using namespace art;

namespace {

// The error for input that cannot be used and output that cannot be written. Its text is complete
// as it stands, since main prints what() unchanged and returns 1.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Loads a whole file and parses it. A parser error is thrown again as a Failure with the path in
// front, because the parser sees only text and cannot name the file.
json ReadJson(const fs::path& path) {
    std::ifstream in(path);
    if (!in) throw Failure("artgen: cannot read " + path.string());
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        return json::parse(ss.str());
    } catch (const json::parse_error& e) {
        throw Failure("artgen: " + path.string() + ": " + e.what());
    }
}

// The fallback also covers a value of the wrong type: null, "3" and 3.0 all give the fallback, and
// only a JSON integer is taken.
int IntOr(const json& o, const char* key, int fallback) {
    auto it = o.find(key);
    return it != o.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

// Reads o.size.x or o.size.y, whole or fractional. Each axis falls back on its own, so {"size":
// {"x": 0.5}} keeps 0.5 for x and uses the fallback for y.
double SizeOr(const json& o, const char* axis, double fallback) {
    auto it = o.find("size");
    if (it == o.end() || !it->is_object()) return fallback;
    auto v = it->find(axis);
    return v != it->end() && v->is_number() ? v->get<double>() : fallback;
}

// Accepts a bare array or an object holding it under "Items". The file's order is kept, because
// main counts rows in that order to get each unit's ordinal.
std::vector<UnitRow> ReadRows(const fs::path& path) {
    json root = ReadJson(path);
    if (root.is_object() && root.contains("Items")) root = root["Items"];
    if (!root.is_array()) throw Failure("artgen: " + path.string() + ": expected an array of units");
    std::vector<UnitRow> rows;
    for (const json& o : root) {
        if (!o.is_object()) continue;
        UnitRow r;
        r.idx = IntOr(o, "idx", 0);
        // A missing or non-integer idx reads as 0, so this drops such rows along with zero and
        // negative ones.
        if (r.idx <= 0) continue;
        r.grade = IntOr(o, "grade", 0);
        r.scaleType = IntOr(o, "scaleType", 0);
        r.unitType = IntOr(o, "unitType", 0);
        r.damageType = IntOr(o, "damageType", 0);
        r.attackType = IntOr(o, "attackType", 0);
        r.range = IntOr(o, "range", 1);
        r.area = IntOr(o, "area", 1);
        r.count = IntOr(o, "count", 1);
        rows.push_back(r);
    }
    return rows;
}

// Maps templates by idx; a later entry with the same idx replaces an earlier one. The file is
// optional: without it the map is empty and main uses the default template for every unit.
std::map<int, UnitTemplate> ReadTemplates(const fs::path& path) {
    std::map<int, UnitTemplate> out;
    if (!fs::exists(path)) return out;
    json root = ReadJson(path);
    if (!root.is_array()) throw Failure("artgen: " + path.string() + ": expected an array of unit templates");
    for (const json& o : root) {
        if (!o.is_object()) continue;
        UnitTemplate t;
        t.idx = IntOr(o, "idx", 0);
        t.attackThrowDamageFrame = IntOr(o, "attackThrowDamageFrame", 8);
        t.attackEndFrame = IntOr(o, "attackEndFrame", 12);
        t.dieEndFrame = IntOr(o, "dieEndFrame", 6);
        auto p = o.find("projectile");
        if (p != o.end() && p->is_object()) {
            // The presence of a projectile object is itself the flag; null or another type leaves
            // the unit without a missile. The explosion is looked up inside it, so it can only be
            // set together with a projectile.
            t.projectile = true;
            t.projectileW = SizeOr(*p, "x", 0.3);
            t.projectileH = SizeOr(*p, "y", 0.1);
            if (auto sp = p->find("sprite"); sp != p->end() && sp->is_string()) t.projectileSprite = sp->get<std::string>();
            auto e = p->find("explosion");
            if (e != p->end() && e->is_object()) {
                t.explosion = true;
                t.explosionFrames = IntOr(*e, "attackEndFrame", 8);
                t.explosionW = SizeOr(*e, "x", 0.5);
                t.explosionH = SizeOr(*e, "y", 0.5);
            }
        }
        out[t.idx] = t;
    }
    return out;
}

// Builds a frame name such as "idle_0"; numbering starts at 0.
std::string Name(const char* stem, int i) { return std::string(stem) + "_" + std::to_string(i); }

// Turns a failed write into an exception, so DrawUnit stops there and the message names the file.
void Write(const Canvas& c, const fs::path& file) {
    if (!c.WritePng(file.string())) throw Failure("artgen: cannot write " + file.string());
}

// Every image of one unit, and its entry of the look table.
json DrawUnit(const Look& k, const fs::path& spritesDir) {
    // Relative to the sprites folder. Frame names in the table are built from it without ".png",
    // which is added only to the path on disk.
    const std::string folder = "units/" + std::to_string(k.idx);
    fs::create_directories(spritesDir / folder);
    const Frame fr = FrameOf(k.scale);
    // Height of the object's box, used for the pivot below. A small unit gets (0.12 + 0.2) / 1.0 =
    // 0.32 of its image height, a giant (0.12 + 0.45) / 2.0 = 0.285.
    const double boxH = k.scale == Scale::Giant ? 0.9 : 0.4;
    const int wpx = static_cast<int>(fr.width * kPixelsPerUnit), hpx = static_cast<int>(fr.height * kPixelsPerUnit);

    json entry;
    entry["idx"] = k.idx;
    entry["size"] = {{"x", fr.width}, {"y", fr.height}};
    // The object stands at its box's centre, the feet on the box's bottom edge.
    entry["pivot"] = {{"x", fr.feetX / fr.width}, {"y", (fr.feetY + boxH / 2) / fr.height}};
    json states = json::object();
    for (State s : {State::Idle, State::Move, State::Attack, State::Die}) {
        const char* stem = s == State::Idle ? "idle" : s == State::Move ? "move" : s == State::Attack ? "attack" : "die";
        json frames = json::array();
        for (int i = 0; i < PoseCount(k, s); ++i) {
            Canvas c(wpx, hpx, fr.feetX * kPixelsPerUnit, fr.feetY * kPixelsPerUnit);
            DrawFigure(c.cr(), k, s, i);
            std::string name = folder + "/" + Name(stem, i);
            Write(c, spritesDir / (name + ".png"));
            frames.push_back(name);
        }
        json st;
        st["frames"] = frames;
        // Only the looping states carry a rate. The attack gives its strike pose instead, so that
        // the game can time it from the template's frames.
        if (s == State::Idle || s == State::Move) {
            st["fps"] = LoopFps(k, s);
            st["loop"] = true;
        }
        if (s == State::Attack) st["strike"] = kStrikePose;
        // The enum value indexes the name table, so State and kStateNames must keep the same
        // order.
        states[kStateNames[static_cast<int>(s)]] = st;
    }
    entry["states"] = states;

    // The unit's icon: its idle pose framed to fill a square.
    {
        fs::create_directories(spritesDir / "icons/units");
        const int px = 160;
        // The world size that fills the icon, by body: a footman, a rider, a beast, a giant.
        const double fill[] = {0.68, 1.0, 1.45, 1.6};
        // Indexed by scale, which MakeLook clamps to 0..3, so the table needs four entries in enum
        // order. A small unit gets 160 / 0.68, about 235 px per world unit, and a giant gets 100.
        double scale = px / fill[static_cast<int>(k.scale)];
        Canvas c(px, px, px * 0.5, px * 0.03, scale);
        DrawFigure(c.cr(), k, State::Idle, 0);
        Write(c, spritesDir / ("icons/units/" + std::to_string(k.idx) + ".png"));
    }

    // The missile a thrower fires, and its burst.
    if (k.tmpl.projectile) {
        double mw = 0, mh = 0;
        MissileSize(k, &mw, &mh);
        // These kinds get four frames; the others get one, drawn at t = 0.
        const bool animated = k.missile == Missile::Orb || k.missile == Missile::Fireball || k.missile == Missile::Heal ||
                              k.missile == Missile::Boulder;
        json frames = json::array();
        for (int i = 0; i < (animated ? 4 : 1); ++i) {
            // The origin sits at 55% of the width, which leaves a little more room behind the
            // missile than in front, as it points right.
            Canvas c(static_cast<int>(mw * kPixelsPerUnit), static_cast<int>(mh * kPixelsPerUnit), mw * kPixelsPerUnit * 0.55,
                     mh * kPixelsPerUnit * 0.5);
            // t runs through 0, 0.25, 0.5 and 0.75. It stops short of 1 so that the loop does not
            // show its first frame twice.
            DrawMissile(c.cr(), k, i / 4.0);
            std::string name = folder + "/" + Name("missile", i);
            Write(c, spritesDir / (name + ".png"));
            frames.push_back(name);
        }
        entry["projectile"] = {{"frames", frames}, {"fps", 12}, {"size", {{"x", mw}, {"y", mh}}}};
        if (k.tmpl.explosion) {
            json burst = json::array();
            const int n = BurstFrameCount();
            // Tiny or zero sizes are raised to 0.3 before the 1.6 margin: the default 0.5 gives
            // 0.8, and 0 gives 0.48, so the canvas never shrinks to nothing.
            double bw = std::max(k.tmpl.explosionW, 0.3) * 1.6, bh = std::max(k.tmpl.explosionH, 0.3) * 1.6;
            for (int i = 0; i < n; ++i) {
                Canvas c(static_cast<int>(bw * kPixelsPerUnit), static_cast<int>(bh * kPixelsPerUnit), bw * kPixelsPerUnit * 0.5,
                         bh * kPixelsPerUnit * 0.5);
                DrawBurst(c.cr(), k, i, n, std::min(bw, bh) * 0.5);
                std::string name = folder + "/" + Name("burst", i);
                Write(c, spritesDir / (name + ".png"));
                burst.push_back(name);
            }
            entry["explosion"] = {{"frames", burst}, {"size", {{"x", bw}, {"y", bh}}}};
        }
    }
    return entry;
}

}  // namespace

// Reads the options, draws all units on a few threads, then the shared sprites, and writes the
// look table last. Returns 2 for wrong usage and 1 when reading, drawing or writing throws.
int main(int argc, char** argv) {
    fs::path content, out, stamp;
    int threads = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Fetches the option's argument and moves `i` past it, so the loop does not take the value
        // for an option.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "artgen: " << a << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--content") content = value();
        else if (a == "--out") out = value();
        else if (a == "--stamp") stamp = value();
        else if (a == "--threads") threads = std::stoi(value());
        else {
            std::cerr << "usage: artgen --content DIR --out ASSETS_DIR [--stamp FILE] [--threads N]\n";
            return 2;
        }
    }
    if (content.empty() || out.empty()) {
        std::cerr << "usage: artgen --content DIR --out ASSETS_DIR [--stamp FILE] [--threads N]\n";
        return 2;
    }
    try {
        // Both inputs are read before any folder is emptied, so a broken JSON file leaves the
        // previous sprites in place.
        std::vector<UnitRow> rows = ReadRows(content / "units.json");
        std::map<int, UnitTemplate> templates = ReadTemplates(content / "unit_templates.json");
        const fs::path sprites = out / "sprites";
        // Only the folders this tool owns are emptied, so a removed row leaves nothing behind.
        fs::remove_all(sprites / "units");
        fs::remove_all(sprites / "icons/units");
        fs::create_directories(sprites / "units");

        std::vector<Look> looks;
        // Counts the rows seen so far in each grade: the third row of a grade gets ordinal 2.
        // Inserting a row shifts the later ordinals of its grade and can change those units'
        // looks.
        std::map<int, int> perGrade;
        for (const UnitRow& r : rows) {
            UnitTemplate t;
            t.idx = r.idx;
            if (auto it = templates.find(r.idx); it != templates.end()) t = it->second;
            looks.push_back(MakeLook(r, t, perGrade[r.grade]++));
        }

        // Both vectors get their full size before the threads start, and each job writes only its
        // own slot. No lock is needed, and the table keeps the roster's order however the threads
        // run.
        std::vector<json> entries(looks.size());
        std::vector<std::string> errors(looks.size());
        std::atomic<size_t> next{0};
        auto work = [&] {
            // The atomic counter hands out each index once. Every worker ends by drawing a number
            // past the end, which does no harm.
            for (size_t i = next++; i < looks.size(); i = next++) {
                try {
                    entries[i] = DrawUnit(looks[i], sprites);
                } catch (const std::exception& e) {
                    // An exception that left a thread's function would end the whole program, so
                    // its text is kept for the main thread to report.
                    errors[i] = e.what();
                }
            }
        };
        // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1. The
        // automatic choice stops at 4; --threads may ask for more.
        unsigned n = threads > 0 ? static_cast<unsigned>(threads) : std::min(4u, std::max(1u, std::thread::hardware_concurrency()));
        std::vector<std::thread> pool;
        // Counting starts at 1 because the main thread also runs `work`: for n = 4 three threads
        // are started.
        for (unsigned t = 1; t < n; ++t) pool.emplace_back(work);
        work();
        // All threads must be finished before errors and entries are read. The first error in
        // roster order is then thrown, ahead of the shared sprites and the table.
        for (auto& t : pool) t.join();
        for (const std::string& e : errors)
            if (!e.empty()) throw Failure(e);

        DrawSharedSprites(sprites);

        json table;
        table["units"] = entries;
        // The table lies in the units folder, which was emptied at the start, so a run that fails
        // while drawing leaves no old table behind.
        std::ofstream manifest(sprites / "units/looks.json");
        manifest << table.dump(1) << "\n";
        if (!manifest) throw Failure("artgen: cannot write " + (sprites / "units/looks.json").string());
        // Written last, so a run that threw earlier does not update the stamp.
        if (!stamp.empty()) std::ofstream(stamp) << looks.size() << " units\n";
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
