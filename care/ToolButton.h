// ToolButton: a care room's interactive thing: pointer input and 2D contacts as named messages, and the drag.
#pragma once

#include <glm/glm.hpp>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "level/GamePlay.h"  // OVALUNE_MEMBER_ENUM

namespace ovalune {

/// Turns pointer input and 2D contacts into named messages for its receiver and, when draggable,
/// follows the pointer and glides back home.
class ToolButton : public Behaviour {
    OVALUNE_COMPONENT(ToolButton)

    /// The kind of tool; the member name (case matters) is the prefix of every message it sends.
    OVALUNE_MEMBER_ENUM(ButtonType, None = 0, HeadPhone, CakePastry, MedicinePill, iPodNext, iPodPrevious,
                        iPodVolumeUp, iPodVolumeDown, iPodStop, Fruit, MixtureMachine, FruitBasket, JuiceGlass,
                        Chair, Lights, OxygenMask, BPCheck, StethoScope, TubeGel, UltraSono, Diaper, MouthPiece,
                        Tissue, Milk, Powder, AppleInHand, BellyColliderForFaceExpression, HomeIcon, ClinicIcon,
                        BabyIcon, BackButton, PlayButton, RateButton, ShareButton, CameraButton, EyeWater, Toy,
                        FBLikeButton, RestartButton)

    ButtonType buttonType = ButtonType::None;
    /// Receiver of the pointer messages (and of the contact messages when OnCollision is empty).
    Ref<GameObject> OnClick;
    bool Draggable = false;
    /// Added to the dragged position each frame (world units), so the sprite sits beside the finger;
    /// with the 80 % follow a held tool settles 1.25 times this far from the pointer.
    glm::vec2 DragPosOffset{0};
    /// Receiver of the contact and trigger messages; defaults to OnClick on the first frame.
    Ref<GameObject> OnCollision;

    /// Sorting order of a held or returning tool: above the room.
    static constexpr int kHeldOrder = 2;

    void fields(Fields& f) override;
    static void operations(Operations<ToolButton>& o);

    void Start() override;
    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;
    void OnCollisionEnter2D(const Collision2D& c) override;
    void OnCollisionStay2D(const Collision2D& c) override;
    void OnCollisionExit2D(const Collision2D& c) override;
    void OnTriggerEnter2D(Collider2D* other) override;
    void OnTriggerStay2D(Collider2D* other) override;
    void OnTriggerExit2D(Collider2D* other) override;

    /// The glide home after a release: one step per frame until within 0.01 of InitialPos.
    Routine ButtonBackOnPosition();

    /// The message this tool sends for `suffix` ("MouseDown", "TriggerEnter", ...).
    std::string messageFor(std::string_view suffix) const;

private:
    void send(const Ref<GameObject>& receiver, std::string_view suffix, MessageArg arg = {}) const;
    void setSortingOrder(int order);
    void writeCurrentTool();

    glm::vec3 InitialPos{0};
    float MousePositionOffsetZ = 0;
    int OwnLayerOrder = 0;
};

}  // namespace ovalune
