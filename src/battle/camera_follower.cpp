/*
 * Each LateUpdate decides whether a battle is being played or paused, lets Follow move the camera
 * and only then places the edge markers, so that they are measured against the camera's new
 * position. FrontX picks the goal from the two unit lists, while CameraMover supplies the clamp
 * and the frame number of the last drag. Marker texts come from a pool that grows on demand, and
 * those left over in a frame are deactivated. The start of a battle is noticed by comparing with
 * the previous frame's state, which rereads the preference and refills the idle time.
 */
#include "battle/camera_follower.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <limits>

#include "battle/base_unit.h"
#include "battle/battle_view.h"
#include "battle/camera_mover.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "player/battle_preferences.h"
#include "services/root_system.h"

namespace {

const engine::Color kAllyColor{0.35f, 0.65f, 1, 1};
const engine::Color kEnemyColor{1, 0.4f, 0.35f, 1};
constexpr float kMarkerSize = 22;
constexpr float kMarkerInset = 4;
// Units within one band of this many pixels (on one edge, of one side) share a marker.
constexpr float kMarkerSpacing = 16;
constexpr int kMarkerBands = 45;  // 720 / 16

// A living unit counts as fighting once it has a target, even before its state becomes Attack.
bool Fighting(const BaseUnit* u) {
    return u->hp > 0 && (u->curUnitState == UnitStateType::Attack || !u->curTargetList.empty());
}

// Falls back to the engine's main camera when there is no root system or it holds no camera.
engine::Camera* BattleCamera() {
    RootSystem* root = RootSystem::Inst();
    return root && root->mainCamera ? root->mainCamera : engine::Camera::main();
}

}  // namespace

// Among fighting allies the largest x wins. When the result is false, x keeps the caller's value.
bool CameraFollower::FrontX(const std::vector<BaseUnit*>& allies, const std::vector<BaseUnit*>& enemies, float& x) {
    bool found = false;
    for (const BaseUnit* u : allies)
        if (Fighting(u) && (!found || u->curPosition.x > x)) {
            x = u->curPosition.x;
            found = true;
        }
    if (found || allies.empty() || enemies.empty()) return found;
    // Nobody fights yet: the closest pair of foes, by a sweep over the enemies sorted along x.
    std::vector<engine::Vector2> foes;
    foes.reserve(enemies.size());
    for (const BaseUnit* u : enemies) foes.push_back({u->curPosition.x, u->curPosition.y});
    std::sort(foes.begin(), foes.end(), [](engine::Vector2 a, engine::Vector2 b) { return a.x < b.x; });
    // Kept across all allies, so a close pair found early shortens the sweeps of the later ones.
    float best = std::numeric_limits<float>::infinity();
    for (const BaseUnit* a : allies) {
        engine::Vector2 p{a->curPosition.x, a->curPosition.y};
        // The first foe not left of the ally. One sweep goes right from here and the other left
        // from the foe before it, so no foe is visited twice for the same ally.
        auto mid = std::lower_bound(foes.begin(), foes.end(), p.x, [](engine::Vector2 f, float v) { return f.x < v; });
        auto consider = [&](engine::Vector2 f) {
            float dx = f.x - p.x, dy = f.y - p.y;
            float d = dx * dx + dy * dy;
            if (d < best) {
                best = d;
                x = (p.x + f.x) * 0.5f;
            }
            // With a best squared distance of 4 and an ally at x 10, a foe at x 13 gives dx * dx =
            // 9 and ends the sweep, because the foes beyond it are at least as far along x.
            return dx * dx < best;  // further along x cannot be closer
        };
        for (auto it = mid; it != foes.end() && consider(*it); ++it) {
        }
        for (auto it = mid; it != foes.begin() && consider(*(it - 1)); --it) {
        }
    }
    return true;
}

void CameraFollower::Awake() { following = BattlePreferences::Load().cameraFollow; }

void CameraFollower::LateUpdate() {
    BattleView* battle = BattleView::Inst();
    bool inBattle = battle && (battle->curBattleStateType == BattleStateType::Play ||
                               battle->curBattleStateType == BattleStateType::Pause);
    // Pause counts as being in battle, so resuming does not pass through here.
    if (inBattle && !wasInBattle_) {
        // The settings are changed during placement: read again for every battle.
        following = BattlePreferences::Load().cameraFollow;
        // Starting with the idle time already full lets the camera follow at once instead of after
        // the wait.
        idleSeconds_ = kIdleSeconds;
    }
    wasInBattle_ = inBattle;
    if (inBattle && following && mover) Follow(*battle);
    // Called with null outside a battle too, since that is what hides the markers still on screen.
    ShowMarkers(inBattle ? battle : nullptr);
}

// The test for a drag compares frame numbers for equality, so the mover's LateUpdate must have run
// earlier in the same frame. A frame without a drag adds 1 / (60 * speed) seconds: at speed 2 that
// is 1/120, so the wait takes about 360 frames.
void CameraFollower::Follow(BattleView& battle) {
    // Counted in presented time: three seconds without a drag, whatever the battle speed.
    if (mover->lastPanFrame == engine::Time::frameCount()) idleSeconds_ = 0;
    else idleSeconds_ += 1.0f / (60.0f * static_cast<float>(engine::Engine::Get().speed()));
    if (idleSeconds_ < kIdleSeconds) return;
    float front = 0;
    if (!FrontX(battle.allyList, battle.enemyList, front)) return;
    engine::Camera* camera = BattleCamera();
    if (!camera) return;
    engine::GameObject* obj = camera->gameObject();
    engine::Vector3 at = obj->position();
    float goal = mover->ClampCameraX(front);
    // A gap of 10 shrinks by 0.6 to 9.4 in one frame. Easing alone would only creep closer, so a
    // gap under 0.001 is closed outright.
    float x = std::fabs(goal - at.x) < 0.001f ? goal : at.x + (goal - at.x) * kEase;
    obj->SetPosition({mover->ClampCameraX(x), at.y, at.z});
}

// Grows the pool until index i exists. A pooled text still carries its last use, so the caller
// sets its text, colour, position and active state again.
engine::Text* CameraFollower::Marker(size_t i) {
    while (markers_.size() <= i) {
        engine::GameObject* obj = engine::GameObject::Create("Marker" + std::to_string(markers_.size()), markerRoot);
        obj->AddComponent<engine::RectTransform>()->Anchor({0, 0}, {0, 0}, {kMarkerSize, kMarkerSize});
        auto* t = obj->AddComponent<engine::Text>();
        t->fontSize = 20;
        markers_.push_back(t);
    }
    return markers_[i];
}

void CameraFollower::ShowMarkers(BattleView* battle) {
    size_t used = 0;
    engine::Camera* camera = battle && markerRoot ? BattleCamera() : nullptr;
    if (camera) {
        const float width = static_cast<float>(engine::Screen::width());
        // One marker per band of kMarkerSpacing pixels, per edge and side.
        std::bitset<kMarkerBands> shown[2][2];
        // The first unit to land in a free band claims the marker, and later ones of that side and
        // edge are skipped. A unit at screen y 100 falls in band 6 (100 / 16 = 6.25), whose marker
        // is placed at y 6.5 * 16 - 11 = 93.
        auto side = [&](const std::vector<BaseUnit*>& units, int s) {
            for (const BaseUnit* u : units) {
                engine::Vector3 p = camera->WorldToScreenPoint(u->gameObject()->position());
                int edge = p.x < 0 ? 0 : p.x > width ? 1 : -1;
                // Floor, not a plain cast: a y of -1 must give band -1 and be rejected, where
                // truncation would give band 0.
                int band = static_cast<int>(std::floor(p.y / kMarkerSpacing));
                // The range tests come first because they guard the indexing of shown.
                if (edge < 0 || band < 0 || band >= kMarkerBands || shown[edge][s][band]) continue;
                shown[edge][s][band] = true;
                engine::Text* m = Marker(used++);
                m->text = edge == 0 ? "◀" : "▶";
                m->color = s == 0 ? kAllyColor : kEnemyColor;
                float mx = edge == 0 ? kMarkerInset : width - kMarkerInset - kMarkerSize;
                // Allies a little inwards of enemies, so both show where they share a row.
                if (s == 0) mx += edge == 0 ? kMarkerSize * 0.7f : -kMarkerSize * 0.7f;
                float my = (static_cast<float>(band) + 0.5f) * kMarkerSpacing - kMarkerSize * 0.5f;
                m->gameObject()->GetComponent<engine::RectTransform>()->anchoredPosition = {mx, my};
                m->gameObject()->SetActive(true);
            }
        };
        side(battle->allyList, 0);
        side(battle->enemyList, 1);
    }
    // Markers beyond the used count are left from an earlier frame that needed more.
    for (size_t i = used; i < markers_.size(); ++i)
        if (markers_[i]->gameObject()->activeSelf()) markers_[i]->gameObject()->SetActive(false);
    shownMarkers_ = static_cast<int>(used);
}

void CameraFollower::RemapReferences(const engine::CloneMap& map) {
    map.Fix(mover);
    map.Fix(markerRoot);
}
