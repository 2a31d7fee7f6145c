#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

// A sprite drawn in the world at its object's position (centred), mirrored by a negative scale.
// `sprite` names an image under the content folder's sprites/; a missing image is drawn as a
// box of `color` with the name on it, which is the placeholder art.
class SpriteRenderer : public Component {
public:
    FL_COMPONENT(SpriteRenderer)
    std::string sprite;
    Color color = Color::White();
    Vector2 size{1, 1};  // drawn size in world units, before the object's scale
    Vector2 pivot{0.5f, 0.5f};  // (0, 0) draws from the lower-left corner
    int sortingOrder = 0;
    bool flipX = false;
    std::string label;  // drawn over placeholder boxes (unit numbers, facing marks)
    // 0..1: how far the sprite is lit towards white (a hit flash); presentation only.
    float flash = 0;
    // When set, the image repeats over the drawn size in tiles of this size (world units), from
    // the lower-left corner, instead of stretching: ground, cell grids.
    Vector2 tileSize{0, 0};
};

// Sprites grouped under one name; a sprite is looked up by its own name.
struct SpriteAtlas {
    std::string name;
    std::vector<std::string> sprites;
    // The sprite of that name, or empty when the atlas has none.
    std::string GetSprite(const std::string& spriteName) const;

    // Folders under sprites/ ("icons/units/") where images of atlas sprites are also looked
    // for, so a sprite keeps its own name ("12") wherever its image lives.
    static void AddImageFolder(const std::string& folder);
    static const std::vector<std::string>& ImageFolders();
};

// Frame-sequence animation switched by state name, written into the object's SpriteRenderer.
struct AnimationStateDef {
    std::vector<std::string> frames;
    float framesPerSecond = 12;
    bool loop = true;
    // One entry of `frames` per rendered frame instead of per 1/framesPerSecond: for states
    // whose timing is counted in frames (an attack's hit frame), whatever the frame rate.
    bool countFrames = false;
};

class Animator : public Component {
public:
    FL_COMPONENT(Animator)
    std::vector<std::pair<std::string, AnimationStateDef>> states;

    void AddState(std::string name, AnimationStateDef def);
    bool HasState(const std::string& name) const;
    // Switches to the state and plays it from its first frame.
    void Play(const std::string& stateName);
    const std::string& currentState() const { return current_; }
    float stateTime() const { return time_; }
    // Frames shown since Play, the frame of Play being 0.
    int64_t stateFrames() const { return frames_; }
    // Playback rate; 0 holds the current frame (a paused battle).
    float speed = 1;
    // Played from its start whenever the object becomes active (a missile's flicker, a burst).
    std::string defaultState;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    const AnimationStateDef* Find(const std::string& name) const;
    void Apply();
    SpriteRenderer* renderer_ = nullptr;
    std::string current_;
    float time_ = 0;
    int64_t frames_ = 0;
    int64_t playedAt_ = -1;
};

// Named clips with a length in seconds, played from normalized time 0 (popup and fade effects).
class Animation : public Component {
public:
    FL_COMPONENT(Animation)
    std::vector<std::pair<std::string, float>> clips;  // name, length in seconds

    void AddClip(std::string name, float length);
    float ClipLength(const std::string& name) const;  // 0 when unknown
    bool Play(const std::string& name);
    bool isPlaying() const { return playing_; }
    const std::string& currentClip() const { return current_; }
    float normalizedTime() const;

    void Update() override;

private:
    std::string current_;
    float time_ = 0;
    float length_ = 0;
    bool playing_ = false;
};

}  // namespace engine
