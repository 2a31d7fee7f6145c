#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/audio.h"
#include "engine/routine.h"
#include "engine/simple_static_mono.h"
#include "services/i_late_start.h"

// Plays every sound of the game; battle sounds go through a per-clip duplicate guard.
class SoundSystem : public engine::SimpleStaticMono<SoundSystem>, public ILateStart {
public:
    FL_COMPONENT(SoundSystem)

    engine::AudioSource* bgmAudioSource = nullptr;
    engine::AudioSource* fxAudioSource = nullptr;
    bool bgmOn = true;
    bool fxOn = true;
    engine::AudioClip defaultButtonSound;
    engine::AudioClip homeBgm;
    engine::AudioClip battleBgm;
    engine::AudioClip startSound;
    engine::AudioClip winSound;
    engine::AudioClip loseSound;
    engine::AudioClip placeSound;
    engine::AudioClip removeSound;
    engine::AudioClip phygicsAttackSound;
    engine::AudioClip magicAttackSound;
    engine::AudioClip projectileAttackSound;
    engine::AudioClip magicProjectileAttackSound;
    engine::AudioClip damagedSound;
    engine::AudioClip dodgedSound;
    engine::AudioClip dieSound;
    // Keyed by clip name: starts of that clip still inside their 0.05-second window.
    std::map<std::string, int> duplicateAudioCounts;

    void LateStart() override;
    void RefreshSoundOnOff();
    void PlayBgm();
    void PlayBgm(const engine::AudioClip& clip, float volume = 0.5f);
    void PlayOneShot(const engine::AudioClip& clip, float volume = 0.6f);
    void PlayNotDuplicateOneShot(const engine::AudioClip& clip, float volume = 0.6f);
    void PlayDefaultButtonSound(float volume = 0.4f);
    void PlayMeleeAttackSound(float volume = 0.6f);
    void PlayMagicAttackSound(float volume = 0.6f);
    void PlayProjectileAttackSound(float volume = 0.6f);
    void PlayMagicProjectileAttackSound(float volume = 0.6f);
    void PlayDamagedSound(float volume = 0.6f);
    void PlayDodgedSound(float volume = 0.6f);
    void PlayDieSound(float volume = 0.6f);

    void RemapReferences(const engine::CloneMap& map) override;

private:
    engine::Routine WaitDuplicateSound(std::function<void()> nextAction);
};

// Put on a button: its click plays the button's own clip, or the default click.
class ButtonSound : public engine::Component {
public:
    FL_COMPONENT(ButtonSound)
    engine::AudioClip otherSound;
    float volume = 0.7f;

    // Chains the click sound in front of the button's own action on the same object.
    void Awake() override;
    void OnClick();
};
