/*
 * Keeps the list of interface graphics in drawing order and turns pointer input into handler calls
 * and a selected object. Refresh rebuilds the canvas order and each canvas's nodes only when their
 * versions or sorting orders changed; Layout computes screen rectangles from those nodes, and
 * Raycast searches them from the top. Process runs on this once per call: a press picks the
 * handler and the selection, and later drag, release and click go to that same object. Objects
 * remembered between calls are stored with their id and checked before use.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/input.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
// Walks up from the graphic that was hit, so a press on a label inside a button reaches the
// button. The nearest enabled handler wins, and owner is null when there is none.
IPointerHandler* HandlerAbove(GameObject* obj, GameObject** owner) {
    for (GameObject* o = obj; o; o = o->parent()) {
        for (auto& c : o->components())
            if (auto* h = ComponentCast<IPointerHandler>(c.get()); h && c->isActiveAndEnabled()) {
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
        if (auto* h = ComponentCast<IPointerHandler>(c.get()); h && c->isActiveAndEnabled()) return h;
    return nullptr;
}

// The shown canvases in drawing order, as of a hierarchy version, with the sorting order each had.
struct CanvasOrder {
    bool built = false;
    uint64_t version = 0;
    std::vector<Canvas*> canvases;
    std::vector<int> sorting;
};
CanvasOrder& Order() {
    static CanvasOrder order;
    return order;
}

std::vector<Graphic*>& DrawList() {
    static std::vector<Graphic*> list;
    return list;
}

std::vector<EventSystem::Element>& Elements() {
    static std::vector<EventSystem::Element> elements;
    return elements;
}

// Sibling indices from the scene root down: comparing two of them compares hierarchy order.
std::vector<int> HierarchyKey(const GameObject* obj) {
    // The third child of the first root has key {0, 2}. A parent's key is a prefix of its child's
    // and so compares lower, which places the parent first.
    std::vector<int> key;
    for (const GameObject* o = obj; o; o = o->parent()) key.push_back(o->GetSiblingIndex());
    std::reverse(key.begin(), key.end());
    return key;
}
}  // namespace

// A canvas's graphics are those of its object and, depth first, of every active descendant that
// is not a canvas of its own (drawn with that canvas).
void EventSystem::Refresh() {
    CanvasOrder& order = Order();
    bool changed = false;
    bool stale = !order.built || order.version != GameObject::hierarchyVersion();
    // Sorting orders are read only while the hierarchy version still matches, so canvas pointers
    // kept from an older hierarchy are not followed.
    for (size_t i = 0; !stale && i < order.canvases.size(); ++i) stale = order.canvases[i]->sortingOrder != order.sorting[i];
    if (stale) {
        std::vector<std::pair<std::vector<int>, Canvas*>> shown;
        for (Canvas* c : Canvas::All())
            if (c->gameObject() && c->enabled() && c->gameObject()->activeInHierarchy())
                shown.emplace_back(HierarchyKey(c->gameObject()), c);
        // Sorting order decides first, hierarchy second: (0, {1}), (5, {0}) and (0, {0, 2}) end up
        // as (0, {0, 2}), (0, {1}), (5, {0}).
        std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) {
            if (a.second->sortingOrder != b.second->sortingOrder) return a.second->sortingOrder < b.second->sortingOrder;
            return a.first < b.first;
        });
        std::vector<Canvas*> canvases;
        for (auto& entry : shown) canvases.push_back(entry.second);
        changed = canvases != order.canvases;
        order.canvases = std::move(canvases);
        order.sorting.clear();
        for (Canvas* c : order.canvases) order.sorting.push_back(c->sortingOrder);
        order.version = GameObject::hierarchyVersion();
        order.built = true;
    }
    for (Canvas* c : order.canvases) {
        GameObject* root = c->gameObject();
        // Each canvas is cached by the version of its own subtree, so a change under one leaves
        // the nodes of the others as they are.
        if (c->built_ && c->builtVersion_ == root->subtreeVersion()) continue;
        c->nodes_.clear();
        c->items_.clear();
        // The lambda takes itself as self because it cannot name itself to recurse. A parent of -1
        // marks the canvas's own object, which must pass the nested canvas test below.
        auto collect = [c](auto& self, GameObject* obj, int parent) -> void {
            if (!obj->activeInHierarchy()) return;
            if (parent >= 0 && obj->GetComponent<Canvas>()) return;  // drawn with its own canvas
            int node = static_cast<int>(c->nodes_.size());
            c->nodes_.push_back({obj, obj->GetComponent<RectTransform>(), parent});
            bool hasRect = c->nodes_.back().rect != nullptr;
            for (auto& comp : obj->components())
                if (auto* g = ComponentCast<Graphic>(comp.get()); g && g->enabled())
                    c->items_.push_back({g, ComponentCast<Image>(g), ComponentCast<Text>(g), node, hasRect});
            for (int i = 0; i < obj->childCount(); ++i) self(self, obj->GetChild(i), node);
        };
        collect(collect, root, -1);
        c->built_ = true;
        c->builtVersion_ = root->subtreeVersion();
        changed = true;
    }
    if (!changed) return;
    std::vector<Graphic*>& list = DrawList();
    list.clear();
    for (Canvas* c : order.canvases)
        for (const Canvas::Item& item : c->items_) list.push_back(item.graphic);
    // Process compares this number to learn that its last answer about the pointer may be out of
    // date.
    ++listVersion_;
}

const std::vector<Graphic*>& EventSystem::DrawOrder() {
    Refresh();
    return DrawList();
}

// The result is one shared vector that the next call refills, Raycast included, so don't hold on
// to its elements across either.
const std::vector<EventSystem::Element>& EventSystem::Layout() {
    Refresh();
    std::vector<Element>& out = Elements();
    out.clear();
    std::vector<RectTransform::Frame> frames;
    for (Canvas* c : Order().canvases) {
        // Nodes come parent first, so one pass down computes every frame from its parent's.
        frames.clear();
        // frames runs parallel to nodes_, which is why a parent index works in both. The canvas's
        // object gets the whole screen, and a node without a RectTransform passes on its parent's
        // frame.
        for (const Canvas::Node& n : c->nodes_) {
            if (n.parent < 0) frames.push_back(RectTransform::ScreenFrame());
            else if (!n.rect) frames.push_back(frames[static_cast<size_t>(n.parent)]);
            else frames.push_back(n.rect->FrameIn(frames[static_cast<size_t>(n.parent)], n.obj->localScale()));
        }
        for (const Canvas::Item& item : c->items_)
            if (item.hasRect)
                out.push_back({item.graphic, item.image, item.text, frames[static_cast<size_t>(item.node)].ScreenRect()});
    }
    return out;
}

Graphic* EventSystem::Raycast(Vector2 p) {
    const std::vector<Element>& elements = Layout();
    // What is drawn last lies on top, hence the reverse search. Graphics with raycastTarget off
    // let the pointer through.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        if (it->graphic->raycastTarget && it->rect.Contains(p)) return it->graphic;
    return nullptr;
}

bool EventSystem::IsPointerOverGameObject() { return over_; }

GameObject* EventSystem::currentSelectedGameObject() {
    // IsAlive comes first because reading the id needs a live object; the id then tells the
    // selected object from another one at the same address.
    if (selected_ && (!IsAlive(selected_) || selected_->id() != selectedId_)) selected_ = nullptr;
    return selected_;
}

void EventSystem::SetSelectedGameObject(GameObject* obj) {
    // Nothing is notified here; an InputField notices the change in its own Update.
    selected_ = obj;
    selectedId_ = obj ? obj->id() : 0;
}

InputField* EventSystem::FocusedInputField() {
    GameObject* sel = currentSelectedGameObject();
    auto* field = sel ? sel->GetComponent<InputField>() : nullptr;
    // Selection can come before focus, which the field takes in its Update, so both are required.
    return field && field->isFocused() ? field : nullptr;
}

void EventSystem::Reset() {
    selected_ = nullptr;
    pressed_ = nullptr;
    over_ = false;
    overForList_ = 0;
}

void EventSystem::Process() {
    const InputState& in = Input::state();
    Vector2 pos = in.pointerPosition;
    // The interface under the pointer is looked up when the pointer does something or the
    // interface changed; a still pointer over an unchanged interface keeps its answer.
    Refresh();
    bool pointerEvent = in.pointerDown || in.pointerHeld || in.pointerUp || pos.x != lastPos_.x || pos.y != lastPos_.y;
    Graphic* hit = nullptr;
    if (pointerEvent || overForList_ != listVersion_) {
        hit = Raycast(pos);
        over_ = hit != nullptr;
        overForList_ = listVersion_;
    }
    PointerEventData ev{pos, pressPos_, {pos.x - lastPos_.x, pos.y - lastPos_.y}};

    if (in.pointerDown) {
        pressPos_ = pos;
        ev.pressPosition = pos;
        GameObject* owner = nullptr;
        IPointerHandler* h = hit ? HandlerAbove(hit->gameObject(), &owner) : nullptr;
        // The handler's object is remembered, not the graphic, so moving between graphics of one
        // button still counts as the same press.
        pressed_ = owner;
        pressedId_ = owner ? owner->id() : 0;
        // A press on nothing selectable clears the selection, which is how an InputField loses
        // focus. This is done before OnPointerDown, so a handler may select something else.
        SetSelectedGameObject(h && h->Selectable() ? owner : nullptr);
        if (h) h->OnPointerDown(ev);
    } else if (in.pointerHeld && pressed_ && (pos.x != lastPos_.x || pos.y != lastPos_.y)) {
        if (IPointerHandler* h = HandlerOn(pressed_); h && pressed_->id() == pressedId_) h->OnDrag(ev);
    }
    // Not an else of the press above: a press and release arriving in one call still make a click.
    if (in.pointerUp && pressed_) {
        GameObject* pressed = pressed_;
        // Cleared before the handlers run, so PressedObject is already null inside them.
        pressed_ = nullptr;
        if (IPointerHandler* h = HandlerOn(pressed); h && pressed->id() == pressedId_) {
            h->OnPointerUp(ev);
            GameObject* owner = nullptr;
            // Looked up again because OnPointerUp may have changed the interface. Pressing one
            // button and releasing over another clicks neither.
            Graphic* upHit = Raycast(pos);
            if (upHit) HandlerAbove(upHit->gameObject(), &owner);
            if (owner == pressed && IsAlive(pressed)) {
                if (IPointerHandler* h2 = HandlerOn(pressed)) h2->OnPointerClick(ev);
            }
        }
    }
    // Stays last, since the movement tests and the drag delta above need the previous position.
    lastPos_ = pos;
}

GameObject* EventSystem::PressedObject() {
    if (!pressed_ || !IsAlive(pressed_) || pressed_->id() != pressedId_) return nullptr;
    return pressed_;
}

}  // namespace engine
