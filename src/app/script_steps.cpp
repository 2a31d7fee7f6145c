/*
 * Turns one JSON object of a script into a ScriptStep, or throws ScriptError with a message for
 * the script's writer. ActionOf finds the single action key, then ReadScriptStep reads that key's
 * value with a helper that checks its type and range. Nothing is run here; the caller gets plain
 * points, text, flags and frame counts that it need not check again.
 */
#include "app/script_steps.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <limits>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

// A whole number of frames; a JSON number beyond the 64-bit range is refused before it is
// converted, since the conversion itself would be undefined.
int64_t FrameCount(const json& v, const char* key) {
    if (!v.is_number()) throw ScriptError(fmt::format("\"{}\" must be a number of frames, found {}", key, v.dump()));
    if (v.is_number_unsigned()) {
        // Compared while still unsigned: a value above the signed 64-bit range would turn negative
        // if it were cast first.
        if (v.get<uint64_t>() > static_cast<uint64_t>(kMaxScriptFrames))
            throw ScriptError(fmt::format("\"{}\" is too large: at most {} frames", key, kMaxScriptFrames));
        return static_cast<int64_t>(v.get<uint64_t>());
    }
    // The parser stores non-negative integers as unsigned, so from a script file this branch sees
    // negative ones; a value built in code from an int may also be positive.
    if (v.is_number_integer()) {
        int64_t n = v.get<int64_t>();
        if (n < 0) throw ScriptError(fmt::format("\"{}\" must not be negative", key));
        if (n > kMaxScriptFrames) throw ScriptError(fmt::format("\"{}\" is too large: at most {} frames", key, kMaxScriptFrames));
        return n;
    }
    double d = v.get<double>();
    if (d < 0) throw ScriptError(fmt::format("\"{}\" must not be negative", key));
    // Written as a negated comparison so that a NaN, for which each comparison is false, is
    // refused as well.
    if (!(d <= static_cast<double>(kMaxScriptFrames)))
        throw ScriptError(fmt::format("\"{}\" is too large: at most {} frames", key, kMaxScriptFrames));
    // A fraction of zero is accepted: 10.0 counts as 10 frames, 10.5 is refused.
    if (d != std::trunc(d)) throw ScriptError(fmt::format("\"{}\" must be a whole number of frames, found {}", key, v.dump()));
    return static_cast<int64_t>(d);
}

// The key must be present, as operator[] on a const object does not handle a missing one. Text has
// the same precondition; ActionOf has already found the key for both.
bool Flag(const json& step, const char* key) {
    const json& v = step[key];
    if (!v.is_boolean()) throw ScriptError(fmt::format("\"{}\" must be true or false, found {}", key, v.dump()));
    return v.get<bool>();
}

std::string Text(const json& step, const char* key) {
    const json& v = step[key];
    if (!v.is_string()) throw ScriptError(fmt::format("\"{}\" must be a string, found {}", key, v.dump()));
    return v.get<std::string>();
}

// [x, y], two numbers a float holds (a wider one would be undefined to convert).
engine::Vector2 Point(const json& p, const std::string& action) {
    // The type test comes first because get<double>() throws on a value that is not a number.
    auto coordinate = [](const json& v) {
        return v.is_number() && std::fabs(v.get<double>()) <= std::numeric_limits<float>::max();
    };
    if (!p.is_array() || p.size() != 2 || !coordinate(p[0]) || !coordinate(p[1]))
        throw ScriptError("\"" + action + "\" needs a point [x, y] of two numbers");
    return {static_cast<float>(p[0].get<double>()), static_cast<float>(p[1].get<double>())};
}

// The actions a step may hold, one each; "frames" also goes with "drag" as its length.
const char* const kActions[] = {"press", "move", "release", "tap", "pressRelease", "drag", "pressWorld", "moveWorld",
                                "releaseWorld", "tapWorld", "pressReleaseWorld", "dragWorld", "click", "tapAt", "key",
                                "keyDown", "keyUp", "text", "background", "quit", "screenshot", "dump", "frames",
                                "touchDown", "touchMove", "touchUp", "touchDownWorld", "touchMoveWorld", "touchUpWorld"};

// Only the names in kActions are looked for, so an unknown key beside a known action is ignored,
// while a step with unknown keys alone is refused.
std::string ActionOf(const json& step) {
    std::vector<std::string> found;
    for (const char* a : kActions)
        if (step.contains(a)) found.emplace_back(a);
    bool drag = step.contains("drag") || step.contains("dragWorld");
    // For a drag, "frames" is its length and not a second action: {"drag": ..., "frames": 20}
    // passes, whereas {"tap": ..., "frames": 5} is refused as two actions.
    if (drag) found.erase(std::remove(found.begin(), found.end(), "frames"), found.end());
    if (found.empty()) throw ScriptError("unknown step " + step.dump());
    if (found.size() > 1) {
        std::string names;
        for (const std::string& f : found) names += (names.empty() ? "" : ", ") + ("\"" + f + "\"");
        throw ScriptError("a step holds one action, this one holds " + std::to_string(found.size()) + ": " + names);
    }
    return found.front();
}

}  // namespace

// Fills only the fields the action uses and leaves the rest at their defaults. An action listed in
// kActions but without a branch here would come back with nothing but its name.
ScriptStep ReadScriptStep(const json& step) {
    if (!step.is_object() || step.empty()) throw ScriptError("a step must be a JSON object with one action");
    ScriptStep s;
    s.action = ActionOf(step);
    const std::string& a = s.action;
    const json& value = step[a];
    // Removes the suffix so both coordinate systems share one branch: "tapWorld" is read as "tap".
    // The step keeps the full action, from which the runner later picks the conversion.
    std::string verb = a.size() > 5 && a.compare(a.size() - 5, 5, "World") == 0 ? a.substr(0, a.size() - 5) : a;
    if (verb == "press" || verb == "move" || verb == "release" || verb == "tap" || verb == "pressRelease") {
        s.points.push_back(Point(value, verb));
    } else if (verb == "drag") {
        if (!value.is_array() || value.size() != 2) throw ScriptError("\"drag\" needs [[x1, y1], [x2, y2]]");
        s.points = {Point(value[0], verb), Point(value[1], verb)};
        // Without "frames" a drag takes 10 moves. A written 0 is raised to 1, since the runner
        // divides by this count.
        s.frames = step.contains("frames") ? std::max<int64_t>(1, FrameCount(step["frames"], "frames")) : 10;
    } else if (verb == "touchDown" || verb == "touchMove" || verb == "touchUp") {
        // [x, y] for the first finger, or {"at": [x, y], "finger": n}
        const bool object = value.is_object();
        if (object && !value.contains("at"))
            throw ScriptError("\"" + verb + "\" needs a point [x, y] or {\"at\": [x, y], \"finger\": n}");
        // Both forms end in the same point check. When no finger is given, the default in
        // ScriptStep stands.
        s.points.push_back(Point(object ? value["at"] : value, verb));
        if (object && value.contains("finger")) {
            if (!value["finger"].is_number_integer()) throw ScriptError("\"finger\" must be a whole number");
            s.finger = value["finger"].get<int64_t>();
        }
    } else if (a == "click" || a == "tapAt" || a == "key" || a == "keyDown" || a == "keyUp" || a == "text" ||
               a == "screenshot" || a == "dump") {
        s.text = Text(step, a.c_str());
    } else if (a == "background") {
        s.flag = Flag(step, "background");
    } else if (a == "quit") {
        // A false value is refused so that it cannot be mistaken for a quit step, as the runner
        // looks only at the action's name.
        if (!Flag(step, "quit")) throw ScriptError("\"quit\" must be true: a script cannot ask not to quit");
    } else if (a == "frames") {
        s.frames = FrameCount(value, "frames");
    }
    return s;
}
