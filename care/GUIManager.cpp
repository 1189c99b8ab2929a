// GUIManager: the title screen's buttons; the share button saves the drawn frame.
#include "care/GUIManager.h"

#include <ctime>
#include <string>

#include "audio/SoundManager.h"
#include "care/CareRoom.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/io/Application.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture.h"
#include "screens/StoreLinks.h"

namespace ovalune {

// Turns touches on the title screen's buttons into scene loads, a web page, a rating panel or a
// saved screenshot. Messages are matched by name to handlers that act at once, except sharing,
// which starts a routine because the picture can be read only once the frame is drawn. A missing
// rating panel or a failed write is logged and nothing else stops.
OVALUNE_REGISTER_COMPONENT(GUIManager)

void GUIManager::fields(Fields& f) {
    f("RatePanel", RatePanel);
    f("reportedNoSound_", reportedNoSound_);
}

void GUIManager::messages(Messages<GUIManager>& m) {
    using G = GUIManager;
    m.on("PlayButtonMouseDown", &G::PlayButtonMouseDown);
    m.on("FBLikeButtonMouseDown", &G::FBLikeButtonMouseDown);
    m.on("RestartButtonMouseDown", &G::RestartButtonMouseDown);
    m.on("ShareButtonMouseDown", &G::ShareButtonMouseDown);
    m.on("BackButtonMouseDown", &G::BackButtonMouseDown);
}

void GUIManager::operations(Operations<GUIManager>& o) { o.on("ShareScreenshot", &GUIManager::ShareScreenshot); }

SoundManager* GUIManager::sound() { return care::soundHub(*this, reportedNoSound_, "the title screen"); }

void GUIManager::PlayButtonMouseDown() {
    if (SoundManager* s = sound()) s->PlayButtonSound();
    SceneManager::loadSceneAsync(1);
}

void GUIManager::FBLikeButtonMouseDown() { Application::openURL(StoreLinks::likePage()); }

void GUIManager::RestartButtonMouseDown() {
    if (!RatePanel) {
        Log::write("GUIManager on \"" + name() + "\": no RatePanel is set, so the restart button shows no rating panel");
        return;
    }
    RatePanel->setActive(true);
}

void GUIManager::ShareButtonMouseDown() { startRoutine(ShareScreenshot()); }

void GUIManager::BackButtonMouseDown() {
    if (SoundManager* s = sound()) s->PlayButtonSound();
    SceneManager::loadSceneAsync("MainMenu");
}

std::filesystem::path GUIManager::screenshotPath() {
    // The name comes from the clock in whole seconds, so two shots within the same second get the
    // same path.
    return std::filesystem::path(Application::persistentDataPath()) / ScreenCapture::screenshotFileName(std::time(nullptr));
}

Routine GUIManager::ShareScreenshot() {
    // Only at the end of the frame is the picture fully drawn.
    co_await endOfFrame();
    // The size is read after the wait, so it belongs to the frame that is about to be copied.
    const int width = Screen::width(), height = Screen::height();
    Texture2D shot(width, height);
    ScreenCapture::readPixels(shot, Rect(0, 0, static_cast<float>(width), static_cast<float>(height)), 0, 0);
    shot.apply();
    // Worked out once and kept, so the log and the write name the same file even if the clock
    // moves on to the next second.
    const std::filesystem::path path = screenshotPath();
    Log::write(path.string());
    std::string error;
    if (!ScreenCapture::writePng(path, shot, false, &error))
        Log::write("GUIManager: the screenshot could not be written to " + path.string() + ": " + error);
}

}  // namespace ovalune
