#include "engine/backend/sdl/sdl_audio_device.h"

#ifdef __linux__
#include <dlfcn.h>
#endif

#include <cmath>
#include <filesystem>

#include "engine/application.h"
#include "engine/log.h"

namespace engine {

namespace {
constexpr int kMaxChannels = 64;

// ALSA writes its own lines to stderr when no sound card answers, before the one line of ours
// that says the game plays silently. SDL loads ALSA itself at run time, so its error handler is
// turned off the same way: when the library is there, in the copy SDL is about to use.
#ifdef __linux__
extern "C" void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
#endif

void SilenceAlsa() {
#ifdef __linux__
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set) set(&IgnoreAlsaError);
    // Kept loaded: the handler lives in the library SDL shares.
#endif
}
}  // namespace

// SDL_mixer is opened when the first audio device is made rather than linked: a program that
// only draws (a headless capture) then starts without it and the dozen libraries it brings
// (fluidsynth, jack, pulse, sndfile...). The browser's build links it whole.
#define FL_MIXER_FUNCTIONS(X)                                                                              \
    X(Mix_Init) X(Mix_Quit) X(Mix_OpenAudio) X(Mix_CloseAudio) X(Mix_AllocateChannels) X(Mix_HaltChannel) \
    X(Mix_HaltMusic) X(Mix_FreeChunk) X(Mix_FreeMusic) X(Mix_LoadWAV_RW) X(Mix_LoadMUS) X(Mix_VolumeMusic) \
    X(Mix_PlayMusic) X(Mix_GroupAvailable) X(Mix_Volume) X(Mix_PlayChannelTimed)

struct SdlMixer {
#define FL_MIXER_FIELD(f) decltype(&::f) f = nullptr;
    FL_MIXER_FUNCTIONS(FL_MIXER_FIELD)
#undef FL_MIXER_FIELD
};

namespace {
// Null, with SDL's error set, when the library or one of its functions is not there.
const SdlMixer* OpenMixer() {
    static SdlMixer mixer;
    static bool tried = false, ok = false;
    if (tried) {
        if (!ok) SDL_SetError("SDL_mixer is not there");
        return ok ? &mixer : nullptr;
    }
    tried = true;
#ifdef __EMSCRIPTEN__
#define FL_MIXER_LINK(f) mixer.f = &::f;
    FL_MIXER_FUNCTIONS(FL_MIXER_LINK)
#undef FL_MIXER_LINK
    ok = true;
#else
    void* library = SDL_LoadObject("libSDL2_mixer-2.0.so.0");
    if (!library) return nullptr;
    ok = true;
#define FL_MIXER_FIND(f)                                                                   \
    mixer.f = reinterpret_cast<decltype(mixer.f)>(SDL_LoadFunction(library, #f)); \
    ok = ok && mixer.f;
    FL_MIXER_FUNCTIONS(FL_MIXER_FIND)
#undef FL_MIXER_FIND
    // Kept loaded for the program's life, as SDL keeps its own drivers.
#endif
    return ok ? &mixer : nullptr;
}

}  // namespace

SdlAudioDevice::SdlAudioDevice() {
    SilenceAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info("audio: no audio device ({}); the game plays silently", SDL_GetError());
        return;
    }
    subsystem_ = true;
    mix_ = OpenMixer();
    if (!mix_) {
        Log::Info("audio: no audio mixer ({}); the game plays silently", SDL_GetError());
        return;
    }
    mix_->Mix_Init(MIX_INIT_OGG);
    if (mix_->Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Info("audio: no audio device ({}); the game plays silently", Mix_GetError());
        return;
    }
    mix_->Mix_AllocateChannels(channels_);
    silent_ = false;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (!silent_) {
        mix_->Mix_HaltChannel(-1);
        mix_->Mix_HaltMusic();
    }
    // Clips are only ever loaded with the mixer there.
    for (auto& [n, c] : chunks_)
        if (c) mix_->Mix_FreeChunk(c);
    for (auto& [n, m] : music_)
        if (m) mix_->Mix_FreeMusic(m);
    if (!silent_) mix_->Mix_CloseAudio();
    if (mix_) mix_->Mix_Quit();
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudioDevice::MixerVolume(float volume) {
    if (!(volume > 0)) return 0;
    if (volume >= 1) return MIX_MAX_VOLUME;
    return static_cast<int>(std::lround(volume * static_cast<float>(MIX_MAX_VOLUME)));
}

std::string SdlAudioDevice::ClipPath(const std::string& name) {
    for (const char* ext : {".ogg", ".wav"})
        if (std::string p = Application::FindAsset("sounds/" + name + ext); !p.empty()) return p;
    return {};
}

void SdlAudioDevice::Missing(const std::string& name) {
    if (reported_.insert(name).second)
        Log::Info("audio: no clip \"{}\" at sounds/{}.ogg or .wav in {} or {}; playing nothing for it", name, name,
                  Application::contentPath(), Application::generatedAssetsPath());
}

Mix_Chunk* SdlAudioDevice::Chunk(const std::string& name) {
    auto it = chunks_.find(name);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = nullptr;
    std::string path = ClipPath(name);
    if (path.empty()) {
        Missing(name);
    } else if (!(c = mix_->Mix_LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1))) {
        Log::Info("audio: cannot read {}: {}", path, Mix_GetError());
    }
    chunks_[name] = c;
    return c;
}

Mix_Music* SdlAudioDevice::Music(const std::string& name) {
    auto it = music_.find(name);
    if (it != music_.end()) return it->second;
    Mix_Music* m = nullptr;
    std::string path = ClipPath(name);
    if (path.empty()) {
        Missing(name);
    } else if (!(m = mix_->Mix_LoadMUS(path.c_str()))) {
        Log::Info("audio: cannot read {}: {}", path, Mix_GetError());
    }
    music_[name] = m;
    return m;
}

void SdlAudioDevice::PlayMusic(const AudioClip& clip, float volume, bool loop) {
    if (silent_ || clip.empty()) return;
    Mix_Music* m = Music(clip.name);
    if (!m) return;
    mix_->Mix_VolumeMusic(MixerVolume(volume));
    // Mixer loops: -1 forever, 1 once.
    if (mix_->Mix_PlayMusic(m, loop ? -1 : 1) != 0) Log::Info("audio: cannot play \"{}\": {}", clip.name, Mix_GetError());
}

void SdlAudioDevice::StopMusic() {
    if (!silent_) mix_->Mix_HaltMusic();
}

void SdlAudioDevice::SetMusicVolume(float volume) {
    if (!silent_) mix_->Mix_VolumeMusic(MixerVolume(volume));
}

void SdlAudioDevice::PlayEffect(const AudioClip& clip, float volume) {
    lastChannel_ = -1;
    if (silent_ || clip.empty()) return;
    Mix_Chunk* c = Chunk(clip.name);
    if (!c) return;
    // The volume goes on the channel before it starts, so the first samples are already right.
    int ch = mix_->Mix_GroupAvailable(-1);
    if (ch < 0 && channels_ < kMaxChannels) {
        ch = channels_;
        channels_ = std::min(kMaxChannels, channels_ * 2);
        mix_->Mix_AllocateChannels(channels_);
    }
    if (ch < 0) return;  // every channel busy: this effect is dropped
    mix_->Mix_Volume(ch, MixerVolume(volume));
    lastChannel_ = mix_->Mix_PlayChannelTimed(ch, c, 0, -1);
}

}  // namespace engine
