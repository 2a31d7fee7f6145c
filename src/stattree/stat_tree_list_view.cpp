/*
 * Shows one row of the stat tree and records the option the player picks in it. SetListView must
 * fill the row first, since the lock test, the colours and the click handler all read
 * statTreeData. The choice itself lives in the player's battle record, where 0 means none, and
 * RefreshListView derives the colours from it. A click that is accepted marks the bonus cache
 * dirty, stores the choice, repaints the row, reopens the battle view where the stat calls for it,
 * and saves.
 */
#include "stattree/stat_tree_list_view.h"

#include <fmt/format.h>

#include "battle/battle_view.h"
#include "data/game_data_base.h"
#include "data/localize_texts.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/graphic.h"
#include "player/data_base_root.h"
#include "player/user_battle_data_base.h"
#include "stattree/stat_tree_bonus.h"
#include "ui/simple_popup_view.h"

namespace {

void Paint(std::vector<engine::Image*>& images, const engine::Color& color) {
    for (engine::Image* image : images)
        if (image) image->color = color;
}

void ReopenBattleView() {
    if (BattleView* battle = BattleView::Inst()) battle->OpenView();
}

}  // namespace

bool StatTreeListView::IsLocked() const {
    return UserBattleDataBase::Inst().highestStage < statTreeData.requiredHighestStageNum;
}

void StatTreeListView::SetListView(const StatTreeData& bonusStatTreeData) {
    statTreeData = bonusStatTreeData;
    // The word comes from the table like every other: a bare "Stage" read as English on Korean
    // and Japanese screens.
    if (stageNumText)
        stageNumText->text = fmt::format("{1} {0}", statTreeData.requiredHighestStageNum, Localized("스테이지"));
    // Captions and options are paired by index. With three captions and two options, the third
    // caption keeps the text it had.
    for (size_t i = 0; i < statButtonsText.size(); ++i) {
        if (!statButtonsText[i] || i >= statTreeData.bonusStatDatas.size()) continue;
        const StatData& option = statTreeData.bonusStatDatas[i];
        statButtonsText[i]->text = fmt::format("{0} +{1}", Localized(EnumName(option.statType)), option.point);
    }
}

void StatTreeListView::RefreshListView() {
    // The lock is tested before the choice, so a locked row is grey throughout even if the record
    // holds a choice for it.
    if (IsLocked()) {
        if (blindObj) blindObj->SetActive(true);
        Paint(statButtonsImage, engine::Color::Gray());
        return;
    }
    if (blindObj) blindObj->SetActive(false);
    int32_t choice = UserBattleDataBase::Inst().GetSelectedBonusStat(statTreeData.idx);
    if (choice == 0) {
        Paint(statButtonsImage, engine::Color::Yellow());
        return;
    }
    // Choices are 1-based and images 0-based: choice 2 paints image 1 white and the others grey.
    for (size_t i = 0; i < statButtonsImage.size(); ++i)
        if (statButtonsImage[i])
            statButtonsImage[i]->color =
                static_cast<int32_t>(i) + 1 == choice ? engine::Color::White() : engine::Color::Gray();
}

bool StatTreeListView::CheckIsSelected() {
    // A locked row counts as settled, because the player cannot choose in it yet.
    if (IsLocked()) return true;
    return UserBattleDataBase::Inst().GetSelectedBonusStat(statTreeData.idx) != 0;
}

void StatTreeListView::ButtonClickStat(int32_t num) {
    // This check also protects the num - 1 index in the switch below.
    if (num < 1 || static_cast<size_t>(num) > statTreeData.bonusStatDatas.size()) {
        engine::Log::Info("Stat tree row {}: a button passes option {}, the row has {}", statTreeData.idx, num,
                          statTreeData.bonusStatDatas.size());
        return;
    }
    UserBattleDataBase& record = UserBattleDataBase::Inst();
    int32_t choice = record.GetSelectedBonusStat(statTreeData.idx);
    // Clicking the current choice again ends here quietly, before the popup that refuses a
    // different option.
    if (choice == num) return;
    if (IsLocked()) return;
    if (choice != 0) {
        // The one refusal of the tree.
        if (SimplePopupView* popup = SimplePopupView::Inst())
            popup->Open(Localized("스탯을 초기화해야 다른 스탯으로 바꿀 수 있습니다."));
        return;
    }
    // The flag is set before the battle view can reopen, so bonuses read during the reopening are
    // summed again with the new choice.
    StatTreeBonus::Inst().isDirtyStatTree = true;
    record.SetStatTreeContent(statTreeData.idx, num);
    RefreshListView();

    switch (statTreeData.bonusStatDatas[static_cast<size_t>(num - 1)].statType) {
        // Decks are shifted before the view is reopened, so that it opens on the shifted decks.
        case StatTreeDataType::placeSpace:
            BattleView::ShiftAllDecks();
            ReopenBattleView();
            break;
        case StatTreeDataType::provisionsMax:
        case StatTreeDataType::placeableUnitMaxCount:
            ReopenBattleView();
            break;
        default:
            break;
    }
    // Saving comes after the switch, so any change the deck shift makes to the record is part of
    // the same save.
    record.Save();
    DataBaseRoot::FlushStore();
}

void StatTreeListView::RemapReferences(const engine::CloneMap& map) {
    map.Fix(stageNumText);
    // Iterates by reference to the pointer, so Fix works on the stored element and not on a copy.
    for (engine::Image*& image : statButtonsImage) map.Fix(image);
    for (engine::Text*& text : statButtonsText) map.Fix(text);
    map.Fix(blindObj);
}
