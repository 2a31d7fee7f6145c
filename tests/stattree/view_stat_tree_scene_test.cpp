// The stat tree in the real main scene: choices that reopen the battle view, and the reset.
#include <string>

#include "../battle/controller_fixture.h"
#include "data/game_data_base.h"
#include "engine/ui/button.h"
#include "stattree/stat_tree_list_view.h"
#include "stattree/stat_tree_view.h"
#include "ui/views_ui_builder.h"

using Unit = UserBattleDataBase::UnitPlaceData;

namespace {

// The main scene with the stat tree view, whether or not the scene builder has it yet.
void BuildMainSceneWithStatTree() {
    BuildMainScene();
    engine::Scene& scene = engine::Scene::Current();
    if (scene.FindPath("mainUI/StatTreeView")) return;
    // The rows are built from the table the scene's own GameDataBase has loaded. The view gets a
    // plain pointer, so the component keeps its hold on the data.
    auto* db = scene.FindPath("RootSystem/GameDataBase")->GetComponent<GameDataBase>();
    BuildStatTreeView(scene.FindPath("mainUI"), db->statTreeDatas.get());
}

}  // namespace

// The tree is started by StartWithTree and not in SetUp, because a test has to write its decks
// into Record() before the scene loads and places the units.
class StatTreeSceneTest : public MainSceneTest {
protected:
    void StartWithTree() {
        // One row, open from stage 1, is all these tests need. Its options are, in order, a place
        // space point, a power point and 40 provisions, which is what Choose(1), Choose(2) and
        // Choose(3) pick.
        TestContent content;
        content.statTree = R"({"lists": [
            {"idx": 1, "requiredHighestStageNum": 1,
             "bonusStatDatas": [{"statType": 100, "point": 1}, {"statType": 6, "point": 1},
                                {"statType": 101, "point": 40}]}]})";
        content.WriteTo(dir_ / "content");
        SetContentDir((dir_ / "content").string());
        ResetMainSceneContent();
        // The builder has to be registered under "Main" before the load below, since that load is
        // what runs it.
        engine::Engine::Get().RegisterScene("Main", BuildMainSceneWithStatTree);
        engine::Engine::Get().LoadSceneNow("Main");
        Frames(2);
        // A failed ASSERT leaves only this helper, not the test that called it. That is also why
        // the helper returns void.
        ASSERT_TRUE(RootSystem::Inst()->startUpFinished()) << RootSystem::Inst()->startUpError();
        tree = StatTreeView::Inst();
        ASSERT_NE(tree, nullptr);
        ASSERT_EQ(tree->statTreeListViews.size(), 1u);
        tree->Open();
    }
    // Options count from 1 as in the saved record, buttons from 0: Choose(3) clicks StatButton2.
    void Choose(int option) {
        Find("mainUI/StatTreeView/RootView/Page0/Row0/StatButton" + std::to_string(option - 1))
            ->GetComponent<engine::Button>()
            ->Click();
    }
    StatTreeView* tree = nullptr;
};

TEST_F(StatTreeSceneTest, APlaceSpaceChoiceReopensTheBattleViewWiderWithTheDeckMovedRight) {
    Record().placeList[0] = {Unit(1, {0.25f, 0.75f})};
    StartWithTree();
    ASSERT_EQ(Battle().allyList.size(), 1u);
    EXPECT_EQ(Panel().placeXLimit, 17.5f);

    // One point of place space is half a unit: the limit goes from 17.5 to 18.0 and the stored x
    // from 0.25 to 0.75. On the field the same unit stands at 15.75, 15 to the right of its stored
    // x.
    Choose(1);
    EXPECT_EQ(Panel().placeXLimit, 18.0f);
    EXPECT_EQ(Record().placeList[0][0].position.x, 0.75f);
    ASSERT_EQ(Battle().allyList.size(), 1u);
    EXPECT_EQ(Battle().allyList[0]->gameObject()->position().x, 15.75f);
    EXPECT_EQ(Battle().curBattleStateType, BattleStateType::Wait);
}

TEST_F(StatTreeSceneTest, AProvisionsChoiceRaisesTheBudgetAtOnce) {
    StartWithTree();
    // The budget is read first and only the difference is checked, so the test does not depend on
    // the base value.
    int32_t before = Panel().GetMaxProvisionsCount();
    Choose(3);
    EXPECT_EQ(Panel().GetMaxProvisionsCount(), before + 40);
}

TEST_F(StatTreeSceneTest, ResetEmptiesTheFieldAndEveryDeckAndReloadsTheStage) {
    Record().placeList[0] = {Unit(1, {0.25f, 0.75f}), Unit(1, {1.25f, 0.75f})};
    // A second deck is filled although only the two units of the first stand on the field, which
    // shows that the reset also reaches decks not in play.
    Record().placeList[1] = {Unit(1, {0.25f, 0.75f})};
    StartWithTree();
    Choose(2);
    ASSERT_EQ(Battle().allyList.size(), 2u);
    ASSERT_EQ(Battle().enemyList.size(), 1u);
    // There is one enemy both before and after the reset, so the count alone could not tell a
    // reloaded stage from an untouched one. The trace id can.
    int firstEnemy = Battle().enemyList[0]->traceId;

    Find("mainUI/StatTreeView/RootView/ResetButton")->GetComponent<engine::Button>()->Click();
    EXPECT_TRUE(Battle().allyList.empty());
    for (const auto& deck : Record().placeList) EXPECT_TRUE(deck.empty());
    ASSERT_EQ(Battle().enemyList.size(), 1u);
    EXPECT_NE(Battle().enemyList[0]->traceId, firstEnemy);  // made anew
    EXPECT_EQ(StatTreeBonus::Inst().GetStatTreeContainer()->power, 0);
    EXPECT_TRUE(tree->IsActive());
}

TEST_F(StatTreeSceneTest, TheNoticeIconWaitsOnAnOpenRowWithoutChoiceUntilTheBattleViewReopens) {
    StartWithTree();
    engine::GameObject* icon = Battle().statNoticeIconObj;
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->activeSelf());

    Choose(2);  // power: the view is not reopened, so the icon stays until the next opening
    EXPECT_TRUE(icon->activeSelf());
    Battle().OpenView();
    EXPECT_FALSE(icon->activeSelf());

    // The reset takes the row's choice away, so the next opening finds an open row without a
    // choice again.
    Find("mainUI/StatTreeView/RootView/ResetButton")->GetComponent<engine::Button>()->Click();
    Battle().OpenView();
    EXPECT_TRUE(icon->activeSelf());
}
