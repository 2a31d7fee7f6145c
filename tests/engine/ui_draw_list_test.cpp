// The user interface's draw list is kept between frames and collected again only where the
// hierarchy changed. After every kind of change it must equal a fresh walk of the scene, rectangles
// included, and the pointer's "over the interface" answer must follow changes under a still pointer.
#include <functional>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine_fixture.h"

namespace {

using engine::Canvas;
using engine::GameObject;
using engine::Graphic;
using engine::Image;
using engine::RectTransform;
using engine::Text;

// The draw order as a walk of the whole scene finds it: shown canvases by sorting order, ties in
// hierarchy order; under each, depth first, the enabled graphics of active objects, nested
// canvases left to themselves.
void CollectFresh(GameObject* obj, std::vector<Graphic*>& out, bool isRoot) {
    // An inactive object hides its whole subtree, so the walk stops before reading its components
    // or children.
    if (!obj->activeInHierarchy()) return;
    // The test is for the component alone, so a disabled nested canvas ends the walk as well.
    // FreshDrawOrder starts a walk of its own at each enabled canvas; going on from here would
    // list those graphics twice, and would bring out graphics under a disabled canvas. isRoot
    // spares the canvas that the walk starts from.
    if (!isRoot && obj->GetComponent<Canvas>()) return;
    for (auto& c : obj->components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled()) out.push_back(g);
    for (int i = 0; i < obj->childCount(); ++i) CollectFresh(obj->GetChild(i), out, false);
}

// Canvases are gathered root by root, and the stable sort then moves them only where sortingOrder
// differs, which keeps hierarchy order between equals. A canvas with -1 comes before one with 7
// wherever the two sit in the scene. A canvas below an inactive object adds nothing even if it is
// gathered, because CollectFresh returns at once for it.
std::vector<Graphic*> FreshDrawOrder() {
    std::vector<Canvas*> canvases;
    for (auto& r : engine::Scene::Current().roots())
        for (Canvas* c : r->GetComponentsInChildren<Canvas>(false))
            if (c->enabled()) canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<Graphic*> out;
    for (Canvas* c : canvases) CollectFresh(c->gameObject(), out, true);
    return out;
}

// Both anchor fractions are 0.5, so pos is an offset from the middle of the parent. The panel at
// {0, 0} with size 600 by 400 therefore covers the middle of the screen, which the still pointer
// test relies on.
GameObject* Element(const std::string& name, GameObject* parent, engine::Vector2 pos, engine::Vector2 size) {
    GameObject* obj = GameObject::Create(name, parent);
    obj->AddComponent<RectTransform>()->Anchor({0.5f, 0.5f}, pos, size);
    return obj;
}

// Builds a small scene anew for each test: a main canvas with panel, button and label, a group
// without a rectangle of its own between the panel and an image, and a second canvas whose popup
// starts hidden. ExpectFresh then compares what EventSystem keeps with what a walk finds at that
// moment.
class UiDrawListTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Scene::Current().BeginBuild();
        ui = GameObject::Create("UI");
        ui->AddComponent<Canvas>();
        ui->AddComponent<RectTransform>();
        panel = Element("Panel", ui, {0, 0}, {600, 400});
        panelImage = panel->AddComponent<Image>();
        button = Element("Button", panel, {-100, 0}, {200, 80});
        button->AddComponent<Image>();
        label = Element("Label", button, {0, 0}, {200, 80});
        label->AddComponent<Text>()->text = "Go";
        group = GameObject::Create("Group", panel);  // no RectTransform: passes the panel's frame on
        Element("InGroup", group, {150, 100}, {50, 50})->AddComponent<Image>();
        popupCanvas = GameObject::Create("Popups");
        popupCanvas->AddComponent<Canvas>()->sortingOrder = 5;
        popup = Element("Popup", popupCanvas, {0, 0}, {300, 200});
        popup->AddComponent<Image>();
        // Hidden from the start, so a test can make a graphic appear just by switching an object
        // on, without creating anything.
        popup->SetActive(false);
        engine::Scene::Current().EndBuild();
        Frames(1);
    }

    // The kept list and a fresh walk agree, and so do the kept rectangles and ScreenRect.
    void ExpectFresh(const std::string& after) {
        SCOPED_TRACE(after);
        // Pointers are compared, so the same graphics must come in the same order; an equal count
        // is not enough.
        EXPECT_EQ(engine::EventSystem::DrawOrder(), FreshDrawOrder());
        std::vector<Graphic*> withRect;
        // Layout is expected to hold an entry only for graphics whose own object has a
        // RectTransform, while DrawOrder lists the others too. Filtering the fresh walk the same
        // way lets the two be compared index by index.
        for (Graphic* g : FreshDrawOrder())
            if (g->gameObject()->GetComponent<RectTransform>()) withRect.push_back(g);
        const auto& layout = engine::EventSystem::Layout();
        // This must be an ASSERT: the loop indexes withRect by positions in layout and would read
        // past its end if layout were longer. It leaves only this helper, so the calling test goes
        // on with its next change.
        ASSERT_EQ(layout.size(), withRect.size());
        for (size_t i = 0; i < layout.size(); ++i) {
            EXPECT_EQ(layout[i].graphic, withRect[i]);
            engine::Rect want = withRect[i]->gameObject()->GetComponent<RectTransform>()->ScreenRect();
            // The floats are compared exactly, so a kept rectangle has to come out as the very
            // values ScreenRect gives now, not merely close to them.
            EXPECT_EQ(layout[i].rect.x, want.x);
            EXPECT_EQ(layout[i].rect.y, want.y);
            EXPECT_EQ(layout[i].rect.width, want.width);
            EXPECT_EQ(layout[i].rect.height, want.height);
            // The cast gives null for another kind of graphic, so these two checks also demand a
            // null image in a Text's entry and a null text in an Image's.
            EXPECT_EQ(layout[i].image, dynamic_cast<Image*>(withRect[i]));
            EXPECT_EQ(layout[i].text, dynamic_cast<Text*>(withRect[i]));
        }
    }

    GameObject *ui = nullptr, *panel = nullptr, *button = nullptr, *label = nullptr, *group = nullptr;
    GameObject *popupCanvas = nullptr, *popup = nullptr;
    Image* panelImage = nullptr;
};

// Applies the changes one after another to the same scene and checks twice after each. The first
// check comes before any frame has run, so the kept list must already be up to date when it is
// read; the second shows that a frame does not spoil it.
TEST_F(UiDrawListTest, AfterEveryKindOfChangeTheKeptListIsAFreshWalk) {
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The lambdas capture this by reference because it is still null while the list is built. The
    // step that adds the element sets it, and later steps give it a graphic, reparent it and
    // destroy it.
    GameObject* made = nullptr;
    // The order matters, since each step starts from the scene the previous ones left. Steps that
    // use made must stay between its creation and its destruction, and nothing after the destroyed
    // canvas may use popupCanvas.
    const std::vector<Change> changes = {
        {"nothing", [] {}},
        {"a popup shown", [&] { popup->SetActive(true); }},
        {"a graphic disabled", [&] { panelImage->SetEnabled(false); }},
        {"the graphic enabled again", [&] { panelImage->SetEnabled(true); }},
        {"an element added", [&] { made = Element("Made", button, {10, 10}, {20, 20}); }},
        {"a graphic added to it", [&] { made->AddComponent<Text>()->text = "new"; }},
        {"a sibling moved last", [&] { button->SetAsLastSibling(); }},
        {"an element moved to another parent", [&] { made->SetParent(panel, false); }},
        {"a subtree switched off", [&] { button->SetActive(false); }},
        {"and on again", [&] { button->SetActive(true); }},
        {"an element moved, resized and scaled", [&] {
             // Nothing is added, removed or reparented here, yet the kept rectangles must follow.
             // The negative x scale mirrors the button, and the label below it has to move along
             // although it is not touched itself.
             auto* rt = button->GetComponent<RectTransform>();
             rt->anchoredPosition = {-50, 30};
             rt->sizeDelta = {240, 60};
             button->SetLocalScale({-1, 2, 1});
         }},
        {"the popups' canvas sorted below", [&] { popupCanvas->GetComponent<Canvas>()->sortingOrder = -1; }},
        {"a canvas nested in the panel", [&] { group->AddComponent<Canvas>()->sortingOrder = 7; }},
        {"the nested canvas disabled", [&] { group->GetComponent<Canvas>()->SetEnabled(false); }},
        {"a canvas switched off", [&] { ui->SetActive(false); }},
        {"and on", [&] { ui->SetActive(true); }},
        {"an element destroyed", [&] { engine::Destroy(made); }},
        {"a canvas destroyed", [&] { engine::Destroy(popupCanvas); }},
        {"a new canvas", [&] { Element("Late", GameObject::Create("LateCanvas"), {0, 0}, {10, 10})->parent()->AddComponent<Canvas>(); }},
    };
    for (const Change& c : changes) {
        c.apply();
        ExpectFresh(std::string("right after: ") + c.what);
        Frames(1);
        ExpectFresh(std::string("a frame after: ") + c.what);
    }
}

TEST_F(UiDrawListTest, AStillPointerLearnsOfAnInterfaceThatAppearsOrGoesUnderIt) {
    // The pointer rests on the middle of the screen, over the panel, and never moves.
    engine::ScriptedInput move;
    move.frame = 1;
    move.kind = engine::ScriptedInput::Kind::Move;
    move.position = {640, 360};
    backend_->Queue(move);
    Frames(2);
    EXPECT_TRUE(engine::EventSystem::IsPointerOverGameObject());
    panelImage->raycastTarget = false;
    ui->SetActive(false);
    // No further input is queued from here on, so the answer can change only because the scene
    // under the pointer did.
    Frames(1);
    EXPECT_FALSE(engine::EventSystem::IsPointerOverGameObject());
    // The popup is 300 by 200 around the middle of the screen, so it spans x 490 to 790 and y 260
    // to 460 and takes in the pointer at {640, 360}.
    popup->SetActive(true);
    Frames(1);
    EXPECT_TRUE(engine::EventSystem::IsPointerOverGameObject());
    EXPECT_EQ(engine::EventSystem::Raycast({640, 360}), popup->GetComponent<Image>());
}

TEST_F(UiDrawListTest, AFrameWithoutChangesCollectsNothingAgain) {
    const std::vector<Graphic*>* before = &engine::EventSystem::DrawOrder();
    // A copy is needed because DrawOrder hands out the kept list itself; comparing that list with
    // itself later would prove nothing.
    std::vector<Graphic*> copy = *before;
    uint64_t version = GameObject::hierarchyVersion();
    Frames(3);
    EXPECT_EQ(GameObject::hierarchyVersion(), version);  // frames alone change no hierarchy
    EXPECT_EQ(engine::EventSystem::DrawOrder(), copy);
    // A change outside every canvas leaves the canvases' collections alone.
    uint64_t uiVersion = ui->subtreeVersion();
    // The new object is a root outside the main canvas: the global version must move while the
    // version of the canvas's subtree stays as it was.
    GameObject::Create("WorldThing")->SetActive(false);
    EXPECT_NE(GameObject::hierarchyVersion(), version);
    EXPECT_EQ(ui->subtreeVersion(), uiVersion);
    // The label lies three levels below the canvas, under panel and button, so the change has to
    // be passed up through each parent.
    label->SetActive(false);
    EXPECT_NE(ui->subtreeVersion(), uiVersion);  // a change deep inside reaches the canvas
}

}  // namespace
