#pragma once
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/simple_static_mono.h"
#include "ui/i_late_start.h"

// Plays every sound of the game; battle sounds go through a per-clip duplicate guard.
class SoundSystem : public engine::SimpleStaticMono<SoundSystem>, public ILateStart {
public:
    FL_COMPONENT(SoundSystem)
    // Clips and sources as set in the scene; fields and operations follow the sound rules.
    void LateStart() override;
    void PlayOneShot(const engine::AudioClip& clip, float volume);
    void PlayMeleeAttackSound(float volume);
    void PlayProjectileAttackSound(float volume);
    void PlayMagicAttackSound(float volume);
    void PlayMagicProjectileAttackSound(float volume);
    void PlayDamagedSound(float volume);
    void PlayDodgedSound(float volume);
    void PlayDieSound(float volume);
};
