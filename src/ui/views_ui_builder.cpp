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

constexpr float kScreenW = 1280, kScreenH = 720;

const Color kDim{0, 0, 0, 0.6f};
const Color kPanel{0.1f, 0.12f, 0.16f, 0.95f};
const Color kRowBack{0.18f, 0.2f, 0.26f, 1};
const Color kButton{0.25f, 0.32f, 0.45f, 1};
const Color kBlind{0, 0, 0, 0.55f};

// A box centred at (cx, cy) in its parent's rectangle, measured from the parent's lower-left corner.
GameObject* Box(const std::string& name, GameObject* parent, float cx, float cy, float w, float h) {
    GameObject* obj = GameObject::Create(name, parent);
    auto* rt = obj->AddComponent<engine::RectTransform>();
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
                      float h, int fontSize) {
    return AddText(Box(name, parent, cx, cy, w, h), text, fontSize);
}

// A plain button with a caption "Text"; clicking plays the button sound first.
engine::Button* ButtonBox(const std::string& name, GameObject* parent, const std::string& label, float cx, float cy,
                          float w, float h, std::function<void()> onClick, Color color = kButton,
                          Color textColor = Color::White(), int fontSize = 30) {
    GameObject* obj = Box(name, parent, cx, cy, w, h);
    engine::Button* button = ui_factory::AddButton(obj, color, std::move(onClick), true);
    ui_factory::AddCaption(obj, "Text", label, fontSize, textColor);
    return button;
}

// The view object over the whole screen, with everything it shows under "RootView".
GameObject* ViewObject(const std::string& name, GameObject* mainUI, GameObject** root) {
    GameObject* obj = Stretched(name, mainUI);
    *root = Stretched("RootView", obj);
    return obj;
}

// A full-screen shade that also keeps touches off what lies under the view.
void Dim(GameObject* root, Color color = kDim) { AddImage(Stretched("Dim", root), color); }

engine::Image* ImageOf(engine::Button* button) { return button->gameObject()->GetComponent<engine::Image>(); }

// ---- stat tree ----

constexpr int kRowsPerColumn = 6;
constexpr int kColumnsPerPage = 2;
constexpr float kRowsLeft = 70, kRowsBottom = 160, kRowsWidth = 1140, kRowsHeight = 510;

StatTreeListView* BuildStatTreeRow(GameObject* parent, int index, const StatTreeData& data, float cx, float cy, float w,
                                   float h) {
    GameObject* rowObj = Box("Row" + std::to_string(index), parent, cx, cy, w, h);
    AddImage(rowObj, kRowBack);
    auto* row = rowObj->AddComponent<StatTreeListView>();

    float stageW = w >= 800 ? 180 : 120;
    row->stageNumText = TextBox("StageNumText", rowObj, "", stageW * 0.5f + 5, h * 0.5f, stageW, h - 10, 24);

    size_t options = data.bonusStatDatas.size();
    float gap = 10;
    float buttonsW = w - stageW - 10;
    float buttonW = options ? (buttonsW - gap * static_cast<float>(options)) / static_cast<float>(options) : 0;
    for (size_t i = 0; i < options; ++i) {
        float bx = stageW + 10 + gap * 0.5f + (buttonW + gap) * static_cast<float>(i) + buttonW * 0.5f;
        int32_t num = static_cast<int32_t>(i) + 1;
        engine::Button* button = ButtonBox("StatButton" + std::to_string(i), rowObj, "", bx, h * 0.5f, buttonW, h - 12,
                                           [row, num] { row->ButtonClickStat(num); }, Color::Yellow(), Color::Black(),
                                           w >= 800 ? 24 : 20);
        row->statButtonsImage.push_back(ImageOf(button));
        row->statButtonsText.push_back(button->gameObject()->GetComponentsInChildren<engine::Text>(true).front());
    }

    // Over the buttons only, so the unlocking stage stays readable; taps still reach the buttons,
    // which ignore them while the row is locked.
    GameObject* blind = Box("Blind", rowObj, stageW + 10 + buttonsW * 0.5f, h * 0.5f, buttonsW, h);
    AddImage(blind, kBlind)->raycastTarget = false;
    row->blindObj = blind;
    return row;
}

}  // namespace

StatTreeView* BuildStatTreeView(GameObject* mainUI, const StatTreeDataList* statTree) {
    GameObject* root = nullptr;
    GameObject* obj = ViewObject("StatTreeView", mainUI, &root);
    auto* view = obj->AddComponent<StatTreeView>();
    Dim(root);
    ui_factory::AddPanel(Box("Panel", root, kScreenW * 0.5f, kScreenH * 0.5f, 1200, 680), 0.97f);

    const std::vector<StatTreeData> noRows;
    const std::vector<StatTreeData>& rows = statTree ? statTree->lists : noRows;
    int count = static_cast<int>(rows.size());
    int columns = count > kRowsPerColumn ? kColumnsPerPage : 1;
    int perPage = kRowsPerColumn * columns;
    int pages = std::max(1, (count + perPage - 1) / perPage);
    int rowsPerColumn = std::min(kRowsPerColumn, std::max(1, (std::min(count, perPage) + columns - 1) / columns));
    float columnGap = 20;
    float rowW = (kRowsWidth - columnGap * static_cast<float>(columns - 1)) / static_cast<float>(columns);
    float slotH = std::min(85.0f, kRowsHeight / static_cast<float>(rowsPerColumn));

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
        view->statTreeListViews.push_back(
            BuildStatTreeRow((*pageObjs)[static_cast<size_t>(i / perPage)], i, rows[static_cast<size_t>(i)], cx, cy,
                             rowW, slotH - 10));
    }

    if (pages > 1) {
        engine::Text* pageText = TextBox("PageText", root, "1 / " + std::to_string(pages), 230, 90, 100, 80, 28);
        auto current = std::make_shared<int>(0);
        auto turn = [pageObjs, current, pageText, pages](int step) {
            (*pageObjs)[static_cast<size_t>(*current)]->SetActive(false);
            *current = (*current + step + pages) % pages;
            (*pageObjs)[static_cast<size_t>(*current)]->SetActive(true);
            pageText->text = std::to_string(*current + 1) + " / " + std::to_string(pages);
        };
        ButtonBox("PrevPageButton", root, "<", 120, 90, 100, 90, [turn] { turn(-1); });
        ButtonBox("NextPageButton", root, ">", 340, 90, 100, 90, [turn] { turn(1); });
    }

    engine::Button* reset =
        ButtonBox("ResetButton", root, "특성 초기화", 640, 90, 320, 90, [view] { view->ButtonResetStatTree(); });
    view->statResetText = reset->gameObject()->GetComponentsInChildren<engine::Text>(true).front();
    ButtonBox("CloseButton", root, "X", 1140, 90, 120, 90, [view] { view->Close(); });
    return view;
}

PopupViews BuildPopups(GameObject* mainUI) {
    PopupViews out;
    GameObject* root = nullptr;

    // Item popup: name, icon and count, with its opening clip on the root.
    {
        auto* view = ViewObject("PopupView", mainUI, &root)->AddComponent<PopupView>();
        root->AddComponent<engine::Animation>()->AddClip("popup", 0.25f);
        Dim(root);
        GameObject* panel = Box("Panel", root, 640, 360, 560, 460);
        ui_factory::AddPanel(panel, 0.97f);
        view->displayText = TextBox("DisplayText", panel, "", 280, 400, 520, 70, 34);
        AddImage(Box("IconBack", panel, 280, 270, 170, 170), {1, 1, 1, 0.2f});
        view->iconImage = AddImage(Box("IconImage", panel, 280, 270, 150, 150), Color::White());
        view->countText = TextBox("CountText", panel, "", 280, 150, 300, 50, 32);
        ButtonBox("CloseButton", panel, "확인", 280, 65, 240, 90, [view] { view->Close(); });
        out.popupView = view;
    }
    // One-line notice; tapping it closes it.
    {
        auto* view = ViewObject("NoticePopupView", mainUI, &root)->AddComponent<NoticePopupView>();
        engine::Button* notice =
            ButtonBox("NoticeButton", root, "", 640, 560, 900, 110, [view] { view->Close(); }, kPanel);
        view->buttonImage = ImageOf(notice);
        view->displayText = notice->gameObject()->GetComponentsInChildren<engine::Text>(true).front();
        view->positiveTextColor = {0.55f, 1, 0.55f, 1};
        view->negativeTextColor = {1, 0.4f, 0.35f, 1};
        out.noticePopupView = view;
    }
    // Messages: with an icon the text sits above it, without one it is centred. Everything sits
    // directly under the root, where scripts look for "RootView/CloseButton".
    {
        auto* view = ViewObject("SimplePopupView", mainUI, &root)->AddComponent<SimplePopupView>();
        Dim(root, {0, 0, 0, 0.5f});
        ui_factory::AddPanel(Box("Panel", root, 640, 360, 760, 440), 0.97f);
        view->topText = TextBox("TopText", root, "", 640, 510, 720, 90, 30);
        view->centerImageBack = AddImage(Box("CenterImageBack", root, 640, 375, 160, 160), {1, 1, 1, 0.2f});
        view->centerImage = AddImage(Box("CenterImage", root, 640, 375, 140, 140), Color::White());
        view->centerText = TextBox("CenterText", root, "", 640, 400, 720, 270, 32);
        ButtonBox("CloseButton", root, "확인", 640, 210, 260, 90, [view] { view->Close(); });
        out.simplePopupView = view;
    }
    // Exit confirmation.
    {
        auto* view = ViewObject("EscapePopupView", mainUI, &root)->AddComponent<EscapePopupView>();
        Dim(root, {0, 0, 0, 0.5f});
        ui_factory::AddPanel(Box("Panel", root, 640, 360, 660, 360), 0.97f);
        TextBox("Message", root, "게임을 종료하시겠습니까?", 640, 430, 620, 100, 34);
        ButtonBox("ExitButton", root, "종료", 490, 260, 260, 100, [view] { view->ButtonExitApp(); });
        ButtonBox("CancelButton", root, "취소", 790, 260, 260, 100, [view] { view->Close(); });
        out.escapePopupView = view;
    }
    // Blocks the whole screen with a centred text; nothing of its own closes it.
    {
        auto* view = ViewObject("LockView", mainUI, &root)->AddComponent<LockView>();
        Dim(root, {0, 0, 0, 0.7f});
        view->centerText = TextBox("CenterText", root, "", 640, 360, 1000, 200, 40);
        out.lockView = view;
    }
    // Fade cover, topmost.
    {
        auto* view = ViewObject("LoadingView", mainUI, &root)->AddComponent<LoadingView>();
        AddImage(Stretched("Cover", root), Color::Black());
        auto* ani = root->AddComponent<engine::Animation>();
        ani->AddClip(view->fadeInAniName, 0.3f);
        ani->AddClip(view->fadeOutName, 0.3f);
        view->ani = ani;
        out.loadingView = view;
    }
    return out;
}

SettingView* BuildSettingView(GameObject* mainUI, const WebPageSettings& webPages) {
    GameObject* root = nullptr;
    auto* view = ViewObject("SettingView", mainUI, &root)->AddComponent<SettingView>();
    view->webPages = webPages;
    Dim(root);
    GameObject* panel = Box("Panel", root, 640, 360, 960, 620);
    ui_factory::AddPanel(panel, 0.97f);
    // Panel coordinates: 960 x 620.
    TextBox("Title", panel, "설정", 480, 570, 400, 60, 40);

    auto onOffRow = [&](const std::string& name, const std::string& label, float y, std::function<void(bool)> set,
                        std::vector<engine::Image*>& images) {
        GameObject* row = Box(name, panel, 480, y, 920, 90);
        TextBox("Label", row, label, 120, 45, 220, 80, 30);
        images.push_back(ImageOf(ButtonBox("OnButton", row, "ON", 340, 45, 200, 86, [set] { set(true); },
                                           Color::White(), Color::Black())));
        images.push_back(ImageOf(ButtonBox("OffButton", row, "OFF", 560, 45, 200, 86, [set] { set(false); },
                                           Color::White(), Color::Black())));
    };
    onOffRow("BgmRow", "배경음", 470, [view](bool on) { view->ButtonBgmOnOff(on); }, view->bgmOnOffButtons);
    onOffRow("SoundFxRow", "효과음", 370, [view](bool on) { view->ButtonSoundFxOnOff(on); }, view->soundFxOnOffButtons);

    GameObject* languages = Box("LanguageRow", panel, 480, 270, 920, 90);
    TextBox("Label", languages, "언어", 120, 45, 220, 80, 30);
    auto language = [&](const std::string& name, const std::string& label, float x, int32_t code) {
        return ButtonBox(name, languages, label, x, 45, 200, 86, [view, code] { view->ButtonLanguage(code); },
                         Color::White(), Color::Black());
    };
    view->languageButtons.push_back(ImageOf(language("KoreanButton", "한국어", 340, language_code::kKorean)));
    view->languageButtons.push_back(ImageOf(language("EnglishButton", "English", 560, language_code::kEnglish)));
    view->languageButtons.push_back(ImageOf(language("JapaneseButton", "日本語", 780, language_code::kJapanese)));

    ButtonBox("TermsofUseButton", panel, "이용약관", 170, 160, 280, 86, [view] { view->ButtonTermsofUse(); });
    ButtonBox("PrivacyPolicyButton", panel, "개인정보처리방침", 480, 160, 300, 86,
              [view] { view->ButtonPrivacyPolicy(); });
    ButtonBox("RateButton", panel, "평가하기", 790, 160, 280, 86, [] {
        if (RatePopupView* rate = RatePopupView::Inst()) rate->Open();
    });
    ButtonBox("CloseButton", panel, "닫기", 480, 55, 260, 80, [view] { view->Close(); });
    return view;
}

RatePopupView* BuildRatePopup(GameObject* mainUI) {
    GameObject* root = nullptr;
    auto* view = ViewObject("RatePopupView", mainUI, &root)->AddComponent<RatePopupView>();
    Dim(root);
    ui_factory::AddPanel(Box("Panel", root, 640, 360, 700, 380), 0.97f);
    TextBox("Message", root, "게임이 마음에 드셨나요?\n평가를 남겨주세요!", 640, 430, 640, 160, 34);
    // The view binds these two by name.
    ButtonBox("ButtonOk", root, "평가하기", 490, 260, 260, 100, {});
    ButtonBox("ButtonClose", root, "닫기", 790, 260, 260, 100, {});
    return view;
}

TutorialView* BuildTutorialView(GameObject* mainUI) {
    GameObject* obj = Stretched("TutorialView", mainUI);
    auto* view = obj->AddComponent<TutorialView>();

    GameObject* root = Stretched("RootView", obj);
    Dim(root, {0, 0, 0, 0.75f});
    GameObject* panel = Box("Panel", root, 640, 360, 1040, 620);
    ui_factory::AddPanel(panel, 0.97f);
    TextBox("Title", panel, "게임 방법", 520, 560, 600, 70, 42);
    const char* steps[] = {
        "1. 아래 목록에서 병사를 고르고 왼쪽 배치 구역을 눌러 배치하세요.",
        "2. 식량이 허락하는 만큼 병사를 배치할 수 있습니다.",
        "3. 전투 시작을 누르면 전투가 저절로 진행됩니다.",
        "4. 스테이지를 클리어하면 새로운 병사와 특성이 열립니다.",
    };
    for (int i = 0; i < 4; ++i) {
        engine::Text* line = TextBox("Step" + std::to_string(i + 1), panel, steps[i], 520,
                                     460 - 80 * static_cast<float>(i), 960, 70, 28);
        line->alignment = engine::TextAnchor::MiddleLeft;
    }
    ButtonBox("CloseButton", panel, "시작하기", 520, 70, 300, 100, [view] { view->ButtonCloseView(); });
    view->rootView = root;

    GameObject* languageView = Stretched("LanguageView", obj);
    Dim(languageView, {0, 0, 0, 0.85f});
    GameObject* choice = Box("Panel", languageView, 640, 360, 1040, 420);
    ui_factory::AddPanel(choice, 0.97f);
    // Read before any language is chosen, so it is written in all three.
    TextBox("Title", choice, "언어 / Language / 言語", 520, 340, 900, 80, 40);
    auto language = [&](const std::string& name, const std::string& label, float x, int32_t code) {
        ButtonBox(name, choice, label, x, 160, 300, 130, [view, code] { view->ButtonLanguage(code); });
    };
    language("KoreanButton", "한국어", 180, language_code::kKorean);
    language("EnglishButton", "English", 520, language_code::kEnglish);
    language("JapaneseButton", "日本語", 860, language_code::kJapanese);
    view->languageView = languageView;
    return view;
}

MenuButtons BuildMenuButtons(GameObject* mainUI, BattleView* battleView) {
    MenuButtons out;
    // Top right, where the pause controls sit during a battle: these two show while placing only.
    engine::Button* statTree = ButtonBox("StatTreeButton", mainUI, "특성", 1170, 660, 180, 80, [] {
        if (StatTreeView* tree = StatTreeView::Inst()) tree->Open();
    });
    out.statTreeButton = statTree->gameObject();
    ui_factory::AddButtonIcon(out.statTreeButton, "icons/ui/traits", 30, false, false);
    GameObject* icon = Box("StatNoticeIcon", out.statTreeButton, 170, 70, 36, 36);
    engine::Image* badge = AddImage(icon, {1, 0.25f, 0.2f, 1});
    badge->raycastTarget = false;
    badge->sprite = "icons/ui/notice";  // a red disc with an exclamation mark
    badge->color = Color::White();
    icon->SetActive(false);
    out.statNoticeIcon = icon;
    out.settingButton = ButtonBox("SettingButton", mainUI, "설정", 980, 660, 180, 80, [] {
                            if (SettingView* setting = SettingView::Inst()) setting->Open();
                        })->gameObject();
    ui_factory::AddButtonIcon(out.settingButton, "icons/ui/settings", 30, false, false);
    if (battleView) {
        battleView->openedWhenPlacingObjs.push_back(out.statTreeButton);
        battleView->openedWhenPlacingObjs.push_back(out.settingButton);
        battleView->statNoticeIconObj = icon;
    }
    return out;
}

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
