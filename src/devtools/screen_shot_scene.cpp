#include "devtools/screen_shot_scene.h"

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

    auto* tool = engine::GameObject::Create("ScreenShotSystem")->AddComponent<ScreenShotSystem>();
    tool->debugText = text;
}

void RegisterScreenShotScene() { engine::Engine::Get().RegisterScene(kScreenShotSceneName, BuildScreenShotScene); }
