// Text: a UI label.
#include "engine/ui/Text.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Canvas.h"

namespace ovalune {

OVALUNE_REGISTER_COMPONENT(Text)

// Dark grey, as new labels start out.
Text::Text() { color = Color{50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f}; }

void Text::fields(Fields& f) {
    Canvas::layoutChanged();  // a visit may write them
    Graphic::fields(f);
    f("text", text);
    f("font", font);
    f("fontSize", fontSize);
    f("alignment", alignment);
    f("lineSpacing", lineSpacing);
}

void Text::operations(Operations<Text>& o) {
    o.text(+[](const Text& t) { return t.text; });
}

}  // namespace ovalune
