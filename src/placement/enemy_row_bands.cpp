/*
 * Draws one sprite per merged row of enemies while the battle waits to start, and hides them
 * otherwise. Each LateUpdate hands the placement state to Show, which sets the hint and hashes the
 * enemies and the field's right end into a key. When the key differs from the stored one, the
 * bands are merged again and laid onto a pool of sprites that is reused between rebuilds.
 */
#include "placement/enemy_row_bands.h"

#include <algorithm>
#include <cstring>

#include "battle/base_unit.h"
#include "battle/battle_view.h"
#include "battle/camera_mover.h"
#include "data/game_data_base.h"
#include "engine/game_object.h"
#include "engine/sprite_renderer.h"
#include "placement/place_pannel.h"
#include "player/user_battle_data_base.h"

namespace {

const engine::Color kBandColor{1, 0.35f, 0.3f, 0.22f};

// The multiply after each XOR makes order count, so swapping two enemies' values gives another
// key.
uint64_t Mix(uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001b3ull; }

uint64_t Bits(float f) {
    uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

}  // namespace

std::vector<EnemyRowBands::Band> EnemyRowBands::Merge(std::vector<Band> boxes) {
    std::sort(boxes.begin(), boxes.end(), [](const Band& a, const Band& b) { return a.bottom < b.bottom; });
    std::vector<Band> out;
    for (const Band& b : boxes) {
        // Sorted by bottom, a box can only meet the newest band: 18 to 19 and 18.5 to 19.5 become
        // 18 to 19.5, while 20 to 20.5 starts a new one. The max keeps a tall band from shrinking
        // to a box inside it.
        if (!out.empty() && b.bottom <= out.back().top) out.back().top = std::max(out.back().top, b.top);
        else out.push_back(b);
    }
    return out;
}

void EnemyRowBands::LateUpdate() {
    BattleView* battle = battleView ? battleView : BattleView::Inst();
    Show(battle && battle->curBattleStateType == BattleStateType::Wait);
}

void EnemyRowBands::Show(bool placing) {
    BattleView* battle = battleView ? battleView : BattleView::Inst();
    if (hintObj) {
        bool hint = placing && UserBattleDataBase::Inst().lateSelectStageNum == 1;
        if (hintObj->activeSelf() != hint) hintObj->SetActive(hint);
    }
    // Rebuilt only when the enemies or the field change (a stage load, the stage creator).
    uint64_t key = 0xcbf29ce484222325ull;
    if (placing && battle) {
        key = Mix(key, battle->enemyList.size());
        for (BaseUnit* u : battle->enemyList) {
            engine::Vector3 p = u->gameObject()->position();
            key = Mix(Mix(Mix(key, static_cast<uint64_t>(u->idx)), Bits(p.x)), Bits(p.y));
        }
        if (battle->cameraMover) key = Mix(key, Bits(battle->cameraMover->maxX));
    }
    // Outside placement the key is the bare seed, so leaving placement changes the key and falls
    // through to hide the bands.
    if (key == shownKey_) return;
    shownKey_ = key;
    bands_.clear();
    if (placing && battle) {
        GameDataBase* db = GameDataBase::Inst();
        std::vector<Band> boxes;
        for (BaseUnit* u : battle->enemyList) {
            float half = PlacePannel::PlaceBoxOf(db ? db->FindUnitDataOfIdx(u->idx) : nullptr).y * 0.5f;
            float y = u->gameObject()->position().y;
            boxes.push_back({y - half, y + half});
        }
        bands_ = Merge(std::move(boxes));
    }
    CameraMover* mover = battle ? battle->cameraMover : nullptr;
    float left = mover ? mover->minX : fieldMinX;
    float right = mover ? mover->maxX : fieldMinX + 30;
    for (size_t i = 0; i < bands_.size(); ++i) {
        if (i == sprites_.size()) {
            auto* obj = engine::GameObject::Create("EnemyRowBand" + std::to_string(i), gameObject());
            auto* sprite = obj->AddComponent<engine::SpriteRenderer>();
            // The origin is the lower-left corner, so position takes left and bottom and size
            // takes the extents unchanged.
            sprite->pivot = {0, 0};
            sprite->color = kBandColor;
            sprite->sortingOrder = -15;  // over the ground, under the placement areas and the units
            sprites_.push_back(sprite);
        }
        engine::SpriteRenderer* sprite = sprites_[i];
        sprite->gameObject()->SetPosition({left, bands_[i].bottom, 0});
        sprite->size = {right - left, bands_[i].top - bands_[i].bottom};
        sprite->gameObject()->SetActive(true);
    }
    // Pooled sprites beyond the band count stay allocated and are only hidden.
    for (size_t i = bands_.size(); i < sprites_.size(); ++i) sprites_[i]->gameObject()->SetActive(false);
}

void EnemyRowBands::RemapReferences(const engine::CloneMap& map) {
    map.Fix(battleView);
    map.Fix(hintObj);
}
