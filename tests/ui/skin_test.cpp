// The interface skin keeps every caption legible on its face, whatever colour the game paints the
// face, and a grid lays out only what it shows.
#include <string>
#include <vector>

#include "../engine/engine_fixture.h"
#include "engine/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "ui/caption_ink.h"
#include "ui/grid_layout.h"
#include "ui/ui_factory.h"

using engine::Color;
using engine::GameObject;
using ui_factory::ButtonStyle;

namespace {

// The product of two opaque colours, channel by channel. Alpha is set to 1, so the contrast is
// worked out as if the paint were solid.
Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, 1}; }

float ContrastOf(Color ink, Color face) {
    return CaptionInk::Contrast(CaptionInk::Luminance(ink), CaptionInk::Luminance(face));
}

}  // namespace

class SkinTest : public EngineTest {
protected:
    // The scene build is left open here, so a test can add its objects under the canvas and call
    // EndBuild itself before it runs frames.
    void SetUp() override {
        EngineTest::SetUp();
        engine::Scene::Current().BeginBuild();
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
    }
    GameObject* canvas = nullptr;
};

TEST_F(SkinTest, EveryStylesCaptionReadsOnItsFace) {
    for (ButtonStyle style : {ButtonStyle::Primary, ButtonStyle::Secondary, ButtonStyle::Danger, ButtonStyle::Help}) {
        Color face = Times(ui_factory::FaceColor(style), ui_factory::skin::kButtonFace);
        // 4.5 to 1 is the usual accessibility minimum for normal-sized text. The style's number is
        // printed because the loop shares one expectation.
        EXPECT_GE(ContrastOf(ui_factory::InkColor(style), face), 4.5f) << static_cast<int>(style);
    }
}

TEST_F(SkinTest, AToggleCaptionTakesTheInkThatReadsOnEveryColourTheGamePaintsItsFace) {
    GameObject* obj = ui_factory::UiObject("Choice", canvas, {0.5f, 0.5f}, {0, 0}, {190, 80});
    ui_factory::AddButton(obj, ButtonStyle::Toggle, {}, false);
    engine::Text* caption = ui_factory::AddCaption(obj, "Text", "ON", 30, ButtonStyle::Toggle, 4);
    auto* image = obj->GetComponent<engine::Image>();
    engine::Scene::Current().EndBuild();
    struct Case {
        const char* name;
        Color paint;
        Color ink;
    };
    // The cases run in this order on one button. White comes back at the end to show that the ink
    // also returns to dark after other paints.
    const Case cases[] = {
        {"chosen", Color::White(), ui_factory::skin::kInk},
        {"not chosen", Color::Gray(), Color::White()},
        {"waiting", Color::Yellow(), ui_factory::skin::kInk},
        {"chosen again", Color::White(), ui_factory::skin::kInk},
    };
    for (const Case& c : cases) {
        image->color = c.paint;
        // The caption's ink follows the face during a frame, so one must run between painting the
        // image and reading the text colour.
        Frames(1);
        EXPECT_EQ(caption->color, c.ink) << c.name;
        EXPECT_GE(ContrastOf(caption->color, Times(c.paint, ui_factory::skin::kToggleFace)), 4.5f) << c.name;
    }
}

TEST_F(SkinTest, AGridLaysItsShownChildrenDownEachColumnAndSkipsHiddenOnes) {
    GameObject* grid = ui_factory::UiObject("Grid", canvas, {0, 1}, {0, 0}, {600, 300});
    auto* layout = grid->AddComponent<GridLayout>();
    layout->cellSize = {100, 50};
    layout->spacing = {10, 5};
    layout->rows = 2;
    std::vector<engine::RectTransform*> cells;
    for (int i = 0; i < 5; ++i) {
        // Cells start centred and 1 by 1, so the positions and sizes expected below can come only
        // from the layout.
        GameObject* child = ui_factory::UiObject("Cell" + std::to_string(i), grid, {0.5f, 0.5f}, {0, 0}, {1, 1});
        cells.push_back(child->GetComponent<engine::RectTransform>());
    }
    cells[1]->gameObject()->SetActive(false);
    engine::Scene::Current().EndBuild();
    Frames(1);
    // Cells 0, 2 fill the first column; 3, 4 the second.
    const engine::Vector2 expected[] = {{0, 0}, {0, 0}, {0, -55}, {110, 0}, {110, -55}};
    // Cell 1 is hidden and left out; its entry in expected just keeps the indexes aligned. A
    // column step is 100 + 10 = 110 and a row step is 50 + 5 = 55, downwards and so negative.
    for (int i : {0, 2, 3, 4}) {
        EXPECT_EQ(cells[i]->anchoredPosition, expected[i]) << i;
        EXPECT_EQ(cells[i]->sizeDelta, layout->cellSize) << i;
    }
    // Shown again, it takes its place back and the rest move on.
    cells[1]->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_EQ(cells[1]->anchoredPosition, (engine::Vector2{0, -55}));
    EXPECT_EQ(cells[2]->anchoredPosition, (engine::Vector2{110, 0}));
    // With two rows the order is now 0, 1, then 2, 3, then 4 alone, which puts cell 4 in the third
    // column at 2 x 110 = 220.
    EXPECT_EQ(cells[4]->anchoredPosition, (engine::Vector2{220, 0}));
}
