// test: two scene jumps for buttons - the first and the second scene of the build list.
#pragma once

#include "engine/core/Component.h"

namespace ovalune {

// Named as content and buttons know it. Do not include this header where the test namespace
// ovalune::test is declared: the two names would collide.
class test : public Behaviour {
    OVALUNE_COMPONENT(test)
public:
    static void operations(Operations<test>& o);

    /// Loads the scene with build index 0.
    void Scene();
    /// Loads the scene with build index 1.
    void Scene1();
};

}  // namespace ovalune
