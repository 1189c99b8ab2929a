// Loading: background load behind a filling bar.
#include "screens/Loading.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Operations.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace ovalune {

// Fills a bar by elapsed time and holds the new scene back until the bar reaches 100 percent.
// Start empties the bar and launches iSceneActivate, which begins the background load, while
// Update advances the bar and its texts and then releases the scene. The percentage follows speed,
// not the progress of the load.
OVALUNE_REGISTER_COMPONENT(Loading)

void Loading::fields(Fields& f) {
    f("rectComponent", rectComponent);
    f("imageComp", imageComp);
    f("speed", speed);
    f("text", text);
    f("textNormal", textNormal);
    f("levelToLoad", levelToLoad);
    f("async", async);
}

void Loading::operations(Operations<Loading>& o) { o.on("iSceneActivate", &Loading::iSceneActivate); }

void Loading::Start() {
    rectComponent = getComponent<RectTransform>();
    imageComp = getComponent<Image>();
    if (Image* img = imageComp.get()) img->setFillAmount(0);
    startRoutine(iSceneActivate());
}

Routine Loading::iSceneActivate() {
    co_await seconds(0.1f);
    async = SceneManager::loadSceneAsync(levelToLoad);
    // Set straight after the load starts, so a quick load does not take over while the bar is
    // still filling.
    async.setAllowSceneActivation(false);
}

void Loading::Update() {
    Image* bar = imageComp.get();
    if (!bar) return;
    if (bar->fillAmount() > 1) return;
    bar->setFillAmount(bar->fillAmount() + Time::deltaTime() * speed);
    // Truncated, so a fill of 0.679 counts as 67 and still reads as loading.
    int a = static_cast<int>(bar->fillAmount() * 100);
    if (a >= 1 && a <= 67) {
        if (Text* t = textNormal.get()) t->text = "Loading...";
    } else if (a >= 68 && a <= 100) {
        const Color green{0, 1, 0, 1};
        if (Text* t = textNormal.get()) {
            t->text = "Please wait...";
            t->color = green;
        }
        if (Text* t = text.get()) t->color = green;
        bar->color = green;
    }
    if (Text* t = text.get()) t->text = std::to_string(a) + "%";
    // The bar can fill before the 0.1 second wait ends, when async is still null.
    if (a >= 100 && async) async.setAllowSceneActivation(true);
}

}  // namespace ovalune
