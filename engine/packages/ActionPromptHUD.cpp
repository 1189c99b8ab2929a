// ActionPromptHUD: the prompt panel and the game's action-button hooks.
#include "engine/packages/ActionPromptHUD.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/packages/ThirdPersonHooks.h"
#include "engine/ui/Text.h"

namespace ovalune {

// Keeps the prompt panel and the game's action button in step: showing and hiding each record the
// state in showing_, switch the panel and then call the matching hook. The panel, the text and
// both hooks may be unset, and that step is then skipped.
OVALUNE_REGISTER_COMPONENT(ActionPromptHUD)

void ActionPromptHUD::fields(Fields& f) {
    f("promptPanel", promptPanel);
    f("promptText", promptText);
    f("showing", showing_);
}

void ActionPromptHUD::operations(Operations<ActionPromptHUD>& o) {
    o.on("showActionPrompt", &ActionPromptHUD::showActionPrompt);
    o.on("hideActionPrompt", &ActionPromptHUD::hideActionPrompt);
}

// If showActionPrompt ran before Start, showing_ is already true and the panel is left alone.
void ActionPromptHUD::Start() {
    // Nothing is prompted before the character reaches a spot.
    if (GameObject* p = promptPanel.get(); p && !showing_) p->setActive(false);
}

void ActionPromptHUD::showActionPrompt(const std::string& message) {
    showing_ = true;
    // The message is set before the panel is switched on, so it never comes up with the old text.
    if (Text* t = promptText.get()) t->text = message;
    if (GameObject* p = promptPanel.get()) p->setActive(true);
    if (ThirdPersonHooks::showActionButton) ThirdPersonHooks::showActionButton();
}

void ActionPromptHUD::hideActionPrompt() {
    showing_ = false;
    if (GameObject* p = promptPanel.get()) p->setActive(false);
    if (ThirdPersonHooks::hideActionButton) ThirdPersonHooks::hideActionButton();
}

}  // namespace ovalune
