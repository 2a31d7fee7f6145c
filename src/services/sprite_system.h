#pragma once
#include <string>

#include "engine/simple_static_mono.h"
#include "engine/sprite_renderer.h"

// Icons by name: a unit's icon is the sprite of unitIcons named after its idx in decimal.
class SpriteSystem : public engine::SimpleStaticMono<SpriteSystem> {
public:
    FL_COMPONENT(SpriteSystem)
    engine::SpriteAtlas uiIconAtlas;
    engine::SpriteAtlas unitIcons;

    // Empty when the atlas has no sprite of that name.
    std::string GetUnitIcons(const std::string& spriteName) const { return unitIcons.GetSprite(spriteName); }
    std::string GetUIIcons(const std::string& spriteName) const { return uiIconAtlas.GetSprite(spriteName); }
};
