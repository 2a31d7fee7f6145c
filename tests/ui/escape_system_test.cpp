/*
 * Exercises the stack of open views that the Escape key closes from the top down. The fixture
 * builds an EscapeSystem, the exit popup and three small views in one scene and runs a frame
 * before a test touches them. The tests open and close views, send Escape as scripted key events,
 * then read escapeActions and IsActive. Opening puts an entry on the stack, Close takes that entry
 * off, and Escape on an empty stack brings up the exit popup.
 */
#include "../engine/engine_fixture.h"
#include "engine/game_object.h"
#include "ui/base_view_escape.h"
#include "ui/base_view_escape_static.h"
#include "ui/escape_popup_view.h"
#include "ui/escape_system.h"

using engine::GameObject;

namespace {
class PopupA : public BaseViewEscapeStatic<PopupA> {
public:
    FL_COMPONENT(PopupA)
};
class PopupB : public BaseViewEscapeStatic<PopupB> {
public:
    FL_COMPONENT(PopupB)
    int closes = 0;
    // Closes through the base first and then counts, so a test can tell that the back key goes
    // through this virtual override.
    void Close() override {
        BaseViewEscapeStatic<PopupB>::Close();
        closes++;
    }
};
class PlainView : public BaseViewEscape {
public:
    FL_COMPONENT(PlainView)
};

// "Other" is created before the root child, so the two ways of finding a root give different
// answers. With a child called RootView that one is taken although it is second; with rootName
// "First" no name matches and the first child, "Other", is taken.
template <class T>
T* MakeView(const char* name, const char* rootName = "RootView") {
    auto* obj = GameObject::Create(name);
    GameObject::Create("Other", obj);
    GameObject::Create(rootName, obj);
    return obj->AddComponent<T>();
}
}  // namespace

class EscapeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto& scene = engine::Scene::Current();
        scene.BeginBuild();
        escape = GameObject::Create("EscapeSystem")->AddComponent<EscapeSystem>();
        exitPopup = MakeView<EscapePopupView>("EscapePopupView");
        a = MakeView<PopupA>("A");
        b = MakeView<PopupB>("B");
        plain = MakeView<PlainView>("Plain", "First");
        scene.EndBuild();
        Frames(1);
    }
    // Press and release go into separate frames: each is queued for frameCount() + 1, the frame
    // that the following Frames(1) runs. From frame 10, the press lands in 11 and the release in
    // 12.
    void Back() {
        backend_->Queue({engine::Time::frameCount() + 1, engine::ScriptedInput::Kind::KeyPress, {}, engine::KeyCode::Escape, {}});
        Frames(1);
        backend_->Queue({engine::Time::frameCount() + 1, engine::ScriptedInput::Kind::KeyRelease, {}, engine::KeyCode::Escape, {}});
        Frames(1);
    }
    size_t Depth() const { return escape->escapeActions.size(); }
    EscapeSystem* escape = nullptr;
    EscapePopupView* exitPopup = nullptr;
    PopupA* a = nullptr;
    PopupB* b = nullptr;
    PlainView* plain = nullptr;
};

TEST_F(EscapeTest, RootViewIsTheNamedChildOrElseTheFirstAndStartsHidden) {
    EXPECT_EQ(a->rootView->name, "RootView");
    EXPECT_EQ(plain->rootView->name, "Other");
    EXPECT_FALSE(a->IsActive());
    EXPECT_FALSE(plain->rootView->activeSelf());
}

TEST_F(EscapeTest, BackClosesTheLastOpenedViewFirst) {
    a->Open();
    b->Open();
    a->Open();  // already open: no second entry, no move to the top
    EXPECT_EQ(Depth(), 2u);
    Back();
    EXPECT_FALSE(b->IsActive());
    EXPECT_EQ(b->closes, 1);  // the override ran
    EXPECT_TRUE(a->IsActive());
    Back();
    EXPECT_FALSE(a->IsActive());
    EXPECT_EQ(Depth(), 0u);
}

TEST_F(EscapeTest, ClosingAViewNotOnTopRemovesOnlyItsEntry) {
    a->Open();
    b->Open();
    plain->Open();
    b->Close();
    ASSERT_EQ(Depth(), 2u);
    // Entries store the view as a Component pointer, hence the casts. Index 0 is the bottom of the
    // stack, the view opened first.
    EXPECT_EQ(escape->escapeActions[0].view, static_cast<engine::Component*>(a));
    EXPECT_EQ(escape->escapeActions[1].view, static_cast<engine::Component*>(plain));
}

TEST_F(EscapeTest, EmptyStackOpensTheExitConfirmationAndTheNextReleaseClosesIt) {
    Back();
    EXPECT_TRUE(exitPopup->IsActive());
    Back();
    EXPECT_FALSE(exitPopup->IsActive());
}

TEST_F(EscapeTest, HoldingTheKeyDoesNothingUntilRelease) {
    a->Open();
    backend_->Queue({engine::Time::frameCount() + 1, engine::ScriptedInput::Kind::KeyPress, {}, engine::KeyCode::Escape, {}});
    // No release is queued, so the key stays down for all five frames.
    Frames(5);
    EXPECT_TRUE(a->IsActive());
}

TEST_F(EscapeTest, AViewHiddenByAnotherPathKeepsItsEntryUntilBack) {
    a->Open();
    b->Open();
    // Switching the root off directly bypasses Close, so nothing takes b's entry away and one Back
    // is spent on it before a can be reached.
    b->rootView->SetActive(false);
    EXPECT_EQ(Depth(), 2u);
    Back();  // hides nothing visible, removes b's entry
    EXPECT_TRUE(a->IsActive());
    EXPECT_EQ(Depth(), 1u);
}

TEST_F(EscapeTest, IsActiveIsTheRootsOwnFlag) {
    a->Open();
    // Switches off the view's own object, the parent of rootView; the flag on rootView itself does
    // not change.
    a->gameObject()->SetActive(false);
    EXPECT_TRUE(a->IsActive());
}
