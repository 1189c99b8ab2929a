// RoomSelectionManager: the room selection: three room icons, each locked until the room before is played.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace ovalune {

/// The icons and the back button are tool buttons sending it their presses.
class RoomSelectionManager : public Behaviour {
    OVALUNE_COMPONENT(RoomSelectionManager)

    Ref<GameObject> ClinicSceneLock;  // lock picture over the clinic icon, shown until unlocked
    Ref<GameObject> BabySceneLock;    // lock picture over the baby icon
    Ref<GameObject> ClinicIcon;       // the clinic icon; its Animator pulses once the clinic is open
    Ref<GameObject> BabyIcon;         // the baby icon; likewise

    /// Settings keys whose presence (not value) opens a room.
    static constexpr const char* kPlayedHome = "PlayedHomeScene";
    static constexpr const char* kPlayedClinic = "PlayedClinicScene";

    void fields(Fields& f) override;
    static void messages(Messages<RoomSelectionManager>& m);
    static void operations(Operations<RoomSelectionManager>& o);

    /// Opens the rooms whose key is stored: the lock goes, the icon's Animator starts.
    void Start() override;

    void HomeIconMouseDown();
    /// Only once "PlayedHomeScene" is stored; a locked icon does nothing, not even the sound.
    void ClinicIconMouseDown();
    /// Only once "PlayedClinicScene" is stored.
    void BabyIconMouseDown();
    /// Back to the scene at build index 0.
    void BackButtonMouseDown();

private:
    void unlock(const Ref<GameObject>& lock, const char* lockField, const Ref<GameObject>& icon,
                const char* iconField);
    void playButtonSound();
};

}  // namespace ovalune
