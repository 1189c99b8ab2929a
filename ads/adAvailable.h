// adAvailable: makes the watch-video button interactable once any rewarded network was ready.
#pragma once

#include "engine/core/Component.h"

namespace ovalune {

class adAvailable : public Behaviour {
    OVALUNE_COMPONENT(adAvailable)
public:
    static bool UnityRewardLoaded;
    static bool AdmobRewardLoaded;
    static bool FbRewardLoaded;

    static void statics(Fields& f);

    void Update() override;
};

}  // namespace ovalune
