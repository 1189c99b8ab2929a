// CareRoom: the steps the care rooms' managers share on what they name; an empty reference does nothing.
#pragma once

#include <memory>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"

namespace ovalune {

class AudioSource;
class Component;
class SoundManager;
class Sprite;

namespace care {

/// Sets `g` active or inactive.
void setOn(const Ref<GameObject>& g, bool on);
/// True when `g` is there and active itself.
bool isOn(const Ref<GameObject>& g);
/// The component T of `g`, or nullptr.
template <class T>
T* componentOf(const Ref<GameObject>& g) {
    GameObject* o = g.get();
    return o ? o->getComponent<T>() : nullptr;
}
/// Switches the Animator (or the BoxCollider2D) of `g` on or off.
void enableAnimator(const Ref<GameObject>& g, bool on);
void enableBox(const Ref<GameObject>& g, bool on);
/// The local position of `g`; the origin when it is gone.
glm::vec3 localPositionOf(const Ref<GameObject>& g);
void setLocalPosition(const Ref<GameObject>& g, glm::vec3 p);
/// Shows `sprite` on the sprite renderer of `g` (nullptr shows nothing).
void showSprite(const Ref<GameObject>& g, const std::shared_ptr<Sprite>& sprite);
void stop(const Ref<AudioSource>& source);
bool playing(const Ref<AudioSource>& source);

/// The hint card `tutorial` shows `hint`, the picture of the tool held.
void showHint(const Ref<GameObject>& tutorial, const std::shared_ptr<Sprite>& hint);
void clearHint(const Ref<GameObject>& tutorial);
/// A tool picked up: the glow where it goes lights and the card shows its hint.
void toolHeld(const Ref<GameObject>& glow, const Ref<GameObject>& tutorial,
              const std::shared_ptr<Sprite>& hint);
/// A tool let go: its glow goes out and the card is cleared.
void toolLetGo(const Ref<GameObject>& glow, const Ref<GameObject>& tutorial);

/// A used tool hidden and put back at `home` (a local position), where it shows again later.
void putHome(const Ref<GameObject>& tool, glm::vec3 home);
/// The same, and its box collider off, so it cannot be picked up again until something enables it.
void putAway(const Ref<GameObject>& tool, glm::vec3 home);

/// The scene's sound hub, or nullptr. The first time a room finds none it logs once that `what`
/// plays silent; `reported` is the room's own flag (a field of its manager).
SoundManager* soundHub(const Component& room, bool& reported, std::string_view what = "the room");

}  // namespace care
}  // namespace ovalune
