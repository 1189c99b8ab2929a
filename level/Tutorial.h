// Tutorial: the first-run walkthrough of level 1: tips shown one after another, then the level starts.
#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace ovalune {

class Tutorial : public Behaviour {
    OVALUNE_COMPONENT(Tutorial)

    /// One tip: the highlighted thing and its on-screen element.
    struct Tips {
        Ref<GameObject> item;
        Ref<GameObject> UI_Element;
        bool clear = true;  // can still be dismissed
        void fields(Fields& f);
    };

    static Ref<Tutorial> instance;

    std::vector<Tips> guide = std::vector<Tips>(2);

    void fields(Fields& f) override;
    static void statics(Fields& f);
    static void operations(Operations<Tutorial>& o);

    void Start() override;
    void OnDestroy() override;

    void Next(int index);
    void Last(int index);
    Routine waitForDisable(float time, int index, bool last);

private:
    int counter = 0;
};

}  // namespace ovalune
