// SoundManager: the care rooms' sound hub: one audio source per sound on child objects, a
// nursery-rhyme player with its picture, random laugh and cry variants, the repeating
// ultrasound beep, and one surviving hub across scene loads that silences all but the music.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Operations.h"
#include "engine/render/Sprite.h"

namespace ovalune {

class Scene;

class SoundManager : public Behaviour {
    OVALUNE_COMPONENT(SoundManager)

    // Public so that rooms can stop or inspect a source directly.
    Ref<AudioSource> RhymesSound;
    Ref<AudioSource> DeliciousVoiceSound;
    Ref<AudioSource> MixtureMachineSound;
    Ref<AudioSource> SoHungryVoiceSound;
    Ref<AudioSource> JuicePourSound;
    Ref<AudioSource> HeartBeatSound;
    Ref<AudioSource> ChildrenWOWSound;
    Ref<AudioSource> UltraSonoSound;
    Ref<AudioSource> OxygenSound;
    Ref<AudioSource> TubeSound;
    Ref<AudioSource> MedicinePillSound;
    Ref<AudioSource> ButtonSound;
    Ref<AudioSource> BabyCrySound;
    Ref<AudioSource> BabyLaughSound;
    Ref<AudioSource> BabyLaughShortSound;
    Ref<AudioSource> BackGroundMusic;
    Ref<AudioSource> TikSound;
    Ref<AudioSource> TouchOnBellySound;
    Ref<AudioSource> AppleEatSound;
    Ref<AudioSource> JuiceDrinkSound;
    Ref<AudioSource> MilkDrinkSound;
    Ref<AudioSource> BabyMouthPieceSound;
    Ref<AudioSource> PowderSound;
    std::vector<std::shared_ptr<AudioClip>> Rhymes;  // in playing order
    std::vector<std::shared_ptr<AudioClip>> Cry;
    std::vector<std::shared_ptr<AudioClip>> Laugh;
    std::vector<std::shared_ptr<Sprite>> RhymesPhoto;  // same index as Rhymes

    /// The hub callers use; set on the component's first frame.
    static Ref<SoundManager> instance;
    /// While false every play operation does nothing.
    bool canPlaySound = true;

    void fields(Fields& f) override;
    static void statics(Fields& f);
    static void operations(Operations<SoundManager>& o);

    void Awake() override;
    void Start() override;

    /// Moves the rhyme position by `Number` (wrapping both ways), plays that rhyme and shows its picture.
    void PlayRhymesSound(int Number);
    void PlayDeliciousVoiceSound();
    void PlayMixtureMachineSound();
    void PlaySoHungryVoiceSound();
    void PlayJuicePourSound();
    void PlayHeartBeatSound();
    void PlayChildrenWOWSound();
    /// Ten beeps, 0.5 s apart, logging 9 down to 0.
    void PlayUltraSonoSound();
    void PlayOxygenSound();
    void PlayTubeSound();
    void PlayMedicinePillSound();
    void PlayButtonSound();
    void PlayBabyCrySound();
    void PlayBabyLaughSound();
    void PlayBabyLaughShortSound();
    void PlayBackgroundMusic();
    void PlayTickSound();
    void PlayBellySound();
    void PlayAppleEatSound();
    void PlayJuiceDrinkSound();
    void PlayDrinkMilkSound();
    void PlayBabyMouthPieceSound();
    void PlayPowderSound();

    int rhymesClipCount() const { return RhymesClipCount; }
    /// Scene loads this component has seen.
    int sceneLoadsSeen() const { return count; }

private:
    Routine PlayUltraSonoContinuously(int count);
    void CloseAllSoundExceptBGMusic();
    void onSceneLoaded(const Scene& scene);
    /// Starts `source` from the beginning with its clip; a missing source is logged, not played.
    void play(const Ref<AudioSource>& source, const char* field);
    /// Puts a random clip of `clips` into `source` and plays it.
    void playRandom(const Ref<AudioSource>& source, const std::vector<std::shared_ptr<AudioClip>>& clips,
                    const char* field, const char* list);
    void showRhymePhoto();

    int RhymesClipCount = 0;
    int count = 0;
};

}  // namespace ovalune
