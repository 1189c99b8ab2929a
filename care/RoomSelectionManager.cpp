// RoomSelectionManager: the unlock chain on the first frame and the icons' scene loads.
#include "care/RoomSelectionManager.h"

#include "audio/SoundManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Messages.h"
#include "engine/core/Operations.h"
#include "engine/core/Scene.h"
#include "engine/io/SettingsStore.h"

namespace ovalune {

// Ties each room's opening to a key in the settings store. Start reads the keys once to clear the
// lock pictures and set the icons pulsing, and the clinic and baby handlers read them again on a
// press, so the stored key and not the picture decides whether a scene loads. Every handler that
// goes ahead plays the button sound before it asks for its scene. The keys are only read here,
// never written.
OVALUNE_REGISTER_COMPONENT(RoomSelectionManager)

void RoomSelectionManager::fields(Fields& f) {
    f("ClinicSceneLock", ClinicSceneLock);
    f("BabySceneLock", BabySceneLock);
    f("ClinicIcon", ClinicIcon);
    f("BabyIcon", BabyIcon);
}

// Each name must equal what a ToolButton builds from its type and the event: HomeIcon plus
// MouseDown gives HomeIconMouseDown.
void RoomSelectionManager::messages(Messages<RoomSelectionManager>& m) {
    m.on("HomeIconMouseDown", &RoomSelectionManager::HomeIconMouseDown);
    m.on("ClinicIconMouseDown", &RoomSelectionManager::ClinicIconMouseDown);
    m.on("BabyIconMouseDown", &RoomSelectionManager::BabyIconMouseDown);
    m.on("BackButtonMouseDown", &RoomSelectionManager::BackButtonMouseDown);
}

void RoomSelectionManager::operations(Operations<RoomSelectionManager>& o) {
    o.on("HomeIconMouseDown", &RoomSelectionManager::HomeIconMouseDown);
    o.on("ClinicIconMouseDown", &RoomSelectionManager::ClinicIconMouseDown);
    o.on("BabyIconMouseDown", &RoomSelectionManager::BabyIconMouseDown);
    o.on("BackButtonMouseDown", &RoomSelectionManager::BackButtonMouseDown);
}

// The two keys are tested independently: with only PlayedClinicScene stored, the baby room opens
// while the clinic stays locked. No code here switches an Animator off, so a locked icon is still
// only if its Animator starts out disabled.
void RoomSelectionManager::Start() {
    const SettingsStore& store = SettingsStore::current();
    if (store.hasKey(kPlayedHome)) unlock(ClinicSceneLock, "ClinicSceneLock", ClinicIcon, "ClinicIcon");
    if (store.hasKey(kPlayedClinic)) unlock(BabySceneLock, "BabySceneLock", BabyIcon, "BabyIcon");
}

// Locks are only ever taken away: a room once open stays open.
void RoomSelectionManager::unlock(const Ref<GameObject>& lock, const char* lockField,
                                  const Ref<GameObject>& icon, const char* iconField) {
    // Lock and icon are handled apart, so an empty lock field is logged and the icon still starts
    // to pulse.
    if (GameObject* l = lock.get())
        l->setActive(false);
    else
        Log::write(std::string("RoomSelectionManager: ") + lockField +
                   " is empty; give it the lock picture to hide");
    GameObject* i = icon.get();
    Animator* pulse = i ? i->getComponent<Animator>() : nullptr;
    if (pulse)
        pulse->setEnabled(true);
    else
        Log::write(std::string("RoomSelectionManager: ") + iconField +
                   " has no Animator to start; give the icon one");
}

void RoomSelectionManager::playButtonSound() {
    if (SoundManager* hub = SoundManager::instance.get())
        hub->PlayButtonSound();
    else
        Log::write("RoomSelectionManager: no SoundManager in the scene to play the button sound");
}

void RoomSelectionManager::HomeIconMouseDown() {
    playButtonSound();
    SceneManager::loadSceneAsync("HomeScene");
}

void RoomSelectionManager::ClinicIconMouseDown() {
    // Asked afresh at the press, so a key stored after Start lets the player in even while the
    // lock picture still shows.
    if (!SettingsStore::current().hasKey(kPlayedHome)) return;
    playButtonSound();
    SceneManager::loadSceneAsync("ClinicScene");
}

void RoomSelectionManager::BabyIconMouseDown() {
    if (!SettingsStore::current().hasKey(kPlayedClinic)) return;
    playButtonSound();
    SceneManager::loadSceneAsync("BabyScene");
}

void RoomSelectionManager::BackButtonMouseDown() {
    playButtonSound();
    // Loads by build index, not by name, so reordering the build's scenes changes where this
    // leads.
    SceneManager::loadSceneAsync(0);
}

}  // namespace ovalune
