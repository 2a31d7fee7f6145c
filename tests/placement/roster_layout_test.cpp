/*
 * Checks the geometry of the placement panel, its roster entries and the unit popup by the screen
 * rectangles of their parts. Each test lists scene paths, Rects turns them into rectangles, and
 * ExpectApart and ExpectInside compare these with each other and with an enclosing area. Only
 * positions and sizes are judged, so a part that is moved, resized or renamed in the scene shows
 * up here.
 */
#include <gtest/gtest.h>

#include "roster_scene_fixture.h"

namespace {

// The path travels with the rectangle so that a failure can name the elements concerned.
struct Placed {
    std::string path;
    engine::Rect rect;
};

// The comparisons are strict, so parts that merely share an edge do not overlap: with one spanning
// x 0 to 48 and the next starting at 48, 48 < 48 is false.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Builds exactly as many rows as there are entries and fills the page, so each entry has a unit
// while it is measured. The saved text is switched on because it is normally hidden.
class RosterLayoutTest : public PlacementSceneTest {
protected:
    void SetUp() override {
        PlacementSceneTest::SetUp();
        std::vector<BaseUnitData> rows;
        for (int idx = 1; idx <= kRosterEntryCount; ++idx) rows.push_back(Row(idx));
        Build(rows);
        PlacePannelSetUnitScrollViewData(*panel);
        ui.savedTextObj->SetActive(true);
        Frames(1);
    }
    // A missing path fails the test but is left out of the result, so nothing null is read. The
    // result is then shorter than the list of paths, and a caller that picks an element by
    // position must allow for that.
    std::vector<Placed> Rects(const std::vector<std::string>& paths) {
        std::vector<Placed> out;
        for (const std::string& path : paths) {
            engine::GameObject* obj = Find(path);
            EXPECT_NE(obj, nullptr) << path;
            if (obj) out.push_back({path, obj->GetComponent<engine::RectTransform>()->ScreenRect()});
        }
        return out;
    }
    // Compares each pair once; j starts after i, so no rectangle is held against itself.
    static void ExpectApart(const std::vector<Placed>& placed) {
        for (size_t i = 0; i < placed.size(); ++i)
            for (size_t j = i + 1; j < placed.size(); ++j)
                EXPECT_FALSE(Overlap(placed[i].rect, placed[j].rect)) << placed[i].path << " / " << placed[j].path;
    }
    // Edges may coincide with those of the area: a part may fill it completely but not reach
    // beyond it.
    static void ExpectInside(const std::vector<Placed>& placed, const engine::Rect& area) {
        for (const Placed& p : placed)
            EXPECT_TRUE(p.rect.x >= area.x && p.rect.y >= area.y && p.rect.x + p.rect.width <= area.x + area.width &&
                        p.rect.y + p.rect.height <= area.y + area.height)
                << p.path;
    }
};

TEST_F(RosterLayoutTest, PanelControlsSitApartInsideTheBottomBandWithFingerSizedButtons) {
    const std::string root = "mainUI/PlacementPanel/";
    std::vector<std::string> paths = {root + "ProvisionsText", root + "DeckNumText", root + "SavedText",
                                      root + "Modes/PlaceButton", root + "Modes/RemoveButton",
                                      root + "Modes/ChangeButton", root + "Deck/NextDeckButton",
                                      root + "Deck/LoadDeckButton", root + "Deck/SaveDeckButton"};
    // Grade buttons are named from 1 and entries from 0, hence the two different loops.
    for (int n = 1; n <= 14; ++n) paths.push_back(root + "Grades/Grade" + std::to_string(n));
    for (int i = 0; i < kRosterEntryCount; ++i) paths.push_back(root + "Roster/Entry" + std::to_string(i));
    std::vector<Placed> placed = Rects(paths);
    ExpectApart(placed);
    ExpectInside(placed, {0, 0, 1280, kPlacementUiHeight});
    for (const Placed& p : placed) {
        // Only elements that carry a Button must measure 48 in both directions; the text lines in
        // the same list may be smaller.
        if (Find(p.path)->GetComponent<engine::Button>()) {
            EXPECT_TRUE(p.rect.width >= 48 && p.rect.height >= 48) << p.path;
        }
    }
}

TEST_F(RosterLayoutTest, EntryPartsSitApart) {
    for (int i = 0; i < kRosterEntryCount; ++i) {
        std::string entry = "mainUI/PlacementPanel/Roster/Entry" + std::to_string(i);
        // The cost and the unlocking stage share their line; an entry shows only one of them.
        std::vector<Placed> placed = Rects({entry + "/Icon", entry + "/InfoButton", entry + "/CostText", entry + "/CountText"});
        ExpectApart(placed);
        ExpectInside(placed, Find(entry)->GetComponent<engine::RectTransform>()->ScreenRect());
        // Index 1 is the info button, by its place in the list above. Only its width is held to 48
        // here.
        EXPECT_GE(placed[1].rect.width, 48);
    }
}

TEST_F(RosterLayoutTest, PopupLinesAndHelpButtonsSitApartInsideThePanel) {
    infoPopup->Open(Row(1));
    // Switches on each stat line whatever unit 1 would show, so the popup is measured at its
    // fullest.
    for (engine::GameObject* stat : infoPopup->statObjs) stat->SetActive(true);
    const std::string panelPath = "mainUI/UnitInfoPopupView/RootView/Panel/";
    std::vector<std::string> paths = {panelPath + "Icon", panelPath + "NameText", panelPath + "NameHelpButton",
                                      panelPath + "CloseButton"};
    for (int line = 1; line <= 3; ++line) {
        paths.push_back(panelPath + "InfoText" + std::to_string(line));
        paths.push_back(panelPath + "InfoHelpButton" + std::to_string(line));
    }
    for (int k = 0; k < UnitInfoPopupView::kStatCount; ++k) {
        paths.push_back(panelPath + "Stats/Stat" + std::to_string(k) + "/Text");
        paths.push_back(panelPath + "Stats/Stat" + std::to_string(k) + "/HelpButton");
    }
    std::vector<Placed> placed = Rects(paths);
    ExpectApart(placed);
    // The prefix ends in a slash for joining; cutting off that last character gives the path of
    // the panel itself.
    ExpectInside(placed, Find(panelPath.substr(0, panelPath.size() - 1))->GetComponent<engine::RectTransform>()->ScreenRect());
    // Lying inside the panel is not enough, since the panel could itself reach beyond the 1280 by
    // 720 screen.
    ExpectInside(placed, {0, 0, 1280, 720});
}

}  // namespace
