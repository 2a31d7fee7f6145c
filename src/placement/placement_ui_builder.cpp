/*
 * Builds the placement band, the unit info popup and the icon and colour singletons as object
 * trees in code. Small local helpers place elements by their lower-left corner, and the builders
 * wire each button to the panel or view through a captured raw pointer. The placement builder
 * returns its controls in a PlacementUi and also hands the panel the lists and texts it updates
 * later. Entries and the popup start hidden and are filled at run time.
 */
#include "placement/placement_ui_builder.h"

#include <functional>
#include <string>

#include "data/content_error.h"
#include "data/json_helper.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "placement/deck_controls.h"
#include "placement/place_pannel.h"
#include "placement/placeable_unit_content.h"
#include "placement/unit_roster_list.h"
#include "services/color_system.h"
#include "services/object_pool.h"
#include "services/sound_system.h"
#include "services/sprite_system.h"
#include "ui/grid_layout.h"
#include "ui/ui_factory.h"
#include "ui/unit_info_popup_view.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::TextAnchor;
using engine::Vector2;

using ui_factory::ButtonStyle;
namespace skin = ui_factory::skin;

constexpr Color kBandColor{0.10f, 0.11f, 0.14f, 0.92f};
constexpr Color kBlindColor{0.12f, 0.12f, 0.12f, 0.85f};
constexpr Color kBadgeColor{0.11f, 0.11f, 0.14f, 0.85f};
constexpr float kSavedTextSeconds = 1.5f;

// An element placed by its lower-left corner inside its parent's rectangle.
GameObject* Element(const char* name, GameObject* parent, Vector2 lowerLeft, Vector2 size) {
    return ui_factory::UiObject(name, parent, {0, 0}, lowerLeft, size);
}

using ui_factory::Stretched;

engine::Image* AddImage(GameObject* obj, Color color, bool takesPointer) {
    auto* image = ui_factory::AddImage(obj, color);
    // Whether an image catches the pointer is stated at every call: decoration passes false, while
    // the entry surface and the popup's shade pass true.
    image->raycastTarget = takesPointer;
    return image;
}

engine::Text* AddText(GameObject* obj, std::string text, int fontSize, Color color,
                      TextAnchor alignment = TextAnchor::MiddleCenter) {
    auto* t = ui_factory::AddText(obj, std::move(text), fontSize, color);
    t->alignment = alignment;
    return t;
}

engine::Text* TextElement(const char* name, GameObject* parent, Vector2 lowerLeft, Vector2 size, int fontSize,
                          Color color, TextAnchor alignment = TextAnchor::MiddleCenter) {
    // The text starts empty; its owner writes it later, as InitContent does for the cost and count
    // lines.
    return AddText(Element(name, parent, lowerLeft, size), {}, fontSize, color, alignment);
}

engine::Button* MakeButton(const char* name, GameObject* parent, Vector2 lowerLeft, Vector2 size, std::string label,
                           int fontSize, ButtonStyle style, std::function<void()> onClick) {
    GameObject* obj = Element(name, parent, lowerLeft, size);
    engine::Button* button = ui_factory::AddButton(obj, style, std::move(onClick), true);
    ui_factory::AddCaption(obj, "Label", std::move(label), fontSize, style, 2);
    return button;
}

// One roster entry, 142 x 136: icon and info button on top, then the cost (or, while locked, the
// stage that unlocks it) and the placed copies; a yellow frame marks the chosen unit.
PlaceableUnitContent* BuildEntry(int index, GameObject* parent, Vector2 lowerLeft, PlacePannel* panel,
                                 engine::Button** infoButton) {
    std::string name = "Entry" + std::to_string(index);
    GameObject* obj = Element(name.c_str(), parent, lowerLeft, {142, 136});
    // A fully transparent image still takes the pointer, which gives the entry a clickable surface
    // over its whole 142 x 136 area. The decorative images made below pass false.
    AddImage(obj, Color::Clear(), true);
    auto* content = obj->AddComponent<PlaceableUnitContent>();
    // Set here so that the entry talks to the panel being built and does not fall back on the
    // battle controller's panel.
    content->placePannel = panel;
    obj->AddComponent<engine::Button>()->onClick = [content] { content->ButtonClick(); };
    obj->AddComponent<ButtonSound>();

    // Later siblings are drawn over earlier ones, so the order matters. The yellow image fills the
    // entry and the card, inset by 4, covers all but its rim, which leaves a frame 4 units wide.
    // Created the other way round, the yellow would hide the card.
    GameObject* selected = Stretched("Selected", obj);
    AddImage(selected, Color::Yellow(), false);
    ui_factory::SkinCard(AddImage(Stretched("Back", obj, 4), Color::White(), false));

    GameObject* icon = Element("Icon", obj, {8, 64}, {64, 64});
    content->iconImage = AddImage(icon, Color::White(), false);
    // The unit's number as a small badge in the icon's corner; the icon itself is the figure.
    GameObject* badge = Element("Label", icon, {-6, -4}, {30, 22});
    AddImage(badge, kBadgeColor, false);
    content->iconLabelText = AddText(badge, {}, 18, Color::White());
    // Has the same rectangle as the icon but is created after it, so it lies on top. As a sibling
    // and not a child, it can be switched without touching the icon.
    GameObject* blind = Element("Blind", obj, {8, 64}, {64, 64});
    AddImage(blind, kBlindColor, false);

    *infoButton = MakeButton("InfoButton", obj, {84, 78}, {50, 50}, "i", 28, ButtonStyle::Help,
                             [content] { content->ButtonOpenInfoView(); });

    // The cost and the unlocking stage share a line: an entry shows one or the other.
    content->availableLevelText = TextElement("AvailableLevelText", obj, {4, 34}, {134, 26}, 18, Color::White());
    // InitContent keeps the two overlapping texts apart by showing one and hiding the other.
    content->costText = TextElement("CostText", obj, {4, 34}, {134, 26}, 18, Color::White());
    content->countText = TextElement("CountText", obj, {4, 8}, {134, 26}, 20, Color::White());
    content->selectedObj = selected;
    content->blindObj = blind;

    // No unit has been put in the entry yet, so the mark stays off until RefreshContentData
    // compares the entry's idx with the panel's choice.
    selected->SetActive(false);
    // Hidden until the first page is filled.
    obj->SetActive(false);
    return content;
}

}  // namespace

// Needs a valid panel, because its fields are written at the end. The click handlers keep the raw
// pointer, so the panel must also live as long as the buttons can be clicked.
PlacementUi BuildPlacementPanelUi(GameObject* mainUI, PlacePannel* panel) {
    PlacementUi ui;
    GameObject* root = GameObject::Create("PlacementPanel", mainUI);
    auto* rootRect = root->AddComponent<engine::RectTransform>();
    // The anchors span the parent's full width at its bottom edge, so sizeDelta.x = 0 means as
    // wide as the parent and sizeDelta.y is the plain height. With a parent 1280 wide the band is
    // 1280 x 200. The pivot at the bottom makes it grow upwards from the edge.
    rootRect->anchorMin = {0, 0};
    rootRect->anchorMax = {1, 0};
    rootRect->pivot = {0.5f, 0};
    rootRect->anchoredPosition = {0, 0};
    rootRect->sizeDelta = {0, kPlacementUiHeight};
    // The band takes the pointer, so touches on it never reach the battlefield behind.
    ui_factory::AddPanel(root, kBandColor.a);
    ui.root = root;

    // Top row: provisions line, grade buttons, deck number, saved indicator.
    ui.provisionsText = TextElement("ProvisionsText", root, {8, 148}, {260, 48}, 24, Color::White(),
                                    TextAnchor::MiddleLeft);
    GameObject* grades = Element("Grades", root, {276, 148}, {724, 48});
    // Buttons are 48 wide at a step of 52, so the fourteenth starts at 13 * 52 = 676 and ends at
    // 724, the width of Grades. Counting starts at 1 because the number is both the caption and
    // the argument of PlacePannelButtonChangeGrade, which subtracts 1 itself. Button index 0
    // therefore selects grade value 0.
    for (int n = 1; n <= 14; ++n) {
        std::string name = "Grade" + std::to_string(n);
        ui.gradeButtons.push_back(MakeButton(name.c_str(), grades, {static_cast<float>((n - 1) * 52), 0}, {48, 48},
                                             std::to_string(n), 22, ButtonStyle::Toggle,
                                             [panel, n] { PlacePannelButtonChangeGrade(*panel, n); }));
    }
    ui.deckNumText = TextElement("DeckNumText", root, {1008, 148}, {150, 48}, 22, Color::White());
    GameObject* saved = Element("SavedText", root, {1164, 148}, {112, 48});
    // A chip of the skin's panel, its word in the colour of a thing done.
    ui_factory::AddPanel(saved)->raycastTarget = false;
    AddText(Stretched("Label", saved, 4), "저장 완료", 22, skin::kGoodText);
    // The chip starts inactive, and whoever saves a deck only has to activate savedTextObj; this
    // component takes care of hiding it again.
    saved->AddComponent<AutoInactive>()->inactiveTime = kSavedTextSeconds;
    saved->SetActive(false);
    ui.savedTextObj = saved;

    // Bottom row: mode buttons, roster page, deck buttons.
    GameObject* modes = Element("Modes", root, {8, 4}, {288, 136});
    // The three arrays run in parallel, and the index is also the number given to
    // ButtonSetPlaceModeType: 0 places, 1 removes, 2 exchanges. Reordering one array alone would
    // put a caption or icon on the wrong action. The last button starts at 196 and ends at 288,
    // the width of Modes.
    const char* modeNames[] = {"PlaceButton", "RemoveButton", "ChangeButton"};
    const char* modeLabels[] = {"놓기", "제거", "교체"};
    const char* modeIcons[] = {"icons/ui/place", "icons/ui/remove", "icons/ui/exchange"};
    for (int mode = 0; mode < 3; ++mode) {
        ui.modeButtons.push_back(MakeButton(modeNames[mode], modes, {static_cast<float>(mode * 98), 0}, {92, 136},
                                            modeLabels[mode], 24, ButtonStyle::Toggle,
                                            [panel, mode] { panel->ButtonSetPlaceModeType(mode); }));
        ui_factory::AddButtonIcon(ui.modeButtons.back()->gameObject(), modeIcons[mode], 52, true);
    }

    GameObject* roster = Element("Roster", root, {304, 4}, {726, 136});
    // Entries are 142 wide at a step of 146, so five of them end at 4 * 146 + 142 = 726, exactly
    // the width of Roster. Raising kRosterEntryCount needs a wider row or narrower entries.
    for (int i = 0; i < kRosterEntryCount; ++i) {
        // BuildEntry fills this through its last parameter, so infoButtons[i] belongs to
        // entries[i].
        engine::Button* info = nullptr;
        ui.entries.push_back(BuildEntry(i, roster, {static_cast<float>(i * 146), 0}, panel, &info));
        ui.infoButtons.push_back(info);
    }

    // The upper button takes the full 236, and the two below share it as 115 + 6 + 115.
    // Vertically, 64 + 8 + 64 gives the height of 136.
    GameObject* deck = Element("Deck", root, {1040, 4}, {236, 136});
    ui.nextDeckButton = MakeButton("NextDeckButton", deck, {0, 72}, {236, 64}, "다음 배치", 24, ButtonStyle::Secondary,
                                   [panel] { PlacePannelButtonChangeDeck(*panel); });
    ui_factory::AddButtonIcon(ui.nextDeckButton->gameObject(), "icons/ui/deck", 30, false);
    ui.loadDeckButton = MakeButton("LoadDeckButton", deck, {0, 0}, {115, 64}, "불러오기", 22, ButtonStyle::Secondary,
                                   [panel] { panel->ButtonLoadDeck(); });
    ui_factory::AddButtonIcon(ui.loadDeckButton->gameObject(), "icons/ui/load", 24, false);
    ui.saveDeckButton = MakeButton("SaveDeckButton", deck, {121, 0}, {115, 64}, "저장", 22, ButtonStyle::Secondary,
                                   [panel] { PlacePannelButtonSaveDeck(*panel); });
    ui_factory::AddButtonIcon(ui.saveDeckButton->gameObject(), "icons/ui/save", 24, false);

    // The lists are emptied before filling, so building again for the same panel replaces the old
    // pointers instead of adding to them. The order follows the buttons: gradeButtonsImages[0] is
    // the image of grade 1, and placeButtonImages[0] that of the place mode.
    panel->gradeButtonsImages.clear();
    for (engine::Button* b : ui.gradeButtons) panel->gradeButtonsImages.push_back(b->gameObject()->GetComponent<engine::Image>());
    panel->placeButtonImages.clear();
    for (engine::Button* b : ui.modeButtons) panel->placeButtonImages.push_back(b->gameObject()->GetComponent<engine::Image>());
    // The length of this list sets the page size: PlacePannelSetUnitScrollViewData fills or hides
    // exactly these entries.
    panel->placeableUnitListContents = ui.entries;
    panel->placeProvisionsText = ui.provisionsText;
    panel->deckNumText = ui.deckNumText;
    panel->savedTextObj = ui.savedTextObj;
    return ui;
}

// The component sits on the outer object, and only its child RootView is switched off at the end.
// The object carrying the component thus stays active while the popup is closed.
UnitInfoPopupView* BuildUnitInfoPopup(GameObject* mainUI) {
    GameObject* viewObj = Stretched("UnitInfoPopupView", mainUI);
    auto* view = viewObj->AddComponent<UnitInfoPopupView>();

    GameObject* rootView = Stretched("RootView", viewObj);
    // The shade takes the pointer: nothing behind the popup reacts while it is open.
    AddImage(rootView, skin::kDim, true);
    view->rootView = rootView;

    // Centred in its parent: on the 1280 x 720 reference screen this leaves 160 at each side and
    // 40 above and below.
    GameObject* panel = ui_factory::UiObject("Panel", rootView, {0.5f, 0.5f}, {0, 0}, {960, 640});
    ui_factory::AddPopupPanel(panel)->raycastTarget = true;

    // The unit in a well, its name beside it, the name's help and the close button at the right.
    ui_factory::AddInset(Element("IconBack", panel, {24, 488}, {132, 132}))->raycastTarget = false;
    // The icon is inset by 6 on every side of its well: 24 + 6 = 30, 488 + 6 = 494, and 132 - 12 =
    // 120.
    GameObject* icon = Element("Icon", panel, {30, 494}, {120, 120});
    view->iconImage = AddImage(icon, Color::White(), false);
    view->iconImage->preserveAspect = true;
    GameObject* badge = Element("Label", icon, {-4, -4}, {40, 28});
    AddImage(badge, kBadgeColor, false);
    view->iconLabelText = AddText(badge, {}, 20, Color::White());
    view->nameText =
        TextElement("NameText", panel, {176, 556}, {612, 60}, 36, skin::kTitleText, TextAnchor::MiddleLeft);
    // Help numbers share one range across the popup: 1 to 15 for the stats, 100 for the name, and
    // 101 to 104 for the four lines below. A new button needs a number outside those.
    MakeButton("NameHelpButton", panel, {806, 562}, {56, 56}, "?", 30, ButtonStyle::Help,
               [view] { view->ButtonShowStatInfo(100); });
    ui_factory::MakeRound(MakeButton("CloseButton", panel, {876, 558}, {64, 64}, "X", 30, ButtonStyle::Secondary,
                                     [view] { view->Close(); }));

    // The row's kind, cost and reach, one line each, then what the battle makes of them, in a card.
    ui_factory::SkinCard(AddImage(Element("InfoBack", panel, {16, 274}, {928, 210}), Color::White(), false));
    // Holds the addresses of the view's fields, so that the loop can store each new text straight
    // into its field. All three arrays are indexed by line and must keep the same order and
    // length.
    engine::Text** infoTexts[] = {&view->infoText1, &view->infoText2, &view->infoText3, &view->battleText};
    const char* textNames[] = {"InfoText1", "InfoText2", "InfoText3", "BattleText"};
    const char* helpNames[] = {"InfoHelpButton1", "InfoHelpButton2", "InfoHelpButton3", "BattleHelpButton"};
    for (int line = 0; line < 4; ++line) {
        // The lines start at 430, 380, 330 and 280, each 48 high, so they fill 280 to 478 inside
        // the card, which spans 274 to 484.
        float y = static_cast<float>(430 - line * 50);
        *infoTexts[line] = TextElement(textNames[line], panel, {36, y}, {836, 48}, 26,
                                       line == 3 ? skin::kTitleText : skin::kText, TextAnchor::MiddleLeft);
        // Captured by value, since the handler runs long after the loop has ended. The battle
        // line, index 3, gets 104.
        int num = 101 + line;
        MakeButton(helpNames[line], panel, {880, y}, {48, 48}, "?", 26, ButtonStyle::Help,
                   [view, num] { view->ButtonShowStatInfo(num); });
    }

    // Five rows of three, read down each column in the order of the ability table; the unit's
    // stats close up so that they read as one block.
    GameObject* stats = Element("Stats", panel, {16, 12}, {928, 256});
    // The grid must agree with the positions computed by hand below: a cell of 304 x 48 plus
    // spacing of 8 and 4 gives the steps 312 and 52. Three columns take 3 * 304 + 2 * 8 = 928 and
    // five rows 5 * 48 + 4 * 4 = 256, the size of Stats. Change cell size, spacing and steps
    // together.
    auto* grid = stats->AddComponent<GridLayout>();
    grid->cellSize = {304, 48};
    grid->spacing = {8, 4};
    grid->rows = 5;
    for (int k = 0; k < UnitInfoPopupView::kStatCount; ++k) {
        // Fills a column before moving to the next one. For k = 7 the column is 1 and the row 2,
        // so the stat stands at x = 312, y = 208 - 104 = 104. Row 0 has the largest y because
        // positions count from the bottom.
        int column = k / 5, row = k % 5;
        std::string name = "Stat" + std::to_string(k);
        GameObject* stat = Element(name.c_str(), stats,
                                   {static_cast<float>(column * 312), static_cast<float>(208 - row * 52)}, {304, 48});
        ui_factory::SkinCard(AddImage(stat, Color::White(), false));
        view->statTexts[static_cast<size_t>(k)] =
            TextElement("Text", stat, {14, 0}, {236, 48}, 22, skin::kText, TextAnchor::MiddleLeft);
        // Help numbers for stats start at 1, so Stat0 asks for 1 and Stat14 for 15.
        int num = k + 1;
        MakeButton("HelpButton", stat, {254, 2}, {44, 44}, "?", 24, ButtonStyle::Help,
                   [view, num] { view->ButtonShowStatInfo(num); });
        view->statObjs[static_cast<size_t>(k)] = stat;
    }
    // Closed until a roster entry opens it.
    rootView->SetActive(false);
    return view;
}

// The unit names are written with std::to_string(idx), the same form InitContent uses when it asks
// for an icon. Both sides must change together, or the lookups would no longer match.
SpriteSystem* BuildSpriteSystem(GameObject* parent, const TextAsset& unitDataText) {
    auto* sprites = GameObject::Create("SpriteSystem", parent)->AddComponent<SpriteSystem>();
    sprites->uiIconAtlas.name = "UIIcons";
    sprites->unitIcons.name = "UnitIcons";
    // The generated icons: sprites/icons/units/<idx>.png and sprites/icons/ui/<name>.png.
    engine::SpriteAtlas::AddImageFolder("icons/units/");
    engine::SpriteAtlas::AddImageFolder("icons/ui/");
    sprites->uiIconAtlas.sprites = {"play",  "continue", "pause",   "paused", "settings", "traits",   "place",
                                    "remove", "exchange", "notice",  "flag",   "go",       "retry",    "next",
                                    "clear", "close",    "music",   "effects", "language", "terms",   "privacy",
                                    "rate",  "quit",     "ok",      "lock",   "load",     "save",     "deck"};
    // Only ContentError is handled here; other exceptions reach the caller. Clearing in the
    // handler makes sure that a failure cannot leave part of a roster behind.
    try {
        for (const BaseUnitData& row : JsonHelper::FromJson<BaseUnitData>(unitDataText.text, true, unitDataText.path))
            sprites->unitIcons.sprites.push_back(std::to_string(row.idx));
    } catch (const ContentError&) {
        sprites->unitIcons.sprites.clear();
    }
    return sprites;
}

ColorSystem* BuildColorSystem(GameObject* parent) {
    auto* colors = GameObject::Create("ColorSystem", parent)->AddComponent<ColorSystem>();
    colors->buttonGrayBackEnable = {0.55f, 0.55f, 0.55f, 1};
    colors->buttonGrayBackDisable = {0.30f, 0.30f, 0.30f, 1};
    colors->textGrayEnable = {0.92f, 0.92f, 0.92f, 1};
    colors->textGrayDisable = {0.55f, 0.55f, 0.55f, 1};
    return colors;
}
