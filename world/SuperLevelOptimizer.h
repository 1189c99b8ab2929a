// SuperLevelOptimizer: the settings of the level-optimising tool that places mesh combiners: how
// it groups a level's still pieces and where the merged results go. It does nothing of its own.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace ovalune {

/// Where merged meshes end up: in the scene, or kept as template objects.
OVALUNE_ENUM(CombineState, CombineToScene, CombineToPrefab)

class SuperLevelOptimizer : public Behaviour {
    OVALUNE_COMPONENT(SuperLevelOptimizer)
public:
    bool GroupingWithoutCombine = false;  // group the pieces under combiners without merging them
    bool SuperOptimization = false;
    CombineState combineState = CombineState::CombineToScene;
    std::string folderPatch = "Assets/";  // where template objects are kept

    void fields(Fields& f) override;
};

}  // namespace ovalune
