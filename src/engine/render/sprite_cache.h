#pragma once
#include <string>
#include <unordered_map>

#include <SDL.h>

namespace engine {

// Sprite images as textures of one renderer, loaded from <content>/sprites/<name>.png on first
// use. A missing image is remembered (and logged once) so the placeholder costs no file lookups.
class SpriteCache {
public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
    };

    explicit SpriteCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // Null when the sprite has no image.
    const Entry* Get(const std::string& name);
    static std::string PathOf(const std::string& name);

private:
    SDL_Renderer* renderer_;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace engine
