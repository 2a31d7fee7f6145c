/*
 * Drives a ToggleButtonSystem with small test buttons and views and checks which of them change
 * and in what order. A test adds its views first, then the buttons that point at them, and
 * Register ends the scene build and enters the buttons into their groups through LateStart. After
 * that the test taps the screen with scripted input or calls the system directly. Buttons and
 * views append their name with + or - to the one list g_log points at, so a single comparison
 * covers both the result and the order of calls.
 */
#include <string>
#include <vector>

#include "../engine/engine_fixture.h"
#include "engine/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "ui/escape_system.h"
#include "ui/toggle_button_base.h"
#include "ui/toggle_button_system.h"
#include "ui/toggle_view_base.h"

using engine::GameObject;

namespace {

// Records every look change, in order, across all buttons and views of a test.
std::vector<std::string>* g_log = nullptr;

// A button whose look is just a flag and a log entry, so a test can tell a call that was made from
// a state that was already there.
class TabButton : public ToggleButtonBase {
public:
    FL_COMPONENT(TabButton)
    bool selected = false;
    void ActiveAction() override {
        selected = true;
        if (g_log) g_log->push_back(gameObject()->name + "+");
    }
    void InactiveAction() override {
        selected = false;
        if (g_log) g_log->push_back(gameObject()->name + "-");
    }
};

class TabView : public ToggleViewBase<TabView> {
public:
    FL_COMPONENT(TabView)
    void ActiveAction() override {
        // The base call does the real showing or hiding that the tests read through ActiveSelf;
        // the override adds only the log entry.
        ToggleViewBase<TabView>::ActiveAction();
        if (g_log) g_log->push_back(gameObject()->name + "+");
    }
    void InactiveAction() override {
        ToggleViewBase<TabView>::InactiveAction();
        if (g_log) g_log->push_back(gameObject()->name + "-");
    }
};

}  // namespace

class ToggleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The log is connected before any object exists, so calls made while the scene is being
        // built or registered are recorded too.
        g_log = &log;
        engine::Scene::Current().BeginBuild();
        system = GameObject::Create("ToggleButtonSystem")->AddComponent<ToggleButtonSystem>();
        escape = GameObject::Create("EscapeSystem")->AddComponent<EscapeSystem>();
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
    }
    void TearDown() override {
        // The log belongs to the fixture, so the global pointer is dropped before the engine is
        // torn down. The null checks in the buttons and views then turn a late call into a silent
        // one.
        g_log = nullptr;
        EngineTest::TearDown();
    }
    // Makes a view with a RootView child, which is in place before the component is added. The
    // argument shown decides whether the view starts active.
    TabView* View(const std::string& name, bool shown) {
        GameObject* obj = GameObject::Create(name);
        GameObject::Create("RootView", obj);
        auto* v = obj->AddComponent<TabView>();
        v->startActive = shown;
        return v;
    }
    // A button 200 px wide in a row along the bottom of the screen.
    TabButton* Button(const std::string& name, const std::string& group, int number, TabView* view) {
        GameObject* obj = GameObject::Create(name, canvas);
        // The number of buttons made so far sets the place, so the push_back below must come after
        // this. The second button starts at 220 and spans 220 to 420, leaving a gap of 20 px after
        // the first.
        obj->AddComponent<engine::RectTransform>()->Anchor({0, 0}, {220.0f * static_cast<float>(buttons.size()), 0},
                                                           {200, 100});
        obj->AddComponent<engine::Image>();
        auto* b = obj->AddComponent<TabButton>();
        b->toggleGroupName = group;
        b->number = number;
        b->targetToggleView = view;
        buttons.push_back(b);
        return b;
    }
    // Ends the build and runs the late start of every button, as start-up does.
    void Register() {
        engine::Scene::Current().EndBuild();
        // Creation order is registration order, and so the order within a group and in the log.
        // Registering unselects each button, and the clear that follows removes those entries so
        // tests start from an empty log.
        for (TabButton* b : buttons) b->LateStart();
        log.clear();
    }
    // Presses on the next frame and releases on the one after, then runs both frames. The click
    // has been handled when this returns.
    void Tap(engine::Vector2 p) {
        int64_t f = engine::Time::frameCount() + 1;
        backend_->Queue({f, engine::ScriptedInput::Kind::Press, p, engine::KeyCode::None, {}});
        backend_->Queue({f + 1, engine::ScriptedInput::Kind::Release, p, engine::KeyCode::None, {}});
        Frames(2);
    }

    ToggleButtonSystem* system = nullptr;
    EscapeSystem* escape = nullptr;
    GameObject* canvas = nullptr;
    // In creation order; tests use the index to name a button, so buttons[0] is the first one
    // made.
    std::vector<TabButton*> buttons;
    std::vector<std::string> log;
};

TEST_F(ToggleTest, RegisteringUnselectsTheButtonsOnlyAndGroupsThemInOrder) {
    TabView* va = View("ViewA", true);
    TabView* vb = View("ViewB", false);
    Button("A", "tabs", 1, va)->selected = true;
    Button("B", "tabs", 2, vb);
    Button("C", "other", 1, nullptr);
    engine::Scene::Current().EndBuild();
    // LateStart is called here instead of through Register, which would clear the very entries
    // this test compares.
    for (TabButton* b : buttons) b->LateStart();
    EXPECT_EQ(log, (std::vector<std::string>{"A-", "B-", "C-"}));
    EXPECT_FALSE(buttons[0]->selected);
    EXPECT_TRUE(va->ActiveSelf());  // the views stay as the scene built them
    EXPECT_FALSE(vb->ActiveSelf());
    // A fatal check, because the next line reads the second element.
    ASSERT_EQ(system->toggleButtons["tabs"].size(), 2u);
    EXPECT_EQ(system->toggleButtons["tabs"][1], buttons[1]);
    EXPECT_EQ(system->toggleButtons["other"].size(), 1u);
}

TEST_F(ToggleTest, ATapSelectsItsButtonAndViewAndUnselectsTheRestOfTheGroup) {
    TabView* va = View("ViewA", true);
    TabView* vb = View("ViewB", false);
    TabView* vc = View("ViewC", true);
    Button("A", "tabs", 1, va);
    Button("B", "tabs", 2, vb);
    Button("C", "tabs", 3, vc);
    TabView* elsewhere = View("ViewElsewhere", true);
    Button("D", "other", 1, elsewhere);
    Register();
    Frames(1);

    // The middle of the second button: 220 + 100 across and 50 up.
    Tap({320, 50});  // B
    // The group is walked once in its own order, each button followed by its view. B is therefore
    // selected before C is unselected, not after the whole group has been turned off.
    EXPECT_EQ(log, (std::vector<std::string>{"A-", "ViewA-", "B+", "ViewB+", "C-", "ViewC-"}));
    EXPECT_TRUE(vb->ActiveSelf());
    EXPECT_FALSE(va->ActiveSelf());
    EXPECT_FALSE(vc->ActiveSelf());
    EXPECT_TRUE(elsewhere->ActiveSelf());  // another group is not touched
    EXPECT_TRUE(escape->escapeActions.empty());  // toggle views stay off the back-key stack

    log.clear();
    Tap({320, 50});  // again: selected again, the others unselected again
    // A and C were already off, yet they are told again: calls are not filtered by the present
    // state.
    EXPECT_EQ(log, (std::vector<std::string>{"A-", "ViewA-", "B+", "ViewB+", "C-", "ViewC-"}));
}

TEST_F(ToggleTest, ButtonsWithoutAViewAreSkippedEntirely) {
    TabView* vb = View("ViewB", true);
    Button("A", "tabs", 1, nullptr);
    Button("B", "tabs", 2, vb);
    Register();
    system->ClickToggleButton(buttons[0]);
    // A has no view, so it is not selected even though it was the one clicked. B is still
    // unselected, which leaves the group with nothing chosen.
    EXPECT_EQ(log, (std::vector<std::string>{"B-", "ViewB-"}));
    log.clear();
    system->ClickToggleButton(buttons[1]);
    EXPECT_EQ(log, (std::vector<std::string>{"B+", "ViewB+"}));
    log.clear();
    system->InactiveAllToggleBy("tabs");
    EXPECT_EQ(log, (std::vector<std::string>{"B-", "ViewB-"}));
}

TEST_F(ToggleTest, AGroupWithoutViewsIgnoresClicks) {
    Button("A", "bare", 1, nullptr);
    Button("B", "bare", 2, nullptr);
    Register();
    system->ClickToggleButton(buttons[1]);
    // Number 2 does match button B, but without a view it is passed over here as well.
    system->ActiveToggleViewByNameNumber("bare", 2);
    system->InactiveAllToggleBy("bare");
    EXPECT_TRUE(log.empty());
}

TEST_F(ToggleTest, SelectingByNumber) {
    TabView* v1 = View("View1", false);
    TabView* v2 = View("View2", false);
    TabView* v3 = View("View3", false);
    Button("A", "tabs", 1, v1);
    Button("B", "tabs", 2, v2);
    // B and C share number 2 on purpose, to tell selecting by number for a whole group from
    // selecting a single button.
    Button("C", "tabs", 2, v3);
    Register();

    // Every button bearing the number is selected, the rest unselected.
    system->ActiveToggleViewByNameNumber("tabs", 2);
    EXPECT_EQ(log, (std::vector<std::string>{"A-", "View1-", "B+", "View2+", "C+", "View3+"}));

    // Only the first one with the number, and nobody else is touched.
    log.clear();
    system->ActiveToggleButton("tabs", 1);
    EXPECT_EQ(log, (std::vector<std::string>{"A+", "View1+"}));
    // B and C stay selected from the call before, so this way of selecting can leave several
    // buttons of a group on at once.
    EXPECT_TRUE(buttons[1]->selected);
    EXPECT_TRUE(v2->ActiveSelf());

    log.clear();
    system->InactiveToggleButton(buttons[2]);
    EXPECT_EQ(log, (std::vector<std::string>{"C-", "View3-"}));
    EXPECT_TRUE(buttons[0]->selected);
}

TEST_F(ToggleTest, UnknownGroupsChangeNothing) {
    TabView* v = View("View", true);
    Button("A", "tabs", 1, v);
    Register();
    system->InactiveAllToggleBy("none");
    system->ActiveToggleViewByNameNumber("none", 1);
    system->ActiveToggleButton("none", 1);
    // The group exists here but no button bears number 9, which must not unselect the others
    // either.
    system->ActiveToggleButton("tabs", 9);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(v->ActiveSelf());
}
