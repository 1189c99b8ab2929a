// Text: a UI label: its string, font, size and alignment within its rectangle.
#pragma once

#include <string>

#include "engine/core/Operations.h"
#include "engine/render/TextAnchor.h"
#include "engine/ui/Graphic.h"

namespace ovalune {

class Text : public Graphic {
    OVALUNE_COMPONENT(Text)

    std::string text;
    std::string font;    // font name; empty: the default font
    int fontSize = 14;   // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;

    Text();
    void fields(Fields& f) override;
    /// The shown string is what scenarios' `expect text` reads.
    static void operations(Operations<Text>& o);
};

}  // namespace ovalune
