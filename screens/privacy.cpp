// privacy: consent panel.
#include "screens/privacy.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Operations.h"
#include "engine/io/AppConfig.h"
#include "engine/io/Application.h"
#include "engine/io/SettingsStore.h"

namespace ovalune {

// Shows or hides the consent panel from a stored setting, which Agree changes so that the panel
// stays hidden at later starts.
OVALUNE_REGISTER_COMPONENT(privacy)

void privacy::fields(Fields& f) { f("priv_Policy", priv_Policy); }

void privacy::operations(Operations<privacy>& o) {
    o.on("Agree", &privacy::Agree);
    o.on("link", &privacy::link);
    o.on("Exit", &privacy::Exit);
}

void privacy::Start() {
    // An unset value reads as 1, so a new player sees the panel. Any other number hides it,
    // including the 2 that Agree stores.
    bool show = SettingsStore::current().getInt("Policy", 1) == 1;
    if (GameObject* p = priv_Policy.get()) p->setActive(show);
}

void privacy::Agree() {
    SettingsStore::current().setInt("Policy", 2);
    if (GameObject* p = priv_Policy.get()) p->setActive(false);
}

void privacy::link() { Application::openURL(AppConfig::current().get("links.privacy")); }

void privacy::Exit() { Application::quit(); }

}  // namespace ovalune
