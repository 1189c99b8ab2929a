// RatePanel: the five-star rating panel of the title screen: the stars, the rate/contact button, close.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Operations.h"
#include "engine/core/Reflection.h"

namespace ovalune {

class BoxCollider2D;
class Sprite;

/// Its stars, close button and action button each carry a TouchOnStar that tells it "ClickedOnStar".
class RatePanel : public Behaviour {
    OVALUNE_COMPONENT(RatePanel)

    /// The action button; its sprite renderer shows Rate or Contact.
    Ref<GameObject> RateContactButton;
    std::shared_ptr<Sprite> Rate, Contact;
    /// The five stars, each with a sprite renderer.
    Ref<GameObject> Star1, Star2, Star3, Star4, Star5;
    Ref<GameObject> Close;
    std::shared_ptr<Sprite> FillStar, BlankStar;
    /// Local heights of a filled and of an empty star.
    float FillStarY = 0, BlankStarY = 0;
    /// Colliders of the screen underneath, switched off for good once the panel is up.
    std::vector<Ref<BoxCollider2D>> CollidersToDeactivate;

    RatePanel();
    ~RatePanel() override;

    void fields(Fields& f) override;
    static void messages(Messages<RatePanel>& m);

    void Start() override;
    /// A star fills the stars up to it; the action or close button ends the panel.
    void ClickedOnStar(GameObject* Star);

    /// The mail the contact action opens: the support address with subject and body.
    static std::string contactMail();

private:
    /// 1 to 5 for one of the stars, 0 for anything else.
    int starNumber(const GameObject* star) const;
    void showStar(const Ref<GameObject>& star, bool filled);
    /// True when the action button's sprite renderer shows Rate.
    bool showsRate() const;

    Ref<GameObject> SelectedStar;
};

}  // namespace ovalune
