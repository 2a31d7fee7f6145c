#pragma once
// Builders of the main scene's views: the stat tree, the popups and overlays, the settings, the
// tutorial with its first-run language choice and the rating popup. They run inside a scene build,
// create named objects under the main user-interface root (laid out on the 1280x720 reference
// screen) and set every field of the views they make before returning.
//
// Each full-screen view is drawn over what was built before it, so the order of the calls is the
// drawing order: menu buttons, stat tree, settings, rating popup, tutorial, then the popups.
#include "ui/setting_view.h"

class BattleView;
class EscapePopupView;
class LoadingView;
class LockView;
class NoticePopupView;
class PopupView;
class RatePopupView;
class SimplePopupView;
class StatTreeView;
class TutorialView;
struct StatTreeDataList;
namespace engine {
class GameObject;
}

// "StatTreeView": a row per row of `statTree` (with a button per option of that row), the reset
// button and the close button. Rows beyond twelve go to further pages with page buttons. With no
// table the view has no rows.
StatTreeView* BuildStatTreeView(engine::GameObject* mainUI, const StatTreeDataList* statTree);

struct PopupViews {
    PopupView* popupView = nullptr;
    NoticePopupView* noticePopupView = nullptr;
    SimplePopupView* simplePopupView = nullptr;
    EscapePopupView* escapePopupView = nullptr;
    LockView* lockView = nullptr;
    LoadingView* loadingView = nullptr;
};

// "PopupView" (item), "NoticePopupView", "SimplePopupView" (messages), "EscapePopupView" (exit
// confirmation), "LockView" and "LoadingView", in that drawing order.
PopupViews BuildPopups(engine::GameObject* mainUI);

// "SettingView": music and effects on/off, the three language buttons, the two web pages, the
// button that opens the rating popup, and the close button.
SettingView* BuildSettingView(engine::GameObject* mainUI, const WebPageSettings& webPages);

// "RatePopupView", with the root's children "ButtonOk" and "ButtonClose" (bound by the view).
RatePopupView* BuildRatePopup(engine::GameObject* mainUI);

// "TutorialView": the tutorial page ("RootView") and the first-run language choice
// ("LanguageView", drawn over it). Start-up's late start decides which of them show.
TutorialView* BuildTutorialView(engine::GameObject* mainUI);

struct MenuButtons {
    engine::GameObject* statTreeButton = nullptr;
    engine::GameObject* settingButton = nullptr;
    // On the stat tree button's corner; the battle view shows it while a choice is waiting.
    engine::GameObject* statNoticeIcon = nullptr;
};

// "StatTreeButton" (with "StatNoticeIcon" on its corner) and "SettingButton" at the top right, in
// the places the pause and continue buttons take during a battle. With `battleView` given, both
// join its placement-only objects (a choice reopens the battle view, so the tree must not open
// mid-battle) and the icon becomes its `statNoticeIconObj`.
// The views they open are the scene's StatTreeView and SettingView, built after them.
MenuButtons BuildMenuButtons(engine::GameObject* mainUI, BattleView* battleView);

struct MainViews {
    MenuButtons menu;
    StatTreeView* statTreeView = nullptr;
    SettingView* settingView = nullptr;
    RatePopupView* ratePopupView = nullptr;
    TutorialView* tutorialView = nullptr;
    PopupViews popups;
};

// All of the above in drawing order: menu buttons, stat tree, settings, rating popup, tutorial,
// popups. Call it after the rest of the main user interface so that these lie on top.
MainViews BuildMainViews(engine::GameObject* mainUI, const StatTreeDataList* statTree, const WebPageSettings& webPages,
                         BattleView* battleView);
