// VirtualInput: the store behind the on-screen controls.
#include "engine/packages/VirtualInput.h"

#include "engine/core/Mathf.h"

namespace ovalune {

namespace {
// Keeps the virtual axes and button presses, which the static functions reach through this pointer
// to the newest instance. beginFrame() turns queued presses into this frame's and opens the frame;
// render() closes it, and pressButton() picks its set by that flag.
VirtualInput* active = nullptr;

}  // namespace

VirtualInput::VirtualInput() {
    active = this;
}

VirtualInput::~VirtualInput() {
    // A newer instance may already have taken the pointer; destroying the older one must not clear
    // it.
    if (active == this) active = nullptr;
}

VirtualInput* VirtualInput::current() { return Engine::running() ? active : nullptr; }

void VirtualInput::beginFrame() {
    down_ = std::move(queued_);
    // A moved-from set has unspecified contents, so it is emptied explicitly.
    queued_.clear();
    frameOpen_ = true;
}

void VirtualInput::render() { frameOpen_ = false; }

void VirtualInput::sceneUnloaded() {
    // The controls that set the axes are gone; a stick left deflected must not keep steering.
    axes_.clear();
    down_.clear();
    queued_.clear();
}

void VirtualInput::setAxis(std::string_view name, float value) {
    if (VirtualInput* v = current()) {
        auto it = v->axes_.find(name);
        if (it == v->axes_.end()) it = v->axes_.emplace(std::string(name), 0.0f).first;
        it->second = Mathf::clamp(value, -1.0f, 1.0f);
    }
}

float VirtualInput::getAxis(std::string_view name) {
    VirtualInput* v = current();
    if (!v) return 0;
    auto it = v->axes_.find(name);
    return it == v->axes_.end() ? 0.0f : it->second;
}

void VirtualInput::pressButton(std::string_view name) {
    // Both are sets, so repeated presses of one name within a frame count once.
    if (VirtualInput* v = current()) (v->frameOpen_ ? v->down_ : v->queued_).emplace(name);
}

bool VirtualInput::getButtonDown(std::string_view name) {
    VirtualInput* v = current();
    return v && v->down_.contains(name);
}

}  // namespace ovalune
