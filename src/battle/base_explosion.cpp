/*
 * Tints the burst by side, counts fixed steps from the last InitData and then deactivates the
 * object rather than destroying it, so a later throw can show it again.
 */
#include "battle/base_explosion.h"

#include "engine/game_object.h"
#include "engine/sprite_renderer.h"

void BaseExplosion::Awake() {
    spriteRenderer = gameObject()->GetComponent<engine::SpriteRenderer>();
    gameObject()->SetParent(nullptr, true);
}

void BaseExplosion::RemapReferences(const engine::CloneMap& map) { map.Fix(spriteRenderer); }

void BaseExplosion::InitData(bool isAlly) {
    if (spriteRenderer) spriteRenderer->color = isAlly ? engine::Color::White() : engine::Color::Gray();
    curFrame = 0;
}

void BaseExplosion::FixedUpdate() {
    curFrame += 1;
    if (curFrame >= attackEndFrame) gameObject()->SetActive(false);
}
