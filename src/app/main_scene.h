#pragma once
// The main screen "Main", built in code from named objects so that tests and scripts find them by
// path (for example "mainUI/PlayButton" or "BattleView/CameraMover").
//
// Roots, in order: MainCamera, RootSystem (with GameDataBase, SoundSystem, SpriteSystem,
// EscapeSystem, ColorSystem, ToggleButtonSystem and ObjectPool below it), Battlefield (Ground, AllyPlaceArea, EnemyPlaceArea), BattleView (with
// CameraMover), mainUI (the canvas: stage texts and controls, battle controls, PlacePannel,
// HpBarView, ResultView, StatNoticeIcon, then the popups SimplePopupView and EscapePopupView).

// Builds the scene into the current scene; call between BeginBuild and EndBuild (LoadScene does).
// The content folder's tables are read once per folder and shared by every build, as the scene's
// assets are: edits made to the stage list in memory survive a reload of the screen.
void BuildMainScene();

// Registers BuildMainScene as the scene "Main".
void RegisterMainScene();

// Forgets the shared tables so that the next build reads the content folder again.
void ResetMainSceneContent();
