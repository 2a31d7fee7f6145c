/*
 * Escape acts on its release, so holding it changes nothing.
 */
#include "devtools/back_to_main_scene.h"

#include "engine/engine.h"
#include "engine/input.h"

void BackToMainScene::Update() {
    if (engine::Input::GetKeyUp(engine::KeyCode::Escape)) engine::Engine::Get().LoadScene("Main");
}
