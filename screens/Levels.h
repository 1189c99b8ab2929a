// Levels: one level icon of the level selection: its picture, number, lock, stars and the
// marker of the highest unlocked level. Knows its level by its object's name ("1", "2", ...).
#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace ovalune {

class Button;
class Text;

class Levels : public Behaviour {
    OVALUNE_COMPONENT(Levels)

    bool Unlock = false;
    Ref<Button> btn;
    Ref<Text> LevelNo;
    std::vector<Ref<GameObject>> Stars;
    Ref<GameObject> CurrentLevel;
    Ref<GameObject> LockIcon;

    void fields(Fields& f) override;
    static void operations(Operations<Levels>& o);

    void Start() override;
    /// Starts this icon's level: stores it under "CurrentLevel" and "Complete", loads "Loading".
    void Play();
    void InitializeLevel();
    void InitializeIcons();

private:
    int levelNumber() const;
};

}  // namespace ovalune
