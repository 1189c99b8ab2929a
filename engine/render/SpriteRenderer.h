// SpriteRenderer: draws a sprite at its object's transform, tinted, in 2D sorting order.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Geometry.h"
#include "engine/core/Mathf.h"
#include "engine/render/Sprite.h"

namespace ovalune {

class SpriteRenderer : public Behaviour {
    OVALUNE_COMPONENT(SpriteRenderer)

    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    int sortingOrder = 0;    // higher draws on top (and takes the pointer first)
    int sortingLayer = 0;    // layers sort before orders
    bool flipX = false, flipY = false;

    void fields(Fields& f) override;

    /// World-space bounds of the sprite (empty at the object's position without a sprite).
    Bounds bounds() const;
};

}  // namespace ovalune
