/*
 * Routes sound requests from scene objects to the current device. An AudioSource applies its own
 * mute and volume and then calls CurrentAudio, which falls back to a recorder that notes each
 * request with its frame number.
 */
#include "engine/audio.h"

#include "engine/time.h"

namespace engine {

namespace {
RecordingAudioDevice g_fallback;
AudioDevice* g_device = nullptr;
}  // namespace

AudioDevice& CurrentAudio() { return g_device ? *g_device : g_fallback; }
// The pointer is not owned: the device must outlive its use here, and null returns to the
// recorder.
void SetCurrentAudio(AudioDevice* device) { g_device = device; }

void RecordingAudioDevice::Record(AudioRequest request) {
    // Drops the oldest request first, so the queue never exceeds the limit.
    if (requests.size() >= kKeptRequests) requests.pop_front();
    requests.push_back(std::move(request));
}

void RecordingAudioDevice::PlayMusic(const AudioClip& clip, float volume, bool loop) {
    Record({AudioRequest::Kind::Music, clip.name, volume, loop, Time::frameCount()});
}
void RecordingAudioDevice::StopMusic() { Record({AudioRequest::Kind::StopMusic, "", 0, false, Time::frameCount()}); }
void RecordingAudioDevice::SetMusicVolume(float volume) {
    Record({AudioRequest::Kind::MusicVolume, "", volume, false, Time::frameCount()});
}
void RecordingAudioDevice::PlayEffect(const AudioClip& clip, float volume) {
    Record({AudioRequest::Kind::Effect, clip.name, volume, false, Time::frameCount()});
}

void AudioSource::Play() {
    playing_ = true;
    // Muted music is still started, at volume 0, so a later SetVolume can make it audible without
    // a restart.
    CurrentAudio().PlayMusic(clip, mute ? 0 : volume, loop);
}

void AudioSource::Stop() {
    playing_ = false;
    CurrentAudio().StopMusic();
}

void AudioSource::PlayOneShot(const AudioClip& c, float volumeScale) {
    // A muted effect is dropped altogether and is not heard after unmuting.
    if (mute || c.empty()) return;
    CurrentAudio().PlayEffect(c, volume * volumeScale);
}

void AudioSource::SetVolume(float v) {
    volume = v;
    // The new volume is kept while stopped and used by the next Play.
    if (playing_) CurrentAudio().SetMusicVolume(mute ? 0 : v);
}

}  // namespace engine
