// PointerSystem: press, drag and release of the pointer on the 2D and 3D colliders under it.
#include "engine/physics/PointerSystem.h"

#include <cstdint>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace ovalune {

namespace {
// Turns button 0 into mouse messages for the object under the pointer. press() hit-tests once and
// keeps the object in pressed_, drags go to that stored object without another test, and release()
// tests again to decide whether OnMouseUpAsButton goes out before OnMouseUp. A UI claim must be
// made before pointerEvents() in the frame of the press, because press() reads it once and carries
// it in claimedHold_ until the release. hitTest() ranks 2D hits by sorting layer and order and
// asks the 3D raycaster only when there are none.
PointerSystem* active = nullptr;
// The frame whose press the UI took (a frame stamp, so the order of the systems' hooks is moot).
std::int64_t claimedFrame = -1;

// The static is local so that it is built on first use: a setter called from another file's static
// initialiser then finds a constructed function object.
PointerSystem::Raycaster3D& raycasterSlot() {
    static PointerSystem::Raycaster3D r;
    return r;
}

// The values index the phases table in send(), so both must keep the same order.
enum class Call { Down, Drag, Up, UpAsButton };

// To the enabled behaviours of the object, in component order; a handler may destroy anything.
void send(const Ref<GameObject>& target, Call call) {
    static const char* const phases[] = {"OnMouseDown", "OnMouseDrag", "OnMouseUp", "OnMouseUpAsButton"};
    Engine& engine = Engine::current();
    // Object and component count are read anew on each pass; an iterator or cached pointer could
    // dangle once a handler has changed the list.
    for (std::size_t i = 0;; ++i) {
        GameObject* g = target.get();
        if (!g || i >= g->components().size()) return;
        auto* b = dynamic_cast<Behaviour*>(g->components()[i].get());
        if (!b || !b->isActiveAndEnabled()) continue;
        engine.guarded(*b, phases[static_cast<int>(call)], [&] {
            switch (call) {
                case Call::Down: b->OnMouseDown(); break;
                case Call::Drag: b->OnMouseDrag(); break;
                case Call::Up: b->OnMouseUp(); break;
                case Call::UpAsButton: b->OnMouseUpAsButton(); break;
            }
        });
    }
}

}  // namespace

PointerSystem::PointerSystem() {
    claimedFrame = -1;
    active = this;
}

PointerSystem::~PointerSystem() {
    // A newer system may already have registered itself; its entry must survive the end of the
    // older one.
    if (active == this) active = nullptr;
}

PointerSystem* PointerSystem::current() { return Engine::running() ? active : nullptr; }

void PointerSystem::claimPress() {
    if (Engine::running()) claimedFrame = Time::frameCount();
}
bool PointerSystem::pressClaimed() { return Engine::running() && claimedFrame == Time::frameCount(); }
void PointerSystem::setRaycaster3D(Raycaster3D raycaster) { raycasterSlot() = std::move(raycaster); }
const PointerSystem::Raycaster3D& PointerSystem::raycaster3D() { return raycasterSlot(); }

void PointerSystem::pointerEvents() {
    InputSystem* in = InputSystem::current();
    if (!in) return;
    glm::vec2 at = in->pointer();
    bool held = in->button(0);
    // The release of an old hold comes before a new press. If the button went up and down again
    // within one frame, the first object gets its release before pressed_ is overwritten.
    if (holding_ && in->buttonUp(0)) release(at);
    if (in->buttonDown(0)) {
        press(at);
        if (!held) release(at);  // pressed and released within the frame
    } else if (holding_ && !held) {
        // Ends a hold whose button is no longer down although no up edge was reported, so that
        // drags cannot go on forever.
        release(at);
    } else if (holding_ && !claimedHold_) {
        send(pressed_, Call::Drag);
    }
}

void PointerSystem::press(glm::vec2 screen) {
    holding_ = true;
    claimedHold_ = pressClaimed();
    pressed_.reset();
    if (claimedHold_) return;
    pressed_ = hitTest(screen);
    send(pressed_, Call::Down);
}

void PointerSystem::release(glm::vec2 screen) {
    holding_ = false;
    if (claimedHold_) {
        claimedHold_ = false;
        return;
    }
    Ref<GameObject> target = pressed_;
    // Cleared before the messages go out, so pressed() already returns null inside the release
    // handlers.
    pressed_.reset();
    if (!target) return;
    // As the original: the button-like release first, then the plain one.
    if (hitTest(screen) == target.get()) send(target, Call::UpAsButton);
    send(target, Call::Up);
}

GameObject* PointerSystem::hitTest(glm::vec2 screen) {
    Camera* cam = Camera::main();
    if (!cam) {
        if (!reportedNoCamera_) {
            reportedNoCamera_ = true;
            Log::write("Pointer presses reach no collider: there is no enabled camera tagged \"MainCamera\"");
        }
        return nullptr;
    }
    Ray ray = cam->screenPointToRay(glm::vec3(screen, 0));
    // The camera's rays start on the near plane, so the near distance is taken off: planes at 0.3
    // and 1000 leave a reach of 999.7.
    float reach = cam->farClipPlane - cam->nearClipPlane;

    GameObject* best = nullptr;
    int bestLayer = 0, bestOrder = 0;
    // Nearest first; invisible bounds sit on "Ignore Raycast" and are never pressed.
    for (const RaycastHit2D& h :
         Physics2D::getRayIntersectionAll(ray, reach, Physics2D::kDefaultRaycastLayers)) {
        GameObject* g = h.gameObject();
        const SpriteRenderer* r = g->getComponent<SpriteRenderer>();
        int layer = r ? r->sortingLayer : 0, order = r ? r->sortingOrder : 0;
        // The strict comparisons leave ties with the earlier, nearer hit. Of hits with layer and
        // order (0, 2), (0, 2) and (0, 5) the third wins; without it the first would stay.
        if (!best || layer > bestLayer || (layer == bestLayer && order > bestOrder)) {
            best = g;
            bestLayer = layer;
            bestOrder = order;
        }
    }
    if (best) return best;

    if (const Raycaster3D& cast = raycaster3D()) {
        // Starting at infinity drops a hit whose distance the raycaster did not fill in, as long
        // as the reach is finite.
        float distance = std::numeric_limits<float>::infinity();
        GameObject* g = cast(ray, &distance);
        if (g && distance <= reach) return g;
    }
    return nullptr;
}

}  // namespace ovalune
