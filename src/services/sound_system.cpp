/*
 * Plays background music through one audio source and effects through another, each held back by
 * its own on/off flag. The flags are copies of the player's settings, so a changed setting takes
 * hold when RefreshSoundOnOff runs again. Battle sounds go through a guard that lets a clip start
 * once per short window, while button clicks and other one-shots go straight to the effect source.
 * ButtonSound hooks itself into a button's handler and plays through the shared SoundSystem.
 */
#include "services/sound_system.h"

#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "player/user_info_data_base.h"

void SoundSystem::LateStart() { RefreshSoundOnOff(); }

void SoundSystem::RefreshSoundOnOff() {
    UserInfoDataBase& info = UserInfoDataBase::Inst();
    bgmOn = info.soundBgmOn;
    // Runs after bgmOn is set, because PlayBgm reads that flag to choose between Play and Stop.
    PlayBgm();
    fxOn = info.soundEffectOn;
}

void SoundSystem::PlayBgm() {
    if (!bgmAudioSource) return;
    if (bgmOn)
        bgmAudioSource->Play();
    else
        bgmAudioSource->Stop();
}

void SoundSystem::PlayBgm(const engine::AudioClip& clip, float volume) {
    if (clip.empty() || !bgmAudioSource) return;
    // The clip and volume are stored even while music is off, so turning it on later plays the
    // track asked for last.
    if (bgmAudioSource->clip.name != clip.name) bgmAudioSource->clip = clip;
    bgmAudioSource->SetVolume(volume);
    PlayBgm();
}

void SoundSystem::PlayOneShot(const engine::AudioClip& clip, float volume) {
    if (!fxOn || clip.empty() || !fxAudioSource) return;
    fxAudioSource->PlayOneShot(clip, volume);
}

void SoundSystem::PlayNotDuplicateOneShot(const engine::AudioClip& clip, float volume) {
    if (!fxOn || clip.empty()) return;
    int& count = duplicateAudioCounts[clip.name];  // a missing entry starts at 0
    if (count != 0) return;
    // Raised before the wait starts, so a second request in the same frame finds 1 and is dropped.
    // The callback below brings it back to 0, which opens the clip for its next start.
    count += 1;
    if (fxAudioSource) fxAudioSource->PlayOneShot(clip, volume);
    // The callback runs after this call has returned, when the caller's clip may be gone, so it
    // keeps its own copy of the name.
    std::string name = clip.name;
    StartCoroutine(WaitDuplicateSound([this, name] { duplicateAudioCounts[name] -= 1; }));
}

// Takes nextAction by value so that the coroutine owns it across the wait; a reference could
// dangle by the time it is called.
engine::Routine SoundSystem::WaitDuplicateSound(std::function<void()> nextAction) {
    engine::WaitForSeconds wait(0.05f);
    co_await wait;
    nextAction();
}

void SoundSystem::PlayDefaultButtonSound(float volume) { PlayOneShot(defaultButtonSound, volume); }
void SoundSystem::PlayMeleeAttackSound(float volume) { PlayNotDuplicateOneShot(phygicsAttackSound, volume); }
void SoundSystem::PlayMagicAttackSound(float volume) { PlayNotDuplicateOneShot(magicAttackSound, volume); }
void SoundSystem::PlayProjectileAttackSound(float volume) { PlayNotDuplicateOneShot(projectileAttackSound, volume); }
void SoundSystem::PlayMagicProjectileAttackSound(float volume) {
    PlayNotDuplicateOneShot(magicProjectileAttackSound, volume);
}
void SoundSystem::PlayDamagedSound(float volume) { PlayNotDuplicateOneShot(damagedSound, volume); }
void SoundSystem::PlayDodgedSound(float volume) { PlayNotDuplicateOneShot(dodgedSound, volume); }
void SoundSystem::PlayDieSound(float volume) { PlayNotDuplicateOneShot(dieSound, volume); }

void SoundSystem::RemapReferences(const engine::CloneMap& map) {
    map.Fix(bgmAudioSource);
    map.Fix(fxAudioSource);
}

void ButtonSound::Awake() {
    auto* button = gameObject()->GetComponent<engine::Button>();
    if (!button) return;
    // The old handler is moved out before onClick is replaced, and the new handler carries it
    // along. It is tested before the call because calling an empty std::function throws.
    auto own = std::move(button->onClick);
    button->onClick = [this, own] {
        OnClick();
        if (own) own();
    };
}

void ButtonSound::OnClick() {
    SoundSystem* sound = SoundSystem::Inst();
    if (!sound) return;
    // The volume field applies to the button's own clip only; the default click has a fixed level.
    if (otherSound.empty())
        sound->PlayDefaultButtonSound(0.4f);
    else
        sound->PlayOneShot(otherSound, volume);
}
