// RhymesLengthShow: the played fraction of the current rhyme, polled from the sound hub each frame.
#include "care/RhymesLengthShow.h"

#include <charconv>

#include "audio/SoundManager.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace ovalune {

OVALUNE_REGISTER_COMPONENT(RhymesLengthShow)

void RhymesLengthShow::fields(Fields& f) {
    f("ProgressBar", ProgressBar);
    f("CurrentClip", CurrentClip);
    f("ClipLength", ClipLength);
    f("ClipStartTime", ClipStartTime);
    f("FirstFrame", FirstFrame);
    f("Scale", Scale);
}

void RhymesLengthShow::setBarX(float x) {
    if (Transform* bar = ProgressBar.get()) {
        glm::vec3 s = bar->localScale();
        bar->setLocalScale({x, s.y, s.z});
    }
}

void RhymesLengthShow::Update() {
    SoundManager* hub = SoundManager::instance.get();
    AudioSource* source = hub ? hub->RhymesSound.get() : nullptr;
    if (!source) return;  // no music player in this room yet

    const float now = Time::time();
    if (source->clip != CurrentClip) {
        CurrentClip = source->clip;
        ClipLength = CurrentClip ? CurrentClip->length() : 0;
        ClipStartTime = now;
        FirstFrame = true;
        Log::write(logNumber(ClipLength));
    }
    if (FirstFrame) FirstFrame = false;
    else if (ClipLength > 0) Scale = (now - ClipStartTime) / ClipLength;  // a clip of no length keeps the bar still

    Transform* bar = ProgressBar.get();
    if (!bar) return;
    float x = Scale;
    if (bar->localScale().x >= kFull) {
        // Full: start over, whether or not the rhyme itself repeats.
        ClipStartTime = now;
        FirstFrame = true;
        x = 0;
    }
    setBarX(x);
}

void RhymesLengthShow::OnEnable() {
    if (CurrentClip) ClipLength = CurrentClip->length();
    ClipStartTime = Time::time();
    FirstFrame = true;
    setBarX(0);
    playerAnimation(true);
}

void RhymesLengthShow::OnDisable() { playerAnimation(false); }

void RhymesLengthShow::playerAnimation(bool on) {
    GameObject* player = GameObject::findWithTag("iPodSystem");
    Animator* anim = player ? player->getComponent<Animator>() : nullptr;
    if (anim) {
        anim->setEnabled(on);
    } else if (on) {
        // Nothing to stop when switching off (the player may already be gone with its scene).
        Log::write("RhymesLengthShow: no active object tagged iPodSystem with an animator to start");
    }
}

}  // namespace ovalune
