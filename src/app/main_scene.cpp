#include "app/main_scene.h"

#include <memory>
#include <string>

#include "app/dev_mode.h"
#include "battle/battle_feedback.h"
#include "battle/battle_report_view.h"
#include "battle/battle_speed_control.h"
#include "battle/battle_view.h"
#include "battle/camera_follower.h"
#include "battle/camera_mover.h"
#include "battle/hp_bar_view.h"
#include "battle/pause_indicator_view.h"
#include "battle/result_view.h"
#include "battle/unit_figure_view.h"
#include "battle/unit_templates.h"
#include "data/content_error.h"
#include "data/content_loader.h"
#include "data/content_paths.h"
#include "data/game_data_base.h"
#include "data/web_pages.h"
#include "devtools/dev_ui_builder.h"
#include "devtools/stage_creator.h"
#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/kv_store.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "placement/enemy_row_bands.h"
#include "placement/place_pannel.h"
#include "placement/placement_ui_builder.h"
#include "player/data_base_root.h"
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
constexpr Vector2 kCenter{0.5f, 0.5f};
constexpr Vector2 kBottom{0.5f, 0};
constexpr Vector2 kBottomRight{1, 0};

using ui_factory::UiObject;

engine::Text* AddText(const std::string& name, GameObject* parent, const std::string& text, Vector2 anchor, Vector2 pos,
                      Vector2 size, int fontSize = 28) {
    return ui_factory::AddText(UiObject(name, parent, anchor, pos, size), text, fontSize);
}

engine::Image* AddImage(const std::string& name, GameObject* parent, Color color, Vector2 anchor, Vector2 pos,
                        Vector2 size) {
    return ui_factory::AddImage(UiObject(name, parent, anchor, pos, size), color);
}

// A skinned button with a caption; its click sound comes from ButtonSound.
engine::Button* AddButton(const std::string& name, GameObject* parent, const std::string& label, Vector2 anchor,
                          Vector2 pos, Vector2 size, std::function<void()> onClick,
                          ui_factory::ButtonStyle style = ui_factory::ButtonStyle::Secondary) {
    GameObject* obj = UiObject(name, parent, anchor, pos, size);
    engine::Button* button = ui_factory::AddButton(obj, style, std::move(onClick), true);
    ui_factory::AddCaption(obj, "Label", label, 30, style, 4);
    return button;
}

// A view object that stays active with everything it shows under its child "RootView".
GameObject* ViewRoot(GameObject* view) { return ui_factory::Stretched("RootView", view); }

struct MainScene {
    const ContentAssets* content = nullptr;
    GameObject* camera = nullptr;
    engine::Camera* cameraComp = nullptr;
    GameObject* rootSystemObj = nullptr;
    RootSystem* rootSystem = nullptr;
    GameObject* battlefield = nullptr;
    engine::SpriteRenderer* allyArea = nullptr;
    engine::SpriteRenderer* enemyArea = nullptr;
    engine::SpriteRenderer* footprint = nullptr;
    BattleView* battleView = nullptr;
    CameraMover* cameraMover = nullptr;
    GameObject* mainUI = nullptr;
    PlacePannel* placePannel = nullptr;
    EnemyRowBands* enemyRowBands = nullptr;
};

void BuildCamera(MainScene& s) {
    s.camera = GameObject::Create("MainCamera");
    s.cameraComp = s.camera->AddComponent<engine::Camera>();
    // Seven units of height: the placement rows (18.5 to 22) between the top controls and the
    // bottom panel, and a view narrower than the shortest field so that it always pans a little.
    s.cameraComp->orthographicSize = 3.5f;
    s.camera->SetPosition({13 + 3.5f * 1280.0f / 720.0f, 20, 0});
    s.cameraComp->backgroundColor = {0.42f, 0.62f, 0.32f, 1};  // the meadow's, past the painted field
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
    // A broken content file is start-up's to report: the scene is built without the content and
    // start-up stops at its first step with the fault.
    static const ContentAssets kNoContent{};
    std::string contentError;
    try {
        s.content = &ContentFor(ContentDir());
    } catch (const ContentError& e) {
        contentError = e.what();
        s.content = &kNoContent;
    }
    const ContentAssets& content = *s.content;
    s.rootSystemObj = GameObject::Create("RootSystem");
    s.rootSystem = s.rootSystemObj->AddComponent<RootSystem>();
    s.rootSystem->contentError = contentError;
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
    // Cells of the placement grid, tinted by the area's colour.
    sprite->sprite = "field/zone_cell";
    sprite->tileSize = {0.5f, 0.5f};
    return sprite;
}

// The field's painted layers: a sky over a ridge of hills at the horizon, the meadow down to
// below the view, a darker lower band, and rocks and bushes scattered by position.
constexpr float kFieldLeft = 13, kFieldWidth = 48, kFieldBottom = 16, kHorizon = 22.7f;

engine::SpriteRenderer* FieldLayer(const std::string& name, GameObject* parent, const std::string& sprite,
                                   engine::Vector3 lowerLeft, Vector2 size, int order) {
    GameObject* obj = GameObject::Create(name, parent);
    obj->SetPosition(lowerLeft);
    auto* sr = obj->AddComponent<engine::SpriteRenderer>();
    sr->sprite = sprite;
    sr->pivot = {0, 0};
    sr->size = size;
    sr->sortingOrder = order;
    return sr;
}

void ScatterDetails(GameObject* parent) {
    // Only in the bands above and below the rows where units stand, so nothing reads as a unit.
    for (uint32_t i = 0; i < 56; ++i) {
        uint32_t h = i * 2654435761u ^ 0x9e3779b9u;
        h ^= h >> 15;
        h *= 0x2c1b3c6dU;
        h ^= h >> 12;
        float fx = static_cast<float>(h & 0xffff) / 65536.0f;
        float fy = static_cast<float>((h >> 16) & 0xff) / 256.0f;
        bool top = i % 3 == 0;
        float x = kFieldLeft + fx * kFieldWidth;
        float y = top ? 22.15f + fy * 0.45f : kFieldBottom + 0.3f + fy * 1.9f;
        const char* kinds[] = {"field/rock_0", "field/bush_0", "field/rock_1", "field/bush_1", "field/rock_2"};
        const char* kind = kinds[(h >> 24) % 5];
        bool bush = std::string(kind).find("bush") != std::string::npos;
        Vector2 size = bush ? Vector2{0.5f, 0.35f} : Vector2{0.4f, 0.3f};
        float scale = 0.7f + 0.6f * static_cast<float>((h >> 8) & 0xff) / 256.0f;
        auto* sr = FieldLayer("Detail", parent, kind, {x, y, 0}, {size.x * scale, size.y * scale}, -15);
        sr->pivot = {0.5f, 0.15f};
    }
}

void BuildBattlefield(MainScene& s) {
    s.battlefield = GameObject::Create("Battlefield");
    GameObject* ground = GameObject::Create("Ground", s.battlefield);
    ground->SetPosition({kFieldLeft, kFieldBottom, 0});
    auto* groundSprite = ground->AddComponent<engine::SpriteRenderer>();
    groundSprite->pivot = {0, 0};
    groundSprite->size = {kFieldWidth, kHorizon - kFieldBottom};
    groundSprite->sprite = "field/meadow";
    groundSprite->tileSize = {4, 4};
    groundSprite->color = Color::White();
    groundSprite->sortingOrder = -20;
    FieldLayer("Sky", s.battlefield, "field/sky", {kFieldLeft - 8, kHorizon - 0.2f, 0}, {kFieldWidth + 16, 4}, -40);
    FieldLayer("Hills", s.battlefield, "field/hills", {kFieldLeft, kHorizon - 0.25f, 0}, {kFieldWidth, 1.2f}, -30);
    FieldLayer("LowerBand", s.battlefield, "field/band", {kFieldLeft, kFieldBottom, 0}, {kFieldWidth, 2.6f}, -19);
    ScatterDetails(GameObject::Create("Details", s.battlefield));
    s.allyArea = AddAreaSprite("AllyPlaceArea", s.battlefield, {0.45f, 0.65f, 1, 0.42f});
    // Over the units of its cell, under the battle's marks; hidden until a unit is being placed.
    GameObject* footprint = GameObject::Create("PlacementFootprint", s.battlefield);
    s.footprint = footprint->AddComponent<engine::SpriteRenderer>();
    s.footprint->sortingOrder = UnitFigureView::kFeedbackOrder - 2;
    footprint->SetActive(false);
    s.enemyArea = AddAreaSprite("EnemyPlaceArea", s.battlefield, {1, 0.45f, 0.4f, 0.42f});
    GameObject::Create("Feedback", s.battlefield)->AddComponent<BattleFeedback>();
}

void BuildBattleView(MainScene& s) {
    GameObject* obj = GameObject::Create("BattleView");
    s.battleView = obj->AddComponent<BattleView>();
    s.battleView->recordReport = true;
    s.battleView->recordReplays = true;
    s.enemyRowBands = GameObject::Create("EnemyRowBands", s.battlefield)->AddComponent<EnemyRowBands>();
    s.enemyRowBands->battleView = s.battleView;
    s.cameraMover = GameObject::Create("CameraMover", obj)->AddComponent<CameraMover>();
    s.battleView->cameraMover = s.cameraMover;
}

// The top bar: one row of controls above the field, low enough that the tallest figure standing in
// the top row of either placement area shows whole beneath it. During a battle the placing
// controls give their places to the health bars and the pause controls.
constexpr float kBarTop = 10, kBarHeight = 60;
// Left edges and widths along the bar (reference-screen pixels from the left).
constexpr float kChipX = 10, kChipW = 200;
constexpr float kStageGroupX = 220;
constexpr float kClearX = 796, kClearW = 156;
constexpr float kMenuW = 150, kMenuRightX = 1120, kMenuLeftX = 962;
// The health bars' stretch, leaving room beside the pause controls for one more (808 to 954).
constexpr float kHpBarsX = 220, kHpBarsW = 580;

// A control on the bar, `x` from the screen's left edge and `w` wide.
Vector2 BarPos(float x) { return {x, -kBarTop}; }

// A skinned button with a caption and, when given, a glyph of sprites/icons/ui/ on its left.
engine::Button* BarButton(const std::string& name, GameObject* parent, const std::string& label, float x, float w,
                          const char* icon, ui_factory::ButtonStyle style, std::function<void()> onClick) {
    GameObject* obj = UiObject(name, parent, kTopLeft, BarPos(x), {w, kBarHeight});
    engine::Button* button = ui_factory::AddButton(obj, style, std::move(onClick), true);
    ui_factory::AddCaption(obj, "Label", label, 26, style, 4);
    if (icon) ui_factory::AddButtonIcon(obj, std::string("icons/ui/") + icon, 28, false);
    return button;
}

void BuildStageChip(MainScene& s) {
    // Which stage is open, big, and how far the player has come.
    GameObject* chip = UiObject("StageChip", s.mainUI, kTopLeft, BarPos(kChipX), {kChipW, kBarHeight});
    ui_factory::AddPanel(chip, 0.94f)->raycastTarget = false;
    engine::Text* caption = AddText("Caption", chip, "스테이지", kTopLeft, {8, -3}, {100, 32}, 22);
    caption->color = ui_factory::skin::kMutedText;
    caption->alignment = engine::TextAnchor::MiddleRight;
    ui_factory::AddGlyph(UiObject("Flag", chip, kTopLeft, {14, -36}, {20, 20}), "flag");

    BattleView* battle = s.battleView;
    battle->curStageText = AddText("CurStageText", s.mainUI, "1", kTopLeft, BarPos(kChipX + 114), {80, 34}, 32);
    battle->curStageText->alignment = engine::TextAnchor::MiddleLeft;
    battle->highestStageText =
        AddText("HighestStageText", s.mainUI, "1 / 1", kTopLeft, {kChipX + 42, -kBarTop - 32}, {148, 26}, 20);
    battle->highestStageText->alignment = engine::TextAnchor::MiddleLeft;
    battle->highestStageText->color = ui_factory::skin::kMutedText;
}

void BuildStageControls(MainScene& s) {
    using ui_factory::ButtonStyle;
    BattleView* battle = s.battleView;
    BuildStageChip(s);
    GameObject* group = UiObject("StageControls", s.mainUI, kTopLeft, {kStageGroupX, 0}, {570, kBarTop + kBarHeight});

    GameObject* fieldObj = UiObject("StageNumInput", group, kTopLeft, {0, -kBarTop}, {112, kBarHeight});
    ui_factory::AddInset(fieldObj);
    auto* field = fieldObj->AddComponent<engine::InputField>();
    engine::Text* fieldText = AddText("Text", fieldObj, "", kCenter, {0, 0}, {100, 52}, 30);
    field->textComponent = fieldText;
    // An empty well says what goes in it.
    engine::Text* hint = AddText("Placeholder", fieldObj, "스테이지", kCenter, {0, 0}, {100, 52}, 22);
    hint->color = ui_factory::skin::kMutedText;
    field->placeholder = hint;
    battle->stageNumInput = field;
    auto at = [](float x) { return x - kStageGroupX; };
    BarButton("StageChangeButton", group, "이동", at(338), 96, "go", ButtonStyle::Secondary,
              [battle] { battle->ButtonStageChange(); });
    BarButton("ResetStageButton", group, "다시하기", at(442), 150, "retry", ButtonStyle::Secondary,
              [battle] { battle->ButtonResetStage(); });
    BarButton("NextStageButton", group, "다음 스테이지", at(600), 188, "next", ButtonStyle::Secondary,
              [battle] { battle->ButtonNextStage(); });
    battle->openedWhenPlacingObjs.push_back(group);

    // Under the stage chip while a battle is watched again.
    engine::Image* badge = ui_factory::AddPanel(UiObject("ReplayBadge", s.mainUI, kTopLeft,
                                                           {kChipX, -(kBarTop + kBarHeight + 6)}, {kChipW, 40}),
                                                  0.94f);
    badge->raycastTarget = false;
    engine::Text* badgeText = ui_factory::AddText(ui_factory::Stretched("Text", badge->gameObject(), 4), "다시 보기 중", 24);
    badgeText->color = ui_factory::skin::kTitleText;
    badge->gameObject()->SetActive(false);
    battle->replayBadgeObj = badge->gameObject();

    // Shown by the enemy row bands during placement on the first stage, low in the open ground
    // between the two placement areas, so it covers no cell of either.
    engine::Image* hintBack = ui_factory::AddPanel(UiObject("EnemyRowsHint", s.mainUI, kTop, {2, -424}, {340, 84}), 0.9f);
    hintBack->raycastTarget = false;
    engine::Text* rowsHint = ui_factory::AddText(ui_factory::Stretched("Text", hintBack->gameObject()),
                                                 "붉은 띠는 적이 지나가는 줄입니다. 모든 줄을 막으세요!", 24);
    rowsHint->color = ui_factory::skin::kTitleText;
    hintBack->gameObject()->SetActive(false);
    s.enemyRowBands->hintObj = hintBack->gameObject();
}

void BuildBattleControls(MainScene& s) {
    using ui_factory::ButtonStyle;
    BattleView* battle = s.battleView;
    GameObject* playObj = UiObject("PlayButton", s.mainUI, kBottomRight, {-16, 230}, {176, 110});
    engine::Button* play =
        ui_factory::AddButton(playObj, ButtonStyle::Primary, [battle] { battle->ButtonPlayBattle(); }, true);
    ui_factory::AddCaption(playObj, "Label", "전투 시작", 28, ButtonStyle::Primary);
    ui_factory::AddButtonIcon(playObj, "icons/ui/play", 44, true);
    engine::Button* pause = BarButton("PauseButton", s.mainUI, "일시정지", kMenuRightX, kMenuW, "pause",
                                      ButtonStyle::Secondary, [battle] { battle->ButtonPuase(); });
    engine::Button* resume = BarButton("ContinueButton", s.mainUI, "계속하기", kMenuLeftX, kMenuW, "continue",
                                       ButtonStyle::Secondary, [battle] { battle->ButtonContinue(); });
    battle->openedWhenPlacingObjs.push_back(play->gameObject());
    // Empties the player's side of the field in one touch; the panel is made after this button.
    engine::Button* clear = BarButton("ClearAllButton", s.mainUI, "모두 제거", kClearX, kClearW, "clear",
                                      ButtonStyle::Danger, [battle] {
                                          if (battle->placePannel) battle->placePannel->ButtonAllClear();
                                      });
    battle->openedWhenPlacingObjs.push_back(clear->gameObject());
    battle->openedWhenPlacingObjs.push_back(s.allyArea->gameObject());
    battle->openedWhenPlacingObjs.push_back(s.enemyArea->gameObject());
    battle->closedWhenPlacingObjs.push_back(pause->gameObject());
    battle->closedWhenPlacingObjs.push_back(resume->gameObject());

    GameObject* indicator = UiObject("PauseIndicator", s.mainUI, kCenter, {0, 120}, {300, 92});
    auto* view = indicator->AddComponent<PauseIndicatorView>();
    view->panel = UiObject("Panel", indicator, kCenter, {0, 0}, {300, 92});
    ui_factory::AddPanel(view->panel, 0.94f)->raycastTarget = false;
    ui_factory::AddGlyph(UiObject("Icon", view->panel, {0, 0.5f}, {22, 0}, {56, 56}), "paused");
    AddText("Label", view->panel, "일시정지", {0, 0.5f}, {96, 0}, {190, 60}, 34);
    view->panel->SetActive(false);

    // Battle speed, beside pause and continue, in the room the health bars leave on the bar.
    GameObject* speedObj = UiObject("SpeedButton", s.mainUI, kTopLeft, BarPos(kHpBarsX + kHpBarsW + 8),
                                    {kMenuLeftX - 8 - (kHpBarsX + kHpBarsW + 8), kBarHeight});
    auto* speed = speedObj->AddComponent<BattleSpeedControl>();
    ui_factory::AddButton(speedObj, ButtonStyle::Secondary, [speed] { speed->ButtonCycleSpeed(); }, true);
    speed->label = ui_factory::AddCaption(speedObj, "Label", "×1", 30, ButtonStyle::Secondary, 4);
    battle->closedWhenPlacingObjs.push_back(speedObj);
}

// The camera follows the fight; units out of view are marked at the screen's edges, under the
// controls and the views.
void BuildCameraFollower(MainScene& s) {
    auto* follower = GameObject::Create("CameraFollower", s.battleView->gameObject())->AddComponent<CameraFollower>();
    follower->mover = s.cameraMover;
    follower->markerRoot = ui_factory::Stretched("OffscreenMarkers", s.mainUI);
}

void BuildPlacePannel(MainScene& s) {
    GameObject* obj = UiObject("PlacePannel", s.mainUI, kBottom, {0, 0}, {1280, 200});
    PlacePannel* panel = obj->AddComponent<PlacePannel>();
    panel->allyPlacePannelObj = s.allyArea;
    panel->enemyPlacePannelObj = s.enemyArea;
    panel->footprint = s.footprint;
    panel->mainCamera = s.cameraComp;
    panel->battleView = s.battleView;
    BuildPlacementPanelUi(obj, panel);
    s.placePannel = panel;
    s.battleView->placePannel = panel;
}

void BuildHpBars(MainScene& s) {
    // On the top bar where the placing controls were: the player's side on the left, the enemy's
    // on the right, each bar emptying towards its own end.
    GameObject* obj = UiObject("HpBarView", s.mainUI, kTopLeft, BarPos(kHpBarsX), {kHpBarsW, kBarHeight});
    ui_factory::AddPanel(UiObject("Back", obj, kCenter, {0, 0}, {kHpBarsW, kBarHeight}), 0.94f)->raycastTarget = false;
    auto* view = obj->AddComponent<HpBarView>();
    const float barW = 224, barH = 34, edge = 14;
    auto side = [&](const std::string& prefix, Vector2 anchor, float x, Vector2 pivot, Color color, const char* ring,
                    GameObject*& bar, engine::Text*& text) {
        // The side's own ring, as its units wear it at their feet.
        engine::Image* mark = AddImage(prefix + "Mark", obj, Color::White(), anchor, {x, 0}, {36, 20});
        mark->sprite = ring;
        mark->preserveAspect = true;
        mark->raycastTarget = false;
        float barX = x + (anchor.x < 0.5f ? 40 : -40);
        engine::Image* back = ui_factory::AddInset(UiObject(prefix + "HpBarBack", obj, anchor, {barX, 0}, {barW, barH}));
        back->raycastTarget = false;
        engine::Image* fill = AddImage(prefix + "HpBar", back->gameObject(), color, pivot, {0, 0}, {barW, barH});
        ui_factory::SkinButton(fill);  // a raised bar: its rounded ends keep their size as it shrinks
        fill->raycastTarget = false;
        fill->gameObject()->GetComponent<engine::RectTransform>()->pivot = pivot;
        bar = fill->gameObject();
        text = AddText(prefix + "Text", back->gameObject(), "100", kCenter, {0, 0}, {120, barH}, 24);
    };
    side("Ally", {0, 0.5f}, edge, {0, 0.5f}, {0.25f, 0.55f, 0.95f, 1}, "fx/ring_ally", view->allyHpBar, view->allyText);
    side("Enemy", {1, 0.5f}, -edge, {1, 0.5f}, {0.85f, 0.27f, 0.22f, 1}, "fx/ring_enemy", view->enemyHpBar,
         view->enemyText);
    obj->SetActive(false);
    s.battleView->hpBarView = view;
}

void BuildResultView(MainScene& s) {
    using ui_factory::ButtonStyle;
    GameObject* obj = UiObject("ResultView", s.mainUI, kCenter, {0, 0}, {1280, 720});
    auto* view = obj->AddComponent<ResultView>();
    GameObject* root = ViewRoot(obj);
    AddImage("Dim", root, ui_factory::skin::kDim, kCenter, {0, 0}, {1280, 720});
    ui_factory::AddPopupPanel(UiObject("Panel", root, kCenter, {0, 0}, {640, 460}));
    view->resultText = AddText("ResultText", root, "", kCenter, {0, 130}, {560, 110}, 72);
    view->wonColor = ui_factory::skin::kTitleText;
    view->lostColor = ui_factory::skin::kBadText;
    // What happened, and the same battle once more.
    view->reportButtonObj = AddButton("ReportButton", root, "전투 보고서", kCenter, {-145, 15}, {260, 80},
                                      [view] { view->ButtonReport(); })->gameObject();
    view->watchAgainButtonObj = AddButton("WatchAgainButton", root, "다시 보기", kCenter, {145, 15}, {260, 80},
                                          [view] { view->ButtonWatchAgain(); })->gameObject();
    view->resetButtonObj = AddButton("ResetButton", root, "다시하기", kCenter, {-145, -120}, {260, 96},
                                     [view] { view->ButtonReset(); })->gameObject();
    ui_factory::AddButtonIcon(view->resetButtonObj, "icons/ui/retry", 34, false);
    view->nextButtonObj = AddButton("NextButton", root, "다음 스테이지", kCenter, {145, -120}, {260, 96},
                                    [view] { view->ButtonNext(); }, ButtonStyle::Primary)->gameObject();
    ui_factory::AddButtonIcon(view->nextButtonObj, "icons/ui/next", 34, false);
    view->failedButtonObj = AddButton("FailedButton", root, "다시하기", kCenter, {0, -120}, {300, 96},
                                      [view] { view->ButtonReset(); }, ButtonStyle::Primary)->gameObject();
    ui_factory::AddButtonIcon(view->failedButtonObj, "icons/ui/retry", 34, false);
    s.battleView->resultView = view;
}

// The addresses of the pages the settings view opens come with the content. A file the content
// check would refuse leaves the two buttons without a page; the game itself goes on.
WebPageSettings WebPagesOf(const std::string& contentDir) {
    try {
        WebPageAddresses pages = LoadWebPages(contentDir);
        return {pages.termsOfUse, pages.privacyPolicy};
    } catch (const ContentError& e) {
        engine::Log::Info("{}; the terms and privacy buttons open nothing", e.what());
        return {};
    }
}

// Over the result view: two tables, allies on the left and enemies on the right.
void BuildBattleReportView(MainScene& s) {
    GameObject* obj = UiObject("BattleReportView", s.mainUI, kCenter, {0, 0}, {1280, 720});
    auto* view = obj->AddComponent<BattleReportView>();
    GameObject* root = ViewRoot(obj);
    // The shade takes the pointer: the result view's buttons wait until the report is closed.
    AddImage("Dim", root, ui_factory::skin::kDim, kCenter, {0, 0}, {1280, 720});
    GameObject* panel = UiObject("Panel", root, kCenter, {0, 0}, {1200, 640});
    ui_factory::AddPopupPanel(panel, 1);
    AddImage("Divider", panel, {1, 1, 1, 0.15f}, kCenter, {0, -10}, {2, 440});
    AddText("Title", panel, "전투 보고서", kCenter, {0, 278}, {600, 56}, 38)->color = ui_factory::skin::kTitleText;
    view->lengthText = AddText("LengthText", panel, "", kCenter, {0, 232}, {600, 36}, 24);

    // Column x (from the table's left edge) and width: kind, fielded, dealt, taken, healed, kills.
    constexpr float kColumnX[] = {0, 150, 230, 326, 422, 496};
    constexpr float kColumnW[] = {150, 80, 96, 96, 74, 64};
    constexpr float kTableW = 560;
    const char* kHeaders[] = {"병종", "투입", "입힌 피해", "받은 피해", "치료", "처치"};
    auto row = [&](GameObject* table, const std::string& name, float y, int fontSize, Color color) {
        BattleReportView::Row r;
        r.obj = UiObject(name, table, kCenter, {0, y}, {kTableW, 34});
        for (int c = 0; c < BattleReportView::kCells; ++c) {
            engine::Text* t = AddText("Cell" + std::to_string(c), r.obj, "", {0, 0.5f},
                                      {kColumnX[c], 0}, {kColumnW[c], 34}, fontSize);
            t->color = color;
            if (c == 0) t->alignment = engine::TextAnchor::MiddleLeft;
            r.cells[static_cast<size_t>(c)] = t;
        }
        return r;
    };
    const Color kSideColor[] = {{0.55f, 0.78f, 1, 1}, {1, 0.62f, 0.55f, 1}};
    for (int side = 0; side < 2; ++side) {
        GameObject* table = UiObject(side == 0 ? "Allies" : "Enemies", panel, kCenter,
                                     {side == 0 ? -300.0f : 300.0f, 0}, {kTableW, 470});
        engine::Text* title = AddText("Side", table, side == 0 ? "아군" : "적군", kCenter, {0, 178}, {kTableW, 40}, 30);
        title->color = kSideColor[side];
        BattleReportView::Row header = row(table, "Header", 140, 19, {0.8f, 0.8f, 0.8f, 1});
        for (int c = 0; c < BattleReportView::kCells; ++c) header.cells[static_cast<size_t>(c)]->text = kHeaders[c];
        BattleReportView::Side& figures = view->sides[static_cast<size_t>(side)];
        for (int r = 0; r < BattleReportView::kRows; ++r)
            figures.kinds[static_cast<size_t>(r)] =
                row(table, "Row" + std::to_string(r), 104 - 34.0f * static_cast<float>(r), 21, Color::White());
        figures.totals = row(table, "Totals", -176, 22, kSideColor[side]);
        figures.topText = AddText("TopText", table, "", kCenter, {0, -214}, {kTableW, 34}, 22);
    }
    engine::Button* close = AddButton("CloseButton", panel, "닫기", kCenter, {0, -278}, {220, 64}, [view] { view->Close(); },
                                      ui_factory::ButtonStyle::Primary);
    ui_factory::AddButtonIcon(close->gameObject(), "icons/ui/close", 30, false);
    s.battleView->resultView->reportView = view;
}

void BuildMainUI(MainScene& s) {
    s.mainUI = GameObject::Create("mainUI");
    s.mainUI->AddComponent<engine::Canvas>();
    s.rootSystem->mainUI = s.mainUI;
    BuildCameraFollower(s);
    BuildStageControls(s);
    BuildBattleControls(s);
    BuildPlacePannel(s);
    BuildHpBars(s);
    BuildResultView(s);
    BuildBattleReportView(s);
    s.rootSystem->debugText = AddText("DebugText", s.mainUI, "", {0, 0}, {10, 215}, {300, 30}, 18);
    s.rootSystem->debugText->alignment = engine::TextAnchor::LowerLeft;
    // The start-up time is a developer's read-out: written always, shown only with --dev.
    s.rootSystem->debugText->gameObject()->SetActive(DevMode::enabled);
    BuildUnitInfoPopup(s.mainUI);
    // The other views and the popups last: drawn over everything else.
    BuildMainViews(s.mainUI, s.content->statTreeDatas.get(), WebPagesOf(ContentDir()), s.battleView);
    if (DevMode::enabled) BuildDeveloperUi(s.mainUI, s.cameraComp);
}

// Texts of the popup that says a save failed; the reason is the first that fits.
std::string SaveFailureText(const engine::KvStoreError& e) {
    const char* reason = "저장 파일에 쓰는 중 오류가 발생했습니다.";
    switch (e.cause()) {
        case engine::KvStoreError::Cause::Busy: reason = "다른 프로그램이 저장 파일을 사용하고 있습니다."; break;
        case engine::KvStoreError::Cause::Full: reason = "저장 공간이 부족합니다."; break;
        case engine::KvStoreError::Cause::ReadOnly: reason = "저장 폴더에 쓸 수 없습니다."; break;
        default: break;
    }
    GameDataBase* db = GameDataBase::Inst();
    auto text = [db](const char* key) { return db ? db->FindLocalizationsText(key) : std::string(key); };
    return text("진행 상황을 저장하지 못했습니다.") + "\n" + text(reason) + "\n" + text("다음 저장 때 다시 시도합니다.");
}

void TellPlayerSaveFailed(const engine::KvStoreError& e) {
    if (SimplePopupView* popup = SimplePopupView::Inst()) popup->Open(SaveFailureText(e));
}

}  // namespace

void BuildMainScene() {
    DataBaseRoot::SetSaveFailureHandler(TellPlayerSaveFailed);
    MainScene s;
    BuildCamera(s);
    BuildSystems(s);
    BuildBattlefield(s);
    BuildBattleView(s);
    BuildMainUI(s);
}

void RegisterMainScene() { engine::Engine::Get().RegisterScene("Main", BuildMainScene); }

void ResetMainSceneContent() { Content() = SharedContent{}; }
