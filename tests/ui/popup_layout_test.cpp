// Every view the builders make, opened on the 1280x720 reference screen: its buttons and texts
// lie on the screen, its buttons are finger-sized and none of them overlap.
#include <memory>
#include <string>
#include <vector>

#include "setting_fixture.h"
#include "data/stat_tree_data.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "stattree/stat_tree_view.h"
#include "ui/escape_popup_view.h"
#include "ui/lock_view.h"
#include "ui/notice_popup_view.h"
#include "ui/popup_view.h"
#include "ui/rate_popup_view.h"
#include "ui/simple_popup_view.h"
#include "ui/tutorial_view.h"
#include "ui/views_ui_builder.h"

using engine::GameObject;
using engine::Rect;

namespace {

// The component's object must carry a RectTransform, because the result of the lookup is used
// directly.
Rect RectOf(const engine::Component* c) { return c->gameObject()->GetComponent<engine::RectTransform>()->ScreenRect(); }

// Two boxes are apart when, on at least one axis, one ends at or before the start of the other.
// Touching edges count as apart: a box at x 0 with width 100 beside one at x 100 gives 100 <= 100.
bool Apart(const Rect& a, const Rect& b) {
    return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
}

// Edges may lie exactly on the border: x 1190 with width 90 ends at 1280 and passes, x 1191 does
// not.
bool OnScreen(const Rect& r) { return r.x >= 0 && r.y >= 0 && r.x + r.width <= 1280 && r.y + r.height <= 720; }

}  // namespace

class ViewLayoutTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // Two rows, with three and two stats, give the stat tree view something to lay out. The
        // table is filled before BuildMainViews takes its address, and it is a fixture member so
        // that the pointer stays valid after SetUp returns.
        table.lists.push_back({1, 5, {{StatTreeDataType::power, 1}, {StatTreeDataType::vitality, 1},
                                      {StatTreeDataType::distanceUnitTypeRange, 1}}});
        table.lists.push_back({2, 10, {{StatTreeDataType::placeSpace, 1}, {StatTreeDataType::provisionsMax, 50}}});
        engine::Scene::Current().BeginBuild();
        mainUI = GameObject::Create("mainUI");
        mainUI->AddComponent<engine::Canvas>();
        BuildMainViews(mainUI, &table, {}, nullptr);
        engine::Scene::Current().EndBuild();
    }
    // Checks what `root` shows now.
    void Check(GameObject* root) {
        // A failed ASSERT leaves only Check, not the test that called it, so a missing root is
        // reported and the next view is still checked.
        ASSERT_NE(root, nullptr);
        std::vector<Rect> buttons;
        for (engine::Button* b : root->GetComponentsInChildren<engine::Button>(false)) {
            Rect r = RectOf(b);
            EXPECT_TRUE(OnScreen(r)) << b->gameObject()->Path();
            // The limits are inclusive: a button of exactly 90 by 60 passes.
            EXPECT_GE(r.width, 90) << b->gameObject()->Path();
            EXPECT_GE(r.height, 60) << b->gameObject()->Path();
            // Compares the button with the ones before it and adds it afterwards, so each pair is
            // tested once: the third button is checked against 0 and 1.
            for (size_t i = 0; i < buttons.size(); ++i)
                EXPECT_TRUE(Apart(buttons[i], r)) << b->gameObject()->Path() << " overlaps button " << i;
            buttons.push_back(r);
        }
        // Texts have to be on the screen but are not tested for size or overlap.
        for (engine::Text* t : root->GetComponentsInChildren<engine::Text>(false))
            EXPECT_TRUE(OnScreen(RectOf(t))) << t->gameObject()->Path();
    }
    StatTreeDataList table;
    GameObject* mainUI = nullptr;
};

// Most views stay open while the next one is opened. That does not disturb the overlap test, since
// Check looks only below the root it is given.
TEST_F(ViewLayoutTest, EveryViewFitsTheScreenWithSeparateFingerSizedButtons) {
    StatTreeView::Inst()->Open();
    Check(StatTreeView::Inst()->rootView);
    SettingView::Inst()->Open();
    Check(SettingView::Inst()->rootView);
    RatePopupView::Inst()->Open();
    Check(RatePopupView::Inst()->rootView);
    PopupView::Inst()->OpenPopup("item", 1, "icon");
    Check(PopupView::Inst()->rootView);
    NoticePopupView::Inst()->SimpleOpen("notice");
    Check(NoticePopupView::Inst()->rootView);
    SimplePopupView::Inst()->Open("message", "icon");
    Check(SimplePopupView::Inst()->rootView);
    EscapePopupView::Inst()->Open();
    Check(EscapePopupView::Inst()->rootView);
    LockView::Inst()->InitOpen("lock");
    Check(LockView::Inst()->rootView);

    // Nothing opens the tutorial here; its two roots are checked in the state the builder left
    // them in.
    GameObject* tutorial = engine::Scene::Current().FindPath("mainUI/TutorialView");
    Check(engine::Scene::Current().FindPath("mainUI/TutorialView/RootView"));
    Check(engine::Scene::Current().FindPath("mainUI/TutorialView/LanguageView"));
    EXPECT_NE(tutorial->GetComponent<TutorialView>(), nullptr);

    // The menu row on its own (the views above are children of mainUI too); it opens the views.
    StatTreeView::Inst()->Close();
    // The view was opened earlier in this test, so it is closed first; otherwise IsActive would be
    // true whether or not the click worked. The settings button below is tested the same way.
    engine::Scene::Current().FindPath("mainUI/StatTreeButton")->GetComponent<engine::Button>()->Click();
    EXPECT_TRUE(StatTreeView::Inst()->IsActive());
    SettingView::Inst()->Close();
    engine::Scene::Current().FindPath("mainUI/SettingButton")->GetComponent<engine::Button>()->Click();
    EXPECT_TRUE(SettingView::Inst()->IsActive());
    std::vector<Rect> menu = {RectOf(engine::Scene::Current().FindPath("mainUI/StatTreeButton")->GetComponent<engine::Button>()),
                              RectOf(engine::Scene::Current().FindPath("mainUI/SettingButton")->GetComponent<engine::Button>())};
    EXPECT_TRUE(Apart(menu[0], menu[1]));
    EXPECT_TRUE(OnScreen(menu[0]) && OnScreen(menu[1]));
    // The icon is a child of the stat tree button, so its place on the screen is tested but not
    // its distance from the button.
    EXPECT_TRUE(OnScreen(RectOf(engine::Scene::Current().FindPath("mainUI/StatTreeButton/StatNoticeIcon")->GetComponent<engine::Image>())));
}
