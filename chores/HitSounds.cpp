// HitSounds: one-shot hit sounds at the listener.
#include "chores/HitSounds.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Operations.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace ovalune {

OVALUNE_REGISTER_COMPONENT(HitSounds)

namespace {

/// Once at the listener: the main camera (the origin when there is none).
void playAtMainCamera(const std::shared_ptr<AudioClip>& clip) {
    Camera* cam = Camera::main();
    AudioSource::PlayClipAtPoint(clip, cam ? cam->transform().position() : glm::vec3(0));
}

}  // namespace

void HitSounds::fields(Fields& f) {
    f("RPunch", RPunch);
    f("LPunch", LPunch);
    f("RKick", RKick);
}

void HitSounds::operations(Operations<HitSounds>& o) {
    o.on("RightPunch", &HitSounds::RightPunch);
    o.on("LeftPunch", &HitSounds::LeftPunch);
    o.on("Kick", &HitSounds::Kick);
}

void HitSounds::RightPunch() { playAtMainCamera(RPunch); }
void HitSounds::LeftPunch() { playAtMainCamera(LPunch); }
void HitSounds::Kick() { playAtMainCamera(RKick); }

}  // namespace ovalune
