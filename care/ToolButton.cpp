// ToolButton: pointer and contact events turned into "<Member><Suffix>" messages, the drag and the glide home.
#include "care/ToolButton.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Operations.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/io/SettingsStore.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace ovalune {

OVALUNE_REGISTER_COMPONENT(ToolButton)

namespace {
// Below this distance from home (world units) the glide home ends.
constexpr float kHomeReach = 0.01f;
// Share of the remaining distance to the pointer a dragged tool covers each frame.
constexpr float kDragFollow = 0.8f;
// The glide home covers smoothDeltaTime x this of the remaining distance each frame.
constexpr float kReturnSpeed = 5.0f;

Ref<Object> otherObject(Collider2D* other) {
    return other ? Ref<Object>(&other->gameObject()) : Ref<Object>();
}
}  // namespace

void ToolButton::fields(Fields& f) {
    f("buttonType", buttonType);
    f("OnClick", OnClick);
    f("Draggable", Draggable);
    f("DragPosOffset", DragPosOffset);
    f("OnCollision", OnCollision);
    f("InitialPos", InitialPos);
    f("MousePositionOffsetZ", MousePositionOffsetZ);
    f("OwnLayerOrder", OwnLayerOrder);
}

void ToolButton::operations(Operations<ToolButton>& o) {
    o.on("ButtonBackOnPosition", &ToolButton::ButtonBackOnPosition);
}

std::string ToolButton::messageFor(std::string_view suffix) const {
    return enumName(buttonType).append(suffix);
}

void ToolButton::send(const Ref<GameObject>& receiver, std::string_view suffix, MessageArg arg) const {
    if (GameObject* r = receiver.get()) r->broadcastMessage(messageFor(suffix), std::move(arg));
}

void ToolButton::setSortingOrder(int order) {
    if (auto* r = getComponent<SpriteRenderer>()) r->sortingOrder = order;
}

void ToolButton::writeCurrentTool() {
    SettingsStore& s = SettingsStore::current();
    s.setString("CurrentToolName", name());
    s.setString("CurrentToolTag", tag());
}

// ---------------------------------------------------------------- first frame

void ToolButton::Start() {
    if (Draggable) {
        if (auto* r = getComponent<SpriteRenderer>()) OwnLayerOrder = r->sortingOrder;
        // A body of the scene's own keeps its settings; an added one only carries the tool.
        if (!getComponent<Rigidbody2D>()) {
            auto& body = gameObject().addComponent<Rigidbody2D>();
            body.bodyType = RigidbodyType2D::Kinematic;
            body.gravityScale = 0;
            body.freezeRotation = true;
        }
        // Box, circle and polygon are every 2D shape there is; a new box fits the sprite.
        if (!getComponent<Collider2D>()) gameObject().addComponent<BoxCollider2D>();
    }
    if (!OnCollision) OnCollision = OnClick;
    if (!OnClick)
        Log::write("ToolButton " + name() + ": no receiver in OnClick; its " +
                   (OnCollision ? "pointer messages go nowhere" : "messages go nowhere") +
                   " (set OnClick to the room's manager)");
    InitialPos = transform().localPosition();
    Camera* cam = Camera::main();
    MousePositionOffsetZ = transform().position().z - (cam ? cam->transform().position().z : 0.0f);
}

// ---------------------------------------------------------------- pointer

void ToolButton::OnMouseDown() {
    setSortingOrder(kHeldOrder);
    writeCurrentTool();
    send(OnClick, "MouseDown");
}

void ToolButton::OnMouseDrag() {
    if (Draggable) {
        if (Camera* cam = Camera::main()) {
            glm::vec3 screen = Input::mousePosition();
            screen.z = MousePositionOffsetZ;
            glm::vec3 world = cam->screenToWorldPoint(screen);
            // Local coordinates take the world point as it is: rooms keep their tools' parents
            // without offset, rotation or scale.
            glm::vec3 p = transform().localPosition();
            transform().setLocalPosition({Mathf::lerp(p.x, world.x, kDragFollow) + DragPosOffset.x,
                                          Mathf::lerp(p.y, world.y, kDragFollow) + DragPosOffset.y, 0.0f});
        }
    }
    send(OnClick, "MouseDrag");
}

void ToolButton::OnMouseUp() {
    writeCurrentTool();
    if (Draggable) startRoutine(ButtonBackOnPosition());
    else setSortingOrder(OwnLayerOrder);
    send(OnClick, "MouseUp");
}

Routine ToolButton::ButtonBackOnPosition() {
    Log::write("BackOnPos");
    while (glm::distance(transform().localPosition(), InitialPos) >= kHomeReach) {
        transform().setLocalPosition(
            Mathf::lerp(transform().localPosition(), InitialPos, Time::smoothDeltaTime() * kReturnSpeed));
        co_await nextFrame();
    }
    // Not snapped home: the tool rests where the last step left it.
    setSortingOrder(OwnLayerOrder);
}

// ---------------------------------------------------------------- contacts and triggers

void ToolButton::OnCollisionEnter2D(const Collision2D& c) { send(OnCollision, "CollisionEnter", Ref<Object>(c.object)); }
void ToolButton::OnCollisionStay2D(const Collision2D& c) { send(OnCollision, "CollisionStay", Ref<Object>(c.object)); }
void ToolButton::OnCollisionExit2D(const Collision2D& c) { send(OnCollision, "CollisionExit", Ref<Object>(c.object)); }

void ToolButton::OnTriggerEnter2D(Collider2D* other) {
    Log::write(": " + enumName(buttonType) + " : " + (other ? other->name() : std::string("null")));
    // Written just before the message, so the receiver reads the tool that sent it.
    SettingsStore::current().setString("CurrentTriggerToolName", name());
    send(OnCollision, "TriggerEnter", otherObject(other));
}

void ToolButton::OnTriggerStay2D(Collider2D* other) {
    SettingsStore::current().setString("CurrentTriggerToolName", name());
    send(OnCollision, "TriggerStay", otherObject(other));
}

void ToolButton::OnTriggerExit2D(Collider2D* other) {
    SettingsStore::current().setString("CurrentTriggerToolName", "");
    send(OnCollision, "TriggerExit", otherObject(other));
}

}  // namespace ovalune
