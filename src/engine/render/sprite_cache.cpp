#include "engine/render/sprite_cache.h"

#include <SDL_image.h>

#include <filesystem>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/render/draw_list.h"
#include "engine/sprite_renderer.h"

namespace engine {

SpriteCache::~SpriteCache() {
    for (auto& [name, e] : entries_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    DrawList::NoteTextureDestroyed();
}

std::string SpriteCache::PathOf(const std::string& name) {
    std::string path = Application::FindAsset("sprites/" + name + ".png");
    for (size_t i = 0; path.empty() && i < SpriteAtlas::ImageFolders().size(); ++i)
        path = Application::FindAsset("sprites/" + SpriteAtlas::ImageFolders()[i] + name + ".png");
    return path;
}

const SpriteCache::Entry* SpriteCache::Get(const std::string& name) {
    if (name.empty()) return nullptr;
    auto it = entries_.find(name);
    if (it != entries_.end()) return it->second.texture ? &it->second : nullptr;
    Entry e;
    std::string path = PathOf(name);
    if (!path.empty()) {
        e.texture = IMG_LoadTexture(renderer_, path.c_str());
        if (e.texture) {
            SDL_QueryTexture(e.texture, nullptr, nullptr, &e.width, &e.height);
            SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
            // Sprites are drawn at any size: smooth, in the window and in captures alike.
            SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
        } else {
            Log::Info("sprite \"{}\": cannot read {}: {}; drawing a placeholder box", name, path, IMG_GetError());
        }
    } else {
        Log::Info("sprite \"{}\" has no image at sprites/{}.png in {} or {}; drawing a placeholder box", name, name,
                  Application::contentPath(), Application::generatedAssetsPath());
    }
    auto [pos, inserted] = entries_.emplace(name, e);
    return pos->second.texture ? &pos->second : nullptr;
}

}  // namespace engine
