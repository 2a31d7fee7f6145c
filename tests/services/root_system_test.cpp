/*
 * Runs the main scene's start-up from loading to the open battle view, and the saving of records
 * when the app is paused or quits. The late starts run in the first frame and the battle view
 * opens in the second, so the tests step frames one by one and look at the state between them.
 * Content and saved records have to be in place before the scene loads. A step that fails leaves
 * its error on the root and the later steps undone.
 */
#include <string>
#include <vector>

#include "../battle/controller_fixture.h"
#include "engine/ui/graphic.h"
#include "services/i_late_start.h"

namespace {

// Notes the order of the late-start calls it receives.
class LateStartProbe : public engine::Component, public ILateStart {
public:
    FL_COMPONENT(LateStartProbe)
    std::vector<std::string>* calls = nullptr;
    // Both fields are filled in by the test after the component is added; calls must be set before
    // LateStart runs, which uses it unchecked.
    std::string label;
    void LateStart() override { calls->push_back(label); }
};

using RootSystemTest = MainSceneTest;

TEST_F(RootSystemTest, StartUpOpensTheBattleViewOneFrameAfterTheLateStarts) {
    // One unit is placed before loading, which gives the single ally expected once the view is
    // open.
    Record().GetCurPlaceDeck() = {UserBattleDataBase::UnitPlaceData(1, {0.25f, 0.25f})};
    Load();
    std::vector<std::string> calls;
    auto probe = [&](engine::GameObject* parent, const std::string& label, bool activeObject, bool enabled) {
        engine::GameObject* obj = engine::GameObject::Create(label, parent);
        auto* p = obj->AddComponent<LateStartProbe>();
        p->calls = &calls;
        p->label = label;
        p->SetEnabled(enabled);
        obj->SetActive(activeObject);
    };
    // Created with the ui probe first, so the expected order cannot come from creation order.
    // Within the root, the probe under SoundSystem comes before the one added to the root after
    // it. One probe is on an inactive object and one is disabled, to show that neither state skips
    // the call.
    probe(Find("mainUI"), "ui", true, true);
    probe(Find("RootSystem"), "root-inactive", false, true);
    probe(Find("RootSystem/SoundSystem"), "root-disabled", true, false);

    Frames(1);
    // Every late start has run, the root's subtree first, inactive ones included...
    EXPECT_EQ(calls, (std::vector<std::string>{"root-disabled", "root-inactive", "ui"}));
    // ...but the battle view is not open yet.
    EXPECT_EQ(Battle().curBattleStateType, BattleStateType::Play);
    EXPECT_TRUE(Battle().allyList.empty());
    EXPECT_FALSE(RootSystem::Inst()->startUpFinished());

    Frames(1);
    EXPECT_TRUE(RootSystem::Inst()->startUpFinished());
    EXPECT_EQ(Battle().curBattleStateType, BattleStateType::Wait);
    EXPECT_EQ(Battle().allyList.size(), 1u);
    EXPECT_FALSE(RootSystem::Inst()->debugText->text.empty());
    // Still three after the second frame: no late start is repeated.
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(RootSystemTest, EveryInterfaceTextIsTranslatedOnceAtStartUp) {
    TestContent content;
    // The Korean text on the label is itself the key (uid). The first row has a KR text to replace
    // it; the second has an empty one.
    content.localization = R"([{"idx": 1, "uid": "전투 시작", "KR": "전투!", "EN": "Fight", "JP": ""},
                               {"idx": 2, "uid": "다시하기", "KR": "", "EN": "Replay", "JP": ""}])";
    Start(content);
    EXPECT_EQ(Find("mainUI/PlayButton/Label")->GetComponent<engine::Text>()->text, "전투!");
    // Inactive texts too; an empty translation keeps the key.
    EXPECT_EQ(Find("mainUI/ResultView/RootView/ResetButton/Label")->GetComponent<engine::Text>()->text, "다시하기");
}

TEST_F(RootSystemTest, GoingToTheBackgroundOrQuittingSavesEveryRecordAndFlushes) {
    Start();
    Record().highestStage = 7;
    engine::Engine::Get().SendPause(false);  // returning to the foreground saves nothing
    // The store still holds 1 while the record in memory says 7, so nothing was written.
    EXPECT_EQ(UserBattleDataBase::FromStored(store_.GetString("UserBattleDataBase")).highestStage, 1);

    engine::Engine::Get().SendPause(true);
    EXPECT_FALSE(store_.HasUnflushedChanges());
    {
        // A second store on the same folder sees only what reached the disk, not what the first
        // holds in memory.
        engine::KvStore reopened((dir_ / "data").string());
        EXPECT_EQ(UserBattleDataBase::FromStored(reopened.GetString("UserBattleDataBase")).highestStage, 7);
        EXPECT_TRUE(reopened.HasKey("UserInfoDataBase"));
    }
    // Changed again so that the save on quitting can be told from the one on pausing, which left
    // 7.
    Record().highestStage = 8;
    engine::Engine::Get().QuitNow();
    engine::KvStore reopened((dir_ / "data").string());
    EXPECT_EQ(UserBattleDataBase::FromStored(reopened.GetString("UserBattleDataBase")).highestStage, 8);
}

TEST_F(RootSystemTest, AFailingStepStopsTheSequenceThere) {
    TestContent content;
    content.units.clear();
    // The first load goes through with content that can be read; the units file is replaced only
    // afterwards.
    Load(content);
    // The JSON breaks off inside its first object, so parsing fails. The content already loaded is
    // then reset, so that the next load has to read this file.
    TestContent::Write(dir_ / "content" / kUnitsFile, "[{\"idx\": 1,");
    ResetMainSceneContent();
    engine::Engine::Get().LoadSceneNow("Main");
    // One frame more than the two a successful start needs, so an unfinished start here means it
    // stopped and is not merely late.
    Frames(3);
    EXPECT_FALSE(RootSystem::Inst()->startUpFinished());
    EXPECT_NE(RootSystem::Inst()->startUpError().find(kUnitsFile), std::string::npos)
        << RootSystem::Inst()->startUpError();
    EXPECT_EQ(Battle().curBattleStateType, BattleStateType::Play);  // never opened
}

}  // namespace
