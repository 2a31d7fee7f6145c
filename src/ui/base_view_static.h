#pragma once
#include "engine/game_object.h"
#include "engine/simple_static_mono.h"

// What every view shares, for tools that list the open views.
class IView {
public:
    virtual ~IView() = default;
    virtual engine::GameObject* ViewRoot() const = 0;
};

// Root view of a view object: set in the scene, else the child "RootView", else the first child.
engine::GameObject* FindRootView(engine::GameObject* owner);

// Puts a view that is being opened over everything shown so far, for drawing and for the pointer
// alike, so that what was opened last is what the player sees and touches first (and what the
// back key closes). The view object becomes a canvas of its own for that.
void RaiseView(engine::GameObject* viewObject);

// A singleton view that shows and hides one root object; the view object itself stays active.
template <class T>
class BaseViewStatic : public engine::SimpleStaticMono<T>, public IView {
public:
    engine::GameObject* ViewRoot() const override { return rootView; }
    bool startActive = false;
    engine::GameObject* rootView = nullptr;

    void Awake() override {
        engine::SimpleStaticMono<T>::Awake();
        if (!rootView) rootView = FindRootView(this->gameObject());
        if (rootView) rootView->SetActive(startActive);
    }
    virtual void Open() {
        RaiseView(this->gameObject());
        if (rootView) rootView->SetActive(true);
    }
    virtual void Close() {
        if (rootView) rootView->SetActive(false);
    }
    bool IsActive() const { return rootView && rootView->activeSelf(); }
    void RemapReferences(const engine::CloneMap& map) override { map.Fix(rootView); }

protected:
    BaseViewStatic() = default;
    BaseViewStatic(const BaseViewStatic&) = default;
};
