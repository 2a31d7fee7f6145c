#pragma once
// The developer's stage editor built into the battle screen: it steps through stages, switches
// the placement panel between placing allies and enemies, sets a stage's place level and stores
// the enemies on the battlefield into the stage record held in memory.
#include <cstdint>
#include <string>

#include "engine/simple_static_mono.h"

namespace engine {
class GameObject;
class InputField;
class Text;
}  // namespace engine

class StageCreator : public engine::SimpleStaticMono<StageCreator> {
public:
    FL_COMPONENT(StageCreator)

    // The creator's panel; the scene shows or hides it, the unit roster reads whether it is shown.
    engine::GameObject* rootView = nullptr;
    engine::InputField* placeLevelInput = nullptr;
    engine::Text* placeAllyTypeText = nullptr;
    // True while touches on the battlefield place the player's allies, false for enemies.
    bool curPlacingAlly = true;

    // Once at start-up: shows the current stage's place level.
    void InitStageCreator();
    void ButtonNextStage();
    void ButtonPreviousStage();
    void ButtonClearAllEnemy();
    void ButtonChangePlaceAllyType();
    // Text that is not a whole 32-bit decimal number is logged and changes nothing.
    void ChangePlaceLevel(const std::string& num);
    void ButtonSaveStage();

    // For the placement panel: true unless a creator in the scene places enemies.
    static bool PlacingAlly();
    // For the unit roster: whether a creator's panel is shown (false in normal play).
    static bool RootViewShown();

    // Registers the creator and answers the unit roster's question whether its panel is shown.
    void Awake() override;
    void RemapReferences(const engine::CloneMap& map) override;

private:
    void StepToStage(int32_t n);
};
