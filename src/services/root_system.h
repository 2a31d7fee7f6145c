#pragma once
#include <functional>
#include <string>

#include "engine/routine.h"
#include "engine/simple_static_mono.h"

namespace engine {
class Camera;
class GameObject;
class Text;
}  // namespace engine

// Brings the main screen up (tables, settings, late starts, translation, then the battle view one
// frame later) and saves the player's records when the application leaves the foreground.
class RootSystem : public engine::SimpleStaticMono<RootSystem> {
public:
    FL_COMPONENT(RootSystem)

    engine::Camera* mainCamera = nullptr;
    engine::GameObject* mainUI = nullptr;
    engine::Text* debugText = nullptr;
    int32_t frameRate = 60;

    // The steps of start-up that belong to the game above this floor, handed in by the scene
    // builder; an unset step is skipped.
    std::function<void()> buildUnitTemplates;  // after the tables are parsed
    std::function<void()> prepareStageCreator;  // after the one-frame wait
    std::function<void()> openBattleView;
    // A fault the scene builder met in the content before start-up; start-up stops with it.
    std::string contentError;

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // Translates every text under mainUI.
    void Localization();

    // Whether the start-up sequence has run to its end, and why it stopped when it did not.
    bool startUpFinished() const { return finished_; }
    const std::string& startUpError() const { return error_; }

    void RemapReferences(const engine::CloneMap& map) override;

private:
    engine::Routine LateStart();
    // Start-up stopped: nothing is saved for the rest of the run, and one screen says why.
    void Stop(const std::string& error);
    void ShowStartUpError();
    // Steps 1 to 5, before the one-frame wait; false when a step failed.
    bool RunFirstPart();
    // Steps 7 to 9, after it.
    bool RunSecondPart();

    bool finished_ = false;
    std::string error_;
};
