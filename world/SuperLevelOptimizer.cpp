// SuperLevelOptimizer: its settings, as content and the scenario runner see them.
#include "world/SuperLevelOptimizer.h"

#include "engine/core/ComponentRegistry.h"

namespace ovalune {

OVALUNE_REGISTER_COMPONENT(SuperLevelOptimizer)

void SuperLevelOptimizer::fields(Fields& f) {
    f("GroupingWithoutCombine", GroupingWithoutCombine);
    f("SuperOptimization", SuperOptimization);
    f("combineState", combineState);
    f("folderPatch", folderPatch);
}

}  // namespace ovalune
