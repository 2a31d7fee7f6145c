/*
 * Looks up sprites by name and runs the two animation components. Animator keeps a state name with
 * a clock and a frame counter; Play resets them, Update advances them, and both end in Apply,
 * which turns one of the two into a frame index and writes that frame into the SpriteRenderer on
 * the same object. Animation writes no sprite: it runs a clock against the clip's length for
 * others to read.
 */
#include "engine/sprite_renderer.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/time.h"

namespace engine {

std::string SpriteAtlas::GetSprite(const std::string& spriteName) const {
    for (auto& s : sprites)
        if (s == spriteName) return s;
    return {};
}

namespace {
std::vector<std::string>& Folders() {
    static std::vector<std::string> folders;
    return folders;
}
}  // namespace

void SpriteAtlas::AddImageFolder(const std::string& folder) {
    auto& f = Folders();
    if (std::find(f.begin(), f.end(), folder) == f.end()) f.push_back(folder);
}

const std::vector<std::string>& SpriteAtlas::ImageFolders() { return Folders(); }

void Animator::AddState(std::string name, AnimationStateDef def) {
    for (auto& [n, d] : states)
        if (n == name) {
            d = std::move(def);
            return;
        }
    states.emplace_back(std::move(name), std::move(def));
}

bool Animator::HasState(const std::string& name) const { return Find(name) != nullptr; }

const AnimationStateDef* Animator::Find(const std::string& name) const {
    for (auto& [n, d] : states)
        if (n == name) return &d;
    return nullptr;
}

void Animator::Awake() { renderer_ = gameObject()->GetComponent<SpriteRenderer>(); }

void Animator::OnEnable() {
    if (!defaultState.empty()) Play(defaultState);
}

void Animator::Play(const std::string& stateName) {
    current_ = stateName;
    time_ = 0;
    frames_ = 0;
    // A Play made before this object's own step in the same frame must still show frame 0.
    playedAt_ = Time::frameCount();
    Apply();
}

void Animator::Update() {
    if (current_.empty()) return;
    if (playedAt_ != Time::frameCount() && speed > 0) {
        time_ += Time::deltaTime() * speed;
        frames_ += 1;
    }
    Apply();
}

void Animator::Apply() {
    // Play can run before Awake has filled this in, so the lookup is repeated until it succeeds.
    if (!renderer_) renderer_ = gameObject()->GetComponent<SpriteRenderer>();
    const AnimationStateDef* def = Find(current_);
    // An unknown state leaves the last sprite showing. The empty check also keeps n from being
    // zero in the modulo below.
    if (!def || def->frames.empty() || !renderer_) return;
    auto n = static_cast<int64_t>(def->frames.size());
    auto frame = def->countFrames ? frames_ : static_cast<int64_t>(time_ * def->framesPerSecond);
    // With 4 frames, counter 6 shows frame 2 when looping and holds frame 3 otherwise.
    frame = def->loop ? frame % n : std::min(frame, n - 1);
    renderer_->sprite = def->frames[static_cast<size_t>(frame)];
}

void Animation::AddClip(std::string name, float length) { clips.emplace_back(std::move(name), length); }

float Animation::ClipLength(const std::string& name) const {
    for (auto& [n, l] : clips)
        if (n == name) return l;
    return 0;
}

bool Animation::Play(const std::string& name) {
    for (auto& [n, l] : clips)
        if (n == name) {
            current_ = n;
            length_ = l;
            time_ = 0;
            playing_ = true;
            return true;
        }
    return false;
}

// A length of zero, as before the first Play, reads as finished.
float Animation::normalizedTime() const { return length_ > 0 ? std::min(1.0f, time_ / length_) : 1.0f; }

void Animation::Update() {
    if (!playing_) return;
    time_ += Time::deltaTime();
    // time_ is kept, so normalizedTime stays at 1 after the end.
    if (time_ >= length_) playing_ = false;
}

}  // namespace engine
