#pragma once
// The looks the art generator drew for each roster idx (sprites/units/looks.json in the
// generated assets): frame names per animation state, the drawn size and the feet's place,
// the missile and its burst. A unit without an entry keeps its template's sprite, which draws
// as a labelled box when it has no image.
#include <string>
#include <vector>

#include "engine/math.h"

struct GeneratedStateLook {
    std::vector<std::string> frames;
    float fps = 12;
    bool loop = false;
    int strike = -1;  // Attack: the pose of the hit frame
};

struct GeneratedUnitLook {
    int idx = 0;
    engine::Vector2 size{1, 1};
    engine::Vector2 pivot{0.5f, 0.5f};
    GeneratedStateLook idle, move, attack, die;
    std::vector<std::string> projectileFrames;
    float projectileFps = 12;
    engine::Vector2 projectileSize{0.3f, 0.1f};
    std::vector<std::string> explosionFrames;
    engine::Vector2 explosionSize{0.5f, 0.5f};
};

class UnitLookTable {
public:
    std::vector<GeneratedUnitLook> units;
    const GeneratedUnitLook* Find(int idx) const;
    // The generator's JSON; an entry that is not well formed is left out.
    static UnitLookTable Parse(const std::string& text);
    // The same through the whole JSON document, which Parse leaves anything unusual to.
    static UnitLookTable ParseDocument(const std::string& text);
};

// The table of the current assets folder, read once per path; empty when there is none.
const UnitLookTable& GeneratedUnitLooks();

// An attack as one frame name per rendered frame: the poses before the strike spread over the
// frames before the hit frame, the strike pose exactly on `throwFrame`, the poses after it
// spread over the frames up to `endFrame`.
std::vector<std::string> AttackFrames(const std::vector<std::string>& poses, int strike, int throwFrame, int endFrame);
