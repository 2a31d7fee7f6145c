#pragma once
// The developer overlay that `frontline --dev` adds to the main screen, built from named objects
// on the 1280x720 reference screen (paths below are under mainUI/DevUI). The stage creator's
// column sits left of the player's area, the developer panel in the empty gap between the two
// areas as a stage opens, the sample units above the placement rows on the right.
//
//   DevToggleButton                      shows or hides everything below and the sample units
//   StageCreator/RootView/...            PlaceAllyTypeButton, PreviousStageButton, NextStageButton,
//                                        PlaceLevelInput, ClearEnemyButton, SaveStageButton
//   DevPanel/...                         ScreenShotText, FPSText, ScreenShotSystem, TestModes,
//                                        RestartButton, PlayIdleButton, PlayMoveButton,
//                                        PlayAttackButton, PlayDieButton, HighestPlus1Button,
//                                        HighestPlus10Button, HighestMinus1Button,
//                                        PlacePannelCanvas, CanvasPrevUnitButton,
//                                        CanvasNextUnitButton, CanvasUnitText, CanvasCountText
//   CanvasCamera                         the camera the drag canvas is seen through
//
// The sample units of the animation buttons stand under <mainCamera's object>/DevSampleUnits, so
// they stay in view while the camera pans. The overlay has its own canvas drawn below mainUI's, so
// the game's popups and overlays cover it.
namespace engine {
class Camera;
class GameObject;
}  // namespace engine

// Call while the main scene is being built, after mainUI exists.
void BuildDeveloperUi(engine::GameObject* mainUI, engine::Camera* mainCamera);
