// SoundManager: one named operation per sound, the rhyme player, the ultrasound beeps and the
// one-hub-per-scene rule.
#include "audio/SoundManager.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

namespace ovalune {

// Plays the rooms' sounds through audio sources held in fields. A caller reaches a play operation,
// which tests canPlaySound and hands its source to play(), or to playRandom() where the sound has
// a list of clips; both log a missing source and return. Rhymes take their own path, because clip
// and picture share one position, RhymesClipCount. After a scene load, onSceneLoaded() uses count
// to decide whether this hub may remove others, then stops the sources on its child objects except
// the music. Awake() adds that callback, while instance is set later, in Start().
OVALUNE_REGISTER_COMPONENT(SoundManager)

Ref<SoundManager> SoundManager::instance;

// The strings are the keys by which a lookup through fields() finds a member, so a renamed member
// must keep its string or its users must change too. The log messages of the play operations name
// sources and lists by the same strings.
void SoundManager::fields(Fields& f) {
    f("RhymesSound", RhymesSound);
    f("DeliciousVoiceSound", DeliciousVoiceSound);
    f("MixtureMachineSound", MixtureMachineSound);
    f("SoHungryVoiceSound", SoHungryVoiceSound);
    f("JuicePourSound", JuicePourSound);
    f("HeartBeatSound", HeartBeatSound);
    f("ChildrenWOWSound", ChildrenWOWSound);
    f("UltraSonoSound", UltraSonoSound);
    f("OxygenSound", OxygenSound);
    f("TubeSound", TubeSound);
    f("MedicinePillSound", MedicinePillSound);
    f("ButtonSound", ButtonSound);
    f("BabyCrySound", BabyCrySound);
    f("BabyLaughSound", BabyLaughSound);
    f("BabyLaughShortSound", BabyLaughShortSound);
    f("BackGroundMusic", BackGroundMusic);
    f("TikSound", TikSound);
    f("TouchOnBellySound", TouchOnBellySound);
    f("AppleEatSound", AppleEatSound);
    f("JuiceDrinkSound", JuiceDrinkSound);
    f("MilkDrinkSound", MilkDrinkSound);
    f("BabyMouthPieceSound", BabyMouthPieceSound);
    f("PowderSound", PowderSound);
    f("Rhymes", Rhymes);
    f("Cry", Cry);
    f("Laugh", Laugh);
    f("RhymesPhoto", RhymesPhoto);
    f("canPlaySound", canPlaySound);
    // Runtime state, listed so that scenarios can read it.
    f("RhymesClipCount", RhymesClipCount);
    f("count", count);
}

// The hub reference belongs to the class and not to one component, so it is listed apart from
// fields().
void SoundManager::statics(Fields& f) { f("instance", instance); }

// Only PlayRhymesSound takes an argument, the step for the rhyme position. An operation's name
// does not always give its source: PlayTickSound uses TikSound, PlayBellySound uses
// TouchOnBellySound and PlayDrinkMilkSound uses MilkDrinkSound.
void SoundManager::operations(Operations<SoundManager>& o) {
    o.on("PlayRhymesSound", &SoundManager::PlayRhymesSound);
    o.on("PlayDeliciousVoiceSound", &SoundManager::PlayDeliciousVoiceSound);
    o.on("PlayMixtureMachineSound", &SoundManager::PlayMixtureMachineSound);
    o.on("PlaySoHungryVoiceSound", &SoundManager::PlaySoHungryVoiceSound);
    o.on("PlayJuicePourSound", &SoundManager::PlayJuicePourSound);
    o.on("PlayHeartBeatSound", &SoundManager::PlayHeartBeatSound);
    o.on("PlayChildrenWOWSound", &SoundManager::PlayChildrenWOWSound);
    o.on("PlayUltraSonoSound", &SoundManager::PlayUltraSonoSound);
    o.on("PlayOxygenSound", &SoundManager::PlayOxygenSound);
    o.on("PlayTubeSound", &SoundManager::PlayTubeSound);
    o.on("PlayMedicinePillSound", &SoundManager::PlayMedicinePillSound);
    o.on("PlayButtonSound", &SoundManager::PlayButtonSound);
    o.on("PlayBabyCrySound", &SoundManager::PlayBabyCrySound);
    o.on("PlayBabyLaughSound", &SoundManager::PlayBabyLaughSound);
    o.on("PlayBabyLaughShortSound", &SoundManager::PlayBabyLaughShortSound);
    o.on("PlayBackgroundMusic", &SoundManager::PlayBackgroundMusic);
    o.on("PlayTickSound", &SoundManager::PlayTickSound);
    o.on("PlayBellySound", &SoundManager::PlayBellySound);
    o.on("PlayAppleEatSound", &SoundManager::PlayAppleEatSound);
    o.on("PlayJuiceDrinkSound", &SoundManager::PlayJuiceDrinkSound);
    o.on("PlayDrinkMilkSound", &SoundManager::PlayDrinkMilkSound);
    o.on("PlayBabyMouthPieceSound", &SoundManager::PlayBabyMouthPieceSound);
    o.on("PlayPowderSound", &SoundManager::PlayPowderSound);
}

void SoundManager::Awake() {
    // Every hub alive when a scene finishes loading takes part in the one-hub rule; the
    // callback goes with the component.
    SceneManager::addSceneLoaded([this](const Scene& s) { onSceneLoaded(s); }, this);
}

// Callers may reach the hub from their own Awake; it is only theirs from the first frame on.
void SoundManager::Start() { instance = this; }

// Does not test canPlaySound itself; the single-sound operations do so before calling, and the
// ultrasound sequence depends on the test being absent here. The field name serves only the log
// line.
void SoundManager::play(const Ref<AudioSource>& source, const char* field) {
    AudioSource* s = source.get();
    if (!s) {
        Log::write(std::string("SoundManager: ") + field + " has no audio source");
        return;
    }
    s->Play();
}

void SoundManager::playRandom(const Ref<AudioSource>& source, const std::vector<std::shared_ptr<AudioClip>>& clips,
                              const char* field, const char* list) {
    // An empty list has no valid index to draw, so this test must come before the random pick.
    if (clips.empty()) {
        Log::write(std::string("SoundManager: ") + list + " holds no clip");
        return;
    }
    AudioSource* s = source.get();
    if (!s) {
        Log::write(std::string("SoundManager: ") + field + " has no audio source");
        return;
    }
    // The clip stays in the source after playing. Nothing remembers the last draw, so the same
    // clip can come up twice in a row.
    s->clip = clips[static_cast<std::size_t>(Random::range(0, static_cast<int>(clips.size())))];
    s->Play();
}

// With the flag off or no rhymes loaded, it returns before the position moves, so a refused call
// does not skip a rhyme. A step of 0 replays the current one.
void SoundManager::PlayRhymesSound(int Number) {
    if (!canPlaySound) return;
    if (Rhymes.empty()) {
        Log::write("SoundManager: Rhymes holds no clip");
        return;
    }
    RhymesClipCount += Number;
    const int n = static_cast<int>(Rhymes.size());
    // An overshoot is not carried over: it lands on the first or the last rhyme. With 5 rhymes,
    // position 4 plus 1 gives 5 and becomes 0, position 3 plus 4 gives 7 and also becomes 0, and
    // position 0 minus 1 becomes 4.
    if (RhymesClipCount >= n)
        RhymesClipCount = 0;
    else if (RhymesClipCount < 0)
        RhymesClipCount = n - 1;
    if (AudioSource* s = RhymesSound.get()) {
        s->clip = Rhymes[static_cast<std::size_t>(RhymesClipCount)];
        s->Play();
    } else {
        Log::write("SoundManager: RhymesSound has no audio source");
    }
    // Runs even when the audio source is missing, so picture and position stay in step without
    // sound.
    showRhymePhoto();
}

// Looks the picture object up by tag on every call and keeps no pointer to it, so an object from
// an earlier scene is never reused. Relies on PlayRhymesSound() having wrapped the position, since
// only the upper bound is tested here.
void SoundManager::showRhymePhoto() {
    GameObject* photo = GameObject::findWithTag("RhymesPhoto");
    if (!photo) {
        Log::write("SoundManager: no object tagged RhymesPhoto to show the rhyme picture");
        return;
    }
    // Rhymes and RhymesPhoto are separate lists and may differ in length. With 5 rhymes and 4
    // pictures, position 4 still plays, but the previous picture stays up.
    if (RhymesClipCount >= static_cast<int>(RhymesPhoto.size())) {
        Log::write("SoundManager: no picture for rhyme " + std::to_string(RhymesClipCount));
        return;
    }
    const auto& picture = RhymesPhoto[static_cast<std::size_t>(RhymesClipCount)];
    if (auto* r = photo->getComponent<SpriteRenderer>())
        r->sprite = picture;
    else if (auto* img = photo->getComponent<Image>())  // a UI picture does the same job
        img->sprite = picture;
    else
        Log::write("SoundManager: " + photo->name() + " has no sprite renderer for the rhyme picture");
}

// The flag is read only at the moment of the call, here and in the similar operations below:
// clearing it blocks new sounds but does not stop one already playing.
void SoundManager::PlayDeliciousVoiceSound() {
    if (canPlaySound) play(DeliciousVoiceSound, "DeliciousVoiceSound");
}
void SoundManager::PlayMixtureMachineSound() {
    if (canPlaySound) play(MixtureMachineSound, "MixtureMachineSound");
}
void SoundManager::PlaySoHungryVoiceSound() {
    if (canPlaySound) play(SoHungryVoiceSound, "SoHungryVoiceSound");
}
void SoundManager::PlayJuicePourSound() {
    if (canPlaySound) play(JuicePourSound, "JuicePourSound");
}
void SoundManager::PlayHeartBeatSound() {
    if (canPlaySound) play(HeartBeatSound, "HeartBeatSound");
}
void SoundManager::PlayChildrenWOWSound() {
    if (canPlaySound) play(ChildrenWOWSound, "ChildrenWOWSound");
}
void SoundManager::PlayOxygenSound() {
    if (canPlaySound) play(OxygenSound, "OxygenSound");
}
void SoundManager::PlayTubeSound() {
    if (canPlaySound) play(TubeSound, "TubeSound");
}
void SoundManager::PlayMedicinePillSound() {
    if (canPlaySound) play(MedicinePillSound, "MedicinePillSound");
}
void SoundManager::PlayButtonSound() {
    if (canPlaySound) play(ButtonSound, "ButtonSound");
}
// Source and clip list are separate fields: the source says where the cry plays, Cry says what may
// play. The laugh below works the same way, while the short laugh has no list and plays its
// source's own clip.
void SoundManager::PlayBabyCrySound() {
    if (canPlaySound) playRandom(BabyCrySound, Cry, "BabyCrySound", "Cry");
}
void SoundManager::PlayBabyLaughSound() {
    if (canPlaySound) playRandom(BabyLaughSound, Laugh, "BabyLaughSound", "Laugh");
}
void SoundManager::PlayBabyLaughShortSound() {
    if (canPlaySound) play(BabyLaughShortSound, "BabyLaughShortSound");
}
// The music obeys the same flag as the effects; its exemption applies only to the silencing after
// a scene load, and there it goes by tag.
void SoundManager::PlayBackgroundMusic() {
    if (canPlaySound) play(BackGroundMusic, "BackGroundMusic");
}
void SoundManager::PlayTickSound() {
    if (canPlaySound) play(TikSound, "TikSound");
}
void SoundManager::PlayBellySound() {
    if (canPlaySound) play(TouchOnBellySound, "TouchOnBellySound");
}
void SoundManager::PlayAppleEatSound() {
    if (canPlaySound) play(AppleEatSound, "AppleEatSound");
}
void SoundManager::PlayJuiceDrinkSound() {
    if (canPlaySound) play(JuiceDrinkSound, "JuiceDrinkSound");
}
void SoundManager::PlayDrinkMilkSound() {
    if (canPlaySound) play(MilkDrinkSound, "MilkDrinkSound");
}
void SoundManager::PlayBabyMouthPieceSound() {
    if (canPlaySound) play(BabyMouthPieceSound, "BabyMouthPieceSound");
}
void SoundManager::PlayPowderSound() {
    if (canPlaySound) play(PowderSound, "PowderSound");
}

// Passes 9 because the count runs down to 0 inclusive, which makes ten beeps.
void SoundManager::PlayUltraSonoSound() {
    if (canPlaySound) startRoutine(PlayUltraSonoContinuously(9));
}

Routine SoundManager::PlayUltraSonoContinuously(int count) {
    // Ends the chain: the beep for 0 still starts one more routine with -1, which returns here
    // before playing or logging.
    if (count < 0) co_return;
    // Once started the sequence runs to its end, whatever canPlaySound says later.
    play(UltraSonoSound, "UltraSonoSound");
    Log::write(std::to_string(count));
    co_await seconds(0.5);
    // Each beep is a routine of its own that starts the next one, so the count travels in the
    // argument and the hub keeps no state for the sequence.
    startRoutine(PlayUltraSonoContinuously(count - 1));
}

// The test on count must come before the increment. Say hub A has count 1 when a new scene brings
// hub B with count 0: A removes B, while B, still at 0, leaves A alone, whichever of the two is
// called first. Incrementing first would let B remove A as well.
void SoundManager::onSceneLoaded(const Scene&) {
    for (GameObject* other : GameObject::findGameObjectsWithTag("SoundManager")) {
        // The search by tag can return this hub's own object, which must not be destroyed.
        if (other == &gameObject()) continue;
        // Only a hub that has already lived through a load holds its place.
        if (count >= 1) {
            Log::write(other->name());
            destroy(*other);
        }
    }
    ++count;
    CloseAllSoundExceptBGMusic();
}

void SoundManager::CloseAllSoundExceptBGMusic() {
    Transform& t = transform();
    // Visits direct children only; a source placed deeper in the hierarchy, or on the hub object
    // itself, is not stopped.
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        GameObject& child = t.getChild(i).gameObject();
        // The child's tag decides what keeps playing, not the BackGroundMusic field, so a music
        // object without this tag goes silent at each load.
        if (child.compareTag("DontDestroyMusic")) continue;
        if (auto* s = child.getComponent<AudioSource>())
            s->Stop();
        else  // keep going: one bad child must not leave the other sounds playing
            Log::write("SoundManager: child " + child.name() + " has no audio source");
    }
}

}  // namespace ovalune
