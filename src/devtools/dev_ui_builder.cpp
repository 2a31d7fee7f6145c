/*
 * Assembles the developer overlay in code and wires its buttons to the components that do the
 * work. BuildDeveloperUi goes in a fixed order: the stage creator's strip, the developer panel
 * placed from the main camera's view, the camera for the drag canvas, then the row for the sample
 * units. Button handlers capture raw component pointers, so those components must live as long as
 * the buttons. The panel hands its pieces back in DevPanelParts, and the last lines connect them
 * to DeveloperPanel, which fills the canvas and the sample row later.
 */
#include "devtools/dev_ui_builder.h"

#include <functional>
#include <string>

#include "devtools/developer_panel.h"
#include "devtools/fps_display.h"
#include "devtools/place_pannel_canvas.h"
#include "devtools/screen_shot_scene.h"
#include "devtools/screen_shot_system.h"
#include "devtools/stage_creator.h"
#include "devtools/test_modes.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "ui/ui_factory.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;

namespace {

// Offsets from the bottom-left anchor go up and are positive; children hung from the top-left
// anchor need a negative y to move down into their panel.
constexpr Vector2 kBottomLeft{0, 0};
constexpr Vector2 kTopLeft{0, 1};

const Color kPanelColor{0.08f, 0.1f, 0.14f, 0.8f};
const Color kButtonColor{0.35f, 0.3f, 0.5f, 1};
const Color kCanvasColor{0.2f, 0.45f, 0.4f, 0.9f};

constexpr float kRow = 38;  // control height
// Together with kRow this gives a pitch of 42: RowY(0) is -4, RowY(1) is -46 and RowY(4) is -172.
// That last control ends at -210, which leaves one gap inside the 214-high stage panel.
constexpr float kGap = 4;

using ui_factory::UiObject;

engine::Text* AddText(const std::string& name, GameObject* parent, const std::string& text, Vector2 pos, Vector2 size,
                      int fontSize) {
    return ui_factory::AddText(UiObject(name, parent, kTopLeft, pos, size), text, fontSize);
}

engine::Image* AddImage(const std::string& name, GameObject* parent, Color color, Vector2 anchor, Vector2 pos,
                        Vector2 size) {
    return ui_factory::AddImage(UiObject(name, parent, anchor, pos, size), color);
}

// A plain button with its caption in the child "Label".
engine::Button* AddButton(const std::string& name, GameObject* parent, const std::string& label, Vector2 anchor,
                          Vector2 pos, Vector2 size, std::function<void()> onClick, int fontSize = 18) {
    GameObject* obj = UiObject(name, parent, anchor, pos, size);
    engine::Button* button = ui_factory::AddButton(obj, kButtonColor, std::move(onClick), false);
    // BuildStageCreator looks this child up by the name "Label", so the name must change in both
    // places or in neither.
    ui_factory::AddCaption(obj, "Label", label, fontSize, Color::White());
    return button;
}

// Top of row `row` inside a panel whose children are anchored at its upper-left corner.
float RowY(int row) { return -kGap - static_cast<float>(row) * (kRow + kGap); }

// The left strip, between the bottom panel and the stage controls and left of the player's area
// (which starts 2 units right of the field's left end): x 4 to 198, y 290 to 504.
GameObject* BuildStageCreator(GameObject* devUI) {
    GameObject* obj = GameObject::Create("StageCreator", devUI);
    // The component sits on the outer object while the toggle hides only RootView, so StageCreator
    // itself stays active when its panel is hidden.
    auto* creator = obj->AddComponent<StageCreator>();
    GameObject* root = AddImage("RootView", obj, kPanelColor, kBottomLeft, {4, 290}, {194, 214})->gameObject();
    creator->rootView = root;

    engine::Button* type = AddButton("PlaceAllyTypeButton", root, "생성타입 : Ally", kTopLeft, {4, RowY(0)}, {186, kRow},
                                     [creator] { creator->ButtonChangePlaceAllyType(); });
    creator->placeAllyTypeText = type->gameObject()->Find("Label")->GetComponent<engine::Text>();
    AddButton("PreviousStageButton", root, "< Stage", kTopLeft, {4, RowY(1)}, {91, kRow},
              [creator] { creator->ButtonPreviousStage(); });
    AddButton("NextStageButton", root, "Stage >", kTopLeft, {99, RowY(1)}, {91, kRow},
              [creator] { creator->ButtonNextStage(); });

    AddText("PlaceLevelCaption", root, "Place level", {4, RowY(2)}, {100, kRow}, 18);
    GameObject* fieldObj = AddImage("PlaceLevelInput", root, {1, 1, 1, 0.9f}, kTopLeft, {108, RowY(2)}, {82, kRow})
                               ->gameObject();
    auto* field = fieldObj->AddComponent<engine::InputField>();
    field->textComponent = ui_factory::AddText(ui_factory::Stretched("Text", fieldObj), "", 20, Color::Black());
    // The typed level reaches the creator when the edit ends, not at each keystroke.
    field->onEndEdit = [creator](const std::string& text) { creator->ChangePlaceLevel(text); };
    creator->placeLevelInput = field;

    AddButton("ClearEnemyButton", root, "Clear enemies", kTopLeft, {4, RowY(3)}, {186, kRow},
              [creator] { creator->ButtonClearAllEnemy(); });
    AddButton("SaveStageButton", root, "Save stage", kTopLeft, {4, RowY(4)}, {186, kRow},
              [creator] { creator->ButtonSaveStage(); });
    return root;
}

// What BuildDeveloperUi still has to connect once the panel stands: the canvas camera, the sample
// row and DeveloperPanel's own pointers are set from these.
struct DevPanelParts {
    GameObject* panel = nullptr;
    PlacePannelCanvas* canvas = nullptr;
    engine::Text* canvasUnitText = nullptr;
    TestModes* testModes = nullptr;
};

// In the empty gap between the two placement areas as a stage opens (world x 17.5 to 21 with five
// columns), above the bottom panel.
constexpr Vector2 kDevPanelSize{352, 234};
constexpr float kDevPanelBottom = 212;

DevPanelParts BuildDevPanel(GameObject* devUI, DeveloperPanel* dev, float left) {
    DevPanelParts p;
    p.panel = AddImage("DevPanel", devUI, kPanelColor, kBottomLeft, {left, kDevPanelBottom}, kDevPanelSize)->gameObject();
    GameObject* panel = p.panel;

    engine::Text* shotText = AddText("ScreenShotText", panel, "keys Q E C S", {4, RowY(0)}, {112, 26}, 18);
    shotText->alignment = engine::TextAnchor::MiddleLeft;
    engine::Text* fpsText = AddText("FPSText", panel, "", {228, RowY(0)}, {120, 26}, 18);
    fpsText->alignment = engine::TextAnchor::MiddleRight;
    // The component is added to the text's own object, so the lookup in its OnEnable finds the
    // same element even if it runs before debugText is assigned here.
    fpsText->gameObject()->AddComponent<FPSDisplay>()->debugText = fpsText;
    GameObject::Create("ScreenShotSystem", panel)->AddComponent<ScreenShotSystem>()->debugText = shotText;
    // The tool's own screen, where what it shows is in view; Escape comes back.
    AddButton("ScreenShotSceneButton", panel, "Shot screen", kTopLeft, {120, RowY(0)}, {104, 26},
              [] { engine::Engine::Get().LoadScene(kScreenShotSceneName); }, 16);

    TestModes* modes = GameObject::Create("TestModes", panel)->AddComponent<TestModes>();
    p.testModes = modes;
    // The first row is only 26 high, so RowY does not fit below it. The tops come out at -34, -76
    // and -118; the 112-high canvas under row3 ends at -230, one gap above the edge of the
    // 234-high panel.
    const float row1 = -kGap - 26 - kGap;
    const float row2 = row1 - kRow - kGap;
    const float row3 = row2 - kRow - kGap;
    AddButton("RestartButton", panel, "Restart", kTopLeft, {4, row1}, {84, kRow}, [modes] { modes->ButtonRestartScene(); });
    struct Step {
        const char* name;
        const char* label;
        int num;
        float x, w;
    };
    const Step steps[] = {{"HighestPlus1Button", "Best +1", 1, 92, 84},
                          {"HighestPlus10Button", "Best +10", 10, 180, 84},
                          {"HighestMinus1Button", "Best -1", -1, 268, 80}};
    for (const Step& s : steps) {
        // Copied by value into the handler, because the steps array is gone by the time the button
        // is clicked.
        int num = s.num;
        AddButton(s.name, panel, s.label, kTopLeft, {s.x, row1}, {s.w, kRow}, [modes, num] { modes->ButtonAddHightestStage(num); });
    }
    struct Ani {
        const char* name;
        const char* state;
        float x, w;
    };
    const Ani anis[] = {{"PlayIdleButton", "Idle", 4, 84},
                        {"PlayMoveButton", "Move", 92, 84},
                        {"PlayAttackButton", "Attack", 180, 84},
                        {"PlayDieButton", "Die", 268, 80}};
    for (const Ani& a : anis) {
        // The handler keeps its own string, independent of the local table.
        std::string state = a.state;
        AddButton(a.name, panel, state, kTopLeft, {a.x, row2}, {a.w, kRow}, [modes, state] { modes->ButtonPlayAni(state); });
    }

    GameObject* canvasObj = AddImage("PlacePannelCanvas", panel, kCanvasColor, kTopLeft, {4, row3}, {224, 112})->gameObject();
    auto* canvas = canvasObj->AddComponent<PlacePannelCanvas>();
    p.canvas = canvas;
    // Covers the whole canvas, and PlacePannelCanvas::Start hides it; while visible it would lie
    // between the pointer and the canvas image.
    GameObject* placeObj = AddImage("PlaceObj", canvasObj, {1, 1, 1, 0.5f}, kTopLeft, {0, 0}, {224, 112})->gameObject();
    canvas->placeObj = placeObj;
    engine::Text* hint = AddText("CanvasHint", canvasObj, "drag to place", {0, 0}, {224, 24}, 14);
    hint->color = {1, 1, 1, 0.6f};
    AddButton("CanvasPrevUnitButton", panel, "<", kTopLeft, {232, row3}, {56, kRow}, [dev] { dev->ButtonStepCanvasUnit(-1); }, 22);
    AddButton("CanvasNextUnitButton", panel, ">", kTopLeft, {292, row3}, {56, kRow}, [dev] { dev->ButtonStepCanvasUnit(1); }, 22);
    p.canvasUnitText = AddText("CanvasUnitText", panel, "no unit", {232, row3 - kRow - kGap}, {116, 30}, 16);
    // Matches the initial testUnitCount of 60, since the canvas writes this text only after
    // placing a copy; the first one turns it into 61.
    canvas->countText = AddText("CanvasCountText", panel, "60", {232, row3 - kRow - kGap - 34}, {116, 30}, 20);
    return p;
}

// A camera that maps the drag canvas's rectangle onto world x 0 to 7 and y 8.5 to 12, the band
// the canvas accepts. It only converts pointer positions; the main camera alone draws.
void BuildCanvasCamera(GameObject* devUI, PlacePannelCanvas* canvas) {
    // Measured once, so the canvas must already have its place on the screen when this runs.
    engine::Rect r = canvas->gameObject()->GetComponent<engine::RectTransform>()->ScreenRect();
    // The scale follows from the height: a band of 12 - 8.5 = 3.5 units over 112 pixels gives 32
    // pixels per unit, and the 224-pixel width then spans 7 units.
    const float band = canvas->placeLimitY - canvas->placeYOffset;
    const float pixelsPerUnit = r.height / band;
    GameObject* obj = GameObject::Create("CanvasCamera", devUI);
    auto* camera = obj->AddComponent<engine::Camera>();
    camera->isMain = false;
    // Half the screen height in world units, which gives the camera the scale above: 360 / 32 =
    // 11.25 on a 720-pixel-high screen.
    camera->orthographicSize = static_cast<float>(engine::Screen::height()) * 0.5f / pixelsPerUnit;
    const float halfW = static_cast<float>(engine::Screen::width()) * 0.5f;
    const float halfH = static_cast<float>(engine::Screen::height()) * 0.5f;
    // The camera looks at the screen's centre, so it is shifted by the distance from the canvas
    // corner to that centre. The corner then maps to world (0, placeYOffset): with its bottom at
    // pixel 216 of 720, y is 8.5 + 144 / 32 = 13.
    obj->SetPosition({(halfW - r.x) / pixelsPerUnit, canvas->placeYOffset + (halfH - r.y) / pixelsPerUnit, 0});
    canvas->eventCamera = camera;
}

}  // namespace

void BuildDeveloperUi(GameObject* mainUI, engine::Camera* mainCamera) {
    GameObject* devUI = GameObject::Create("DevUI", mainUI);
    devUI->AddComponent<engine::Canvas>()->sortingOrder = -1;
    auto* dev = devUI->AddComponent<DeveloperPanel>();

    // Left out of toggledObjs below, so it remains on screen to bring the panels back.
    AddButton("DevToggleButton", devUI, "DEV", kBottomLeft, {4, 508}, {194, kRow}, [dev] { dev->ButtonToggle(); });
    GameObject* creatorRoot = BuildStageCreator(devUI);
    // The scene's camera stands at the field's left end while it is built.
    float gapLeft = mainCamera ? mainCamera->WorldToScreenPoint({17.5f, 0, 0}).x + 4 : 468;
    DevPanelParts parts = BuildDevPanel(devUI, dev, gapLeft);
    // Needs the finished canvas from BuildDevPanel, whose rectangle it measures.
    BuildCanvasCamera(devUI, parts.canvas);

    // The sample units stand in the gap just above the developer panel, 88 pixels apart; children
    // of the camera, so panning keeps them there.
    GameObject* sampleRow = nullptr;
    // Four samples, DeveloperPanel's default count, take 4 * 88 = 352 pixels, exactly the panel's
    // width.
    const float sampleStep = 88;
    // Half a step in from the left centres the first sample in its 88-pixel share; the height is
    // 212 + 234 + 60 = 506 pixels.
    const Vector2 sampleFirst{gapLeft + 44, kDevPanelBottom + kDevPanelSize.y + 60};
    if (mainCamera) {
        sampleRow = GameObject::Create("DevSampleUnits", mainCamera->gameObject());
        engine::Vector3 at = mainCamera->ScreenToWorldPoint({sampleFirst.x, sampleFirst.y, 0});
        engine::Vector3 cam = mainCamera->gameObject()->position();
        // The row is a child of the camera, so the world point becomes an offset from the camera's
        // position.
        sampleRow->SetLocalPosition({at.x - cam.x, at.y - cam.y, 0});
        // Turns pixels into world units, as the screen's height shows 2 * orthographicSize units.
        // With a size of 11.25 on 720 pixels, 88 pixels are 2.75 units.
        dev->sampleUnitSpacing = sampleStep * 2 * mainCamera->orthographicSize / static_cast<float>(engine::Screen::height());
    } else {
        // Without a camera there is nothing to convert with, so the row gets a fixed world
        // position and DeveloperPanel keeps its default spacing.
        sampleRow = GameObject::Create("DevSampleUnits");
        sampleRow->SetPosition({19, 21, 0});
    }
    // TestModes and DeveloperPanel must share one row: the panel puts the sample units there and
    // TestModes is given the same root.
    parts.testModes->charListRoot = sampleRow;

    // The sample row is listed by itself because it hangs under the camera, not under DevUI, and
    // hiding the panels would not hide it.
    dev->toggledObjs = {creatorRoot, parts.panel, sampleRow};
    dev->canvas = parts.canvas;
    dev->canvasUnitText = parts.canvasUnitText;
    dev->charListRoot = sampleRow;
}
