#pragma once
#include <functional>
#include <string>

#include "engine/routine.h"
#include "ui/base_view_static.h"

namespace engine {
class Animation;
}

// A fade overlay: covers the screen, runs an action under the cover, uncovers and hides itself.
class LoadingView : public BaseViewStatic<LoadingView> {
public:
    FL_COMPONENT(LoadingView)

    engine::Animation* ani = nullptr;
    std::string fadeInAniName = "LoadingViewOpen";
    std::string fadeOutName = "LoadingViewClose";

    // Refused (and logged) while an action is still waiting for the cover.
    void FadeOpen(std::function<void()> nextAction);

    bool hasPendingAction() const { return static_cast<bool>(nextAction); }

    void RemapReferences(const engine::CloneMap& map) override;

    LoadingView() = default;
    // A copy takes the configuration only: no pending action, no running fade.
    LoadingView(const LoadingView& o)
        : BaseViewStatic<LoadingView>(o), ani(o.ani), fadeInAniName(o.fadeInAniName), fadeOutName(o.fadeOutName) {}

private:
    engine::Routine FadeRoutine();
    // Plays a clip from its start and gives its length in seconds (0 without a player or clip).
    float PlayClip(const std::string& name);

    std::function<void()> nextAction;
    engine::RoutineHandle fadeRoutine = 0;
};
