/*
 * Drives the message popup inside a started main scene: messages opened while one is showing wait
 * in a queue, and closing the popup, by its control or by the back key, brings up the next. The
 * tests also watch the shared stack of EscapeSystem, where the popup holds one entry however many
 * messages wait.
 */
#include <string>

#include "../battle/controller_fixture.h"
#include "battle/result_view.h"
#include "engine/input.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "ui/escape_system.h"

namespace {

class MessagePopupTest : public MainSceneTest {
protected:
    // The release is stamped with the coming frame, and running one frame then delivers it.
    void BackKey() {
        engine::ScriptedInput key;
        key.frame = engine::Time::frameCount() + 1;
        key.kind = engine::ScriptedInput::Kind::KeyRelease;
        key.key = engine::KeyCode::Escape;
        backend_->Queue(key);
        Frames(1);
    }
    void CloseButton() { Find("mainUI/SimplePopupView/RootView/CloseButton")->GetComponent<engine::Button>()->Click(); }
    size_t StackEntries() { return EscapeSystem::Inst()->escapeActions.size(); }
};

TEST_F(MessagePopupTest, MessagesQueueAndShowOneAfterTheOtherByControlOrBackKey) {
    Start();
    SimplePopupView& p = Popup();
    p.Open("first", "12");
    p.Open("second");
    p.Open("third");
    ASSERT_TRUE(p.IsActive());
    // Three messages were opened: the first is on screen, so two wait.
    EXPECT_EQ(p.queuedNotices().size(), 2u);
    EXPECT_EQ(StackEntries(), 1u);
    // With an icon: caption above it, the frame and the icon drawn, no centred text.
    EXPECT_TRUE(p.topText->enabled());
    EXPECT_EQ(p.topText->text, "first");
    EXPECT_TRUE(p.centerImageBack->enabled());
    EXPECT_TRUE(p.centerImage->enabled());
    EXPECT_EQ(p.centerImage->sprite, "12");
    EXPECT_FALSE(p.centerText->enabled());

    CloseButton();
    ASSERT_TRUE(p.IsActive());
    EXPECT_FALSE(p.topText->enabled());
    EXPECT_FALSE(p.centerImageBack->enabled());
    EXPECT_FALSE(p.centerImage->enabled());
    EXPECT_TRUE(p.centerText->enabled());
    EXPECT_EQ(p.centerText->text, "second");
    EXPECT_EQ(StackEntries(), 1u);

    BackKey();
    EXPECT_EQ(p.centerText->text, "third");
    EXPECT_TRUE(p.queuedNotices().empty());
    BackKey();
    EXPECT_FALSE(p.IsActive());
    EXPECT_EQ(StackEntries(), 0u);
}

TEST_F(MessagePopupTest, AQueuedMessageComesBackOnTopOfTheBackKeyStack) {
    Start();
    Popup().Open("refused");
    Popup().Open("next");
    Battle().resultView->Open(true);  // a view opened after the popup
    Popup().Close();
    // The stack was popup, then result view. Closing with a message still queued moves the popup
    // to the end, above the view that was opened after it.
    ASSERT_EQ(StackEntries(), 2u);
    EXPECT_EQ(EscapeSystem::Inst()->escapeActions.back().view, &Popup());
}

}  // namespace
