#include "ui/base_view_escape.h"
#include "ui/base_view_static.h"

engine::GameObject* FindRootView(engine::GameObject* owner) {
    if (!owner) return nullptr;
    if (engine::GameObject* named = owner->Find("RootView")) return named;
    return owner->childCount() > 0 ? owner->GetChild(0) : nullptr;
}

void BaseViewEscape::Awake() {
    if (!rootView) rootView = FindRootView(gameObject());
    if (rootView) rootView->SetActive(false);
}

void BaseViewEscape::Open() {
    if (rootView) rootView->SetActive(true);
    EscapeAdd(CloseAction());
}

void BaseViewEscape::Close() {
    if (rootView) rootView->SetActive(false);
    EscapeRemove(CloseAction());
}
