// ActionPromptHUD: the character package's HUD part for action spots: shows the spot's prompt
// message while the character can use it, and tells the game (which shows its action button).
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Operations.h"

namespace ovalune {

class Text;

class ActionPromptHUD : public Behaviour {
    OVALUNE_COMPONENT(ActionPromptHUD)

    /// Switched on while a prompt shows (optional).
    Ref<GameObject> promptPanel;
    /// Shows the prompt message (optional).
    Ref<Text> promptText;

    void fields(Fields& f) override;
    void Start() override;
    static void operations(Operations<ActionPromptHUD>& o);

    /// Shows `message` and calls the game's show-action-button hook.
    void showActionPrompt(const std::string& message);
    /// Hides the prompt and calls the game's hide-action-button hook.
    void hideActionPrompt();
    bool showing() const { return showing_; }

private:
    bool showing_ = false;
};

}  // namespace ovalune
