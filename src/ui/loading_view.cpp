/*
 * Runs one coroutine per fade: fade-in clip, pending action, one frame, fade-out clip, Close.
 * While nextAction is set the action has not finished, and FadeOpen refuses further requests.
 */
#include "ui/loading_view.h"

#include "engine/log.h"
#include "engine/sprite_renderer.h"

void LoadingView::FadeOpen(std::function<void()> action) {
    if (nextAction) {
        engine::Log::Info("ssssssssssssssssssss");
        return;
    }
    Open();
    nextAction = std::move(action);
    // A fade that is already uncovering is stopped, or its Close would hide the new one.
    if (fadeRoutine) StopCoroutine(fadeRoutine);
    fadeRoutine = StartCoroutine(FadeRoutine());
}

float LoadingView::PlayClip(const std::string& name) {
    if (!ani) return 0;
    ani->Play(name);
    return ani->ClipLength(name);
}

engine::Routine LoadingView::FadeRoutine() {
    engine::WaitForSeconds fadeIn(PlayClip(fadeInAniName));
    co_await fadeIn;
    if (nextAction) {
        // Cleared only after the action returns, so a FadeOpen from inside it is refused.
        nextAction();
        nextAction = nullptr;
    }
    co_await engine::NextFrame{};
    engine::WaitForSeconds fadeOut(PlayClip(fadeOutName));
    co_await fadeOut;
    fadeRoutine = 0;
    Close();
}

void LoadingView::RemapReferences(const engine::CloneMap& map) {
    BaseViewStatic<LoadingView>::RemapReferences(map);
    map.Fix(ani);
}
