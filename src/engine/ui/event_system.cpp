#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/input.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
void CollectGraphics(GameObject* obj, std::vector<Graphic*>& out, bool isRoot) {
    if (!obj->activeInHierarchy()) return;
    if (!isRoot && obj->GetComponent<Canvas>()) return;  // drawn with its own canvas
    for (auto& c : obj->components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled()) out.push_back(g);
    for (int i = 0; i < obj->childCount(); ++i) CollectGraphics(obj->GetChild(i), out, false);
}

IPointerHandler* HandlerAbove(GameObject* obj, GameObject** owner) {
    for (GameObject* o = obj; o; o = o->parent()) {
        for (auto& c : o->components())
            if (auto* h = dynamic_cast<IPointerHandler*>(c.get()); h && c->isActiveAndEnabled()) {
                *owner = o;
                return h;
            }
    }
    *owner = nullptr;
    return nullptr;
}

IPointerHandler* HandlerOn(GameObject* obj) {
    if (!IsAlive(obj)) return nullptr;
    for (auto& c : obj->components())
        if (auto* h = dynamic_cast<IPointerHandler*>(c.get()); h && c->isActiveAndEnabled()) return h;
    return nullptr;
}
}  // namespace

std::vector<Graphic*> EventSystem::DrawOrder() {
    std::vector<Canvas*> canvases;
    for (auto& r : Scene::Current().roots())
        for (Canvas* c : r->GetComponentsInChildren<Canvas>(false))
            if (c->enabled()) canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<Graphic*> out;
    for (Canvas* c : canvases) CollectGraphics(c->gameObject(), out, true);
    return out;
}

Graphic* EventSystem::Raycast(Vector2 p) {
    auto order = DrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Graphic* g = *it;
        if (!g->raycastTarget) continue;
        auto* rt = g->gameObject()->GetComponent<RectTransform>();
        if (!rt) continue;
        if (rt->ScreenRect().Contains(p)) return g;
    }
    return nullptr;
}

bool EventSystem::IsPointerOverGameObject() { return over_; }

GameObject* EventSystem::currentSelectedGameObject() {
    if (selected_ && (!IsAlive(selected_) || selected_->id() != selectedId_)) selected_ = nullptr;
    return selected_;
}

void EventSystem::SetSelectedGameObject(GameObject* obj) {
    selected_ = obj;
    selectedId_ = obj ? obj->id() : 0;
}

InputField* EventSystem::FocusedInputField() {
    GameObject* sel = currentSelectedGameObject();
    auto* field = sel ? sel->GetComponent<InputField>() : nullptr;
    return field && field->isFocused() ? field : nullptr;
}

void EventSystem::Reset() {
    selected_ = nullptr;
    pressed_ = nullptr;
    over_ = false;
}

void EventSystem::Process() {
    const InputState& in = Input::state();
    Vector2 pos = in.pointerPosition;
    Graphic* hit = Raycast(pos);
    over_ = hit != nullptr;
    PointerEventData ev{pos, pressPos_, {pos.x - lastPos_.x, pos.y - lastPos_.y}};

    if (in.pointerDown) {
        pressPos_ = pos;
        ev.pressPosition = pos;
        GameObject* owner = nullptr;
        IPointerHandler* h = hit ? HandlerAbove(hit->gameObject(), &owner) : nullptr;
        pressed_ = owner;
        pressedId_ = owner ? owner->id() : 0;
        SetSelectedGameObject(h && h->Selectable() ? owner : nullptr);
        if (h) h->OnPointerDown(ev);
    } else if (in.pointerHeld && pressed_ && (pos.x != lastPos_.x || pos.y != lastPos_.y)) {
        if (IPointerHandler* h = HandlerOn(pressed_); h && pressed_->id() == pressedId_) h->OnDrag(ev);
    }
    if (in.pointerUp && pressed_) {
        GameObject* pressed = pressed_;
        pressed_ = nullptr;
        if (IPointerHandler* h = HandlerOn(pressed); h && pressed->id() == pressedId_) {
            h->OnPointerUp(ev);
            GameObject* owner = nullptr;
            Graphic* upHit = Raycast(pos);
            if (upHit) HandlerAbove(upHit->gameObject(), &owner);
            if (owner == pressed && IsAlive(pressed)) {
                if (IPointerHandler* h2 = HandlerOn(pressed)) h2->OnPointerClick(ev);
            }
        }
    }
    lastPos_ = pos;
}

GameObject* EventSystem::PressedObject() {
    if (!pressed_ || !IsAlive(pressed_) || pressed_->id() != pressedId_) return nullptr;
    return pressed_;
}

}  // namespace engine
