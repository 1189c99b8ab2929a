// Loading: the loading screen's bar. Loads the target scene in the background and lets it take
// over once the bar, filling at `speed` per second, is full.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"

namespace ovalune {

class RectTransform;
class Image;
class Text;

class Loading : public Behaviour {
    OVALUNE_COMPONENT(Loading)

    float speed = 200;  // fill per second (1 = the whole bar)
    Ref<Text> text;        // percentage
    Ref<Text> textNormal;  // status line
    std::string levelToLoad;

    void fields(Fields& f) override;
    static void operations(Operations<Loading>& o);

    void Start() override;
    void Update() override;
    Routine iSceneActivate();

    const AsyncOperation& loadOperation() const { return async; }

private:
    Ref<RectTransform> rectComponent;
    Ref<Image> imageComp;
    AsyncOperation async;
};

}  // namespace ovalune
