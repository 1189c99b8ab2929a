// CareRoom: each step reads its references once, so a room with a part missing still plays the rest.
#include "care/CareRoom.h"

#include <string>

#include "audio/SoundManager.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace ovalune::care {

// Small null-tolerant steps that the room managers combine into tool handling. Each one resolves
// its reference once, tests the result and skips its work when nothing is there, so callers need
// no checks of their own. The hint functions go through showSprite, toolHeld and toolLetGo pair a
// glow with a hint, and putAway extends putHome.
void setOn(const Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.get()) o->setActive(on);
}

bool isOn(const Ref<GameObject>& g) {
    GameObject* o = g.get();
    return o && o->activeSelf();
}

void enableAnimator(const Ref<GameObject>& g, bool on) {
    if (Animator* a = componentOf<Animator>(g)) a->setEnabled(on);
}

void enableBox(const Ref<GameObject>& g, bool on) {
    if (BoxCollider2D* b = componentOf<BoxCollider2D>(g)) b->setEnabled(on);
}

// The origin returned for a missing object is no real home; it does no harm as long as it is only
// handed back to helpers that skip the same missing object.
glm::vec3 localPositionOf(const Ref<GameObject>& g) {
    GameObject* o = g.get();
    return o ? o->transform().localPosition() : glm::vec3(0.0f);
}

void setLocalPosition(const Ref<GameObject>& g, glm::vec3 p) {
    if (GameObject* o = g.get()) o->transform().setLocalPosition(p);
}

void showSprite(const Ref<GameObject>& g, const std::shared_ptr<Sprite>& sprite) {
    if (auto* r = componentOf<SpriteRenderer>(g)) r->sprite = sprite;
}

void stop(const Ref<AudioSource>& source) {
    if (AudioSource* s = source.get()) s->Stop();
}

bool playing(const Ref<AudioSource>& source) {
    AudioSource* s = source.get();
    return s && s->isPlaying();
}

void showHint(const Ref<GameObject>& tutorial, const std::shared_ptr<Sprite>& hint) {
    showSprite(tutorial, hint);
}

void clearHint(const Ref<GameObject>& tutorial) {
    showSprite(tutorial, nullptr);
}

void toolHeld(const Ref<GameObject>& glow, const Ref<GameObject>& tutorial,
              const std::shared_ptr<Sprite>& hint) {
    setOn(glow, true);
    showHint(tutorial, hint);
}

void toolLetGo(const Ref<GameObject>& glow, const Ref<GameObject>& tutorial) {
    setOn(glow, false);
    clearHint(tutorial);
}

// The tool is hidden before it is moved, so the jump back to its home is not seen.
void putHome(const Ref<GameObject>& tool, glm::vec3 home) {
    GameObject* o = tool.get();
    if (!o) return;
    o->setActive(false);
    o->transform().setLocalPosition(home);
}

void putAway(const Ref<GameObject>& tool, glm::vec3 home) {
    putHome(tool, home);
    enableBox(tool, false);
}

// The hub is looked up on every call, so one that appears later is still used. Only the log line
// depends on the flag, which is never cleared here.
SoundManager* soundHub(const Component& room, bool& reported, std::string_view what) {
    SoundManager* s = SoundManager::instance.get();
    if (!s && !reported) {
        reported = true;
        Log::write(std::string(room.typeName()) + " on \"" + room.name() +
                   "\": no SoundManager in the scene, so " + std::string(what) + " plays silent");
    }
    return s;
}

}  // namespace ovalune::care
