/*
 * Builds the object trees of the menu screens in code and wires them to their view components.
 * Small helpers place a box, dress it through ui_factory and give it a caption; the Build
 * functions combine them, store the created widgets in the view's fields and return the view
 * pointers. Each view is a full-screen object whose child "RootView" holds its main content.
 * Callbacks that capture a view belong to buttons beneath that view, while buttons that open
 * another view look it up when pressed. Creation order is also drawing order, so the sequence
 * inside the builders and in BuildMainViews decides what covers what.
 */
#include "ui/views_ui_builder.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/battle_view.h"
#include "data/stat_tree_data.h"
#include "engine/game_object.h"
#include "engine/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "stattree/stat_tree_list_view.h"
#include "stattree/stat_tree_view.h"
#include "ui/escape_popup_view.h"
#include "ui/loading_view.h"
#include "ui/lock_view.h"
#include "ui/notice_popup_view.h"
#include "ui/popup_view.h"
#include "ui/rate_popup_view.h"
#include "ui/simple_popup_view.h"
#include "ui/tutorial_view.h"
#include "ui/ui_factory.h"

using engine::Color;
using engine::GameObject;

namespace {

using ui_factory::ButtonStyle;
namespace skin = ui_factory::skin;

// The screen size that the literal coordinates below are written for. Only the trait view computes
// from these two; the other views spell out the centre as 640, 360 and would not follow a change
// here.
constexpr float kScreenW = 1280, kScreenH = 720;

// A box centred at (cx, cy) in its parent's rectangle, measured from the parent's lower-left corner.
GameObject* Box(const std::string& name, GameObject* parent, float cx, float cy, float w, float h) {
    GameObject* obj = GameObject::Create(name, parent);
    auto* rt = obj->AddComponent<engine::RectTransform>();
    // With both anchors on one point, sizeDelta is the plain size and anchoredPosition the centre.
    // A box at (640, 360) of 560 by 460 covers 360 to 920 across and 130 to 590 up.
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = {cx, cy};
    rt->sizeDelta = {w, h};
    return obj;
}

using ui_factory::AddImage;
using ui_factory::AddText;
using ui_factory::Stretched;

engine::Text* TextBox(const std::string& name, GameObject* parent, const std::string& text, float cx, float cy, float w,
                      float h, int fontSize, Color color = skin::kText) {
    return AddText(Box(name, parent, cx, cy, w, h), text, fontSize, color);
}

// A skinned button with a caption "Text" and, when given, a glyph of sprites/icons/ui/ beside
// it; clicking plays the button sound first.
engine::Button* ButtonBox(const std::string& name, GameObject* parent, const std::string& label, float cx, float cy,
                          float w, float h, std::function<void()> onClick, ButtonStyle style = ButtonStyle::Secondary,
                          const char* icon = nullptr, int fontSize = 30) {
    GameObject* obj = Box(name, parent, cx, cy, w, h);
    engine::Button* button = ui_factory::AddButton(obj, style, std::move(onClick), true);
    ui_factory::AddCaption(obj, "Text", label, fontSize, style, 4);
    // The glyph is 45% of the button's height, at most 40: a height of 60 gives 27, while 90 gives
    // 40.5 and is cut to 40. The caption has to exist by now, since AddButtonIcon finds it by its
    // name "Text" and shifts it to make room.
    if (icon) ui_factory::AddButtonIcon(obj, std::string("icons/ui/") + icon, std::min(40.0f, h * 0.45f), false);
    return button;
}

// The view object over the whole screen, with everything it shows under "RootView".
GameObject* ViewObject(const std::string& name, GameObject* mainUI, GameObject** root) {
    // Returns the outer object, which callers put the view component on, and hands the inner one
    // back through root, which must not be null.
    GameObject* obj = Stretched(name, mainUI);
    *root = Stretched("RootView", obj);
    return obj;
}

// A full-screen shade that also keeps touches off what lies under the view.
void Dim(GameObject* root, Color color = skin::kDim) { AddImage(Stretched("Dim", root), color); }

// A popup's panel centred at (cx, cy), with its shadow.
GameObject* Panel(GameObject* parent, float cx, float cy, float w, float h) {
    // Children of the returned panel are placed from the panel's own lower-left corner; callers
    // that go on adding to root keep screen coordinates. Either way they must be created after
    // this call to be drawn over the panel.
    GameObject* panel = Box("Panel", parent, cx, cy, w, h);
    ui_factory::AddPopupPanel(panel);
    return panel;
}

// A popup's title, gold: centred on (cx, cy), or with a glyph at its left and starting beside it;
// a faint rule beneath.
engine::Text* Title(GameObject* parent, const std::string& text, float cx, float cy, float w, const char* icon,
                    int fontSize = 40) {
    engine::Text* title = TextBox("Title", parent, text, cx, cy, w, 60, fontSize, skin::kTitleText);
    if (icon) {
        // The text gives up 64 on its left and keeps its right edge. For cx 480 and w 900 the row
        // starts at 30, the glyph covers 34 to 78, and the text is 836 wide around 512, which is
        // 94 to 930.
        const float left = cx - w * 0.5f;
        ui_factory::AddGlyph(Box("TitleIcon", parent, left + 26, cy, 44, 44), icon);
        auto* rt = title->gameObject()->GetComponent<engine::RectTransform>();
        rt->anchoredPosition = {cx + 32, cy};
        rt->sizeDelta = {w - 64, 60};
        title->alignment = engine::TextAnchor::MiddleLeft;
    }
    // The rule lies 8 below the title's 60 high box and is kept from taking touches.
    AddImage(Box("TitleRule", parent, cx, cy - 38, w, 2), {1, 1, 1, 0.1f})->raycastTarget = false;
    return title;
}

// AddButton puts the image on the same object as the button, so it is found there without
// searching children.
engine::Image* ImageOf(engine::Button* button) { return button->gameObject()->GetComponent<engine::Image>(); }

// ---- stat tree ----

// One column of six a page: rows keep the full width, so every option's text fits its button
// in every language.
constexpr int kRowsPerColumn = 6;
// The layout code below handles more columns too; raising this splits the row width and makes a
// page hold that many times six rows.
constexpr int kColumnsPerPage = 1;
// The area of the rows on the screen, 70 to 1210 across and 140 to 610 up, between the bottom
// buttons, whose tops reach 135, and the rule under the title at 626.
constexpr float kRowsLeft = 70, kRowsBottom = 140, kRowsWidth = 1140, kRowsHeight = 470;

// Lays out one row of the tree and hands its widgets to the StatTreeListView on it. Only the
// number of options is taken from data here, so the stage text and the captions are created empty.
StatTreeListView* BuildStatTreeRow(GameObject* parent, int index, const StatTreeData& data, float cx, float cy, float w,
                                   float h) {
    GameObject* rowObj = Box("Row" + std::to_string(index), parent, cx, cy, w, h);
    ui_factory::SkinCard(AddImage(rowObj, Color::White()));
    auto* row = rowObj->AddComponent<StatTreeListView>();

    // Rows at least 800 wide get a stage column of 180 and, further down, captions of size 24;
    // narrower ones get 130 and 20.
    float stageW = w >= 800 ? 180 : 130;
    row->stageNumText = TextBox("StageNumText", rowObj, "", stageW * 0.5f + 14, h * 0.5f, stageW - 34, h - 10, 24,
                                skin::kTitleText);

    size_t options = data.bonusStatDatas.size();
    float gap = 10;
    float buttonsW = w - stageW - 10;
    // Each button gives up one gap, half of it on either side. A row 1140 wide with two options
    // has buttonsW 950 and buttons of 465, centred at 427.5 and 902.5, so the last one ends 5
    // short of the row's edge. With no options the division is skipped and so is the loop.
    float buttonW = options ? (buttonsW - gap * static_cast<float>(options)) / static_cast<float>(options) : 0;
    for (size_t i = 0; i < options; ++i) {
        float bx = stageW + 10 + gap * 0.5f + (buttonW + gap) * static_cast<float>(i) + buttonW * 0.5f;
        // Options are numbered from 1 for the view although objects and vectors count from 0:
        // "StatButton0" calls ButtonClickStat(1).
        int32_t num = static_cast<int32_t>(i) + 1;
        // The row paints the options: yellow while one may be chosen, white the chosen, grey the rest.
        engine::Button* button = ButtonBox("StatButton" + std::to_string(i), rowObj, "", bx, h * 0.5f, buttonW, h - 10,
                                           [row, num] { row->ButtonClickStat(num); }, ButtonStyle::Toggle, nullptr,
                                           w >= 800 ? 24 : 20);
        // Images and captions are pushed in step, so index i of both vectors belongs to the same
        // option. Taking front() relies on ButtonBox adding a caption even for an empty label.
        row->statButtonsImage.push_back(ImageOf(button));
        row->statButtonsText.push_back(button->gameObject()->GetComponentsInChildren<engine::Text>(true).front());
    }

    // Over the buttons only, so the unlocking stage stays readable; taps still reach the buttons,
    // which ignore them while the row is locked. Its lock sits beside the stage.
    GameObject* blind = Box("Blind", rowObj, stageW + 10 + buttonsW * 0.5f, h * 0.5f, buttonsW, h);
    engine::Image* shade = AddImage(blind, {0.12f, 0.12f, 0.14f, 0.5f});
    ui_factory::SkinCard(shade);
    shade->raycastTarget = false;
    // Placed in the blind's coordinates, whose left edge lies stageW + 10 into the row, so the
    // negative x lands 24 from the row's own left edge. Being the blind's child, the lock shows
    // and hides with it.
    ui_factory::AddGlyph(Box("Lock", blind, -stageW - 10 + 24, h * 0.5f, 28, 28), "lock");
    row->blindObj = blind;
    return row;
}

}  // namespace

// Builds the whole tree view once from the list, split into pages of which one is active at a
// time. A null list is treated as an empty one and gives a single page without rows.
StatTreeView* BuildStatTreeView(GameObject* mainUI, const StatTreeDataList* statTree) {
    GameObject* root = nullptr;
    GameObject* obj = ViewObject("StatTreeView", mainUI, &root);
    auto* view = obj->AddComponent<StatTreeView>();
    Dim(root);
    Panel(root, kScreenW * 0.5f, kScreenH * 0.5f, 1200, 680);
    Title(root, "특성", kScreenW * 0.5f, 664, 1140, "traits");

    const std::vector<StatTreeData> noRows;
    // Binds to one of the two lists without copying; the reference is used only while building, so
    // the local empty list lives long enough.
    const std::vector<StatTreeData>& rows = statTree ? statTree->lists : noRows;
    int count = static_cast<int>(rows.size());
    int columns = count > kRowsPerColumn ? kColumnsPerPage : 1;
    int perPage = kRowsPerColumn * columns;
    // Rounds up, with at least one page: 14 rows at 6 a page give (14 + 5) / 6 = 3.
    int pages = std::max(1, (count + perPage - 1) / perPage);
    int rowsPerColumn = std::min(kRowsPerColumn, std::max(1, (std::min(count, perPage) + columns - 1) / columns));
    float columnGap = 20;
    float rowW = (kRowsWidth - columnGap * static_cast<float>(columns - 1)) / static_cast<float>(columns);
    // Few rows do not stretch to fill the area: 4 rows would get 117.5 each and are held to 85,
    // while 6 rows get 470 / 6, about 78.3.
    float slotH = std::min(85.0f, kRowsHeight / static_cast<float>(rowsPerColumn));

    // Shared ownership, because the page buttons' callbacks use the list long after this function
    // has returned.
    auto pageObjs = std::make_shared<std::vector<GameObject*>>();
    for (int p = 0; p < pages; ++p) {
        GameObject* page = Stretched("Page" + std::to_string(p), root);
        pageObjs->push_back(page);
        if (p > 0) page->SetActive(false);
    }
    for (int i = 0; i < count; ++i) {
        int onPage = i % perPage;
        int column = onPage / kRowsPerColumn;
        int line = onPage % kRowsPerColumn;
        float cx = kRowsLeft + (rowW + columnGap) * static_cast<float>(column) + rowW * 0.5f;
        float cy = kRowsBottom + kRowsHeight - slotH * (static_cast<float>(line) + 0.5f);
        // Rows are added in the order of the list, across pages, so the index here equals the
        // index in the data. Taking 8 off the slot's height leaves the space between neighbouring
        // rows.
        view->statTreeListViews.push_back(
            BuildStatTreeRow((*pageObjs)[static_cast<size_t>(i / perPage)], i, rows[static_cast<size_t>(i)], cx, cy,
                             rowW, slotH - 8));
    }

    if (pages > 1) {
        engine::Text* pageText = TextBox("PageText", root, "1 / " + std::to_string(pages), 230, 90, 100, 80, 28);
        // Both page buttons hold their own copy of turn, so the current page sits behind a shared
        // pointer; a plain int captured by value would let each button count for itself.
        auto current = std::make_shared<int>(0);
        // Wraps at both ends. Adding pages before the remainder keeps it from going negative: with
        // 3 pages, stepping back from 0 gives (0 - 1 + 3) % 3 = 2, and stepping on from 2 gives 0.
        // The old page is hidden before the index changes.
        auto turn = [pageObjs, current, pageText, pages](int step) {
            (*pageObjs)[static_cast<size_t>(*current)]->SetActive(false);
            *current = (*current + step + pages) % pages;
            (*pageObjs)[static_cast<size_t>(*current)]->SetActive(true);
            pageText->text = std::to_string(*current + 1) + " / " + std::to_string(pages);
        };
        ButtonBox("PrevPageButton", root, "<", 120, 90, 100, 90, [turn] { turn(-1); });
        ButtonBox("NextPageButton", root, ">", 340, 90, 100, 90, [turn] { turn(1); });
    }

    engine::Button* reset = ButtonBox("ResetButton", root, "특성 초기화", 640, 90, 320, 90,
                                      [view] { view->ButtonResetStatTree(); }, ButtonStyle::Danger, "retry");
    // Depends on ButtonBox naming its caption "Text"; the result is used unchecked, so the two
    // names must change together.
    view->statResetText = reset->gameObject()->Find("Text")->GetComponent<engine::Text>();
    ButtonBox("CloseButton", root, "닫기", 1090, 90, 200, 90, [view] { view->Close(); }, ButtonStyle::Primary, "close");
    return view;
}

// Builds the popups in the order they cover each other: messages lie over the item popup and the
// notice, the exit question over those, then the lock and at last the loading cover. The one root
// variable is overwritten by each ViewObject call, so callbacks capture the view and never root.
PopupViews BuildPopups(GameObject* mainUI) {
    PopupViews out;
    GameObject* root = nullptr;

    // Item popup: name, icon and count, with its opening clip on the root.
    {
        auto* view = ViewObject("PopupView", mainUI, &root)->AddComponent<PopupView>();
        root->AddComponent<engine::Animation>()->AddClip("popup", 0.25f);
        Dim(root);
        GameObject* panel = Panel(root, 640, 360, 560, 460);
        // From here on positions are the panel's own, 560 by 460, with 280 as its middle.
        view->displayText = TextBox("DisplayText", panel, "", 280, 400, 500, 70, 34, skin::kTitleText);
        ui_factory::AddInset(Box("IconBack", panel, 280, 270, 170, 170));
        view->iconImage = AddImage(Box("IconImage", panel, 280, 270, 150, 150), Color::White());
        view->iconImage->preserveAspect = true;
        view->countText = TextBox("CountText", panel, "", 280, 150, 300, 50, 32);
        ButtonBox("CloseButton", panel, "확인", 280, 65, 240, 90, [view] { view->Close(); }, ButtonStyle::Primary, "ok");
        out.popupView = view;
    }
    // One-line notice; tapping it closes it.
    {
        // No Dim is made for this one, so the screen around the notice stays unshaded.
        auto* view = ViewObject("NoticePopupView", mainUI, &root)->AddComponent<NoticePopupView>();
        GameObject* shadowed = Box("Notice", root, 640, 560, 900, 110);
        ui_factory::AddPopupPanel(shadowed)->raycastTarget = false;
        engine::Button* notice =
            ButtonBox("NoticeButton", root, "", 640, 560, 900, 110, [view] { view->Close(); }, ButtonStyle::Secondary);
        // The panel beneath is the face; the button only takes the tap.
        ImageOf(notice)->color = Color::Clear();
        view->buttonImage = ImageOf(notice);
        view->displayText = notice->gameObject()->GetComponentsInChildren<engine::Text>(true).front();
        view->positiveTextColor = skin::kGoodText;
        view->negativeTextColor = skin::kBadText;
        out.noticePopupView = view;
    }
    // Messages: with an icon the text sits above it, without one it is centred. Everything sits
    // directly under the root, where scripts look for "RootView/CloseButton".
    {
        auto* view = ViewObject("SimplePopupView", mainUI, &root)->AddComponent<SimplePopupView>();
        Dim(root);
        Panel(root, 640, 360, 760, 440);
        view->topText = TextBox("TopText", root, "", 640, 510, 700, 90, 30, skin::kTitleText);
        view->centerImageBack = ui_factory::AddInset(Box("CenterImageBack", root, 640, 375, 160, 160));
        view->centerImage = AddImage(Box("CenterImage", root, 640, 375, 140, 140), Color::White());
        view->centerImage->preserveAspect = true;
        // This box spans 265 to 535 and lies across the icon's place at 295 to 455. The two belong
        // to different messages: a plain one uses this text, one with an icon uses topText.
        view->centerText = TextBox("CenterText", root, "", 640, 400, 700, 270, 32);
        ButtonBox("CloseButton", root, "확인", 640, 210, 260, 90, [view] { view->Close(); }, ButtonStyle::Primary, "ok");
        out.simplePopupView = view;
    }
    // Exit confirmation: staying is the safe choice, so it is the gold one.
    {
        auto* view = ViewObject("EscapePopupView", mainUI, &root)->AddComponent<EscapePopupView>();
        Dim(root);
        Panel(root, 640, 360, 660, 360);
        ui_factory::AddGlyph(Box("Icon", root, 640, 470, 64, 64), "quit");
        TextBox("Message", root, "게임을 종료하시겠습니까?", 640, 385, 600, 80, 34);
        ButtonBox("ExitButton", root, "종료", 490, 255, 260, 96, [view] { view->ButtonExitApp(); }, ButtonStyle::Danger,
                  "quit");
        ButtonBox("CancelButton", root, "취소", 790, 255, 260, 96, [view] { view->Close(); }, ButtonStyle::Primary,
                  "close");
        out.escapePopupView = view;
    }
    // Blocks the whole screen with a centred text; nothing of its own closes it.
    {
        auto* view = ViewObject("LockView", mainUI, &root)->AddComponent<LockView>();
        Dim(root, {0.02f, 0.03f, 0.05f, 0.72f});
        Panel(root, 640, 360, 800, 200);
        ui_factory::AddGlyph(Box("Icon", root, 300, 360, 56, 56), "lock");
        // Centred at 680 and not at the panel's 640 to clear the lock glyph: the glyph ends at
        // 328, the text runs from 350 to 1010, and the panel ends at 1040.
        view->centerText = TextBox("CenterText", root, "", 680, 360, 660, 170, 36);
        out.lockView = view;
    }
    // Fade cover, topmost.
    {
        auto* view = ViewObject("LoadingView", mainUI, &root)->AddComponent<LoadingView>();
        AddImage(Stretched("Cover", root), {0.05f, 0.06f, 0.08f, 1});
        auto* ani = root->AddComponent<engine::Animation>();
        // The clip names are read from the view's own fields, so the names registered here cannot
        // drift from those the view holds.
        ani->AddClip(view->fadeInAniName, 0.3f);
        ani->AddClip(view->fadeOutName, 0.3f);
        view->ani = ani;
        out.loadingView = view;
    }
    return out;
}

// Builds the settings panel out of rows of choices. The local lambdas capture by reference only
// where they run during the build; whatever a button keeps is captured by value.
SettingView* BuildSettingView(GameObject* mainUI, const WebPageSettings& webPages) {
    GameObject* root = nullptr;
    auto* view = ViewObject("SettingView", mainUI, &root)->AddComponent<SettingView>();
    view->webPages = webPages;
    Dim(root);
    GameObject* panel = Panel(root, 640, 360, 960, 700);
    // Panel coordinates: 960 x 700.
    Title(panel, "설정", 480, 654, 900, "settings");

    // A row: its glyph and name on the left, its choices on the right.
    auto row = [&](const std::string& name, const std::string& label, float y, const char* icon) {
        // Each row is a box 920 wide starting at 20 in the panel, and its contents are placed in
        // the row's coordinates, not the panel's.
        GameObject* r = Box(name, panel, 480, y, 920, 90);
        ui_factory::AddGlyph(Box("Icon", r, 44, 45, 40, 40), icon);
        engine::Text* text = TextBox("Label", r, label, 184, 45, 224, 80, 30);
        text->alignment = engine::TextAnchor::MiddleLeft;
        return r;
    };
    // The view paints the current choice white and the other grey.
    auto choice = [](const std::string& name, GameObject* r, const std::string& label, float x,
                     std::function<void()> onClick) {
        // Hands back the image because that is what the view repaints. At a width of 190 the
        // places 404, 604 and 804 leave gaps of 10, and the third ends at 899 within the row's
        // 920.
        return ImageOf(ButtonBox(name, r, label, x, 45, 190, 80, std::move(onClick), ButtonStyle::Toggle));
    };
    auto onOffRow = [&](const std::string& name, const std::string& label, float y, const char* icon,
                        std::function<void(bool)> set, std::vector<engine::Image*>& images) {
        GameObject* r = row(name, label, y, icon);
        // On is pushed before Off, so index 0 of the vector is On and index 1 is Off. Each
        // callback keeps its own copy of set, since the parameter is gone once the row is built.
        images.push_back(choice("OnButton", r, "ON", 404, [set] { set(true); }));
        images.push_back(choice("OffButton", r, "OFF", 604, [set] { set(false); }));
    };
    onOffRow("BgmRow", "배경음", 560, "music", [view](bool on) { view->ButtonBgmOnOff(on); }, view->bgmOnOffButtons);
    onOffRow("SoundFxRow", "효과음", 470, "effects", [view](bool on) { view->ButtonSoundFxOnOff(on); },
             view->soundFxOnOffButtons);
    // The flag: the camera keeps to the front.
    onOffRow("CameraFollowRow", "카메라 따라가기", 380, "flag", [view](bool on) { view->ButtonCameraFollowOnOff(on); },
             view->cameraFollowOnOffButtons);

    GameObject* languages = row("LanguageRow", "언어", 290, "language");
    auto language = [&](const std::string& name, const std::string& label, float x, int32_t code) {
        return choice(name, languages, label, x, [view, code] { view->ButtonLanguage(code); });
    };
    // The vector holds images without their language codes, so this order, Korean, English,
    // Japanese, has to stay in step with how the view reads it.
    view->languageButtons.push_back(language("KoreanButton", "한국어", 404, language_code::kKorean));
    view->languageButtons.push_back(language("EnglishButton", "English", 604, language_code::kEnglish));
    view->languageButtons.push_back(language("JapaneseButton", "日本語", 804, language_code::kJapanese));

    AddImage(Box("Rule", panel, 480, 226, 900, 2), {1, 1, 1, 0.1f})->raycastTarget = false;
    // The three buttons share one line with gaps of 10: 35 to 315, 325 to 635 and 645 to 925. The
    // middle one is wider for its longer caption.
    ButtonBox("TermsofUseButton", panel, "이용약관", 175, 165, 280, 80, [view] { view->ButtonTermsofUse(); },
              ButtonStyle::Secondary, "terms", 26);
    ButtonBox("PrivacyPolicyButton", panel, "개인정보처리방침", 480, 165, 310, 80,
              [view] { view->ButtonPrivacyPolicy(); }, ButtonStyle::Secondary, "privacy", 26);
    ButtonBox("RateButton", panel, "평가하기", 785, 165, 280, 80, [] {
        // Looked up when pressed, because BuildMainViews creates the rating popup after this view;
        // with none present the press does nothing more.
        if (RatePopupView* rate = RatePopupView::Inst()) rate->Open();
    }, ButtonStyle::Secondary, "rate", 26);
    ButtonBox("CloseButton", panel, "닫기", 480, 58, 260, 80, [view] { view->Close(); }, ButtonStyle::Primary, "close");
    return view;
}

RatePopupView* BuildRatePopup(GameObject* mainUI) {
    GameObject* root = nullptr;
    auto* view = ViewObject("RatePopupView", mainUI, &root)->AddComponent<RatePopupView>();
    Dim(root);
    Panel(root, 640, 360, 700, 400);
    ui_factory::AddGlyph(Box("Icon", root, 640, 492, 64, 64), "rate");
    TextBox("Message", root, "게임이 마음에 드셨나요?\n평가를 남겨주세요!", 640, 395, 640, 110, 32);
    // The view binds these two by name.
    ButtonBox("ButtonOk", root, "평가하기", 490, 250, 260, 96, {}, ButtonStyle::Primary, "rate");
    // Like the button above, it gets an empty action here, so its name is what ties it to its
    // behaviour; renaming the object would leave it without one.
    ButtonBox("ButtonClose", root, "닫기", 790, 250, 260, 96, {}, ButtonStyle::Secondary, "close");
    return view;
}

// Makes two full-screen layers under one view: the steps in "RootView" and the language choice in
// "LanguageView", which is created later and so lies on top. Both are left active here, and the
// view receives both pointers.
TutorialView* BuildTutorialView(GameObject* mainUI) {
    GameObject* obj = Stretched("TutorialView", mainUI);
    auto* view = obj->AddComponent<TutorialView>();

    GameObject* root = Stretched("RootView", obj);
    Dim(root, {0.02f, 0.03f, 0.05f, 0.75f});
    GameObject* panel = Panel(root, 640, 360, 1040, 620);
    Title(panel, "게임 방법", 520, 566, 980, nullptr, 42);
    const char* steps[] = {
        "1. 아래 목록에서 병사를 고르고 왼쪽 배치 구역을 눌러 배치하세요.",
        "2. 식량이 허락하는 만큼 병사를 배치할 수 있습니다.",
        "3. 전투 시작을 누르면 전투가 저절로 진행됩니다.",
        "4. 스테이지를 클리어하면 새로운 병사와 특성이 열립니다.",
    };
    // Goes with steps index by index; the loop's bound of 4 is written out, so a new step needs an
    // entry in both arrays and a larger bound.
    const char* icons[] = {"place", "flag", "play", "traits"};
    for (int i = 0; i < 4; ++i) {
        // Centres fall at 460, 376, 292 and 208. With backs 72 high that leaves 12 between steps,
        // and the last one ends at 172, above the button's top at 120.
        float y = 460 - 84 * static_cast<float>(i);
        engine::Image* well = AddImage(Box("StepBack" + std::to_string(i + 1), panel, 520, y, 980, 72), Color::White());
        ui_factory::SkinCard(well);
        well->raycastTarget = false;
        ui_factory::AddGlyph(Box("StepIcon" + std::to_string(i + 1), panel, 66, y, 40, 40), icons[i]);
        engine::Text* line = TextBox("Step" + std::to_string(i + 1), panel, steps[i], 555, y, 870, 66, 28);
        line->alignment = engine::TextAnchor::MiddleLeft;
    }
    ButtonBox("CloseButton", panel, "시작하기", 520, 70, 320, 100, [view] { view->ButtonCloseView(); },
              ButtonStyle::Primary, "play", 34);
    view->rootView = root;

    GameObject* languageView = Stretched("LanguageView", obj);
    // A heavier shade than the 0.75 of the steps layer, which lies beneath and would otherwise
    // show through more.
    Dim(languageView, {0.02f, 0.03f, 0.05f, 0.88f});
    GameObject* choice = Panel(languageView, 640, 360, 1040, 420);
    // Read before any language is chosen, so it is written in all three.
    Title(choice, "언어 / Language / 言語", 520, 344, 960, "language");
    auto language = [&](const std::string& name, const std::string& label, float x, int32_t code) {
        // Uses the Secondary style and not Toggle as in the settings, since here no current choice
        // has to be painted. The code is captured by value because the parameter is gone by the
        // time of the press.
        ButtonBox(name, choice, label, x, 160, 300, 130, [view, code] { view->ButtonLanguage(code); },
                  ButtonStyle::Secondary, nullptr, 38);
    };
    language("KoreanButton", "한국어", 180, language_code::kKorean);
    language("EnglishButton", "English", 520, language_code::kEnglish);
    language("JapaneseButton", "日本語", 860, language_code::kJapanese);
    view->languageView = languageView;
    return view;
}

// Builds the trait and settings buttons directly on mainUI. battleView may be null: the buttons
// are then made and returned all the same, but are not registered with a battle.
MenuButtons BuildMenuButtons(GameObject* mainUI, BattleView* battleView) {
    MenuButtons out;
    // At the right of the top bar, where the pause controls sit during a battle: these two show
    // while placing only.
    engine::Button* statTree = ButtonBox("StatTreeButton", mainUI, "특성", 1195, 680, 150, 60, [] {
        // This button is created before the tree view exists, so the view is looked up at the
        // press and not captured.
        if (StatTreeView* tree = StatTreeView::Inst()) tree->Open();
    }, ButtonStyle::Secondary, nullptr, 26);
    out.statTreeButton = statTree->gameObject();
    // Added separately at a fixed size of 28; ButtonBox would have derived 27 from the height of
    // 60.
    ui_factory::AddButtonIcon(out.statTreeButton, "icons/ui/traits", 28, false);
    // The badge covers 122 to 154 across and 32 to 64 up on a button of 150 by 60, so it sticks
    // out by 4 at the upper right corner. It takes no touches, which leaves that corner to the
    // button.
    GameObject* icon = Box("StatNoticeIcon", out.statTreeButton, 138, 48, 32, 32);
    engine::Image* badge = AddImage(icon, Color::White());
    badge->raycastTarget = false;
    badge->sprite = "icons/ui/notice";  // a red disc with an exclamation mark
    // Hidden from the start; the battle view, if there is one, receives the pointer below.
    icon->SetActive(false);
    out.statNoticeIcon = icon;
    // Sits left of the trait button with a gap of 8: this one covers 962 to 1112, the other 1120
    // to 1270.
    out.settingButton = ButtonBox("SettingButton", mainUI, "설정", 1037, 680, 150, 60, [] {
                            if (SettingView* setting = SettingView::Inst()) setting->Open();
                        }, ButtonStyle::Secondary, nullptr, 26)->gameObject();
    ui_factory::AddButtonIcon(out.settingButton, "icons/ui/settings", 28, false);
    if (battleView) {
        battleView->openedWhenPlacingObjs.push_back(out.statTreeButton);
        battleView->openedWhenPlacingObjs.push_back(out.settingButton);
        battleView->statNoticeIconObj = icon;
    }
    return out;
}

// Creates everything on mainUI from the bottom layer up. The menu buttons come first so that views
// cover them, the rating popup follows the settings it is opened from, and the popups come last
// because their loading cover has to lie over all the rest.
MainViews BuildMainViews(GameObject* mainUI, const StatTreeDataList* statTree, const WebPageSettings& webPages,
                         BattleView* battleView) {
    MainViews out;
    out.menu = BuildMenuButtons(mainUI, battleView);
    out.statTreeView = BuildStatTreeView(mainUI, statTree);
    out.settingView = BuildSettingView(mainUI, webPages);
    out.ratePopupView = BuildRatePopup(mainUI);
    out.tutorialView = BuildTutorialView(mainUI);
    out.popups = BuildPopups(mainUI);
    return out;
}
