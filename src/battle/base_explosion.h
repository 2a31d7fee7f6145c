#pragma once
// The burst drawn where an exploding projectile made contact; visible for attackEndFrame fixed
// steps, also while the battle is paused.
#include "engine/component.h"

namespace engine {
class SpriteRenderer;
}

class BaseExplosion : public engine::Component {
public:
    FL_COMPONENT(BaseExplosion)

    int attackEndFrame = 8;  // fixed steps
    int curFrame = 0;
    engine::SpriteRenderer* spriteRenderer = nullptr;

    // After the projectiles.
    int ExecutionOrder() const override { return 20; }
    void Awake() override;
    void FixedUpdate() override;
    void RemapReferences(const engine::CloneMap& map) override;

    void InitData(bool isAlly);
};
