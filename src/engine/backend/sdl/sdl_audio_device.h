#pragma once
#include <set>
#include <string>
#include <unordered_map>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio.h"

namespace engine {

struct SdlMixer;

// SDL2_mixer behind the audio interface: one music stream, effects on any free channel. Clips
// come from <content>/sounds/<name>.ogg or .wav. Without an audio device it plays nothing and
// says so once in the log.
class SdlAudioDevice : public AudioDevice {
public:
    SdlAudioDevice();
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    void PlayMusic(const AudioClip& clip, float volume, bool loop) override;
    void StopMusic() override;
    void SetMusicVolume(float volume) override;
    void PlayEffect(const AudioClip& clip, float volume) override;

    bool silent() const { return silent_; }
    // The mixer volume (0..128) of a volume of 0..1.
    static int MixerVolume(float volume);
    // <content>/sounds/<name>.ogg, else .wav; empty when neither exists.
    static std::string ClipPath(const std::string& name);
    // The channel the last effect went to, -1 if none (tests).
    int lastEffectChannel() const { return lastChannel_; }

private:
    Mix_Chunk* Chunk(const std::string& name);
    Mix_Music* Music(const std::string& name);
    void Missing(const std::string& name);

    const SdlMixer* mix_ = nullptr;  // opened at run time: see the .cpp
    bool silent_ = true;
    bool subsystem_ = false;
    int channels_ = 16;
    int lastChannel_ = -1;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unordered_map<std::string, Mix_Music*> music_;
    std::set<std::string> reported_;
};

}  // namespace engine
