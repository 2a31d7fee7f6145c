#pragma once
#include "ui/base_view_static.h"
#include "ui/escape_system.h"

// A singleton view registered with the back-key stack while open.
template <class T>
class BaseViewEscapeStatic : public BaseViewStatic<T> {
public:
    void Open() override {
        BaseViewStatic<T>::Open();
        EscapeAdd(CloseAction());
    }
    void Close() override {
        BaseViewStatic<T>::Close();
        EscapeRemove(CloseAction());
    }
    // Bound to this view and to Close as the view's class defines it (overrides included).
    EscapeAction CloseAction() {
        return {this, [this] { this->Close(); }};
    }

protected:
    BaseViewEscapeStatic() = default;
    BaseViewEscapeStatic(const BaseViewEscapeStatic&) = default;
};
