#include "devtools/fps_display.h"

#include "engine/game_object.h"
#include "engine/text_number.h"
#include "engine/time.h"
#include "engine/ui/graphic.h"

void FPSDisplay::OnEnable() {
    if (!debugText) debugText = gameObject()->GetComponent<engine::Text>();
    // Deactivation stops the routine; every activation starts a fresh one, seeded anew.
    StartCoroutine(Display());
}

engine::Routine FPSDisplay::Display() {
    // Woken while a scene is built before the first frame: no frame has a duration yet.
    if (engine::Time::frameCount() == 0) co_await engine::NextFrame{};
    deltaTime = engine::Time::unscaledDeltaTime();
    for (;;) {
        deltaTime += (engine::Time::unscaledDeltaTime() - deltaTime) * 0.1f;
        if (debugText) debugText->text = engine::FormatFixed(1.0f / deltaTime, 2);
        co_await engine::NextFrame{};
    }
}

void FPSDisplay::RemapReferences(const engine::CloneMap& map) { map.Fix(debugText); }
