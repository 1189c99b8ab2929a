// LevelData: the older manager's progress record; the same fields under another class name.
#pragma once

#include "screens/LevelDataNew.h"

namespace ovalune {

class LevelData : public LevelDataNew {
public:
    static constexpr const char* kClassName = "LevelData";
};

}  // namespace ovalune
