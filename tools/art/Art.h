// What the art tool's parts share: colours and the manifest they fill in.
#pragma once

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

namespace art {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;  // the manifest keeps the order things are made in

constexpr float kPi = 3.14159265358979f;

// A colour with straight (not premultiplied) alpha, each channel 0..1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

inline Rgba rgb(int hex, float a = 1) {
    return {((hex >> 16) & 255) / 255.0f, ((hex >> 8) & 255) / 255.0f, (hex & 255) / 255.0f, a};
}
inline Rgba mix(Rgba x, Rgba y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
inline Rgba shade(Rgba c, float f) {
    return {std::min(1.0f, c.r * f), std::min(1.0f, c.g * f), std::min(1.0f, c.b * f), c.a};
}

// The files being written and the manifest's sections, filled in the order things are made
// (content/assets/art.json lists them in that order).
struct Output {
    fs::path content;
    Json sprites = Json::object(), audio = Json::object(), meshes = Json::object(), materials = Json::object();
    int failures = 0;
};

}  // namespace art
