// Arrow: steering towards the route target of the current level, and the clock freeze at its end.
#include "chores/Arrow.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace ovalune {

OVALUNE_REGISTER_COMPONENT(Arrow)

Ref<Arrow> Arrow::ins;
int Arrow::index = 0;

void Arrow::fields(Fields& f) {
    f("pointObjectsUsing", pointObjectsUsing);
    f("lookAtObject", lookAtObject);
}

void Arrow::statics(Fields& f) {
    f("ins", ins);
    f("index", index);
}

void Arrow::operations(Operations<Arrow>& o) { o.on("DisableArrow", &Arrow::DisableArrow); }

void Arrow::Awake() {
    ins = this;
    index = 0;
}

void Arrow::OnDestroy() {
    if (ins.get() == this) ins = nullptr;
}

void Arrow::takeTarget() {
    GamePlay* play = GamePlay::instance.get();
    GamePlay::Levels* level = play ? play->currentLevel() : nullptr;
    const auto& route = level ? level->levelData.lookAtObj : std::vector<Ref<GameObject>>{};
    if (index >= 0 && index < static_cast<int>(route.size())) {
        lookAtObject = route[static_cast<std::size_t>(index)];
    } else if (play) {
        // The route is done (or there is none): the clock stands still from here on.
        play->timeStop = true;
    }
}

void Arrow::Update() {
    if (!lookAtObject) takeTarget();
    if (!lookAtObject) {
        GamePlay* play = GamePlay::instance.get();
        GamePlay::Levels* level = play ? play->currentLevel() : nullptr;
        if (!level || level->levelData.lookAtObj.empty()) {
            Log::write("Arrow: level " + std::to_string(GamePlay::levelNo) +
                       " has no arrow targets (levelData.lookAtObj is empty): the arrow is switched off");
        } else if (index >= 0 && index < static_cast<int>(level->levelData.lookAtObj.size())) {
            Log::write("Arrow: target " + std::to_string(index) + " of level " + std::to_string(GamePlay::levelNo) +
                       "'s route (levelData.lookAtObj) is missing: the arrow is switched off");
        }
        gameObject().setActive(false);
        return;
    }
    takeTarget();  // a step just taken moves the arrow on in this frame
    if (GameObject* target = lookAtObject.get()) transform().lookAt(target->transform().position());
}

void Arrow::DisableArrow() { gameObject().setActive(false); }

}  // namespace ovalune
