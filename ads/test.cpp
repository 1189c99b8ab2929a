// test: its creation and per-frame hooks do nothing, so it declares none.
#include "ads/test.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Operations.h"
#include "engine/core/Scene.h"

namespace ovalune {

OVALUNE_REGISTER_COMPONENT(test)

void test::operations(Operations<test>& o) {
    o.on("Scene", &test::Scene);
    o.on("Scene1", &test::Scene1);
}

void test::Scene() { SceneManager::loadScene(0); }

void test::Scene1() { SceneManager::loadScene(1); }

}  // namespace ovalune
