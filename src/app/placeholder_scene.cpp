/*
 * Builds a small demonstration screen in code: world sprites first, then a canvas with texts and a
 * view, then a second canvas with the quit popup. Local helpers wrap ui_factory and the sprite
 * set-up, so the builder reads as a list of objects. Button callbacks hold raw pointers to the
 * view and popup components, so these must exist before the callbacks are made. The builder is
 * registered with the engine by name and runs when that scene is loaded.
 */
#include "app/placeholder_scene.h"

#include <functional>
#include <string>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "ui/base_view_escape_static.h"
#include "ui/escape_popup_view.h"
#include "ui/escape_system.h"
#include "ui/ui_factory.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;

namespace {

// The view the placeholder's button opens.
class PlaceholderView : public BaseViewEscapeStatic<PlaceholderView> {
public:
    FL_COMPONENT(PlaceholderView)
};

constexpr Color kInk{0.1f, 0.1f, 0.12f, 1};
constexpr Color kPanel{0.93f, 0.93f, 0.9f, 1};
constexpr Color kAccent{0.96f, 0.74f, 0.2f, 1};
// Black at 0.6 alpha, so about 40% of what lies behind a popup still shows through.
constexpr Color kDim{0, 0, 0, 0.6f};

using ui_factory::AddImage;

// The anchor is a fraction of the parent and the position an offset from it: {0.5f, 1} with {0,
// -40} hangs the text 40 units below the top middle.
engine::Text* AddText(GameObject* parent, const char* name, const char* text, int size, Color color, Vector2 anchor,
                      Vector2 pos, Vector2 box) {
    return ui_factory::AddText(ui_factory::UiObject(name, parent, anchor, pos, box), text, size, color);
}

// Places the button relative to the parent's centre; one that belongs elsewhere is anchored again
// afterwards, as OpenViewButton is. The callback may be null when its target does not exist yet.
engine::Button* AddButton(GameObject* parent, const char* name, const char* label, Vector2 pos, Vector2 size,
                          Color color, std::function<void()> onClick) {
    GameObject* obj = ui_factory::UiObject(name, parent, {0.5f, 0.5f}, pos, size);
    engine::Button* b = ui_factory::AddButton(obj, color, std::move(onClick), false);
    ui_factory::AddCaption(obj, "Text", label, 30, kInk);
    return b;
}

// A full-screen dimmer (it also keeps clicks off what lies behind) holding a panel.
GameObject* AddPopupRoot(GameObject* view, Vector2 panelSize) {
    GameObject* root = ui_factory::Stretched("RootView", view);
    AddImage(root, kDim);
    GameObject* panel = ui_factory::UiObject("Panel", root, {0.5f, 0.5f}, {0, 0}, panelSize);
    AddImage(panel, kPanel);
    // The panel is returned, not the dimmer, so that callers place their texts and buttons
    // relative to the panel.
    return panel;
}

GameObject* AddSprite(GameObject* parent, const char* name, const char* sprite, engine::Vector3 pos, Vector2 size) {
    GameObject* obj = GameObject::Create(name, parent);
    obj->SetLocalPosition(pos);
    auto* sr = obj->AddComponent<engine::SpriteRenderer>();
    sr->sprite = sprite;
    sr->size = size;
    return obj;
}

}  // namespace

void BuildPlaceholderScene() {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetLocalPosition({0, 0, -10});
    cam->AddComponent<engine::Camera>()->orthographicSize = 5;
    GameObject::Create("EscapeSystem")->AddComponent<EscapeSystem>();

    GameObject* world = GameObject::Create("World");
    AddSprite(world, "Flag", "placeholder_flag", {-5.5f, -0.6f, 0}, {2.4f, 2.4f});
    GameObject* runner = AddSprite(world, "Runner", "placeholder_run_0", {-1.2f, -0.6f, 0}, {2.4f, 2.4f});
    auto* anim = runner->AddComponent<engine::Animator>();
    anim->AddState("Run", {{"placeholder_run_0", "placeholder_run_1", "placeholder_run_2", "placeholder_run_3"}, 8, true});
    // The mirrored copy below gets no animation set-up of its own, so the state has to be added
    // and started before Instantiate copies the runner.
    anim->Play("Run");
    // The same runner facing the other way: a negative scale mirrors it.
    GameObject* mirrored = engine::Instantiate(runner, world);
    // A name of its own keeps the copy distinct from "Runner" under the same parent when objects
    // are looked up by path.
    mirrored->name = "RunnerMirrored";
    mirrored->SetLocalPosition({1.8f, -0.6f, 0});
    mirrored->SetLocalScale({-1, 1, 1});
    // No image of this name exists: it shows the placeholder art, a box with its label.
    GameObject* box = AddSprite(world, "PlaceholderBox", "placeholder_missing", {5.5f, -0.6f, 0}, {1.8f, 1.8f});
    auto* boxSprite = box->GetComponent<engine::SpriteRenderer>();
    boxSprite->color = {0.86f, 0.42f, 0.24f, 1};
    boxSprite->label = "12";

    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    const Color white = Color::White();
    // The three lines step down by 70 units with boxes 64 high, which leaves 6 units between them.
    AddText(canvas, "Korean", "한국어 텍스트", 44, white, {0.5f, 1}, {0, -40}, {900, 64});
    AddText(canvas, "English", "English text", 44, white, {0.5f, 1}, {0, -110}, {900, 64});
    AddText(canvas, "Japanese", "日本語のテキスト", 44, white, {0.5f, 1}, {0, -180}, {900, 64});
    auto* hint = AddText(canvas, "Hint", "Escape: close the view, or quit", 22, {1, 1, 1, 0.75f}, {0, 0}, {24, 20},
                         {600, 32});
    hint->alignment = engine::TextAnchor::LowerLeft;

    // Before the view in the canvas, so the open view's dimmer covers it.
    engine::Button* open = AddButton(canvas, "OpenViewButton", "Open view", {0, 0}, {320, 84}, kAccent, nullptr);
    // AddButton centred it; this moves it to the bottom middle. Anchor takes the size as well, so
    // the size has to be repeated.
    open->gameObject()->GetComponent<engine::RectTransform>()->Anchor({0.5f, 0}, {0, 110}, {320, 84});

    GameObject* viewObj = GameObject::Create("PlaceholderView", canvas);
    auto* view = viewObj->AddComponent<PlaceholderView>();
    GameObject* viewPanel = AddPopupRoot(viewObj, {640, 320});
    AddText(viewPanel, "Title", "A view. Escape closes it.", 34, kInk, {0.5f, 0.5f}, {0, 60}, {600, 60});
    AddButton(viewPanel, "CloseButton", "Close", {0, -80}, {240, 72}, kAccent, [view] { view->Close(); });
    // Set only now because the view did not exist when the button was made, and the button had to
    // come first in the canvas.
    open->onClick = [view] { view->Open(); };

    GameObject* popupCanvas = GameObject::Create("PopupCanvas");
    // A canvas of its own with a higher sorting order keeps the quit question above the first
    // canvas, even while the view is open.
    popupCanvas->AddComponent<engine::Canvas>()->sortingOrder = 10;
    GameObject* popupObj = GameObject::Create("EscapePopupView", popupCanvas);
    auto* popup = popupObj->AddComponent<EscapePopupView>();
    GameObject* popupPanel = AddPopupRoot(popupObj, {560, 280});
    AddText(popupPanel, "Title", "Quit the game?", 36, kInk, {0.5f, 0.5f}, {0, 60}, {500, 60});
    // Centres at -130 and 130 with a width of 220 leave a gap of 40 between the two buttons.
    AddButton(popupPanel, "ConfirmButton", "Quit", {-130, -60}, {220, 72}, kAccent, [popup] { popup->ButtonExit(); });
    AddButton(popupPanel, "CancelButton", "Cancel", {130, -60}, {220, 72}, {0.8f, 0.8f, 0.78f, 1},
              [popup] { popup->Close(); });
}

void RegisterPlaceholderScene() { engine::Engine::Get().RegisterScene(kPlaceholderSceneName, BuildPlaceholderScene); }
