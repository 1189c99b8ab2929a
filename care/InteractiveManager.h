// InteractiveManager: the mother's blinking, and the flicker of a touched lamp (a `Lights` tool).
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace ovalune {

class GUITexture;
class Sprite;
class SpriteRenderer;

/// A touched lamp dims the room's pictures four times in 1.6 s.
class InteractiveManager : public Behaviour {
    OVALUNE_COMPONENT(InteractiveManager)

    std::vector<Ref<GUITexture>> TexturesInLightOff;  // dimmed while the lights flicker
    std::vector<Ref<SpriteRenderer>> SpritesInLightOff;
    Ref<GameObject> ClosedEye;       // the mother's closed eyes, shown for a blink
    Ref<GameObject> FaceExpression;  // the mother's face (a sprite renderer)
    std::shared_ptr<Sprite> NormalFaceExpression;

    static constexpr float kBlinkInterval = 5;    // seconds between blink checks
    static constexpr float kBlinkLength = 0.5f;   // seconds the eyes stay closed
    static constexpr float kFlickerHalf = 0.2f;   // seconds dimmed, then seconds lit, per flicker
    static constexpr int kFlickersPerRun = 4;
    static constexpr float kDimAlpha = 0.2f;      // taken off every dimmed picture's alpha

    void fields(Fields& f) override;
    static void messages(Messages<InteractiveManager>& m);
    static void operations(Operations<InteractiveManager>& o);

    void Start() override;

    /// Lamp pressed: flickers the lamp named by "CurrentToolName" unless a flicker runs already.
    void LightsMouseDown();
    /// Every 5 s closes the eyes for 0.5 s; the first check that finds another face than the
    /// normal one ends the blinking for good.
    Routine MakeEyesClose();
    /// The flicker run: four times dim for 0.2 s and light for 0.2 s.
    Routine TurnOffLightAnim();

private:
    /// True while FaceExpression shows the normal face (logged when it has no sprite renderer).
    bool showsNormalFace() const;
    /// Adds `alpha` to the alpha of every dimmed picture.
    void shiftAlpha(float alpha);
    /// The current lamp's tint, when it has a sprite renderer.
    void tintLight(float alpha);

    Ref<GameObject> CurrentLight;  // the lamp being flickered
    bool LightOff = false;         // a flicker run is under way
    int count = 0;                 // flickers done in the current run
};

}  // namespace ovalune
