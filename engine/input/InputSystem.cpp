// InputSystem: latches the InputSource's events into this frame's input state.
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace ovalune {

namespace {
// The queue may be fed from a window thread; the engine drains it on its own.
std::mutex queueMutex;
// Shared by all the InputSource calls, so each access takes queueMutex first. Events keep the
// order in which they were fed until drain() empties it.
std::vector<InputEvent> queue;

void push(InputEvent e) {
    std::lock_guard lock(queueMutex);
    queue.push_back(std::move(e));
}

// The instance behind Input's static calls. The constructor and beginFrame() both set it, so where
// several systems exist, the one that last began a frame answers.
InputSystem* active = nullptr;

// Leaves gravity, sensitivity and snap at VirtualAxis's defaults. At 3 units per second a held key
// takes a third of a second to bring the axis from 0 to 1.
VirtualAxis keyAxis(std::string name, KeyCode neg, KeyCode pos, KeyCode altNeg, KeyCode altPos) {
    VirtualAxis a;
    a.name = std::move(name);
    a.negative = neg;
    a.positive = pos;
    a.altNegative = altNeg;
    a.altPositive = altPos;
    return a;
}

// Only the positive side gets keys, so the target is 0 or 1 and there is no reversal for snap to
// handle. At 1000 units per second any frame of 1 ms or more covers the whole range in one step,
// which leaves no visible smoothing.
VirtualAxis buttonAxis(std::string name, KeyCode key, KeyCode alt) {
    VirtualAxis a = keyAxis(std::move(name), KeyCode::None, key, KeyCode::None, alt);
    a.gravity = 1000;
    a.sensitivity = 1000;
    a.snap = false;
    return a;
}

}  // namespace

// The match is exact, case included. Count is an entry of the enum but no key, so its name gives
// None like an unknown one.
KeyCode keyCodeFromName(std::string_view name) {
    const EnumInfo& info = enumInfo<KeyCode>();
    for (std::size_t i = 0; i < info.names.size(); ++i)
        if (info.names[i] == name && info.values[i] != static_cast<int>(KeyCode::Count))
            return static_cast<KeyCode>(info.values[i]);
    return KeyCode::None;
}

void InputSource::pointerMove(glm::vec2 screen) {
    InputEvent e;
    e.kind = InputEvent::Kind::PointerMove;
    e.position = screen;
    push(std::move(e));
}
// The number is queued unchecked; beginFrame() drops anything outside 0 to 2.
void InputSource::pointerButton(int button, bool down) {
    InputEvent e;
    e.kind = InputEvent::Kind::PointerButton;
    e.button = button;
    e.down = down;
    push(std::move(e));
}
void InputSource::key(KeyCode key, bool down) {
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.key = key;
    e.down = down;
    push(std::move(e));
}
void InputSource::text(std::string utf8) {
    InputEvent e;
    e.kind = InputEvent::Kind::Text;
    e.text = std::move(utf8);
    push(std::move(e));
}
void InputSource::focus(bool gained) {
    InputEvent e;
    e.kind = InputEvent::Kind::Focus;
    e.down = gained;
    push(std::move(e));
}
// The swap empties the queue without copying events, so a feeding thread waits only briefly. What
// is pushed afterwards belongs to the next frame.
std::vector<InputEvent> InputSource::drain() {
    std::lock_guard lock(queueMutex);
    std::vector<InputEvent> out;
    out.swap(queue);
    return out;
}
void InputSource::clear() {
    std::lock_guard lock(queueMutex);
    queue.clear();
}

InputSystem::InputSystem() {
    // The original engine's default input manager entries.
    axes_.push_back(keyAxis("Horizontal", KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::A, KeyCode::D));
    axes_.push_back(keyAxis("Vertical", KeyCode::DownArrow, KeyCode::UpArrow, KeyCode::S, KeyCode::W));
    // Pointer buttons are KeyCodes and share the key bitsets, so an axis can bind one like any
    // other key.
    axes_.push_back(buttonAxis("Fire1", KeyCode::LeftControl, KeyCode::Mouse0));
    axes_.push_back(buttonAxis("Fire2", KeyCode::LeftAlt, KeyCode::Mouse1));
    axes_.push_back(buttonAxis("Fire3", KeyCode::LeftShift, KeyCode::Mouse2));
    axes_.push_back(buttonAxis("Jump", KeyCode::Space, KeyCode::None));
    // Space is bound here and to Jump, so one press raises both.
    axes_.push_back(buttonAxis("Submit", KeyCode::Return, KeyCode::Space));
    axes_.push_back(buttonAxis("Cancel", KeyCode::Escape, KeyCode::None));
    VirtualAxis mx;
    mx.name = "Mouse X";
    mx.mouseX = true;
    axes_.push_back(mx);
    VirtualAxis my;
    my.name = "Mouse Y";
    my.mouseY = true;
    axes_.push_back(my);
    InputSource::clear();  // events fed before this engine belong to no frame of it
    active = this;
}

// Null while no engine runs, even if a system was created earlier, so callers must check it.
InputSystem* InputSystem::current() { return Engine::running() ? active : nullptr; }

// Turns a press or release into state plus a one-frame edge. Slot 0 stands for None and for
// out-of-range codes and is never set, so an axis's unbound keys read as not held. A repeated
// press of a held key raises no new edge. A press and release in one frame leaves held_ false but
// sets both down_ and up_.
void InputSystem::setKey(KeyCode k, bool down) {
    std::size_t i = index(k);
    if (i == 0) return;
    if (down && !held_[i]) down_[i] = true;
    if (!down && held_[i]) up_[i] = true;
    held_[i] = down;
}

// Edges and typed text are cleared first because they last one frame, while held_ and pointer_
// carry over. The axes come last, as they read the keys and pointer that the events have just
// updated.
void InputSystem::beginFrame() {
    active = this;
    down_.reset();
    up_.reset();
    typed_.clear();
    // Taken before the events so that the delta covers the whole frame: from x 10 through 50 to 30
    // gives 20, whatever the number of moves.
    glm::vec2 before = pointer_;
    for (InputEvent& e : InputSource::drain()) {
        switch (e.kind) {
            case InputEvent::Kind::PointerMove: pointer_ = e.position; break;
            case InputEvent::Kind::PointerButton:
                // The range is checked before mouseKey() adds the number to Mouse0; otherwise -1
                // would press RightAlt.
                if (e.button >= 0 && e.button < 3) setKey(mouseKey(e.button), e.down);
                break;
            case InputEvent::Kind::Key: setKey(e.key, e.down); break;
            case InputEvent::Kind::Text: typed_ += e.text; break;
            case InputEvent::Kind::Focus:
                // Going through setKey() makes each forced release show up as an ordinary key-up
                // this frame, pointer buttons included. Gaining focus changes nothing.
                if (!e.down)
                    for (std::size_t i = 1; i < kKeys; ++i)
                        if (held_[i]) setKey(static_cast<KeyCode>(i), false);
                break;
        }
    }
    pointerDelta_ = pointer_ - before;
    // Nothing held, the pointer still and every axis at 0: there is nothing to smooth.
    if (axesAtRest_ && held_.none() && pointerDelta_ == glm::vec2(0.0f)) return;

    float dt = Time::unscaledDeltaTime();
    for (VirtualAxis& a : axes_) {
        if (a.mouseX || a.mouseY) {
            // Already an amount per frame, so it is neither smoothed nor multiplied by dt: 20
            // pixels to the right give 2.
            a.value = (a.mouseX ? pointerDelta_.x : pointerDelta_.y) * 0.1f;
            continue;
        }
        float target = raw(a);
        // A negative product means the value and the held direction have opposite signs. At 0.6
        // with the negative key held, the value drops to 0 and, with dt 0.02, ends the frame at
        // -0.06 instead of 0.54.
        if (a.snap && target != 0 && a.value * target < 0) a.value = 0;
        a.value = Mathf::moveTowards(a.value, target, (target != 0 ? a.sensitivity : a.gravity) * dt);
    }
    // Pointer axes count too, so after the pointer stops one more full pass writes their 0 before
    // the early return can apply.
    axesAtRest_ = std::all_of(axes_.begin(), axes_.end(), [](const VirtualAxis& a) { return a.value == 0; });
}

// The pointer leads into axes_, which only the constructor fills, so it stays valid as long as the
// system lives.
const VirtualAxis* InputSystem::axis(std::string_view name) const {
    for (const VirtualAxis& a : axes_)
        if (a.name == name) return &a;
    return nullptr;
}

// Opposite directions cancel to 0, and two keys for the same direction still count as 1.
float InputSystem::raw(const VirtualAxis& a) const {
    if (a.mouseX || a.mouseY) return a.value;
    float v = 0;
    if (key(a.positive) || key(a.altPositive)) v += 1;
    if (key(a.negative) || key(a.altNegative)) v -= 1;
    return v;
}

// A key that is still held makes the next beginFrame() build its axis up from 0 again.
void InputSystem::resetAxes() {
    for (VirtualAxis& a : axes_) a.value = 0;
    axesAtRest_ = true;
}

// ---------------------------------------------------------------- Input

namespace {
// A non-null result implies that current() was non-null as well, and the callers below use it
// unchecked on that ground. The set of reported names is static, so an unknown name logs once per
// process even when it is polled every frame.
const VirtualAxis* findAxis(std::string_view name) {
    InputSystem* s = InputSystem::current();
    if (!s) return nullptr;
    const VirtualAxis* a = s->axis(name);
    if (!a) {
        static std::set<std::string, std::less<>> reported;
        if (reported.insert(std::string(name)).second)
            Log::write("Input axis '" + std::string(name) +
                       "' is not set up; use one of Horizontal, Vertical, Fire1, Fire2, Fire3, Jump, Submit, Cancel, Mouse X, Mouse Y");
    }
    return a;
}

}  // namespace

glm::vec3 Input::mousePosition() {
    InputSystem* s = InputSystem::current();
    return s ? glm::vec3(s->pointer(), 0) : glm::vec3(0);
}
bool Input::mousePresent() { return true; }
bool Input::getMouseButton(int b) { InputSystem* s = InputSystem::current(); return s && s->button(b); }
bool Input::getMouseButtonDown(int b) { InputSystem* s = InputSystem::current(); return s && s->buttonDown(b); }
bool Input::getMouseButtonUp(int b) { InputSystem* s = InputSystem::current(); return s && s->buttonUp(b); }
bool Input::getKey(KeyCode k) { InputSystem* s = InputSystem::current(); return s && s->key(k); }
bool Input::getKeyDown(KeyCode k) { InputSystem* s = InputSystem::current(); return s && s->keyDown(k); }
bool Input::getKeyUp(KeyCode k) { InputSystem* s = InputSystem::current(); return s && s->keyUp(k); }
bool Input::anyKey() { InputSystem* s = InputSystem::current(); return s && s->anyHeld(); }
bool Input::anyKeyDown() { InputSystem* s = InputSystem::current(); return s && s->anyDown(); }
// The reference leads to the system's own string, which the next beginFrame() clears; copy it to
// keep it longer. The static empty string gives the reference something lasting when there is no
// system.
const std::string& Input::inputString() {
    static const std::string none;
    InputSystem* s = InputSystem::current();
    return s ? s->typed() : none;
}
float Input::getAxis(std::string_view name) {
    const VirtualAxis* a = findAxis(name);
    return a ? a->value : 0.0f;
}
float Input::getAxisRaw(std::string_view name) {
    const VirtualAxis* a = findAxis(name);
    return a ? InputSystem::current()->raw(*a) : 0.0f;
}
// The negative keys count as well, so "Horizontal" works as a button held by either arrow.
bool Input::getButton(std::string_view name) {
    const VirtualAxis* a = findAxis(name);
    if (!a) return false;
    InputSystem* s = InputSystem::current();
    return s->key(a->positive) || s->key(a->altPositive) || s->key(a->negative) || s->key(a->altNegative);
}
// Each key's edge counts by itself: with Space held, pressing Return reports Submit as down again.
bool Input::getButtonDown(std::string_view name) {
    const VirtualAxis* a = findAxis(name);
    if (!a) return false;
    InputSystem* s = InputSystem::current();
    return s->keyDown(a->positive) || s->keyDown(a->altPositive) || s->keyDown(a->negative) || s->keyDown(a->altNegative);
}
bool Input::getButtonUp(std::string_view name) {
    const VirtualAxis* a = findAxis(name);
    if (!a) return false;
    InputSystem* s = InputSystem::current();
    return s->keyUp(a->positive) || s->keyUp(a->altPositive) || s->keyUp(a->negative) || s->keyUp(a->altNegative);
}
void Input::resetInputAxes() {
    if (InputSystem* s = InputSystem::current()) s->resetAxes();
}

}  // namespace ovalune
