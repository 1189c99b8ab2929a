// TouchOnStar: the tap message of a rating star.
#include "chores/TouchOnStar.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace ovalune {

OVALUNE_REGISTER_COMPONENT(TouchOnStar)

void TouchOnStar::fields(Fields& f) { f("OnClick", OnClick); }

void TouchOnStar::OnMouseDown() {
    // The receiver is read at each press, so a star without one logs and stays usable.
    GameObject* receiver = OnClick.get();
    if (!receiver) {
        Log::write("TouchOnStar: star '" + name() + "' has no OnClick receiver: the tap goes nowhere");
        return;
    }
    // Sends the star's own object along, so one handler can tell several stars apart.
    receiver->broadcastMessage("ClickedOnStar", Ref<Object>(&gameObject()));
}

}  // namespace ovalune
