#pragma once
#include "engine/component.h"
#include "engine/game_object.h"
#include "ui/base_view_static.h"
#include "ui/escape_system.h"

// A view that is not a singleton, registered with the back-key stack while open.
class BaseViewEscape : public engine::Component, public IView {
public:
    engine::GameObject* ViewRoot() const override { return rootView; }
    engine::GameObject* rootView = nullptr;

    void Awake() override;
    virtual void Open();
    virtual void Close();
    EscapeAction CloseAction() {
        return {this, [this] { this->Close(); }};
    }
    void RemapReferences(const engine::CloneMap& map) override { map.Fix(rootView); }

protected:
    BaseViewEscape() = default;
    BaseViewEscape(const BaseViewEscape&) = default;
};
