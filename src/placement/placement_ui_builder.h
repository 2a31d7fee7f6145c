#pragma once
// The placement panel's controls in the main screen, laid out for a landscape phone on the
// 1280x720 reference screen: a band along the bottom edge, kPlacementUiHeight high, holding the
// provisions line, the grade buttons, the mode buttons, a page of roster entries and the deck
// controls. The battlefield's placement areas must be drawn above that band.
//
// The builders run inside a scene build and set every field the scene sets before returning.
#include <vector>

#include "data/text_asset.h"

class ColorSystem;
class PlacePannel;
class PlaceableUnitContent;
class SpriteSystem;
class UnitInfoPopupView;
namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

inline constexpr float kPlacementUiHeight = 200;
inline constexpr int kRosterEntryCount = 5;

struct PlacementUi {
    engine::GameObject* root = nullptr;          // "PlacementPanel"
    std::vector<engine::Button*> modeButtons;    // Place, Remove, Change
    std::vector<engine::Button*> gradeButtons;   // grades 1 to 14
    std::vector<PlaceableUnitContent*> entries;  // the roster page
    std::vector<engine::Button*> infoButtons;    // one per entry
    engine::Text* provisionsText = nullptr;
    engine::Text* deckNumText = nullptr;
    engine::GameObject* savedTextObj = nullptr;
    engine::Button* nextDeckButton = nullptr;
    engine::Button* loadDeckButton = nullptr;
    engine::Button* saveDeckButton = nullptr;
};

// Builds "PlacementPanel" under mainUI and sets the panel's gradeButtonsImages,
// placeableUnitListContents, placeButtonImages, placeProvisionsText, deckNumText and savedTextObj.
//
// Paths under the panel root:
//   ProvisionsText
//   Grades/Grade1 .. Grades/Grade14
//   Modes/PlaceButton, Modes/RemoveButton, Modes/ChangeButton
//   Roster/Entry0 .. Roster/Entry4, each with InfoButton, Icon, Blind, AvailableLevelText,
//     CostText, CountText, Selected
//   DeckNumText, Deck/NextDeckButton, Deck/LoadDeckButton, Deck/SaveDeckButton
//   SavedText (hides itself 1.5 s after each showing)
PlacementUi BuildPlacementPanelUi(engine::GameObject* mainUI, PlacePannel* panel);

// Builds "UnitInfoPopupView" under mainUI, closed: a full-screen shade holding the info panel,
// with Panel/CloseButton, Panel/NameHelpButton (100), Panel/InfoHelpButton1..3 (101..103) and
// Panel/Stats/Stat0..Stat14 each with HelpButton (1..15). Build it after the placement panel and
// before the message popup, so that it covers the panel and explanations show over it.
UnitInfoPopupView* BuildUnitInfoPopup(engine::GameObject* mainUI);

// The icon singleton; its unit atlas names one icon per roster row of `unitDataText` (the icon
// of unit 12 is the sprite "12"). A roster that cannot be read leaves the atlas empty: start-up
// reports that roster itself.
SpriteSystem* BuildSpriteSystem(engine::GameObject* parent, const TextAsset& unitDataText);
ColorSystem* BuildColorSystem(engine::GameObject* parent);
