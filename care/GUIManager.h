// GUIManager: the care rooms' title screen: play, like, the rating panel and the shared screenshot.
#pragma once

#include <filesystem>

#include "engine/core/Component.h"
#include "engine/core/Operations.h"
#include "engine/core/Reflection.h"

namespace ovalune {

class SoundManager;

/// Receives the messages of the title screen's four tool buttons.
class GUIManager : public Behaviour {
    OVALUNE_COMPONENT(GUIManager)

    /// The rating panel's object, inactive until the restart button is pressed.
    Ref<GameObject> RatePanel;

    void fields(Fields& f) override;
    static void messages(Messages<GUIManager>& m);
    static void operations(Operations<GUIManager>& o);

    void PlayButtonMouseDown();
    void FBLikeButtonMouseDown();
    void RestartButtonMouseDown();
    void ShareButtonMouseDown();
    /// The title screen's way back to the main menu.
    void BackButtonMouseDown();

    /// At the end of the frame, reads the drawn screen and saves it as a PNG in the data directory.
    Routine ShareScreenshot();

    /// The file the share button writes now: the data directory and "yyyy-MM-dd-HHmmss.png".
    static std::filesystem::path screenshotPath();

private:
    SoundManager* sound();

    bool reportedNoSound_ = false;
};

}  // namespace ovalune
