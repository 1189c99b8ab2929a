// EngineOperations: the operations of engine classes that content (a button's onClick, an event
// trigger) and scenarios call by name: switching objects on and off, links, the time scale.
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Operations.h"
#include "engine/core/Time.h"
#include "engine/io/Application.h"

namespace ovalune {

namespace {

const bool engineOperations = [] {
    ClassInfo::addOperations<GameObject>(
        "GameObject", [](Operations<GameObject>& o) { o.on("setActive", &GameObject::setActive); });
    ClassInfo::addOperations<Application>(
        "Application", [](Operations<Application>& o) { o.onStatic("openURL", &Application::openURL); });
    ClassInfo::addOperations<Time>(
        "Time", [](Operations<Time>& o) { o.onStatic("setTimeScale", &Time::setTimeScale); });
    return true;
}();

}  // namespace

}  // namespace ovalune
