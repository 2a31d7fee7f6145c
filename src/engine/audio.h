#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/component.h"

namespace engine {

// A sound asset, named by its file under the content folder's sounds/ (without extension).
struct AudioClip {
    std::string name;
    bool empty() const { return name.empty(); }
};

// What the drivers implement: one music channel, and effects that play once and overlap.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void PlayMusic(const AudioClip& clip, float volume, bool loop) = 0;
    virtual void StopMusic() = 0;
    virtual void SetMusicVolume(float volume) = 0;
    virtual void PlayEffect(const AudioClip& clip, float volume) = 0;
};

// Every request the headless driver received, for tests to assert on.
struct AudioRequest {
    enum class Kind { Music, StopMusic, MusicVolume, Effect } kind;
    std::string clip;
    float volume = 0;
    bool loop = false;
    int64_t frame = 0;
};

class RecordingAudioDevice : public AudioDevice {
public:
    // The newest requests only: a headless game can run for days of battles.
    static constexpr size_t kKeptRequests = 16384;

    void PlayMusic(const AudioClip& clip, float volume, bool loop) override;
    void StopMusic() override;
    void SetMusicVolume(float volume) override;
    void PlayEffect(const AudioClip& clip, float volume) override;
    std::deque<AudioRequest> requests;

private:
    void Record(AudioRequest request);
};

// A source on a scene object: Play/Stop for music, PlayOneShot for effects.
class AudioSource : public Component {
public:
    FL_COMPONENT(AudioSource)
    AudioClip clip;
    float volume = 1;
    bool loop = false;
    bool mute = false;

    void Play();
    void Stop();
    void PlayOneShot(const AudioClip& c, float volumeScale = 1);
    void SetVolume(float v);
    bool isPlaying() const { return playing_; }

private:
    bool playing_ = false;
};

// The device of the running driver.
AudioDevice& CurrentAudio();
void SetCurrentAudio(AudioDevice* device);

}  // namespace engine
