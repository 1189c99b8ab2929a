// TextMesh: text placed in the 3D world at its object's transform (labels, monitor read-outs).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/render/TextAnchor.h"

namespace ovalune {

/// How the lines of a 3D text line up with each other.
OVALUNE_ENUM(TextAlignment, Left, Center, Right)

class TextMesh : public Component {
    OVALUNE_COMPONENT(TextMesh)

    std::string text;
    /// Point size of the glyphs; 0 is the font's own size.
    int fontSize = 0;
    /// World units per em at scale 1, times the font size.
    float characterSize = 1;
    float lineSpacing = 1;
    TextAnchor anchor = TextAnchor::UpperLeft;
    TextAlignment alignment = TextAlignment::Left;
    /// Spaces per tab.
    float tabSize = 4;
    bool richText = true;
    /// Pushes the text towards the camera (negative) or away, in world units.
    float offsetZ = 0;
    Color color = Color::white();

    void fields(Fields& f) override;

    /// The text split at line breaks (an empty text is one empty line).
    std::vector<std::string> lines() const;
};

}  // namespace ovalune
