/*
 * Passes a component's identity and message calls on to its game object, and ties enabling and
 * routines to that object's state. The plain forwards need an owner to be set; isActiveAndEnabled,
 * setEnabled and startRoutine also cope with a null one.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace ovalune {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::compareTag(std::string_view t) const { return gameObject_->compareTag(t); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::sendMessage(std::string_view n, MessageArg arg) const { gameObject_->sendMessage(n, std::move(arg)); }
void Component::broadcastMessage(std::string_view n, MessageArg arg) const {
    gameObject_->broadcastMessage(n, std::move(arg));
}

void Behaviour::setEnabled(bool enabled) {
    // A repeated value ends here, so the engine is told only of real changes.
    if (enabled == enabled_ || destroyed_) return;
    enabled_ = enabled;
    // The flag is already stored, so a switch made on an inactive object or while no engine runs
    // is kept without a notification.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || !Engine::running()) return;
    if (enabled)
        Engine::current().componentEnabled(*this);
    else
        Engine::current().componentDisabled(*this);
}

RoutineHandle Behaviour::startRoutine(Routine routine) {
    if (destroyed_ || !gameObject_ || !gameObject_->activeInHierarchy()) {
        Log::write("Routine couldn't be started because the game object '" + (gameObject_ ? name() : "") +
                   "' is inactive!");
        return {};
    }
    return RoutineScheduler::current().start(*this, std::move(routine));
}

void Behaviour::stopRoutine(RoutineHandle handle) {
    RoutineScheduler& s = RoutineScheduler::current();
    // An id owned by another component is ignored, so a behaviour can't stop someone else's
    // routine through its handle.
    if (s.owner(handle.id()) == this) s.stop(handle.id());
}

void Behaviour::stopAllRoutines() { RoutineScheduler::current().stopAll(*this); }

}  // namespace ovalune
