// InteractiveManager: blinking while the face is normal, and the lamp flicker run.
#include "care/InteractiveManager.h"

#include "care/CareRoom.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Operations.h"
#include "engine/io/SettingsStore.h"
#include "engine/render/GUITexture.h"
#include "engine/render/SpriteRenderer.h"

namespace ovalune {

// Runs two independent timed effects: a blink loop that starts with the component, and a lamp
// flicker started by a press. The loop looks at the sprite on FaceExpression before each blink and
// ends at the first other face. A press stores the lamp in CurrentLight and raises LightOff; the
// flicker routine works on that lamp and lowers LightOff when done, so the next press counts
// again.
OVALUNE_REGISTER_COMPONENT(InteractiveManager)

void InteractiveManager::fields(Fields& f) {
    f("TexturesInLightOff", TexturesInLightOff);
    f("SpritesInLightOff", SpritesInLightOff);
    f("ClosedEye", ClosedEye);
    f("FaceExpression", FaceExpression);
    f("NormalFaceExpression", NormalFaceExpression);
    f("CurrentLight", CurrentLight);
    f("LightOff", LightOff);
    f("count", count);
}

void InteractiveManager::messages(Messages<InteractiveManager>& m) {
    m.on("LightsMouseDown", &InteractiveManager::LightsMouseDown);
}

void InteractiveManager::operations(Operations<InteractiveManager>& o) {
    o.on("LightsMouseDown", &InteractiveManager::LightsMouseDown);
    o.on("MakeEyesClose", &InteractiveManager::MakeEyesClose);
    o.on("TurnOffLightAnim", &InteractiveManager::TurnOffLightAnim);
}

void InteractiveManager::Start() { startRoutine(MakeEyesClose()); }

// ---------------------------------------------------------------- blinking

Routine InteractiveManager::MakeEyesClose() {
    for (;;) {
        // The wait comes before the check, so blinks start at 5 s, 10.5 s and so on. A face that
        // changes while the eyes are closed does not cut the blink short: they reopen first, and
        // the next check ends the loop.
        co_await seconds(kBlinkInterval);
        // Any other face (eating, drinking, laughing) ends blinking for the life of the room.
        if (!showsNormalFace()) co_return;
        care::setOn(ClosedEye, true);
        co_await seconds(kBlinkLength);
        care::setOn(ClosedEye, false);
    }
}

bool InteractiveManager::showsNormalFace() const {
    auto* shown = care::componentOf<SpriteRenderer>(FaceExpression);
    if (!shown) {
        Log::write("InteractiveManager: FaceExpression has no sprite renderer to compare with the normal face; "
                   "the mother stops blinking");
        return false;
    }
    // Compares pointers, so the face must carry the very sprite object held in
    // NormalFaceExpression.
    return shown->sprite == NormalFaceExpression;
}

// ---------------------------------------------------------------- lamps

void InteractiveManager::LightsMouseDown() {
    if (LightOff) return;
    const std::string lamp = SettingsStore::current().getString("CurrentToolName");
    GameObject* light = GameObject::find(lamp);
    if (!light) {
        // Lamps are found by name: a renamed or inactive lamp has nothing to flicker.
        Log::write("InteractiveManager: no active lamp named \"" + lamp + "\" to flicker; give the lamp a unique name");
        return;
    }
    // Raised before the routine starts, so a press during the run returns at the top; two runs at
    // once would share CurrentLight and count.
    LightOff = true;
    CurrentLight = light;
    if (auto* r = light->getComponent<SpriteRenderer>()) r->setEnabled(true);
    else Log::write("InteractiveManager: lamp " + lamp + " has no sprite renderer; the room flickers without it");
    startRoutine(TurnOffLightAnim());
}

void InteractiveManager::shiftAlpha(float alpha) {
    for (auto& t : TexturesInLightOff)
        if (GUITexture* g = t.get()) g->color.a += alpha;
    for (auto& s : SpritesInLightOff)
        if (SpriteRenderer* r = s.get()) r->color.a += alpha;
}

void InteractiveManager::tintLight(float alpha) {
    if (GameObject* light = CurrentLight.get())
        if (auto* r = light->getComponent<SpriteRenderer>()) r->color = Color{0, 0, 0, alpha};
}

Routine InteractiveManager::TurnOffLightAnim() {
    for (;;) {
        // The shift is relative, so pictures keep their own levels: 1.0 goes to 0.8 and back. Each
        // dim step needs its matching light step, or the pictures would stay faded.
        shiftAlpha(-kDimAlpha);
        tintLight(0.3f);
        co_await seconds(kFlickerHalf);
        shiftAlpha(kDimAlpha);
        tintLight(0);
        co_await seconds(kFlickerHalf);
        // Counts 1, 2 and 3 loop again; 4 ends the run after 4 x 0.4 s.
        if (++count < kFlickersPerRun) continue;
        count = 0;
        if (GameObject* light = CurrentLight.get())
            if (auto* r = light->getComponent<SpriteRenderer>()) r->setEnabled(false);
        LightOff = false;
        co_return;
    }
}

}  // namespace ovalune
