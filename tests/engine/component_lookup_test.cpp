// Finding components by class and telling live objects from gone ones, over more classes and
// objects than the lookups' tables hold at first.
#include <utility>
#include <vector>

#include "engine/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine_fixture.h"

using engine::Component;
using engine::GameObject;

namespace {

struct Marked {
    virtual ~Marked() = default;
    virtual int Mark() const = 0;
};

// Classes of every shape a lookup meets: plain, derived, with an interface beside Component.
template <int N>
struct Plain : Component {
    FL_COMPONENT(Plain)
};
template <int N>
struct WithMark : Component, Marked {
    FL_COMPONENT(WithMark)
    int Mark() const override { return N; }
};
template <int N>
struct DerivedText : engine::Text {
    FL_COMPONENT(DerivedText)
};

template <int... N>
std::vector<Component*> AddEach(GameObject* obj, std::integer_sequence<int, N...>) {
    std::vector<Component*> out;
    (out.push_back(obj->AddComponent<Plain<N>>()), ...);
    (out.push_back(obj->AddComponent<WithMark<N>>()), ...);
    (out.push_back(obj->AddComponent<DerivedText<N>>()), ...);
    return out;
}

}  // namespace

class ComponentLookupTest : public EngineTest {};

// Every class against every question, twice over in two orders, agrees with dynamic_cast.
TEST_F(ComponentLookupTest, CastsAgreeWithDynamicCastForEveryClass) {
    GameObject* obj = GameObject::Create("Many");
    std::vector<Component*> all = AddEach(obj, std::make_integer_sequence<int, 40>{});
    all.push_back(obj->AddComponent<engine::Image>());
    all.push_back(obj->AddComponent<engine::Text>());
    all.push_back(obj->AddComponent<engine::RectTransform>());
    auto check = [&](Component* c) {
        EXPECT_EQ(engine::ComponentCast<Marked>(c), dynamic_cast<Marked*>(c));
        EXPECT_EQ(engine::ComponentCast<engine::Text>(c), dynamic_cast<engine::Text*>(c));
        EXPECT_EQ(engine::ComponentCast<engine::Graphic>(c), dynamic_cast<engine::Graphic*>(c));
        EXPECT_EQ(engine::ComponentCast<engine::Image>(c), dynamic_cast<engine::Image*>(c));
        EXPECT_EQ(engine::ComponentCast<Plain<7>>(c), dynamic_cast<Plain<7>*>(c));
        EXPECT_EQ(engine::ComponentCast<Component>(c), c);
    };
    for (int round = 0; round < 2; ++round) {
        for (Component* c : all) check(c);
        for (auto it = all.rbegin(); it != all.rend(); ++it) check(*it);
    }
    EXPECT_EQ(engine::ComponentCast<engine::Text>(nullptr), nullptr);
    // The interface found is the object's own.
    EXPECT_EQ(obj->GetComponents<Marked>().size(), 40u);
    EXPECT_EQ(obj->GetComponents<Marked>()[5]->Mark(), 5);
    EXPECT_EQ(obj->GetComponent<engine::Graphic>(), all[80]);  // the first Text-derived one
    EXPECT_EQ(obj->GetComponent<engine::RectTransform>(), all.back());
}

// Objects made and destroyed by the thousand: the survivors are alive, the destroyed are not,
// and a pointer that was never an object is not.
TEST_F(ComponentLookupTest, LivenessOfManyObjectsMadeAndDestroyed) {
    std::vector<GameObject*> objs;
    for (int i = 0; i < 3000; ++i) objs.push_back(GameObject::Create("O" + std::to_string(i)));
    for (int i = 0; i < 3000; ++i)
        if (i % 3 != 1) engine::Destroy(objs[static_cast<size_t>(i)]);
    Frames(1);
    int wrong = 0;
    for (int i = 0; i < 3000; ++i)
        if (engine::IsAlive(objs[static_cast<size_t>(i)]) != (i % 3 == 1)) ++wrong;
    EXPECT_EQ(wrong, 0);
    int local = 0;
    EXPECT_FALSE(engine::IsAlive(reinterpret_cast<const GameObject*>(&local)));
    // Made again after the others went: found the same way.
    GameObject* late = GameObject::Create("Late");
    EXPECT_TRUE(engine::IsAlive(late));
    for (int i = 1; i < 3000; i += 3) engine::Destroy(objs[static_cast<size_t>(i)]);
    Frames(1);
    for (int i = 1; i < 3000; i += 3) EXPECT_FALSE(engine::IsAlive(objs[static_cast<size_t>(i)]));
    EXPECT_TRUE(engine::IsAlive(late));
}
