// RatePanel: stars fill up to the tapped one; three or more rate, fewer write to the maker.
#include "care/RatePanel.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/io/AppConfig.h"
#include "engine/io/Application.h"
#include "engine/io/Url.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "screens/StoreLinks.h"

namespace ovalune {

// Handles every tap on the rating panel through ClickedOnStar. A star repaints the row and sets
// the action button's sprite to Rate or Contact, and the panel stays open. That sprite is the only
// record of the choice that a later tap on the button reads: it decides between the store page and
// a mail. The action and close taps both end by loading scene 0.
OVALUNE_REGISTER_COMPONENT(RatePanel)

RatePanel::RatePanel() = default;
RatePanel::~RatePanel() = default;

void RatePanel::fields(Fields& f) {
    f("RateContactButton", RateContactButton);
    f("Rate", Rate);
    f("Contact", Contact);
    f("Star1", Star1);
    f("Star2", Star2);
    f("Star3", Star3);
    f("Star4", Star4);
    f("Star5", Star5);
    f("Close", Close);
    f("FillStar", FillStar);
    f("BlankStar", BlankStar);
    f("FillStarY", FillStarY);
    f("BlankStarY", BlankStarY);
    f("CollidersToDeactivate", CollidersToDeactivate);
    f("SelectedStar", SelectedStar);
}

void RatePanel::messages(Messages<RatePanel>& m) { m.on("ClickedOnStar", &RatePanel::ClickedOnStar); }

void RatePanel::Start() {
    for (const Ref<BoxCollider2D>& c : CollidersToDeactivate)
        if (c) c->setEnabled(false);
}

std::string RatePanel::contactMail() {
    // Subject and body are encoded so that their characters cannot break up the link's query part.
    return "mailto:" + AppConfig::current().get("support.mail") + "?subject=" + urlEncode("bla") +
           "&body=" + urlEncode("bla");
}

int RatePanel::starNumber(const GameObject* star) const {
    const Ref<GameObject>* stars[] = {&Star1, &Star2, &Star3, &Star4, &Star5};
    // The null test keeps a null argument from matching an unset star reference.
    for (int i = 0; i < 5; ++i)
        if (star && stars[i]->get() == star) return i + 1;
    return 0;
}

void RatePanel::showStar(const Ref<GameObject>& star, bool filled) {
    if (!star) return;
    if (auto* r = star->getComponent<SpriteRenderer>()) r->sprite = filled ? FillStar : BlankStar;
    Transform& t = star->transform();
    glm::vec3 p = t.localPosition();
    // The height is set outright rather than shifted, so repeated taps do not make a star drift.
    p.y = filled ? FillStarY : BlankStarY;
    t.setLocalPosition(p);
}

bool RatePanel::showsRate() const {
    if (!RateContactButton || !Rate) return false;
    const auto* r = RateContactButton->getComponent<SpriteRenderer>();
    // A missing button, renderer or Rate sprite gives false, which sends the action tap to the
    // mail branch.
    return r && r->sprite == Rate;
}

void RatePanel::ClickedOnStar(GameObject* Star) {
    if (!Star) {
        Log::write("RatePanel on \"" + name() + "\": \"ClickedOnStar\" came without the tapped object; ignored");
        return;
    }
    Log::write(Star->name());
    if (const int k = starNumber(Star)) {
        const Ref<GameObject>* stars[] = {&Star1, &Star2, &Star3, &Star4, &Star5};
        // All five are repainted, so a lower choice also empties stars: k = 3 fills indexes 0 to 2
        // and blanks 3 and 4.
        for (int i = 0; i < 5; ++i) showStar(*stars[i], i < k);
        if (RateContactButton)
            if (auto* r = RateContactButton->getComponent<SpriteRenderer>()) r->sprite = k <= 2 ? Contact : Rate;
        SelectedStar = Star;
        return;
    }
    // Any tapped object that is neither a star nor Close counts as the action button.
    if (Star != Close.get()) {
        if (showsRate()) {
            Log::write("Rate");
            Application::openURL(StoreLinks::ratePage());
        } else {
            Application::openURL(contactMail());
        }
    }
    SceneManager::loadScene(0);
}

}  // namespace ovalune
