#include "app/main_scene.h"

#include <memory>
#include <string>

#include "app/dev_mode.h"
#include "battle/battle_feedback.h"
#include "battle/battle_view.h"
#include "battle/camera_mover.h"
#include "battle/hp_bar_view.h"
#include "battle/result_view.h"
#include "battle/unit_templates.h"
#include "data/content_loader.h"
#include "data/content_paths.h"
#include "data/game_data_base.h"
#include "devtools/dev_ui_builder.h"
#include "devtools/stage_creator.h"
#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "placement/place_pannel.h"
#include "placement/placement_ui_builder.h"
#include "services/color_system.h"
#include "services/object_pool.h"
#include "services/root_system.h"
#include "services/sound_system.h"
#include "services/sprite_system.h"
#include "ui/escape_popup_view.h"
#include "ui/escape_system.h"
#include "ui/simple_popup_view.h"
#include "ui/toggle_button_system.h"
#include "ui/ui_factory.h"
#include "ui/views_ui_builder.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;

namespace {

struct SharedContent {
    std::string dir;
    std::shared_ptr<ContentAssets> assets;
};

SharedContent& Content() {
    static SharedContent content;
    return content;
}

const ContentAssets& ContentFor(const std::string& dir) {
    SharedContent& c = Content();
    if (!c.assets || c.dir != dir) {
        c.assets = std::make_shared<ContentAssets>(LoadContentAssets(dir));
        c.dir = dir;
    }
    return *c.assets;
}

// Anchors on the 1280x720 reference screen.
constexpr Vector2 kTopLeft{0, 1};
constexpr Vector2 kTop{0.5f, 1};
constexpr Vector2 kTopRight{1, 1};
constexpr Vector2 kCenter{0.5f, 0.5f};
constexpr Vector2 kBottom{0.5f, 0};
constexpr Vector2 kBottomRight{1, 0};

const Color kPanelColor{0.1f, 0.12f, 0.16f, 0.85f};
const Color kButtonColor{0.25f, 0.32f, 0.45f, 1};
const Color kPlayColor{0.2f, 0.55f, 0.3f, 1};

using ui_factory::UiObject;

engine::Text* AddText(const std::string& name, GameObject* parent, const std::string& text, Vector2 anchor, Vector2 pos,
                      Vector2 size, int fontSize = 28) {
    return ui_factory::AddText(UiObject(name, parent, anchor, pos, size), text, fontSize);
}

engine::Image* AddImage(const std::string& name, GameObject* parent, Color color, Vector2 anchor, Vector2 pos,
                        Vector2 size) {
    return ui_factory::AddImage(UiObject(name, parent, anchor, pos, size), color);
}

// A plain button with a caption; its click sound comes from ButtonSound.
engine::Button* AddButton(const std::string& name, GameObject* parent, const std::string& label, Vector2 anchor,
                          Vector2 pos, Vector2 size, std::function<void()> onClick, Color color = kButtonColor) {
    GameObject* obj = UiObject(name, parent, anchor, pos, size);
    engine::Button* button = ui_factory::AddButton(obj, color, std::move(onClick), true);
    ui_factory::AddCaption(obj, "Label", label, 30, Color::White());
    return button;
}

// A view object that stays active with everything it shows under its child "RootView".
GameObject* ViewRoot(GameObject* view) { return ui_factory::Stretched("RootView", view); }

struct MainScene {
    GameObject* camera = nullptr;
    engine::Camera* cameraComp = nullptr;
    GameObject* rootSystemObj = nullptr;
    RootSystem* rootSystem = nullptr;
    GameObject* battlefield = nullptr;
    engine::SpriteRenderer* allyArea = nullptr;
    engine::SpriteRenderer* enemyArea = nullptr;
    BattleView* battleView = nullptr;
    CameraMover* cameraMover = nullptr;
    GameObject* mainUI = nullptr;
    PlacePannel* placePannel = nullptr;
};

void BuildCamera(MainScene& s) {
    s.camera = GameObject::Create("MainCamera");
    s.cameraComp = s.camera->AddComponent<engine::Camera>();
    // Seven units of height: the placement rows (18.5 to 22) between the top controls and the
    // bottom panel, and a view narrower than the shortest field so that it always pans a little.
    s.cameraComp->orthographicSize = 3.5f;
    s.camera->SetPosition({13 + 3.5f * 1280.0f / 720.0f, 20, 0});
}

void BuildSoundSystem(GameObject* parent) {
    GameObject* obj = GameObject::Create("SoundSystem", parent);
    auto* sound = obj->AddComponent<SoundSystem>();
    auto* bgm = GameObject::Create("Bgm", obj)->AddComponent<engine::AudioSource>();
    bgm->clip = {"bgm_home"};
    bgm->loop = true;
    bgm->volume = 0.5f;
    auto* fx = GameObject::Create("Fx", obj)->AddComponent<engine::AudioSource>();
    sound->bgmAudioSource = bgm;
    sound->fxAudioSource = fx;
    sound->defaultButtonSound = {"button"};
    sound->homeBgm = {"bgm_home"};
    sound->battleBgm = {"bgm_battle"};
    sound->startSound = {"battle_start"};
    sound->winSound = {"win"};
    sound->loseSound = {"lose"};
    sound->placeSound = {"place"};
    sound->removeSound = {"remove"};
    sound->phygicsAttackSound = {"attack_melee"};
    sound->magicAttackSound = {"attack_magic"};
    sound->projectileAttackSound = {"attack_projectile"};
    sound->magicProjectileAttackSound = {"attack_magic_projectile"};
    sound->damagedSound = {"damaged"};
    sound->dodgedSound = {"dodged"};
    sound->dieSound = {"die"};
}

void BuildSystems(MainScene& s) {
    const ContentAssets& content = ContentFor(ContentDir());
    s.rootSystemObj = GameObject::Create("RootSystem");
    s.rootSystem = s.rootSystemObj->AddComponent<RootSystem>();
    s.rootSystem->mainCamera = s.cameraComp;
    s.rootSystem->buildUnitTemplates = [] { BuildUnitTemplates(*GameDataBase::Inst(), ContentPath(kUnitTemplatesFile)); };
    // The stage creator is a developer tool: a scene may be built without it.
    s.rootSystem->prepareStageCreator = [] {
        if (StageCreator* creator = StageCreator::Inst()) creator->InitStageCreator();
    };
    s.rootSystem->openBattleView = [] { BattleView::Inst()->OpenView(); };

    auto* db = GameObject::Create("GameDataBase", s.rootSystemObj)->AddComponent<GameDataBase>();
    AssignContent(*db, content);
    BuildSoundSystem(s.rootSystemObj);
    BuildSpriteSystem(s.rootSystemObj, content.unitDataText);
    GameObject::Create("EscapeSystem", s.rootSystemObj)->AddComponent<EscapeSystem>();
    BuildColorSystem(s.rootSystemObj);
    GameObject::Create("ToggleButtonSystem", s.rootSystemObj)->AddComponent<ToggleButtonSystem>();
    GameObject::Create("ObjectPool", s.rootSystemObj)->AddComponent<ObjectPool>();
}

engine::SpriteRenderer* AddAreaSprite(const std::string& name, GameObject* parent, Color color) {
    GameObject* obj = GameObject::Create(name, parent);
    auto* sprite = obj->AddComponent<engine::SpriteRenderer>();
    sprite->pivot = {0, 0};  // drawn from the area's lower-left corner
    sprite->color = color;
    sprite->sortingOrder = -10;
    return sprite;
}

void BuildBattlefield(MainScene& s) {
    s.battlefield = GameObject::Create("Battlefield");
    GameObject* ground = GameObject::Create("Ground", s.battlefield);
    ground->SetPosition({13, 17.5f, 0});
    auto* groundSprite = ground->AddComponent<engine::SpriteRenderer>();
    groundSprite->pivot = {0, 0};
    groundSprite->size = {40, 5.5f};
    groundSprite->color = {0.36f, 0.5f, 0.28f, 1};
    groundSprite->sortingOrder = -20;
    s.allyArea = AddAreaSprite("AllyPlaceArea", s.battlefield, {0.3f, 0.5f, 1, 0.35f});
    s.enemyArea = AddAreaSprite("EnemyPlaceArea", s.battlefield, {1, 0.35f, 0.3f, 0.35f});
    GameObject::Create("Feedback", s.battlefield)->AddComponent<BattleFeedback>();
}

void BuildBattleView(MainScene& s) {
    GameObject* obj = GameObject::Create("BattleView");
    s.battleView = obj->AddComponent<BattleView>();
    s.cameraMover = GameObject::Create("CameraMover", obj)->AddComponent<CameraMover>();
    s.battleView->cameraMover = s.cameraMover;
}

void BuildStageControls(MainScene& s) {
    BattleView* battle = s.battleView;
    GameObject* group = UiObject("StageControls", s.mainUI, kTopLeft, {0, 0}, {760, 170});
    battle->highestStageText =
        AddText("HighestStageText", s.mainUI, "1 / 1", kTopLeft, {20, -20}, {260, 50}, 30);
    battle->highestStageText->alignment = engine::TextAnchor::MiddleLeft;
    battle->curStageText = AddText("CurStageText", s.mainUI, "1", kTop, {0, -20}, {200, 60}, 44);

    engine::Image* fieldBack = AddImage("StageNumInput", group, {1, 1, 1, 0.9f}, kTopLeft, {20, -90}, {160, 64});
    auto* field = fieldBack->gameObject()->AddComponent<engine::InputField>();
    engine::Text* fieldText = AddText("Text", fieldBack->gameObject(), "", kCenter, {0, 0}, {150, 60}, 30);
    fieldText->color = Color::Black();
    field->textComponent = fieldText;
    battle->stageNumInput = field;
    AddButton("StageChangeButton", group, "이동", kTopLeft, {190, -90}, {130, 64},
              [battle] { battle->ButtonStageChange(); });
    AddButton("ResetStageButton", group, "다시하기", kTopLeft, {330, -90}, {170, 64},
              [battle] { battle->ButtonResetStage(); });
    AddButton("NextStageButton", group, "다음 스테이지", kTopLeft, {510, -90}, {220, 64},
              [battle] { battle->ButtonNextStage(); });
    battle->openedWhenPlacingObjs.push_back(group);
}

void BuildBattleControls(MainScene& s) {
    BattleView* battle = s.battleView;
    engine::Button* play = AddButton("PlayButton", s.mainUI, "전투 시작", kBottomRight, {-16, 230}, {176, 110},
                                     [battle] { battle->ButtonPlayBattle(); }, kPlayColor);
    engine::Button* pause = AddButton("PauseButton", s.mainUI, "일시정지", kTopRight, {-20, -20}, {180, 80},
                                      [battle] { battle->ButtonPuase(); });
    engine::Button* resume = AddButton("ContinueButton", s.mainUI, "계속하기", kTopRight, {-210, -20}, {180, 80},
                                       [battle] { battle->ButtonContinue(); });
    battle->openedWhenPlacingObjs.push_back(play->gameObject());
    // Empties the player's side of the field in one touch; the panel is made after this button.
    engine::Button* clear = AddButton("ClearAllButton", s.mainUI, "모두 제거", kTopLeft, {750, -90}, {180, 64},
                                      [battle] {
                                          if (battle->placePannel) battle->placePannel->ButtonAllClear();
                                      });
    battle->openedWhenPlacingObjs.push_back(clear->gameObject());
    battle->openedWhenPlacingObjs.push_back(s.allyArea->gameObject());
    battle->openedWhenPlacingObjs.push_back(s.enemyArea->gameObject());
    battle->closedWhenPlacingObjs.push_back(pause->gameObject());
    battle->closedWhenPlacingObjs.push_back(resume->gameObject());
}

void BuildPlacePannel(MainScene& s) {
    GameObject* obj = UiObject("PlacePannel", s.mainUI, kBottom, {0, 0}, {1280, 200});
    PlacePannel* panel = obj->AddComponent<PlacePannel>();
    panel->allyPlacePannelObj = s.allyArea;
    panel->enemyPlacePannelObj = s.enemyArea;
    panel->mainCamera = s.cameraComp;
    panel->battleView = s.battleView;
    BuildPlacementPanelUi(obj, panel);
    s.placePannel = panel;
    s.battleView->placePannel = panel;
}

void BuildHpBars(MainScene& s) {
    GameObject* obj = UiObject("HpBarView", s.mainUI, kTop, {0, -110}, {1000, 60});
    auto* view = obj->AddComponent<HpBarView>();
    auto side = [&](const std::string& prefix, Vector2 anchor, Vector2 pivot, Color color, GameObject*& bar,
                    engine::Text*& text) {
        engine::Image* back = AddImage(prefix + "HpBarBack", obj, {0, 0, 0, 0.6f}, anchor, {0, 0}, {440, 36});
        engine::Image* fill = AddImage(prefix + "HpBar", back->gameObject(), color, pivot, {0, 0}, {440, 36});
        fill->gameObject()->GetComponent<engine::RectTransform>()->pivot = pivot;
        bar = fill->gameObject();
        text = AddText(prefix + "Text", back->gameObject(), "100", kCenter, {0, 0}, {120, 36}, 26);
    };
    side("Ally", {0, 0.5f}, {0, 0.5f}, {0.3f, 0.6f, 1, 1}, view->allyHpBar, view->allyText);
    side("Enemy", {1, 0.5f}, {1, 0.5f}, {1, 0.35f, 0.3f, 1}, view->enemyHpBar, view->enemyText);
    obj->SetActive(false);
    s.battleView->hpBarView = view;
}

void BuildResultView(MainScene& s) {
    GameObject* obj = UiObject("ResultView", s.mainUI, kCenter, {0, 0}, {1280, 720});
    auto* view = obj->AddComponent<ResultView>();
    GameObject* root = ViewRoot(obj);
    AddImage("Dim", root, {0, 0, 0, 0.6f}, kCenter, {0, 0}, {1280, 720});
    AddImage("Panel", root, kPanelColor, kCenter, {0, 0}, {640, 380});
    view->resultText = AddText("ResultText", root, "", kCenter, {0, 90}, {600, 110}, 72);
    view->resetButtonObj = AddButton("ResetButton", root, "다시하기", kCenter, {-150, -90}, {260, 100},
                                     [view] { view->ButtonReset(); })->gameObject();
    view->nextButtonObj = AddButton("NextButton", root, "다음 스테이지", kCenter, {150, -90}, {260, 100},
                                    [view] { view->ButtonNext(); })->gameObject();
    view->failedButtonObj = AddButton("FailedButton", root, "다시하기", kCenter, {0, -90}, {300, 100},
                                      [view] { view->ButtonReset(); })->gameObject();
    s.battleView->resultView = view;
}

// Addresses of the pages the settings view opens; they belong to the publisher's site.
const WebPageSettings kWebPages{"https://frontline.example/terms", "https://frontline.example/privacy"};

void BuildMainUI(MainScene& s) {
    s.mainUI = GameObject::Create("mainUI");
    s.mainUI->AddComponent<engine::Canvas>();
    s.rootSystem->mainUI = s.mainUI;
    BuildStageControls(s);
    BuildBattleControls(s);
    BuildPlacePannel(s);
    BuildHpBars(s);
    BuildResultView(s);
    s.rootSystem->debugText = AddText("DebugText", s.mainUI, "", {0, 0}, {10, 215}, {300, 30}, 18);
    s.rootSystem->debugText->alignment = engine::TextAnchor::LowerLeft;
    // The start-up time is a developer's read-out: written always, shown only with --dev.
    s.rootSystem->debugText->gameObject()->SetActive(DevMode::enabled);
    BuildUnitInfoPopup(s.mainUI);
    // The other views and the popups last: drawn over everything else.
    BuildMainViews(s.mainUI, ContentFor(ContentDir()).statTreeDatas.get(), kWebPages, s.battleView);
    if (DevMode::enabled) BuildDeveloperUi(s.mainUI, s.cameraComp);
}

}  // namespace

void BuildMainScene() {
    MainScene s;
    BuildCamera(s);
    BuildSystems(s);
    BuildBattlefield(s);
    BuildBattleView(s);
    BuildMainUI(s);
}

void RegisterMainScene() { engine::Engine::Get().RegisterScene("Main", BuildMainScene); }

void ResetMainSceneContent() { Content() = SharedContent{}; }
