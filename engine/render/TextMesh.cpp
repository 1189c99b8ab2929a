// TextMesh: 3D text kept for the front end to draw.
#include "engine/render/TextMesh.h"

#include "engine/core/ComponentRegistry.h"

namespace ovalune {

// Lists the text's content fields and splits the text into lines.
OVALUNE_REGISTER_COMPONENT(TextMesh)

void TextMesh::fields(Fields& f) {
    f("text", text);
    f("fontSize", fontSize);
    f("characterSize", characterSize);
    f("lineSpacing", lineSpacing);
    f("anchor", anchor);
    f("alignment", alignment);
    f("tabSize", tabSize);
    f("richText", richText);
    f("offsetZ", offsetZ);
    f("color", color);
}

// Starts with one line and opens another at each '\n', dropping '\r', so "a\r\nb\n" gives "a", "b"
// and a last empty line.
std::vector<std::string> TextMesh::lines() const {
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == '\n') out.emplace_back();
        else if (c != '\r') out.back() += c;
    }
    return out;
}

}  // namespace ovalune
