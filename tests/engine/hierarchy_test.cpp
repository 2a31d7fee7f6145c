/*
 * Exercises the tree of game objects: transforms passed down through parents, activation,
 * component searches and copying of templates. The tests build small trees in the scene the
 * fixture provides and compare world results with local ones. A small component that counts its
 * awakenings and holds pointers into its own tree shows what a copy runs and what it points at.
 */
#include "engine/game_object.h"
#include "engine/sprite_renderer.h"
#include "engine_fixture.h"

using engine::GameObject;
using engine::Vector3;

namespace {
class Holder : public engine::Component {
public:
    FL_COMPONENT(Holder)
    int value = 0;
    GameObject* child = nullptr;
    Holder* self = nullptr;
    int awakes = 0;
    void Awake() override { awakes++; }
    // A copied component starts with the template's pointers; fixing them through the map turns
    // those into pointers to the copy's own parts. A new pointer field into the tree needs its own
    // line here.
    void RemapReferences(const engine::CloneMap& m) override {
        m.Fix(child);
        m.Fix(self);
    }
};
}  // namespace

class HierarchyTest : public EngineTest {};

TEST_F(HierarchyTest, WorldPositionThroughParentsWithMirroring) {
    auto* parent = GameObject::Create("P");
    parent->SetLocalPosition({10, 2, 0});
    parent->SetLocalScale({-1, 1, 1});
    auto* child = GameObject::Create("C", parent);
    child->SetLocalPosition({0.5f, 0.25f, 0});
    // The parent's scale of -1 mirrors the child's offset: 10 - 0.5 = 9.5, and 2 + 0.25 = 2.25.
    EXPECT_EQ(child->position(), Vector3(9.5f, 2.25f, 0));
    EXPECT_EQ(parent->TransformPoint({1, 0, 0}), Vector3(9, 2, 0));
    // Re-parenting keeps the world position.
    auto* other = GameObject::Create("O");
    other->SetLocalPosition({1, 1, 0});
    child->SetParent(other);
    EXPECT_EQ(child->position(), Vector3(9.5f, 2.25f, 0));
    // The local position is recomputed against the new parent at (1, 1): 9.5 - 1 = 8.5 and 2.25 -
    // 1 = 1.25. The mirroring survives although this parent is not mirrored.
    EXPECT_EQ(child->localPosition(), Vector3(8.5f, 1.25f, 0));
    EXPECT_EQ(child->lossyScale(), Vector3(-1, 1, 1));
    child->SetParent(nullptr);
    EXPECT_EQ(child->localPosition(), Vector3(9.5f, 2.25f, 0));
}

TEST_F(HierarchyTest, OwnVersusEffectiveActivation) {
    auto* a = GameObject::Create("A");
    auto* b = GameObject::Create("B", a);
    auto* c = GameObject::Create("C", b);
    b->SetActive(false);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_FALSE(b->activeSelf());
    EXPECT_TRUE(c->activeSelf());
    EXPECT_FALSE(c->activeInHierarchy());
    EXPECT_EQ(engine::Scene::Current().FindPath("A/B/C"), c);
    EXPECT_EQ(c->Path(), "A/B/C");
}

TEST_F(HierarchyTest, ComponentsInChildrenInHierarchyOrderIncludingInactive) {
    auto* root = GameObject::Create("R");
    auto* x = GameObject::Create("X", root);
    auto* x1 = GameObject::Create("X1", x);
    auto* y = GameObject::Create("Y", root);
    x->SetActive(false);
    auto* hr = root->AddComponent<Holder>();
    auto* hx1 = x1->AddComponent<Holder>();
    auto* hy = y->AddComponent<Holder>();
    // Added last, yet expected second: the search follows the tree, not the order in which
    // components were added.
    auto* hx = x->AddComponent<Holder>();
    auto all = root->GetComponentsInChildren<Holder>(true);
    EXPECT_EQ(all, (std::vector<Holder*>{hr, hx, hx1, hy}));
    // X1 was never switched off itself but drops out along with its inactive parent X.
    auto active = root->GetComponentsInChildren<Holder>(false);
    EXPECT_EQ(active, (std::vector<Holder*>{hr, hy}));
}

TEST_F(HierarchyTest, CopiesOfATemplateAreIndependentAndPointAtTheirOwnParts) {
    auto* tmpl = GameObject::CreateTemplate("Unit");
    auto* part = GameObject::Create("Part", tmpl);
    part->SetLocalPosition({0.3f, 0.1f, 0});
    part->SetActive(false);
    auto* h = tmpl->AddComponent<Holder>();
    h->value = 7;
    h->child = part;
    h->self = h;
    tmpl->AddComponent<engine::SpriteRenderer>()->sprite = "unit7";
    EXPECT_EQ(h->awakes, 0);  // templates never run

    auto* copy = engine::Instantiate(tmpl, Vector3(20, 19, 0));
    auto* hc = copy->GetComponent<Holder>();
    ASSERT_NE(hc, h);
    EXPECT_EQ(hc->value, 7);
    EXPECT_EQ(hc->awakes, 1);
    EXPECT_EQ(hc->self, hc);
    ASSERT_NE(hc->child, part);
    EXPECT_EQ(hc->child->parent(), copy);
    EXPECT_FALSE(hc->child->activeSelf());
    EXPECT_EQ(hc->child->position(), Vector3(20.3f, 19.1f, 0));
    EXPECT_EQ(copy->GetComponent<engine::SpriteRenderer>()->sprite, "unit7");

    hc->value = 1;
    copy->GetComponent<engine::SpriteRenderer>()->sprite = "changed";
    EXPECT_EQ(h->value, 7);
    EXPECT_EQ(tmpl->GetComponent<engine::SpriteRenderer>()->sprite, "unit7");
    EXPECT_FALSE(tmpl->activeInHierarchy());
}
