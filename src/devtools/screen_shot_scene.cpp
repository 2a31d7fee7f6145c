/*
 * Builds the screen of the screenshot tool: a grey-backed camera, a canvas with two labels, and
 * the tool itself with the way back to the main scene. The number label is made before the tool
 * because the tool keeps a pointer to it. No numbered object is created here; the first one
 * appears when Q or E is released.
 */
#include "devtools/screen_shot_scene.h"

#include "devtools/back_to_main_scene.h"
#include "devtools/screen_shot_system.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

void BuildScreenShotScene() {
    engine::GameObject* cameraObj = engine::GameObject::Create("ShotCamera");
    auto* camera = cameraObj->AddComponent<engine::Camera>();
    // 128 pixels, the default capture, span the shown objects' 1.1 units around the centre.
    camera->orthographicSize = 3.1f;
    camera->backgroundColor = {0.5f, 0.5f, 0.5f, 1};

    engine::GameObject* ui = engine::GameObject::Create("ShotUI");
    ui->AddComponent<engine::Canvas>();
    engine::GameObject* textObj = engine::GameObject::Create("DebugText", ui);
    textObj->AddComponent<engine::RectTransform>()->Anchor({0, 1}, {16, -16}, {600, 48});
    auto* text = textObj->AddComponent<engine::Text>();
    text->fontSize = 30;
    text->alignment = engine::TextAnchor::MiddleLeft;

    engine::GameObject* hintObj = engine::GameObject::Create("KeysText", ui);
    hintObj->AddComponent<engine::RectTransform>()->Anchor({0, 0}, {16, 16}, {1248, 40});
    auto* hint = hintObj->AddComponent<engine::Text>();
    hint->text = "Q / E: previous / next   C: capture the centre   S: capture the screen   Escape: back to the game";
    hint->fontSize = 22;
    hint->alignment = engine::TextAnchor::MiddleLeft;
    hint->color = {1, 1, 1, 0.8f};

    auto* tool = engine::GameObject::Create("ScreenShotSystem")->AddComponent<ScreenShotSystem>();
    // Left null, the tool still shows and captures objects but skips its number and completion
    // text.
    tool->debugText = text;
    tool->gameObject()->AddComponent<BackToMainScene>();
}

// Hands over the builder itself, not its result, so registering creates no objects.
void RegisterScreenShotScene() { engine::Engine::Get().RegisterScene(kScreenShotSceneName, BuildScreenShotScene); }
