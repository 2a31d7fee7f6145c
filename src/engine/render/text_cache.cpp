#include "engine/render/text_cache.h"

#include <algorithm>
#include <vector>

#include "engine/log.h"
#include "engine/render/ui_font.h"

namespace engine {

TextCache::~TextCache() {
    for (auto& [key, e] : entries_)
        if (e.texture) SDL_DestroyTexture(e.texture);
}

const TextCache::Entry* TextCache::Get(const std::string& text, int pixelSize, int wrapWidth, TextAlign align) {
    if (text.empty()) return nullptr;
    std::string key = text;
    key += '\0';
    key += std::to_string(pixelSize) + ',' + std::to_string(wrapWidth) + ',' + std::to_string(static_cast<int>(align));
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture ? &it->second : nullptr;
    }
    Entry e;
    e.lastUsed = frame_;
    if (TTF_Font* font = font_->AtSize(pixelSize)) {
        TTF_SetFontWrappedAlign(font, align == TextAlign::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                      : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                  : TTF_WRAPPED_ALIGN_CENTER);
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                        static_cast<Uint32>(std::max(0, wrapWidth)));
        renders_++;
        if (s) {
            e.texture = SDL_CreateTextureFromSurface(renderer_, s);
            e.width = s->w;
            e.height = s->h;
            SDL_FreeSurface(s);
            if (e.texture) SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
        }
        if (!e.texture) Log::Info("text \"{}\" could not be drawn: {}", text, SDL_GetError());
    }
    auto [pos, inserted] = entries_.emplace(std::move(key), e);
    return pos->second.texture ? &pos->second : nullptr;
}

void TextCache::EndFrame() {
    frame_++;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed > keepFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    if (entries_.size() <= maxEntries) return;
    // Many strings in a short time (a scrolling list of numbers): keep the most recent.
    std::vector<std::pair<int64_t, std::string>> byAge;
    byAge.reserve(entries_.size());
    for (auto& [key, e] : entries_) byAge.emplace_back(e.lastUsed, key);
    std::sort(byAge.begin(), byAge.end());
    for (size_t i = 0; i + maxEntries < byAge.size(); ++i) {
        auto it = entries_.find(byAge[i].second);
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        entries_.erase(it);
    }
}

}  // namespace engine
