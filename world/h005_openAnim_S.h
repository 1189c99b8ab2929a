// h005_openAnim_S: a numbered door or drawer of the house. Told to toggle and to move, it eases
// towards its open or closed pose every frame: a door swings by `doorRange` degrees, a drawer
// slides out by its box size over `drawerRange`.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace ovalune {

OVALUNE_ENUM(h005_openAnim_S_enumType, Drawer, Door)
OVALUNE_ENUM(h005_openAnim_S_enumDir, Left, Right, Middle)

class h005_openAnim_S : public Behaviour {
    OVALUNE_COMPONENT(h005_openAnim_S)

    using enumType = h005_openAnim_S_enumType;
    using enumDir = h005_openAnim_S_enumDir;

    enumType Type = enumType::Drawer;
    enumDir Direction = enumDir::Left;
    bool open = false;    // the pose it moves to
    bool animOn = false;  // moving towards that pose
    float drawerRange = 1.2f;
    float doorRange = 90;  // degrees

    void fields(Fields& f) override;
    static void messages(Messages<h005_openAnim_S>& m);

    void sandAnimOpen();
    void sandAnimOn(bool aOn);

    void Start() override;
    void Update() override;

    /// The pose it eases to now (the closed pose when not `open`).
    glm::quat targetRotation() const;
    glm::vec3 targetPosition() const;

private:
    glm::vec3 firstPosition{0};  // the closed pose, taken at the first frame
    glm::quat firstRotation{1, 0, 0, 0};

    glm::vec3 boxSize() const;
};

}  // namespace ovalune
