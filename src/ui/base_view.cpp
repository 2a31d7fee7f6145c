/*
 * Finds, raises, shows and hides the root object of a view. The non-singleton view here also
 * enters the back-key stack on Open and leaves it on Close.
 */
#include "ui/base_view_escape.h"
#include "ui/base_view_static.h"

#include "engine/ui/rect_transform.h"

engine::GameObject* FindRootView(engine::GameObject* owner) {
    if (!owner) return nullptr;
    if (engine::GameObject* named = owner->Find("RootView")) return named;
    return owner->childCount() > 0 ? owner->GetChild(0) : nullptr;
}

void RaiseView(engine::GameObject* viewObject) {
    if (!viewObject) return;
    // Counts up for the life of the process; only the order among open views matters.
    static int lastOrder = 0;
    auto* canvas = viewObject->GetComponent<engine::Canvas>();
    if (!canvas) canvas = viewObject->AddComponent<engine::Canvas>();
    // Opening A, B and then A again gives orders 1, 2 and 3, so A ends on top.
    canvas->sortingOrder = ++lastOrder;
}

void BaseViewEscape::Awake() {
    if (!rootView) rootView = FindRootView(gameObject());
    // Hides the root only; the view object stays active.
    if (rootView) rootView->SetActive(false);
}

void BaseViewEscape::Open() {
    RaiseView(gameObject());
    if (rootView) rootView->SetActive(true);
    EscapeAdd(CloseAction());
}

void BaseViewEscape::Close() {
    if (rootView) rootView->SetActive(false);
    EscapeRemove(CloseAction());
}
