#pragma once
#include "ui/base_view_static.h"

// A view that a toggle button shows and hides.
class IToggleViewBase {
public:
    virtual ~IToggleViewBase() = default;
    virtual bool ActiveSelf() = 0;
    virtual void ActiveAction() = 0;
    virtual void InactiveAction() = 0;
};

// A singleton view driven by toggle buttons. It switches its root directly, not through Open and
// Close, so toggling never touches the back-key stack.
template <class T>
class ToggleViewBase : public BaseViewStatic<T>, public IToggleViewBase {
public:
    bool ActiveSelf() override { return this->rootView && this->rootView->activeSelf(); }
    void ActiveAction() override {
        if (this->rootView) this->rootView->SetActive(true);
    }
    void InactiveAction() override {
        if (this->rootView) this->rootView->SetActive(false);
    }

protected:
    ToggleViewBase() = default;
    ToggleViewBase(const ToggleViewBase&) = default;
};
