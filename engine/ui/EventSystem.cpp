// EventSystem: pointer hits, presses, clicks and drags of UI controls.
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <limits>

#include "engine/core/LiveList.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/PointerSystem.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"

namespace ovalune {

namespace {
// Routes the main pointer button to UI controls and brings canvas layouts up to date each frame.
// pointerEvents turns button state into press, hold and release. A press walks the objects of the
// loaded scenes depth first, sorts the graphics it hits and climbs from the topmost to a control
// and a drag target. Both are kept in pressed_ and dragTarget_ until the release, and hold and
// release check them for null before each use because a press may have found neither.
EventSystem* active = nullptr;

struct Candidate {
    Graphic* graphic;
    float cameraDepth;  // overlay canvases: infinity (drawn after every camera)
    int order;
    int index;          // depth-first position: later draws on top
};

struct Walk {
    glm::vec2 screen;
    std::vector<Candidate>& out;
    std::vector<const RectMask2D*> masks;
    int index = 0;

    void visit(const GameObject& g, const Canvas* root, float depth, int order) {
        // An inactive object ends the walk for its whole subtree and uses up no index.
        if (g.destroyed() || !g.activeInHierarchy()) return;
        ++index;
        if (Canvas* c = g.getComponent<Canvas>(); c && c->isEnabled()) {
            // The outermost enabled canvas fixes the camera depth for everything below it. A
            // nested one can change only the order, and a disabled one is passed through as if
            // absent.
            if (!root) {
                root = c;
                order = c->sortingOrder;
                Camera* cam = c->eventCamera();
                depth = cam ? cam->depth : std::numeric_limits<float>::infinity();
            } else if (c->overrideSorting) {
                order = c->sortingOrder;
            }
        }
        std::size_t masksBefore = masks.size();
        if (root) {
            bool clipped = std::any_of(masks.begin(), masks.end(), [&](const RectMask2D* m) { return !m->passes(screen); });
            if (!clipped)
                for (const auto& comp : g.components())
                    if (auto* gr = dynamic_cast<Graphic*>(comp.get()); gr && !gr->isDestroyed() && gr->raycast(screen))
                        out.push_back({gr, depth, order, index});
            // Pushed after this object's own graphics were tested, so a mask clips its descendants
            // but not the graphics beside it.
            if (RectMask2D* m = g.getComponent<RectMask2D>(); m && m->isActiveAndEnabled()) masks.push_back(m);
        }
        // Copied: nothing here changes the tree, but a stale pointer is worse than a copy.
        std::vector<Transform*> children = g.transform().children();
        for (Transform* ch : children) visit(ch->gameObject(), root, depth, order);
        // Drops this object's mask again, so that its siblings are not clipped by it.
        masks.resize(masksBefore);
    }
};

/// The first enabled component at or above `g` that `pick` accepts.
template <class T, class Pick>
T* findUp(GameObject* g, Pick pick) {
    // Climbs from the object itself to the root. Disabled components are skipped, so the pointer
    // falls through to the next enabled one above; on one object the earlier component wins.
    for (Transform* t = g ? &g->transform() : nullptr; t; t = t->parent())
        for (const auto& comp : t->gameObject().components())
            if (auto* c = dynamic_cast<T*>(comp.get()); c && !c->isDestroyed() && c->isActiveAndEnabled() && pick(*c))
                return c;
    return nullptr;
}

Selectable* pressHandler(GameObject* g) {
    return findUp<Selectable>(g, [](Selectable&) { return true; });
}
Selectable* clickHandler(GameObject* g) {
    return findUp<Selectable>(g, [](Selectable& s) { return s.handlesClick(); });
}
// A control that does not handle drags is passed over. Pressing one inside a scroll view therefore
// yields that control as the press target and the scroll view as the drag target.
Component* dragHandler(GameObject* g) {
    return findUp<Component>(g, [](Component& c) {
        if (auto* s = dynamic_cast<Selectable*>(&c)) return s->handlesDrag();
        return dynamic_cast<ScrollRect*>(&c) != nullptr;
    });
}

}  // namespace

EventSystem::EventSystem() {
    active = this;
}

EventSystem::~EventSystem() {
    // Only the registered system clears the pointer, so destroying an older one leaves a newer one
    // in place.
    if (active == this) active = nullptr;
}

EventSystem* EventSystem::current() { return Engine::running() ? active : nullptr; }

std::vector<Graphic*> EventSystem::raycastAll(glm::vec2 screen) const {
    std::vector<Candidate> found;
    Walk walk{screen, found, {}, 0};
    for (const auto& scene : Engine::current().scenes()) {
        std::vector<GameObject*> roots = scene->rootObjects();
        for (GameObject* root : roots) walk.visit(*root, nullptr, 0, 0);
    }
    // Overlay canvases all have infinite depth, compare equal and are decided by order, then
    // index. Graphics on one object share an index; the stable sort keeps them in component order.
    std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        if (a.cameraDepth != b.cameraDepth) return a.cameraDepth > b.cameraDepth;
        if (a.order != b.order) return a.order > b.order;
        return a.index > b.index;
    });
    std::vector<Graphic*> out;
    out.reserve(found.size());
    for (const Candidate& c : found) out.push_back(c.graphic);
    return out;
}

Graphic* EventSystem::raycast(glm::vec2 screen) const {
    std::vector<Graphic*> all = raycastAll(screen);
    return all.empty() ? nullptr : all.front();
}

bool EventSystem::isPointerOverGameObject() const { return raycast(glm::vec2(Input::mousePosition())) != nullptr; }

GameObject* EventSystem::PressTarget::receiver() const {
    if (control) return &control->gameObject();
    if (drag) return &drag->gameObject();
    return graphic ? &graphic->gameObject() : nullptr;
}

EventSystem::PressTarget EventSystem::pressTarget(glm::vec2 screen) const {
    PressTarget t;
    t.graphic = raycast(screen);
    GameObject* over = t.graphic ? &t.graphic->gameObject() : nullptr;
    t.control = pressHandler(over);
    t.drag = dragHandler(over);
    return t;
}

GameObject* EventSystem::pressedObject() const {
    Selectable* s = pressed_.get();
    return s ? &s->gameObject() : nullptr;
}

void EventSystem::pointerEvents() {
    glm::vec2 at(Input::mousePosition());
    bool held = Input::getMouseButton(0);
    // Runs before the press below: when a release and a new press fall in one frame, the old press
    // must finish before press() overwrites its state.
    if (holding_ && Input::getMouseButtonUp(0)) release(at);
    if (Input::getMouseButtonDown(0)) {
        press(at);
        if (!held) release(at);  // pressed and released within the frame
    } else if (holding_ && !held) {
        // The button is up although no release was reported, so the press is ended here instead of
        // staying held.
        release(at);
    } else if (holding_) {
        hold(at);
    }
}

void EventSystem::press(glm::vec2 at) {
    holding_ = true;
    dragging_ = false;
    eligibleForClick_ = true;
    pressPos_ = lastPos_ = at;
    pressed_.reset();
    dragTarget_.reset();

    PressTarget target = pressTarget(at);
    Selectable* control = target.control;
    Component* drag = target.drag;
    // A press anywhere but on the selected control drops the selection.
    if (!control || &control->gameObject() != selected_.get()) selected_.reset();
    if (!target.graphic) return;

    // Any graphic the player can see and hit covers the world: a panel's background too.
    PointerSystem::claimPress();
    // A plain graphic has claimed the press but leaves both targets empty, so hold and release
    // will have nothing to call.
    if (!control && !drag) return;
    PointerEventData e{at, at, glm::vec2(0.0f)};
    if (control) {
        pressed_ = control;
        if (control->isInteractable()) selected_ = &control->gameObject();
        control->onPointerDown(e);
    }
    dragTarget_ = drag;
    if (auto* scroll = dynamic_cast<ScrollRect*>(drag)) scroll->onInitializePotentialDrag();
}

void EventSystem::hold(glm::vec2 at) {
    // The delta is the movement since the last frame, so it has to be taken before lastPos_ is
    // overwritten.
    PointerEventData e{at, pressPos_, at - lastPos_};
    bool moved = at != lastPos_;
    lastPos_ = at;
    Component* target = dragTarget_.get();
    if (!target) return;
    auto* scroll = dynamic_cast<ScrollRect*>(target);
    auto* control = dynamic_cast<Selectable*>(target);
    if (!dragging_) {
        // Sliders follow the pointer at once; scroll views only once it has travelled a little,
        // so that a tap on an entry stays a tap.
        bool start = control ? moved : glm::distance(at, pressPos_) >= dragThreshold;
        // The distance is measured from the press position, so slow movement adds up: with a
        // threshold of 10, a pointer 6 pixels away waits and one 12 pixels away starts the drag.
        if (!start) return;
        dragging_ = true;
        // When something else takes the drag, the pressed control gets its pointer-up now and
        // loses the click. A control dragging itself stays pressed until release.
        if (Selectable* p = pressed_.get(); p && p != control) {
            p->onPointerUp(e);
            pressed_.reset();
            eligibleForClick_ = false;
        }
        if (scroll) scroll->onBeginDrag(e);
    } else if (!moved) {
        return;
    }
    if (scroll) scroll->onDrag(e);
    else if (control) control->onDrag(e);
}

void EventSystem::release(glm::vec2 at) {
    holding_ = false;
    PointerEventData e{at, pressPos_, at - lastPos_};
    // Copies are taken and the members cleared first, so handlers called below already see
    // pressedObject() as null and dragging() as false.
    Ref<Selectable> pressed = pressed_;
    Ref<Component> drag = dragTarget_;
    bool wasDragging = dragging_;
    pressed_.reset();
    dragTarget_.reset();
    dragging_ = false;
    if (Selectable* p = pressed.get()) {
        p->onPointerUp(e);
        if (eligibleForClick_) {
            // Hit testing runs again at the release point. The click counts only if climbing from
            // there reaches a click handler on the pressed control's object, so sliding off before
            // letting go cancels it.
            Graphic* hit = raycast(at);
            Selectable* clicked = clickHandler(hit ? &hit->gameObject() : nullptr);
            if (clicked && &clicked->gameObject() == &p->gameObject()) clicked->onPointerClick();
        }
    }
    // A press that never passed the threshold began no drag, so it gets no end call either.
    if (wasDragging)
        if (auto* scroll = drag.as<ScrollRect>()) scroll->onEndDrag();
}

void EventSystem::render() {
    // Copied (into a kept buffer, so an idle frame allocates nothing): a layout pass may switch
    // canvases on or off.
    const std::vector<Canvas*>& live = LiveList<Canvas>::items();
    canvases_.assign(live.begin(), live.end());
    for (Canvas* c : canvases_) c->updateLayoutIfChanged();
}

// Forgets the press without calling onPointerUp or onEndDrag; the selection is left alone.
void EventSystem::sceneUnloaded() {
    pressed_.reset();
    dragTarget_.reset();
    holding_ = dragging_ = false;
}

// Does no hit testing, so a covered or masked control is clicked too, and it receives
// onPointerClick without a pointer down or up. Only components on `g` itself are considered, not
// its parents.
bool EventSystem::click(GameObject& g, std::string* why) {
    auto fail = [&](std::string reason) {
        if (why) *why = g.transform().path() + " " + reason;
        return false;
    };
    if (!Engine::running()) return fail("cannot be clicked: no engine is running");
    if (g.destroyed()) return fail("has been destroyed");
    if (!g.activeInHierarchy()) return fail("is inactive");
    Selectable* control = nullptr;
    // Disabled controls are accepted here so that the check below can report them as disabled.
    for (const auto& comp : g.components())
        if (auto* s = dynamic_cast<Selectable*>(comp.get()); s && !s->isDestroyed() && s->handlesClick()) {
            control = s;
            break;
        }
    if (!control) return fail("has no Button or Toggle");
    if (!control->isEnabled()) return fail(std::string("has its ") + control->typeName() + " disabled");
    if (!control->interactable()) return fail("is not interactable");
    if (EventSystem* es = current()) es->selected_ = &g;
    control->onPointerClick();
    return true;
}

std::optional<glm::vec2> EventSystem::screenPointOf(const GameObject& g) {
    RectTransform* rt = g.getComponent<RectTransform>();
    Canvas* c = rt ? rt->canvas() : nullptr;
    if (!c) return std::nullopt;
    std::array<glm::vec2, 4> corners = rt->screenCorners();
    // The mean of the corners is the centre even when the rectangle is rotated: (0,0), (0,20),
    // (100,20) and (100,0) give (50,10).
    return (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
}

}  // namespace ovalune
