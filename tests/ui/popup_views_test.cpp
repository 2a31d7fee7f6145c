/*
 * Drives the popups and the two overlays through their open, queue, close and fade paths. The
 * fixture builds them under one canvas next to an EscapeSystem, and the tests act on them by
 * direct calls, by clicks on buttons found by scene path and by scripted Escape keys. Results are
 * read from the views' fields, their animation clips and the back-key stack. The item and message
 * popups show one entry at a time and queue the rest, while the notice overwrites its text. The
 * loading overlay runs an action between its two clips, so its tests depend on which frame they
 * look at.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "../engine/engine_fixture.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "ui/escape_popup_view.h"
#include "ui/escape_system.h"
#include "ui/loading_view.h"
#include "ui/lock_view.h"
#include "ui/notice_popup_view.h"
#include "ui/popup_view.h"
#include "ui/rate_popup_view.h"
#include "ui/simple_popup_view.h"
#include "ui/views_ui_builder.h"

using engine::GameObject;

// The popups and overlays as the main scene builds them.
class PopupsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Scene::Current().BeginBuild();
        escape = GameObject::Create("EscapeSystem")->AddComponent<EscapeSystem>();
        mainUI = GameObject::Create("mainUI");
        mainUI->AddComponent<engine::Canvas>();
        rate = BuildRatePopup(mainUI);
        views = BuildPopups(mainUI);
        engine::Scene::Current().EndBuild();
        Frames(1);
    }
    // Both events are queued up front, for the next frame and the one after it, so Frames(2)
    // covers them. With + 1 in both, press and release would fall into the same frame.
    void Back() {
        backend_->Queue({engine::Time::frameCount() + 1, engine::ScriptedInput::Kind::KeyPress, {}, engine::KeyCode::Escape, {}});
        backend_->Queue({engine::Time::frameCount() + 2, engine::ScriptedInput::Kind::KeyRelease, {}, engine::KeyCode::Escape, {}});
        Frames(2);
    }
    // Gives null for a path that finds no object as well as for an object without a Button. The
    // tests call Click on the result directly, so a path has to match the built hierarchy.
    engine::Button* ButtonAt(const std::string& path) {
        GameObject* obj = engine::Scene::Current().FindPath(path);
        return obj ? obj->GetComponent<engine::Button>() : nullptr;
    }
    // Runs frames until `done` holds; false when it still does not after `max` frames.
    bool FramesUntil(const std::function<bool()>& done, int max = 120) {
        // The condition is tested before a frame is run, so none runs when it already holds, and
        // it is tested again after the loop: with max 120, a condition that comes true in the
        // 120th frame still counts.
        for (int i = 0; i < max && !done(); ++i) Frames(1);
        return done();
    }
    // The views on the back-key stack, bottom first.
    std::vector<engine::Component*> Stack() const {
        std::vector<engine::Component*> out;
        for (const EscapeAction& a : escape->escapeActions) out.push_back(a.view);
        return out;
    }

    EscapeSystem* escape = nullptr;
    GameObject* mainUI = nullptr;
    RatePopupView* rate = nullptr;
    PopupViews views;
};

TEST_F(PopupsTest, EveryViewStartsHiddenWithItsFieldsSet) {
    // The list holds Component pointers, so the loop casts across to IView to reach ViewRoot. A
    // class added here must implement IView too, or the cast gives null.
    for (engine::Component* v :
         std::vector<engine::Component*>{views.popupView, views.noticePopupView, views.simplePopupView,
                                         views.escapePopupView, views.lockView, views.loadingView, rate}) {
        ASSERT_NE(v, nullptr);
        IView* view = dynamic_cast<IView*>(v);
        ASSERT_NE(view->ViewRoot(), nullptr) << v->gameObject()->name;
        EXPECT_FALSE(view->ViewRoot()->activeSelf()) << v->gameObject()->name;
    }
    EXPECT_EQ(PopupView::Inst(), views.popupView);
    EXPECT_NE(views.popupView->displayText, nullptr);
    EXPECT_NE(views.popupView->countText, nullptr);
    EXPECT_NE(views.popupView->iconImage, nullptr);
    EXPECT_NE(views.noticePopupView->displayText, nullptr);
    EXPECT_NE(views.noticePopupView->buttonImage, nullptr);
    EXPECT_NE(views.lockView->centerText, nullptr);
    ASSERT_NE(views.loadingView->ani, nullptr);
    // The fade tests wait for these two clips to play, so both need a length above zero.
    EXPECT_GT(views.loadingView->ani->ClipLength("LoadingViewOpen"), 0);
    EXPECT_GT(views.loadingView->ani->ClipLength("LoadingViewClose"), 0);
}

TEST_F(PopupsTest, MessagesQueueAndEachCloseByControlOrBackKeyShowsTheNext) {
    SimplePopupView* popup = views.simplePopupView;
    // The first message is shown at once and the other two wait, which is why the queue holds 2
    // and not 3.
    popup->Open("first", "icon");
    popup->Open("second");
    popup->Open("third");
    EXPECT_EQ(popup->topText->text, "first");
    EXPECT_EQ(popup->queuedNotices().size(), 2u);

    ButtonAt("mainUI/SimplePopupView/RootView/CloseButton")->Click();
    EXPECT_TRUE(popup->IsActive());
    // The second message came without an icon, so the popup changes its layout: the top text and
    // both icon images go off and the centre text carries the message.
    EXPECT_FALSE(popup->topText->enabled());
    EXPECT_FALSE(popup->centerImage->enabled());
    EXPECT_FALSE(popup->centerImageBack->enabled());
    EXPECT_TRUE(popup->centerText->enabled());
    EXPECT_EQ(popup->centerText->text, "second");
    // Moving on to a queued message keeps the popup's single stack entry. A second one would cost
    // an extra Back before the stack is empty.
    EXPECT_EQ(Stack(), std::vector<engine::Component*>{popup});

    Back();
    EXPECT_EQ(popup->centerText->text, "third");
    Back();
    EXPECT_FALSE(popup->IsActive());
    EXPECT_TRUE(Stack().empty());
    Back();  // nothing open: the exit confirmation
    EXPECT_TRUE(views.escapePopupView->IsActive());
}

TEST_F(PopupsTest, ItemPopupQueuesAndRestartsItsClipOnlyWhenAnItemIsShown) {
    PopupView* popup = views.popupView;
    auto* clip = popup->rootView->GetComponent<engine::Animation>();
    ASSERT_NE(clip, nullptr);
    popup->OpenPopup("sword", 3, "icon_sword");
    EXPECT_EQ(popup->displayText->text, "sword");
    EXPECT_EQ(popup->countText->text, "3");
    EXPECT_EQ(popup->iconImage->sprite, "icon_sword");
    EXPECT_EQ(clip->currentClip(), "popup");
    Frames(6);
    float played = clip->normalizedTime();
    EXPECT_GT(played, 0);

    popup->OpenPopup("shield", -2, "icon_shield");  // queued: the clip keeps running
    // No frame runs between the two readings, so they can be compared exactly; a restart would
    // have put the time back to 0.
    EXPECT_EQ(clip->normalizedTime(), played);
    EXPECT_EQ(popup->displayText->text, "sword");
    ASSERT_EQ(popup->queuedPopups().size(), 1u);

    // With an item waiting, Close shows that item instead of hiding the popup. The queue is empty
    // afterwards, so the next Close hides it.
    popup->Close();
    EXPECT_TRUE(popup->IsActive());
    EXPECT_EQ(popup->displayText->text, "shield");
    EXPECT_EQ(popup->countText->text, "-2");
    EXPECT_EQ(clip->normalizedTime(), 0);  // restarted for the queued item
    EXPECT_TRUE(clip->isPlaying());
    EXPECT_EQ(Stack(), std::vector<engine::Component*>{popup});

    popup->Close();
    EXPECT_FALSE(popup->IsActive());
    EXPECT_TRUE(Stack().empty());
}

TEST_F(PopupsTest, NoticeColoursAndReplacement) {
    NoticePopupView* notice = views.noticePopupView;
    notice->SimpleOpen("good");
    EXPECT_EQ(notice->displayText->text, "good");
    EXPECT_EQ(notice->displayText->color, notice->positiveTextColor);
    // A second SimpleOpen on an open notice replaces text and colour at once, with no queue. The
    // second argument selects the colour, and leaving it out means positive.
    notice->SimpleOpen("bad", false);
    EXPECT_EQ(notice->displayText->text, "bad");
    EXPECT_EQ(notice->displayText->color, notice->negativeTextColor);
    EXPECT_EQ(Stack(), std::vector<engine::Component*>{notice});  // one entry for both
    ButtonAt("mainUI/NoticePopupView/RootView/NoticeButton")->Click();
    EXPECT_FALSE(notice->IsActive());
    EXPECT_TRUE(Stack().empty());
}

TEST_F(PopupsTest, TheBackKeyLeavesLockAndLoadingOverlaysAlone) {
    views.lockView->InitOpen("wait");
    // An empty action is accepted: the overlay opens all the same and has nothing to run under the
    // cover.
    views.loadingView->FadeOpen({});
    EXPECT_EQ(views.lockView->centerText->text, "wait");
    EXPECT_TRUE(Stack().empty());
    Back();
    EXPECT_TRUE(views.lockView->IsActive());
    EXPECT_TRUE(views.loadingView->IsActive());
    EXPECT_TRUE(views.escapePopupView->IsActive());  // the back key saw no open view
    views.lockView->Close();
    EXPECT_FALSE(views.lockView->IsActive());
}

TEST_F(PopupsTest, FadeRunsTheActionUnderTheCoverOnceAndRefusesASecondRequest) {
    LoadingView* loading = views.loadingView;
    int runs = 0, refusedRuns = 0;
    // No frame runs between the two requests, so the second meets one that is still pending. It is
    // dropped rather than queued, which is why refusedRuns is still 0 at the very end. The capture
    // spans both calls, and the marker line has to appear in it exactly once.
    engine::Log::StartCapture();
    loading->FadeOpen([&] { ++runs; });
    loading->FadeOpen([&] { ++refusedRuns; });
    std::vector<std::string> lines = engine::Log::StopCapture();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "ssssssssssssssssssss"), 1);
    EXPECT_EQ(loading->ani->currentClip(), "LoadingViewOpen");

    Frames(10);  // the fade-in lasts 0.3 s
    EXPECT_EQ(runs, 0);
    // The wait ends right after the frame in which the action ran, so the checks below look at
    // that very frame: the opening clip is still current, and the closing clip takes over one
    // frame later.
    ASSERT_TRUE(FramesUntil([&] { return runs > 0; }));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(loading->hasPendingAction());
    EXPECT_EQ(loading->ani->currentClip(), "LoadingViewOpen");  // one frame under the cover
    EXPECT_TRUE(loading->IsActive());
    Frames(1);
    EXPECT_EQ(loading->ani->currentClip(), "LoadingViewClose");
    Frames(10);
    // The overlay stays active while the closing clip plays and hides itself later, without a call
    // to Close from here.
    EXPECT_TRUE(loading->IsActive());
    ASSERT_TRUE(FramesUntil([&] { return !loading->IsActive(); }));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(refusedRuns, 0);
}

TEST_F(PopupsTest, AFadeRequestedFromInsideTheActionIsRefusedOneDuringTheFadeOutRestarts) {
    LoadingView* loading = views.loadingView;
    int inner = 0, later = 0;
    // The second request comes while the first action is still running. It is dropped, so inner
    // stays 0, and the overlay goes on to fade out as usual.
    loading->FadeOpen([&] { loading->FadeOpen([&] { ++inner; }); });
    ASSERT_TRUE(FramesUntil([&] { return !loading->IsActive(); }));
    EXPECT_EQ(inner, 0);

    loading->FadeOpen({});
    // Enough frames to get past the fade-in and into the fade-out. A request made at that point is
    // accepted: the opening clip starts again, and the overlay is still active when the new action
    // has run.
    Frames(25);  // fading out, nothing pending
    EXPECT_EQ(loading->ani->currentClip(), "LoadingViewClose");
    loading->FadeOpen([&] { ++later; });
    EXPECT_EQ(loading->ani->currentClip(), "LoadingViewOpen");
    ASSERT_TRUE(FramesUntil([&] { return later > 0; }));
    EXPECT_TRUE(loading->IsActive());
    ASSERT_TRUE(FramesUntil([&] { return !loading->IsActive(); }));
    EXPECT_EQ(later, 1);
}

TEST_F(PopupsTest, RatingOkClosesOneFrameAfterTheClick) {
    rate->Open();
    Frames(1);  // the view binds its buttons before its first frame
    ButtonAt("mainUI/RatePopupView/RootView/ButtonOk")->Click();
    // ButtonOk leaves the popup open for the rest of the click's frame and closes it in the next
    // one, so the test checks both sides of that step.
    EXPECT_TRUE(rate->IsActive());
    Frames(1);
    EXPECT_FALSE(rate->IsActive());
    EXPECT_TRUE(Stack().empty());

    rate->Open();
    // ButtonClose hides the popup within the click, with no frame in between. This Open needs no
    // Frames(1) after it because the buttons were bound the first time round.
    ButtonAt("mainUI/RatePopupView/RootView/ButtonClose")->Click();
    EXPECT_FALSE(rate->IsActive());
    rate->Open();
    Back();
    EXPECT_FALSE(rate->IsActive());
}

TEST_F(PopupsTest, ConfirmingTheExitQuits) {
    views.escapePopupView->Open();
    ButtonAt("mainUI/EscapePopupView/RootView/ExitButton")->Click();
    EXPECT_TRUE(engine::Application::quitRequested());
    // The quit request is reached through static functions and belongs to no object of the
    // fixture, so the test clears what it has set.
    engine::Application::ClearQuit();
    ButtonAt("mainUI/EscapePopupView/RootView/CancelButton")->Click();
    EXPECT_FALSE(views.escapePopupView->IsActive());
}
