#pragma once
#include "engine/component.h"

// The way back from a developer's own screen: a release of the back key (Escape) loads "Main".
class BackToMainScene : public engine::Component {
public:
    FL_COMPONENT(BackToMainScene)
    void Update() override;
};
