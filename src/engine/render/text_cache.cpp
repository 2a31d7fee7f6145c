/*
 * Renders strings to textures and measures them, keeping both results by text, size and layout.
 * Get and Width build their key in the shared key_, and Slot finds or adds the entry and stamps it
 * with the current frame. EndFrame moves the frame count on and drops what has gone unused, so a
 * pointer from Get holds only until the EndFrame that drops its entry.
 */
#include "engine/render/text_cache.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "engine/log.h"
#include "engine/render/draw_list.h"
#include "engine/render/ui_font.h"

namespace engine {

TextCache::~TextCache() {
    for (auto& [key, e] : entries_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    DrawList::NoteTextureDestroyed();
}

namespace {
void AppendInt(std::string& s, int v) {
    // Room for the longest int, -2147483648, at 11 characters. to_chars writes no NUL, so the end
    // comes from r.ptr.
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    s.append(buf, r.ptr);
}

// Keys are the text, a NUL, then the pixel size and what else tells entries apart.
void StartKey(std::string& key, const std::string& text, int pixelSize) {
    key.assign(text);
    key += '\0';
    AppendInt(key, pixelSize);
}
}  // namespace

TextCache::Entry& TextCache::Slot(std::unordered_map<std::string, Entry>& map, bool* fresh) {
    auto it = map.find(key_);
    *fresh = it == map.end();
    if (*fresh) it = map.emplace(key_, Entry{}).first;
    it->second.lastUsed = frame_;
    return it->second;
}

// Rendered in white, which can be tinted to any colour when drawn, so the key needs no colour. A
// failure stays as an entry without a texture and is not tried again while that entry lasts.
const TextCache::Entry* TextCache::Get(const std::string& text, int pixelSize, int wrapWidth, TextAlign align) {
    if (text.empty()) return nullptr;
    StartKey(key_, text, pixelSize);
    key_ += ',';
    AppendInt(key_, wrapWidth);
    key_ += ',';
    AppendInt(key_, static_cast<int>(align));
    bool fresh = false;
    Entry& e = Slot(entries_, &fresh);
    if (fresh) {
        if (TTF_Font* font = font_->AtSize(pixelSize)) {
            // Alignment is a setting of the font, not of the call, so it is set before each
            // render. A wrap width of 0 breaks lines only at newlines.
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
            e.lineSkip = TTF_FontLineSkip(font);
        }
    }
    return e.texture ? &e : nullptr;
}

int TextCache::Width(const std::string& text, int pixelSize) {
    if (text.empty()) return 0;
    StartKey(key_, text, pixelSize);
    bool fresh = false;
    Entry& e = Slot(widths_, &fresh);
    if (fresh) {
        TTF_Font* font = font_->AtSize(pixelSize);
        // A failed measurement is stored as 0.
        if (!font || TTF_SizeUTF8(font, text.c_str(), &e.width, &e.height) != 0) e.width = e.height = 0;
    }
    return e.width;
}

int TextCache::LineSkip(int pixelSize) {
    TTF_Font* font = font_->AtSize(pixelSize);
    return font ? TTF_FontLineSkip(font) : 0;
}

// If keepFrames were 120, an entry last used in frame 10 would go when the count reaches 131.
void TextCache::EndFrame() {
    frame_++;
    for (auto it = widths_.begin(); it != widths_.end();)
        it = frame_ - it->second.lastUsed > keepFrames ? widths_.erase(it) : std::next(it);
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed > keepFrames) {
            if (it->second.texture) {
                SDL_DestroyTexture(it->second.texture);
                DrawList::NoteTextureDestroyed();
            }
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
    // Oldest first: 1003 entries against a limit of 1000 lose three. Adding on the left avoids an
    // unsigned subtraction. byAge holds copies of the keys, so erasing entries does not disturb
    // it.
    for (size_t i = 0; i + maxEntries < byAge.size(); ++i) {
        auto it = entries_.find(byAge[i].second);
        if (it->second.texture) {
            SDL_DestroyTexture(it->second.texture);
            DrawList::NoteTextureDestroyed();
        }
        entries_.erase(it);
    }
}

}  // namespace engine
