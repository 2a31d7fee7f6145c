/*
 * Switches the record to the next deck, or rewrites the current deck in place from the units on
 * the field and then saves the record, so the deck must be filled before Save runs.
 */
#include "placement/deck_controls.h"

#include "battle/base_unit.h"
#include "battle/battle_view.h"
#include "engine/game_object.h"
#include "placement/place_pannel.h"
#include "player/data_base_root.h"
#include "player/user_battle_data_base.h"

void PlacePannelButtonChangeDeck(PlacePannel& pannel) {
    UserBattleDataBase::Inst().SetAddSelectPlaceDeckNum();
    pannel.RefreshDeckNumText();
}

void PlacePannelButtonSaveDeck(PlacePannel& pannel) {
    UserBattleDataBase& record = UserBattleDataBase::Inst();
    auto& deck = record.GetCurPlaceDeck();
    deck.clear();
    BattleView* battle = pannel.battleView ? pannel.battleView : BattleView::Inst();
    if (battle) {
        for (BaseUnit* unit : battle->allyList) {
            engine::Vector3 world = unit->gameObject()->position();
            // ButtonLoadDeck adds the same offsets back: with an offset of 15, a unit at x 16.25
            // is stored as 1.25.
            float x = world.x - pannel.placeXOffset;
            float y = world.y - pannel.placeYOffset;
            deck.emplace_back(unit->idx, engine::Vector2(x, y));
        }
    }
    record.Save();
    DataBaseRoot::FlushStore();  // "saved" means on disk
    if (pannel.savedTextObj) pannel.savedTextObj->SetActive(true);
}
